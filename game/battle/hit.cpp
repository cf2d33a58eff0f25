/*
 * Answers type queries with its own id before trying the LDisplay chain, and forwards the hit
 * phase to an optional callback.
 */
#include "game/battle/hit.h"

LHit::~LHit() = default;

std::int32_t LHit::typeId() const {
    return OBJTYPE_HIT;
}

bool LHit::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_HIT || LDisplay::isKindOf(id);
}

void LHit::hitPhase() {
    if (hitCallback)
        hitCallback(this);
}

void clearHitMask(LHit& object) {
    object.hitMask = ObjectBitSet{};
}
