// The gauge techniques every character has: the charge (271) and its charged attack (34), which
// drain the third gauge; the parry stance (265 to 268) and its end (270), which shows the parry
// spark; the escape hop (19), a back hop out of an attack, a guard stun or a hold; and the burst
// (69), a short forward push. The move-start hooks pay for them; nothing here spends gauge 1.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/fighter_phase_support.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint16_t TECHNIQUE_ESCAPE_HOP = 19;
constexpr std::uint16_t TECHNIQUE_CHARGE_ATTACK = 34;
constexpr std::uint16_t TECHNIQUE_BURST = 69;
constexpr std::uint16_t TECHNIQUE_PARRY_STANCE = 265;
constexpr std::uint16_t TECHNIQUE_PARRY_STANCE_2 = 266;
constexpr std::uint16_t TECHNIQUE_CROUCH_PARRY = 267;
constexpr std::uint16_t TECHNIQUE_CROUCH_PARRY_2 = 268;
constexpr std::uint16_t TECHNIQUE_GUARD_STUN = 269;
constexpr std::uint16_t TECHNIQUE_PARRY_END = 270;
constexpr std::uint16_t TECHNIQUE_CHARGE = 271;

constexpr std::uint16_t MOTION_ESCAPE_HOP = 620;
constexpr std::uint16_t MOTION_ESCAPE_LANDING = 640;
constexpr std::uint16_t MOTION_BURST = 1410;
constexpr std::uint16_t MOTION_CHARGE = 1420;
constexpr std::uint16_t MOTION_CHARGE_ATTACK = 1425;
constexpr std::uint16_t MOTION_FULL_CHARGE_ATTACK = 1427;
constexpr std::uint16_t MOTION_GUARD_END = 4040;
constexpr std::uint16_t MOTION_PARRY_STANCE = 4310;
constexpr std::uint16_t MOTION_PARRY_STANCE_2 = 4320;
constexpr std::uint16_t MOTION_PARRY_END = 4340;
constexpr std::uint16_t MOTION_CROUCH_PARRY_2 = 4420;
constexpr std::uint16_t MOTION_CROUCH_PARRY_END = 4440;

constexpr std::int32_t EFFECT_HOP_FROM_OTHER = 39;
constexpr std::int32_t EFFECT_HOP_RING = 40;
constexpr std::int32_t EFFECT_HOP_FROM_GUARD = 41;
constexpr std::int32_t EFFECT_HOP_FROM_ATTACK = 42;
constexpr std::int32_t EFFECT_CHARGE_AURA = 43;
constexpr std::int32_t EFFECT_CHARGE_SPARK_FIRST = 44; // 44 to 46 by the charge's length
constexpr std::int32_t EFFECT_HOP_DUST = 32;
constexpr std::int32_t EFFECT_PARRY_STANCE = 51;
constexpr std::int32_t EFFECT_PARRY_SPARK = 52;
constexpr std::int32_t SE_CHARGE = 42;
constexpr std::int32_t SE_PARRY_STANCE = 78;
constexpr std::int32_t SE_HOP = 82;
constexpr std::int32_t SE_HOP_SLIDE = 128;
constexpr std::int32_t SE_PARRY = 314;

constexpr float TECHNIQUE_EFFECT_HEIGHT = 1.14f;
constexpr float HOP_EFFECT_HEIGHT = 1.0f;
constexpr float HOP_DUST_HEIGHT = -0.1f;
constexpr std::int16_t CHARGE_FLASH_FRAMES = 6;
constexpr std::int16_t TECHNIQUE_FLASH_FRAMES = 8;
constexpr std::int16_t TECHNIQUE_REFILL_DELAY = 150;
constexpr float CHARGE_TRAIL_COLOUR[4] = {1.0f, 0.0f, 55.0f / 255.0f, 1.0f};
constexpr std::uint8_t CHARGE_TINT = 2;

// The charge: the first 5 frames only build up (so it never ends sooner); from then on it takes
// up to 4 of gauge 3 a frame for at most 30 frames. Its length picks the spark: longer than 4
// (every charge), 16 and 29 frames.
constexpr std::int16_t CHARGE_BUILD_UP_FRAMES = 5;
constexpr std::int16_t CHARGE_LAST_FRAME = 30;
constexpr std::int32_t CHARGE_TAKE_PER_FRAME = 4;
constexpr std::int16_t CHARGE_MIDDLE_FRAMES = 16;
constexpr std::int16_t CHARGE_LONG_FRAMES = 29;
constexpr std::int16_t CHARGE_FULL = 100;
constexpr std::uint32_t CHARGE_BUTTONS = CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
// The charged attack can be cancelled once its presented frame is past 22, when it connected
// with a charge of 50 or more.
constexpr std::uint16_t CHARGE_CANCEL_AFTER_FRAME = 22;
constexpr std::int16_t CHARGE_CANCEL_MINIMUM = 50;
constexpr int CHARGE_MATCH_DASH_L = 0;
constexpr int CHARGE_MATCH_DASH_R = 1;
constexpr int CHARGE_MATCH_DASH_UL_L = 2;
constexpr int CHARGE_MATCH_DASH_UR_R = 3;
constexpr int CHARGE_MATCH_HIGH_JUMP = 4;

constexpr std::int16_t CROUCH_PARRY_FRAMES = 15;

// A hop or burst that starts this soon after a hit or guard reaction is a reversal.
constexpr std::int16_t REVERSAL_WINDOW = 5;
constexpr std::uint8_t UNTOUCHABLE_BITS =
    LCharacter::HIT_STATE_HITTABLE | LCharacter::HIT_STATE_THROWABLE;
// escapeOrigin values.
constexpr std::uint8_t ESCAPE_FROM_OTHER = 0;
constexpr std::uint8_t ESCAPE_FROM_ATTACK = 1;
constexpr std::uint8_t ESCAPE_FROM_GUARD_STUN = 2;
constexpr std::uint8_t ESCAPE_FROM_HOLD = 3;
// A hop out of an attack stays in the hop, touchable again, for this many steps.
constexpr std::int32_t ESCAPE_TOUCHABLE_WAIT = 2;
constexpr float ESCAPE_FALL_LIMIT = -0.5f;
constexpr float ESCAPE_SLIDE_EARLY_BRAKE = 20.0f;
constexpr float ESCAPE_SLIDE_LATE_BRAKE = 10.0f;
constexpr std::int32_t DOUBLE_HOP_CHARACTER = 11;

// The burst: 0.15 a frame toward the facing, cut to 40% once on its first push contact, then
// from presented frame 3 a push of 0.05 that brakes to a stop over 7 frames.
constexpr float BURST_SPEED = 0.15f;
constexpr float BURST_PUSH_SPEED = 0.05f;
constexpr float BURST_CONTACT_FACTOR = 0.4f;
constexpr float BURST_BRAKE_FRAMES = 7.0f;
constexpr std::int16_t BURST_COUNTER_FRAMES = 4;
constexpr std::int16_t BURST_CONTACT_AFTER_FRAME = 1;
constexpr std::uint16_t BURST_PUSH_FRAME = 3;
constexpr std::int32_t BURST_NO_CONTACT = 0;
constexpr std::int32_t BURST_CONTACT_SEEN = 1;
constexpr std::int32_t BURST_SLOWED = 2;

float wordFloat(std::int32_t word) {
    return std::bit_cast<float>(word);
}

std::int32_t floatWord(float value) {
    return std::bit_cast<std::int32_t>(value);
}

Vec3 aboveFighter(const LCharacter& fighter, float height) {
    return Vec3{fighter.position.x, fighter.position.y + height, fighter.position.z};
}

// An effect owned by and following the fighter, with its facing; endsWithAction fades it once
// the fighter's action changes.
std::uint32_t spawnTechniqueEffect(const LCharacter& fighter, std::int32_t effectId,
                                   bool endsWithAction) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.ownerHandle = fighter.handle;
    request.position = aboveFighter(fighter, TECHNIQUE_EFFECT_HEIGHT);
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.attachHandle = fighter.handle;
    request.followAction = endsWithAction ? 1 : 0;
    return spawnEffect(request);
}

// The charge aura ends at once, unless it is gone, already finishing or already fading.
void endChargeAura(const LCharacter& fighter) {
    LEffect* aura = LObject::asEffect(objectFromHandle(fighter.chargeEffect));
    if (!aura || aura->isDead() || aura->lifeState >= LObject::LIFE_ENDING ||
        aura->endMode == LEffect::END_MODE_FADING)
        return;
    aura->startFadeOut(0);
}

bool isHitOrGuardReaction(std::uint16_t action) {
    return action == TECHNIQUE_GUARD_STUN || action == 272 || action == 273 || action == 275 ||
           (action >= 277 && action <= 300);
}

// Run before the change: the hop or burst is a reversal when the fighter left a hit or guard
// reaction (or is in the parry end) no more than 5 frames ago.
void markReversal(LCharacter& fighter) {
    if ((isHitOrGuardReaction(fighter.prevActionId) || fighter.actionId == TECHNIQUE_PARRY_END) &&
        fighter.actionFrame <= REVERSAL_WINDOW)
        fighter.reversalMark = 1;
}

std::uint8_t escapeOriginOf(std::uint16_t action) {
    if (action >= 30 && action <= 255)
        return ESCAPE_FROM_ATTACK;
    if (action == TECHNIQUE_GUARD_STUN)
        return ESCAPE_FROM_GUARD_STUN;
    if (action == 299 || action == 300)
        return ESCAPE_FROM_HOLD;
    return ESCAPE_FROM_OTHER;
}

// The parry steps begin with the hittable bit as it was, which the change would set again.
void beginKeepingHittable(LCharacter& fighter) {
    const std::uint8_t hittable = fighter.hitStateFlags & LCharacter::HIT_STATE_HITTABLE;
    fighter.beginAction(true, true);
    fighter.hitStateFlags = static_cast<std::uint8_t>(
        (fighter.hitStateFlags & ~LCharacter::HIT_STATE_HITTABLE) | hittable);
}

void chargeTrail(LCharacter& fighter) {
    showTrail1(fighter, CHARGE_TRAIL_COLOUR);
    if (fighter.eventFlags & LCharacter::EVENT_TECHNIQUE_COLOR)
        fighter.tintKind = CHARGE_TINT;
}

bool chargeButtonsHeld(const LCharacter& fighter) {
    return (movementHeldWord(fighter) & CHARGE_BUTTONS) == CHARGE_BUTTONS;
}

std::int32_t chargeLength(std::int16_t frames) {
    if (frames > CHARGE_LONG_FRAMES)
        return 2;
    if (frames > CHARGE_MIDDLE_FRAMES)
        return 1;
    return 0;
}

bool commonMatched(LCharacter& fighter, int state) {
    return fighter.commonMatchState(state).matched != 0;
}

void clearCommonMatch(LCharacter& fighter, int state) {
    fighter.commonMatchState(state) = MotionMatchState{};
}

// The screen direction of the held side directions: left -1, right +1, else 0.
std::int8_t heldSideDirection(const LCharacter& fighter) {
    const std::uint32_t held = movementHeldWord(fighter);
    if (held & CommandInput::DIRECTION_LEFT)
        return -1;
    if (held & CommandInput::DIRECTION_RIGHT)
        return 1;
    return 0;
}

// The cancels of a connected charged attack: a high jump, a jump or a dash either way (the
// dashes flash white). True when one of them started an action.
bool cancelChargeAttack(LCharacter& fighter) {
    const std::uint32_t held = movementHeldWord(fighter);
    if (commonMatched(fighter, CHARGE_MATCH_HIGH_JUMP)) {
        clearCommonMatch(fighter, CHARGE_MATCH_HIGH_JUMP);
        fighter.enterHighJumpStart(heldSideDirection(fighter));
        return true;
    }
    if (held & CommandInput::DIRECTION_UP) {
        fighter.enterJumpStart(heldSideDirection(fighter));
        return true;
    }
    if (held & CommandInput::DIRECTION_DOWN)
        return false;
    if (commonMatched(fighter, CHARGE_MATCH_DASH_R)) {
        clearCommonMatch(fighter, CHARGE_MATCH_DASH_R);
        clearCommonMatch(fighter, CHARGE_MATCH_DASH_UR_R);
        if (facesLeft(fighter))
            fighter.enterBackDash(1);
        else
            fighter.enterForwardDash();
    } else if (commonMatched(fighter, CHARGE_MATCH_DASH_L)) {
        clearCommonMatch(fighter, CHARGE_MATCH_DASH_L);
        clearCommonMatch(fighter, CHARGE_MATCH_DASH_UL_L);
        if (facesLeft(fighter))
            fighter.enterForwardDash();
        else
            fighter.enterBackDash(-1);
    } else {
        return false;
    }
    fighter.setKnockdownColor(TECHNIQUE_FLASH_FRAMES);
    // A fighter without a forward dash stays in the attack.
    return fighter.actionChanged != 0;
}

// How the hop ends by what it started from: out of a hold it stands up, out of the guard stun it
// stands; otherwise it waits, hittable and throwable again, before it stands.
void endEscapeHop(LCharacter& fighter) {
    switch (fighter.escapeOrigin) {
    case ESCAPE_FROM_HOLD:
        fighter.enterStandUp();
        return;
    case ESCAPE_FROM_GUARD_STUN:
        fighter.enterStand();
        return;
    default:
        fighter.hitStateFlags |= UNTOUCHABLE_BITS;
        if (fighter.actionCounter() >= ESCAPE_TOUCHABLE_WAIT)
            fighter.enterStand();
        else
            ++fighter.actionCounter();
        return;
    }
}

void slowEscapeSlide(LCharacter& fighter, float amount) {
    setActionArgFloat(fighter, std::max(actionArgFloat(fighter) - amount, 0.0f));
}

// The ground slide: it brakes gently through the hop motion and harder through the landing;
// actionSpeed holds the facing's sign, so the fighter moves against it.
void escapeHopSlide(LCharacter& fighter, float speed) {
    if (fighter.actionStep == 0) {
        slowEscapeSlide(fighter, speed / ESCAPE_SLIDE_EARLY_BRAKE);
        if (motionEnded(fighter)) {
            fighter.motionId = MOTION_ESCAPE_LANDING;
            fighter.actionStep = 1;
        }
    } else {
        slowEscapeSlide(fighter, speed / ESCAPE_SLIDE_LATE_BRAKE);
        if (motionEnded(fighter)) {
            fighter.velocity = Vec3{};
            endEscapeHop(fighter);
            return;
        }
    }
    const float step = static_cast<float>(actionDirection(fighter)) * actionArgFloat(fighter);
    fighter.velocity = Vec3{step, 0.0f, 0.0f};
    fighter.position.x -= step;
}

void escapeHopAirborne(LCharacter& fighter) {
    fighter.velocity.y = std::max(fighter.velocity.y - fighter.gravity, ESCAPE_FALL_LIMIT);
    moveByVelocity(fighter);
    if (fighter.actionStep == 0) {
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter) && fighter.velocity.y <= 0.0f) {
            fighter.actionStep = 1;
            fighter.motionId = MOTION_ESCAPE_LANDING;
            fighter.velocity.x = 0.0f;
        }
        return;
    }
    if (motionEnded(fighter))
        endEscapeHop(fighter);
}

// From presented frame 3 the burst's push brakes by a seventh of itself a frame and stops once
// a step would overshoot.
void brakeBurst(LCharacter& fighter) {
    if (fighter.frameEvents.frame == BURST_PUSH_FRAME) {
        const float push = wordFloat(fighter.actionDelay());
        fighter.velocity.x = push;
        fighter.actionAccel() = floatWord(-push / BURST_BRAKE_FRAMES);
    }
    const float brake = wordFloat(fighter.actionAccel());
    fighter.velocity.x += brake;
    if (std::fabs(brake) >= std::fabs(fighter.velocity.x))
        fighter.velocity.x = 0.0f;
}

} // namespace

void updateCharge(LCharacter& fighter) {
    chargeTrail(fighter);
    if (fighter.actionFrame < CHARGE_BUILD_UP_FRAMES)
        return;
    const std::int32_t taken = std::clamp<std::int32_t>(fighter.gauge3, 0, CHARGE_TAKE_PER_FRAME);
    LCharacter::addGauge3(fighter, -taken);
    fighter.chargeLevel = static_cast<std::int16_t>(fighter.chargeLevel + taken);
    // The charge goes on while this frame still found gauge to take, so the frame that empties
    // the gauge is a charging frame and the charge ends on the next.
    if (chargeButtonsHeld(fighter) && fighter.actionFrame < CHARGE_LAST_FRAME && taken > 0)
        return;
    fighter.actionCounter() = chargeLength(fighter.actionFrame);
    fighter.enterChargeAttack(fighter.chargeLevel == CHARGE_FULL ? MOTION_FULL_CHARGE_ATTACK
                                                                 : MOTION_CHARGE_ATTACK);
}

void updateChargeAttack(LCharacter& fighter) {
    chargeTrail(fighter);
    if (fighter.actionCounter() == 0 && fighter.damagedTarget != 0) {
        fighter.actionCounter() = 1;
        fighter.damagedTarget = 0;
    }
    if (fighter.frameEvents.frame > CHARGE_CANCEL_AFTER_FRAME && fighter.actionCounter() != 0 &&
        fighter.chargeLevel >= CHARGE_CANCEL_MINIMUM && cancelChargeAttack(fighter))
        return;
    if (motionEnded(fighter))
        fighter.enterStand();
}

void updateCrouchParry(LCharacter& fighter) {
    if (fighter.actionFrame < CROUCH_PARRY_FRAMES)
        return;
    fighter.beginAction(true, true);
    fighter.velocity.z = 0.0f;
    fighter.actionId = TECHNIQUE_CROUCH_PARRY_2;
    fighter.motionId = MOTION_CROUCH_PARRY_2;
}

void updateParryEnd(LCharacter& fighter) {
    if (fighter.actionFrame == 1 && (fighter.counterFlags & LCharacter::COUNTER_PARRIED)) {
        spawnFighterEffect(fighter, EFFECT_PARRY_SPARK, fighter.parryPosition, facesLeft(fighter),
                           false);
        playSe(SE_PARRY, false);
        fighter.counterFlags =
            static_cast<std::uint8_t>(fighter.counterFlags & ~LCharacter::COUNTER_PARRIED);
    }
    if (!motionEnded(fighter))
        return;
    if (fighter.motionId == MOTION_GUARD_END || fighter.motionId == MOTION_PARRY_END)
        fighter.enterStand();
    else
        fighter.enterCrouching();
}

void updateEscapeHop(LCharacter& fighter) {
    if (fighter.actionFrame == 0)
        return;
    const CharacterAssetRecord& record = movementRecord(fighter);
    if (fighter.actionFrame == 2) {
        playSe(record.backDashKind == 1 ? SE_HOP_SLIDE : SE_HOP, false);
        spawnFighterEffect(
            fighter, EFFECT_HOP_DUST,
            Vec3{fighter.position.x, fighter.position.y + HOP_DUST_HEIGHT, fighter.position.z},
            facesLeft(fighter), false);
        setActionArgFloat(fighter, record.backDashSpeedX);
    }
    switch (record.backDashKind) {
    case 0:
        escapeHopAirborne(fighter);
        break;
    case 1:
        escapeHopSlide(fighter, record.backDashSpeedX);
        break;
    default:
        break;
    }
}

void updateGaugeBurst(LCharacter& fighter) {
    if (fighter.actionFrame >= BURST_COUNTER_FRAMES)
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    if (fighter.actionMark() == BURST_NO_CONTACT &&
        fighter.actionFrame > BURST_CONTACT_AFTER_FRAME && fighter.pushPartner != 0) {
        fighter.pushPartner = 0;
        fighter.actionMark() = BURST_CONTACT_SEEN;
    }
    if (fighter.actionMark() == BURST_CONTACT_SEEN) {
        fighter.actionMark() = BURST_SLOWED;
        fighter.velocity.x *= BURST_CONTACT_FACTOR;
    }
    moveByVelocity3(fighter);
    if (fighter.frameEvents.frame >= BURST_PUSH_FRAME)
        brakeBurst(fighter);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void LCharacter::enterCharge() {
    beginAction(true, true);
    applyFacing();
    actionId = TECHNIQUE_CHARGE;
    motionId = MOTION_CHARGE;
    setKnockdownColor(CHARGE_FLASH_FRAMES);
    playSe(SE_CHARGE, false);
    eventFlags = static_cast<std::uint8_t>(eventFlags & ~EVENT_TECHNIQUE_COLOR);
    chargeEffect = spawnTechniqueEffect(*this, EFFECT_CHARGE_AURA, true);
    counterFlags |= COUNTER_KIND_1;
    chargeLevel = 0;
    velocity = Vec3{};
    actionArg() = 0;
    actionSpeed() = 0;
    if (trainingPlay())
        refillDelay = TECHNIQUE_REFILL_DELAY;
}

void LCharacter::enterChargeAttack(std::uint16_t motion) {
    beginAction(true, true);
    actionId = TECHNIQUE_CHARGE_ATTACK;
    motionId = motion;
    endChargeAura(*this);
    const std::int32_t length = actionCounter();
    if (length >= 0 && length <= 2)
        spawnTechniqueEffect(*this, EFFECT_CHARGE_SPARK_FIRST + length, false);
    counterFlags |= COUNTER_KIND_1;
    actionCounter() = 0;
}

void LCharacter::enterParryStance() {
    counterFlags = static_cast<std::uint8_t>(counterFlags & ~COUNTER_PARRIED);
    beginAction(true, true);
    actionId = TECHNIQUE_PARRY_STANCE;
    motionId = MOTION_PARRY_STANCE;
    velocity.z = 0.0f;
    spawnTechniqueEffect(*this, EFFECT_PARRY_STANCE, true);
    playSe(SE_PARRY_STANCE, false);
    if (trainingPlay())
        refillDelay = TECHNIQUE_REFILL_DELAY;
}

void LCharacter::enterParryStance2() {
    beginKeepingHittable(*this);
    counterFlags |= COUNTER_KIND_2;
    actionId = TECHNIQUE_PARRY_STANCE_2;
    motionId = MOTION_PARRY_STANCE_2;
    velocity.z = 0.0f;
}

void LCharacter::enterParryEnd() {
    const std::uint16_t oldAction = actionId;
    beginKeepingHittable(*this);
    if (oldAction == TECHNIQUE_PARRY_STANCE || oldAction == TECHNIQUE_PARRY_STANCE_2)
        motionId = MOTION_PARRY_END;
    else if (oldAction == TECHNIQUE_CROUCH_PARRY || oldAction == TECHNIQUE_CROUCH_PARRY_2)
        motionId = MOTION_CROUCH_PARRY_END;
    velocity = Vec3{};
    actionId = TECHNIQUE_PARRY_END;
}

void LCharacter::enterEscapeHop() {
    if (actionId == TECHNIQUE_ESCAPE_HOP)
        return;
    markReversal(*this);
    const std::uint16_t oldAction = actionId;
    beginAction(true, true);
    escapeOrigin = escapeOriginOf(oldAction);
    if (escapeOrigin != ESCAPE_FROM_ATTACK)
        hitStateFlags = static_cast<std::uint8_t>(hitStateFlags & ~UNTOUCHABLE_BITS);
    actionId = TECHNIQUE_ESCAPE_HOP;
    motionId = MOTION_ESCAPE_HOP;
    pushBackVelocity = 0.0f;
    actionStep = 0;
    const CharacterAssetRecord& record = movementRecord(*this);
    const float rise = characterId() == DOUBLE_HOP_CHARACTER ? record.backDashSpeedY * 2.0f
                                                             : record.backDashSpeedY;
    velocity = Vec3{buffedSpeed(*this, -towardFacing(*this, record.backDashSpeedX)), rise, 0.0f};
    if (record.backDashKind == 1) {
        velocity = Vec3{};
        actionArg() = 0;
        setActionDirection(*this, facesLeft(*this) ? -1 : 1);
    }
    actionCounter() = 0;
    actionDelay() = 0;
    const std::int32_t flash = escapeOrigin == ESCAPE_FROM_ATTACK       ? EFFECT_HOP_FROM_ATTACK
                               : escapeOrigin == ESCAPE_FROM_GUARD_STUN ? EFFECT_HOP_FROM_GUARD
                                                                        : EFFECT_HOP_FROM_OTHER;
    const Vec3 at = aboveFighter(*this, HOP_EFFECT_HEIGHT);
    spawnFighterEffect(*this, flash, at, facesLeft(*this), true);
    spawnFighterEffect(*this, EFFECT_HOP_RING, at, facesLeft(*this), true);
    setKnockdownColor(TECHNIQUE_FLASH_FRAMES);
}

void LCharacter::enterGaugeBurst() {
    if (actionId == TECHNIQUE_BURST)
        return;
    markReversal(*this);
    if (actionId != TECHNIQUE_ESCAPE_HOP) {
        const Vec3 at = aboveFighter(*this, HOP_EFFECT_HEIGHT);
        spawnFighterEffect(*this, EFFECT_HOP_FROM_OTHER, at, facesLeft(*this), false);
        spawnFighterEffect(*this, EFFECT_HOP_RING, at, facesLeft(*this), true);
    }
    setKnockdownColor(TECHNIQUE_FLASH_FRAMES);
    beginAction(true, true);
    pushBackVelocity = 0.0f;
    applyFacing();
    actionId = TECHNIQUE_BURST;
    motionId = MOTION_BURST;
    velocity = Vec3{towardFacing(*this, BURST_SPEED), 0.0f, 0.0f};
    actionDelay() = floatWord(towardFacing(*this, BURST_PUSH_SPEED));
    actionAccel() = 0;
    counterFlags |= COUNTER_KIND_1;
    actionMark() = BURST_NO_CONTACT;
}
