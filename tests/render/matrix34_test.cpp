// The affine transform: rotation orders, the Euler conversion, look-at, products and inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/matrix34.h"
#include "tests/support/expect_values.h"

namespace {

// Checks Matrix34's rotations, toEuler, lookAt, products and inverse against worked values and
// against each other. The entries are three rows of four with the translation in the last column,
// and a default matrix is the identity, which the tests build on. This helper compares only the
// rotation part, leaving the translation to be checked separately. rotationX and rotationY use
// setNodeRotation with a single angle, so the full rotation can be rebuilt from its factors.
void expect3x3Near(const Matrix34& a, const Matrix34& b, float tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.at(r, c), b.at(r, c), tolerance) << "row " << r << " column " << c;
}

Matrix34 rotationX(float a) {
    Matrix34 m;
    m.setNodeRotation(Vec3{a, 0, 0});
    return m;
}

Matrix34 rotationY(float a) {
    Matrix34 m;
    m.setNodeRotation(Vec3{0, a, 0});
    return m;
}

TEST(Matrix34, NodeRotationComposesYThenXThenZ) {
    const Vec3 angles{0.3f, -1.1f, 2.0f};
    Matrix34 z;
    z.setRotationZ(angles.z);
    Matrix34 expected;
    // The right factor acts first, so a point is turned about z, then x, then y. The second
    // product writes over its own left factor.
    expected.setProduct(rotationY(angles.y), rotationX(angles.x));
    expected.setProduct(expected, z);
    Matrix34 m;
    m.setTranslationPart(Vec3{7, 8, 9});
    m.setNodeRotation(angles);
    expect3x3Near(m, expected, 1e-6f);
    expectNear(m.translation(), Vec3{7, 8, 9}, 0.0f); // only the 3x3 part is written

    // About z alone it is setRotationZ: (1, 0, 0) turns toward +y.
    Matrix34 aboutZ;
    aboutZ.setNodeRotation(Vec3{0, 0, 0.7f});
    z.setRotationZ(0.7f);
    expect3x3Near(aboutZ, z, 0.0f);
    expectNear(z.transformPoint(Vec3{1, 0, 0}), Vec3{0.7648422f, 0.6442177f, 0}, 1e-6f);
}

TEST(Matrix34, ToEulerGivesNodeRotationAnglesBack) {
    // x stays within a quarter turn either way and y and z within a half turn. Beyond that, other
    // angles describe the same rotation and the originals could not be recovered.
    const Vec3 cases[] = {
        {0, 0, 0},           {0.5f, 0.25f, -0.75f}, {-1.5f, 3.0f, -3.0f},
        {1.2f, -2.9f, 0.1f}, {0, 3.1f, 0},          {0.9f, 0, -3.1f},
    };
    for (const Vec3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        Matrix34 m;
        m.setNodeRotation(angles);
        expectNear(m.toEuler(), angles, 2e-5f);
    }
}

TEST(Matrix34, ToEulerIgnoresUniformScaleAndClampsTheSine) {
    Matrix34 m;
    m.setNodeRotation(Vec3{0.4f, 0.2f, -0.3f});
    for (int i = 0; i < 3; ++i)
        m.scaleColumn(i, 3.0f);
    expectNear(m.toEuler(), Vec3{0.4f, 0.2f, -0.3f}, 2e-5f);

    // A sine just past 1 (rounding) takes the pole branch.
    Matrix34 pole;
    // Entry 6 is row 1, column 2, which holds -sin x, so x must come out as -pi/2. An unclamped
    // arcsine of 1.0001 would be NaN. At the pole y and z turn about the same axis, so z is
    // reported as 0.
    pole.m[6] = 1.0001f;
    pole.m[2] = 0.0f;
    pole.m[10] = 0.0f;
    EXPECT_EQ(pole.toEuler().x, -PI / 2.0f);
    EXPECT_EQ(pole.toEuler().z, 0.0f);
}

TEST(Matrix34, RotationXyzRoundTripsForItsUsersAngles) {
    // setRotationXYZ composes in another order than setNodeRotation, so toEuler is asked for its
    // angles only with x at 0 and y at 0 or pi.
    for (const float y : {0.0f, PI}) {
        for (const float a : {0.0f, 0.5f, -2.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << y << " " << a);
            Matrix34 m;
            m.setRotationXYZ(Vec3{0, y, a});
            expectNear(m.toEuler(), Vec3{0, y, a}, 1e-5f);
        }
    }
    Matrix34 m;
    m.setRotationXYZ(Vec3{0.1f, 0.2f, 0.3f});
    EXPECT_NEAR(m.at(0, 2), -std::sin(0.2f), 1e-7f); // row 0 ends in -sin y
}

TEST(Matrix34, LookAtFromFiveUnitsOutIsATranslation) {
    const Matrix34 view = Matrix34::lookAt(Vec3{0, 0, 5}, Vec3{0, 0, 0}, Vec3{0, 1, 0});
    const float expected[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(view.m[i], expected[i]) << "entry " << i;

    // From the side: the eye goes to the origin and the target onto -z.
    const Matrix34 side = Matrix34::lookAt(Vec3{10, 2, 0}, Vec3{0, 2, 0}, Vec3{0, 1, 0});
    // The eye is ten units from the target, so the target lands at z = -10.
    expectNear(side.transformPoint(Vec3{10, 2, 0}), Vec3{0, 0, 0}, 1e-5f);
    expectNear(side.transformPoint(Vec3{0, 2, 0}), Vec3{0, 0, -10}, 1e-5f);
}

TEST(Matrix34, ProductAppliesTheRightHandSideFirst) {
    Matrix34 move;
    move.setTranslation(Vec3{1, 0, 0});
    Matrix34 turn;
    turn.setRotationZ(PI / 2.0f);
    Matrix34 turnAfterMove;
    turnAfterMove.setProduct(turn, move);
    // The origin moves to (1, 0, 0) and the quarter turn takes that to (0, 1, 0).
    expectNear(turnAfterMove.transformPoint(Vec3{0, 0, 0}), Vec3{0, 1, 0}, 1e-6f);
    Matrix34 moveAfterTurn;
    moveAfterTurn.setProduct(move, turn);
    expectNear(moveAfterTurn.transformPoint(Vec3{1, 0, 0}), Vec3{1, 1, 0}, 1e-6f);
}

TEST(Matrix34, InverseUndoesTheTransform) {
    Matrix34 a;
    a.setNodeRotation(Vec3{0.3f, 1.0f, -0.2f});
    // Unequal column scales mean that a transposed rotation would not be the inverse.
    a.scaleColumn(0, 2.0f);
    a.scaleColumn(2, 0.5f);
    a.setTranslationPart(Vec3{3, -4, 5});
    Matrix34 inverse;
    inverse.setInverse(a);
    Matrix34 product;
    product.setProduct(inverse, a);
    const Matrix34 identity;
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(product.m[i], identity.m[i], 1e-5f) << "entry " << i;

    a.setInverse(a); // in place
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(a.m[i], inverse.m[i]) << "entry " << i;
}

TEST(Matrix34, InverseOfASingularMatrixIsAllZero) {
    Matrix34 a;
    // A zero column makes the determinant 0. The result is cleared entirely, translation included,
    // instead of keeping its identity or filling with infinities.
    a.scaleColumn(1, 0.0f);
    a.setTranslationPart(Vec3{1, 2, 3});
    Matrix34 inverse;
    inverse.setInverse(a);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(inverse.m[i], 0.0f) << "entry " << i;
}

} // namespace
