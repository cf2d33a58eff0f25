// Snerravel's entry and move routines, frame by frame: the command normals that glide, the
// specials in their plain and fast variants, the EX chain, and her two supers.
#include "game/characters/snerravel/snerravel_moves.h"

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/snerravel/snerravel_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

const SnerravelMoveRow& snerravelRowOf(const SnerravelMoveRow (&rows)[SNERRAVEL_VARIANT_COUNT],
                                       std::uint8_t variant) {
    return rows[variant < SNERRAVEL_VARIANT_COUNT ? variant : UNIT_EX_VARIANT];
}

std::uint16_t snerravelMotionOf(const SnerravelMoveRow& row, bool fast) {
    return fast ? row.fastMotion : row.motion;
}

void snerravelStepForward(LCharacter& fighter, float distance) {
    fighter.position.x += towardFacing(fighter, distance);
}

bool snerravelInWindow(std::int32_t value, std::int32_t first, std::int32_t last) {
    return value >= first && value <= last;
}

// The motion frame the routine sees: one more than the motion's frame counter.
std::int32_t snerravelMotionFrame(const LCharacter& fighter) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame) + 1;
}

// The step of the window while the action frame lies in it, with the airborne override set on
// those frames and cleared on the others when offGround.
void snerravelStepInWindow(LCharacter& fighter, const SnerravelStepWindow& window, bool offGround) {
    const bool inside = snerravelInWindow(fighter.actionFrame, window.first, window.last);
    if (inside)
        snerravelStepForward(fighter, window.step);
    if (offGround)
        fighter.airborneOverride = inside ? 1 : 0;
}

// The EX tint while the variant is the EX version.
void snerravelExFlash(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
}

// The fast variant's white flash: the status colour white with its own shader word, which the
// fighter's phases take back once the count runs out.
void snerravelWhiteFlash(LCharacter& fighter) {
    for (int i = 0; i < 4; ++i)
        fighter.colour[i] = SNERRAVEL_FLASH_COLOUR[i];
    fighter.userWord = SNERRAVEL_FLASH_USER_WORD;
    fighter.colorResetCount = SNERRAVEL_FLASH_STEPS;
}

// The start of every special: the special start effect at half the body height above the
// given floor line, no owner.
void snerravelSpecialStartEffect(const LCharacter& fighter, float floor) {
    const Vec3 at{fighter.position.x, floor + movementRecord(fighter).height / 2.0f,
                  fighter.position.z};
    spawnEffectAt(UNIT_SPECIAL_START_EFFECT, 0, 0, at, facesLeft(fighter) ? 1 : 0, 0, 0.0f);
}

// What the specials' entries share: the action and motion of the variant and speed, counterFlags
// 0x01, the variant and the fast flag kept (actionCounter), and the white flash of a fast start.
void snerravelBeginSpecial(LCharacter& fighter, std::uint8_t variant, bool fast,
                           const SnerravelMoveRow& row) {
    beginSpecialEntry(fighter, variant, true);
    fighter.actionId = row.action;
    fighter.motionId = snerravelMotionOf(row, fast);
    fighter.actionCounter() = fast ? 1 : 0;
    if (fast)
        snerravelWhiteFlash(fighter);
}

// The next blow of the EX chain, keeping the attack's serial: its fast form with the white
// flash, or its normal form.
void snerravelChainInto(LCharacter& fighter, const SnerravelMoveRow& next, bool fast) {
    fighter.beginAction(true, false);
    fighter.actionId = next.action;
    fighter.motionId = snerravelMotionOf(next, fast);
    fighter.actionArg() = 0;
    if (fast)
        snerravelWhiteFlash(fighter);
}

// One frame of blow 101 or 102: the shiver, the hit confirmed by damagedTarget, the chain
// button inside its window. True when the chain went on.
bool snerravelChainStep(LCharacter& fighter, std::uint32_t button, std::uint16_t fastMotion,
                        const SnerravelMoveRow& next) {
    const std::int32_t frame = snerravelMotionFrame(fighter);
    if (frame == SNERRAVEL_CHAIN_SHIVER_FRAME)
        snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_HEIGHT);
    if (fighter.actionArg() == 0 && fighter.damagedTarget != 0)
        fighter.actionArg() = 1;
    if (fighter.actionArg() != 1 || !fighter.commandInput.anyPressedRecently(button))
        return false;
    if (fighter.motionId == fastMotion &&
        snerravelInWindow(frame, SNERRAVEL_CHAIN_FAST_FIRST, SNERRAVEL_CHAIN_FAST_LAST)) {
        snerravelChainInto(fighter, next, true);
        return true;
    }
    if (snerravelInWindow(frame, SNERRAVEL_CHAIN_NORMAL_FIRST, SNERRAVEL_CHAIN_NORMAL_LAST)) {
        snerravelChainInto(fighter, next, false);
        return true;
    }
    return false;
}

UnitSuperCamera snerravelSuperCamera(std::uint16_t frames) {
    return UnitSuperCamera{SNERRAVEL_SUPER_CAMERA_OFFSET, SNERRAVEL_SUPER_CAMERA_ZOOM,
                           SNERRAVEL_SUPER_CAMERA_ZOOM_STEPS, frames};
}

// Every frame of a super: the super trail (the tint kind untouched) and the super-state rule.
void snerravelSuperFrame(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    applySuperStateRule(fighter);
}

// The super's first frame: camera, freeze, aura and circle, super effect, and the mark of a
// super under way.
void snerravelSuperStart(LCharacter& fighter, std::uint16_t cameraFrames) {
    startUnitSuperFirstFrame(fighter, snerravelSuperCamera(cameraFrames),
                             SNERRAVEL_SUPER_FREEZE_FRAMES, SNERRAVEL_SUPER_FREEZE_FRAMES);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

// The pose held (animation speed 0) until the action frame reaches frames; then actionStep 1
// from action frame 0.
void snerravelHoldPose(LCharacter& fighter, std::int16_t frames) {
    if (fighter.actionFrame < frames) {
        fighter.animationSpeed = 0.0f;
        return;
    }
    fighter.actionStep = 1;
    fighter.actionFrame = 0;
}

// The grabbed fighter: the live fighter grabTarget names, resolved on each use.
LCharacter* snerravelGrabbed(const LCharacter& fighter) {
    return liveFighterOf(fighter.grabTarget);
}

// A confirmation handle that still names a hit object (a fighter or a shot); a stale handle
// counts as none.
bool snerravelNamesHit(std::uint32_t handle) {
    return handle != 0 && LObject::asHit(objectFromHandle(handle)) != nullptr;
}

} // namespace

void snerravelFollowingEffect(const LCharacter& fighter, std::int32_t effectId, float height) {
    const Vec3 at{fighter.position.x, fighter.position.y + height, fighter.position.z};
    spawnEffectAt(effectId, fighter.handle, fighter.handle, at, facesLeft(fighter) ? 1 : 0, 0,
                  0.0f);
}

void snerravelSpawnDouble(const LCharacter& fighter) {
    ShotSpawnRequest request; // constructed reset
    request.shotId = SNERRAVEL_SHOT_DOUBLE;
    request.ownerHandle = fighter.handle;
    request.facingLeft = facesLeft(fighter) ? 1 : 0;
    request.position = Vec3{fighter.position.x + towardFacing(fighter, SNERRAVEL_DOUBLE_FORWARD),
                            fighter.position.y - SNERRAVEL_DOUBLE_DROP, 0.0f};
    request.scaleX = SNERRAVEL_DOUBLE_SCALE;
    request.scaleY = SNERRAVEL_DOUBLE_SCALE;
    spawnShot(&request);
}

void snerravelStartMove70(LCharacter& fighter, std::uint8_t variant, bool fast) {
    snerravelBeginSpecial(fighter, variant, fast, snerravelRowOf(SNERRAVEL_MOVE_70, variant));
    fighter.velocity = Vec3{};
    snerravelSpecialStartEffect(fighter, 0.0f);
}

void snerravelStartMove101(LCharacter& fighter, bool fast) {
    snerravelStartMove70(fighter, UNIT_EX_VARIANT, fast);
    fighter.actionArg() = 0;
}

void snerravelStartMove78(LCharacter& fighter, std::uint8_t variant, bool fast) {
    snerravelBeginSpecial(fighter, variant, fast, snerravelRowOf(SNERRAVEL_MOVE_78, variant));
    fighter.velocity = Vec3{};
    snerravelSpecialStartEffect(fighter, 0.0f);
}

// The dive keeps the jump's velocity but for its depth; button 2's drifts forward, button 3's
// and the EX version stop rising.
void snerravelStartMove95(LCharacter& fighter, std::uint8_t variant, bool fast) {
    snerravelBeginSpecial(fighter, variant, fast, snerravelRowOf(SNERRAVEL_MOVE_95, variant));
    fighter.velocity.z = 0.0f;
    if (variant == 1)
        fighter.velocity.x = towardFacing(fighter, SNERRAVEL_DIVE_DRIFT);
    else if (variant >= 2)
        fighter.velocity.y = 0.0f;
    snerravelSpecialStartEffect(fighter, fighter.position.y);
}

void snerravelMove38(LCharacter& fighter) {
    const bool gliding = snerravelInWindow(snerravelMotionFrame(fighter),
                                           SNERRAVEL_STEP_FIRST_FRAME, SNERRAVEL_STEP_LAST_FRAME);
    if (gliding)
        snerravelStepForward(fighter, SNERRAVEL_STEP_DISTANCE);
    fighter.airborneOverride = gliding ? 1 : 0;
    if (motionEnded(fighter))
        fighter.enterStand();
}

void snerravelMove39(LCharacter& fighter) {
    const bool gliding = snerravelInWindow(snerravelMotionFrame(fighter),
                                           SNERRAVEL_STEP_FIRST_FRAME, SNERRAVEL_STEP_LAST_FRAME);
    if (gliding)
        snerravelStepForward(fighter, -SNERRAVEL_STEP_DISTANCE);
    fighter.airborneOverride = gliding ? 1 : 0;
    if (motionEnded(fighter))
        fighter.enterStand();
}

void snerravelMove70(LCharacter& fighter) {
    snerravelExFlash(fighter);
    if (fighter.actionFrame == SNERRAVEL_70_SHIVER_FRAME)
        snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_HEIGHT);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The lunge: the front effect at her feet, the step of the variant (the white trail on the
// longer lunges of buttons 2 and 3), and always what follows it at its end.
void snerravelMove78(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    snerravelExFlash(fighter);
    if (fighter.actionFrame == SNERRAVEL_FRONT_EFFECT_FRAME)
        spawnEffectAt(SNERRAVEL_EFFECT_FRONT, fighter.handle, fighter.handle,
                      Vec3{fighter.position.x, 0.0f, fighter.position.z},
                      facesLeft(fighter) ? 1 : 0, 0, 0.0f);
    snerravelStepInWindow(
        fighter, SNERRAVEL_LUNGE_STEPS[variant < SNERRAVEL_VARIANT_COUNT ? variant : 3], false);
    if (variant == 1 || variant == 2)
        unitTrailOn(fighter, UNIT_WHITE_TRAIL_COLOUR);
    if (motionEnded(fighter))
        snerravelStartMove82(fighter, variant);
}

void snerravelStartMove82(LCharacter& fighter, std::uint8_t variant) {
    const SnerravelMoveRow& row = snerravelRowOf(SNERRAVEL_MOVE_82, variant);
    fighter.beginAction(true, false);
    fighter.actionId = row.action;
    fighter.motionId = snerravelMotionOf(row, fighter.actionCounter() != 0);
}

// The buttons' follow-ups only play out; the EX version's lunges a second time.
void snerravelMove82(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT) {
        unitExFlash(fighter);
        if (fighter.actionFrame == SNERRAVEL_FRONT_EFFECT_FRAME)
            spawnEffectAt(SNERRAVEL_EFFECT_FRONT, fighter.handle, fighter.handle,
                          Vec3{fighter.position.x, 0.0f, fighter.position.z},
                          facesLeft(fighter) ? 1 : 0, 0, 0.0f);
        snerravelStepInWindow(fighter, SNERRAVEL_EX_SECOND_LUNGE, true);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The dive: buttons 1 and 2 fall at once, button 3 and the EX version hang for five frames;
// the landing's recovery is one frame shorter after a fast start.
void snerravelMove95(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    snerravelExFlash(fighter);
    if (fighter.actionFrame == SNERRAVEL_DIVE_SHIVER_FRAME)
        snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_HEIGHT);
    if (variant < 2 || fighter.actionFrame >= SNERRAVEL_DIVE_HANG_FRAMES) {
        applyGravity(&fighter, fighter.velocity);
        moveByVelocity3(fighter);
    }
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        return;
    const std::int16_t recovery =
        variant == UNIT_EX_VARIANT ? SNERRAVEL_DIVE_EX_RECOVERY : SNERRAVEL_DIVE_RECOVERY;
    fighter.enterFallWithRecovery(
        static_cast<std::int16_t>(recovery - (fighter.actionCounter() & 0xffff)));
}

void snerravelMove101(LCharacter& fighter) {
    unitExFlash(fighter);
    if (snerravelChainStep(fighter, CommandInput::BUTTON_2, SNERRAVEL_MOVE_70[3].fastMotion,
                           SNERRAVEL_MOVE_102))
        return;
    if (motionEnded(fighter))
        fighter.enterStand();
}

void snerravelMove102(LCharacter& fighter) {
    unitExFlash(fighter);
    if (LCharacter::tryGaugeAction(&fighter))
        return;
    if (snerravelChainStep(fighter, CommandInput::BUTTON_1, SNERRAVEL_MOVE_102.fastMotion,
                           SNERRAVEL_MOVE_103))
        return;
    if (motionEnded(fighter))
        fighter.enterStand();
}

void snerravelMove103(LCharacter& fighter) {
    unitExFlash(fighter);
    if (snerravelMotionFrame(fighter) == SNERRAVEL_CHAIN_SHIVER_FRAME)
        snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_HEIGHT);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void snerravelStartMove197(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.actionId = SNERRAVEL_ACTION_COUNTER;
    fighter.motionId = SNERRAVEL_MOTION_COUNTER;
    fighter.velocity = Vec3{};
    paySuper(fighter);
    fighter.actionCounter() = 0;
}

// The counter stance: armed once its guard boxes caught an attack (guardedBy); armed, the
// counter attack at its end; unarmed, its plain end from action frame 30.
void snerravelMove197(LCharacter& fighter) {
    snerravelSuperFrame(fighter);
    if (fighter.actionCounter() == 0 && snerravelNamesHit(fighter.guardedBy))
        fighter.actionCounter() = 1;
    if (fighter.actionCounter() != 0) {
        if (motionEnded(fighter))
            snerravelStartMove198(fighter);
        return;
    }
    if (fighter.actionFrame >= SNERRAVEL_COUNTER_END_FRAME)
        snerravelStartMove199(fighter);
}

void snerravelStartMove198(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = SNERRAVEL_ACTION_COUNTER_ATTACK;
    fighter.motionId = SNERRAVEL_MOTION_COUNTER_ATTACK;
    fighter.velocity = Vec3{};
}

void snerravelStartMove199(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = SNERRAVEL_ACTION_COUNTER_END;
    fighter.motionId = SNERRAVEL_MOTION_COUNTER_END;
    fighter.velocity = Vec3{};
    fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
}

// The counter attack: the super's freeze and cut-in on its first action frame, the pose held,
// then the summoned double and the shiver.
void snerravelMove198(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    if (fighter.actionStep == 0) {
        if (fighter.actionFrame == 1)
            snerravelSuperStart(fighter, SNERRAVEL_COUNTER_CAMERA_FRAMES);
        snerravelHoldPose(fighter, SNERRAVEL_COUNTER_POSE_FRAMES);
    }
    if (fighter.actionStep == 1) {
        applySuperStateRule(fighter);
        const std::int32_t frame = snerravelMotionFrame(fighter);
        if (frame == SNERRAVEL_COUNTER_DOUBLE_FRAME)
            snerravelSpawnDouble(fighter);
        if (frame == SNERRAVEL_COUNTER_SHIVER_FRAME)
            snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_LOW_HEIGHT);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void snerravelStartMove219(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = SNERRAVEL_ACTION_GRAB;
    fighter.motionId = SNERRAVEL_MOTION_GRAB;
    fighter.velocity = Vec3{};
    paySuper(fighter);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    fighter.actionCounter() = 0;
}

// The grab super: voice, freeze and cut-in on its first frame, the pose held; then a hit whose
// fighter the collision pass recorded in grabTarget is taken hold of, and held when that fighter
// reels in 278 or 279 (she can then be neither hit nor thrown until her next action).
void snerravelMove219(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    if (fighter.actionStep == 0) {
        if (fighter.actionFrame == 0) {
            playCharacterVoiceByRow(fighter.characterId(), SNERRAVEL_VOICE_GRAB, fighter.handle);
            snerravelSuperStart(fighter, SNERRAVEL_GRAB_CAMERA_FRAMES);
        }
        snerravelHoldPose(fighter, SNERRAVEL_GRAB_POSE_FRAMES);
    }
    applySuperStateRule(fighter);
    if (fighter.actionStep == 1) {
        if (snerravelMotionFrame(fighter) == SNERRAVEL_GRAB_SHIVER_FRAME)
            snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_LOW_HEIGHT);
        if (snerravelNamesHit(fighter.damagedTarget)) {
            unitCameraShake(SNERRAVEL_SHAKE_AMPLITUDE, SNERRAVEL_SHAKE_DECAY);
            const LCharacter* grabbed = snerravelGrabbed(fighter);
            if (grabbed && fighter.actionCounter() == 0) {
                fighter.damagedTarget = 0;
                fighter.guardedTarget = 0;
                fighter.clashPartner = 0;
                fighter.actionCounter() = SNERRAVEL_GRAB_STATE_HIT;
                if (grabbed->actionId == SNERRAVEL_GRAB_REEL_ACTION_A ||
                    grabbed->actionId == SNERRAVEL_GRAB_REEL_ACTION_B) {
                    fighter.hitStateFlags &= static_cast<std::uint8_t>(
                        ~(LCharacter::HIT_STATE_HITTABLE | LCharacter::HIT_STATE_THROWABLE));
                    fighter.actionCounter() = SNERRAVEL_GRAB_STATE_HELD;
                }
            }
        }
    }
    if (!motionEnded(fighter))
        return;
    if (snerravelGrabbed(fighter) && fighter.actionCounter() == SNERRAVEL_GRAB_STATE_HELD) {
        fighter.beginAction(true, false);
        fighter.actionId = SNERRAVEL_ACTION_GRAB_HOLD;
        fighter.motionId = SNERRAVEL_MOTION_GRAB_HOLD;
        return;
    }
    fighter.enterCrouching();
}

void snerravelMove209(LCharacter& fighter) {
    snerravelSuperFrame(fighter);
    if (snerravelMotionFrame(fighter) >= SNERRAVEL_HOLD_END_FRAME)
        snerravelStartMove208(fighter);
}

void snerravelStartMove208(LCharacter& fighter) {
    fighter.beginAction(true, false);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.actionId = SNERRAVEL_ACTION_GRAB_FINISH;
    fighter.motionId = SNERRAVEL_MOTION_GRAB_FINISH;
    fighter.velocity = Vec3{};
    fighter.grabTarget = 0;
}

// The finish: the ice dart and the shiver on motion frame 8.
void snerravelMove208(LCharacter& fighter) {
    snerravelSuperFrame(fighter);
    if (snerravelMotionFrame(fighter) == SNERRAVEL_FINISH_FRAME) {
        ShotSpawnRequest request; // constructed reset
        request.shotId = SNERRAVEL_SHOT_ICE_DART;
        request.ownerHandle = fighter.handle;
        request.facingLeft = facesLeft(fighter) ? 1 : 0;
        request.position = Vec3{fighter.position.x, fighter.position.y, 0.0f};
        spawnShot(&request);
        snerravelFollowingEffect(fighter, SNERRAVEL_EFFECT_SHIVER, SNERRAVEL_SHIVER_HEIGHT);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}
