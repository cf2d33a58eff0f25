// The fighter's flags under the names the move routines use, read and written over the bits that
// hold them (contactFlags, hitStateFlags, throwHoldFlags, counterFlags, eventFlags, facingFlags):
// no flag is kept twice. Setters change only their own bit.
#pragma once

#include <cstdint>

#include "game/battle/character.h"

// eventFlags bits 2-3: the super state. 0 none; the super's start sets 1, the fighter's end
// phase turns 1 into 2 (running) and 3 (ending) into 0 once its pause is over; the step before
// the action hook turns 2 into 3. A routine that puts 3 back to 2 every step keeps the super's
// slow motion going.
inline constexpr std::uint8_t UNIT_SUPER_STATE_MASK = 0x0c;
inline constexpr int UNIT_SUPER_STATE_SHIFT = 2;
inline constexpr std::uint8_t UNIT_SUPER_STATE_NONE = 0;
inline constexpr std::uint8_t UNIT_SUPER_STATE_STARTED = 1;
inline constexpr std::uint8_t UNIT_SUPER_STATE_RUNNING = 2;
inline constexpr std::uint8_t UNIT_SUPER_STATE_ENDING = 3;

namespace unit_fields_detail {
inline void setBit(std::uint8_t& flags, std::uint8_t bit, bool on) {
    flags = static_cast<std::uint8_t>(on ? (flags | bit) : (flags & ~bit));
}
} // namespace unit_fields_detail

// The stage collision's contacts (refreshed by LCharacter::applyStageCollision).
inline bool grounded(const LCharacter& f) {
    return (f.contactFlags & LMove::CONTACT_GROUNDED) != 0;
}
inline bool touchingLeftWall(const LCharacter& f) {
    return (f.contactFlags & LMove::CONTACT_LEFT_WALL) != 0;
}
inline bool touchingRightWall(const LCharacter& f) {
    return (f.contactFlags & LMove::CONTACT_RIGHT_WALL) != 0;
}
inline void setGrounded(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.contactFlags, LMove::CONTACT_GROUNDED, on);
}

// hitStateFlags: a hit of a super landed (partner calls allowed during the super); takes
// damage; can be hit; can be thrown; can be hit by shots.
inline bool partnerCallInSuper(const LCharacter& f) {
    return (f.hitStateFlags & LCharacter::HIT_STATE_SPECIAL_LANDED) != 0;
}
inline bool damageable(const LCharacter& f) {
    return (f.hitStateFlags & LCharacter::HIT_STATE_TAKES_DAMAGE) != 0;
}
inline bool hittable(const LCharacter& f) {
    return (f.hitStateFlags & LCharacter::HIT_STATE_HITTABLE) != 0;
}
inline bool throwable(const LCharacter& f) {
    return (f.hitStateFlags & LCharacter::HIT_STATE_THROWABLE) != 0;
}
inline bool shotHittable(const LCharacter& f) {
    return (f.hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE) != 0;
}
inline void setDamageable(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.hitStateFlags, LCharacter::HIT_STATE_TAKES_DAMAGE, on);
}
inline void setHittable(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.hitStateFlags, LCharacter::HIT_STATE_HITTABLE, on);
}
inline void setThrowable(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.hitStateFlags, LCharacter::HIT_STATE_THROWABLE, on);
}
inline void setShotHittable(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.hitStateFlags, LCharacter::HIT_STATE_SHOT_HITTABLE, on);
}

// throwHoldFlags: the body takes part in the push-out; the computer opponent reads the action
// as a close threat.
inline bool bodyPushes(const LCharacter& f) {
    return (f.throwHoldFlags & LCharacter::PUSHABLE) != 0;
}
inline bool cpuThreat(const LCharacter& f) {
    return (f.throwHoldFlags & LCharacter::MELEE_THREAT) != 0;
}
inline void setBodyPushes(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.throwHoldFlags, LCharacter::PUSHABLE, on);
}
inline void setCpuThreat(LCharacter& f, bool on) {
    unit_fields_detail::setBit(f.throwHoldFlags, LCharacter::MELEE_THREAT, on);
}

// facingFlags: facing left (pictures mirrored, forward is -x); the input side the command
// numbers are read for (the second number of a MoveCommandRef while set).
inline bool facingLeft(const LCharacter& f) {
    return (f.facingFlags & LCharacter::FACING_LEFT) != 0;
}
inline bool commandSide(const LCharacter& f) {
    return (f.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
}

// eventFlags: the collision pass took over an opposing shot with this fighter's attack (at
// reflectPosition); the super state (bits 2-3).
inline bool shotReflected(const LCharacter& f) {
    return (f.eventFlags & LCharacter::EVENT_REFLECTED_SHOT) != 0;
}
inline std::uint8_t superMoveState(const LCharacter& f) {
    return static_cast<std::uint8_t>((f.eventFlags & UNIT_SUPER_STATE_MASK) >>
                                     UNIT_SUPER_STATE_SHIFT);
}
inline void setSuperMoveState(LCharacter& f, std::uint8_t state) {
    f.eventFlags =
        static_cast<std::uint8_t>((f.eventFlags & ~UNIT_SUPER_STATE_MASK) |
                                  ((state << UNIT_SUPER_STATE_SHIFT) & UNIT_SUPER_STATE_MASK));
}
