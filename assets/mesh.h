// Mesh preparation for a scene object right after its vertices and faces are
// read: face planes, corner normals smoothed across faces that meet at up to
// 60 degrees, the border edges, and the display lists.
#pragma once

#include <cstddef>

#include "assets/scene.h"

// Faces meeting at up to this angle share their normals: pi/3 as a float.
extern const float smoothingAngle;
// At most this many border edges are kept per object.
constexpr size_t maxBorderEdges = 5000;

// planes[f] := the plane through face f's three corners.
void computeFacePlanes(const SceneObject* object, Vec4* planes);
// Each corner's normal := the normalised sum of the planes of the faces that
// use its vertex and whose normal is within `angle` of its own face's.
void smoothNormals(SceneObject* object, const Vec4* planes, float angle);
// The edges that no other face shares, in face and corner order.
void buildEdgeList(SceneObject* object);
// Face planes, smoothed normals and the border edges of an object's own mesh.
void prepareMesh(SceneObject* object);
// Compiles the triangle list (texture coordinates, normals, vertices) and the
// border edge list from the object's mesh, its own or its source's.
void buildMeshLists(SceneObject* object);
