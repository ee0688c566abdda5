// The pen path of a text line: looks, advances, alignment.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "text/font.h"
#include "text/text_layout.h"

namespace {

// Metrics with exact binary fractions, so pen positions can be compared
// exactly: A spans 0.25, i spans 0.125 and starts left of its origin.
struct Metrics {
    GlyphMetrics table[68] = {};
    Metrics() {
        table[glyphIndex('A')] = {0.0f, 0.25f};
        table[glyphIndex('i')] = {-0.0625f, 0.0625f};
        table[glyphIndex('m')] = {0.125f, 0.5f};
    }
};

constexpr TextState plain(float size = 1.0f, float spacing = 0.125f, float advanceScale = 1.0f) {
    return TextState{1, 1, 1, 1, spacing, advanceScale, size, 1, 1};
}

struct Placed {
    int32_t glyph;
    float x;
    TextState look;
};

struct Walk {
    std::vector<Placed> glyphs;
    float end;
};

Walk walk(const char* text, float x, const TextState& a, const TextState& b, int32_t flags) {
    static const Metrics metrics;
    Walk w;
    w.end = walkTextLine(text, x, a, b, flags, metrics.table,
                         [&](int32_t g, float at, const TextState& look) {
                             w.glyphs.push_back({g, at, look});
                         });
    return w;
}

TEST(TextLayout, AdvancesByExtentThenSpacing) {
    const TextState s = plain(2.0f, 0.125f, 0.5f);  // pen scale 1
    const Walk w = walk("Aim", 0.5f, s, s, 0);
    ASSERT_EQ(w.glyphs.size(), 3u);
    // Each glyph's leftmost point lands on the pen.
    EXPECT_EQ(w.glyphs[0].x, 0.5f);                             // A: left 0
    EXPECT_EQ(w.glyphs[1].x, 0.5f + 0.25f + 0.125f + 0.0625f);  // i: left -1/16
    EXPECT_EQ(w.glyphs[2].x, 0.5f + 0.375f + 0.25f - 0.125f);   // m: left 1/8
    EXPECT_EQ(w.end, 0.5f + 0.375f + 0.25f + 0.375f + 0.125f);
    const Metrics metrics;
    EXPECT_EQ(textLineWidth("Aim", s, s, metrics.table), w.end - 0.5f);
}

TEST(TextLayout, CharactersWithoutGlyphAdvanceAndDrawNothing) {
    const TextState s = plain(1.0f, 0.0f);
    for (const char* text : {" ", "\xe9", ",", "'"}) {
        const Walk w = walk(text, 0.0f, s, s, 0);
        EXPECT_TRUE(w.glyphs.empty()) << text;
        EXPECT_FLOAT_EQ(w.end, missingGlyphAdvance) << text;
    }
    EXPECT_EQ(missingGlyphAdvance, 0.045714285f);
    const TextState scaled = plain(2.0f, 0.125f, 2.0f);  // pen scale 4
    const Walk w = walk("A A", 0.0f, scaled, scaled, 0);
    ASSERT_EQ(w.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(w.glyphs[1].x, 4 * (0.25f + 0.125f) + 4 * (missingGlyphAdvance + 0.125f));
}

TEST(TextLayout, AlignsOnTheWholePenPath) {
    const TextState s = plain();
    const float width = 0.25f + 0.125f + 0.125f + 0.125f;  // "Ai" with both spacings
    const struct {
        int32_t flags;
        float start;
    } cases[] = {
        {0, 0.5f},
        {alignCentre, 0.5f - width / 2},
        {alignRight, 0.5f - width},
        {alignCentre | alignRight, 0.5f - width / 2},  // centring wins
        {holdAfterEnd, 0.5f},                          // other bits are ignored
    };
    for (const auto& c : cases) {
        const Walk w = walk("Ai", 0.5f, s, s, c.flags);
        ASSERT_EQ(w.glyphs.size(), 2u);
        EXPECT_EQ(w.glyphs[0].x, c.start) << "flags " << c.flags;
        EXPECT_EQ(w.end, c.start + width) << "flags " << c.flags;
    }
    // Right-aligned, the pen path ends on x, trailing spacing included.
    EXPECT_EQ(walk("Ai", 0.5f, s, s, alignRight).end, 0.5f);
}

TEST(TextLayout, EachCharacterGetsItsShareOfTheLook) {
    TextState a = plain(1.0f);
    TextState b = plain(2.0f);
    a.alpha = 0.0f;
    b.stretchY = 5.0f;
    const Walk w = walk("AAAA", 0.0f, a, b, 0);
    ASSERT_EQ(w.glyphs.size(), 4u);
    const float sizes[] = {1.0f, 1.25f, 1.5f, 1.75f};  // i/n, never the end look
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.glyphs[i].look.size, sizes[i]) << i;
        EXPECT_EQ(w.glyphs[i].look.alpha, i / 4.0f) << i;
        EXPECT_EQ(w.glyphs[i].look.stretchY, 1.0f + i) << i;
    }
    // The pen follows each character's own scale.
    EXPECT_EQ(w.glyphs[1].x, 1.0f * 0.375f);
    EXPECT_EQ(w.glyphs[2].x, 1.0f * 0.375f + 1.25f * 0.375f);

    // A single character uses the start look alone.
    const Walk one = walk("A", 0.0f, a, b, alignRight);
    ASSERT_EQ(one.glyphs.size(), 1u);
    EXPECT_EQ(one.glyphs[0].look.size, 1.0f);
    EXPECT_EQ(one.glyphs[0].x, -0.375f);
}

TEST(TextLayout, EmptyLineStaysPut) {
    const Walk w = walk("", 0.25f, plain(), plain(), alignCentre);
    EXPECT_TRUE(w.glyphs.empty());
    EXPECT_EQ(w.end, 0.25f);
}

TEST(TextState, LerpsEveryField) {
    const TextState a{0, 0.5f, 1, 0, 0.5f, 20, 0.7f, 100, 160};
    const TextState b{1, 0.5f, 0, 1, 0.025f, 1, 1.4f, 1, 1.6f};
    TextState out;
    lerpTextState(a, b, 0.0f, out);
    EXPECT_EQ(std::memcmp(&out, &a, sizeof out), 0);
    lerpTextState(a, b, 1.0f, out);
    EXPECT_EQ(std::memcmp(&out, &b, sizeof out), 0);
    lerpTextState(a, b, 0.5f, out);
    const float half[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.2625f, 10.5f, 1.05f, 50.5f, 80.8f};
    const float* got = &out.red;
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(got[i], half[i]) << "field " << i;
}

}  // namespace
