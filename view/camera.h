// Cameras: a perspective lens, a pose and the matrices derived from them;
// the rings camera's circular path.
#pragma once

#include <cstdint>

#include "view/vecmath.h"

// The same record serves the intro's own cameras and the scene's cameras;
// the scene fields are filled by the scene reader only.
struct Camera {
    float fov;                 // horizontal field of view, degrees
    float zNear;               // near clipping distance
    float zFar;                // far clipping distance
    float cameraParams[4];     // read from the scene stream; not used for drawing
    Vec4 eye;                  // eye position, w = 0
    Vec4 target;               // point looked at, w = 0
    float roll;                // roll about the view axis, degrees
    Mat4 basis;                // camera-to-world, built by lookAt
    Mat4* basisParent;         // scene cameras: the same matrix as parentMatrix
    Mat4 view;                 // world-to-camera, the inverse of basis
    Mat4 composed;             // view times the drawn object's matrix; loaded into GL
    Mat4* parentMatrix;        // scene cameras: the parent node's matrix, or null
    Mat4* targetParentMatrix;  // scene cameras: the target's parent node's matrix, or null
    uint16_t nodeId;
    uint16_t parentId;
    uint16_t targetNodeId;
    uint16_t targetParentId;
};

// Lens 51 degrees, 1 to 2000, cameraParams (0, 0, 1, 1), everything else zero.
extern const Camera cameraTemplate;

// The camera every frame of the rings is seen through.
extern Camera* ringsCamera;
// Created with the arc ribbons and never used for drawing.
extern Camera* arcCamera;

// A new heap camera copied from cameraTemplate; it lives until the process ends.
Camera* createCamera();

// The vertical field of view, in degrees, that gives a horizontal fov on the
// fixed 4:3 picture.
double verticalFieldOfView(float fov);

// Loads the camera's perspective into the projection matrix and leaves GL in
// model-view mode with the identity loaded.
void applyProjection(const Camera& camera);

// Recomputes basis and view from eye, target and roll.
void updateView(Camera& camera);

// Creates the rings camera at start-up, before the window exists.
void createRingsCamera();
// Places the rings camera on its circular path for a tick count.
void moveRingsCamera(int32_t ticks);
