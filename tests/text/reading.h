// What a viewer reads of the pages: when a line stands settled, where its
// letters lie on the picture, and the run of the pages one after another.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/embedded.h"
#include "text/font.h"
#include "text/glyph_record.h"
#include "text/pages.h"
#include "text/text_layout.h"

namespace reading {

constexpr int32_t pictureWidth = 640;
constexpr int32_t pictureHeight = 480;
constexpr int32_t ticksPerSecond = 70;

inline bool sameLook(const TextState& a, const TextState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the item shows its line at its final look and place at `time`
// (during its transition too, when that changes nothing).
inline bool settledAt(const TextItem& item, float time) {
    TextLine line;
    if (!textItemLine(item, time, line)) return false;
    return sameLook(line.startState, item.toStart) && sameLook(line.endState, item.toEnd) &&
           line.x == item.toX && line.y == item.toY;
}

// A box on the picture, in pixels from its top left corner.
struct Box {
    float left, top, right, bottom;
};

// The space between two boxes: the larger of the horizontal and the
// vertical gap (negative when they overlap).
inline float gapBetween(const Box& a, const Box& b) {
    const float across = a.left > b.left ? a.left - b.right : b.left - a.right;
    const float down = a.top > b.top ? a.top - b.bottom : b.top - a.bottom;
    return across > down ? across : down;
}

// The extended glyph set's extents: the metrics the font keeps, and how
// far each glyph reaches above and below its baseline (font units, y
// downwards).
struct GlyphExtents {
    std::vector<GlyphMetrics> metrics;
    std::vector<int32_t> top, bottom;
    GlyphExtents() {
        const int32_t count = glyphSetCount(allPagesGlyphSet);
        const unsigned char* at = allPagesGlyphSet + glyphSetHeaderSize;
        for (int32_t g = 0; g < count; ++g) {
            GlyphRecord record;
            at += readGlyphRecord(at, record);
            GlyphMetrics m;
            measureGlyph(record, m);
            metrics.push_back(m);
            int32_t high = 0, low = 0;
            for (int32_t p = 0; p < record.pointCount; ++p) {
                const int32_t y = record.points[2 * p + 1];
                if (y < high) high = y;
                if (y > low) low = y;
            }
            top.push_back(high);
            bottom.push_back(low);
        }
    }
};

// Where the letters of the item's settled line lie. fontGlyphs must be the
// extended set.
inline Box settledBox(const TextItem& item, const GlyphExtents& glyphs) {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    walkTextLine(item.text, item.toX, item.toStart, item.toEnd, item.flags, glyphs.metrics.data(),
                 [&](int32_t g, float x, const TextState& look) {
                     const double sx = static_cast<double>(look.size) * look.stretchX;
                     const double sy = static_cast<double>(look.size) * look.stretchY * fontUnit;
                     const double x0 = x + sx * glyphs.metrics[g].left;
                     const double x1 = x + sx * glyphs.metrics[g].right;
                     const double y0 = item.toY - sy * glyphs.top[g];
                     const double y1 = item.toY - sy * glyphs.bottom[g];
                     left = std::min(left, static_cast<float>((x0 + 1) * pictureWidth / 2));
                     right = std::max(right, static_cast<float>((x1 + 1) * pictureWidth / 2));
                     top = std::min(top, static_cast<float>((1 - y0) * pictureHeight / 2));
                     bottom = std::max(bottom, static_cast<float>((1 - y1) * pictureHeight / 2));
                 });
    return Box{left, top, right, bottom};
}

}  // namespace reading
