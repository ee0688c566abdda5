// Vectors and rigid matrices for the cameras, the ring placements and the
// scene's face planes. Matrices use GL's column-major layout so that they go
// to glLoadMatrixf as they are. Arithmetic is done in double precision and
// each result component is stored as a 32-bit float.
#pragma once

// A point (w = 0 or 1), a direction (w = 0) or a plane (a, b, c, d).
struct Vec4 {
    float x;
    float y;
    float z;
    float w;
};

// Element 4k + r is row r of column k. Elements 0-2, 4-6 and 8-10 are the
// rotation block, 12-14 the translation; 3, 7, 11 are 0 and 15 is 1 in every
// matrix built here.
struct Mat4 {
    float m[16];
};

extern const Mat4 identityMatrix;

// Vector operations. Unless noted, out may be the same object as an input.
Vec4& vecSet(Vec4& out, float x, float y, float z, float w);
void vecSub(const Vec4& a, const Vec4& b, Vec4& out);
// Writes x, y and z only; out.w keeps its value.
void vecAdd3(const Vec4& a, const Vec4& b, Vec4& out);
void vecScale(float s, const Vec4& v, Vec4& out);
void vecNegate(const Vec4& v, Vec4& out);
double vecDot3(const Vec4& a, const Vec4& b);
// out.w is always 0.
void vecCross(const Vec4& a, const Vec4& b, Vec4& out);
// Scales x, y, z to unit length and copies w; a zero vector becomes
// (0, 0, -1, w). Returns the length before scaling.
double vecNormalize(const Vec4& v, Vec4& out);
// The plane through three points, its distance taken at p2; out must differ
// from the points. A degenerate triangle gives the normal (0, 0, -1).
void planeFromPoints(const Vec4& p0, const Vec4& p1, const Vec4& p2, Vec4& out);

// Operations on the 3x3 rotation block. They compute the whole result before
// storing it, so out may be the same object as an input.
double matDet3(const Mat4& m);
// Identity with the block replaced by the inverse of m's block (no guard
// against a singular block).
void matInverse3(const Mat4& m, Mat4& out);
// Identity with the block replaced by a's block times b's block.
void matMul3(const Mat4& a, const Mat4& b, Mat4& out);
// out.xyz := m's block times v.xyz; out.w := v.w.
void matTransform3(const Mat4& m, const Vec4& v, Vec4& out);

// Inverse of a rigid matrix; out must differ from m.
void matInverse(const Mat4& m, Mat4& out);
// a times b (b applied first) for rigid matrices; out must differ from a and
// b. Element 15 of out is b's.
void matMultiply(const Mat4& a, const Mat4& b, Mat4& out);

// Camera-to-world basis of a camera at eye looking at target, rolled by roll
// degrees: columns X, Y, F (from target to eye) and the eye position. Writes
// 1 into eye.w, so callers pass a copy.
void lookAt(Vec4& eye, const Vec4& target, float roll, Mat4& out);
