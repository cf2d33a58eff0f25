// Axis-aligned bounding boxes: bounds of meshes and nodes, segment picking and view culling.
#pragma once

#include "engine/core/vec3.h"
#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"

// The corners of the empty box: minimum +AABB_EMPTY_BOUND, maximum -AABB_EMPTY_BOUND.
constexpr float AABB_EMPTY_BOUND = 1e37f;
// What Aabb::rayDistance answers when the segment misses.
constexpr float AABB_RAY_MISS = 1e30f;

struct Aabb {
    // A default box is the empty box.
    Vec3 minimum{AABB_EMPTY_BOUND, AABB_EMPTY_BOUND, AABB_EMPTY_BOUND};
    Vec3 maximum{-AABB_EMPTY_BOUND, -AABB_EMPTY_BOUND, -AABB_EMPTY_BOUND};

    void setEmpty();
    // Empty when any minimum exceeds its maximum.
    bool isEmpty() const;
    // Grows the box to hold the point; an empty box becomes that point.
    void extend(const Vec3& point);
    // Grows the box to hold another; an empty box adds nothing.
    void extend(const Aabb& box);

    // The tight box of the eight corners of box transformed by m; empty stays empty.
    // box may be this box.
    void setTransformed(const Aabb& box, const Matrix34& m);

    // The fraction of delta at which the segment from origin to origin + delta enters the
    // box: 0 when the origin is inside, AABB_RAY_MISS when the segment misses. Faces and
    // edges count as inside.
    float rayDistance(const Vec3& origin, const Vec3& delta) const;

    // False when every corner, taken to clip space by the view-projection m, lies outside one
    // and the same clip plane, and for an empty box; true otherwise (so a box straddling the
    // volume's edges may be reported visible without touching it).
    bool isVisible(const Matrix44& m) const;
};
