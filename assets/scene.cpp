/*
 * Turns the scene byte stream into linked records in one forward pass. readScene points the shared
 * cursor at the stream, takes the counts, then reads materials, lights, cameras and objects in
 * that order, because objects refer back to materials and to earlier objects. Parent ids become
 * matrix pointers only after the records exist. Textures and display lists are built along the
 * way, so a GL context must be current. Tracks keep pointers into the records, so a record must
 * stay at its address until releaseScene.
 */
#include "assets/scene.h"

#include "platform/gl.h"

#include <cstring>

#include "assets/images.h"
#include "assets/mesh.h"
#include "assets/scene_stream.h"
#include "data/embedded.h"

namespace {

constexpr size_t mapNameCapacity = 1000;
constexpr int32_t blankMapSize = 256;

// A count byte can be as high as 255 but each table has 100 slots, so 255 becomes 100 and 40 stays
// 40.
int32_t withinTable(uint8_t count) { return count < sceneTableSize ? count : sceneTableSize; }

// Each component has its own tag in the stream, so x may be a constant while y gets a track. With
// three components w is left alone; more than four would overrun fields.
void readAnimVector(Vec4* v, int components, Scene* scene) {
    float* fields[4] = {&v->x, &v->y, &v->z, &v->w};
    for (int i = 0; i < components; ++i) readAnimValue(fields[i], scene);
}

// Whether the object, or the object whose mesh it shares, read mesh data.
bool hasMeshData(const SceneObject* object) {
    // An instance may name another instance, so the chain is followed to the object that owns the
    // mesh. readObject accepts only sources with a lower index, so the walk cannot circle.
    while (object->flags & objectInstance) {
        object = object->meshSource;
        if (object == nullptr) return false;
    }
    return (object->flags & objectHasMesh) != 0;
}

Material* readMaterial(Scene* scene, int32_t index) {
    Material* material = new Material{};
    // Zero would look like a texture name to freeMap, so both maps start as noTexture.
    material->map1Texture = noTexture;
    material->map2Texture = noTexture;
    material->flags = readSceneWord();
    char name[mapNameCapacity];
    // The name has to be consumed whenever its flag is set, even if nothing is done with it, or
    // the fields after it would be read from the wrong offset.
    if (material->flags & materialFirstMap) {
        readSceneString(name, sizeof name);
        if (std::strcmp(name, "BLANK.TGA") == 0) {
            uint32_t* pixels = new uint32_t[blankMapSize * blankMapSize]();
            attachMaterialTexture(material, 1, pixels, blankMapSize, blankMapSize);
            scene->blankMaterialIndex = index;
        }
    }
    // Other map names get no texture: the intro reads no image files.
    if (material->flags & materialSecondMap) readSceneString(name, sizeof name);
    readAnimValue(&material->paramA, scene);
    readAnimValue(&material->paramB, scene);
    readAnimValue(&material->paramC, scene);
    readAnimVector(&material->colourA, 3, scene);
    readAnimVector(&material->colourB, 3, scene);
    readAnimVector(&material->colourC, 3, scene);
    return material;
}

Light* readLight(Scene* scene) {
    Light* light = new Light{};
    light->nodeId = readSceneByte();
    light->parentId = readSceneByte();
    readAnimVector(&light->vectorA, 3, scene);
    readAnimVector(&light->vectorB, 3, scene);
    return light;
}

Camera* readCamera(Scene* scene) {
    Camera* camera = new Camera{};
    camera->nodeId = readSceneByte();
    camera->parentId = readSceneByte();
    camera->targetNodeId = readSceneByte();
    camera->targetParentId = readSceneByte();
    readAnimVector(&camera->eye, 3, scene);
    readAnimVector(&camera->target, 3, scene);
    readAnimValue(&camera->zNear, scene);
    readAnimValue(&camera->zFar, scene);
    readAnimValue(&camera->fov, scene);
    readAnimValue(&camera->roll, scene);
    for (float& param : camera->cameraParams) readAnimValue(&param, scene);
    return camera;
}

// Vertices, faces and texture coordinates of an object's own mesh.
void readMesh(SceneObject* object) {
    for (int32_t v = 0; v < object->vertexCount; ++v) {
        object->vertices[v].x = readSceneFloat();
        object->vertices[v].y = readSceneFloat();
        object->vertices[v].z = readSceneFloat();
    }
    // With 10 vertices last is 9, and an index of 12 becomes 9; with none it is -1 and the corners
    // get null.
    const int32_t last = object->vertexCount - 1;
    // Faces past the end of the stream are read as zeros but not kept: they
    // would all stand on vertex 0, and a short stream could hand the
    // quadratic preparation 65535 of them.
    const size_t heldFaces = (sceneCursor.size - sceneCursor.position) / 6;
    // A face takes three two-byte indices, so 20 bytes left hold 3 whole faces. The room has to be
    // measured after the vertices and before the first index moves the cursor.
    const int32_t keptFaces = static_cast<size_t>(object->faceCount) < heldFaces
                                  ? object->faceCount
                                  : static_cast<int32_t>(heldFaces);
    for (int32_t f = 0; f < object->faceCount; ++f) {
        for (Corner& corner : object->faces[f].corners) {
            const int32_t index = readSceneWord();
            corner.vertex = last < 0 ? nullptr : &object->vertices[index <= last ? index : last];
        }
    }
    // Without vertices no face can be formed: the object keeps none, though
    // their coordinates are still read.
    const int32_t streamFaces = object->faceCount;
    // The count must be final before prepareMesh, which works on the object's faces, while
    // streamFaces keeps the stream's figure for the coordinate loops below.
    object->faceCount = object->vertexCount == 0 ? 0 : keptFaces;
    prepareMesh(object);
    for (int set = 0; set < 2; ++set) {
        if (!(object->flags & (set == 0 ? objectHasUv1 : objectHasUv2))) continue;
        // Runs over the stream's faces rather than the kept ones, so the cursor also passes the
        // coordinates of dropped faces.
        for (int32_t f = 0; f < streamFaces; ++f) {
            for (int k = 0; k < 3; ++k) {
                const float u = readSceneFloat();
                const float v = readSceneFloat();
                if (f < object->faceCount) {
                    float* uv = set == 0 ? object->faces[f].corners[k].uv1
                                         : object->faces[f].corners[k].uv2;
                    uv[0] = u;
                    uv[1] = v;
                }
            }
        }
    }
}

SceneObject* readObject(Scene* scene, int32_t index) {
    SceneObject* object = new SceneObject{};
    object->flags = readSceneWord();
    const bool instance = (object->flags & objectInstance) != 0;
    const SceneObject* source = nullptr;
    if (instance) {
        // This byte exists only for instances. Slots below index are already filled, so the check
        // rejects the object itself and later ones; source then stays null.
        const uint8_t sourceIndex = readSceneByte();
        if (sourceIndex < index) source = scene->objects[sourceIndex];
    }
    object->nodeId = readSceneByte();
    object->parentId = readSceneByte();
    const uint8_t materialIndex = readSceneByte();
    if (materialIndex < scene->materialCount) object->material = scene->materials[materialIndex];
    if (instance) {
        object->meshSource = source;
        if (source) {
            // The source was read completely, so its face count is final and its border edges are
            // built. Only pointers are copied; the arrays still belong to the owner.
            object->vertexCount = source->vertexCount;
            object->faceCount = source->faceCount;
            object->vertices = source->vertices;
            object->faces = source->faces;
            object->edgeCount = source->edgeCount;
            object->edges = source->edges;
        }
    } else {
        object->vertexCount = readSceneWord();
        object->faceCount = readSceneWord();
        object->vertices = new Vec4[object->vertexCount]();
        object->faces = new Face[object->faceCount]();
    }
    readAnimVector(&object->position, 3, scene);
    readAnimVector(&object->auxVector, 3, scene);
    readAnimVector(&object->scale, 3, scene);
    readAnimVector(&object->rotation, 4, scene);
    if (!instance && (object->flags & objectHasMesh)) readMesh(object);
    // This has to follow readMesh, because the lists take their normals and border edges from the
    // prepared mesh. An instance compiles its own lists from its source's mesh.
    if ((object->flags & objectBuildLists) && hasMeshData(object)) buildMeshLists(object);
    return object;
}

// noTexture marks a map that was never attached or is already freed. Such a map is skipped whole,
// pixels included, which releaseScene relies on for shared maps.
void freeMap(uint32_t& texture, uint32_t*& pixels) {
    if (texture == noTexture) return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    delete[] pixels;
    texture = noTexture;
    pixels = nullptr;
}

}  // namespace

void attachMaterialTexture(Material* material, uint32_t slotMask, uint32_t* pixels, int32_t width,
                           int32_t height) {
    // One upload serves both slots: with mask 3 the two maps hold the same buffer and texture
    // name, which releaseScene must free only once.
    const uint32_t texture = uploadTexture(pixels, width, height);
    if (slotMask & 1) {
        material->map1Pixels = pixels;
        material->map1Texture = texture;
    }
    if (slotMask & 2) {
        material->map2Pixels = pixels;
        material->map2Texture = texture;
    }
}

Scene* createScene() {
    Scene* scene = new Scene{};
    scene->blankMaterialIndex = -1;
    return scene;
}

void readScene(const unsigned char* stream, Scene* scene) {
    readScene(stream, sceneStreamSize, scene);
}

void readScene(const unsigned char* stream, size_t size, Scene* scene) {
    sceneCursor = {stream, 0, size};
    scene->trackCount = 0;

    const int32_t materialCount = withinTable(readSceneByte());
    const int32_t lightCount = withinTable(readSceneByte());
    const int32_t cameraCount = withinTable(readSceneByte());
    const int32_t objectCount = withinTable(readSceneByte());
    readAnimVector(&scene->firstVector, 3, scene);
    readAnimVector(&scene->secondVector, 3, scene);

    // Each count rises as its records are read, so an index read from the
    // stream is checked against what exists so far.
    for (int32_t i = 0; i < materialCount; ++i) {
        scene->materials[i] = readMaterial(scene, i);
        scene->materialCount = i + 1;
    }
    for (int32_t i = 0; i < lightCount; ++i) {
        scene->lights[i] = readLight(scene);
        scene->lightCount = i + 1;
    }
    for (int32_t i = 0; i < cameraCount; ++i) {
        scene->cameras[i] = readCamera(scene);
        scene->cameraCount = i + 1;
    }
    for (int32_t i = 0; i < objectCount; ++i) {
        scene->objects[i] = readObject(scene, i);
        scene->objectCount = i + 1;
    }

    // An id can name an object or camera that comes later in the stream, so the lookups wait until
    // both tables are filled.
    for (int32_t i = 0; i < scene->lightCount; ++i) {
        Light* light = scene->lights[i];
        light->parentMatrix = findNodeMatrix(scene, light->parentId);
    }
    for (int32_t i = 0; i < scene->cameraCount; ++i) {
        Camera* camera = scene->cameras[i];
        camera->parentMatrix = findNodeMatrix(scene, camera->parentId);
        camera->basisParent = camera->parentMatrix;
        camera->targetParentMatrix = findNodeMatrix(scene, camera->targetParentId);
    }
    for (int32_t i = 0; i < scene->objectCount; ++i) {
        SceneObject* object = scene->objects[i];
        object->parentMatrix = findNodeMatrix(scene, object->parentId);
    }
}

Mat4* findNodeMatrix(Scene* scene, uint16_t id) {
    // Objects are searched first, so an id used by both an object and a camera gives the object's
    // matrix; among duplicates the lowest index wins. The pointer leads into the record and dies
    // with it.
    for (int32_t i = 0; i < scene->objectCount; ++i) {
        if (scene->objects[i]->nodeId == id) return &scene->objects[i]->matrix;
    }
    for (int32_t i = 0; i < scene->cameraCount; ++i) {
        if (scene->cameras[i]->nodeId == id) return &scene->cameras[i]->basis;
    }
    return nullptr;
}

void releaseScene(Scene* scene) {
    if (scene == nullptr) return;
    for (int32_t i = 0; i < scene->materialCount; ++i) {
        Material* material = scene->materials[i];
        // Both maps may hold the same buffer and texture.
        if (material->map2Pixels == material->map1Pixels) material->map2Pixels = nullptr;
        // Clearing the second slot turns its freeMap call into a no-op, so a shared texture and
        // buffer are deleted once.
        if (material->map2Texture == material->map1Texture) material->map2Texture = noTexture;
        freeMap(material->map1Texture, material->map1Pixels);
        freeMap(material->map2Texture, material->map2Pixels);
        delete material;
    }
    for (int32_t i = 0; i < scene->lightCount; ++i) delete scene->lights[i];
    for (int32_t i = 0; i < scene->cameraCount; ++i) delete scene->cameras[i];
    for (int32_t i = 0; i < scene->trackCount; ++i) delete scene->tracks[i];
    for (int32_t i = 0; i < scene->objectCount; ++i) {
        SceneObject* object = scene->objects[i];
        // Instances hold borrowed pointers; freeing them here would delete the source's arrays
        // twice.
        if (!(object->flags & objectInstance)) {
            delete[] object->vertices;
            delete[] object->faces;
            delete[] object->edges;
        }
        delete object;
    }
    delete scene;
}
