// Oswen's move routines, frame by frame: the button-3 normals (an arrow, or a flame while her
// last arrow is still on screen), the two command normals, the three arrow specials with their
// strengths and EX versions, and her two supers.
#include "game/characters/oswen/oswen_moves.h"

#include <cmath>

#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/oswen/oswen_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::uint32_t OSWEN_HOLD_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;

std::uint8_t oswenRow(std::uint8_t variant) {
    return variant < OSWEN_VARIANT_COUNT ? variant : UNIT_EX_VARIANT;
}

// The fighter's position plus an offset whose x is forward.
Vec3 oswenPoint(const LCharacter& fighter, float forward, float up) {
    return Vec3{fighter.position.x + towardFacing(fighter, forward), fighter.position.y + up,
                fighter.position.z};
}

void oswenReleaseShotFlag(LCharacter& fighter) {
    fighter.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
}

// A muzzle effect of hers at a point, facing as she does, turned by the angle.
std::uint32_t oswenEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                          float angle) {
    return spawnEffectAt(effectId, fighter.handle, 0, at, facesLeft(fighter) ? 1 : 0, 0, angle);
}

// The request of one of her shots: id, owner, facing and start point, angle and speed.
void oswenAimShot(ShotSpawnRequest& request, const LCharacter& fighter, std::int32_t shotId,
                  const Vec3& at, float angle, float speed) {
    request.shotId = shotId;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.position = at;
    request.angle = angle;
    request.speed = speed;
    request.maxSpeed = speed;
}

// A short record's attack and first boxCount boxes, with the range and reflectable the routine
// gives.
void oswenCopyShortShot(ShotSpawnRequest& request, const LCharacter& fighter,
                        const ShotParamRecord& record, std::uint16_t boxCount, float range,
                        std::uint8_t reflectable) {
    ShotParamRecord filled = record;
    filled.boxCount = boxCount;
    filled.range = range;
    filled.reflectable = reflectable;
    copyShotParams(request, filled, facesLeft(fighter));
}

// A button-3 normal's shot: the arrow, kept in shot slot 0, when the move started with her last
// arrow gone or off screen (word 0); else the flame, which nobody keeps.
void oswenFireNormal(LCharacter& fighter, const OswenNormalShots& shots) {
    oswenReleaseShotFlag(fighter);
    ShotSpawnRequest request;
    const bool arrow = fighter.unitScratch(0) != 0;
    const OswenNormalShot& shot = arrow ? shots.arrow : shots.flame;
    if (arrow)
        oswenEffect(fighter, OSWEN_EFFECT_MUZZLE,
                    oswenPoint(fighter, shot.effectForward, shot.effectUp), shot.angle);
    oswenAimShot(request, fighter, shot.shotId, oswenPoint(fighter, shot.shotForward, shot.shotUp),
                 shot.angle, shot.speed);
    oswenCopyShortShot(request, fighter, *shot.record, shot.boxCount, shot.range, shot.reflectable);
    const std::uint32_t handle = spawnShot(&request);
    if (arrow)
        fighter.ownedShots[OSWEN_NORMAL_ARROW_SLOT] = handle;
}

bool oswenInMotionFrames(const LCharacter& fighter, std::int32_t first, std::int32_t last) {
    const std::int32_t n = static_cast<std::int32_t>(fighter.frameEvents.frame) + 1;
    return n >= first && n <= last;
}

// One straight arrow (shot 20) of the variant's record from a point, into a shot slot.
void oswenFireStraight(LCharacter& fighter, std::uint8_t variant, const OswenStraightShot& shot,
                       int slot) {
    oswenReleaseShotFlag(fighter);
    const Vec3 at = oswenPoint(fighter, shot.forward, shot.up);
    oswenEffect(fighter, OSWEN_EFFECT_SPECIAL_MUZZLE, at, 0.0f);
    ShotSpawnRequest request;
    oswenAimShot(request, fighter, OSWEN_SHOT_ARROW_2, at, 0.0f, shot.speed);
    copyShotParams(request, OSWEN_B[variant], facesLeft(fighter));
    if (variant == UNIT_EX_VARIANT)
        request.hits = OSWEN_73_HITS;
    fighter.ownedShots[slot] = spawnShot(&request);
}

// A super's charge effect at a point, kept in an owned effect slot.
void oswenSpawnCharge(LCharacter& fighter, const Vec3& offset, int slot) {
    fighter.ownedEffectList[slot] =
        oswenEffect(fighter, OSWEN_EFFECT_CHARGE, oswenPoint(fighter, offset.x, offset.y), 0.0f);
}

void oswenSuperFrame(LCharacter& fighter) {
    unitTrailOn(fighter, OSWEN_SUPER_TRAIL);
    applySuperStateRule(fighter);
}

void oswenStartSuperEvent(LCharacter& fighter, std::int32_t freezeFrames) {
    startUnitSuperFirstFrame(fighter, OSWEN_SUPER_CAMERA, freezeFrames, OSWEN_SUPER_EFFECT_FRAMES);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

} // namespace

void oswenFadeOwnedEffect(LCharacter& fighter, int slot) {
    LEffect* effect = fighter.ownedEffect(slot);
    if (effect && !effect->isEndingOrFading())
        effect->startFadeOut(OSWEN_CHARGE_FADE_FRAMES);
}

void oswenMove33(LCharacter& fighter) {
    if (fighter.actionId == OSWEN_ACTION_33) {
        if (unitOnMotionFrame(fighter, OSWEN_33_SHOTS.frame))
            oswenFireNormal(fighter, OSWEN_33_SHOTS);
    } else if (oswenInMotionFrames(fighter, OSWEN_38_FIRST_FRAME, OSWEN_38_LAST_FRAME)) {
        fighter.position.x += fighter.velocity.x;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void oswenSlideFrame(LCharacter& fighter) {
    if (!oswenInMotionFrames(fighter, OSWEN_SLIDE_FIRST_FRAME, OSWEN_SLIDE_LAST_FRAME))
        return;
    if (fighter.actionFrame % OSWEN_SLIDE_DUST_EVERY == 0) {
        EffectSpawnRequest dust;
        dust.effectId = OSWEN_EFFECT_DUST;
        dust.ownerHandle = fighter.handle;
        dust.position = oswenPoint(fighter, -OSWEN_SLIDE_DUST_BACK, -OSWEN_SLIDE_DUST_DOWN);
        dust.scaleX = OSWEN_SLIDE_DUST_SCALE;
        dust.scaleY = OSWEN_SLIDE_DUST_SCALE;
        dust.facingLeft = facesLeft(fighter) ? 1 : 0;
        spawnEffect(dust);
    }
    moveByVelocity(fighter);
    const float slowing = unitScratchFloat(fighter, 0);
    if (std::fabs(slowing) >= std::fabs(fighter.velocity.x))
        fighter.velocity.x = 0.0f;
    else
        fighter.velocity.x -= slowing;
}

void oswenMove46(LCharacter& fighter) {
    if (fighter.actionId == OSWEN_ACTION_46) {
        if (unitOnMotionFrame(fighter, OSWEN_46_SHOTS.frame))
            oswenFireNormal(fighter, OSWEN_46_SHOTS);
    } else {
        oswenSlideFrame(fighter);
    }
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

// Her own gravity (1.2 times in a high jump) with the terminal clamp, the shots of 66 and 58
// with the push they give her, x and y moved, then a landing or, once the motion is over in the
// air, the fall, both with 4 frames of recovery.
void oswenMove58(LCharacter& fighter) {
    applyGravity(&fighter, fighter.velocity);
    if (fighter.actionId == OSWEN_ACTION_66 && unitOnMotionFrame(fighter, OSWEN_66_SHOTS.frame)) {
        oswenFireNormal(fighter, OSWEN_66_SHOTS);
        fighter.velocity.y += OSWEN_66_RISE;
    }
    if (fighter.actionId == OSWEN_ACTION_58 && unitOnMotionFrame(fighter, OSWEN_58_SHOTS.frame)) {
        oswenFireNormal(fighter, OSWEN_58_SHOTS);
        fighter.velocity.x -= towardFacing(fighter, OSWEN_58_DRIFT_BACK);
        fighter.velocity.y += OSWEN_58_RISE;
    }
    moveByVelocity(fighter);
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterLandingWithRecovery(OSWEN_AIR_LANDING_RECOVERY);
    else if (motionEnded(fighter))
        fighter.enterFallWithRecovery(OSWEN_AIR_LANDING_RECOVERY);
}

void oswenMove70(LCharacter& fighter) {
    const std::uint8_t variant = oswenRow(fighter.strengthVariant);
    if (variant == UNIT_EX_VARIANT) {
        unitExFlash(fighter);
        if (unitOnMotionFrame(fighter, OSWEN_73_SECOND_SHOT.frame))
            oswenFireStraight(fighter, variant, OSWEN_73_SECOND_SHOT, OSWEN_SPECIAL_ARROW_SLOT + 1);
    }
    if (unitOnMotionFrame(fighter, OSWEN_70_SHOTS[variant].frame))
        oswenFireStraight(fighter, variant, OSWEN_70_SHOTS[variant], OSWEN_SPECIAL_ARROW_SLOT);
    if (!motionEnded(fighter))
        return;
    if (variant == 2)
        fighter.enterStand();
    else
        fighter.enterCrouching();
}

// Buttons 1 to 3 fire one rising arrow each; the EX version fires three from one request, each
// with its angle and record, into shot slots 1 to 3.
void oswenMove78(LCharacter& fighter) {
    const std::uint8_t variant = oswenRow(fighter.strengthVariant);
    if (variant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    const OswenRisingShot& shot = OSWEN_78_SHOTS[variant];
    if (unitOnMotionFrame(fighter, shot.frame)) {
        oswenReleaseShotFlag(fighter);
        const Vec3 at = oswenPoint(fighter, shot.forward, shot.up);
        oswenEffect(fighter, OSWEN_EFFECT_SPECIAL_MUZZLE, at, shot.angle);
        ShotSpawnRequest request;
        if (variant == UNIT_EX_VARIANT) {
            oswenAimShot(request, fighter, OSWEN_SHOT_ARROW_2, at, 0.0f, OSWEN_RISING_SPEED);
            for (int i = 0; i < 3; ++i) {
                request.angle = OSWEN_81_ANGLES[i];
                copyShotParams(request, OSWEN_C[3 + i], facesLeft(fighter));
                fighter.ownedShots[OSWEN_SPECIAL_ARROW_SLOT + i] = spawnShot(&request);
            }
        } else {
            oswenAimShot(request, fighter, OSWEN_SHOT_ARROW_2, at, shot.angle, OSWEN_RISING_SPEED);
            copyShotParams(request, OSWEN_C[variant], facesLeft(fighter));
            fighter.ownedShots[OSWEN_SPECIAL_ARROW_SLOT] = spawnShot(&request);
        }
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The burst counts the frames a button is held (word 0, up to word 2) until the limit or the
// release stops the count (word 3); the shot carries 3 × the count.
void oswenMove87(LCharacter& fighter) {
    const std::uint8_t variant = oswenRow(fighter.strengthVariant);
    if (variant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (fighter.unitScratch(3) == 0) {
        if ((movementHeldWord(fighter) & OSWEN_HOLD_BUTTONS) != 0) {
            fighter.unitScratch(0) += 1;
            if (fighter.unitScratch(0) >= fighter.unitScratch(2)) {
                fighter.unitScratch(0) = OSWEN_BURST_HOLD_LIMIT;
                fighter.unitScratch(3) = 1;
            }
        } else {
            fighter.unitScratch(3) = 1;
        }
    }
    const std::int32_t frame =
        variant == UNIT_EX_VARIANT ? OSWEN_BURST_EX_FRAME : OSWEN_BURST_FRAME;
    if (unitOnMotionFrame(fighter, frame))
        oswenFireBurst(fighter, variant == UNIT_EX_VARIANT ? OSWEN_D1 : OSWEN_D0, variant,
                       OSWEN_BURST_PARAM_PER_HOLD * fighter.unitScratch(0));
    if (motionEnded(fighter))
        fighter.enterStand();
}

void oswenFireBurst(LCharacter& fighter, const ShotParamRecord& record, std::int32_t spawnerParam,
                    std::int32_t spawnerParam2) {
    oswenReleaseShotFlag(fighter);
    const Vec3 at = oswenPoint(fighter, -OSWEN_BURST_BACK, OSWEN_BURST_UP);
    oswenEffect(fighter, OSWEN_EFFECT_BURST_MUZZLE, at, OSWEN_BURST_ANGLE);
    ShotSpawnRequest request;
    oswenAimShot(request, fighter, OSWEN_SHOT_BURST, at, OSWEN_BURST_ANGLE, OSWEN_BURST_SPEED);
    copyShotParams(request, record, facesLeft(fighter));
    request.spawnerParam = spawnerParam;
    request.spawnerParam2 = spawnerParam2;
    fighter.ownedShots[OSWEN_BURST_SLOT] = spawnShot(&request);
}

void oswenSpawnSpiralCharge(LCharacter& fighter) {
    oswenSpawnCharge(fighter, OSWEN_SPIRAL_CHARGE_POINT, OSWEN_SPIRAL_CHARGE_SLOT);
}

// The spiral shot into shot slot 5; its charge effect fades out.
void oswenFireSpiral(LCharacter& fighter) {
    oswenReleaseShotFlag(fighter);
    ShotSpawnRequest request;
    oswenAimShot(request, fighter, OSWEN_SHOT_SPIRAL,
                 oswenPoint(fighter, OSWEN_SPIRAL_SHOT_POINT.x, OSWEN_SPIRAL_SHOT_POINT.y), 0.0f,
                 OSWEN_SPIRAL_SPEED);
    oswenCopyShortShot(request, fighter, OSWEN_F0, 1, OSWEN_SPIRAL_RANGE, 0);
    fighter.ownedShots[OSWEN_SPIRAL_SLOT] = spawnShot(&request);
    oswenFadeOwnedEffect(fighter, OSWEN_SPIRAL_CHARGE_SLOT);
}

void oswenMove197(LCharacter& fighter) {
    oswenSuperFrame(fighter);
    if (fighter.actionFrame == 0)
        oswenStartSuperEvent(fighter, OSWEN_197_FREEZE);
    if (unitOnMotionFrame(fighter, OSWEN_SPIRAL_CHARGE_FRAME))
        oswenSpawnSpiralCharge(fighter);
    if (unitOnMotionFrame(fighter, OSWEN_SPIRAL_SHOT_FRAME)) {
        fighter.moveTimer = OSWEN_197_MOVE_TIMER;
        oswenFireSpiral(fighter);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The maelstrom: its freeze and charge start on motion frame 19; on frame 53 a reset request
// with only the id, owner, point, no speed, the opponent as its target and hit type 2.
void oswenMove208(LCharacter& fighter) {
    oswenSuperFrame(fighter);
    if (unitOnMotionFrame(fighter, OSWEN_208_START_FRAME)) {
        oswenStartSuperEvent(fighter, OSWEN_208_FREEZE);
        oswenSpawnCharge(fighter, OSWEN_MAELSTROM_POINT, OSWEN_MAELSTROM_CHARGE_SLOT);
    }
    if (unitOnMotionFrame(fighter, OSWEN_MAELSTROM_SHOT_FRAME)) {
        oswenReleaseShotFlag(fighter);
        fighter.moveTimer = OSWEN_208_MOVE_TIMER;
        ShotSpawnRequest request;
        request.shotId = OSWEN_SHOT_MAELSTROM;
        request.ownerHandle = fighter.handle;
        request.position = oswenPoint(fighter, OSWEN_MAELSTROM_POINT.x, OSWEN_MAELSTROM_POINT.y);
        request.shotParam = static_cast<std::int32_t>(fighter.opponentHandle);
        request.speed = 0.0f;
        request.attack.hitType = OSWEN_MAELSTROM_HIT_TYPE;
        fighter.ownedShots[OSWEN_MAELSTROM_SLOT] = spawnShot(&request);
        oswenFadeOwnedEffect(fighter, OSWEN_MAELSTROM_CHARGE_SLOT);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}
