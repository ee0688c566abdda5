// Geometry and data built at start-up that no frame draws: a noise table,
// a marker quad, the arc camera and fifty random arc ribbons.
#pragma once

#include <cstdint>

// Uniform in [0, 1]: an integer from rand in 0..32767 times 1/32767.
double random01();
// Uniform in [-1, 1].
double randomSigned();

constexpr int32_t noiseTableSize = 2030;
// noiseTableSize values in [-5, 5], on the heap.
extern float* noiseTable;

// First of the two marker quad lists: +0 filled, +1 outline.
extern uint32_t markerQuadLists;

// RGBA; only red, green and blue go to GL.
extern const float arcColours[4][4];

// A helical strip of a cylinder about the z axis.
struct ArcRibbon {
    float startAngle;     // angle of the first point, radians
    float endAngle;       // angle of the last point, radians
    float baseHeight;     // z of the lower edge at the first point
    float heightSpan;     // from the lower to the upper edge, along z
    float rise;           // z gained per radian along the ribbon
    float radius;         // distance from the z axis
    const float* colour;  // one entry of arcColours
    int32_t listBase;     // +0 filled, +1 outline
};

constexpr int32_t arcRibbonCount = 50;
extern ArcRibbon arcRibbons[arcRibbonCount];

// One point along a ribbon: its lower and its upper vertex.
struct ArcRibbonPoint {
    float low[3];
    float high[3];
};

// Draws ribbon index's random shape; its radius follows from the index.
void initArcRibbon(ArcRibbon& ribbon, int32_t index);
// Points along a ribbon: one every 0.2 rad, and one at the end angle.
int32_t arcRibbonPointCount(const ArcRibbon& ribbon);
// Writes arcRibbonPointCount points.
void arcRibbonPoints(const ArcRibbon& ribbon, ArcRibbonPoint* out);
// Compiles the ribbon's filled and outline lists into listBase.
void compileArcRibbon(ArcRibbon& ribbon);

// Fills the noise table; runs before the window exists.
void buildNoiseTable();
// Compiles the marker quad lists.
void buildMarkerQuad();
// Creates the arc camera, then initialises and compiles every ribbon.
void buildArcRibbons();
