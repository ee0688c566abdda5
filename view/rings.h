// The rings effect: six wire-frame double rings on their stems, arranged
// like petals around the origin and seen through the rings camera.
#pragma once

#include <cstdint>

#include "view/vecmath.h"

// Where one shape of the figure goes: turned by -angle about z, x and y
// scaled by scale.
struct RingPlacement {
    float angle;  // radians
    float scale;
};

// The placements as the effect reads them: count is the number of floats
// each of the two passes takes (three pairs a pass).
struct RingTable {
    int32_t count;
    RingPlacement pairs[6];
};

extern const RingTable ringTable;

// One ring list: a ring of forty segments about (0, 30) and two bars hanging
// from its gap.
struct RingShape {
    float radius;
    float z;
    float barX;     // bars at +barX and -barX
    float barFrom;  // y where the bars leave the ring
    float barTo;    // y where they end, towards the centre
};

// Indexed by the list's offset from ringListBase.
extern const RingShape ringShapes[4];

// First of the four consecutive ring lists.
extern uint32_t ringListBase;

constexpr int ringSegmentCount = 40;
// Forty ring segments and two bars, two vertices each.
constexpr int ringVertexCount = 2 * ringSegmentCount + 4;

struct RingVertex {
    float x;
    float y;
    float z;
};

// The vertices of one ring list, in the order the list sends them as lines.
void ringListVertices(const RingShape& shape, RingVertex out[ringVertexCount]);

// The object matrix that puts one shape in its place.
void ringPlacementMatrix(const RingPlacement& placement, Mat4& out);

// Compiles the four ring lists; needs the GL context.
void buildRingLists();
// Draws one frame of the effect through the rings camera; antialias 1
// smooths and blends the lines, 0 switches both off.
void drawRings(int32_t antialias);
