/*
 * Pins down the results that callers of the vector, matrix and rectangle templates depend on,
 * including the degenerate cases: a zero vector normalizes to itself and a singular matrix inverts
 * to the identity, so neither spreads NaN.
 */
#include "qelcore/QelMath.h"

#include <gtest/gtest.h>

using V = qelmath::Vec3<float>;
using M = qelmath::Mat4<float>;

TEST(Math, VectorLengthAndNormalize)
{
    V zero;
    zero.Normalize();
    EXPECT_EQ(zero, V());
    V v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(V(1, 0, 0).Length(), 1.0f);
    EXPECT_EQ(2.0f * V(1, 2, 3), V(2, 4, 6));
}

TEST(Math, MatrixProductDeterminantInverse)
{
    M a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 4, 5, 1);
    M inv = a.Inverse();
    M id = a * inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(id(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
    // The upper 3x3 part is triangular, so the determinant is the diagonal product 1 * 1 * 2 * 1 =
    // 2.
    EXPECT_FLOAT_EQ(a.Determinant(), 2.0f);

    M singular; // all zero
    M i2 = singular.Inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(i2(r, c), r == c ? 1.0f : 0.0f);

    // result[r][c] = sum a[r][k] b[k][c]
    M b = M::Identity();
    b(0, 1) = 5;
    M p = a * b;
    // Row 0 of a is (1, 2, 0, 0) and column 1 of b is (5, 1, 0, 0), which gives 7.
    EXPECT_FLOAT_EQ(p(0, 1), 1 * 5 + 2);
    M ry = M::RotationY(0.5f);
    EXPECT_FLOAT_EQ(ry(0, 2), std::sin(0.5f));
    EXPECT_FLOAT_EQ(ry(2, 0), -std::sin(0.5f));
}

TEST(Math, RectAssignmentRecomputesSize)
{
    qelmath::Rect2<float> r(10, 20, 30, 60);
    r.right = 50; // width is stale until the rectangle is copied
    qelmath::Rect2<float> c;
    c = r;
    EXPECT_FLOAT_EQ(c.width, 40);
    EXPECT_FLOAT_EQ(c.height, 40);
    EXPECT_FLOAT_EQ(c.scaleX, 1.0f);
}
