/*
 * Decodes packed glyph records and derives their drawable outline. readGlyphOutline runs the steps
 * in order: the record's pointers into the set come first, since extent and edges are read through
 * them, and the edges then become line vertices.
 */
#include "text/glyph_record.h"

#include <cstring>

int32_t readGlyphRecord(const unsigned char* at, GlyphRecord& record) {
    record.pointCount = static_cast<int8_t>(at[0]);
    record.triangleCount = static_cast<int8_t>(at[1]);
    record.points = reinterpret_cast<const int8_t*>(at + 2);
    // The triangles follow the points: with 4 points they start at byte 10, and with 2 triangles
    // the record is 16 bytes long.
    record.triangles = at + 2 + 2 * record.pointCount;
    return 2 + 2 * record.pointCount + 3 * record.triangleCount;
}

void measureGlyph(const GlyphRecord& record, GlyphMetrics& metrics) {
    // Both start values lie outside the int8_t range, so the first point replaces them.
    float minX = 1000.0f;
    float maxX = -1000.0f;
    for (int32_t p = 0; p < record.pointCount; ++p) {
        const float x = record.points[2 * p];
        if (x > maxX) maxX = x;
        if (x < minX) minX = x;
    }
    metrics.left = minX * fontUnit;
    metrics.right = maxX * fontUnit;
}

namespace {

// Whether triangle u has the side a-b in either direction.
bool hasSide(const uint8_t* u, uint8_t a, uint8_t b) {
    for (int32_t d = 0; d < 3; ++d) {
        const uint8_t c = u[d];
        // The modulo closes the triangle: side 2 runs from corner 2 back to corner 0.
        const uint8_t e = u[(d + 1) % 3];
        if ((c == a && e == b) || (c == b && e == a)) return true;
    }
    return false;
}

}  // namespace

int32_t findOutlineEdges(const GlyphRecord& record, OutlineEdge* edges) {
    int32_t count = 0;
    const int32_t triangles = record.triangleCount;
    for (int32_t t = 0; t < triangles; ++t) {
        const uint8_t* tri = record.triangles + 3 * t;
        for (int32_t k = 0; k < 3; ++k) {
            const uint8_t a = tri[k];
            const uint8_t b = tri[(k + 1) % 3];
            bool shared = false;
            // For triangles 0 1 2 and 2 1 3, side 1-2 is found in both and dropped, leaving four
            // edges.
            for (int32_t u = 0; u < triangles && !shared; ++u) {
                shared = u != t && hasSide(record.triangles + 3 * u, a, b);
            }
            if (!shared) edges[count++] = OutlineEdge{a, b};
        }
    }
    return count;
}

int32_t glyphSetCount(const unsigned char* set) {
    int32_t count;
    // Copied bytewise because the set pointer need not be aligned for a 32-bit read.
    std::memcpy(&count, set, sizeof count);
    return count;
}

int32_t readGlyphOutline(const unsigned char* at, GlyphOutline& glyph) {
    const int32_t length = readGlyphRecord(at, glyph.record);
    measureGlyph(glyph.record, glyph.metrics);
    glyph.edgeCount = findOutlineEdges(glyph.record, glyph.edges);
    float* line = glyph.lines;
    for (int32_t e = 0; e < glyph.edgeCount; ++e) {
        const int8_t* a = glyph.record.points + 2 * glyph.edges[e].from;
        const int8_t* b = glyph.record.points + 2 * glyph.edges[e].to;
        *line++ = a[0] * fontUnit;
        *line++ = a[1] * -fontUnit;
        *line++ = b[0] * fontUnit;
        *line++ = b[1] * -fontUnit;
    }
    return length;
}
