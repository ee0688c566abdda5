/*
 * Makes cameras from a template, places the rings camera and hands the projection to OpenGL.
 * moveRingsCamera writes through ringsCamera, so createRingsCamera must run first. Moving changes
 * just eye and target; basis and view follow when updateView is called.
 */
#include "view/camera.h"

#include "platform/gl.h"

#include <cmath>

const Camera cameraTemplate = {
    51.0f,
    1.0f,
    2000.0f,
    {0.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    0.0f,
    {},
    nullptr,
    {},
    {},
    nullptr,
    nullptr,
    0,
    0,
    0,
    0,
};

Camera* ringsCamera = nullptr;
Camera* arcCamera = nullptr;

// pi as the program holds it, a 32-bit float.
static const double pi = 3.1415927f;
// The 640x480 picture's aspect ratio as a 32-bit float, and its reciprocal.
static const double aspect = 1.3333333730697632;
static const double inverseAspect = 0.7499999776482589;

Camera* createCamera() { return new Camera(cameraTemplate); }

// Takes a horizontal angle in degrees and scales the tangent of its half by 3/4: 90 degrees
// becomes about 73.74.
double verticalFieldOfView(float fov) {
    return std::atan2(inverseAspect * std::tan(pi * fov / 360.0), 1.0) * 360.0 / pi;
}

void applyProjection(const Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(verticalFieldOfView(camera.fov), aspect, camera.zNear, camera.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void updateView(Camera& camera) {
    // A copy, so lookAt cannot alter the camera's own eye.
    Vec4 eye = camera.eye;
    const Vec4 target = camera.target;
    lookAt(eye, target, camera.roll, camera.basis);
    matInverse(camera.basis, camera.view);
}

void createRingsCamera() {
    ringsCamera = createCamera();
    vecSet(ringsCamera->eye, 100.0f, 0.0f, -300.0f, 0.0f);
    vecSet(ringsCamera->target, 100.0f, 0.0f, 0.0f, 0.0f);
}

// Circles (-60, 0) at radius 50, 0.01 radians per tick, about 628 ticks a turn.
void moveRingsCamera(int32_t ticks) {
    vecSet(ringsCamera->target, -60.0f, 0.0f, 0.0f, 0.0f);
    const double a = static_cast<double>(ticks) * static_cast<double>(0.01f);
    vecSet(ringsCamera->eye, static_cast<float>(50.0 * std::cos(a) - 60.0),
           static_cast<float>(50.0 * std::sin(a)), -250.0f, 0.0f);
}
