/*
 * Fills a table with random values and compiles a small quad and a set of random curved strips
 * into GL display lists. The random values all come from the one rand sequence, so adding,
 * removing or reordering a draw changes everything generated after it. For a strip, initArcRibbon
 * picks the shape, arcRibbonPoints turns it into vertex pairs, and compileArcRibbon records those
 * as triangles and as an outline. The noise table needs no GL, but the functions that compile
 * lists need a current context.
 */
#include "view/startup_geometry.h"

#include "platform/gl.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "view/camera.h"

float* noiseTable = nullptr;
uint32_t markerQuadLists = 0;

const float arcColours[4][4] = {
    {0.729f, 0.835f, 0.863f, 1.0f},
    {0.118f, 0.478f, 0.588f, 1.0f},
    {0.0f, 0.306f, 0.447f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
};

ArcRibbon arcRibbons[arcRibbonCount];

// An integer in 0..32767 from the standard generator. Where rand's range is
// wider, its low fifteen bits are taken, so the draws keep the same range
// everywhere.
static int32_t randomInteger() { return std::rand() % 32768; }

// The factor is rounded to float before widening, so the largest draw, 32767, gives 1 - 2^-30,
// just under 1.
double random01() { return randomInteger() * static_cast<double>(1.0f / 32767.0f); }

double randomSigned() { return 2.0 * random01() - 1.0; }

void buildNoiseTable() {
    noiseTable = new float[noiseTableSize];
    for (int32_t i = 0; i < noiseTableSize; ++i) {
        noiseTable[i] = static_cast<float>((random01() - 0.5) * 10.0);
    }
}

void buildMarkerQuad() {
    markerQuadLists = glGenLists(2);
    glNewList(markerQuadLists, GL_COMPILE);
    // Two triangles share the diagonal from (-0.4, -0.4) to (0.4, 0.4) in x and z. No colour is
    // recorded, so the list takes whatever colour is current when called.
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.4f, 0.0f, -0.4f);
    glVertex3f(0.4f, 0.0f, -0.4f);
    glVertex3f(0.4f, 0.0f, 0.4f);
    glVertex3f(-0.4f, 0.0f, -0.4f);
    glVertex3f(0.4f, 0.0f, 0.4f);
    glVertex3f(-0.4f, 0.0f, 0.4f);
    glEnd();
    glEndList();

    glNewList(markerQuadLists + 1, GL_COMPILE);
    glBegin(GL_LINES);
    glVertex3f(-0.4f, 0.0f, -0.4f);
    glVertex3f(0.4f, 0.0f, -0.4f);
    glVertex3f(0.4f, 0.0f, -0.4f);
    glVertex3f(0.4f, 0.0f, 0.4f);
    glVertex3f(0.4f, 0.0f, 0.4f);
    glVertex3f(-0.4f, 0.0f, 0.4f);
    glVertex3f(-0.4f, 0.0f, 0.4f);
    glVertex3f(-0.4f, 0.0f, -0.4f);
    glEnd();
    glEndList();
}

// Uses six draws per ribbon, in a fixed order. endAngle is never below startAngle, which
// arcRibbonPoints depends on because it steps upwards.
void initArcRibbon(ArcRibbon& ribbon, int32_t index) {
    // Within 0.8 rad of straight up or straight down.
    const double base = randomInteger() % 2 == 0 ? 1.57 : 4.71;
    ribbon.startAngle = static_cast<float>(randomSigned() * 0.8 + base);
    ribbon.endAngle = static_cast<float>(ribbon.startAngle + random01() * 0.4);
    ribbon.baseHeight = static_cast<float>(random01() * 2000.0);
    ribbon.heightSpan = static_cast<float>(random01() * 500.0 + 300.0);
    ribbon.rise = 10.0f;
    // Radii grow with the index from 25 for ribbon 0 to 39.7 for ribbon 49.
    ribbon.radius = static_cast<float>(15.0 * index / arcRibbonCount + 25.0);
    ribbon.colour = arcColours[randomInteger() % 4];
}

int32_t arcRibbonPointCount(const ArcRibbon& ribbon) {
    const double span =
        std::fabs(static_cast<double>(ribbon.endAngle) - static_cast<double>(ribbon.startAngle));
    // A span of 0.3 rad gives 2 + 1 = 3 points. A zero span still gives two, so there is always a
    // first and a last point.
    return 2 + static_cast<int32_t>(span / 0.2);
}

static void setPoint(const ArcRibbon& ribbon, double angle, double lowZ, ArcRibbonPoint& out) {
    out.low[0] = static_cast<float>(ribbon.radius * std::cos(angle));
    out.low[1] = static_cast<float>(ribbon.radius * std::sin(angle));
    out.low[2] = static_cast<float>(lowZ);
    out.high[0] = out.low[0];
    out.high[1] = out.low[1];
    out.high[2] = static_cast<float>(static_cast<double>(out.low[2]) + ribbon.heightSpan);
}

// With angles 1.5 to 1.8 and rise 10, the points lie at 1.5, 1.7 and 1.8 rad, and their lower
// edges are 0, 2 and 3 above baseHeight.
void arcRibbonPoints(const ArcRibbon& ribbon, ArcRibbonPoint* out) {
    const int32_t n = arcRibbonPointCount(ribbon);
    for (int32_t j = 0; j < n - 1; ++j) {
        setPoint(ribbon, ribbon.startAngle + 0.2 * j, ribbon.baseHeight + ribbon.rise * 0.2 * j,
                 out[j]);
    }
    // The last step covers what is left of the angle, under 0.2 rad.
    setPoint(ribbon, ribbon.endAngle,
             ribbon.baseHeight +
                 (static_cast<double>(ribbon.endAngle) - ribbon.startAngle) * ribbon.rise,
             out[n - 1]);
}

void compileArcRibbon(ArcRibbon& ribbon) {
    const int32_t n = arcRibbonPointCount(ribbon);
    std::vector<ArcRibbonPoint> points(static_cast<size_t>(n));
    arcRibbonPoints(ribbon, points.data());
    ribbon.listBase = static_cast<int32_t>(glGenLists(2));

    glNewList(static_cast<GLuint>(ribbon.listBase), GL_COMPILE);
    glColor3fv(ribbon.colour);
    glBegin(GL_TRIANGLES);
    // Each step between neighbouring points is a quad split into two triangles, so 3 points give
    // 12 vertices.
    for (int32_t m = 0; m < n - 1; ++m) {
        glVertex3fv(points[m].low);
        glVertex3fv(points[m].high);
        glVertex3fv(points[m + 1].high);
        glVertex3fv(points[m].low);
        glVertex3fv(points[m + 1].high);
        glVertex3fv(points[m + 1].low);
    }
    glEnd();
    glEndList();

    glNewList(static_cast<GLuint>(ribbon.listBase + 1), GL_COMPILE);
    glColor3fv(ribbon.colour);
    glBegin(GL_LINES);
    for (int32_t m = 0; m < n - 1; ++m) {
        glVertex3fv(points[m].low);
        glVertex3fv(points[m + 1].low);
        glVertex3fv(points[m + 1].high);
        glVertex3fv(points[m].high);
    }
    // Only the two ends get an upright line; the loop above draws just the lower and upper edges.
    glVertex3fv(points[0].low);
    glVertex3fv(points[0].high);
    glVertex3fv(points[n - 1].low);
    glVertex3fv(points[n - 1].high);
    glEnd();
    glEndList();
}

void buildArcRibbons() {
    arcCamera = createCamera();
    vecSet(arcCamera->eye, -100.0f, 0.0f, 0.0f, 0.0f);
    vecSet(arcCamera->target, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < arcRibbonCount; ++i) {
        // The shape has to be set first, since compiling reads its angles, heights and colour.
        initArcRibbon(arcRibbons[i], i);
        compileArcRibbon(arcRibbons[i]);
    }
}
