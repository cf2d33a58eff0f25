// Small vector arithmetic on Vec3 shared by the transforms, cameras and scene nodes.
#pragma once

#include <cmath>

#include "engine/core/vec3.h"

inline Vec3 vec3Add(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vec3 vec3Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vec3 vec3Scale(const Vec3& v, float s) {
    return Vec3{v.x * s, v.y * s, v.z * s};
}

inline float vec3Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 vec3Cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float vec3Length(const Vec3& v) {
    return std::sqrt(vec3Dot(v, v));
}

// v scaled to unit length; a zero vector stays zero.
inline Vec3 vec3Normalised(const Vec3& v) {
    const float l = vec3Length(v);
    if (l == 0.0f)
        return v;
    return Vec3{v.x / l, v.y / l, v.z / l};
}

// Exact component-wise equality (change tracking compares stored values this way).
inline bool vec3Equal(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
