// The guard checks the guard phase runs before the collision pass: whether the fighter may guard
// in its action, the guard the strike layers of a threatening attack ask for (0x02 standing,
// 0x04 crouching, 0x01 either), the guard stun's switch between its stances, and the guard that
// a nearby attack and the held directions decide.
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_queries.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint16_t GUARD_CHECK_STUN_ACTION = 269;
constexpr std::uint16_t GUARD_CHECK_DASH_ACTION = 4;
constexpr std::uint16_t GUARD_CHECK_MOTION_STUN_STANDING = 4035;
constexpr std::uint16_t GUARD_CHECK_MOTION_STUN_CROUCHING = 4135;

// facingFlags: the opponent is to the left; either side direction counts as back.
constexpr std::uint8_t GUARD_CHECK_OPPONENT_LEFT = 0x04;
constexpr std::uint8_t GUARD_CHECK_EITHER_IS_BACK = 0x40;

constexpr std::uint8_t GUARD_CHECK_LAYER_EITHER = 0x01;
constexpr std::uint8_t GUARD_CHECK_LAYER_STANDING = 0x02;
constexpr std::uint8_t GUARD_CHECK_LAYER_CROUCHING = 0x04;

// An attack this near the body (two body half-widths and a half beyond the reach the query
// measures) is guarded before it arrives.
constexpr float GUARD_CHECK_MARGIN_HALF_WIDTHS = 2.0f;
constexpr float GUARD_CHECK_MARGIN_EXTRA = 0.5f;
// An airborne opponent this close across is straight above: either side direction guards it.
constexpr float GUARD_CHECK_ABOVE_RANGE = 0.15f;
// Character 14's action 198 is guarded in its first two frames, before any attack box of it
// comes near.
constexpr std::int32_t GUARD_CHECK_EARLY_CHARACTER = 14;
constexpr std::uint16_t GUARD_CHECK_EARLY_ACTION = 198;
constexpr std::int16_t GUARD_CHECK_EARLY_LAST_FRAME = 1;

bool guardCheckStandingGuard(std::uint16_t action) {
    return action == 256 || action == 257;
}

bool guardCheckCrouchingGuard(std::uint16_t action) {
    return action == 259 || action == 260;
}

bool guardCheckReadsPrevious(const LCharacter& fighter) {
    return (fighter.guardFlags & LCharacter::GUARD_READS_PREVIOUS) != 0;
}

// The guard stun again, with the motion of the other stance and what remains of the stun: its
// frames (plus extraFrames), push speed, direction and start delay. enterGuardStun scales the
// speed by knockScale once more.
void guardCheckReenterStun(LCharacter& fighter, std::uint16_t motion, std::int32_t extraFrames) {
    fighter.motionId = motion;
    fighter.enterGuardStun(static_cast<std::int16_t>(fighter.actionCounter() + extraFrames),
                           actionSpeedFloat(fighter), fighter.knockDirection.x,
                           static_cast<std::int16_t>(fighter.actionDelay()));
}

// Crouching guard with down held, else standing guard; a guard of that stance goes on as it is.
void guardCheckEnterByDown(LCharacter& fighter, std::uint32_t held) {
    if (held & CommandInput::DIRECTION_DOWN) {
        if (!guardCheckCrouchingGuard(fighter.actionId))
            fighter.enterCrouchGuard();
    } else if (!guardCheckStandingGuard(fighter.actionId)) {
        fighter.enterStandGuard();
    }
}

bool guardCheckEarlyThreat(const LCharacter& fighter) {
    const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
    return opponent && opponent->characterId() == GUARD_CHECK_EARLY_CHARACTER &&
           opponent->actionId == GUARD_CHECK_EARLY_ACTION &&
           opponent->actionFrame <= GUARD_CHECK_EARLY_LAST_FRAME;
}

bool guardCheckOpponentAbove(const LCharacter& fighter) {
    const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
    if (!opponent || isGrounded(*opponent))
        return false;
    const float across = fighter.position.x - opponent->position.x;
    return across >= -GUARD_CHECK_ABOVE_RANGE && across <= GUARD_CHECK_ABOVE_RANGE;
}

} // namespace

bool LCharacter::canGuard() const {
    const std::uint16_t action = actionId;
    if ((action >= 1 && action <= 3) || (action >= 5 && action <= 8) || action == 13)
        return true;
    if (action == 14 || action == 18)
        return landingRecovery <= 0;
    if ((action >= 256 && action <= 264) || action == 274 || action == 276)
        return true;
    if (action != GUARD_CHECK_DASH_ACTION)
        return false;
    // Dash style 2 may guard once it brakes (530, 540); style 3 through its run (520 on).
    const std::uint32_t dashKind = movementRecord(*this).dashKind;
    return (dashKind == 2 && motionId >= 530 && motionId <= 540) ||
           (dashKind == 3 && motionId >= 520 && motionId <= 540);
}

bool LCharacter::autoGuardCheck(bool keepStance) {
    const bool inStun = actionId == GUARD_CHECK_STUN_ACTION;
    if (!inStun && !canGuard())
        return false;
    const std::uint8_t layers = queryThreatBits(*this, guardCheckReadsPrevious(*this));
    // keepStance leaves a fighter outside the guard actions as it is; one in the other stance's
    // guard still switches.
    if (layers & GUARD_CHECK_LAYER_STANDING) {
        if (inStun)
            guardCheckReenterStun(*this, GUARD_CHECK_MOTION_STUN_STANDING, 1);
        else if ((!keepStance || guardCheckCrouchingGuard(actionId)) &&
                 !guardCheckStandingGuard(actionId))
            enterStandGuard();
    } else if (layers & GUARD_CHECK_LAYER_CROUCHING) {
        if (inStun)
            guardCheckReenterStun(*this, GUARD_CHECK_MOTION_STUN_CROUCHING, 1);
        else if ((!keepStance || guardCheckStandingGuard(actionId)) &&
                 !guardCheckCrouchingGuard(actionId))
            enterCrouchGuard();
    } else if (layers & GUARD_CHECK_LAYER_EITHER) {
        if (!inStun && !keepStance && !guardCheckStandingGuard(actionId) &&
            !guardCheckCrouchingGuard(actionId))
            enterStandGuard();
    } else {
        return false;
    }
    guardFlags |= GUARD_HANDLED;
    return true;
}

bool LCharacter::switchGuardStunStance(bool addFrame) {
    if (actionId != GUARD_CHECK_STUN_ACTION || (guardFlags & GUARD_HANDLED))
        return false;
    const bool down = (movementHeldWord(*this) & CommandInput::DIRECTION_DOWN) != 0;
    const std::int32_t extraFrames = addFrame ? 1 : 0;
    if ((motionId == 4030 || motionId == 4035) && down) {
        guardCheckReenterStun(*this, GUARD_CHECK_MOTION_STUN_CROUCHING, extraFrames);
        return true;
    }
    if ((motionId == 4130 || motionId == 4135) && !down) {
        guardCheckReenterStun(*this, GUARD_CHECK_MOTION_STUN_STANDING, extraFrames);
        return true;
    }
    return false;
}

bool LCharacter::proximityGuardCheck(bool checkCanGuard, bool forced) {
    if (guardFlags & GUARD_DECIDED)
        return true;
    applyStageCollision(this);
    if (!isGrounded(*this) || (checkCanGuard && !canGuard()))
        return false;
    const bool previous = guardCheckReadsPrevious(*this);
    const float margin = movementRecord(*this).bodyHalfWidth() * GUARD_CHECK_MARGIN_HALF_WIDTHS +
                         GUARD_CHECK_MARGIN_EXTRA;
    const bool near =
        findNearbyAttack(*this, previous, margin) != 0 || queryThreatBits(*this, previous) != 0;
    if (!near && !guardCheckEarlyThreat(*this))
        return false;

    const std::uint32_t held = movementHeldWord(*this);
    const bool left = (held & CommandInput::DIRECTION_LEFT) != 0;
    const bool right = (held & CommandInput::DIRECTION_RIGHT) != 0;
    const bool opponentLeft = (facingFlags & GUARD_CHECK_OPPONENT_LEFT) != 0;
    const bool back = ((facingFlags & GUARD_CHECK_EITHER_IS_BACK) && (left || right)) ||
                      (left && !opponentLeft) || (right && opponentLeft);
    if (back || forced) {
        if (forced)
            guardFlags |= GUARD_HANDLED;
        guardCheckEnterByDown(*this, held);
        return true;
    }
    if (!(left || right) || !guardCheckOpponentAbove(*this))
        return false;
    guardCheckEnterByDown(*this, held);
    return true;
}
