// The 3 x 4 affine transform: constructors, rotation orders, look-at, products, inverse and
// the Euler-angle conversion.
#include "engine/render/matrix34.h"

#include <cmath>
#include <numbers>

#include "engine/render/vec3_ops.h"

namespace {
// Builds, combines and inverts affine transforms, and reads node rotation angles back out of them.
// setProduct and setInverse finish their result in a local matrix before assigning it, which is
// what lets an argument be the target itself. The two three-angle setters and multiply3x3Right
// write only the nine 3x3 entries, so a translation set earlier survives them, while
// setTranslation and setRotationZ reset the whole matrix first. toEuler depends on the exact entry
// layout that setNodeRotation writes, so the two must change together.
struct SinCos {
    float sx, cx, sy, cy, sz, cz;
};

SinCos sinCos(const Vec3& a) {
    return SinCos{std::sin(a.x), std::cos(a.x), std::sin(a.y),
                  std::cos(a.y), std::sin(a.z), std::cos(a.z)};
}

void setRows3x3(Matrix34& m, const float (&r)[9]) {
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            m.at(row, c) = r[3 * row + c];
}
} // namespace

void Matrix34::setIdentity() {
    *this = Matrix34{};
}

void Matrix34::setTranslation(const Vec3& t) {
    *this = Matrix34{};
    setTranslationPart(t);
}

void Matrix34::setRotationZ(float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    *this = Matrix34{};
    at(0, 0) = c;
    at(0, 1) = -s;
    at(1, 0) = s;
    at(1, 1) = c;
}

void Matrix34::setNodeRotation(const Vec3& angles) {
    const auto [sx, cx, sy, cy, sz, cz] = sinCos(angles);
    // Row 1 and column 2 hold the simplest terms, and toEuler reads its angles from them. With
    // only y set, the rows are (cy, 0, sy), (0, 1, 0), (-sy, 0, cy).
    setRows3x3(*this, {cz * cy + sz * sx * sy, cz * sx * sy - sz * cy, cx * sy, //
                       sz * cx, cz * cx, -sx,                                   //
                       sz * sx * cy - cz * sy, cz * sx * cy + sz * sy, cx * cy});
}

void Matrix34::setRotationXYZ(const Vec3& angles) {
    const auto [sx, cx, sy, cy, sz, cz] = sinCos(angles);
    setRows3x3(*this, {cz * cy, sz * cy, -sy,                                   //
                       cz * sy * sx + sz * cx, sz * sy * sx + cz * cx, cy * sx, //
                       cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx});
}

Matrix34 Matrix34::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    // f points from the target back to the eye, so the view looks down its own -z. Eye (0, 0, 5),
    // target at the origin and up (0, 1, 0) give f = (0, 0, 1), s = (1, 0, 0) and translation (0,
    // 0, -5), which puts the target at z = -5.
    const Vec3 f = vec3Normalised(vec3Sub(eye, target));
    const Vec3 s = vec3Normalised(vec3Cross(up, f));
    // This needs no normalising, because f and s are perpendicular unit vectors. If up is parallel
    // to f, s and u are both zero and the view is singular.
    const Vec3 u = vec3Cross(f, s);
    Matrix34 view;
    const Vec3 axes[3] = {s, u, f};
    for (int row = 0; row < 3; ++row) {
        view.at(row, 0) = axes[row].x;
        view.at(row, 1) = axes[row].y;
        view.at(row, 2) = axes[row].z;
        view.at(row, 3) = -vec3Dot(axes[row], eye);
    }
    return view;
}

void Matrix34::setProduct(const Matrix34& a, const Matrix34& b) {
    Matrix34 p;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            p.at(i, j) =
                a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
        // The implied fourth row of b ends in 1, so a's translation is added once, in this column
        // only.
        p.at(i, 3) = a.at(i, 0) * b.at(0, 3) + a.at(i, 1) * b.at(1, 3) + a.at(i, 2) * b.at(2, 3) +
                     a.at(i, 3);
    }
    *this = p;
}

void Matrix34::setInverse(const Matrix34& a) {
    // These first-row cofactors serve twice: for the determinant and for the first column of the
    // inverse.
    const float c00 = a.at(1, 1) * a.at(2, 2) - a.at(1, 2) * a.at(2, 1);
    const float c01 = a.at(1, 2) * a.at(2, 0) - a.at(1, 0) * a.at(2, 2);
    const float c02 = a.at(1, 0) * a.at(2, 1) - a.at(1, 1) * a.at(2, 0);
    const float det = a.at(0, 0) * c00 + a.at(0, 1) * c01 + a.at(0, 2) * c02;
    Matrix34 r;
    // The test is for exactly 0, so a tiny determinant still passes and gives very large entries.
    if (det == 0.0f) {
        for (float& v : r.m)
            v = 0.0f;
        *this = r;
        return;
    }
    const float inv = 1.0f / det;
    r.at(0, 0) = c00 * inv;
    r.at(1, 0) = c01 * inv;
    r.at(2, 0) = c02 * inv;
    r.at(0, 1) = (a.at(0, 2) * a.at(2, 1) - a.at(0, 1) * a.at(2, 2)) * inv;
    r.at(1, 1) = (a.at(0, 0) * a.at(2, 2) - a.at(0, 2) * a.at(2, 0)) * inv;
    r.at(2, 1) = (a.at(0, 1) * a.at(2, 0) - a.at(0, 0) * a.at(2, 1)) * inv;
    r.at(0, 2) = (a.at(0, 1) * a.at(1, 2) - a.at(0, 2) * a.at(1, 1)) * inv;
    r.at(1, 2) = (a.at(0, 2) * a.at(1, 0) - a.at(0, 0) * a.at(1, 2)) * inv;
    r.at(2, 2) = (a.at(0, 0) * a.at(1, 1) - a.at(0, 1) * a.at(1, 0)) * inv;
    // Solving v = M p + t for p gives a translation of -(inverse M) t. A scale of 2 with
    // translation (4, 0, 0) inverts to a scale of 0.5 with (-2, 0, 0).
    const Vec3 t = r.transformVector(a.translation());
    r.setTranslationPart(Vec3{-t.x, -t.y, -t.z});
    *this = r;
}

Vec3 Matrix34::toEuler() const {
    constexpr float HALF_PI = std::numbers::pi_v<float> / 2.0f;
    const float columnLength = vec3Length(column(2));
    // Dividing by the length removes any scale on column 2; a zero column skips the division.
    const float s = columnLength != 0.0f ? m[6] / columnLength : m[6];
    // Rounding can push s just past 1, where asin would return NaN. There x is a quarter turn, y
    // and z turn about the same axis, and row 0 gives only their sum (their difference in the next
    // case), so z is reported as 0.
    if (s > 1.0f)
        return Vec3{-HALF_PI, std::atan2(-m[1], m[0]), 0.0f};
    if (s < -1.0f)
        return Vec3{HALF_PI, std::atan2(m[1], m[0]), 0.0f};
    // The common factor cos x cancels inside each atan2. Unequal scales on columns 0 and 1 would
    // skew z, since m[4] and m[5] come from different columns.
    return Vec3{std::asin(-s), std::atan2(m[2], m[10]), std::atan2(m[4], m[5])};
}

void Matrix34::scaleColumn(int i, float s) {
    m[i] *= s;
    m[4 + i] *= s;
    m[8 + i] *= s;
}

void Matrix34::setTranslationPart(const Vec3& t) {
    m[3] = t.x;
    m[7] = t.y;
    m[11] = t.z;
}

Vec3 Matrix34::transformPoint(const Vec3& v) const {
    return vec3Add(transformVector(v), translation());
}

Vec3 Matrix34::transformVector(const Vec3& v) const {
    return Vec3{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

void Matrix34::multiply3x3Right(const Matrix34& b) {
    Matrix34 p;
    p.setProduct(*this, b);
    // Only nine entries are taken from p, because its column 3 also holds a product translation
    // that must not replace this one.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            at(i, j) = p.at(i, j);
}
