// The pieces the reaction actions, the guard checks and the holds share.
#include "game/fighter/reaction_support.h"

#include <bit>
#include <cmath>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_phase_support.h"

namespace {

// Small helpers that keep no state of their own: they convert, look up or set values on the
// fighter, handle or vector passed in.
constexpr std::int16_t UPKEEP_GUARD_AFTER_HIT = 30;
constexpr std::int16_t UPKEEP_TRAINING_REFILL_DELAY = 150;

} // namespace

float actionSpeedFloat(const LCharacter& fighter) {
    // Copies the bits without converting: 1.0f is held as 1065353216, so reading the field as a
    // plain integer gives no usable speed.
    return std::bit_cast<float>(fighter.actionSpeed());
}

void setActionSpeedFloat(LCharacter& fighter, float value) {
    fighter.actionSpeed() = std::bit_cast<std::int32_t>(value);
}

Vec3 unitLength(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Avoids 0/0, which would give NaN components.
    if (length == 0.0f)
        return v;
    return Vec3{v.x / length, v.y / length, v.z / length};
}

LCharacter* liveFighterOf(std::uint32_t handle) {
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    return fighter && !fighter->isDead() ? fighter : nullptr;
}

void hitUpkeep(LCharacter& fighter) {
    // Assigned, not added, so repeated calls restart the count.
    fighter.guardAfterHitCount = UPKEEP_GUARD_AFTER_HIT;
    if (trainingPlay())
        fighter.refillDelay = UPKEEP_TRAINING_REFILL_DELAY;
}

std::int32_t reactionRandomBit() {
    // The cast truncates: 0.3 gives 0, 0.5 gives 1; a value of 1.0 would give 2.
    return static_cast<std::int32_t>(2.0f * randomFloat());
}

bool trainingDummyOptionsApply(const LCharacter& fighter) {
    return trainingPlay() && fighterTrainingDummyControl() == 0 &&
           fighter.side != fighterLocalSide() && fighter.isRegisteredMain();
}
