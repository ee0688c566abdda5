// The glyph index, the glyph records and the outline found in them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "data/embedded.h"
#include "text/font.h"
#include "text/glyph_record.h"

namespace {

// The digits run from 1 to 9 with 0 last, at 61. The terminating zero needs its own case: a search
// that included it would find it at 67, the index of the empty glyph. The codes from 0x80 up are
// negative where char is signed and must still give -1.
TEST(GlyphIndex, MapsTheCharsetAndNothingElse) {
    const struct {
        char ch;
        int32_t glyph;
    } cases[] = {
        {'A', 0},
        {'Z', 25},
        {'a', 26},
        {'z', 51},
        {'1', 52},
        {'9', 60},
        {'0', 61},
        {'?', 62},
        {'!', 63},
        {'.', 64},
        {'|', 65},
        {':', 66},
        {' ', -1},
        {'\0', -1},
        {',', -1},
        {'\'', -1},
        {'-', -1},
        {static_cast<char>(0x80), -1},
        {static_cast<char>(0xe9), -1},
        {static_cast<char>(0xff), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glyphIndex(c.ch), c.glyph)
            << "character " << int(static_cast<unsigned char>(c.ch));
    }
}

// A record built in place: points then triangles.
struct Fixture {
    // The layout is one byte for the number of points, one for the number of triangles, then x and
    // y of each point as signed bytes and three point indices per triangle. Each count is cut to a
    // byte, so a fixture can't hold more than 255 of either.
    std::vector<unsigned char> bytes;
    Fixture(std::vector<std::pair<int8_t, int8_t>> points, std::vector<std::vector<uint8_t>> tris) {
        bytes.push_back(static_cast<unsigned char>(points.size()));
        bytes.push_back(static_cast<unsigned char>(tris.size()));
        for (auto [x, y] : points) {
            bytes.push_back(static_cast<unsigned char>(x));
            bytes.push_back(static_cast<unsigned char>(y));
        }
        for (const auto& t : tris) bytes.insert(bytes.end(), t.begin(), t.end());
    }
};

// Turns the edges into pairs, which gtest can compare with the expected list and print when they
// differ.
std::vector<std::pair<int, int>> outline(const GlyphRecord& record) {
    OutlineEdge edges[outlineEdgeCapacity];
    const int32_t count = findOutlineEdges(record, edges);
    std::vector<std::pair<int, int>> result;
    for (int32_t i = 0; i < count; ++i) result.emplace_back(edges[i].from, edges[i].to);
    return result;
}

// A side that two triangles have in common is dropped from both, whichever way each runs along it.
// Triangles 0 1 2 and 0 2 3 have the sides 0-1, 1-2, 2-0, 0-2, 2-3 and 3-0; 2-0 and 0-2 cancel,
// and the other four stay in that order.
TEST(GlyphOutline, KeepsUnsharedSidesInTheOrderFound) {
    using Edges = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        Fixture glyph;
        Edges edges;
    } cases[] = {
        {"one triangle", Fixture({{0, 0}, {10, 0}, {0, -10}}, {{0, 1, 2}}),
         Edges{{0, 1}, {1, 2}, {2, 0}}},
        {"two triangles sharing a side the opposite way",
         Fixture({{0, 0}, {10, 0}, {10, -10}, {0, -10}}, {{0, 1, 2}, {0, 2, 3}}),
         Edges{{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
        {"two triangles sharing a side the same way",
         Fixture({{0, 0}, {10, 0}, {10, -10}, {0, -10}}, {{0, 1, 2}, {3, 2, 0}}),
         Edges{{0, 1}, {1, 2}, {3, 2}, {0, 3}}},
        // Points are compared by index: a side between two points at the
        // same place as another side's points is not shared.
        {"coincident points with other indices",
         Fixture({{0, 0}, {10, 0}, {10, -10}, {0, 0}, {10, -10}, {0, -10}}, {{0, 1, 2}, {3, 4, 5}}),
         Edges{{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}},
        // A duplicated triangle shares all its sides with its twin.
        {"identical duplicates", Fixture({{0, 0}, {10, 0}, {0, -10}}, {{0, 1, 2}, {0, 1, 2}}),
         Edges{}},
        {"no triangles", Fixture({{0, 0}, {10, 0}}, {}), Edges{}},
    };
    for (const auto& c : cases) {
        GlyphRecord record;
        readGlyphRecord(c.glyph.bytes.data(), record);
        EXPECT_EQ(outline(record), c.edges) << c.name;
    }
}

TEST(GlyphOutline, MeasuresTheHorizontalExtentOnly) {
    // The y values reach further down than any x, so an extent that mixed them in would give -115
    // as the left edge instead of -11.
    Fixture glyph({{-11, -115}, {125, 41}, {40, -44}}, {{0, 1, 2}});
    GlyphRecord record;
    // The return value is the record's length, here 11 bytes, which is what callers add to reach
    // the next record.
    EXPECT_EQ(readGlyphRecord(glyph.bytes.data(), record), 2 + 2 * 3 + 3 * 1);
    GlyphMetrics metrics;
    measureGlyph(record, metrics);
    EXPECT_EQ(metrics.left, -11.0f * 0.0014285714f);
    EXPECT_EQ(metrics.right, 125.0f * 0.0014285714f);

    // Read literally, 0xff would mean 255 points, but only these two bytes exist. The extent has
    // to come out inverted without any point being read.
    const unsigned char empty[] = {0xff, 0x00};
    readGlyphRecord(empty, record);
    measureGlyph(record, metrics);
    EXPECT_EQ(metrics.left, 1000.0f * 0.0014285714f);
    EXPECT_EQ(metrics.right, -1000.0f * 0.0014285714f);
}

// The embedded set as the font builder reads it: 67 glyphs and the empty
// record, and every glyph's outline is a set of closed loops that uses
// each point at most once in each direction.
TEST(EmbeddedGlyphSet, ReadsAsClosedOutlines) {
    int32_t count;
    // Copied rather than read through a cast pointer, because a byte array need not be aligned for
    // an int32_t.
    std::memcpy(&count, glyphSet, sizeof count);
    ASSERT_EQ(count, 68);
    const unsigned char* at = glyphSet + 8;
    OutlineEdge edges[outlineEdgeCapacity];
    // Stops before the 68th record, the empty one, whose two bytes are checked after the loop.
    for (int32_t g = 0; g < 67; ++g) {
        GlyphRecord record;
        at += readGlyphRecord(at, record);
        ASSERT_GT(record.pointCount, 2) << fontCharset[g];
        ASSERT_GT(record.triangleCount, 0) << fontCharset[g];
        const int32_t n = findOutlineEdges(record, edges);
        // Counts how often each point is left and entered. Equal counts mean that the loops close;
        // a count of exactly 1 also rules out points that two loops share or that no edge uses.
        std::vector<int> out(record.pointCount), in(record.pointCount);
        std::set<std::pair<int, int>> seen;
        for (int32_t e = 0; e < n; ++e) {
            ++out[edges[e].from];
            ++in[edges[e].to];
            // insert reports false for a pair already in the set, so this fails when an edge
            // appears twice in the same direction.
            EXPECT_TRUE(seen.insert({edges[e].from, edges[e].to}).second) << fontCharset[g];
        }
        EXPECT_EQ(out, in) << fontCharset[g] << ": an outline loop is open";
        for (int32_t p = 0; p < record.pointCount; ++p) {
            EXPECT_EQ(out[p], 1) << fontCharset[g] << " point " << p
                                 << " is not on exactly one loop";
        }
        for (int32_t t = 0; t < 3 * record.triangleCount; ++t) {
            EXPECT_LT(record.triangles[t], record.pointCount) << fontCharset[g];
        }
    }
    // The pointer has moved only by the lengths the reader returned, so finding the empty record
    // here, with the set ending right behind it, shows that all those lengths add up.
    EXPECT_EQ(at[0], 0xff);
    EXPECT_EQ(at[1], 0x00);
    EXPECT_EQ(at + 2, glyphSet + glyphSetSize);
}

}  // namespace
