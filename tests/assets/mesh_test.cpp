/*
 * Checks the mesh preparation on small hand-built objects: corner normals, the border edge list
 * and the display lists made from both. The Mesh tests need no GL context; they prepare an object
 * and compare its normals and border with values worked out by hand. The MeshLists tests prepare a
 * mesh, compile its lists, call them and read the outcome back from GL state or feedback, so they
 * need a context and the multitexture entry points.
 */
#include "assets/mesh.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <memory>
#include <vector>

#include "assets/images.h"
#include "assets/multitexture.h"
#include "platform/platform.h"

namespace {

// A hand-built object whose faces reference its own vertex array.
struct Mesh {
    std::vector<Vec4> vertices;
    std::vector<Face> faces;
    SceneObject object{};

    // The corners and the object hold pointers into this Mesh's own vectors, so the vectors must
    // not grow afterwards and a Mesh must not be copied.
    Mesh(std::vector<Vec4> points, const std::vector<std::array<int, 3>>& triangles,
         uint32_t flags = objectHasMesh)
        : vertices(std::move(points)), faces(triangles.size()) {
        for (size_t f = 0; f < triangles.size(); ++f) {
            for (int k = 0; k < 3; ++k) faces[f].corners[k].vertex = &vertices[triangles[f][k]];
        }
        object.flags = flags;
        object.vertexCount = static_cast<int32_t>(vertices.size());
        object.faceCount = static_cast<int32_t>(faces.size());
        object.vertices = vertices.data();
        object.faces = faces.data();
    }
    // The fixture frees the edge list that the mesh code leaves in the object; for a mesh without
    // border the pointer is null, which delete[] accepts.
    ~Mesh() { delete[] object.edges; }

    // Turns a vertex pointer back into its index by its distance from the array start, so it holds
    // just for pointers into this mesh's vertices.
    int index(const Vec4* v) const { return static_cast<int>(v - vertices.data()); }
    // The border as vertex index pairs.
    std::vector<std::pair<int, int>> border() const {
        std::vector<std::pair<int, int>> out;
        for (int32_t e = 0; e < object.edgeCount; ++e) {
            out.emplace_back(index(object.edges[e].from), index(object.edges[e].to));
        }
        return out;
    }
    // Normals belong to corners, not vertices, so two faces meeting at a vertex can keep different
    // ones across a crease.
    const Vec4& normal(int face, int corner) const { return faces[face].corners[corner].normal; }
};

void expectNormal(const Vec4& n, double x, double y, double z, const char* what) {
    EXPECT_NEAR(n.x, x, 1e-6) << what;
    EXPECT_NEAR(n.y, y, 1e-6) << what;
    EXPECT_NEAR(n.z, z, 1e-6) << what;
    EXPECT_EQ(n.w, 0.0f) << what;
}

TEST(Mesh, SmoothingThresholdIsTheFloatCosineOfAThirdOfPi) {
    // The expected value is the float next below 0.5, so the angle constant must lie slightly
    // above pi / 3, as pi / 3 rounded to float does.
    EXPECT_EQ(static_cast<float>(std::cos(static_cast<double>(smoothingAngle))), 0.49999997f);
}

TEST(Mesh, FlatQuadSharesOneNormalAndDropsItsDiagonal) {
    Mesh quad({{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
    prepareMesh(&quad.object);
    for (int f = 0; f < 2; ++f) {
        for (int k = 0; k < 3; ++k) expectNormal(quad.normal(f, k), 0, 0, 1, "quad corner");
    }
    // The diagonal runs 2 to 0 in face 0 and 0 to 2 in face 1, and an edge used by two faces is no
    // border. What remains follows face order, then corner order, and keeps each face's direction.
    EXPECT_EQ(quad.border(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
}

TEST(Mesh, FacesAreAveragedUpToSixtyDegreesApart) {
    // Face 0 lies in z = 0 with normal +z; face 1 shares the edge A-B and is
    // folded up about x so that its normal is `degrees` away.
    for (double degrees : {59.9, 60.1}) {
        const double a = degrees * std::numbers::pi / 180.0;
        const float c = static_cast<float>(std::cos(a));
        const float s = static_cast<float>(std::sin(a));
        Mesh fold({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, c, s, 0}}, {{0, 1, 2}, {0, 1, 3}});
        prepareMesh(&fold.object);
        const Vec4 own0 = {0, 0, 1, 0};
        const Vec4 own1 = {0, -s, c, 0};
        Vec4 shared;
        // The sum of the two unit normals, (0, 0, 1) and (0, -s, c); normalized, it is the average
        // expected on A and B.
        const Vec4 sum = {0, -s, 1 + c, 0};
        vecNormalize(sum, shared);
        const bool averaged = degrees < 60.0;
        for (int f = 0; f < 2; ++f) {
            const Vec4& own = f == 0 ? own0 : own1;
            for (int k = 0; k < 2; ++k) {  // corners on A and B
                const Vec4& want = averaged ? shared : own;
                expectNormal(fold.normal(f, k), want.x, want.y, want.z,
                             averaged ? "averaged at 59.9" : "own at 60.1");
            }
            // Corner 2 belongs to one face alone, so there is nothing to average it with at either
            // angle.
            expectNormal(fold.normal(f, 2), own.x, own.y, own.z, "corner off the shared edge");
        }
    }
}

TEST(Mesh, TetrahedronKeepsItsCreasesAndHasNoBorder) {
    // Outward faces of the corner tetrahedron.
    Mesh tetra({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
               {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
    prepareMesh(&tetra.object);
    const double t = 1.0 / std::sqrt(3.0);
    // The three axis faces are 90 degrees apart and the slanted one about 125 degrees from each,
    // beyond the 60 degree limit, so each corner keeps its face's own normal.
    const double own[4][3] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {t, t, t}};
    for (int f = 0; f < 4; ++f) {
        for (int k = 0; k < 3; ++k)
            expectNormal(tetra.normal(f, k), own[f][0], own[f][1], own[f][2], "tetra");
    }
    // Each of the six edges is shared by two faces, which leaves the border empty and the list
    // pointer null.
    EXPECT_EQ(tetra.object.edgeCount, 0);
    EXPECT_EQ(tetra.object.edges, nullptr);
}

TEST(Mesh, SingleTriangleIsAllBorder) {
    Mesh triangle({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}, {{0, 1, 2}});
    prepareMesh(&triangle.object);
    // The normal follows the winding: (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    for (int k = 0; k < 3; ++k) expectNormal(triangle.normal(0, k), 0, 1, 0, "triangle");
    EXPECT_EQ(triangle.border(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}}));
}

TEST(Mesh, BorderKeepsAtMostItsBufferOfEdges) {
    // 1700 separate triangles have 5100 border edges; the list keeps 5000.
    std::vector<Vec4> points;
    std::vector<std::array<int, 3>> triangles;
    for (int i = 0; i < 1700; ++i) {
        const float x = static_cast<float>(i);
        points.push_back({x, 0, 0, 0});
        points.push_back({x, 1, 0, 0});
        points.push_back({x + 0.5f, 0, 1, 0});
        triangles.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    }
    Mesh many(points, triangles);
    // The edge list is built directly, without prepareMesh, since the border needs no normals.
    buildEdgeList(&many.object);
    ASSERT_EQ(many.object.edgeCount, 5000);
    // The last edge kept has index 4999 = 3 x 1666 + 1, and corner 1 of face 1666 starts at vertex
    // 3 x 1666 + 1 = 4999.
    EXPECT_EQ(many.border().back(), std::make_pair(4999, 5000));  // face 1666, corner 1
}

class MeshLists : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { platform::createCurrentGlContext(nullptr); }
    void SetUp() override {
        // The flag is set before the lookup because a lookup can clear it but does not set it
        // back.
        multitextureAvailable = true;
        lookupMultitexture();
        ASSERT_TRUE(multitextureAvailable) << "the offscreen GL has the multitexture entry points";
    }
    void TearDown() override { multitextureAvailable = true; }

    // Reads the unit's current coordinates, which after a list call are those of the last corner
    // given. Unit 0 is made active again so that later GL calls address the usual unit.
    static std::array<float, 4> currentCoords(GLenum unit) {
        multitexture.glActiveTextureARB(unit);
        std::array<float, 4> coords;
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords.data());
        multitexture.glActiveTextureARB(GL_TEXTURE0_ARB);
        return coords;
    }
    // Zeroes both units first, so a unit that a list leaves alone reads (0, 0, 0, 1) and not a
    // value from an earlier test.
    static void resetCoords() {
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            multitexture.glMultiTexCoord2dARB(unit, 0.0, 0.0);
        }
    }

    // One triangle carrying both coordinate sets; the last corner's are
    // (0.25, 0.5) and (0.75, 0.125).
    static std::unique_ptr<Mesh> texturedTriangle() {
        auto mesh = std::make_unique<Mesh>(
            std::vector<Vec4>{{0, 0, 0, 0}, {0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}},
            std::vector<std::array<int, 3>>{{0, 1, 2}},
            objectHasMesh | objectHasUv1 | objectHasUv2 | objectBuildLists);
        prepareMesh(&mesh->object);
        // The coordinates must be filled in before buildMeshLists, which compiles them into the
        // list. The factors are binary fractions, so the exact float comparisons hold: corner 2
        // gets 2 x 0.375 = 0.75.
        for (int k = 0; k < 3; ++k) {
            Corner& c = mesh->faces[0].corners[k];
            c.uv1[0] = 0.125f * static_cast<float>(k);
            c.uv1[1] = 0.25f * static_cast<float>(k);
            c.uv2[0] = 0.375f * static_cast<float>(k);
            c.uv2[1] = 0.0625f * static_cast<float>(k);
        }
        return mesh;
    }
};

TEST_F(MeshLists, BothCoordinateSetsGoToTheirUnits) {
    auto mesh = texturedTriangle();
    buildMeshLists(&mesh->object);
    ASSERT_TRUE(glIsList(mesh->object.triangleList));
    resetCoords();
    glCallList(mesh->object.triangleList);
    EXPECT_EQ(currentCoords(GL_TEXTURE0_ARB), (std::array<float, 4>{0.25f, 0.5f, 0, 1}));
    EXPECT_EQ(currentCoords(GL_TEXTURE1_ARB), (std::array<float, 4>{0.75f, 0.125f, 0, 1}));
    GLfloat normal[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[2], 1.0f);
}

TEST_F(MeshLists, WithoutMultitextureOnlyTheFirstSetIsGiven) {
    // The flag must be cleared before the lists are built. The entry points found by SetUp stay
    // usable, so the helpers can still reset and read both units.
    multitextureAvailable = false;
    auto mesh = texturedTriangle();
    buildMeshLists(&mesh->object);
    resetCoords();
    glCallList(mesh->object.triangleList);
    EXPECT_EQ(currentCoords(GL_TEXTURE0_ARB), (std::array<float, 4>{0.25f, 0.5f, 0, 1}));
    EXPECT_EQ(currentCoords(GL_TEXTURE1_ARB), (std::array<float, 4>{0, 0, 0, 1}));
}

TEST_F(MeshLists, EdgeListDrawsTheBorderInOrder) {
    Mesh quad({{0, 0, 0, 0}, {0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {0, 0.5f, 0, 0}},
              {{0, 1, 2}, {0, 2, 3}}, objectHasMesh | objectBuildLists);
    prepareMesh(&quad.object);
    buildMeshLists(&quad.object);

    // Feedback gives each line's two window positions: with identity
    // matrices, x and y map to (v + 1) * 320 and (v + 1) * 240.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> feedback(64);
    // The buffer has to be given before feedback mode is entered. Four lines need 4 x 5 = 20
    // values, well within its 64.
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(quad.object.edgeList);
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed, which the size check below would catch.
    const GLint values = glRenderMode(GL_RENDER);
    const float lo = 320, hi = 480, loY = 240, hiY = 360;
    const std::vector<GLfloat> lines = {
        GL_LINE_TOKEN, lo, loY, hi, loY, GL_LINE_TOKEN, hi, loY, hi, hiY,
        GL_LINE_TOKEN, hi, hiY, lo, hiY, GL_LINE_TOKEN, lo, hiY, lo, loY};
    ASSERT_EQ(values, static_cast<GLint>(lines.size()));
    feedback.resize(lines.size());
    // A line may come as a reset token, which says nothing about its ends.
    for (size_t i = 0; i < feedback.size(); i += 5) {
        if (feedback[i] == GL_LINE_RESET_TOKEN) feedback[i] = GL_LINE_TOKEN;
    }
    EXPECT_EQ(feedback, lines);
}

}  // namespace
