/*
 * Checks how the scene reader turns a byte stream into materials, lights, cameras, objects and
 * animation tracks, and how it copes with short or inconsistent input. Stream builds the input
 * record by record. The SceneStream tests point the global sceneCursor at it and call single
 * readers, while the SceneGl tests pass whole streams to readScene and need a current GL context.
 * Tests of both kinds compare sceneCursor.position afterwards, because a record read with the
 * wrong length shows there. The last two tests read the embedded stream, whole and cut short.
 */
#include "assets/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets/scene_stream.h"
#include "data/embedded.h"
#include "platform/platform.h"

namespace {

// Builds scene streams byte by byte.
struct Stream {
    std::vector<unsigned char> bytes;

    Stream& byte(unsigned v) {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // Low byte first. byte() keeps eight bits, so a value above 65535 silently loses its upper
    // part.
    Stream& word(unsigned v) { return byte(v & 0xff).byte(v >> 8); }
    Stream& real(float v) {
        // The bit pattern goes out as two words, low one first, so 1.0 (0x3f800000) becomes 00 00
        // 80 3f.
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return word(bits & 0xffff).word(bits >> 16);
    }
    Stream& text(const std::string& s) {
        for (char c : s) byte(static_cast<unsigned char>(c));
        return byte(0);
    }
    // Tag 1 and the value, five bytes. The reader stores the value in the field at once and adds
    // no track.
    Stream& constant(float v) { return byte(1).real(v); }
    Stream& constants(int n, float v = 0.0f) {
        for (int i = 0; i < n; ++i) constant(v);
        return *this;
    }
    // A track of `keys` keys (time k, value 10 k, tangents 0.5 and 0.25).
    Stream& track(unsigned keys, unsigned mode = 2) {
        // The key count doubles as the tag that tells a track from a constant, so track(1) would
        // be read as a constant. A track takes 10 + 16 x keys bytes: 42 for two keys, 58 for
        // three.
        byte(keys).byte(mode).real(0.0f).real(100.0f);
        for (unsigned k = 0; k < keys; ++k) real(k).real(10.0f * k).real(0.5f).real(0.25f);
        return *this;
    }
    Stream& header(unsigned materials, unsigned lights, unsigned cameras, unsigned objects) {
        // Four counts and six constants, 34 bytes. The records must follow in the order of the
        // counts, as nothing in the stream names a record's type.
        return byte(materials).byte(lights).byte(cameras).byte(objects).constants(6);
    }
    Stream& material(unsigned flags, const std::string& first = "",
                     const std::string& second = "") {
        // A name is written only when its flag is set, first map before second. Without names a
        // material takes 2 + 12 x 5 = 62 bytes.
        word(flags);
        if (flags & materialFirstMap) text(first);
        if (flags & materialSecondMap) text(second);
        return constants(12);
    }
    // An object's animated vectors: position, auxiliary, scale, rotation.
    Stream& placement() { return constants(13); }
    // A mesh object with one triangle.
    Stream& triangleObject(unsigned flags, unsigned node, unsigned material = 0) {
        // The parent is 255, a number no node in these tests has, so the object stays without one.
        // The counts come before the placement, the vertices and indices after it.
        word(flags).byte(node).byte(255).byte(material).word(3).word(1).placement();
        real(0).real(0).real(0).real(1).real(0).real(0).real(0).real(1).real(0);
        return word(0).word(1).word(2);
    }
    Stream& instanceObject(unsigned flags, unsigned source, unsigned node) {
        // The source is a position in the object table, not a node id. No vertex or face counts
        // are written, since an instance takes them from its source.
        return word(flags | objectInstance).byte(source).byte(node).byte(255).byte(0).placement();
    }
};

class SceneGl : public ::testing::Test {
  protected:
    // One context serves the whole suite; glIsTexture and glIsList need a current one to answer.
    static void SetUpTestSuite() { platform::createCurrentGlContext(nullptr); }
    // Runs after each test, so a test that releases the scene itself must set the pointer to null.
    void TearDown() override { releaseScene(scene); }

    Scene* read(const Stream& s) {
        // Replaces the pointer without releasing an earlier scene, so call this once per test.
        scene = createScene();
        readScene(s.bytes.data(), s.bytes.size(), scene);
        return scene;
    }
    Scene* scene = nullptr;
};

void pointCursorAt(const std::vector<unsigned char>& bytes) {
    // The cursor only points into the vector, which must outlive the reads and not grow meanwhile.
    sceneCursor = {bytes.data(), 0, bytes.size()};
}

TEST(SceneStream, PrimitivesAreLittleEndianAndStopAtTheEnd) {
    const std::vector<unsigned char> bytes = {0x7f, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3f, 'a',
                                              'b',  0,    'x',  'y',  'z',  0,    0x01, 0x02};
    pointCursorAt(bytes);
    EXPECT_EQ(readSceneByte(), 0x7f);
    EXPECT_EQ(readSceneWord(), 0x1234);
    EXPECT_EQ(readSceneFloat(), 1.0f);
    char name[8];
    readSceneString(name, sizeof name);
    EXPECT_STREQ(name, "ab");
    EXPECT_EQ(sceneCursor.position, 10u);
    readSceneString(name, 2);  // a buffer of two keeps one character
    EXPECT_STREQ(name, "x");
    // The characters that did not fit and the terminator are consumed too: 10 + 4 = 14.
    EXPECT_EQ(sceneCursor.position, 14u);
    // Two bytes left: a float does not fit, reads 0 and leaves the cursor at the end.
    EXPECT_EQ(readSceneFloat(), 0.0f);
    EXPECT_EQ(sceneCursor.position, bytes.size());
    EXPECT_EQ(readSceneByte(), 0);
    EXPECT_EQ(readSceneWord(), 0);
    readSceneString(name, sizeof name);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(sceneCursor.position, bytes.size());
}

TEST(SceneStream, LongStringIsCutToItsBufferAndSkipped) {
    Stream s;
    s.text(std::string(1500, 'n')).byte(0x42);
    pointCursorAt(s.bytes);
    std::vector<char> name(1000, '?');
    readSceneString(name.data(), name.size());
    // 999 characters and the terminator fill the buffer. The 0x42 read next proves that the other
    // 501 characters and the string's own terminator were skipped.
    EXPECT_EQ(std::strlen(name.data()), 999u);
    EXPECT_EQ(readSceneByte(), 0x42);
}

TEST(SceneStream, AnimatedValues) {
    const struct {
        const char* name;
        Stream stream;
        size_t length;   // bytes consumed
        int32_t tracks;  // records added
        float field;     // the field afterwards (7 when untouched)
    } cases[] = {
        {"constant 1.0", Stream().byte(1).byte(0).byte(0).byte(0x80).byte(0x3f), 5, 0, 1.0f},
        {"two-key track", Stream().track(2), 42, 1, 7.0f},
        {"tag 0: a track without keys", Stream().track(0), 10, 1, 7.0f},
        {"three keys", Stream().track(3), 58, 1, 7.0f},
        {"cut inside a track", Stream().byte(2).byte(2).real(0), 6, 1, 7.0f},
    };
    for (const auto& c : cases) {
        Scene* scene = createScene();
        pointCursorAt(c.stream.bytes);
        float field = 7.0f;
        // A constant overwrites the 7, while a track leaves it and only records the field's
        // address. Even the track cut off after six bytes adds its record.
        readAnimValue(&field, scene);
        EXPECT_EQ(sceneCursor.position, c.length) << c.name;
        EXPECT_EQ(scene->trackCount, c.tracks) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
        if (c.tracks == 1) {
            EXPECT_EQ(scene->tracks[0]->drivenValue, &field) << c.name;
        }
        releaseScene(scene);
    }
}

TEST(SceneStream, TrackKeysTakeTheirFieldsFromTheStreamOrder) {
    Stream s;
    s.byte(2).byte(3).real(0.0f).real(100.0f);
    // The inner tangents are 20 and the outer ones 0, so exchanging in and out would show in the
    // checks on both keys.
    s.real(0.0f).real(5.0f).real(0.0f).real(20.0f);  // time, value, in, out
    s.real(100.0f).real(25.0f).real(20.0f).real(0.0f);
    pointCursorAt(s.bytes);
    Scene* scene = createScene();
    float field = 0.0f;
    readAnimValue(&field, scene);
    ASSERT_EQ(scene->trackCount, 1);
    const AnimValue& t = *scene->tracks[0];
    EXPECT_EQ(t.keyCount, 2);
    EXPECT_EQ(t.mode, 3);
    EXPECT_EQ(t.firstTime, 0.0f);
    EXPECT_EQ(t.lastTime, 100.0f);
    ASSERT_EQ(t.keys.size(), 2u);
    const AnimKey& k1 = t.keys[1];
    EXPECT_EQ(k1.time, 100.0f);
    EXPECT_EQ(k1.value, 25.0f);
    EXPECT_EQ(k1.inTangent, 20.0f);
    EXPECT_EQ(k1.outTangent, 0.0f);
    EXPECT_EQ(t.keys[0].outTangent, 20.0f);
    releaseScene(scene);
}

TEST(SceneStream, FullTrackTableKeepsNoMoreButReadsOn) {
    Stream s;
    s.track(2).constant(3.0f);
    pointCursorAt(s.bytes);
    Scene* scene = createScene();
    scene->trackCount = sceneTrackTableSize;  // null entries: nothing to free
    float a = 7.0f, b = 0.0f;
    // The track finds no room, but its 42 bytes must still be consumed; otherwise the next read
    // would start inside it and b would not become 3.
    readAnimValue(&a, scene);
    readAnimValue(&b, scene);
    EXPECT_EQ(scene->trackCount, sceneTrackTableSize);
    EXPECT_EQ(b, 3.0f);
    releaseScene(scene);
}

TEST_F(SceneGl, OnlyTheExactBlankNameGetsTheBlankMap) {
    Stream s;
    s.header(5, 0, 0, 0);
    s.material(materialFirstMap, "blank.tga");
    s.material(materialFirstMap, "BLANK.TGA");
    s.material(materialFirstMap | materialSecondMap, "Blank.Tga", "BLANK.TGA");
    s.material(materialFirstMap | materialSecondMap, "BLANK.TGA", "SECOND.TGA");
    s.material(materialFirstMap, "BLANK.TGA ");
    read(s);
    ASSERT_EQ(scene->materialCount, 5);
    const bool blank[5] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        const Material* m = scene->materials[i];
        // The comparison is case-sensitive, takes no trailing space and looks at the first map
        // alone: material 2 names BLANK.TGA as its second map and gets nothing.
        EXPECT_EQ(m->map1Texture != noTexture, blank[i]) << i;
        EXPECT_EQ(m->map1Pixels != nullptr, blank[i]) << i;
        EXPECT_EQ(m->map2Texture, noTexture) << i;
        if (blank[i]) {
            EXPECT_TRUE(glIsTexture(m->map1Texture)) << i;
        }
    }
    // Materials 1 and 3 both qualify; the later one is kept.
    EXPECT_EQ(scene->blankMaterialIndex, 3);
    EXPECT_EQ(scene->materials[4]->paramA, 0.0f);  // the fields after the names line up

    // The texture's name is copied first because the material is gone after the release.
    const GLuint texture = scene->materials[1]->map1Texture;
    releaseScene(scene);
    scene = nullptr;
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(SceneGl, AttachedMapsAreOwnedAndReleasedOnce) {
    scene = createScene();
    Material* material = new Material{};
    // Set by hand to match what the reader leaves in a material without maps.
    material->map1Texture = material->map2Texture = noTexture;
    scene->materials[0] = material;
    scene->materialCount = 1;
    const uint32_t pixel = 0x00102030;
    // The scene takes ownership of the material and the pixels. TearDown releases them, and as
    // both maps point to this one buffer it must be freed only once.
    uint32_t* pixels = new uint32_t[4]{pixel, pixel, pixel, pixel};
    attachMaterialTexture(material, 3, pixels, 2, 2);  // both maps share one buffer
    EXPECT_EQ(material->map1Pixels, pixels);
    EXPECT_EQ(material->map2Pixels, pixels);
    EXPECT_EQ(material->map1Texture, material->map2Texture);
    EXPECT_TRUE(glIsTexture(material->map1Texture));
}

TEST_F(SceneGl, InstanceSharesItsSourceMesh) {
    Stream s;
    s.header(1, 0, 0, 2).material(0x0002);
    s.triangleObject(objectHasMesh | objectBuildLists, 7);
    s.instanceObject(objectBuildLists, 0, 8);
    s.byte(0xee);  // never read
    read(s);
    // Stopping one byte short of the end shows that both objects were read with their exact
    // lengths.
    EXPECT_EQ(sceneCursor.position, s.bytes.size() - 1);
    ASSERT_EQ(scene->objectCount, 2);
    const SceneObject* source = scene->objects[0];
    const SceneObject* instance = scene->objects[1];
    EXPECT_EQ(source->edgeCount, 3);
    EXPECT_EQ(instance->vertexCount, 3);
    EXPECT_EQ(instance->faceCount, 1);
    EXPECT_EQ(instance->edgeCount, 3);
    // The arrays are the same memory, not equal copies, so releasing the scene must free them
    // through one of the two objects only. The display lists, in contrast, are separate.
    EXPECT_EQ(instance->vertices, source->vertices);
    EXPECT_EQ(instance->faces, source->faces);
    EXPECT_EQ(instance->edges, source->edges);
    EXPECT_EQ(instance->material, scene->materials[0]);
    EXPECT_TRUE(glIsList(instance->triangleList));
    EXPECT_TRUE(glIsList(instance->edgeList));
    EXPECT_NE(instance->triangleList, source->triangleList);
}

TEST_F(SceneGl, IndicesOutsideTheirTablesAreKeptOut) {
    Stream s;
    s.header(1, 0, 0, 4).material(0x0002);
    // Material 9 of 1; vertex index 40 of 3.
    s.word(objectHasMesh | objectBuildLists).byte(1).byte(255).byte(9).word(3).word(1).placement();
    for (int i = 0; i < 9; ++i) s.real(static_cast<float>(i));
    s.word(0).word(40).word(2);
    // An instance of itself and one of a later object: no source, no mesh.
    s.instanceObject(objectBuildLists, 1, 2);
    s.instanceObject(objectBuildLists, 3, 3);
    // Faces without vertices.
    s.word(objectHasMesh | objectBuildLists).byte(4).byte(255).byte(0).word(0).word(2).placement();
    s.word(0).word(1).word(2).word(3).word(4).word(5);
    read(s);
    // Rejected indices and dropped faces still use up their bytes, which keeps the following
    // objects aligned.
    EXPECT_EQ(sceneCursor.position, s.bytes.size());
    ASSERT_EQ(scene->objectCount, 4);
    const SceneObject* o = scene->objects[0];
    EXPECT_EQ(o->material, nullptr);
    // Index 40 is brought down to the last vertex, 3 - 1 = 2.
    EXPECT_EQ(o->faces[0].corners[1].vertex, &o->vertices[2]);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(scene->objects[i]->meshSource, nullptr) << i;
        EXPECT_EQ(scene->objects[i]->vertices, nullptr) << i;
        EXPECT_EQ(scene->objects[i]->triangleList, 0u) << i;
    }
    EXPECT_EQ(scene->objects[3]->faceCount, 0);
    EXPECT_EQ(scene->objects[3]->material, scene->materials[0]);
}

TEST_F(SceneGl, CountsAreCutToTheTables) {
    // 255 objects of which the stream holds none: a hundred are read, from
    // zeros past the end, each with no mesh and 13 keyless tracks.
    Stream s;
    s.header(0, 0, 0, 255);
    read(s);
    EXPECT_EQ(scene->objectCount, sceneTableSize);
    // A hundred objects offer 100 x 13 = 1300 tracks, enough to fill the table, where the count
    // stops.
    EXPECT_EQ(scene->trackCount, sceneTrackTableSize);
}

TEST_F(SceneGl, FacesPastTheEndOfTheStreamAreNotKept) {
    // 60000 faces of which the stream holds one and a half: one is kept (the
    // rest read as zeros), and the preparation stays quick.
    Stream s;
    s.header(0, 0, 0, 1);
    s.word(objectHasMesh | objectBuildLists).byte(0).byte(255).byte(0).word(3).word(60000);
    s.placement();
    // The remainders give the vertices (0,1,2), (3,0,1) and (2,3,0), which are distinct and so
    // leave a proper triangle with three edges.
    for (int i = 0; i < 9; ++i) s.real(static_cast<float>(i % 4));
    s.word(0).word(1).word(2).word(2).word(1);
    read(s);
    EXPECT_EQ(sceneCursor.position, s.bytes.size());
    ASSERT_EQ(scene->objectCount, 1);
    const SceneObject* o = scene->objects[0];
    // The second face has only two of its three indices, so it is dropped although its four bytes
    // are consumed.
    EXPECT_EQ(o->faceCount, 1);
    EXPECT_EQ(o->faces[0].corners[2].vertex, &o->vertices[2]);
    EXPECT_EQ(o->edgeCount, 3);
}

TEST_F(SceneGl, ObjectsWithoutMeshDataOwnTheirArrays) {
    Stream s;
    s.header(0, 0, 0, 1);
    // Five vertices and four faces are announced, but without objectHasMesh no data for them
    // follows in the stream.
    s.word(objectBuildLists).byte(0).byte(255).byte(0).word(5).word(4).placement();
    read(s);
    ASSERT_EQ(scene->objectCount, 1);
    EXPECT_EQ(scene->objects[0]->vertexCount, 5);
    EXPECT_EQ(scene->objects[0]->triangleList, 0u);  // no lists without mesh data
    // releaseScene frees the arrays (the leak check sees it).
}

TEST_F(SceneGl, ParentLinksFindObjectsBeforeCameras) {
    Stream s;
    s.header(0, 1, 1, 2);
    s.byte(9).byte(5).constants(6);                          // light 9 under 5
    s.byte(5).byte(6).byte(0).byte(6).constants(6 + 4 + 4);  // camera 5 under 6
    s.triangleObject(objectHasMesh, 6);
    s.triangleObject(objectHasMesh, 5);  // object 5 hides camera 5
    read(s);
    const Camera* camera = scene->cameras[0];
    // The light and the camera precede the objects in the stream, so their parents can be looked
    // up only once everything is read. Id 5 belongs to both the camera and the second object, and
    // the object wins.
    EXPECT_EQ(scene->lights[0]->parentMatrix, &scene->objects[1]->matrix);
    EXPECT_EQ(camera->parentMatrix, &scene->objects[0]->matrix);
    EXPECT_EQ(camera->basisParent, camera->parentMatrix);
    EXPECT_EQ(camera->targetParentMatrix, &scene->objects[0]->matrix);
    EXPECT_EQ(findNodeMatrix(scene, 5), &scene->objects[1]->matrix);
    EXPECT_EQ(findNodeMatrix(scene, 9), nullptr);  // lights are not searched
}

TEST_F(SceneGl, EmbeddedStream) {
    scene = createScene();
    readScene(sceneStream, scene);
    // Header 34, materials 3 x 62, camera 4 + 11 x 5 + 3 x 42 = 185, objects 3 x 74, vertices 48 x
    // 12 and faces 42 x 6 add up to 1455. The twelve bytes after that are left unread.
    EXPECT_EQ(sceneCursor.position, 1455u);
    EXPECT_EQ(sceneStreamSize, 1455u + 12u);
    ASSERT_EQ(scene->materialCount, 3);
    EXPECT_EQ(scene->lightCount, 0);
    ASSERT_EQ(scene->cameraCount, 1);
    ASSERT_EQ(scene->objectCount, 3);
    EXPECT_EQ(scene->blankMaterialIndex, -1);

    for (int i = 0; i < 3; ++i) {
        const Material* m = scene->materials[i];
        EXPECT_EQ(m->flags, 0x0002u);
        EXPECT_EQ(m->paramA, 25.0f);
        EXPECT_EQ(m->paramB, 5.0f);
        EXPECT_EQ(m->paramC, 1.0f);
        EXPECT_FLOAT_EQ(m->colourA.x, 45.0f / 255.0f);
        EXPECT_FLOAT_EQ(m->colourA.y, 16.0f / 255.0f);
        EXPECT_FLOAT_EQ(m->colourC.z, 229.0f / 255.0f);
        EXPECT_EQ(m->map1Texture, noTexture);
    }

    Camera* camera = scene->cameras[0];
    EXPECT_EQ(camera->nodeId, 1);
    EXPECT_EQ(camera->parentId, 255);
    EXPECT_EQ(camera->targetNodeId, 2);
    EXPECT_EQ(camera->targetParentId, 255);
    EXPECT_FLOAT_EQ(camera->target.x, 15.3154f);
    EXPECT_FLOAT_EQ(camera->target.y, -0.258721f);
    EXPECT_FLOAT_EQ(camera->target.z, 22.6131f);
    EXPECT_EQ(camera->zNear, 1.0f);
    EXPECT_EQ(camera->zFar, 10000.0f);
    EXPECT_EQ(camera->fov, 45.0f);
    EXPECT_EQ(camera->roll, 0.0f);
    const float params[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(camera->cameraParams[i], params[i]);

    // The only tracks drive the eye; each runs from 0 to 100 on two keys.
    ASSERT_EQ(scene->trackCount, 3);
    float* eye[3] = {&camera->eye.x, &camera->eye.y, &camera->eye.z};
    for (int i = 0; i < 3; ++i) {
        const AnimValue* t = scene->tracks[i];
        EXPECT_EQ(t->drivenValue, eye[i]);
        EXPECT_EQ(t->mode, 2);
        ASSERT_EQ(t->keyCount, 2);
        EXPECT_EQ(t->keys[0].time, 0.0f);
        EXPECT_EQ(t->keys[1].time, 100.0f);
        // The tangents facing each other both equal the rise from the first value to the second.
        EXPECT_EQ(t->keys[0].outTangent, t->keys[1].value - t->keys[0].value);
        EXPECT_EQ(t->keys[1].inTangent, t->keys[0].outTangent);
        EXPECT_EQ(t->keys[0].inTangent, 0.0f);
        EXPECT_EQ(t->keys[1].outTangent, 0.0f);
    }

    const int ids[3] = {0, 3, 4};
    // Vertices and faces of each object.
    const int counts[3][2] = {{4, 2}, {40, 38}, {4, 2}};
    for (int i = 0; i < 3; ++i) {
        const SceneObject* o = scene->objects[i];
        EXPECT_EQ(o->flags, 0x0012u);
        EXPECT_EQ(o->nodeId, ids[i]);
        EXPECT_EQ(o->parentId, 255);
        EXPECT_EQ(o->material, scene->materials[i]);
        EXPECT_EQ(o->vertexCount, counts[i][0]);
        EXPECT_EQ(o->faceCount, counts[i][1]);
        EXPECT_EQ(o->parentMatrix, nullptr);
        // A quaternion with x and w both of size sqrt(0.5) is a quarter turn about the x axis; the
        // absolute value accepts either direction.
        EXPECT_NEAR(std::abs(o->rotation.x), std::sqrt(0.5), 1e-6);
        EXPECT_NEAR(o->rotation.w, std::sqrt(0.5), 1e-6);
        for (int v = 0; v < o->vertexCount; ++v) EXPECT_NEAR(o->vertices[v].y, 0.0f, 1e-6f);
        // Flat meshes: every corner carries the plane's normal.
        for (int f = 0; f < o->faceCount; ++f) {
            for (const Corner& c : o->faces[f].corners) EXPECT_NEAR(c.normal.y, 1.0f, 1e-6f);
        }
        EXPECT_TRUE(glIsList(o->triangleList));
        EXPECT_TRUE(glIsList(o->edgeList));
    }
    // Two triangles have six sides. The diagonal they share accounts for two and is left out,
    // which leaves the four outer edges.
    EXPECT_EQ(scene->objects[0]->edgeCount, 4);
    EXPECT_EQ(camera->parentMatrix, nullptr);
    EXPECT_EQ(camera->basisParent, nullptr);
    EXPECT_EQ(camera->targetParentMatrix, nullptr);
    // A camera is found by its own id and yields its basis, but id 2, its target, is not a node
    // that can be looked up.
    EXPECT_EQ(findNodeMatrix(scene, 1), &camera->basis);
    EXPECT_EQ(findNodeMatrix(scene, 2), nullptr);
    EXPECT_EQ(findNodeMatrix(scene, 3), &scene->objects[1]->matrix);
}

TEST_F(SceneGl, EveryCutOfTheEmbeddedStreamReadsWithinIt) {
    // Runs from an empty stream up to the full 1455 bytes, so the end falls once inside every
    // field of every record.
    for (size_t cut = 0; cut <= 1455; ++cut) {
        // A copy of exactly `cut` bytes, so that the sanitizer sees any read past it.
        std::vector<unsigned char> part(sceneStream, sceneStream + cut);
        // Each pass has a scene of its own and releases it; the fixture's pointer stays null.
        Scene* cutScene = createScene();
        readScene(part.data(), part.size(), cutScene);
        // A value that no longer fits moves the cursor to the end, so even a cut inside a float
        // finishes exactly at the cut.
        ASSERT_EQ(sceneCursor.position, cut);
        releaseScene(cutScene);
    }
}

}  // namespace
