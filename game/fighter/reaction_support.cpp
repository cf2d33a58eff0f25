// The pieces the reaction actions and the guard checks share.
#include "game/fighter/reaction_support.h"

#include <bit>
#include <cmath>

#include "game/battle/character.h"
#include "game/battle/object_table.h"

float actionSpeedFloat(const LCharacter& fighter) {
    return std::bit_cast<float>(fighter.actionSpeed());
}

void setActionSpeedFloat(LCharacter& fighter, float value) {
    fighter.actionSpeed() = std::bit_cast<std::int32_t>(value);
}

Vec3 unitLength(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f)
        return v;
    return Vec3{v.x / length, v.y / length, v.z / length};
}

LCharacter* liveFighterOf(std::uint32_t handle) {
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    return fighter && !fighter->isDead() ? fighter : nullptr;
}
