// The scene stream reader on any bytes, with the mesh preparation and the
// display lists it runs for each object, then the scene's release. The lists
// and textures go to a GL of nothing (gl_stub.cpp). Inputs of even length
// are read with the multitexture entry points, odd ones without.
#include <cstddef>
#include <cstdint>

#include "assets/mesh.h"
#include "assets/multitexture.h"
#include "assets/scene.h"
#include "fuzz/gl_stub.h"

namespace {

// Every corner of a mesh read from the stream stands on one of its vertices.
bool cornersOnVertices(const SceneObject& object) {
    for (int32_t f = 0; f < object.faceCount; ++f) {
        for (const Corner& corner : object.faces[f].corners) {
            if (corner.vertex < object.vertices ||
                corner.vertex >= object.vertices + object.vertexCount) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    multitextureAvailable = size % 2 == 0;
    multitexture.glMultiTexCoord2dARB = stubMultiTexCoord2d;
    Scene* scene = createScene();
    readScene(data, size, scene);
    for (int32_t i = 0; i < scene->objectCount; ++i) {
        const SceneObject& object = *scene->objects[i];
        if (object.edgeCount < 0 || static_cast<size_t>(object.edgeCount) > maxBorderEdges) {
            __builtin_trap();
        }
        const bool ownMesh = (object.flags & (objectInstance | objectHasMesh)) == objectHasMesh;
        if (ownMesh && !cornersOnVertices(object)) __builtin_trap();
    }
    releaseScene(scene);
    return 0;
}
