/*
 * Derives drawing data from a mesh's vertices and faces. prepareMesh computes one plane per face,
 * smooths the corner normals with them, frees them and then collects the border edges.
 * buildMeshLists compiles the result into display lists; it also reads the texture coordinates, so
 * it has to run after those are stored. Each counted face must have a vertex at all three corners,
 * since the pointers are followed unchecked.
 */
#include "assets/mesh.h"

#include "platform/gl.h"

#include <cmath>
#include <vector>

#include "assets/multitexture.h"

const float smoothingAngle =
    static_cast<float>(static_cast<double>(3.1415927f) * static_cast<double>(0.33333334f));

namespace {

// Vertices are compared by address, not position: two vertices at the same place stay separate,
// which leaves a hard edge and a border there.
bool usesVertex(const Face& face, const Vec4* vertex) {
    return face.corners[0].vertex == vertex || face.corners[1].vertex == vertex ||
           face.corners[2].vertex == vertex;
}

// Whether some corner j of the face runs a -> b or b -> a to corner j + 1.
bool hasEdge(const Face& face, const Vec4* a, const Vec4* b) {
    for (int j = 0; j < 3; ++j) {
        const Vec4* from = face.corners[j].vertex;
        const Vec4* to = face.corners[(j + 1) % 3].vertex;
        if ((from == a && to == b) || (from == b && to == a)) return true;
    }
    return false;
}

}  // namespace

void computeFacePlanes(const SceneObject* object, Vec4* planes) {
    for (int32_t f = 0; f < object->faceCount; ++f) {
        const Corner* c = object->faces[f].corners;
        planeFromPoints(*c[0].vertex, *c[1].vertex, *c[2].vertex, planes[f]);
    }
}

void smoothNormals(SceneObject* object, const Vec4* planes, float angle) {
    // A larger dot product means a smaller angle, so comparing cosines avoids an arc cosine per
    // pair. For unit normals and pi/3 the threshold is about 0.5: faces 45 degrees apart (0.707)
    // blend, perpendicular ones (0) do not.
    const float threshold = static_cast<float>(std::cos(static_cast<double>(angle)));
    for (int32_t f = 0; f < object->faceCount; ++f) {
        for (Corner& corner : object->faces[f].corners) {
            Vec4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
            // Each corner scans all the faces, its own included, so the cost grows with the square
            // of the face count: 1000 faces take 3 million tests.
            for (int32_t g = 0; g < object->faceCount; ++g) {
                if (usesVertex(object->faces[g], corner.vertex) &&
                    vecDot3(planes[f], planes[g]) >= threshold) {
                    vecAdd3(sum, planes[g], sum);
                }
            }
            vecNormalize(sum, corner.normal);
        }
    }
}

void buildEdgeList(SceneObject* object) {
    std::vector<Edge> border;
    border.reserve(maxBorderEdges);
    for (int32_t f = 0; f < object->faceCount; ++f) {
        for (int k = 0; k < 3; ++k) {
            Vec4* a = object->faces[f].corners[k].vertex;
            Vec4* b = object->faces[f].corners[(k + 1) % 3].vertex;
            bool shared = false;
            for (int32_t g = 0; g < object->faceCount && !shared; ++g) {
                // The face itself is left out, since its own edge would match and nothing would
                // ever count as a border.
                shared = g != f && hasEdge(object->faces[g], a, b);
            }
            if (!shared && border.size() < maxBorderEdges) border.push_back({a, b});
        }
    }
    object->edgeCount = static_cast<int32_t>(border.size());
    // Stays null without border edges, which delete[] accepts.
    object->edges = nullptr;
    if (!border.empty()) {
        object->edges = new Edge[border.size()];
        for (size_t i = 0; i < border.size(); ++i) object->edges[i] = border[i];
    }
}

void prepareMesh(SceneObject* object) {
    Vec4* facePlanes = new Vec4[object->faceCount > 0 ? object->faceCount : 1];
    computeFacePlanes(object, facePlanes);
    smoothNormals(object, facePlanes, smoothingAngle);
    delete[] facePlanes;
    buildEdgeList(object);
}

void buildMeshLists(SceneObject* object) {
    // The second coordinate set needs the multitexture entry points.
    const bool multi = multitextureAvailable && multitexture.glMultiTexCoord2dARB != nullptr;

    // A display list stores the values at compile time, so later changes to the mesh do not show
    // in it.
    object->triangleList = glGenLists(1);
    glNewList(object->triangleList, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int32_t f = 0; f < object->faceCount; ++f) {
        for (const Corner& corner : object->faces[f].corners) {
            if (multi) {
                if (object->flags & objectHasUv1) {
                    multitexture.glMultiTexCoord2dARB(GL_TEXTURE0_ARB, corner.uv1[0],
                                                      corner.uv1[1]);
                }
                if (object->flags & objectHasUv2) {
                    multitexture.glMultiTexCoord2dARB(GL_TEXTURE1_ARB, corner.uv2[0],
                                                      corner.uv2[1]);
                }
            } else if (object->flags & objectHasUv1) {
                glTexCoord2fv(corner.uv1);
            }
            // Passing the address of x relies on x, y and z lying next to each other in Vec4.
            glNormal3fv(&corner.normal.x);
            glVertex3fv(&corner.vertex->x);
        }
    }
    glEnd();
    glEndList();

    object->edgeList = glGenLists(1);
    glNewList(object->edgeList, GL_COMPILE);
    glBegin(GL_LINES);
    for (int32_t e = 0; e < object->edgeCount; ++e) {
        glVertex3fv(&object->edges[e].from->x);
        glVertex3fv(&object->edges[e].to->x);
    }
    glEnd();
    glEndList();
}
