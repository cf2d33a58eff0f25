// The 4 x 4 matrix: layout, projections, product order and the Gauss-Jordan inverse.
#include <gtest/gtest.h>

#include <numbers>

#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"
#include "engine/render/vec4.h"

namespace {

// Checks Matrix44 by building matrices from literal rows and comparing entries or transformed
// points with worked results. Matrices act on column vectors, so the translation sits in the last
// column and the right factor of a product applies first. Several tests also write a result over
// its own operand, which multiply, multiplyAffine and setInverse must all allow. The inverse tests
// pin down the pivot choice, the failure result and what a failed call leaves behind.
Matrix44 fromRows(const float (&rows)[16]) {
    Matrix44 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = rows[i];
    return m;
}

// A tolerance of 0 demands equal values, though 0 and -0 still match.
void expectMatrixNear(const Matrix44& actual, const Matrix44& expected, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.at(r, c), expected.at(r, c), tolerance) << "at " << r << ", " << c;
}

// A well-conditioned matrix with no zero entries on its diagonal path.
Matrix44 generalMatrix() {
    return fromRows({2, -1, 0.5f, 3, 1, 4, -2, 0, 0.25f, 1, 3, -1, 1, 0, 2, 5});
}

TEST(Matrix44, LayoutIsRowMajorAndActsOnColumnVectors) {
    Matrix44 m = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(m.at(1, 2), 7.0f);
    const Vec4 v = m.transform(Vec4{1, 0, 0, 1});
    EXPECT_EQ(v.x, 1.0f + 4.0f); // column 0 plus the translation column
    EXPECT_EQ(v.w, 13.0f + 16.0f);

    m.transpose();
    EXPECT_EQ(m.at(1, 2), 10.0f);
    EXPECT_EQ(m.at(2, 1), 7.0f);
    EXPECT_EQ(m.at(3, 3), 16.0f);

    Matrix34 a;
    for (int i = 0; i < 12; ++i)
        a.m[i] = float(i + 1);
    // m still holds the transposed values, 4 at (3, 0) among them, so the bottom row must be
    // overwritten with 0, 0, 0, 1.
    m.fromMatrix34(a);
    EXPECT_EQ(m.at(2, 3), 12.0f);
    EXPECT_EQ(m.at(3, 0), 0.0f);
    EXPECT_EQ(m.at(3, 3), 1.0f);
}

TEST(Matrix44, PerspectiveMapsNearAndFarToTheGlDepthRange) {
    Matrix44 p;
    p.setPerspective(std::numbers::pi_v<float> / 2.0f, 16.0f / 9.0f, 1.0f, 100.0f);
    // A 90 degree vertical field gives 1 / tan(45) = 1 for y, and x is divided by the aspect. The
    // depth entries are -(100 + 1) / 99 and -2 * 100 * 1 / 99, so z = -1 gives (101 - 200) / 99 =
    // -1 with w = 1.
    const Matrix44 expected = fromRows(
        {9.0f / 16.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -200.0f / 99.0f, 0, 0, -1, 0});
    expectMatrixNear(p, expected, 1e-6f);

    const Vec4 nearPoint = p.transform(Vec4{0, 0, -1, 1});
    const Vec4 farPoint = p.transform(Vec4{0, 0, -100, 1});
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
}

TEST(Matrix44, OrthographicMapsNearAndFarToZeroAndOne) {
    Matrix44 o;
    o.setOrthographic(-640, 640, -360, 360, 0, 1);
    const Matrix44 expected =
        fromRows({1.0f / 640.0f, 0, 0, 0, 0, 1.0f / 360.0f, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    expectMatrixNear(o, expected, 0.0f);
    EXPECT_FLOAT_EQ(o.transform(Vec4{640, -360, 0, 1}).x, 1.0f);
    EXPECT_FLOAT_EQ(o.transform(Vec4{640, -360, 0, 1}).y, -1.0f);
    EXPECT_EQ(o.transform(Vec4{0, 0, 0, 1}).z, 0.0f);
    EXPECT_EQ(o.transform(Vec4{0, 0, -1, 1}).z, 1.0f);

    // Depth is (-z - near) / (far - near): z = -10 gives 0 / 20 and z = -30 gives 20 / 20. Unlike
    // the perspective matrix, the range starts at 0 and not at -1.
    o.setOrthographic(-100, 100, -50, 50, 10, 30);
    EXPECT_FLOAT_EQ(o.transform(Vec4{0, 0, -10, 1}).z, 0.0f);
    EXPECT_FLOAT_EQ(o.transform(Vec4{0, 0, -30, 1}).z, 1.0f);
}

TEST(Matrix44, OrthographicBoxOffTheAxisStillFillsTheView) {
    Matrix44 o;
    // The arguments run left, right, bottom, top, so 720 before 0 makes y grow downwards: y = 0
    // maps to 1 and y = 720 to -1.
    o.setOrthographic(0, 1280, 720, 0, 0, 1);
    const Vec4 topLeft = o.transform(Vec4{0, 0, 0, 1});
    const Vec4 bottomRight = o.transform(Vec4{1280, 720, 0, 1});
    EXPECT_EQ(topLeft.x, -1.0f);
    EXPECT_EQ(topLeft.y, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
}

TEST(Matrix44, ProductAppliesTheRightFactorFirst) {
    const Matrix44 translate = fromRows({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const Matrix44 scale = fromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    Matrix44 ts;
    ts.multiply(translate, scale);
    EXPECT_EQ(ts.transform(Vec4{1, 1, 1, 1}).x, 12.0f); // scaled, then moved
    Matrix44 st;
    st.multiply(scale, translate);
    EXPECT_EQ(st.transform(Vec4{1, 1, 1, 1}).x, 22.0f); // moved, then scaled

    // The product may be written over either factor.
    Matrix44 a = translate;
    a.multiply(a, scale);
    expectMatrixNear(a, ts, 0.0f);
    Matrix44 b = translate;
    b.multiply(scale, b);
    expectMatrixNear(b, st, 0.0f);
}

TEST(Matrix44, AffineProductEqualsTheFullProductOfTheExtendedMatrix) {
    Matrix34 affine;
    const float values[12] = {0.5f, -2, 1, 7, 3, 0.25f, -1, -4, 2, 1, 1.5f, 0.125f};
    for (int i = 0; i < 12; ++i)
        affine.m[i] = values[i];
    Matrix44 extended;
    extended.fromMatrix34(affine);

    const Matrix44 a = generalMatrix();
    Matrix44 full;
    full.multiply(a, extended);
    Matrix44 product;
    product.multiplyAffine(a, affine);
    // Every input is a small binary fraction, so the float sums are exact and zero tolerance holds
    // in whatever order they are added. The last row of a is not 0, 0, 0, 1, so all four rows are
    // really tested.
    expectMatrixNear(product, full, 0.0f);

    Matrix44 inPlace = a;
    inPlace.multiplyAffine(inPlace, affine);
    expectMatrixNear(inPlace, full, 0.0f);
}

TEST(Matrix44, InverseTimesMatrixIsTheIdentity) {
    const Matrix44 a = generalMatrix();
    Matrix44 inverse;
    ASSERT_TRUE(inverse.setInverse(a));
    Matrix44 product;
    product.multiply(a, inverse);
    expectMatrixNear(product, Matrix44{}, 1e-5f);

    Matrix44 inPlace = a;
    ASSERT_TRUE(inPlace.setInverse(inPlace));
    expectMatrixNear(inPlace, inverse, 0.0f);

    Matrix44 p;
    p.setPerspective(1.0f, 16.0f / 9.0f, 1.0f, 100.0f);
    ASSERT_TRUE(inverse.setInverse(p));
    const Vec4 clip = p.transform(Vec4{3, -2, -50, 1});
    // The clip point goes in undivided, with w = 50; dividing by the resulting w gives the eye
    // position back.
    const Vec4 eye = inverse.transform(clip);
    EXPECT_NEAR(eye.x / eye.w, 3.0f, 1e-4f);
    EXPECT_NEAR(eye.z / eye.w, -50.0f, 1e-3f);
}

TEST(Matrix44, InverseSwapsALaterRowIntoAZeroPivot) {
    // Column 0 is (0, 0, 0, 5): only row 3 can serve as its pivot.
    const Matrix44 a = fromRows({0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0});
    Matrix44 inverse;
    ASSERT_TRUE(inverse.setInverse(a));
    // The matrix sends (x, y, z, w) to (y, z, w, 5x), so the inverse takes x from the last
    // component times 0.2.
    expectMatrixNear(inverse, fromRows({0, 0, 0, 0.2f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), 0.0f);
}

TEST(Matrix44, InverseFailsOnlyOnAnExactlyZeroPivot) {
    const Matrix44 zeroColumn = fromRows({1, 0, 3, 4, 2, 0, 1, 0, 0, 0, 1, 2, 5, 0, 0, 1});
    // Row 1 is twice row 0. Eliminating column 0 leaves a row of zeros, which the swaps push to
    // the bottom, so the zero pivot appears only in the last column.
    const Matrix44 dependentRows = fromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0});
    Matrix44 inverse;
    EXPECT_FALSE(inverse.setInverse(zeroColumn));
    EXPECT_FALSE(inverse.setInverse(dependentRows));
    // The empty list fills all sixteen entries with 0.
    EXPECT_FALSE(inverse.setInverse(fromRows({})));

    // A tiny but nonzero pivot still inverts.
    const Matrix44 nearlySingular = fromRows({1e-20f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // There is no threshold for small pivots; 1 / 1e-20 still fits in a float.
    ASSERT_TRUE(inverse.setInverse(nearlySingular));
    EXPECT_FLOAT_EQ(inverse.at(0, 0), 1e20f);
}

TEST(Matrix44, InversePivotIsTheLastRowExceedingTheDiagonal) {
    // Column 0 holds 1, 3, 2, 0: rows 1 and 2 both exceed the diagonal, and row 2, the later
    // one, is taken even though row 1 is larger. Column 1 is zero, so the inversion stops
    // after column 0 and leaves that first step in the result.
    const Matrix44 a = fromRows({1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    Matrix44 partial;
    EXPECT_FALSE(partial.setInverse(a));
    // Row 2 is swapped to the top and halved, giving the 0.5. Three times it is taken from row 1
    // (-1.5) and once from the old row 0 (-0.5), now third. A failed call therefore overwrites its
    // target, so the return value must be checked before the matrix is used.
    const Matrix44 expected = fromRows({0, 0, 0.5f, 0, 0, 1, -1.5f, 0, 1, 0, -0.5f, 0, 0, 0, 0, 1});
    expectMatrixNear(partial, expected, 0.0f);
}

} // namespace
