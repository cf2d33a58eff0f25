// The 3 x 4 affine transform: the upper three rows of a 4 x 4 matrix whose fourth row is
// (0, 0, 0, 1). It maps a column vector v to M v + t, with the translation t in column 3.
#pragma once

struct Matrix34 {
    // Row r, column c at index 4r + c; a default matrix is the identity.
    float m[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }
};
