/*
 * Compiles line figures into four GL display lists and redraws them each frame under different
 * matrices. buildRingLists has to run first, because drawRings reaches the lists only by their
 * offset from ringListBase. In a frame, drawRings refreshes the camera's projection and view, then
 * drawPairs multiplies that view by each placement and loads the product before calling a list.
 */
#include "view/rings.h"

#include "platform/gl.h"

#include <cmath>
#include <initializer_list>

#include "view/camera.h"

// Full-size shapes stand about 120 degrees apart, and the 0.7 ones fall halfway between them.
// drawRings relies on this order: pairs 0-2 are one pass, 3-5 the other.
const RingTable ringTable = {
    6,
    {
        {0.0f, 1.0f},
        {2.0933335f, 1.0f},
        {4.186667f, 1.0f},
        {1.0466667f, 0.7f},
        {3.14f, 0.7f},
        {5.2333336f, 0.7f},
    },
};

// The bars meet the gap: at radius 15 the ring starts near (2.8, 15.3), beside the bar top at (3,
// 15).
const RingShape ringShapes[4] = {
    {15.0f, 0.0f, 3.0f, 15.0f, 6.5f},
    {15.0f, 0.0f, 3.0f, 15.0f, 4.0f},
    {12.0f, -1.0f, 1.92f, 18.0f, 4.0f},
    {12.0f, -1.0f, 1.92f, 18.0f, 2.5f},
};

uint32_t ringListBase = 0;

// Angle of the start of segment i. The ring starts at 4.9 rad, just right of
// the gap at the bottom, and goes round 5.9032 rad.
static double segmentAngle(int i) { return 4.9 + i * 5.9032001972198485 * 0.025; }

static RingVertex ringPoint(const RingShape& shape, double angle) {
    const double r = shape.radius;
    return RingVertex{static_cast<float>(r * std::cos(angle)),
                      static_cast<float>(r * std::sin(angle) + 30.0), shape.z};
}

void ringListVertices(const RingShape& shape, RingVertex out[ringVertexCount]) {
    int n = 0;
    for (int i = 0; i < ringSegmentCount; ++i) {
        // Each segment runs 0.01 rad into the next one.
        const float end = static_cast<float>(segmentAngle(i + 1) + 0.01);
        out[n++] = ringPoint(shape, segmentAngle(i));
        out[n++] = ringPoint(shape, end);
    }
    out[n++] = RingVertex{shape.barX, shape.barFrom, shape.z};
    out[n++] = RingVertex{shape.barX, shape.barTo, shape.z};
    out[n++] = RingVertex{-shape.barX, shape.barTo, shape.z};
    out[n++] = RingVertex{-shape.barX, shape.barFrom, shape.z};
}

// A positive angle turns clockwise seen from +z: at angle 2.0933335 and scale 1 the ring centre
// (0, 30) lands near (26, -15).
void ringPlacementMatrix(const RingPlacement& placement, Mat4& out) {
    const double c = std::cos(static_cast<double>(placement.angle)) * placement.scale;
    const double s = std::sin(static_cast<double>(placement.angle)) * placement.scale;
    out = identityMatrix;
    out.m[0] = static_cast<float>(c);
    out.m[5] = static_cast<float>(c);
    out.m[4] = static_cast<float>(s);
    out.m[1] = static_cast<float>(-s);
}

static void compileRingList(uint32_t list, const RingShape& shape) {
    RingVertex vertices[ringVertexCount];
    ringListVertices(shape, vertices);
    glNewList(list, GL_COMPILE);
    // Recorded in the list, so it replaces the transparent black drawRings sets.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    for (const RingVertex& v : vertices) {
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glEndList();
}

void buildRingLists() {
    ringListBase = glGenLists(4);
    for (uint32_t offset : {0u, 2u, 1u, 3u}) {
        compileRingList(ringListBase + offset, ringShapes[offset]);
    }
}

// Draws the pairs from first on, count / 2 of them, each with list.
static void drawPairs(uint32_t list, int first) {
    Camera& camera = *ringsCamera;
    // count is in floats and a pair holds two, so 6 gives three pairs.
    for (int p = first; p < first + ringTable.count / 2; ++p) {
        Mat4 placement;
        ringPlacementMatrix(ringTable.pairs[p], placement);
        matMultiply(camera.view, placement, camera.composed);
        glLoadMatrixf(camera.composed.m);
        glCallList(list);
    }
}

void drawRings(int32_t antialias) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyProjection(*ringsCamera);
    updateView(*ringsCamera);

    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Smoothing writes edge coverage into alpha, which shows only with blending. GL keeps both
    // switches between frames, so the other branch must turn them off.
    if (antialias == 1) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
    }

    // The large shapes with the long bars, then the small ones with the short.
    const int pairsPerPass = ringTable.count / 2;
    drawPairs(ringListBase + 1, 0);
    drawPairs(ringListBase + 3, 0);
    drawPairs(ringListBase + 0, pairsPerPass);
    drawPairs(ringListBase + 2, pairsPerPass);
}
