// The 4 x 4 matrix operations: construction, projections, products and the general inverse.
#include "engine/render/matrix44.h"

#include <cmath>
#include <utility>

void Matrix44::setIdentity() {
    *this = Matrix44{};
}

void Matrix44::fromMatrix34(const Matrix34& a) {
    for (int i = 0; i < 12; ++i)
        m[i] = a.m[i];
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Matrix44::transpose() {
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(m[4 * r + c], m[4 * c + r]);
}

void Matrix44::setPerspective(float fovY, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovY / 2.0f);
    const float depth = zFar - zNear;
    *this = Matrix44{};
    at(0, 0) = f / aspect;
    at(1, 1) = f;
    at(2, 2) = -(zFar + zNear) / depth;
    at(2, 3) = -(2.0f * zFar * zNear) / depth;
    at(3, 2) = -1.0f;
    at(3, 3) = 0.0f;
}

// A box off the axis is moved onto it by the x and y translation; for the centred boxes that
// the cameras pass, those entries stay exactly 0.
void Matrix44::setOrthographic(float left, float right, float bottom, float top, float zNear,
                               float zFar) {
    const float depth = zFar - zNear;
    *this = Matrix44{};
    at(0, 0) = 2.0f / (right - left);
    at(1, 1) = 2.0f / (top - bottom);
    at(2, 2) = -1.0f / depth;
    at(2, 3) = -zNear / depth;
    if (left + right != 0.0f)
        at(0, 3) = -(right + left) / (right - left);
    if (bottom + top != 0.0f)
        at(1, 3) = -(top + bottom) / (top - bottom);
}

void Matrix44::multiply(const Matrix44& a, const Matrix44& b) {
    Matrix44 product;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            product.at(i, j) = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) +
                               a.at(i, 2) * b.at(2, j) + a.at(i, 3) * b.at(3, j);
    *this = product;
}

void Matrix44::multiplyAffine(const Matrix44& a, const Matrix34& b) {
    Matrix44 product;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
            if (j == 3)
                sum += a.at(i, 3);
            product.at(i, j) = sum;
        }
    }
    *this = product;
}

namespace {

// The last row below t whose entry in column t is larger in magnitude than the diagonal
// entry; t itself when there is none. Each row is measured against the diagonal only.
int pivotRow(const Matrix44& work, int t) {
    int pivot = t;
    const float diagonal = std::fabs(work.at(t, t));
    for (int i = t + 1; i < 4; ++i)
        if (std::fabs(work.at(i, t)) > diagonal)
            pivot = i;
    return pivot;
}

void swapRows(Matrix44& a, int r1, int r2) {
    for (int c = 0; c < 4; ++c)
        std::swap(a.at(r1, c), a.at(r2, c));
}

// Scales row t of both matrices to a unit pivot, then clears column t from every other row.
void eliminateColumn(Matrix44& work, Matrix44& result, int t) {
    const float pivot = work.at(t, t);
    for (int c = 0; c < 4; ++c) {
        work.at(t, c) /= pivot;
        result.at(t, c) /= pivot;
    }
    for (int i = 0; i < 4; ++i) {
        if (i == t)
            continue;
        const float factor = work.at(i, t);
        for (int c = 0; c < 4; ++c) {
            work.at(i, c) -= factor * work.at(t, c);
            result.at(i, c) -= factor * result.at(t, c);
        }
    }
}

} // namespace

bool Matrix44::setInverse(const Matrix44& source) {
    Matrix44 work = source;
    setIdentity();
    for (int t = 0; t < 4; ++t) {
        const int pivot = pivotRow(work, t);
        if (pivot != t) {
            swapRows(work, t, pivot);
            swapRows(*this, t, pivot);
        }
        if (work.at(t, t) == 0.0f)
            return false;
        eliminateColumn(work, *this, t);
    }
    return true;
}

Vec4 Matrix44::transform(const Vec4& v) const {
    Vec4 out;
    out.x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
    out.y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w;
    out.z = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w;
    out.w = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w;
    return out;
}
