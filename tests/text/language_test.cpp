// Language substitution and the greetings layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/language_tables.h"
#include "data/text_pages.h"
#include "text/language.h"

namespace {

// applyLanguage rewrites the intro's own pages; every test gets them back
// as they were.
class Pages : public ::testing::Test {
  protected:
    // Items are copied whole, times and text pointers alike, so saved[p] can undo both the
    // substitution and the greetings layout of page p.
    void SetUp() override {
        for (const TextPage& page : textPages)
            saved.emplace_back(page.items, page.items + page.itemCount);
    }
    // Tests also call this themselves before each language. It only reads saved, so it can run any
    // number of times, and it writes into the pages' own arrays, whose sizes stay as they are.
    void TearDown() override {
        for (int p = 0; p < textPageCount; ++p) {
            std::copy(saved[p].begin(), saved[p].end(), textPages[p].items);
        }
    }
    // One list per page, in page order; the layout test also reads the untouched times from it.
    std::vector<std::vector<TextItem>> saved;
};

TEST_F(Pages, ReplaceTheKeyOfTheFirstPage) {
    // Languages 3 and -1 have no table, so the key "t" must come through as it stands.
    const struct {
        int32_t language;
        const char* text;
    } cases[] = {{0, "presents:"}, {1, "presenta:"}, {2, "presenta:"}, {3, "t"}, {-1, "t"}};
    for (const auto& c : cases) {
        // Without this reset only the first case would find its key: after language 0 the text is
        // "presents:", which no longer matches "t".
        TearDown();
        applyLanguage(c.language);
        // Items 2 and 3 are the same line arriving and leaving, so both must change together.
        EXPECT_STREQ(textPages[0].items[2].text, c.text) << "language " << c.language;
        EXPECT_STREQ(textPages[0].items[3].text, c.text) << "language " << c.language;
        EXPECT_STREQ(textPages[0].items[0].text, "korvane") << "language " << c.language;
    }
}

// The layout does not depend on a table: language 3 substitutes nothing but gets the same times.
// Name m arrives in item 2m, starting at 1030 + 67m, and settles and ends 67 ticks apart. For m =
// 19 that gives 2303, 2370 and 2437. Item 2m + 1 takes over at that end, and its end of -1 leaves
// it only its transition.
TEST_F(Pages, LayOutTheGreetingsInEveryLanguage) {
    for (int32_t language : {0, 3}) {
        TearDown();
        applyLanguage(language);
        const TextItem* items = textPages[3].items;
        const struct {
            int item;
            float start, settle, end;
        } rows[] = {
            {0, 1030, 1097, 1164},  {1, 1164, 1231, -1},  {2, 1097, 1164, 1231},
            {38, 2303, 2370, 2437}, {39, 2437, 2504, -1},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(items[row.item].startTime, row.start) << "item " << row.item;
            EXPECT_EQ(items[row.item].settleTime, row.settle) << "item " << row.item;
            EXPECT_EQ(items[row.item].endTime, row.end) << "item " << row.item;
        }
        // The address and heading pairs keep their own times.
        for (int i = 40; i < 44; ++i) {
            // Compared with the saved items rather than with figures, so these times may change in
            // the pages without touching this test.
            EXPECT_EQ(items[i].startTime, saved[3][i].startTime) << "item " << i;
            EXPECT_EQ(items[i].endTime, saved[3][i].endTime) << "item " << i;
        }
    }
}

TEST_F(Pages, ReplaceEveryKeyOfEveryPage) {
    for (int32_t language : {0, 1, 2}) {
        TearDown();
        applyLanguage(language);
        for (int p = 0; p < textPageCount; ++p) {
            for (int32_t i = 0; i < textPages[p].itemCount; ++i) {
                // A key is a single letter, so a text of length 1 is a key that the table failed
                // to replace.
                EXPECT_GT(std::strlen(textPages[p].items[i].text), 1u)
                    << "language " << language << " page " << p + 1 << " item " << i;
            }
        }
    }
}

TEST(SubstituteTexts, MatchesWholeTextsAndWalksOn) {
    // The null key ends the walk. The order of the pairs matters: "one" stands after "t", so one
    // pass can take an item through both.
    const LanguageEntry entries[] = {{"t", "one"}, {"one", "two"}, {"x", "y"}, {nullptr, nullptr}};
    const LanguageTable table{entries};
    TextItem items[5] = {};
    const char* texts[] = {"t", "tt", "T", "", "x"};
    for (int i = 0; i < 5; ++i) items[i].text = texts[i];
    TextPage page{5, items};
    substituteTexts(page, &table);
    // "t" became "one", which a later pair then matched.
    EXPECT_STREQ(items[0].text, "two");
    // Neither a longer text that begins with the key nor the key in another case may match.
    EXPECT_STREQ(items[1].text, "tt");
    EXPECT_STREQ(items[2].text, "T");
    EXPECT_STREQ(items[3].text, "");
    EXPECT_STREQ(items[4].text, "y");
    // The item points into the table, so the table's texts must outlive the pages that use them.
    EXPECT_EQ(items[4].text, entries[2].text);  // referenced, not copied

    // A null table is allowed and changes nothing.
    substituteTexts(page, nullptr);
    EXPECT_STREQ(items[0].text, "two");
}

TEST(LanguageTables, HoldTheKeysAToUInOrder) {
    // A hex escape takes in every hex digit that follows it; here the "s" after \xed ends it, so
    // the accented letter is one byte.
    const struct {
        const LanguageTable* table;
        const char *d, *s, *t, *u;
    } tables[] = {
        {&englishTable, "featuring:", "visit us at:", "presents:", "greets go to:"},
        {&spanishTable, "caracter\xedsticas:", "visitadnos en:", "presenta:", "saludamos a:"},
        {&catalanTable, "caracter\xedstiques:", "visiteu-nos a:", "presenta:", "saludem a:"},
    };
    std::string accents;
    for (const auto& c : tables) {
        const LanguageEntry* e = c.table->entries;
        for (int k = 0; k < 21; ++k) {
            // Stops the test before a null key reaches std::string, which must not be built from
            // null.
            ASSERT_NE(e[k].key, nullptr) << k;
            // The index follows from the letter, 'a' + k, which is why d, s, t and u are read at
            // 3, 18, 19 and 20 below.
            EXPECT_EQ(std::string(e[k].key), std::string(1, char('a' + k)));
            const size_t length = std::strlen(e[k].text);
            if ((k >= 4 && k <= 12) || (k >= 13 && k <= 17)) {
                EXPECT_GE(length, 8u) << e[k].text;
                EXPECT_LE(length, 25u) << e[k].text;
            }
            for (const char* p = e[k].text; *p != 0; ++p) {
                // Where char is signed, 0xe1 is negative and would never compare above 127 without
                // the cast.
                if (static_cast<unsigned char>(*p) > 127) accents += *p;
            }
        }
        EXPECT_EQ(e[21].key, nullptr);
        EXPECT_STREQ(e[3].text, c.d);
        EXPECT_STREQ(e[18].text, c.s);
        EXPECT_STREQ(e[19].text, c.t);
        EXPECT_STREQ(e[20].text, c.u);
    }
    // The two loops together make the sets equal: each of the six bytes occurs somewhere in the
    // three tables, and no other byte above 127 does.
    for (char letter : std::string("\xe1\xe0\xe8\xe9\xed\xf3")) {
        EXPECT_NE(accents.find(letter), std::string::npos)
            << int(static_cast<unsigned char>(letter));
    }
    for (char letter : accents) {
        EXPECT_NE(std::string("\xe1\xe0\xe8\xe9\xed\xf3").find(letter), std::string::npos)
            << "unexpected byte " << int(static_cast<unsigned char>(letter));
    }
    // Venue: the same in English and Spanish, its own form in Catalan.
    EXPECT_STREQ(englishTable.entries[2].text, spanishTable.entries[2].text);
    EXPECT_STRNE(englishTable.entries[2].text, catalanTable.entries[2].text);
}

}  // namespace
