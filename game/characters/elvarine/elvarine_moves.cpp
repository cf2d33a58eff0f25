// Elvarine's entry and move routines, frame by frame: the command normals, the charged rush with
// its hold, dash and recovery, the held up attack with its continuation, the air dive's hover,
// dive and landing slide, and her two supers.
#include "game/characters/elvarine/elvarine_moves.h"

#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/characters/elvarine/elvarine_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/movement_support.h"

namespace {

std::uint8_t elvarineStrengthOf(const LCharacter& fighter) {
    return fighter.strengthVariant <= UNIT_EX_VARIANT ? fighter.strengthVariant : UNIT_EX_VARIANT;
}

std::uint8_t elvarineFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

// The start effect of her specials at half the body height above the floor line given, facing as
// she does, no owner, no follow, the table's lifetime.
void elvarineStartEffect(const LCharacter& fighter, float floor) {
    const Vec3 at{fighter.position.x, floor + movementRecord(fighter).height * 0.5f,
                  fighter.position.z};
    spawnEffectAt(UNIT_SPECIAL_START_EFFECT, 0, 0, at, elvarineFacing(fighter), 0, 0.0f);
}

// An effect at the offset ahead of her (x toward the facing), owned and followed as asked.
void elvarineEffectAhead(const LCharacter& fighter, std::int32_t effectId, const Vec3& offset,
                         bool ownedAndFollowing, bool facingAway) {
    const std::uint32_t handle = ownedAndFollowing ? fighter.handle : 0;
    const std::uint8_t facing = facingAway ? static_cast<std::uint8_t>(1 - elvarineFacing(fighter))
                                           : elvarineFacing(fighter);
    spawnEffectAt(effectId, handle, handle, unitPointAhead(fighter, offset), facing, 0, 0.0f);
}

UnitSuperCamera elvarineSuperCamera(std::uint16_t frames) {
    return UnitSuperCamera{ELVARINE_SUPER_CAMERA_OFFSET, ELVARINE_SUPER_CAMERA_ZOOM,
                           ELVARINE_SUPER_CAMERA_ZOOM_STEPS, frames};
}

// A super's opening: the camera, the freeze, the aura and circle, the super effect, and the mark
// of a super under way.
void elvarineSuperOpening(LCharacter& fighter, std::uint16_t cameraFrames,
                          std::int32_t freezeFrames) {
    startUnitSuperFirstFrame(fighter, elvarineSuperCamera(cameraFrames), freezeFrames,
                             ELVARINE_SUPER_MOVE_EFFECT_FRAMES);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

// The hold of a held count: while it is above 0 it loses one a step and the hold goes on.
bool elvarineHolding(LCharacter& fighter) {
    const std::int16_t left = elvarineCount(fighter, 0);
    if (left <= 0)
        return false;
    setElvarineCount(fighter, 0, static_cast<std::int16_t>(left - 1));
    return true;
}

} // namespace

void elvarineVoice(const LCharacter& fighter, std::int32_t line) {
    playCharacterVoiceByRow(fighter.characterId(), line, fighter.handle);
}

void elvarineSuperGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

// The defence-up status on a fighter: owned-effect slot 2 (mask 4) for 360 steps, and its sound.
void elvarineGrantDefenceUp(LCharacter& fighter) {
    fighter.startOwnedEffects(ELVARINE_DEFENCE_UP_MASK, ELVARINE_DEFENCE_UP_STEPS);
    playSe(ELVARINE_SOUND_DEFENCE_UP, false);
}

std::int16_t elvarineCount(const LCharacter& fighter, int k) {
    return static_cast<std::int16_t>(fighter.actionWords[k] & 0xffff);
}

void setElvarineCount(LCharacter& fighter, int k, std::int16_t value) {
    const auto word = static_cast<std::uint32_t>(fighter.actionWords[k]);
    fighter.actionWords[k] =
        static_cast<std::int32_t>((word & 0xffff0000u) | static_cast<std::uint16_t>(value));
}

void elvarineExGlow(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
}

void elvarineFriction(LCharacter& fighter) {
    const float change = unitWordFloat(fighter, 0);
    if (std::fabs(change) >= std::fabs(fighter.velocity.x))
        fighter.velocity.x = 0.0f;
    else
        fighter.velocity.x += change;
    fighter.position.x += fighter.velocity.x;
    fighter.position.y += fighter.velocity.y;
    fighter.position.z += fighter.velocity.z;
}

bool elvarineNamesHit(std::uint32_t handle) {
    return handle != 0 && LObject::asHit(objectFromHandle(handle)) != nullptr;
}

void elvarineStartAction70(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = strength <= UNIT_EX_VARIANT ? strength : UNIT_EX_VARIANT;
    beginSpecialEntry(fighter, s, true);
    fighter.actionId = static_cast<std::uint16_t>(ELVARINE_ACTION_70 + s);
    fighter.motionId = ELVARINE_MOTIONS_70[s];
    fighter.velocity = Vec3{};
    fighter.actionWords[0] = 0;
    setElvarineCount(fighter, 0, s == UNIT_EX_VARIANT ? ELVARINE_RUSH_HOLD_EX : ELVARINE_RUSH_HOLD);
    fighter.actionWords[1] = 0;
    fighter.actionWords[2] = 0;
    elvarineStartEffect(fighter, 0.0f);
}

// The dash: 0.25 toward the facing, its friction against the motion (a fifteenth of the speed for
// strength 1, a twenty-fifth for 2 and 3).
void elvarineStartAction78(LCharacter& fighter) {
    const std::uint8_t s = elvarineStrengthOf(fighter);
    fighter.beginAction(true, true);
    fighter.actionId = static_cast<std::uint16_t>(ELVARINE_ACTION_78 + s);
    fighter.motionId = ELVARINE_MOTIONS_78[s];
    fighter.velocity = Vec3{towardFacing(fighter, ELVARINE_DASH_SPEED), 0.0f, 0.0f};
    const float divisor = s == 1 ? ELVARINE_DASH_FRICTION_LIGHT : ELVARINE_DASH_FRICTION;
    setUnitWordFloat(fighter, 0, -(fighter.velocity.x / divisor));
    fighter.actionWords[0] = 0;
    fighter.actionWords[1] = 0;
}

void elvarineStartAction87(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = static_cast<std::uint16_t>(ELVARINE_ACTION_87 + elvarineStrengthOf(fighter));
    fighter.motionId = ELVARINE_MOTION_87;
}

void elvarineStartAction95(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = ELVARINE_ACTION_95;
    fighter.motionId = ELVARINE_MOTION_95;
}

void elvarineStartAction101(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = strength <= UNIT_EX_VARIANT ? strength : UNIT_EX_VARIANT;
    beginSpecialEntry(fighter, s, true);
    fighter.actionId = static_cast<std::uint16_t>(ELVARINE_ACTION_101 + s);
    fighter.motionId = ELVARINE_MOTIONS_101[s];
    fighter.velocity = Vec3{};
    fighter.actionWords[0] = 0;
    elvarineStartEffect(fighter, 0.0f);
}

// The continuation keeps the attack's serial: the motion starts again, no new attack.
void elvarineStartAction105(LCharacter& fighter) {
    const bool ex = fighter.strengthVariant == UNIT_EX_VARIANT;
    fighter.beginAction(true, false);
    fighter.actionId = ex ? ELVARINE_ACTION_106 : ELVARINE_ACTION_105;
    fighter.motionId = ex ? ELVARINE_MOTION_106 : ELVARINE_MOTION_105;
}

void elvarineStartAction107(LCharacter& fighter, std::uint8_t strength) {
    const std::uint8_t s = strength <= UNIT_EX_VARIANT ? strength : UNIT_EX_VARIANT;
    beginSpecialEntry(fighter, s, true);
    fighter.actionId = static_cast<std::uint16_t>(ELVARINE_ACTION_107 + s);
    fighter.motionId = ELVARINE_MOTION_107;
    fighter.actionWords[0] = 0;
    setElvarineCount(fighter, 0,
                     s == UNIT_EX_VARIANT ? ELVARINE_HOVER_HOLD_EX : ELVARINE_HOVER_HOLD);
    fighter.velocity = Vec3{};
    elvarineStartEffect(fighter, fighter.position.y);
}

void elvarineStartAction113(LCharacter& fighter) {
    const std::uint8_t s = elvarineStrengthOf(fighter);
    fighter.beginAction(true, true);
    fighter.actionId = static_cast<std::uint16_t>(ELVARINE_ACTION_113 + s);
    fighter.motionId = ELVARINE_MOTIONS_113[s];
}

void elvarineStartAction119(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId =
        static_cast<std::uint16_t>(ELVARINE_ACTION_119 + elvarineStrengthOf(fighter));
    fighter.motionId = ELVARINE_MOTION_119;
}

void elvarineStartAction197(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = ELVARINE_ACTION_197;
    fighter.motionId = ELVARINE_MOTION_197;
    fighter.velocity = Vec3{};
    paySuper(fighter);
}

void elvarineStartAction198(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = ELVARINE_ACTION_198;
    fighter.motionId = ELVARINE_MOTION_198;
    fighter.velocity = Vec3{towardFacing(fighter, ELVARINE_198_SPEED), 0.0f, 0.0f};
    setUnitWordFloat(fighter, 0, 0.0f);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.moveTimer = ELVARINE_CALL_WINDOW;
}

void elvarineStartAction208(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.actionId = ELVARINE_ACTION_208;
    fighter.motionId = ELVARINE_MOTION_208;
    fighter.velocity = Vec3{};
    paySuper(fighter);
    fighter.actionWords[0] = 0;
}

void elvarineMove38(LCharacter& fighter) {
    if (fighter.actionFrame >= ELVARINE_38_FIRST && fighter.actionFrame <= ELVARINE_38_LAST)
        fighter.position.x += towardFacing(fighter, ELVARINE_38_STEP);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void elvarineMove41(LCharacter& fighter) {
    if (fighter.actionFrame == ELVARINE_41_EFFECT_FRAME)
        elvarineEffectAhead(fighter, ELVARINE_EFFECT_41, ELVARINE_41_EFFECT_OFFSET, false, true);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The wind-up: the dark glow for the light version, the EX glow for the EX one; after its motion
// the hold, then the light strike (95) or the dash.
void elvarineMove70(LCharacter& fighter) {
    const std::uint8_t s = elvarineStrengthOf(fighter);
    if (s == 0)
        unitTrailOn(fighter, UNIT_SPECIAL_TRAIL_COLOUR);
    elvarineExGlow(fighter);
    if (!motionEnded(fighter) || elvarineHolding(fighter))
        return;
    if (s == 0)
        elvarineStartAction95(fighter);
    else
        elvarineStartAction78(fighter);
}

void elvarineMove78(LCharacter& fighter) {
    elvarineExGlow(fighter);
    for (const std::int16_t frame : ELVARINE_DASH_EFFECT_FRAMES)
        if (fighter.actionFrame == frame)
            elvarineEffectAhead(fighter, ELVARINE_EFFECT_DASH, ELVARINE_DASH_EFFECT_OFFSET, false,
                                false);
    elvarineFriction(fighter);
    if (!motionEnded(fighter))
        return;
    setUnitWordFloat(fighter, 0, -(fighter.velocity.x / ELVARINE_RECOVERY_FRICTION));
    elvarineStartAction87(fighter);
}

void elvarineMove87(LCharacter& fighter) {
    elvarineExGlow(fighter);
    elvarineFriction(fighter);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The up attack: one step without button 3 held (a locked input counts as not held) marks the
// release for the rest of the move; the heavy and EX versions continue only while it is unmarked.
void elvarineMove101(LCharacter& fighter) {
    if (elvarineCount(fighter, 0) == 0 && !unitHeld(fighter, CommandInput::BUTTON_3))
        setElvarineCount(fighter, 0, 1);
    const bool held = elvarineCount(fighter, 0) == 0;
    const std::uint8_t s = fighter.strengthVariant;
    if (s == 2 && held && fighter.actionFrame >= ELVARINE_CONTINUE_FRAME_HEAVY) {
        elvarineStartAction105(fighter);
        return;
    }
    if (s == UNIT_EX_VARIANT) {
        unitExFlash(fighter);
        if (held && fighter.actionFrame >= ELVARINE_CONTINUE_FRAME_EX) {
            elvarineStartAction105(fighter);
            return;
        }
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void elvarineMove107(LCharacter& fighter) {
    elvarineExGlow(fighter);
    if (motionEnded(fighter) && !elvarineHolding(fighter))
        elvarineStartAction113(fighter);
}

void elvarineMove113(LCharacter& fighter) {
    elvarineExGlow(fighter);
    const float step = fighter.strengthVariant == 0 ? ELVARINE_DIVE_STEP_LIGHT : ELVARINE_DIVE_STEP;
    fighter.position.x += towardFacing(fighter, step);
    fighter.position.y -= ELVARINE_DIVE_FALL;
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        elvarineStartAction119(fighter);
}

// The landing slide loses 0.002 a frame; after action frame 25 it runs backward until the motion
// ends.
void elvarineMove119(LCharacter& fighter) {
    elvarineExGlow(fighter);
    fighter.position.x +=
        towardFacing(fighter, ELVARINE_SLIDE_START -
                                  static_cast<float>(fighter.actionFrame) * ELVARINE_SLIDE_LOSS);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void elvarineMove197(LCharacter& fighter) {
    elvarineSuperGlow(fighter);
    if (fighter.actionFrame == 0) {
        elvarineVoice(fighter, ELVARINE_VOICE_SUPER);
        elvarineVoice(fighter, ELVARINE_VOICE_197);
        elvarineSuperOpening(fighter, ELVARINE_197_CAMERA_FRAMES, ELVARINE_197_FREEZE);
    }
    if (fighter.actionFrame < ELVARINE_197_POSE_FRAMES)
        fighter.animationSpeed = 0.0f;
    applySuperStateRule(fighter);
    if (motionEnded(fighter))
        elvarineStartAction198(fighter);
}

// The rush: its dash effects, the shake whenever its attack touched something, the friction; at
// its end 199 with the speed carried over and a fourteenth of it as the friction.
void elvarineMove198(LCharacter& fighter) {
    elvarineSuperGlow(fighter);
    if (fighter.actionFrame == ELVARINE_198_EFFECT_FRAME) {
        elvarineEffectAhead(fighter, ELVARINE_EFFECT_SUPER_DASH, ELVARINE_SUPER_DASH_OFFSET, true,
                            false);
        spawnEffectAt(ELVARINE_EFFECT_JUMP_DUST, 0, fighter.handle,
                      Vec3{fighter.position.x, 0.0f, fighter.position.z}, elvarineFacing(fighter),
                      0, 0.0f);
    }
    if (elvarineNamesHit(fighter.damagedTarget) || elvarineNamesHit(fighter.guardedTarget))
        unitCameraShake(ELVARINE_SHAKE_AMPLITUDE, ELVARINE_SHAKE_DECAY);
    elvarineFriction(fighter);
    if (!motionEnded(fighter))
        return;
    setUnitWordFloat(fighter, 0, -(fighter.velocity.x / ELVARINE_RECOVERY_FRICTION));
    fighter.beginAction(true, true);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.actionId = ELVARINE_ACTION_199;
    fighter.motionId = ELVARINE_MOTION_199;
}

void elvarineMove199(LCharacter& fighter) {
    elvarineSuperGlow(fighter);
    if (fighter.actionFrame == ELVARINE_199_EFFECT_FRAME)
        elvarineEffectAhead(fighter, ELVARINE_EFFECT_SUPER_DASH, ELVARINE_SUPER_DASH_OFFSET, true,
                            true);
    elvarineFriction(fighter);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The defence-up super: the opening on motion frame 13, the pose to action frame 52, the attack
// with its effect; at its end the defence-up status when the attack touched something.
void elvarineMove208(LCharacter& fighter) {
    elvarineSuperGlow(fighter);
    if (elvarineNamesHit(fighter.damagedTarget))
        fighter.actionWords[0] = 1;
    if (fighter.actionStep == 0 && unitOnMotionFrame(fighter, ELVARINE_208_OPEN_FRAME)) {
        fighter.actionStep = ELVARINE_208_STEP_OPEN;
        fighter.actionFrame = 0;
    }
    if (fighter.actionStep == ELVARINE_208_STEP_OPEN) {
        elvarineVoice(fighter, ELVARINE_VOICE_SUPER);
        elvarineVoice(fighter, ELVARINE_VOICE_208);
        elvarineSuperOpening(fighter, ELVARINE_208_CAMERA_FRAMES, ELVARINE_208_FREEZE);
        fighter.actionStep = ELVARINE_208_STEP_POSE;
    }
    if (fighter.actionStep == ELVARINE_208_STEP_POSE) {
        if (fighter.actionFrame < ELVARINE_208_POSE_FRAMES) {
            fighter.animationSpeed = 0.0f;
        } else {
            fighter.actionStep = ELVARINE_208_STEP_ATTACK;
            fighter.actionFrame = 0;
            playSe(ELVARINE_SOUND_208, false);
            spawnEffectAt(ELVARINE_EFFECT_VALHALLA, fighter.handle, fighter.handle,
                          fighter.position, elvarineFacing(fighter), 0, 0.0f);
        }
    }
    if (fighter.actionStep == ELVARINE_208_STEP_ATTACK &&
        unitOnMotionFrame(fighter, ELVARINE_208_CALL_FRAME))
        fighter.moveTimer = ELVARINE_CALL_WINDOW;
    applySuperStateRule(fighter);
    if (!motionEnded(fighter))
        return;
    if (fighter.actionWords[0] != 0)
        elvarineGrantDefenceUp(fighter);
    fighter.enterStand();
}
