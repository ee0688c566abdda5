// The scene stream reader: materials, lights, cameras and meshes with their
// animated values, read at start-up into a Scene and released at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/camera.h"
#include "view/vecmath.h"

struct Scene;

// A texture name that no map has.
constexpr uint32_t noTexture = 0xFFFFFFFFu;

// Table capacities of a Scene.
constexpr int32_t sceneTableSize = 100;  // objects, lights, cameras, materials each
constexpr int32_t sceneTrackTableSize = 1000;

// One key of a track; the stream gives time, value, in tangent, out tangent.
struct AnimKey {
    float time;
    float inTangent;
    float outTangent;
    float value;
};

// A keyframe track that drives one float field of a record. Nothing
// evaluates tracks; the driven field is left as it was.
struct AnimValue {
    int32_t keyCount;  // the stream's tag
    int32_t mode;
    float firstTime;
    float lastTime;
    std::vector<AnimKey> keys;  // keyCount keys
    float* drivenValue;
};

// Material flag bits that name maps in the stream.
constexpr uint32_t materialFirstMap = 0x20;
constexpr uint32_t materialSecondMap = 0x40;

struct Material {
    Vec4 colourA;  // red, green, blue read
    Vec4 colourB;
    Vec4 colourC;
    uint32_t flags;
    float paramA;
    float paramB;
    float paramC;
    uint32_t* map1Pixels;  // owned by the material once attached
    uint32_t* map2Pixels;
    uint32_t map1Texture;  // noTexture when the map has none
    uint32_t map2Texture;
};

struct Light {
    Vec4 vectorA;  // x, y, z read
    Vec4 vectorB;
    Mat4* parentMatrix;  // the parent node's matrix, or null
    uint16_t nodeId;
    uint16_t parentId;
};

// A face corner: its vertex (into the object's vertices), the smoothed
// normal and two sets of texture coordinates, u then v.
struct Corner {
    Vec4* vertex;
    Vec4 normal;
    float uv1[2];
    float uv2[2];
};

struct Face {
    Corner corners[3];
};

// A border edge, from one vertex to the next around its face.
struct Edge {
    Vec4* from;
    Vec4* to;
};

// Object flag bits.
constexpr uint32_t objectHasMesh = 0x02;     // vertices and faces follow
constexpr uint32_t objectHasUv1 = 0x04;      // a first set of texture coordinates follows
constexpr uint32_t objectHasUv2 = 0x08;      // a second set follows
constexpr uint32_t objectBuildLists = 0x10;  // compile the display lists
constexpr uint32_t objectInstance = 0x80;    // shares an earlier object's mesh

struct SceneObject {
    int32_t vertexCount;
    int32_t faceCount;
    int32_t edgeCount;
    uint32_t flags;
    Material* material;  // null when the index is outside the table
    Vec4 position;       // x, y, z animated
    Vec4 rotation;       // x, y, z, w animated: a unit quaternion
    Vec4 scale;          // x, y, z animated
    Vec4* vertices;      // vertexCount, w not set
    Face* faces;         // faceCount
    Edge* edges;         // edgeCount border edges
    Mat4 matrix;         // the node's matrix; nothing computes it
    Vec4 auxVector;      // x, y, z animated
    Mat4* parentMatrix;  // the parent node's matrix, or null
    uint16_t nodeId;
    uint16_t parentId;
    uint32_t triangleList;  // display lists, with objectBuildLists
    uint32_t edgeList;
    // An instance's source object (whose vertices, faces and edges it
    // shares), or null. Objects that are not instances own their arrays.
    const SceneObject* meshSource;
};

struct Scene {
    int32_t objectCount;
    int32_t lightCount;
    int32_t cameraCount;
    int32_t materialCount;
    int32_t trackCount;
    Vec4 secondVector;  // the header's second animated 3-vector
    Vec4 firstVector;   // the header's first animated 3-vector
    SceneObject* objects[sceneTableSize];
    Light* lights[sceneTableSize];
    Camera* cameras[sceneTableSize];
    Material* materials[sceneTableSize];
    AnimValue* tracks[sceneTrackTableSize];  // in reading order
    int32_t blankMaterialIndex;  // the last material whose first map is "BLANK.TGA", or -1
};

// Makes a texture of the pixels; slot bit 1 gives it to the first map, bit 2
// to the second. The material then owns the pixel buffer (new[]).
void attachMaterialTexture(Material* material, uint32_t slotMask, uint32_t* pixels, int32_t width,
                           int32_t height);

// A new scene with every count zero.
Scene* createScene();
// Reads the whole stream of `size` bytes into the scene; never reads past it.
// Counts above the tables' capacities are cut to them, material and source
// indices outside their tables give no material and no source, and vertex
// indices are kept below the vertex count.
void readScene(const unsigned char* stream, size_t size, Scene* scene);
// Reads the embedded scene stream (sceneStreamSize bytes).
void readScene(const unsigned char* stream, Scene* scene);
// The matrix of the first object, else of the first camera, with this node
// id; null when there is none.
Mat4* findNodeMatrix(Scene* scene, uint16_t id);
// Deletes the material textures and frees the scene with all it owns.
void releaseScene(Scene* scene);
