// The renderer's 4 x 4 matrix: projections, view-projections and viewport transforms.
// Stored row by row, acting on column vectors; GL receives it with the transpose flag set.
#pragma once

#include "engine/render/matrix34.h"
#include "engine/render/vec4.h"

struct Matrix44 {
    // Row r, column c at index 4r + c; a default matrix is the identity.
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }
    const float* data() const { return m; }

    void setIdentity();
    // The twelve values of a, with the fourth row (0, 0, 0, 1).
    void fromMatrix34(const Matrix34& a);
    void transpose();

    // OpenGL-style perspective, fovY in radians: eye z = -zNear maps to depth -1 and
    // z = -zFar to +1. Degenerate arguments are the caller's to avoid (no guard).
    void setPerspective(float fovY, float aspect, float zNear, float zFar);
    // Orthographic box: eye z = -zNear maps to depth 0 and z = -zFar to 1, so orthographic
    // drawing uses the upper half of the depth range. No guard against empty extents.
    void setOrthographic(float left, float right, float bottom, float top, float zNear, float zFar);

    // this = a x b (b applies first). Either argument may be this matrix.
    void multiply(const Matrix44& a, const Matrix44& b);
    // this = a x b with b extended by the row (0, 0, 0, 1). a may be this matrix.
    void multiplyAffine(const Matrix44& a, const Matrix34& b);

    // this = the inverse of source by Gauss-Jordan elimination. False on a zero pivot; this
    // then holds a partly reduced matrix that callers must not use. source may be this.
    bool setInverse(const Matrix44& source);

    // This matrix times the column vector v.
    Vec4 transform(const Vec4& v) const;
};
