// Reading the records of the embedded glyph set, and finding the outline of
// a triangulated glyph. No GL here, so the font's geometry can be checked on
// its own.
#pragma once

#include <cstdint>

// One glyph of the set: points as signed byte pairs (x, then y, in font
// units with y downwards), triangles as three point indices each.
struct GlyphRecord {
    int8_t pointCount;
    int8_t triangleCount;
    const int8_t* points;      // pointCount x 2 bytes
    const uint8_t* triangles;  // triangleCount x 3 bytes
};

struct GlyphMetrics {
    float left;   // smallest point x x 1/700
    float right;  // largest point x x 1/700
};

struct OutlineEdge {
    uint8_t from;
    uint8_t to;
};

// Font units to line units.
constexpr float fontUnit = 0.0014285714f;

// The glyph edges gathered per glyph never outnumber three per triangle,
// and a record holds at most 127 triangles.
constexpr int32_t outlineEdgeCapacity = 500;

// Reads the record at `at`; returns the record's length in bytes,
// 2 + 2P + 3T.
int32_t readGlyphRecord(const unsigned char* at, GlyphRecord& record);

// The horizontal extent of the glyph's points; a glyph without points
// keeps the start values 1000/700 and -1000/700.
void measureGlyph(const GlyphRecord& record, GlyphMetrics& metrics);

// The triangle sides that no other triangle shares, in either direction,
// in the order found. `edges` holds outlineEdgeCapacity entries. Returns
// the count.
int32_t findOutlineEdges(const GlyphRecord& record, OutlineEdge* edges);

// One glyph as the font builds it: the record, its extent, its outline and
// the outline's line vertices, (x, y) in line units with y upwards, two
// vertices per edge.
struct GlyphOutline {
    GlyphRecord record;
    GlyphMetrics metrics;
    int32_t edgeCount;
    OutlineEdge edges[outlineEdgeCapacity];
    float lines[outlineEdgeCapacity * 4];
};

// A glyph set: a 32-bit glyph count, a 32-bit size that nothing reads, then
// the records one after another.
constexpr int32_t glyphSetHeaderSize = 8;
int32_t glyphSetCount(const unsigned char* set);

// Reads the record at `at` with its extent, outline and line vertices;
// returns the record's length in bytes.
int32_t readGlyphOutline(const unsigned char* at, GlyphOutline& glyph);
