// The box geometry of the collision pass. Everything is computed in float, as the pass's
// records hold it, so that both peers of a match agree.
#include "game/battle/collision_geometry.h"

#include "game/battle/collision_world.h"
#include "game/battle/hit.h"

namespace {

float geometryAbs(float value) {
    return value < 0.0f ? -value : value;
}

// p held into [centre - half, centre + half] of the box whose half extent is smaller on this
// axis; box b wins a tie.
float geometryClampAxis(float p, float centreA, float halfA, float centreB, float halfB) {
    const bool useA = halfA < halfB;
    const float centre = useA ? centreA : centreB;
    const float half = useA ? halfA : halfB;
    const float low = centre - half;
    const float high = centre + half;
    return p < low ? low : p > high ? high : p;
}

// The signed penetration along one axis: the sum of the half extents taken with the sign of
// the centre difference (a zero difference counts as positive), minus that difference.
float geometryPenetration(float centreA, float halfA, float centreB, float halfB) {
    const float difference = centreA - centreB;
    const float sum = halfA + halfB;
    return (difference < 0.0f ? -sum : sum) - difference;
}

float geometryEnlarge(float value) {
    return value < 0.0f ? value - 0.001f : value + 0.001f;
}

PushOutMoves geometryApply(const BodyBoxRecord& a, const BodyBoxRecord& b, const Vec3& push) {
    PushOutMoves moves;
    if ((a.flags & PUSH_FIXED) == 0)
        moves.a = push;
    if ((b.flags & PUSH_FIXED) == 0)
        moves.b = Vec3{-push.x, -push.y, -push.z};
    return moves;
}

} // namespace

Vec3 midpointHitPosition(const Vec3& centreA, const Vec3& halfA, float factor, const Vec3& centreB,
                         const Vec3& halfB) {
    const Vec3 p{(centreA.x + centreB.x) * 0.5f * factor, (centreA.y + centreB.y) * 0.5f * factor,
                 (centreA.z + centreB.z) * 0.5f * factor};
    return Vec3{geometryClampAxis(p.x, centreA.x, halfA.x, centreB.x, halfB.x),
                geometryClampAxis(p.y, centreA.y, halfA.y, centreB.y, halfB.y),
                geometryClampAxis(p.z, centreA.z, halfA.z, centreB.z, halfB.z)};
}

PushOutMoves pushOutSoft(const BodyBoxRecord& a, const BodyBoxRecord& b) {
    float dx = a.centre.x - b.centre.x;
    if (geometryAbs(dx) < 0.001f)
        dx = 0.001f;
    float overlap = a.halfExtents.x + b.halfExtents.x - geometryAbs(dx);
    if (overlap < 0.0f)
        overlap = 0.0f;
    float d = overlap * 0.25f;
    if (!(dx > 0.0f))
        d = -d;
    return geometryApply(a, b, Vec3{d, 0.0f, 0.0f});
}

PushOutMoves pushOutSeparate(const BodyBoxRecord& a, const BodyBoxRecord& b) {
    const float px = geometryPenetration(a.centre.x, a.halfExtents.x, b.centre.x, b.halfExtents.x);
    const float pz = geometryPenetration(a.centre.z, a.halfExtents.z, b.centre.z, b.halfExtents.z);
    const Vec3 push = geometryAbs(px) < geometryAbs(pz) ? Vec3{geometryEnlarge(px), 0.0f, 0.0f}
                                                        : Vec3{0.0f, 0.0f, geometryEnlarge(pz)};
    return geometryApply(a, b, push);
}

void setHitVector(LHit& object, std::int32_t kind, const Vec3& direction) {
    (void)kind;
    object.hitDirection = Vec3{direction.x, direction.y, 0.0f};
}
