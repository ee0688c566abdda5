/*
 * Implements the vector and matrix arithmetic behind the camera and object transforms. A matrix is
 * handled in two parts: the 3x3 functions work on the rotation block and reset the rest to
 * identity, then matInverse and matMultiply compute the translation separately and put it back.
 * lookAt builds a camera's basis from the vector functions. Nothing here keeps state, but the
 * order of reads and writes matters wherever an output may also be an input.
 */
#include "view/vecmath.h"

#include <cmath>

// Results start as a copy of this, which is what keeps elements 3, 7 and 11 at zero.
const Mat4 identityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Vec4& vecSet(Vec4& out, float x, float y, float z, float w) {
    out.x = x;
    out.y = y;
    out.z = z;
    out.w = w;
    return out;
}

void vecSub(const Vec4& a, const Vec4& b, Vec4& out) {
    out.x = static_cast<float>(static_cast<double>(a.x) - b.x);
    out.y = static_cast<float>(static_cast<double>(a.y) - b.y);
    out.z = static_cast<float>(static_cast<double>(a.z) - b.z);
    out.w = static_cast<float>(static_cast<double>(a.w) - b.w);
}

void vecAdd3(const Vec4& a, const Vec4& b, Vec4& out) {
    out.x = static_cast<float>(static_cast<double>(a.x) + b.x);
    out.y = static_cast<float>(static_cast<double>(a.y) + b.y);
    out.z = static_cast<float>(static_cast<double>(a.z) + b.z);
}

void vecScale(float s, const Vec4& v, Vec4& out) {
    const double f = s;
    out.x = static_cast<float>(f * v.x);
    out.y = static_cast<float>(f * v.y);
    out.z = static_cast<float>(f * v.z);
    out.w = static_cast<float>(f * v.w);
}

void vecNegate(const Vec4& v, Vec4& out) {
    out.x = -v.x;
    out.y = -v.y;
    out.z = -v.z;
    out.w = -v.w;
}

double vecDot3(const Vec4& a, const Vec4& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
           static_cast<double>(a.z) * b.z;
}

void vecCross(const Vec4& a, const Vec4& b, Vec4& out) {
    // All inputs are copied before the first write, because planeFromPoints passes out as an
    // operand too.
    const double ax = a.x, ay = a.y, az = a.z;
    const double bx = b.x, by = b.y, bz = b.z;
    out.x = static_cast<float>(ay * bz - az * by);
    out.y = static_cast<float>(az * bx - ax * bz);
    out.z = static_cast<float>(ax * by - ay * bx);
    out.w = 0.0f;
}

double vecNormalize(const Vec4& v, Vec4& out) {
    const double x = v.x, y = v.y, z = v.z;
    const float w = v.w;
    // Squaring floats in double neither overflows nor underflows to zero, so the length is 0 only
    // when x, y and z all are.
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) {
        vecSet(out, 0.0f, 0.0f, -1.0f, w);
        return length;
    }
    const double scale = 1.0 / length;
    vecSet(out, static_cast<float>(x * scale), static_cast<float>(y * scale),
           static_cast<float>(z * scale), w);
    return length;
}

// The normal is (p1 - p0) x (p2 - p0), and w is chosen so that normal . p + w = 0 on the plane.
// For (0, 0, 5), (1, 0, 5), (0, 1, 5) the result is (0, 0, 1, -5). out holds the first edge while
// the points are still being read, so it can't be one of them.
void planeFromPoints(const Vec4& p0, const Vec4& p1, const Vec4& p2, Vec4& out) {
    Vec4 e;
    vecSub(p1, p0, out);
    vecSub(p2, p0, e);
    vecCross(out, e, out);
    vecNormalize(out, out);
    out.w = static_cast<float>(-vecDot3(out, p2));
}

double matDet3(const Mat4& matrix) {
    const float* m = matrix.m;
    const double m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const double m8 = m[8], m9 = m[9], m10 = m[10];
    return m8 * m1 * m6 + m2 * m4 * m9 + m10 * m0 * m5 - m8 * m2 * m5 - m10 * m1 * m4 -
           m0 * m9 * m6;
}

// Divides the matrix of cofactors by the determinant instead of transposing, so a scaled block
// inverts correctly as well: 2 on the diagonal has determinant 8 and gives 4 / 8 = 0.5.
void matInverse3(const Mat4& matrix, Mat4& out) {
    const float* m = matrix.m;
    const double m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const double m8 = m[8], m9 = m[9], m10 = m[10];
    const double d = 1.0 / matDet3(matrix);
    const double r0 = (m5 * m10 - m6 * m9) * d;
    const double r1 = (m2 * m9 - m1 * m10) * d;
    const double r2 = (m1 * m6 - m2 * m5) * d;
    const double r4 = (m6 * m8 - m4 * m10) * d;
    const double r5 = (m0 * m10 - m2 * m8) * d;
    const double r6 = (m2 * m4 - m0 * m6) * d;
    const double r8 = (m4 * m9 - m5 * m8) * d;
    const double r9 = (m1 * m8 - m0 * m9) * d;
    const double r10 = (m0 * m5 - m1 * m4) * d;
    out = identityMatrix;
    out.m[0] = static_cast<float>(r0);
    out.m[1] = static_cast<float>(r1);
    out.m[2] = static_cast<float>(r2);
    out.m[4] = static_cast<float>(r4);
    out.m[5] = static_cast<float>(r5);
    out.m[6] = static_cast<float>(r6);
    out.m[8] = static_cast<float>(r8);
    out.m[9] = static_cast<float>(r9);
    out.m[10] = static_cast<float>(r10);
}

// Column k of the result is a's block applied to column k of b. The sums stay in r until all nine
// are done, so that out may be a or b.
void matMul3(const Mat4& a, const Mat4& b, Mat4& out) {
    double r[3][3];
    for (int k = 0; k < 3; ++k) {
        for (int row = 0; row < 3; ++row) {
            r[k][row] = static_cast<double>(a.m[row]) * b.m[4 * k] +
                        static_cast<double>(a.m[4 + row]) * b.m[4 * k + 1] +
                        static_cast<double>(a.m[8 + row]) * b.m[4 * k + 2];
        }
    }
    out = identityMatrix;
    for (int k = 0; k < 3; ++k) {
        for (int row = 0; row < 3; ++row) {
            out.m[4 * k + row] = static_cast<float>(r[k][row]);
        }
    }
}

void matTransform3(const Mat4& matrix, const Vec4& v, Vec4& out) {
    const float* m = matrix.m;
    const double x = v.x, y = v.y, z = v.z;
    const float w = v.w;
    const double rx = m[0] * x + m[4] * y + m[8] * z;
    const double ry = m[1] * x + m[5] * y + m[9] * z;
    const double rz = m[2] * x + m[6] * y + m[10] * z;
    vecSet(out, static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz), w);
}

// The translation column (elements 12-15) as a vector, and back.
static Vec4 translationOf(const Mat4& m) { return Vec4{m.m[12], m.m[13], m.m[14], m.m[15]}; }

static void setTranslation(Mat4& m, const Vec4& t) {
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    m.m[15] = t.w;
}

// A point maps as p' = R p + t, so the inverse has the block R^-1 and the translation -R^-1 t. t
// is read after out has been written, and matInverse3 clears the translation there, hence the need
// for two separate matrices.
void matInverse(const Mat4& m, Mat4& out) {
    matInverse3(m, out);
    const Vec4 t = {-m.m[12], -m.m[13], -m.m[14], 1.0f};
    Vec4 moved;
    matTransform3(out, t, moved);
    setTranslation(out, moved);
}

// The translation is a's block applied to b's translation, plus a's own. If a turns x into y and
// moves by (10, 0, 0), and b moves by (2, 0, 0), the result moves by (10, 2, 0). Element 15 passes
// through because matTransform3 copies w and vecAdd3 leaves it alone.
void matMultiply(const Mat4& a, const Mat4& b, Mat4& out) {
    matMul3(a, b, out);
    Vec4 moved;
    matTransform3(a, translationOf(b), moved);
    vecAdd3(moved, translationOf(a), moved);
    setTranslation(out, moved);
}

void lookAt(Vec4& eye, const Vec4& target, float roll, Mat4& out) {
    Vec4 f;
    // F points from target to eye because a GL camera looks along its own -z. If the two coincide,
    // vecNormalize supplies (0, 0, -1), so the basis is still defined.
    vecSub(eye, target, f);
    vecNormalize(f, f);
    const Vec4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    const double d = vecDot3(f, up);
    Vec4 x;
    Vec4 y;
    // d equals F's y component. Looking straight up or down, up x F would vanish and leave no
    // direction for X, so fixed axes are used.
    if (d >= 1.0 || d <= -1.0) {
        vecSet(x, 1.0f, 0.0f, 0.0f, 0.0f);
        vecSet(y, 0.0f, 0.0f, 1.0f, 0.0f);
    } else {
        vecCross(up, f, x);
        vecNormalize(x, x);
        // F and X are perpendicular unit vectors, so Y needs no normalising. An eye at (0, 0, 10)
        // looking at the origin gives F = (0, 0, 1), X = (1, 0, 0) and Y = (0, 1, 0).
        vecCross(f, x, y);
    }
    eye.w = 1.0f;

    const double a = static_cast<double>(3.1415927f) * roll / 180.0;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    float* m = out.m;
    // Roll mixes X and Y and leaves F alone: at 90 degrees the new X is the old Y and the new Y is
    // the old -X.
    m[0] = static_cast<float>(ca * x.x + sa * y.x);
    m[1] = static_cast<float>(ca * x.y + sa * y.y);
    m[2] = static_cast<float>(ca * x.z + sa * y.z);
    m[3] = 0.0f;
    m[4] = static_cast<float>(-sa * x.x + ca * y.x);
    m[5] = static_cast<float>(-sa * x.y + ca * y.y);
    m[6] = static_cast<float>(-sa * x.z + ca * y.z);
    m[7] = 0.0f;
    m[8] = f.x;
    m[9] = f.y;
    m[10] = f.z;
    m[11] = 0.0f;
    m[12] = eye.x;
    m[13] = eye.y;
    m[14] = eye.z;
    m[15] = 1.0f;
}
