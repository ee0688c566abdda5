// The extended glyph set of the whole invitation: every character that any
// page shows in any language has a glyph in it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/embedded.h"
#include "data/text_pages.h"
#include "text/font.h"
#include "text/glyph_record.h"
#include "text/language.h"

namespace {

// The characters of all five pages, after the language step, that the set
// named has no glyph for (the space is drawn as a gap by design).
std::set<unsigned char> missingCharacters(int32_t language, const GlyphSource& source) {
    std::vector<std::vector<TextItem>> saved;
    for (const TextPage& page : textPages)
        saved.emplace_back(page.items, page.items + page.itemCount);
    applyLanguage(language);
    const GlyphSource before = fontGlyphs;
    fontGlyphs = source;
    std::set<unsigned char> missing;
    for (const TextPage& page : textPages) {
        for (int32_t i = 0; i < page.itemCount; ++i) {
            for (const char* c = page.items[i].text; *c != 0; ++c) {
                if (*c != ' ' && glyphIndex(*c) < 0) missing.insert(static_cast<unsigned char>(*c));
            }
        }
    }
    fontGlyphs = before;
    for (int p = 0; p < textPageCount; ++p)
        std::copy(saved[p].begin(), saved[p].end(), textPages[p].items);
    return missing;
}

std::string listed(const std::set<unsigned char>& characters) {
    std::string text;
    for (unsigned char c : characters) text += " 0x" + std::to_string(c) + "('" + char(c) + "')";
    return text;
}

TEST(AllPagesGlyphs, EveryCharacterOfEveryPageHasAGlyphInEveryLanguage) {
    const GlyphSource extended{allPagesGlyphSet, allPagesCharset};
    for (int32_t language : {0, 1, 2}) {
        const std::set<unsigned char> missing = missingCharacters(language, extended);
        EXPECT_TRUE(missing.empty()) << "language " << language << ":" << listed(missing);
    }
    // The default set leaves the accented letters of the Spanish and
    // Catalan lines out, and the Catalan apostrophe and hyphen.
    const GlyphSource plain{glyphSet, fontCharset};
    EXPECT_EQ(missingCharacters(1, plain), (std::set<unsigned char>{0xe1, 0xe9, 0xed, 0xf3}));
    EXPECT_EQ(missingCharacters(2, plain),
              (std::set<unsigned char>{'\'', '-', 0xe0, 0xe8, 0xe9, 0xed, 0xf3}));
}

// The extended set begins with the default set's records byte for byte,
// holds one glyph per character of its charset and ends with the empty one.
TEST(AllPagesGlyphs, ExtendTheDefaultSetInItsOwnForm) {
    const int32_t defaultCount = glyphSetCount(glyphSet);
    const int32_t count = glyphSetCount(allPagesGlyphSet);
    ASSERT_EQ(defaultCount, static_cast<int32_t>(std::strlen(fontCharset)) + 1);
    ASSERT_EQ(count, static_cast<int32_t>(std::strlen(allPagesCharset)) + 1);
    EXPECT_EQ(std::strncmp(allPagesCharset, fontCharset, std::strlen(fontCharset)), 0);

    const unsigned char* at = allPagesGlyphSet + glyphSetHeaderSize;
    const unsigned char* plain = glyphSet + glyphSetHeaderSize;
    GlyphRecord record;
    for (int32_t i = 0; i < defaultCount - 1; ++i) {
        const int32_t length = readGlyphRecord(at, record);
        ASSERT_EQ(std::memcmp(at, plain, static_cast<size_t>(length)), 0) << "glyph " << i;
        at += length;
        plain += length;
    }
    for (int32_t i = defaultCount - 1; i < count - 1; ++i) {
        at += readGlyphRecord(at, record);
        EXPECT_GT(record.pointCount, 2) << "glyph " << i;
        EXPECT_GT(record.triangleCount, 0) << "glyph " << i;
    }
    EXPECT_EQ(at[0], 0xff);
    EXPECT_EQ(at[1], 0x00);
    EXPECT_EQ(at + 2, allPagesGlyphSet + allPagesGlyphSetSize);
}

TEST(AllPagesGlyphs, IndexFollowsTheChosenCharset) {
    const GlyphSource before = fontGlyphs;
    fontGlyphs = {allPagesGlyphSet, allPagesCharset};
    EXPECT_EQ(glyphIndex('A'), 0);
    EXPECT_EQ(glyphIndex(':'), 66);
    EXPECT_EQ(glyphIndex(static_cast<char>(0xe0)), 67);
    EXPECT_EQ(glyphIndex('-'), 82);
    EXPECT_EQ(glyphIndex(' '), -1);
    EXPECT_EQ(glyphIndex(static_cast<char>(0xff)), -1);
    fontGlyphs = before;
    EXPECT_EQ(glyphIndex(static_cast<char>(0xe0)), -1);
}

}  // namespace
