// The shared pieces of the movement actions.
#include "game/fighter/movement_support.h"

#include <bit>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"

namespace {

// The same bits that slideBrake tests under its own names, so both places must change together.
constexpr std::uint16_t SPEED_BUFF_FAST = 0x10;
constexpr std::uint16_t SPEED_BUFF_SLOW = 0x20;
constexpr float SPEED_FAST_FACTOR = 1.5f;
constexpr float SPEED_SLOW_FACTOR = 0.5f;
constexpr std::int32_t FIXED_SPEED_CHARACTER = 7;
constexpr std::uint8_t FIXED_SPEED_STATE = 5;

// Shared by every fighter without assets, which is why it is const and lives as long as the
// program.
const CharacterAssetRecord EMPTY_MOVEMENT_RECORD{};

} // namespace

// Callers need no null check: a fighter without an asset record reads the default values. The
// reference is to shared data, so it must not be used to store anything per fighter.
const CharacterAssetRecord& movementRecord(const LCharacter& fighter) {
    return fighter.assetRecord ? *fighter.assetRecord : EMPTY_MOVEMENT_RECORD;
}

// Scaling keeps the sign, so signed speeds can be passed in: -0.11 becomes -0.165 when fast and
// -0.055 when slow. Fast wins if both flags are set.
float buffedSpeed(const LCharacter& fighter, float speed) {
    if (fighter.speedBuffFlags & SPEED_BUFF_FAST)
        return speed * SPEED_FAST_FACTOR;
    if (fighter.speedBuffFlags & SPEED_BUFF_SLOW)
        return speed * SPEED_SLOW_FACTOR;
    return speed;
}

// Other characters get 0 here, whatever their own power level is.
std::uint8_t characterSevenPowerLevel(const LCharacter& fighter) {
    return fighter.characterId() == FIXED_SPEED_CHARACTER ? fighter.powerLevel() : 0;
}

// The state his unit keeps is the power level itself, so levels 0 to 4 never fix the speeds.
std::uint8_t characterSevenState(const LCharacter& fighter) {
    return characterSevenPowerLevel(fighter);
}

// True only for character 7 at power level 5 exactly; a higher or lower level goes back to the
// record's speeds.
bool usesFixedMovementSpeeds(const LCharacter& fighter) {
    return fighter.characterId() == FIXED_SPEED_CHARACTER &&
           characterSevenState(fighter) == FIXED_SPEED_STATE;
}

// A locked input reads as no buttons at all, so the walk stops and a run falls into its brake.
std::uint32_t movementHeldWord(const LCharacter& fighter) {
    return fighter.commandInput.isLocked() ? 0 : fighter.commandInput.held;
}

bool isGrounded(const LCharacter& fighter) {
    return (fighter.contactFlags & LMove::CONTACT_GROUNDED) != 0;
}

void clearGrounded(LCharacter& fighter) {
    fighter.contactFlags =
        static_cast<std::uint8_t>(fighter.contactFlags & ~LMove::CONTACT_GROUNDED);
}

bool facesLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_LEFT) != 0;
}

// Turns a forward distance into a signed x value: 0.5 becomes -0.5 for a fighter facing left.
float towardFacing(const LCharacter& fighter, float value) {
    return facesLeft(fighter) ? -value : value;
}

bool motionEnded(const LCharacter& fighter) {
    return fighter.frameEvents.endPassed != 0;
}

// Leaves z alone; a caller that also needs depth uses moveByVelocity3.
void moveByVelocity(LCharacter& fighter) {
    fighter.position.x += fighter.velocity.x;
    fighter.position.y += fighter.velocity.y;
}

void moveByVelocity3(LCharacter& fighter) {
    moveByVelocity(fighter);
    fighter.position.z += fighter.velocity.z;
}

// With equal x positions the fighter faces right. If the opponent's handle yields no character,
// the old facing stays.
void faceOpponentByPosition(LCharacter& fighter) {
    const LCharacter* opponent = LObject::asCharacter(objectFromHandle(fighter.opponentHandle));
    if (!opponent)
        return;
    if (opponent->position.x >= fighter.position.x)
        fighter.facingFlags =
            static_cast<std::uint8_t>(fighter.facingFlags & ~LCharacter::FACING_LEFT);
    else
        fighter.facingFlags |= LCharacter::FACING_LEFT;
}

// Only the low byte counts and it is read as signed, so 0xff gives -1.
std::int8_t actionDirection(const LCharacter& fighter) {
    return static_cast<std::int8_t>(fighter.actionSpeed() & 0xff);
}

void setActionDirection(LCharacter& fighter, std::int8_t direction) {
    fighter.actionSpeed() = direction;
}

// The argument slot holds an integer in other actions, such as the jump direction. Read it as a
// float only after setActionArgFloat, or after storing 0, whose bits are also 0.0f.
float actionArgFloat(const LCharacter& fighter) {
    return std::bit_cast<float>(fighter.actionArg());
}

void setActionArgFloat(LCharacter& fighter, float value) {
    fighter.actionArg() = std::bit_cast<std::int32_t>(value);
}

void showTrail1(LCharacter& fighter, const float colour[4]) {
    fighter.trail1On = 1;
    for (int i = 0; i < 4; ++i)
        fighter.trail1.colour[i] = colour[i];
}

// The fighter is passed as the effect's owner in either case. With follow its handle is passed a
// second time, and 0 takes that place for an effect that stays where it appears.
void spawnFighterEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                        bool facingLeft, bool follow) {
    spawnEffectAt(effectId, fighter.handle, follow ? fighter.handle : 0, at, facingLeft ? 1 : 0, 0,
                  0.0f);
}
