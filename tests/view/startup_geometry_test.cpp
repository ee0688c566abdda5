/*
 * Compares the random draws, the noise table and the ribbon geometry made at startup with values
 * worked out by hand. The plain calculations run without GL; the StartupGl tests need a current
 * context and share the lists that their fixture builds once. They draw compiled lists in feedback
 * mode and count the primitives that come back. Reseeding std::rand lets the noise test replay its
 * draws one by one.
 */
#include "view/startup_geometry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "view/camera.h"

namespace {

// The seed fixes the sequence. Both bounds are approached as well as checked: with 200000 draws
// the lowest must fall under 0.001 and the highest pass 0.999.
TEST(Random, DrawsStayInTheirRanges) {
    std::srand(12345);
    double lowest = 1.0, highest = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double r = random01();
        lowest = std::fmin(lowest, r);
        highest = std::fmax(highest, r);
        const double s = randomSigned();
        ASSERT_GE(s, -1.0);
        ASSERT_LE(s, 1.0 + 1e-7);
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LT(lowest, 0.001);
    // 32767 times the float 1/32767 is 1 within float precision.
    EXPECT_LE(highest, 1.0 + 1e-7);
    EXPECT_GT(highest, 0.999);
}

TEST(NoiseTable, HoldsTheSeededValuesWithinFive) {
    std::srand(7);
    buildNoiseTable();
    ASSERT_NE(noiseTable, nullptr);
    std::vector<float> first(noiseTable, noiseTable + noiseTableSize);
    float lowest = 0, highest = 0;
    for (float v : first) {
        EXPECT_GE(v, -5.0f);
        EXPECT_LE(v, 5.0f);
        lowest = std::fmin(lowest, v);
        highest = std::fmax(highest, v);
    }
    EXPECT_LT(lowest, -4.9f);
    EXPECT_GT(highest, 4.9f);

    // Every value comes from the seeded generator, in order.
    delete[] noiseTable;
    std::srand(7);
    buildNoiseTable();
    for (int i = 0; i < noiseTableSize; ++i) ASSERT_EQ(noiseTable[i], first[i]) << i;
    // Seeded once more to replay the draws one at a time: a draw of 0 gives -5 and a draw of 1
    // gives 5. An extra draw inside buildNoiseTable would shift the values after it.
    std::srand(7);
    for (int i = 0; i < noiseTableSize; ++i) {
        ASSERT_EQ(noiseTable[i], static_cast<float>((random01() - 0.5) * 10.0)) << i;
    }
    delete[] noiseTable;
    noiseTable = nullptr;
}

// The fixed sizes make the expected points easy to work out: a ribbon from 1.0 to 1.3 has its
// lower edge climb from 100 to 103.
ArcRibbon ribbonWithSpan(float start, float end) {
    ArcRibbon r{};
    r.startAngle = start;
    r.endAngle = end;
    r.baseHeight = 100.0f;
    r.heightSpan = 400.0f;
    r.rise = 10.0f;
    r.radius = 30.0f;
    r.colour = arcColours[1];
    return r;
}

TEST(ArcRibbon, PointsEveryFifthOfARadianAndOneAtTheEnd) {
    struct Case {
        const char* name;
        float start, end;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {"no span: one vertical edge twice", 1.0f, 1.0f, {1.0f, 1.0f}},
        {"span below 0.2", 1.5f, 1.6f, {1.5f, 1.6f}},
        {"span 0.3", 1.0f, 1.3f, {1.0f, 1.2f, 1.3f}},
        {"span 0.39", 4.5f, 4.89f, {4.5f, 4.7f, 4.89f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArcRibbon ribbon = ribbonWithSpan(c.start, c.end);
        const int32_t n = arcRibbonPointCount(ribbon);
        // Must stop the test on a mismatch, since the loop below indexes the expected angles up to
        // n.
        ASSERT_EQ(n, static_cast<int32_t>(c.angles.size()));
        std::vector<ArcRibbonPoint> points(n);
        arcRibbonPoints(ribbon, points.data());
        for (int32_t j = 0; j < n; ++j) {
            const double a = c.angles[j];
            EXPECT_NEAR(points[j].low[0], 30.0 * std::cos(a), 1e-4) << j;
            EXPECT_NEAR(points[j].low[1], 30.0 * std::sin(a), 1e-4) << j;
            // The lower edge climbs 10 per radian; the upper is 400 above it.
            EXPECT_NEAR(points[j].low[2], 100.0 + 10.0 * (a - c.start), 1e-4) << j;
            EXPECT_EQ(points[j].high[0], points[j].low[0]);
            EXPECT_EQ(points[j].high[1], points[j].low[1]);
            EXPECT_EQ(points[j].high[2], points[j].low[2] + 400.0f);
        }
    }
}

// The context, the marker quad and the ribbons are made once for the suite. The context comes
// first because compiling a display list needs one, and the seed is set before the ribbons get
// their random ranges.
class StartupGl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::createCurrentGlContext(nullptr);
        glViewport(0, 0, 640, 480);
        std::srand(2024);
        buildMarkerQuad();
        buildArcRibbons();
    }

    // Counts what a list draws, in feedback mode, seen through a box wide
    // enough to hold every ribbon.
    static void countPrimitives(uint32_t list, int& triangles, int& lines) {
        std::vector<GLfloat> buffer(4096);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5000, 5000, -5000, 5000, -5000, 5000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90, 1, 0, 0);  // the marker quad lies in y = 0; face it
        // GL refuses to enter feedback mode before it has been given a buffer.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(list);
        const GLint used = glRenderMode(GL_RENDER);
        triangles = lines = 0;
        for (GLint at = 0; at < used;) {
            const GLfloat token = buffer[at++];
            // A polygon record is the token, the vertex count and, with GL_2D, an x and a y per
            // vertex.
            if (token == GL_POLYGON_TOKEN) {
                const int vertices = static_cast<int>(buffer[at++]);
                EXPECT_EQ(vertices, 3);
                at += 2 * vertices;
                ++triangles;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                at += 4;
                ++lines;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                // The length of an unknown record can't be told, so parsing can't go on.
                return;
            }
        }
    }
};

TEST_F(StartupGl, ArcCameraLooksAtTheOriginFromMinusX) {
    ASSERT_NE(arcCamera, nullptr);
    EXPECT_EQ(arcCamera->eye.x, -100.0f);
    EXPECT_EQ(arcCamera->eye.y, 0.0f);
    EXPECT_EQ(arcCamera->target.x, 0.0f);
    EXPECT_EQ(arcCamera->fov, 51.0f);
    // lookAt leaves 1 in element 15, so 0 here shows that no basis has been computed yet.
    EXPECT_EQ(arcCamera->basis.m[15], 0.0f) << "never updated";
}

TEST_F(StartupGl, RibbonsKeepTheirRanges) {
    EXPECT_EQ(arcRibbons[0].radius, 25.0f);
    EXPECT_EQ(arcRibbons[49].radius, 39.7f);
    for (int32_t i = 0; i < arcRibbonCount; ++i) {
        SCOPED_TRACE(i);
        const ArcRibbon& r = arcRibbons[i];
        // A ribbon starts within 0.8 radians of 1.57 or of 4.71; the small margin allows for float
        // rounding.
        const bool up = std::fabs(r.startAngle - 1.57) <= 0.8 + 1e-6;
        const bool down = std::fabs(r.startAngle - 4.71) <= 0.8 + 1e-6;
        EXPECT_TRUE(up || down) << r.startAngle;
        EXPECT_GE(r.endAngle - r.startAngle, 0.0f);
        EXPECT_LE(r.endAngle - r.startAngle, 0.4f + 1e-6f);
        EXPECT_GE(r.baseHeight, 0.0f);
        EXPECT_LE(r.baseHeight, 2000.0f + 1e-3f);
        EXPECT_GE(r.heightSpan, 300.0f);
        EXPECT_LE(r.heightSpan, 800.0f + 1e-3f);
        EXPECT_EQ(r.rise, 10.0f);
        // The radius grows evenly with the index: ribbon 49 gets 25 + 15 * 49 / 50 = 39.7.
        EXPECT_NEAR(r.radius, 25.0 + 15.0 * i / 50.0, 1e-5);
        bool known = false;
        for (const auto& colour : arcColours) known = known || r.colour == colour;
        EXPECT_TRUE(known);
        EXPECT_TRUE(glIsList(static_cast<GLuint>(r.listBase)));
        EXPECT_TRUE(glIsList(static_cast<GLuint>(r.listBase + 1)));
    }
}

// A strip of n points per edge gives 2 * (n - 1) triangles, and its outline that many segments
// plus the two ends: 3 points give 4 triangles and 6 lines.
TEST_F(StartupGl, RibbonListsHoldTheStripAndItsOutline) {
    struct Case {
        float start, end;
        int points;
    };
    const Case cases[] = {{1.5f, 1.6f, 2}, {1.0f, 1.3f, 3}, {1.0f, 1.45f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ArcRibbon ribbon = ribbonWithSpan(c.start, c.end);
        compileArcRibbon(ribbon);
        int triangles = 0, lines = 0;
        countPrimitives(static_cast<uint32_t>(ribbon.listBase), triangles, lines);
        EXPECT_EQ(triangles, 2 * (c.points - 1));
        EXPECT_EQ(lines, 0);
        countPrimitives(static_cast<uint32_t>(ribbon.listBase + 1), triangles, lines);
        EXPECT_EQ(triangles, 0);
        EXPECT_EQ(lines, 2 * (c.points - 1) + 2);

        // The colour goes to GL without its alpha.
        glColor4f(0, 0, 0, 0.25f);
        glCallList(static_cast<GLuint>(ribbon.listBase));
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], arcColours[1][0]);
        EXPECT_FLOAT_EQ(colour[1], arcColours[1][1]);
        EXPECT_FLOAT_EQ(colour[2], arcColours[1][2]);
        // A colour set by three components gets alpha 1; the 0.25 set above would survive if the
        // list set no colour.
        EXPECT_FLOAT_EQ(colour[3], 1.0f);
    }
}

TEST_F(StartupGl, MarkerQuadIsTwoTrianglesAndFourEdges) {
    ASSERT_NE(markerQuadLists, 0u);
    int triangles = 0, lines = 0;
    countPrimitives(markerQuadLists, triangles, lines);
    EXPECT_EQ(triangles, 2);
    EXPECT_EQ(lines, 0);
    countPrimitives(markerQuadLists + 1, triangles, lines);
    EXPECT_EQ(triangles, 0);
    EXPECT_EQ(lines, 4);
}

}  // namespace
