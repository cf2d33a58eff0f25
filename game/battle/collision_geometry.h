// The box geometry the collision pass and the guard queries share: the overlap test, the
// contact point of two boxes, the two push-outs and the hit vector.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LHit;
struct BodyBoxRecord;

// Separated when, on at least one axis, the centres lie further apart than the sum of the
// half extents; boxes that exactly touch overlap. A comparison with a NaN is false, so a box
// with a NaN on an axis is never separated on it. Inline: the collision pass and the guard
// queries call it for every pair they look at.
inline bool boxAxisSeparated(float centreA, float halfA, float centreB, float halfB) {
    const float distance = centreA - centreB;
    return (distance < 0.0f ? -distance : distance) > halfA + halfB;
}
inline bool boxesSeparated(const Vec3& centreA, const Vec3& halfA, const Vec3& centreB,
                           const Vec3& halfB) {
    return boxAxisSeparated(centreA.x, halfA.x, centreB.x, halfB.x) ||
           boxAxisSeparated(centreA.y, halfA.y, centreB.y, halfB.y) ||
           boxAxisSeparated(centreA.z, halfA.z, centreB.z, halfB.z);
}
template <class A, class B> bool boxesSeparated(const A& a, const B& b) {
    return boxesSeparated(a.centre, a.halfExtents, b.centre, b.halfExtents);
}

// The midpoint of the centres times factor, then on each axis clamped into the box with the
// smaller half extent there (box b on equal ones).
Vec3 midpointHitPosition(const Vec3& centreA, const Vec3& halfA, float factor, const Vec3& centreB,
                         const Vec3& halfB);
template <class A, class B> Vec3 midpointHitPosition(const A& a, float factor, const B& b) {
    return midpointHitPosition(a.centre, a.halfExtents, factor, b.centre, b.halfExtents);
}

// How far each of two push boxes moves; a fixed box (PUSH_FIXED) moves by zero.
struct PushOutMoves {
    Vec3 a;
    Vec3 b;
};
// A quarter of the x overlap, a away from b (a centre difference under 0.001 counts as +0.001,
// so boxes at one x still part: a to +x, b to -x).
PushOutMoves pushOutSoft(const BodyBoxRecord& a, const BodyBoxRecord& b);
// The whole penetration along x or z, whichever is smaller, enlarged by 0.001 in its own sign.
PushOutMoves pushOutSeparate(const BodyBoxRecord& a, const BodyBoxRecord& b);

// hitDirection = (direction.x, direction.y, 0); kind is not used.
void setHitVector(LHit& object, std::int32_t kind, const Vec3& direction);
