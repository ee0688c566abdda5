/*
 * Checks the vector and matrix functions against results worked out by hand. Many operations run a
 * second time with the output laid over an input, which would fail if a component were overwritten
 * before its last use. Matrices hold 16 floats column by column, with the translation in elements
 * 12 to 14. The tests share no state; rigidSample uses lookAt to make the matrix for the rigid
 * product and inverse.
 */
#include "view/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectVec(const Vec4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

// A tolerance of 0 asks for equal values, though 0 and -0 still match.
void expectMatNear(const Mat4& a, const Mat4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
    }
}

// A rigid matrix: a rotation about an oblique axis followed by a translation.
Mat4 rigidSample() {
    // Not const, because lookAt sets w to 1 in the eye it is given.
    Vec4 eye = {3.0f, -7.0f, 11.0f, 0.0f};
    const Vec4 target = {-2.0f, 5.0f, 1.0f, 0.0f};
    Mat4 m;
    lookAt(eye, target, 33.0f, m);
    return m;
}

TEST(VecOps, ComponentWiseOperationsAndTheirAliasing) {
    const Vec4 a = {1.0f, 2.0f, 3.0f, 4.0f};
    const Vec4 b = {0.5f, -1.0f, 8.0f, 2.0f};
    Vec4 out;
    expectVec(vecSet(out, 1, 2, 3, 4), 1, 2, 3, 4);

    vecSub(a, b, out);
    expectVec(out, 0.5f, 3.0f, -5.0f, 2.0f);
    out = a;
    vecSub(out, b, out);
    expectVec(out, 0.5f, 3.0f, -5.0f, 2.0f);

    // The 7 must survive, as vecAdd3 leaves w of the output alone.
    vecSet(out, 0, 0, 0, 7);
    vecAdd3(a, b, out);
    expectVec(out, 1.5f, 1.0f, 11.0f, 7.0f);
    out = a;
    vecAdd3(out, out, out);
    expectVec(out, 2.0f, 4.0f, 6.0f, 4.0f);

    out = a;
    vecScale(-2.0f, out, out);
    expectVec(out, -2.0f, -4.0f, -6.0f, -8.0f);
    vecNegate(a, out);
    expectVec(out, -1.0f, -2.0f, -3.0f, -4.0f);

    // The w components, 4 and 2, stay out of the sum.
    EXPECT_DOUBLE_EQ(vecDot3(a, b), 0.5 - 2.0 + 24.0);
}

// For (1, 2, 3) and (4, 5, 6), x is 2 * 6 - 3 * 5 = -3. The inputs carry a nonzero w to show that
// it does not reach the result.
TEST(VecOps, CrossAlwaysHasZeroWEvenInPlace) {
    struct Case {
        Vec4 a, b;
        Vec4 expected;
    };
    const Case cases[] = {
        {{1, 0, 0, 5}, {0, 1, 0, 9}, {0, 0, 1, 0}},
        {{0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, -1, 0}},
        {{1, 2, 3, 1}, {4, 5, 6, 1}, {-3, 6, -3, 0}},
        {{2, 2, 2, 3}, {1, 1, 1, 3}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec4 out;
        vecCross(c.a, c.b, out);
        expectVec(out, c.expected.x, c.expected.y, c.expected.z, 0.0f);
        out = c.a;
        vecCross(out, c.b, out);
        expectVec(out, c.expected.x, c.expected.y, c.expected.z, 0.0f);
    }
}

// The return value is the length of xyz before scaling. A zero vector has no direction, so it
// returns 0 and gives (0, 0, -1); (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
TEST(VecOps, NormalizeScalesXyzKeepsWAndFallsBackForZero) {
    struct Case {
        Vec4 in;
        double length;
        Vec4 expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 5}, 0.0, {0, 0, -1, 5}},
        {{3, 0, 4, 2}, 5.0, {0.6f, 0, 0.8f, 2}},
        {{0, -2, 0, 0}, 2.0, {0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec4 out;
        EXPECT_DOUBLE_EQ(vecNormalize(c.in, out), c.length);
        expectVec(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
        out = c.in;
        vecNormalize(out, out);
        expectVec(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }
}

// The normal is the normalised cross product of p1 - p0 and p2 - p0, and w is minus its dot
// product with a point of the plane. In the second case the edges (0, 1, 0) and (1, 0, 0) give (0,
// 0, -1), and at z = 2 w becomes 2.
TEST(VecOps, PlaneFromPointsTakesTheDistanceAtTheThirdPoint) {
    struct Case {
        Vec4 p0, p1, p2;
        Vec4 expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}},
        {{0, 0, 2, 1}, {0, 1, 2, 1}, {1, 0, 2, 1}, {0, 0, -1, 2}},
        {{5, 0, 0, 1}, {5, 1, 0, 1}, {5, 0, 1, 1}, {1, 0, 0, -5}},
        // Degenerate: all on a line, normal falls back to (0, 0, -1).
        {{0, 0, 3, 1}, {1, 1, 3, 1}, {2, 2, 3, 1}, {0, 0, -1, 3}},
    };
    for (const Case& c : cases) {
        Vec4 out;
        planeFromPoints(c.p0, c.p1, c.p2, out);
        expectVec(out, c.expected.x, c.expected.y, c.expected.z, c.expected.w);
    }
}

TEST(MatOps, DeterminantAndInverseOfTheBlock) {
    // Columns (2,0,0), (1,3,0), (0,1,4): upper-triangular, det 24.
    const Mat4 m = {{2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 4, 0, 9, 9, 9, 1}};
    EXPECT_DOUBLE_EQ(matDet3(m), 24.0);
    EXPECT_DOUBLE_EQ(matDet3(identityMatrix), 1.0);

    Mat4 inv;
    matInverse3(m, inv);
    Mat4 product;
    matMul3(m, inv, product);
    expectMatNear(product, identityMatrix, 1e-6f);
    // The translation is not carried into the block-only results.
    EXPECT_EQ(inv.m[12], 0.0f);
    EXPECT_EQ(inv.m[15], 1.0f);

    // In place.
    Mat4 alias = m;
    matInverse3(alias, alias);
    // Exact, since working in place must not change a single step.
    expectMatNear(alias, inv, 0.0f);
    alias = m;
    matMul3(alias, inv, alias);
    expectMatNear(alias, identityMatrix, 1e-6f);
}

TEST(MatOps, Mul3AndTransform3FollowColumnMajorLayout) {
    // a turns x onto y (90 degrees about z); b scales x by 2.
    const Mat4 a = {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const Mat4 b = {{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    Mat4 ab;
    matMul3(a, b, ab);
    Vec4 v = {1, 1, 0, 3};
    Vec4 out;
    matTransform3(ab, v, out);
    // b first: (2, 1, 0), then a: (-1, 2, 0).
    expectVec(out, -1, 2, 0, 3);
    matTransform3(ab, v, v);
    expectVec(v, -1, 2, 0, 3);
}

TEST(MatOps, RigidMultiplyAndInverse) {
    const Mat4 m = rigidSample();
    Mat4 out;
    matMultiply(m, identityMatrix, out);
    expectMatNear(out, m, 0.0f);
    matMultiply(identityMatrix, m, out);
    expectMatNear(out, m, 0.0f);

    Mat4 inv;
    matInverse(m, inv);
    matMultiply(m, inv, out);
    expectMatNear(out, identityMatrix, 2e-6f);
    matMultiply(inv, m, out);
    expectMatNear(out, identityMatrix, 2e-6f);

    // A point moved by m comes back under the inverse.
    Vec4 p = {4, -5, 6, 1};
    // The point goes in as a translation column, so its image can be read from elements 12 to 14
    // of the product.
    Mat4 point = identityMatrix;
    point.m[12] = p.x;
    point.m[13] = p.y;
    point.m[14] = p.z;
    Mat4 moved;
    Mat4 back;
    matMultiply(m, point, moved);
    matMultiply(inv, moved, back);
    EXPECT_NEAR(back.m[12], 4.0f, 1e-5f);
    EXPECT_NEAR(back.m[13], -5.0f, 1e-5f);
    EXPECT_NEAR(back.m[14], 6.0f, 1e-5f);

    // Element 15 comes from b.
    Mat4 b = identityMatrix;
    b.m[15] = 0.5f;
    matMultiply(m, b, out);
    EXPECT_EQ(out.m[15], 0.5f);
}

// The columns are X, Y, Z and the eye. Z points from the target to the eye: with the eye at z =
// -300 and the target at 0 it is (0, 0, -1), and X then comes out as (-1, 0, 0). With the eye
// straight above or below, Z is parallel to the y axis and gives no X, so fixed axes are used. The
// roll, in degrees, turns X and Y about Z.
TEST(MatOps, LookAtBasis) {
    struct Case {
        const char* name;
        Vec4 eye, target;
        float roll;
        float expected[16];
    };
    const Case cases[] = {
        {"straight down the z axis",
         {100, 0, -300, 0},
         {100, 0, 0, 0},
         0,
         {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 100, 0, -300, 1}},
        {"eye straight above the target uses the fixed X and Y",
         {0, 10, 0, 0},
         {0, 0, 0, 0},
         0,
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 0, 1}},
        {"eye straight below the target",
         {2, -10, 3, 0},
         {2, 5, 3, 0},
         0,
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 2, -10, 3, 1}},
        {"roll 90 turns X onto Y",
         {0, 0, 5, 0},
         {0, 0, 0, 0},
         90,
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec4 eye = c.eye;
        Mat4 out;
        lookAt(eye, c.target, c.roll, out);
        Mat4 expected;
        for (int i = 0; i < 16; ++i) expected.m[i] = c.expected[i];
        expectMatNear(out, expected, 1e-6f);
        EXPECT_EQ(eye.w, 1.0f) << "lookAt marks the eye as a point";
    }
}

}  // namespace
