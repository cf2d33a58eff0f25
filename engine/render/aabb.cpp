// Axis-aligned box operations: growth, affine transform, segment entry and the clip test.
#include "engine/render/aabb.h"

#include "engine/core/numeric.h"
#include "engine/render/vec4.h"

namespace {

float& component(Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float component(const Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The entry fraction into one slab: -1 when the origin lies inside it, false when the
// segment stops short of it or leads away.
bool slabEntry(float origin, float delta, float low, float high, float& entry) {
    if (origin < low) {
        // Also refuses a zero or backward delta, so the division below has a positive divisor and
        // gives at most 1: origin -2, low 1 and delta 6 give 3 / 6 = 0.5.
        if (delta < low - origin)
            return false;
        entry = (low - origin) / delta;
    } else if (origin > high) {
        if (delta > high - origin)
            return false;
        entry = (high - origin) / delta;
    } else {
        // Lies below any real entry fraction, so the search for the latest entry passes over this
        // slab.
        entry = -1.0f;
    }
    return true;
}

} // namespace

void Aabb::setEmpty() {
    *this = Aabb{};
}

bool Aabb::isEmpty() const {
    return minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z;
}

void Aabb::extend(const Vec3& point) {
    // A box inverted on one axis alone is empty too; merging would keep its stale corners on the
    // other axes.
    if (isEmpty()) {
        minimum = point;
        maximum = point;
        return;
    }
    vec3Min(minimum, point);
    vec3Max(maximum, point);
}

void Aabb::extend(const Aabb& box) {
    if (box.isEmpty())
        return;
    if (isEmpty()) {
        *this = box;
        return;
    }
    vec3Min(minimum, box.minimum);
    vec3Max(maximum, box.maximum);
}

void Aabb::setTransformed(const Aabb& box, const Matrix34& m) {
    // A matrix with all-zero coefficients would turn the inverted corners into one point, which no
    // longer counts as empty.
    if (box.isEmpty()) {
        setEmpty();
        return;
    }
    // Built aside because later rows still read box, which may be this object.
    Aabb result;
    for (int i = 0; i < 3; ++i) {
        float low = m.at(i, 3);
        float high = m.at(i, 3);
        for (int j = 0; j < 3; ++j) {
            const float a = m.at(i, j);
            const float boxLow = component(box.minimum, j);
            const float boxHigh = component(box.maximum, j);
            // The sign of a decides which end gives the smaller product, which spares transforming
            // eight corners: a = -2 on 1..3 adds -6 to low and -2 to high.
            low += a > 0.0f ? a * boxLow : a * boxHigh;
            high += a > 0.0f ? a * boxHigh : a * boxLow;
        }
        component(result.minimum, i) = low;
        component(result.maximum, i) = high;
    }
    *this = result;
}

float Aabb::rayDistance(const Vec3& origin, const Vec3& delta) const {
    if (isEmpty())
        return AABB_RAY_MISS;
    float entry[3];
    for (int axis = 0; axis < 3; ++axis)
        if (!slabEntry(component(origin, axis), component(delta, axis), component(minimum, axis),
                       component(maximum, axis), entry[axis]))
            return AABB_RAY_MISS;
    if (entry[0] < 0.0f && entry[1] < 0.0f && entry[2] < 0.0f)
        return 0.0f;
    // Ties go to the lower axis.
    int entryAxis = entry[1] > entry[0] ? 1 : 0;
    if (entry[2] > entry[entryAxis])
        entryAxis = 2;
    // The segment is outside the box until it has entered its last slab, so only the largest
    // fraction can be the entry point.
    const float t = entry[entryAxis];
    for (int axis = 0; axis < 3; ++axis) {
        // The entry axis lies on its face by construction; testing it could fail through rounding
        // alone.
        if (axis == entryAxis)
            continue;
        const float p = component(origin, axis) + t * component(delta, axis);
        // For a box 0..1 on each axis, origin (-1, 0.5, 0.5) and delta (2, 4, 0), t is 0.5 and y
        // is 2.5 there, so the segment misses.
        if (p < component(minimum, axis) || p > component(maximum, axis))
            return AABB_RAY_MISS;
    }
    return t;
}

bool Aabb::isVisible(const Matrix44& m) const {
    if (isEmpty())
        return false;
    // Bit n is set while every corner so far is outside clip plane n.
    unsigned outsideAll = 0x3F;
    for (int k = 0; k < 8 && outsideAll != 0; ++k) {
        // The low three bits of k choose the corner: k = 5 takes maximum x, minimum y and maximum
        // z.
        const Vec4 corner{(k & 1) ? maximum.x : minimum.x, (k & 2) ? maximum.y : minimum.y,
                          (k & 4) ? maximum.z : minimum.z, 1.0f};
        const Vec4 c = m.transform(corner);
        unsigned outside = 0;
        // Comparing with w instead of dividing by it keeps the tests valid for corners whose w is
        // zero or negative.
        outside |= c.x < -c.w ? 0x01u : 0u;
        outside |= c.x > c.w ? 0x02u : 0u;
        outside |= c.y < -c.w ? 0x04u : 0u;
        outside |= c.y > c.w ? 0x08u : 0u;
        outside |= c.z < -c.w ? 0x10u : 0u;
        outside |= c.z > c.w ? 0x20u : 0u;
        outsideAll &= outside;
    }
    return outsideAll == 0;
}
