// The 3 x 4 affine transform: the upper three rows of a 4 x 4 matrix whose fourth row is
// (0, 0, 0, 1). It maps a column vector v to M v + t, with the translation t in column 3.
// Node world transforms, camera views and effect placements use it; angles are radians.
#pragma once

#include "engine/core/vec3.h"

struct Matrix34 {
    // Row r, column c at index 4r + c; a default matrix is the identity.
    float m[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }

    void setIdentity();
    // Identity 3x3 part, translation t.
    void setTranslation(const Vec3& t);
    // The whole matrix becomes the rotation by a about z, without translation.
    void setRotationZ(float a);
    // Only the 3x3 part: R = Ry(y) Rx(x) Rz(z), the order of node rotation angles.
    void setNodeRotation(const Vec3& angles);
    // Only the 3x3 part, rows (cz cy, sz cy, -sy), (cz sy sx + sz cx, sz sy sx + cz cx, cy sx),
    // (cz sy cx + sz sx, sz sy cx - cz sx, cy cx). Not a rotation for every triple: callers pass
    // x = 0 and y = 0 or pi, for which toEuler gives the angles back.
    void setRotationXYZ(const Vec3& angles);
    // The view of an eye looking toward target: rows s, u, f with f = eye - target, s = up x f,
    // u = f x s (f and s normalised unless zero), each row's translation its axis dotted with
    // -eye.
    static Matrix34 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    // this = a b as affine maps (b applies first). Either argument may be this matrix.
    void setProduct(const Matrix34& a, const Matrix34& b);
    // this = the inverse of a; every entry 0 when the 3x3 part is singular. a may be this.
    void setInverse(const Matrix34& a);
    // Angles (x, y, z) with setNodeRotation(angles) equal to this matrix's rotation; exact for
    // matrices without scale, x within -pi/2..pi/2.
    Vec3 toEuler() const;

    // Column i (0..2) of the 3x3 part.
    Vec3 column(int i) const { return Vec3{m[i], m[4 + i], m[8 + i]}; }
    // Multiplies column i (0..2) of the 3x3 part by s.
    void scaleColumn(int i, float s);
    Vec3 translation() const { return Vec3{m[3], m[7], m[11]}; }
    void setTranslationPart(const Vec3& t);
    // M v + t, and the 3x3 part alone applied to v.
    Vec3 transformPoint(const Vec3& v) const;
    Vec3 transformVector(const Vec3& v) const;
    // this = this's 3x3 part times b's 3x3 part; the translation stays.
    void multiply3x3Right(const Matrix34& b);
};
