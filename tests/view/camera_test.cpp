/*
 * Checks the camera from its template values through to the pixels it yields. Eye and target are
 * set first, updateView derives the basis and its inverse, the view, from them, and
 * applyProjection hands GL the perspective. The plain tests need no GL; those on the CameraGl
 * fixture read matrices back from a current context. Tests that move the rings camera share the
 * global ringsCamera, so they create it before use.
 */
#include "view/camera.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/platform.h"

namespace {

class CameraGl : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite, because the glGet calls below need a current
    // context.
    static void SetUpTestSuite() { platform::createCurrentGlContext(nullptr); }
};

// The camera's projection as GL holds it.
Mat4 projectionFromGl() {
    // GL returns the matrix column by column, the layout Mat4 also uses, so the elements are
    // copied straight across.
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    Mat4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = p[i];
    return m;
}

// Full 4x4 product of a column-major matrix and a point.
void transform(const float* m, const double in[4], double out[4]) {
    // Elements 12 to 15 hold the translation column. Row 3 is computed too, because the projection
    // puts the divisor for the perspective there.
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
    }
}

// Pixel of a world point on the 640x480 picture, counted from the top-left.
void projectToPixel(const Mat4& projection, const Mat4& view, double x, double y, double z,
                    double& px, double& py) {
    const double world[4] = {x, y, z, 1.0};
    double eye[4];
    double clip[4];
    transform(view.m, world, eye);
    transform(projection.m, eye, clip);
    // After the division by w the picture spans -1 to 1 on both axes, so 0 lands on pixel 320
    // across and 240 down. y is subtracted because rows count downwards.
    px = (clip[0] / clip[3] + 1.0) * 320.0;
    py = (1.0 - clip[1] / clip[3]) * 240.0;
}

TEST(Camera, CreateCameraCopiesTheTemplate) {
    Camera* camera = createCamera();
    EXPECT_EQ(camera->fov, 51.0f);
    EXPECT_EQ(camera->zNear, 1.0f);
    EXPECT_EQ(camera->zFar, 2000.0f);
    const float params[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(camera->cameraParams[i], params[i]);
    EXPECT_EQ(camera->eye.x, 0.0f);
    EXPECT_EQ(camera->target.z, 0.0f);
    EXPECT_EQ(camera->roll, 0.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(camera->basis.m[i], 0.0f);
        EXPECT_EQ(camera->view.m[i], 0.0f);
        EXPECT_EQ(camera->composed.m[i], 0.0f);
    }
    EXPECT_EQ(camera->basisParent, nullptr);
    EXPECT_EQ(camera->parentMatrix, nullptr);
    EXPECT_EQ(camera->targetParentMatrix, nullptr);
    EXPECT_EQ(camera->nodeId, 0);
    EXPECT_EQ(camera->targetParentId, 0);
    // A second call must give a separate object. The caller owns each one and frees it with
    // delete.
    Camera* other = createCamera();
    EXPECT_NE(camera, other);
    delete camera;
    delete other;
}

TEST(Camera, RingsCameraPath) {
    createRingsCamera();
    ASSERT_NE(ringsCamera, nullptr);
    EXPECT_EQ(ringsCamera->eye.x, 100.0f);
    EXPECT_EQ(ringsCamera->eye.z, -300.0f);
    EXPECT_EQ(ringsCamera->target.x, 100.0f);

    struct Case {
        int32_t ticks;
        float x, y;
        float tolerance;
    };
    // The angle is about 0.01 radians per tick on a circle of radius 50 around (-60, 0). Tick 314
    // gives 3.14, just short of a half turn, so y is 50 * sin(3.14), about 0.08, rather than 0;
    // the tolerances allow for that.
    const Case cases[] = {
        {0, -10.0f, 0.0f, 0.0f},
        {157, -60.0f, 50.0f, 0.05f},
        {314, -110.0f, 0.0f, 0.2f},
        {471, -60.0f, -50.0f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        moveRingsCamera(c.ticks);
        EXPECT_NEAR(ringsCamera->eye.x, c.x, c.tolerance);
        EXPECT_NEAR(ringsCamera->eye.y, c.y, c.tolerance);
        EXPECT_EQ(ringsCamera->eye.z, -250.0f);
        EXPECT_EQ(ringsCamera->eye.w, 0.0f);
        EXPECT_EQ(ringsCamera->target.x, -60.0f);
        EXPECT_EQ(ringsCamera->target.y, 0.0f);
        EXPECT_EQ(ringsCamera->target.z, 0.0f);
    }
    // The exact value at a quarter turn: 50 cos(157 * 0.0099999998) - 60.
    moveRingsCamera(157);
    EXPECT_FLOAT_EQ(ringsCamera->eye.x,
                    static_cast<float>(50.0 * std::cos(157.0 * static_cast<double>(0.01f)) - 60.0));
}

TEST(Camera, UpdateViewInvertsTheLookAtBasis) {
    // Works on a copy, so the shared template keeps its values for other tests.
    Camera camera = cameraTemplate;
    vecSet(camera.eye, -10, 0, -250, 0);
    vecSet(camera.target, -60, 0, 0, 0);
    updateView(camera);
    EXPECT_EQ(camera.eye.w, 0.0f) << "the caller's eye keeps w = 0";
    EXPECT_EQ(camera.basis.m[12], -10.0f);
    EXPECT_EQ(camera.basis.m[14], -250.0f);
    Mat4 product;
    // The view is checked as the inverse of the basis: their product must be the identity within
    // rounding.
    matMultiply(camera.view, camera.basis, product);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], identityMatrix.m[i], 1e-5f);
}

TEST_F(CameraGl, ProjectionUsesTheVerticalFieldOfView) {
    // The 51 degrees are horizontal. On a 4:3 picture the vertical angle is 2 * atan(tan(25.5) /
    // 1.3333), about 39.367 degrees.
    EXPECT_NEAR(verticalFieldOfView(51.0f), 39.367, 0.001);
    const double fovy = verticalFieldOfView(51.0f);

    applyProjection(cameraTemplate);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], identityMatrix.m[i]);

    // gluPerspective(fovy, 1.3333334, 1, 2000).
    const Mat4 p = projectionFromGl();
    // Multiplying by pi / 360 halves the angle and turns it into radians in one step.
    const double f = 1.0 / std::tan(fovy * 3.141592653589793 / 360.0);
    EXPECT_NEAR(p.m[5], f, 1e-5);
    EXPECT_NEAR(p.m[0], f / 1.3333333730697632, 1e-5);
    EXPECT_NEAR(p.m[10], -2001.0 / 1999.0, 1e-5);
    EXPECT_NEAR(p.m[14], -4000.0 / 1999.0, 1e-4);
    EXPECT_EQ(p.m[11], -1.0f);
    // The horizontal field of view comes back as 51 degrees.
    EXPECT_NEAR(2.0 * std::atan(1.0 / p.m[0]) * 180.0 / 3.141592653589793, 51.0, 1e-3);
}

TEST_F(CameraGl, OriginAtTickZeroStandsInTheLeftHalf) {
    createRingsCamera();
    moveRingsCamera(0);
    // The view is built from the eye and target, so the move has to come first.
    updateView(*ringsCamera);
    applyProjection(*ringsCamera);
    const Mat4 projection = projectionFromGl();

    double px, py;
    projectToPixel(projection, ringsCamera->view, 0, 0, 0, px, py);
    // From (-10, 0, -250) the origin lies about 13.6 degrees to one side of the line to the
    // target, which puts it some 162 pixels from the middle column. Eye, target and origin share y
    // = 0, hence row 240.
    EXPECT_NEAR(px, 158.0, 1.0);
    EXPECT_NEAR(py, 240.0, 0.5);

    // World +x goes to the left of the picture, world +y up.
    double qx, qy;
    projectToPixel(projection, ringsCamera->view, 10, 0, 0, qx, qy);
    EXPECT_LT(qx, px - 5);
    projectToPixel(projection, ringsCamera->view, 0, 10, 0, qx, qy);
    EXPECT_LT(qy, py - 5);
}

}  // namespace
