// Vaskor's entry and move routines, frame by frame: the three specials with their strengths
// and EX versions, what follows the rush, and his two supers.
#include "game/characters/vaskor/vaskor_moves.h"

#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/unit_support.h"
#include "game/characters/vaskor/vaskor_records.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

const VaskorMoveRow& vaskorRowOf(const VaskorMoveRow (&rows)[VASKOR_VARIANT_COUNT],
                                 std::uint8_t variant) {
    return rows[variant < VASKOR_VARIANT_COUNT ? variant : UNIT_EX_VARIANT];
}

void vaskorStepForward(LCharacter& fighter, float distance) {
    fighter.position.x += towardFacing(fighter, distance);
}

// The step of the first window that holds the action frame; nothing outside them.
template <std::size_t N>
void vaskorStepInWindows(LCharacter& fighter, const VaskorStepWindow (&windows)[N]) {
    for (const VaskorStepWindow& window : windows)
        if (fighter.actionFrame >= window.first && fighter.actionFrame <= window.last) {
            vaskorStepForward(fighter, window.step);
            return;
        }
}

// An effect of his own that follows him, at a point, facing as he does.
std::uint32_t vaskorFollowingEffect(const LCharacter& fighter, std::int32_t effectId,
                                    const Vec3& at) {
    return spawnEffectAt(effectId, fighter.handle, fighter.handle, at, facesLeft(fighter) ? 1 : 0,
                         0, 0.0f);
}

// An effect on his first locator point: the spins of the supers.
void vaskorLocatorEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                         std::uint32_t owner) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.ownerHandle = owner;
    request.attachHandle = fighter.handle;
    request.position = at;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.followLocator = 1;
    spawnEffect(request);
}

// The start of every special: the fighter's own start effect at half his body height above
// the floor line, no owner.
void vaskorSpecialStartEffect(const LCharacter& fighter) {
    const Vec3 at{fighter.position.x, movementRecord(fighter).height / 2.0f, fighter.position.z};
    spawnEffectAt(UNIT_SPECIAL_START_EFFECT, 0, 0, at, facesLeft(fighter) ? 1 : 0, 0, 0.0f);
}

// What the three specials' entries share: the action and motion of the variant, counterFlags
// 0x01, the variant kept, no velocity and the start effect. His specials keep the facing they
// start in.
void vaskorBeginSpecial(LCharacter& fighter, std::uint8_t variant, std::uint16_t action,
                        std::uint16_t motion) {
    beginSpecialEntry(fighter, variant, true);
    fighter.actionId = action;
    fighter.motionId = motion;
    fighter.velocity = Vec3{};
    vaskorSpecialStartEffect(fighter);
}

void vaskorFeetDust(const LCharacter& fighter, std::int32_t effectId, std::uint32_t owner) {
    spawnEffectAt(effectId, owner, fighter.handle,
                  Vec3{fighter.position.x, 0.0f, fighter.position.z}, facesLeft(fighter) ? 1 : 0, 0,
                  0.0f);
}

// Every contact of a super (a hit or a guard) shakes the camera and re-arms the check.
void vaskorShakeOnContact(LCharacter& fighter) {
    if (fighter.damagedTarget == 0 && fighter.guardedTarget == 0)
        return;
    unitCameraShake(VASKOR_SHAKE_AMPLITUDE, VASKOR_SHAKE_DECAY);
    fighter.damagedTarget = 0;
    fighter.guardedTarget = 0;
}

UnitSuperCamera vaskorSuperCamera(std::uint16_t frames) {
    return UnitSuperCamera{VASKOR_SUPER_CAMERA_OFFSET, VASKOR_SUPER_CAMERA_ZOOM,
                           VASKOR_SUPER_CAMERA_ZOOM_STEPS, frames};
}

// The roar's shot: a reset request with only the id, owner, facing and position set.
void vaskorSpawnRoarShot(const LCharacter& fighter) {
    ShotSpawnRequest request; // constructed reset
    request.shotId = VASKOR_SHOT_ROAR;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.position = fighter.position;
    spawnShot(&request);
}

// Button 3's roar effect, which ends with the action, kept in owned-effect slot 0.
void vaskorSpawnRoarEffect(LCharacter& fighter) {
    EffectSpawnRequest request;
    request.effectId = VASKOR_EFFECT_ROAR;
    request.ownerHandle = fighter.handle;
    request.attachHandle = fighter.handle;
    request.position = fighter.position;
    request.position.x += towardFacing(fighter, VASKOR_ROAR_EFFECT_OFFSET.x);
    request.position.y += VASKOR_ROAR_EFFECT_OFFSET.y;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.followAction = 1;
    fighter.ownedEffectList[VASKOR_ROAR_EFFECT_SLOT] = spawnEffect(request);
}

void vaskorFadeRoarEffect(LCharacter& fighter) {
    LEffect* effect =
        LObject::asEffect(objectFromHandle(fighter.ownedEffectList[VASKOR_ROAR_EFFECT_SLOT]));
    if (effect && !effect->isEndingOrFading())
        effect->startFadeOut(VASKOR_ROAR_FADE_FRAMES);
}

} // namespace

void vaskorStartMove70(LCharacter& fighter, std::uint8_t variant) {
    const VaskorMoveRow& row = vaskorRowOf(VASKOR_MOVE_70, variant);
    vaskorBeginSpecial(fighter, variant, row.action, row.motion);
}

void vaskorStartMove78(LCharacter& fighter, std::uint8_t variant, std::uint16_t motion) {
    vaskorBeginSpecial(fighter, variant, vaskorRowOf(VASKOR_MOVE_78, variant).action, motion);
}

void vaskorStartMove95(LCharacter& fighter, std::uint8_t variant) {
    const VaskorMoveRow& row = vaskorRowOf(VASKOR_MOVE_95, variant);
    vaskorBeginSpecial(fighter, variant, row.action, row.motion);
    if (variant == UNIT_EX_VARIANT)
        fighter.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
}

void vaskorMove70(LCharacter& fighter) {
    unitExFlashOrTrail(fighter, VASKOR_SPECIAL_TRAIL);
    if (fighter.actionFrame == VASKOR_70_DUST_FRAME)
        vaskorFeetDust(fighter, VASKOR_EFFECT_HEAVY_DUST, fighter.handle);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The EX roar fires the shot and stays where it is; the button versions step forward, and
// only button 3's shows the roar (those of buttons 1 and 2 show nothing).
void vaskorMove78(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT) {
        unitExFlash(fighter);
        if (unitOnMotionFrame(fighter, VASKOR_ROAR_SHOT_FRAME))
            vaskorSpawnRoarShot(fighter);
    } else {
        unitTrailOn(fighter, VASKOR_SPECIAL_TRAIL);
        if (fighter.strengthVariant == 2) {
            if (unitOnMotionFrame(fighter, VASKOR_ROAR_EFFECT_FRAME))
                vaskorSpawnRoarEffect(fighter);
            if (unitOnMotionFrame(fighter, VASKOR_ROAR_FADE_FRAME))
                vaskorFadeRoarEffect(fighter);
        }
        vaskorStepInWindows(fighter, VASKOR_ROAR_STEPS);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The rush: a ground flash, then a charge whose speed falls frame by frame. The EX version
// branches on its first contact: a hit rises into 113, a guard hops back into 107.
void vaskorMove95(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    if (fighter.actionFrame == VASKOR_RUSH_FLASH_FRAME)
        vaskorFollowingEffect(fighter, VASKOR_EFFECT_RUSH_FLASH, fighter.position);
    if (variant == UNIT_EX_VARIANT) {
        unitExFlash(fighter);
        if (fighter.damagedTarget != 0) {
            vaskorStartMove113(fighter, variant);
            return;
        }
    } else {
        unitTrailOn(fighter, VASKOR_SPECIAL_TRAIL);
    }
    if (variant == UNIT_EX_VARIANT && fighter.guardedTarget != 0) {
        vaskorStartMove107(fighter, variant);
        return;
    }
    fighter.airborneOverride = 1;
    const VaskorRushSpeed& speed =
        VASKOR_RUSH_SPEEDS[variant < VASKOR_VARIANT_COUNT ? variant : UNIT_EX_VARIANT];
    vaskorStepForward(fighter, speed.start - speed.fall * static_cast<float>(fighter.actionFrame));
    if (motionEnded(fighter))
        vaskorStartMove101(fighter, variant);
}

void vaskorStartMove101(LCharacter& fighter, std::uint8_t variant) {
    fighter.beginAction(true, false);
    fighter.actionId = static_cast<std::uint16_t>(VASKOR_ACTION_RUSH_RECOVERY + variant);
    fighter.motionId = VASKOR_MOTION_RUSH_RECOVERY;
    fighter.actionStep = 0;
}

void vaskorMove101(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void vaskorStartMove107(LCharacter& fighter, std::uint8_t variant) {
    fighter.beginAction(true, false);
    fighter.actionId = static_cast<std::uint16_t>(VASKOR_ACTION_RUSH_HOP + variant);
    fighter.motionId = VASKOR_MOTION_RUSH_HOP;
    fighter.velocity =
        Vec3{towardFacing(fighter, -VASKOR_HOP_BACK_SPEED), VASKOR_HOP_RISE_SPEED, 0.0f};
    fighter.actionStep = 0;
}

bool vaskorFallStep(LCharacter& fighter) {
    applyGravityStep(fighter.gravity, fighter.velocity);
    moveByVelocity3(fighter);
    if (fighter.velocity.y > 0.0f) {
        clearGrounded(fighter);
        return false;
    }
    LCharacter::applyStageCollision(&fighter);
    return isGrounded(fighter);
}

void vaskorMove107(LCharacter& fighter) {
    fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    unitExFlash(fighter);
    if (vaskorFallStep(fighter)) {
        fighter.enterFallWithRecovery(VASKOR_HOP_LANDING_RECOVERY);
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    }
}

void vaskorStartMove113(LCharacter& fighter, std::uint8_t variant) {
    fighter.beginAction(true, false);
    fighter.actionId = static_cast<std::uint16_t>(VASKOR_ACTION_RUSH_RISE + variant);
    if (variant == UNIT_EX_VARIANT)
        fighter.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
    fighter.motionId = VASKOR_MOTION_RUSH_RISE;
    fighter.velocity = Vec3{0.0f, VASKOR_RISE_SPEED, 0.0f};
    setUnitWordFloat(fighter, 0, 0.0f);
}

// The rise: 0.03 up a frame until action frame 20, then the climb is taken away in 14 equal
// parts (scratch word 0 keeps the part) until it stops; at the motion's end the common fall.
void vaskorMove113(LCharacter& fighter) {
    unitExFlash(fighter);
    if (fighter.actionFrame == 0)
        vaskorStepForward(fighter, VASKOR_RISE_FIRST_STEP);
    vaskorStepForward(fighter, VASKOR_RISE_DRIFT);
    if (fighter.actionFrame == VASKOR_RISE_SLOW_FRAME)
        setUnitWordFloat(fighter, 0, -(fighter.velocity.y / VASKOR_RISE_SLOW_FRAMES));
    const float slowing = unitWordFloat(fighter, 0);
    if (std::fabs(slowing) >= std::fabs(fighter.velocity.y))
        fighter.velocity.y = 0.0f;
    else
        fighter.velocity.y += slowing;
    moveByVelocity3(fighter);
    if (!motionEnded(fighter))
        return;
    fighter.beginAction(true, true);
    clearGrounded(fighter);
    fighter.actionId = VASKOR_ACTION_FALL;
    fighter.motionId = VASKOR_MOTION_FALL;
}

void vaskorStartMove197(LCharacter& fighter) {
    beginSuperEntry(fighter, VASKOR_ACTION_GRAB_SUPER, VASKOR_MOTION_GRAB_SUPER,
                    LCharacter::COUNTER_KIND_1);
    fighter.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
    fighter.unitScratch(0) = 0;
    fighter.actionStep = 0;
    fighter.grabTarget = 0;
}

// The grab super. Its first frame freezes the others; a hit that lands on a main fighter
// reeling in a catchable reaction holds that fighter in place before him, makes him untouchable
// and goes on into the beating (scratch word 0 marks the grab as confirmed).
void vaskorMove197(LCharacter& fighter) {
    unitTrailOn(fighter, VASKOR_SUPER_TRAIL);
    applySuperStateRule(fighter);
    if (fighter.actionStep == 0) {
        startUnitSuperFirstFrame(fighter, vaskorSuperCamera(VASKOR_GRAB_SUPER_FRAMES),
                                 VASKOR_GRAB_SUPER_FRAMES, VASKOR_GRAB_SUPER_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        fighter.actionStep = VASKOR_GRAB_STEP_RUNNING;
        fighter.actionFrame = 0;
    }
    if (fighter.damagedTarget != 0)
        if (LCharacter* target = unitCatchableFighter(fighter.grabTarget)) {
            unitCameraShake(VASKOR_SHAKE_AMPLITUDE, VASKOR_SHAKE_DECAY);
            target->position.x = fighter.position.x + towardFacing(fighter, VASKOR_GRAB_GAP);
            fighter.position.x -= towardFacing(fighter, VASKOR_GRAB_GAP);
            unitStaggerInPlace(*target);
            if (fighter.unitScratch(0) == 0) {
                fighter.damagedTarget = 0;
                fighter.guardedTarget = 0;
                fighter.clashPartner = 0;
                fighter.hitStateFlags &= static_cast<std::uint8_t>(
                    ~(LCharacter::HIT_STATE_HITTABLE | LCharacter::HIT_STATE_THROWABLE));
                fighter.unitScratch(0) = 1;
            }
        }
    if (fighter.unitScratch(0) != 0 && liveFighterOf(fighter.grabTarget)) {
        vaskorStartMove198(fighter);
        return;
    }
    if (fighter.actionFrame == VASKOR_GRAB_DUST_FRAME)
        vaskorFeetDust(fighter, VASKOR_EFFECT_JUMP_DUST, fighter.handle);
    if (fighter.actionFrame >= VASKOR_GRAB_LUNGE_FAST.first &&
        fighter.actionFrame <= VASKOR_GRAB_LUNGE_FAST.last) {
        vaskorStepForward(fighter, VASKOR_GRAB_LUNGE_FAST.step);
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    } else if (fighter.actionFrame >= VASKOR_GRAB_LUNGE_SLOW.first &&
               fighter.actionFrame <= VASKOR_GRAB_LUNGE_SLOW.last) {
        vaskorStepForward(fighter, VASKOR_GRAB_LUNGE_SLOW.step);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void vaskorStartMove198(LCharacter& fighter) {
    fighter.beginAction(true, false);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.actionId = VASKOR_ACTION_GRAB_BEATING;
    fighter.motionId = VASKOR_MOTION_GRAB_BEATING;
    fighter.velocity = Vec3{};
    fighter.moveTimer = VASKOR_BEATING_MOVE_TIMER;
}

void vaskorMove198(LCharacter& fighter) {
    unitTrailOn(fighter, VASKOR_SUPER_TRAIL);
    applySuperStateRule(fighter);
    vaskorShakeOnContact(fighter);
    vaskorStepInWindows(fighter, VASKOR_BEATING_STEPS);
    if (fighter.actionFrame == VASKOR_BEATING_SPIN_FRAME)
        vaskorLocatorEffect(fighter, VASKOR_EFFECT_VERTICAL_SPIN, fighter.position, 0);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void vaskorStartMove208(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    fighter.actionCounter() = isGrounded(fighter) ? 0 : VASKOR_RUSH_SUPER_AIR_DELAY;
    beginSuperEntry(fighter, VASKOR_ACTION_RUSH_SUPER, VASKOR_MOTION_RUSH_SUPER,
                    LCharacter::COUNTER_KIND_1);
}

// The rush super: its first frame freezes the others and holds his pose (12 frames less when
// started in the air, the air delay in actionCounter); then the rush, whose every contact
// shakes the camera; at its end the fall.
void vaskorMove208(LCharacter& fighter) {
    const auto delay = static_cast<std::int16_t>(fighter.actionCounter() & 0xffff);
    unitTrailOn(fighter, VASKOR_SUPER_TRAIL);
    if (fighter.actionStep == 0) {
        if (fighter.actionFrame == 0) {
            playCharacterVoiceByRow(fighter.characterId(), VASKOR_VOICE_SUPER, fighter.handle);
            playCharacterVoiceByRow(fighter.characterId(), VASKOR_VOICE_RUSH_SUPER, fighter.handle);
            startUnitSuperFirstFrame(fighter, vaskorSuperCamera(VASKOR_RUSH_SUPER_FRAMES),
                                     VASKOR_RUSH_SUPER_FRAMES, VASKOR_RUSH_SUPER_FRAMES);
            fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        }
        if (fighter.actionFrame < VASKOR_RUSH_SUPER_FRAMES - delay) {
            fighter.animationSpeed = 0.0f;
        } else {
            fighter.actionStep = 1;
            fighter.actionFrame = 0;
        }
    }
    applySuperStateRule(fighter);
    if (fighter.actionStep == 1) {
        vaskorShakeOnContact(fighter);
        const std::int16_t t = fighter.actionFrame;
        if (t == VASKOR_RUSH_SUPER_DUST_FRAME - delay) {
            vaskorFeetDust(fighter, VASKOR_EFFECT_JUMP_DUST, 0);
            fighter.moveTimer = VASKOR_RUSH_SUPER_MOVE_TIMER;
        }
        if (t == VASKOR_RUSH_SUPER_SPIN_FRAME) {
            const Vec3 at{fighter.position.x +
                              towardFacing(fighter, VASKOR_RUSH_SUPER_SPIN_OFFSET.x),
                          fighter.position.y + VASKOR_RUSH_SUPER_SPIN_OFFSET.y, fighter.position.z};
            vaskorLocatorEffect(fighter, VASKOR_EFFECT_HORIZONTAL_SPIN, at, fighter.handle);
        }
        float speed = VASKOR_RUSH_SUPER_SPEED;
        if (t >= VASKOR_RUSH_SUPER_SLOW_FRAME)
            speed -=
                static_cast<float>(t - VASKOR_RUSH_SUPER_SLOW_FRAME) * VASKOR_RUSH_SUPER_SLOWING;
        vaskorStepForward(fighter, speed);
    }
    if (motionEnded(fighter))
        fighter.enterFallWithRecovery(VASKOR_RUSH_SUPER_LANDING_RECOVERY);
}
