// The default onApplyHit hook: what the step's hit result does to the fighter once the whole
// collision pass has run. The guard, throw and damage reactions take the hit points and gauges,
// push the fighter (or, at a wall, its attacker) back and enter the reaction action.
#include <algorithm>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/object_table.h"
#include "game/fighter/movement_support.h"

namespace {

// A push is at most this fast either way; the stored push speed is a tenth of it, reversed.
constexpr float RECEIVED_HIT_PUSH_LIMIT = 2.0f;
constexpr float RECEIVED_HIT_PUSH_DIVISOR = -10.0f;
// The owned effects fade out over this many steps when their owner is hit.
constexpr std::int32_t RECEIVED_HIT_EFFECT_FADE = 10;
constexpr std::uint8_t RECEIVED_HIT_GUARDED = 4;
constexpr std::uint8_t RECEIVED_HIT_PARRIED = 5;
constexpr std::uint8_t RECEIVED_HIT_GUARD_NO_STUN = 12;
constexpr std::uint8_t RECEIVED_HIT_FINISHER = 2;
constexpr std::uint8_t RECEIVED_HIT_BOX_THROW = 2;
constexpr std::uint8_t RECEIVED_HIT_BOX_ESCAPABLE_THROW = 7;
constexpr std::int32_t RECEIVED_HIT_CHARACTER11 = 11;

LCharacter* receivedHitFighterOf(std::uint32_t handle) {
    return LObject::asCharacter(objectFromHandle(handle));
}

// Whether this step's collision pass wrote the confirmation a reaction acts on. The handles
// outlive the step when the reaction enters no action; on those later steps the reaction runs
// again for its action and hold, but its damage, gauges and push-back were given already: a
// second gauge award of zero would restart the training refill delay every step, and a second
// push would keep re-arming the wall push or pushing the attacker off the wall.
bool receivedHitConfirmedNow(const LCharacter& fighter, std::uint8_t confirmation) {
    return (fighter.confirmedThisStep & confirmation) != 0;
}

// The damage of a blow or a throw: hit points never stay below 0, the limit follows them down.
void receivedHitTakeDamage(LCharacter& fighter, std::int32_t damage, std::int32_t limitDamage) {
    LCharacter::addHp(fighter, -damage);
    LCharacter::addRecoverableHp(fighter, -limitDamage);
    if (fighter.hp < 0) {
        LCharacter::addRecoverableHp(fighter, fighter.hp);
        LCharacter::setHp(fighter, 0);
    }
}

// Away from the walls the fighter keeps the push for its reaction action to hand on at a wall;
// at a wall the attacker is pushed back instead, unless the push leads away from that wall.
void receivedHitWallPush(LCharacter& fighter, LHit& attacker, float x) {
    const std::uint8_t contact = fighter.contactFlags;
    if ((contact & (LMove::CONTACT_LEFT_WALL | LMove::CONTACT_RIGHT_WALL)) == 0) {
        fighter.wallPushPending = 1;
        fighter.wallPushSpeed = x / RECEIVED_HIT_PUSH_DIVISOR;
        return;
    }
    if ((x > 0.0f && (contact & LMove::CONTACT_LEFT_WALL)) ||
        (x < 0.0f && (contact & LMove::CONTACT_RIGHT_WALL)))
        x = 0.0f;
    attacker.pushBackVelocity = x / RECEIVED_HIT_PUSH_DIVISOR;
    fighter.wallPushPending = 0;
    fighter.wallPushSpeed = 0.0f;
}

// The guarding fighter's actions in which its attacker is not pushed back: character 11's
// guarding specials, the staggers, the charges and the charge attacks.
bool receivedHitGuardHoldsAttacker(const LCharacter& fighter) {
    const std::uint16_t action = fighter.actionId;
    if (fighter.characterId() == RECEIVED_HIT_CHARACTER11 &&
        ((action >= 107 && action <= 110) || (action >= 113 && action <= 116)))
        return true;
    return action == 278 || action == 279 || action == 34 || action == 59 || action == 271;
}

// The guard's own damage and gauges: only for a fighter that takes damage, and hit points only
// for an attack that chips (a finisher type or a guard layer).
void receivedHitGuardDamage(LCharacter& fighter) {
    if ((fighter.hitStateFlags & LCharacter::HIT_STATE_TAKES_DAMAGE) == 0)
        return;
    if (fighter.hitType != 0 || fighter.guardLayer != 0) {
        LCharacter::addHp(fighter, -fighter.damage);
        if (fighter.hp < 0) {
            LCharacter::addRecoverableHp(fighter, fighter.hp);
            LCharacter::setHp(fighter, 0);
        }
        LCharacter::addRecoverableHp(fighter, -fighter.limitDamage);
    }
    LCharacter::awardHitGauges(&fighter);
}

bool receivedHitGuardStunMotion(std::uint16_t motion) {
    return motion == 4030 || motion == 4035 || motion == 4130 || motion == 4135;
}

// Each owned effect still running fades out.
void receivedHitFadeOwnedEffects(const LCharacter& fighter) {
    for (int i = 0; i < LCharacter::OWNED_EFFECT_LIST_COUNT; ++i) {
        LEffect* effect = fighter.ownedEffect(i);
        if (effect && effect->lifeState < LObject::LIFE_ENDING &&
            effect->endMode != LEffect::END_MODE_FADING)
            effect->startFadeOut(RECEIVED_HIT_EFFECT_FADE);
    }
}

// The hit motions after which a grounded hit first turns the fighter to its opponent.
bool receivedHitTurnMotion(std::uint16_t motion) {
    switch (motion) {
    case 5010:
    case 5020:
    case 5110:
    case 5120:
    case 5210:
    case 5220:
    case 5310:
    case 5320:
    case 5510:
    case 5610:
    case 5650:
    case 5710:
    case 5720:
    case 5810:
    case 5820:
    case 5830:
    case 5840:
    case 5850:
    case 5870:
    case 5880:
    case 5910:
        return true;
    default:
        return false;
    }
}

// The crouching and low-guard motions a grounded hit of kind 0 knocks back crouching.
bool receivedHitCrouchingMotion(std::uint16_t motion) {
    return motion == 210 || motion == 220 || motion == 250 || (motion >= 1110 && motion <= 1130) ||
           (motion >= 4110 && motion <= 4140) || (motion >= 5310 && motion <= 5320);
}

// The down delay of the knock-back with a delay: kinds 9 and 20 give 30, 21 to 29 give 40 to
// 120, 51 gives 22.
std::int16_t receivedHitDownDelay(std::uint8_t kind) {
    if (kind == 9 || kind == 20)
        return 30;
    if (kind == 51)
        return 22;
    return static_cast<std::int16_t>(40 + (kind - 21) * 10);
}

// The reactions of kinds 0 and 1: the colour flash, the turn out of a hit motion, then by
// ground or air the knock-back that fits the fighter's pose.
void receivedHitKnockReaction(LCharacter& f, bool reeling) {
    const std::int16_t stun = f.stunFrames;
    const float dx = f.hitDirection.x;
    const float dy = f.hitDirection.y;
    const float speed = f.hitKnockSpeed;
    LCharacter::setHitTint(&f, stun, f.hitAttribute);
    if (!reeling && receivedHitTurnMotion(f.motionId))
        f.applyFacing();
    LCharacter::applyStageCollision(&f);
    if (reeling) {
        LCharacter::clearHitHistory(f);
        return;
    }
    if (isGrounded(f)) {
        if (f.resultKind == 1 || f.motionId == 5810 || f.motionId == 5820)
            f.enterAction289(stun, dx, dy, speed);
        else if (receivedHitCrouchingMotion(f.motionId))
            f.enterAction275(stun, dx, speed);
        else
            f.enterAction273(stun, dx, speed);
        return;
    }
    f.applyFacing();
    if (f.resultKind == 1)
        f.enterAction289(stun, dx, dy, speed);
    else
        f.enterAction287();
}

// The reaction action of a damaging hit by its result kind. A fighter already reeling (278, 279
// or 282) mostly only forgets the hit.
void receivedHitReaction(LCharacter& f) {
    const std::uint16_t action = f.actionId;
    const bool reeling = action == 278 || action == 279 || action == 282;
    const bool timedStun = action == 282;
    const std::uint8_t kind = f.resultKind;
    const std::int16_t stun = f.stunFrames;
    const float dx = f.hitDirection.x;
    const float dy = f.hitDirection.y;
    const float speed = f.hitKnockSpeed;
    switch (kind) {
    case 0:
    case 1:
        receivedHitKnockReaction(f, reeling);
        return;
    case 2:
    case 3:
        if (timedStun)
            LCharacter::clearHitHistory(f);
        else if (kind == 2)
            f.enterAction283();
        else
            f.enterAction284();
        return;
    case 6:
        if (reeling)
            LCharacter::clearHitHistory(f);
        else if (isGrounded(f))
            f.enterAction278(stun);
        else
            f.enterAction279(stun);
        return;
    case 7:
        if (timedStun)
            LCharacter::clearHitHistory(f);
        else
            f.enterAction289(stun, dx, dy, speed);
        return;
    case 8:
        f.applyFacing();
        f.enterAction282(stun);
        return;
    case 10:
        if (reeling)
            LCharacter::clearHitHistory(f);
        else
            f.enterAction291(stun, dx, dy, speed);
        f.resultKind = 0;
        return;
    case 11:
        f.enterAction289(stun, dx, dy, speed);
        return;
    case 13:
    case 14:
        if (reeling)
            LCharacter::clearHitHistory(f);
        else
            f.enterAction292(stun, dx, dy, speed, kind == 13 ? 0 : 1);
        return;
    default:
        break;
    }
    if (kind == 9 || (kind >= 20 && kind <= 29) || kind == 51) {
        if (reeling)
            LCharacter::clearHitHistory(f);
        else
            f.enterAction290(stun, dx, dy, speed, receivedHitDownDelay(kind));
    }
}

} // namespace

void LCharacter::applyReceivedHit(LCharacter* fighter) {
    if (!fighter)
        return;
    const bool hadLimit = fighter->hpRecoverLimit > 0;
    guardReaction(fighter);
    throwReaction(fighter);
    damageReaction(fighter);
    if (hadLimit && fighter->hpRecoverLimit <= 0 && fighter->hitType == RECEIVED_HIT_FINISHER)
        fighter->fighterFlags |= FIGHTER_FINISHED_BY_HIT;
}

void LCharacter::guardReaction(LCharacter* fighter) {
    if (!fighter || (fighter->guardedTarget == 0 && fighter->guardedBy == 0))
        return;
    LCharacter& f = *fighter;
    const bool now = receivedHitConfirmedNow(f, CONFIRMED_GUARD);
    LHit* attacker = now ? LObject::asHit(objectFromHandle(f.guardedBy)) : nullptr;
    if (attacker) {
        const float x = std::clamp(f.hitKnockSpeed * f.hitDirection.x, -RECEIVED_HIT_PUSH_LIMIT,
                                   RECEIVED_HIT_PUSH_LIMIT);
        applyStageCollision(&f);
        receivedHitWallPush(f, *attacker, x);
        if (receivedHitGuardHoldsAttacker(f))
            attacker->pushBackVelocity = 0.0f;
    }
    switch (f.resultKind) {
    case RECEIVED_HIT_GUARDED:
        if (receivedHitGuardStunMotion(f.motionId))
            f.applyFacing();
        if (now)
            receivedHitGuardDamage(f);
        f.enterGuardStun(f.stunFrames, f.hitKnockSpeed, f.hitDirection.x, f.guardFreezeFrames);
        break;
    case RECEIVED_HIT_PARRIED:
        if (now)
            awardHitGauges(&f);
        f.enterParryEnd();
        break;
    case RECEIVED_HIT_GUARD_NO_STUN:
        if (now)
            receivedHitGuardDamage(f);
        break;
    default:
        break;
    }
    // Through the fighter-operation table, the one entry of the round's end that the object
    // manager calls as well.
    if (f.hpRecoverLimit <= 0)
        fighterEnterRoundEndState(f);
}

void LCharacter::throwReaction(LCharacter* fighter) {
    if (!fighter)
        return;
    LCharacter& f = *fighter;
    LHit* thrower = LObject::asHit(objectFromHandle(f.thrownBy));
    if (!thrower)
        return;
    f.wallPushTarget = f.thrownBy;
    applyHitSortBias(receivedHitFighterOf(f.opponentHandle));
    if (receivedHitConfirmedNow(f, CONFIRMED_THROW)) {
        if (battleLockWord() == 0 && (f.hitStateFlags & HIT_STATE_TAKES_DAMAGE))
            receivedHitTakeDamage(f, f.throwDamage, f.throwLimitDamage);
        // A throw pushes by its speed alone, away from the wall the fighter stands at.
        const float push = std::min(f.hitKnockSpeed, RECEIVED_HIT_PUSH_LIMIT);
        if (f.contactFlags & CONTACT_RIGHT_WALL) {
            thrower->pushBackVelocity = push / RECEIVED_HIT_PUSH_DIVISOR;
        } else if (f.contactFlags & CONTACT_LEFT_WALL) {
            thrower->pushBackVelocity = push / -RECEIVED_HIT_PUSH_DIVISOR;
        } else {
            f.wallPushPending = 1;
            f.wallPushSpeed = f.hitKnockSpeed / RECEIVED_HIT_PUSH_DIVISOR;
        }
    }

    if (f.resultKind != 0)
        return;
    const std::uint16_t holdMotion = thrower->frameEvents.holdAnime;
    if (f.hitBoxKind == RECEIVED_HIT_BOX_THROW && f.actionId != 299)
        f.enterHeld(holdMotion);
    else if (f.hitBoxKind == RECEIVED_HIT_BOX_ESCAPABLE_THROW && f.actionId != 300)
        f.enterHeldEscapable(holdMotion);
}

void LCharacter::damageReaction(LCharacter* fighter) {
    if (!fighter || fighter->damagedBy == 0)
        return;
    LCharacter& f = *fighter;
    receivedHitFadeOwnedEffects(f);
    LHit* attacker = LObject::asHit(objectFromHandle(f.damagedBy));
    if (!attacker)
        return;
    f.wallPushTarget = f.damagedBy;
    LCharacter* opponent = receivedHitFighterOf(f.opponentHandle);
    applyHitSortBias(opponent);
    const bool now = receivedHitConfirmedNow(f, CONFIRMED_DAMAGE);

    if (now && battleLockWord() == 0 && (f.hitStateFlags & HIT_STATE_TAKES_DAMAGE)) {
        receivedHitTakeDamage(f, f.damage, f.limitDamage);
        awardHitGauges(&f);
    }

    const float x =
        std::clamp(f.hitDirection.x * std::min(f.hitKnockSpeed, RECEIVED_HIT_PUSH_LIMIT),
                   -RECEIVED_HIT_PUSH_LIMIT, RECEIVED_HIT_PUSH_LIMIT);
    applyStageCollision(&f);
    if (now) {
        receivedHitWallPush(f, *attacker, x);
        // A charging opponent, a hit that does not knock back and an airborne fighter push no
        // attacker back.
        if ((opponent && (opponent->actionId == 34 || opponent->actionId == 59)) ||
            f.resultKind != 0 || !isGrounded(f))
            attacker->pushBackVelocity = 0.0f;
    }

    receivedHitReaction(f);

    LCharacter* holder = LObject::asCharacter(attacker);
    if (holder && f.isRegisteredMain() && holder->isRegisteredMain())
        f.followHolder(*holder);
}
