/*
 * Checks the ring figure twice: as plain vertex and matrix arithmetic, and as what GL receives
 * when a frame is drawn. The geometry tests compare ringListVertices and ringPlacementMatrix with
 * hand-worked numbers and need no context. The RingsGl tests then trust those two functions to
 * predict the frame, pushing each vertex through placement, view and projection and comparing it
 * with GL's feedback. Their fixture creates the context, the camera and the display lists once,
 * and each drawing test moves the camera before it calls drawRings.
 */
#include "view/rings.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/platform.h"
#include "view/camera.h"

namespace {

TEST(RingGeometry, RingRunsFromJustRightOfTheGapRoundToJustLeftOfIt) {
    struct Case {
        int list;
        float firstX, firstY, lastX, lastY;
    };
    const Case cases[] = {
        {0, 2.80f, 15.26f, -2.72f, 15.25f},
        {1, 2.80f, 15.26f, -2.72f, 15.25f},
        {2, 2.24f, 18.21f, -2.18f, 18.20f},
        {3, 2.24f, 18.21f, -2.18f, 18.20f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        RingVertex v[ringVertexCount];
        ringListVertices(ringShapes[c.list], v);
        // The ring's centre is at (0, 30). For list 0, with radius 15 and a starting angle of 4.9
        // radians, the first vertex is 15 * cos(4.9) = 2.80 and 30 + 15 * sin(4.9) = 15.26.
        EXPECT_NEAR(v[0].x, c.firstX, 0.005);
        EXPECT_NEAR(v[0].y, c.firstY, 0.005);
        EXPECT_NEAR(v[79].x, c.lastX, 0.005);
        EXPECT_NEAR(v[79].y, c.lastY, 0.005);
        for (int i = 0; i < 80; ++i) {
            EXPECT_EQ(v[i].z, ringShapes[c.list].z);
            EXPECT_NEAR(std::hypot(v[i].x, v[i].y - 30.0), ringShapes[c.list].radius, 1e-4);
        }
    }
}

TEST(RingGeometry, SegmentsOverlapAndAnglesAreExact) {
    RingVertex v[ringVertexCount];
    ringListVertices(ringShapes[1], v);
    for (int i = 0; i < ringSegmentCount; ++i) {
        // Each of the 40 segments covers about 0.1476 radians and its end reaches 0.01 further.
        // Segment 0 ends near 5.0576 while segment 1 starts near 5.0476, so neighbours overlap.
        // The start angle stays a double but the end is narrowed to float before the cosine; the
        // exact comparisons below depend on that difference.
        const double start = 4.9 + i * 5.9032001972198485 * 0.025;
        const float end = static_cast<float>(4.9 + (i + 1) * 5.9032001972198485 * 0.025 + 0.01);
        EXPECT_EQ(v[2 * i].x, static_cast<float>(15.0 * std::cos(start))) << i;
        EXPECT_EQ(v[2 * i].y, static_cast<float>(15.0 * std::sin(start) + 30.0)) << i;
        EXPECT_EQ(v[2 * i + 1].x, static_cast<float>(15.0 * std::cos(static_cast<double>(end))))
            << i;
        EXPECT_EQ(v[2 * i + 1].y,
                  static_cast<float>(15.0 * std::sin(static_cast<double>(end)) + 30.0))
            << i;
    }
}

TEST(RingGeometry, BarsHangFromTheGapTowardsTheCentre) {
    struct Case {
        int list;
        float x, from, to, z;
    };
    const Case cases[] = {
        {0, 3.0f, 15.0f, 6.5f, 0.0f},
        {1, 3.0f, 15.0f, 4.0f, 0.0f},
        {2, 1.92f, 18.0f, 4.0f, -1.0f},
        {3, 1.92f, 18.0f, 2.5f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        RingVertex v[ringVertexCount];
        ringListVertices(ringShapes[c.list], v);
        // The bars follow the 80 ring vertices as two separate lines: the one at +x runs from
        // barFrom to barTo, the one at -x runs back again.
        const RingVertex expected[4] = {
            {c.x, c.from, c.z}, {c.x, c.to, c.z}, {-c.x, c.to, c.z}, {-c.x, c.from, c.z}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[80 + i].x, expected[i].x) << i;
            EXPECT_EQ(v[80 + i].y, expected[i].y) << i;
            EXPECT_EQ(v[80 + i].z, expected[i].z) << i;
        }
    }
}

TEST(RingGeometry, PlacementsTurnAndScaleThePetals) {
    struct Case {
        int pair;
        float centreX, centreY;
    };
    // Where each shape's ring centre (0, 30) lands: the shapes turn clockwise
    // by their angle.
    const Case cases[] = {
        {0, 0.0f, 30.0f},   {1, 25.98f, -15.0f}, {2, -25.98f, -15.0f},
        {3, 18.19f, 10.5f}, {4, 0.0f, -21.0f},   {5, -18.19f, 10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        Mat4 m;
        ringPlacementMatrix(ringTable.pairs[c.pair], m);
        // For the point (0, 30) only the second column of the matrix counts, so x is m[4] * 30 and
        // y is m[5] * 30. Pair 3 is turned by 60 degrees and scaled by 0.7: 21 * sin(60) = 18.19
        // and 21 * cos(60) = 10.5.
        EXPECT_NEAR(m.m[4] * 30.0, c.centreX, 0.1);
        EXPECT_NEAR(m.m[5] * 30.0, c.centreY, 0.1);
        EXPECT_EQ(m.m[10], 1.0f) << "z is not scaled";
        EXPECT_EQ(m.m[15], 1.0f);
    }
    Mat4 m;
    ringPlacementMatrix(ringTable.pairs[0], m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], identityMatrix.m[i]);

    // Pair 4's bars point up, towards the origin.
    ringPlacementMatrix(ringTable.pairs[4], m);
    // Pair 4 is turned half round at scale 0.7, so m[5] is about -0.7: the bar runs from 15 * -0.7
    // = -10.5 up to 6.5 * -0.7 = -4.55.
    EXPECT_LT(m.m[5] * ringShapes[0].barFrom, m.m[5] * ringShapes[0].barTo);
}

class RingsGl : public ::testing::Test {
  protected:
    // The context has to be current before the viewport is set and the lists are built. Feedback
    // reports window coordinates, so the 640x480 viewport is part of the expected numbers.
    static void SetUpTestSuite() {
        platform::createCurrentGlContext(nullptr);
        glViewport(0, 0, 640, 480);
        createRingsCamera();
        buildRingLists();
    }
};

void transform(const float* m, const double in[4], double out[4]) {
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
    }
}

TEST_F(RingsGl, FrameMakesTwelveListCallsInPassOrder) {
    moveRingsCamera(0);
    // Twelve calls of 42 lines, each with a token and two vertices of three values, need 12 * 42 *
    // 7 = 3528 floats, well within this size.
    std::vector<GLfloat> feedback(16384);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    // GL needs the buffer before it enters feedback mode. In that mode drawing writes vertices to
    // the buffer instead of pixels, and going back to GL_RENDER returns the number of values
    // written, or a negative number on overflow.
    glRenderMode(GL_FEEDBACK);
    drawRings(0);
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0) << "feedback buffer overflowed";

    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const Mat4& view = ringsCamera->view;

    // Each call of a list with a pair: list +1 then +3 for pairs 0-2, list +0
    // then +2 for pairs 3-5. The figure is wholly in view, so nothing clips.
    const int calls[12][2] = {{1, 0}, {1, 1}, {1, 2}, {3, 0}, {3, 1}, {3, 2},
                              {0, 3}, {0, 4}, {0, 5}, {2, 3}, {2, 4}, {2, 5}};
    int at = 0;
    for (const auto& call : calls) {
        SCOPED_TRACE(testing::Message() << "list +" << call[0] << " pair " << call[1]);
        RingVertex v[ringVertexCount];
        ringListVertices(ringShapes[call[0]], v);
        Mat4 placement;
        ringPlacementMatrix(ringTable.pairs[call[1]], placement);
        for (int i = 0; i < ringVertexCount; ++i) {
            // Two vertices make a line, and GL writes one token ahead of each line. A missed token
            // would shift each later read, so the checks on position are ASSERTs that stop the
            // test.
            if (i % 2 == 0) {
                ASSERT_LT(at, used);
                const GLfloat token = feedback[at++];
                ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << i;
            }
            const double object[4] = {v[i].x, v[i].y, v[i].z, 1.0};
            double world[4], eye[4], clip[4];
            transform(placement.m, object, world);
            transform(view.m, world, eye);
            transform(projection, eye, clip);
            const double wx = (clip[0] / clip[3] + 1.0) * 320.0;
            // Window y counts upwards from the bottom, so it is not flipped.
            const double wy = (clip[1] / clip[3] + 1.0) * 240.0;
            ASSERT_LE(at + 3, used);
            EXPECT_NEAR(feedback[at], wx, 0.02) << "vertex " << i;
            EXPECT_NEAR(feedback[at + 1], wy, 0.02) << "vertex " << i;
            // Steps over x, y and the depth, which is not compared.
            at += 3;
        }
    }
    EXPECT_EQ(at, used) << "nothing but the twelve calls is drawn";
}

TEST_F(RingsGl, AntialiasFlagSetsSmoothingAndBlendingEveryFrame) {
    moveRingsCamera(157);
    drawRings(1);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    // A later pass (the text) leaves blending on; the next frame turns it off.
    glEnable(GL_CULL_FACE);
    // Culling, lighting and smooth shading are switched on to show that drawRings sets the state
    // it needs itself and does not rely on what an earlier pass left.
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    drawRings(0);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint shade = 0, mode = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(shade, GL_FLAT);
    EXPECT_EQ(mode, GL_MODELVIEW);

    // The lists leave the colour opaque white; the last pair's matrix stays loaded.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float c : colour) EXPECT_EQ(c, 1.0f);
    GLfloat loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded[i], ringsCamera->composed.m[i]);
}

TEST_F(RingsGl, FourConsecutiveListsExist) {
    // glGenLists returns 0 when it fails, so a base of 0 would mean that no lists were made.
    ASSERT_NE(ringListBase, 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(glIsList(ringListBase + i)) << i;
}

}  // namespace
