// Harvo's entry and move routines, frame by frame: the normals that slide and brake, the pistol,
// the dive, the dash and its follow-ups (punch, second dash, launcher, command grab), and his
// own version of the common grab.
#include "game/characters/harvo/harvo_moves.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/harvo/harvo_records.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// The unit words of his moves.
constexpr int HARVO_WORD_BRAKE = 0;      // float: the x velocity's brake (or the dive's fall)
constexpr int HARVO_WORD_LIMIT = 1;      // float: the dive's fall limit, the rise's slowing;
                                         // count: the dash's last slide frame
constexpr int HARVO_WORD_FOLLOW_UP = 2;  // count: the dash's first follow-up frame
constexpr int HARVO_WORD_CHOICE_END = 3; // count: the dash's last choice frame
constexpr int HARVO_WORD_HOLD_COUNT = 3; // the punch's frames of forward held in a row
constexpr int HARVO_WORD_CHOICE = 4;     // byte: the dash's follow-up, the punch's queued dash

constexpr std::uint8_t HARVO_COUNTER_NORMAL =
    LCharacter::COUNTER_KIND_1 | LCharacter::COUNTER_THROW_PROTECTED;

// The frame of the current motion its routine acts on: the frame counter plus one.
std::int32_t harvoFrame(const LCharacter& fighter) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame) + 1;
}

bool harvoFrameIn(const LCharacter& fighter, const HarvoFrameWindow& window) {
    const std::int32_t frame = harvoFrame(fighter);
    return frame >= window.first && frame <= window.last;
}

std::uint8_t harvoFacingByte(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

// A point at an offset from him, its x toward his facing.
Vec3 harvoPointAt(const LCharacter& fighter, const Vec3& offset) {
    return Vec3{fighter.position.x + towardFacing(fighter, offset.x), fighter.position.y + offset.y,
                fighter.position.z + offset.z};
}

// A standing normal's entry: a new attack in the facing he has, sliding forward.
void harvoStartNormal(LCharacter& fighter, const HarvoNormalRow& row, float brakeSign) {
    fighter.beginAction(true, true);
    fighter.counterFlags |= HARVO_COUNTER_NORMAL;
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    fighter.velocity = Vec3{};
    fighter.velocity.x = towardFacing(fighter, row.speed);
    setUnitWordFloat(fighter, HARVO_WORD_BRAKE, brakeSign * fighter.velocity.x / row.brakeFrames);
}

// What every special's entry ends with: the EX price, the gain of its action and, where the
// move shows it, the start effect.
void harvoFinishSpecialEntry(LCharacter& fighter, bool startEffect) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        payExStart(fighter);
    addSpecialGain(fighter, HARVO_GAUGE_GAIN_TABLE);
    if (startEffect)
        fighter.spawnSpecialStartEffect();
}

// The dash's and the second dash's words: the slide's brake over its frames, the follow-up and
// choice frames, no choice yet.
void harvoSetDashWords(LCharacter& fighter, const HarvoDashRow& row) {
    fighter.velocity = Vec3{};
    fighter.velocity.x = towardFacing(fighter, row.speed);
    setUnitWordCount(fighter, HARVO_WORD_LIMIT, row.slideEnd);
    setUnitWordCount(fighter, HARVO_WORD_FOLLOW_UP, row.followUpStart);
    setUnitWordCount(fighter, HARVO_WORD_CHOICE_END, row.choiceEnd);
    setUnitWordFloat(fighter, HARVO_WORD_BRAKE,
                     -fighter.velocity.x / static_cast<float>(row.slideEnd));
    setUnitWordByte(fighter, HARVO_WORD_CHOICE, HARVO_CHOICE_NONE);
}

// A follow-up of the dash: a new attack in the facing he has, standing still.
void harvoBeginFollowUp(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    fighter.beginAction(true, true);
    fighter.strengthVariant = 0;
    fighter.actionId = action;
    fighter.motionId = motion;
    fighter.velocity = Vec3{};
}

const HarvoMoveRow& harvoRowOf(const HarvoMoveRow (&rows)[HARVO_VARIANT_COUNT],
                               std::uint8_t variant) {
    return rows[std::min<std::uint8_t>(variant, UNIT_EX_VARIANT)];
}

// The pistol's shot: a reset request (speed, maximum speed and range as reset leaves them) with
// the record's attack, box and reflectable flag, the box mirrored when he faces left.
void harvoFirePistol(LCharacter& fighter) {
    fighter.counterFlags =
        static_cast<std::uint8_t>(fighter.counterFlags & ~LCharacter::COUNTER_KIND_1);
    spawnEffectAt(HARVO_EFFECT_MUZZLE_FLASH, fighter.handle, 0,
                  harvoPointAt(fighter, HARVO_MUZZLE_OFFSET), harvoFacingByte(fighter), 0, 0.0f);
    ShotSpawnRequest request;
    request.reset();
    request.shotId = HARVO_SHOT_PISTOL;
    request.ownerHandle = fighter.handle;
    request.facingLeft = harvoFacingByte(fighter);
    request.position = harvoPointAt(fighter, HARVO_PISTOL_SHOT_OFFSET);
    const std::uint8_t record = static_cast<std::uint8_t>(
        std::clamp<std::uint8_t>(fighter.strengthVariant, 1, UNIT_EX_VARIANT) - 1);
    copyShotParamsWithoutRange(request, HARVO_PISTOL_RECORDS[record], facesLeft(fighter));
    spawnShot(&request);
    playSe(HARVO_SOUND_PISTOL, false);
}

// The throw's slide: the whole velocity moved, the x velocity braked.
void harvoSlideAll(LCharacter& fighter) {
    fighter.position.y += fighter.velocity.y;
    fighter.position.z += fighter.velocity.z;
    unitSlideAndBrake(fighter);
}

// The grab's fall while it reaches in the air or misses there; true once he stands again.
bool harvoGrabFall(LCharacter& fighter) {
    const bool falls = (fighter.actionStep == HARVO_THROW_STEP_REACH && fighter.throwTarget == 0) ||
                       fighter.motionId == HARVO_MOTION_GRAB_MISS;
    if (!falls || isGrounded(fighter))
        return false;
    applyGravityStep(fighter.gravity, fighter.velocity);
    moveByVelocity(fighter);
    if (fighter.position.y > 0.0f)
        return false;
    fighter.enterStand();
    return true;
}

// The reach's end with a catch: the hold window counts down; an escape lets go and hops back
// (false: the grab is over), at 0 the throw slides him forward (back for a back throw) and turns
// him with the opponent on a back throw.
bool harvoGrabWindow(LCharacter& fighter) {
    if (fighter.holdWindow > 0)
        --fighter.holdWindow;
    if (fighter.holdWindow < 0) {
        fighter.motionId = HARVO_MOTION_GRAB_MISS;
        fighter.releaseOpponent();
        fighter.enterAction10();
        return false;
    }
    if (fighter.holdWindow == 0) {
        const bool backThrow = (fighter.throwHoldFlags & HARVO_THROW_BACK) != 0;
        fighter.motionId = HARVO_MOTION_THROW;
        fighter.velocity = Vec3{
            towardFacing(fighter, backThrow ? -HARVO_THROW_SLIDE : HARVO_THROW_SLIDE), 0.0f, 0.0f};
        setUnitWordFloat(fighter, HARVO_WORD_BRAKE, -fighter.velocity.x / HARVO_THROW_BRAKE_FRAMES);
        fighter.turnWithThrownOpponent(backThrow);
        fighter.actionStep = HARVO_THROW_STEP_THROW;
    }
    return true;
}

// The launcher's strike: a step forward, then the catch of what the uppercut hit. The hit is
// resolved afresh every frame; nothing of it is kept.
void harvoLauncherStrike(LCharacter& fighter) {
    if (harvoFrameIn(fighter, HARVO_LAUNCHER_STEP_FRAMES))
        fighter.position.x += fighter.velocity.x;
    if (harvoFrame(fighter) >= HARVO_LAUNCHER_CATCH_FRAME && fighter.damagedTarget != 0 &&
        liveFighterOf(fighter.damagedTarget)) {
        if (LCharacter* target = unitCatchableFighter(fighter.damagedTarget)) {
            LCharacter::cancelWallPushBack(&fighter);
            target->position.x =
                fighter.position.x + towardFacing(fighter, HARVO_LAUNCHER_CATCH_GAP);
            unitStaggerInPlace(*target);
            fighter.actionStep = HARVO_LAUNCHER_STEP_POSE;
            fighter.actionFrame = 0;
        } else {
            fighter.actionStep = HARVO_LAUNCHER_STEP_LAUNCH;
        }
        return;
    }
    // Whatever the uppercut touched (nothing, a shot, a fighter already gone), it ends with its
    // motion unless it went on.
    if (motionEnded(fighter))
        fighter.enterStand();
}

void harvoLauncherRise(LCharacter& fighter) {
    unitSlideAndBrake(fighter);
    for (const HarvoShake& shake : HARVO_LAUNCHER_SHAKES)
        if (harvoFrameIn(fighter, shake.frames) && fighter.damagedTarget != 0) {
            unitCameraShake(shake.amplitude, shake.decay);
            fighter.damagedTarget = 0;
        }
    const std::int32_t frame = harvoFrame(fighter);
    if (frame == HARVO_LAUNCHER_DUST_FRAME) {
        spawnEffectAt(HARVO_EFFECT_GROUND_DUST, fighter.handle, 0,
                      Vec3{fighter.position.x, HARVO_LAUNCHER_GROUND_DUST_Y, fighter.position.z},
                      harvoFacingByte(fighter), 0, 0.0f);
        spawnEffectAt(HARVO_EFFECT_JUMP_DUST, fighter.handle, fighter.handle,
                      Vec3{fighter.position.x, 0.0f, fighter.position.z}, harvoFacingByte(fighter),
                      0, 0.0f);
    }
    if (frame >= HARVO_LAUNCHER_DUST_FRAME) {
        fighter.position.y += fighter.velocity.y;
        fighter.velocity.y = std::max(fighter.velocity.y + unitWordFloat(fighter, HARVO_WORD_LIMIT),
                                      HARVO_LAUNCHER_LOWEST_RISE);
        clearGrounded(fighter);
    }
    if (!motionEnded(fighter))
        return;
    fighter.motionId = HARVO_MOTION_LAUNCHER_FALL;
    setUnitWordFloat(fighter, HARVO_WORD_BRAKE, 0.0f);
    setUnitWordFloat(fighter, HARVO_WORD_LIMIT, 0.0f);
    fighter.actionStep = HARVO_LAUNCHER_STEP_FALL;
    fighter.actionFrame = 0;
}

} // namespace

void harvoStartMove32(LCharacter& fighter) {
    harvoStartNormal(fighter, HARVO_NORMAL_32, -1.0f);
}

void harvoStartMove33(LCharacter& fighter) {
    harvoStartNormal(fighter, HARVO_NORMAL_33, -1.0f);
}

void harvoStartMove41(LCharacter& fighter) {
    harvoStartNormal(fighter, HARVO_NORMAL_41, -1.0f);
}

// The crouching 3 keeps its brake with the velocity's sign (harvoMove46 subtracts it).
void harvoStartMove46(LCharacter& fighter) {
    harvoStartNormal(fighter, HARVO_NORMAL_46, 1.0f);
}

void harvoMove32(LCharacter& fighter) {
    switch (fighter.actionId) {
    case HARVO_ACTION_32:
        if (harvoFrameIn(fighter, HARVO_SLIDE_32))
            unitSlideAndBrake(fighter);
        break;
    case HARVO_ACTION_33:
        if (harvoFrameIn(fighter, HARVO_SLIDE_33))
            unitSlideAndBrake(fighter);
        break;
    case HARVO_ACTION_41:
        if (harvoFrameIn(fighter, HARVO_SLIDE_41))
            unitSlideAndBrake(fighter);
        break;
    case HARVO_ACTION_38:
        if (harvoFrame(fighter) == HARVO_38_STEP_FRAME) {
            fighter.velocity.x = towardFacing(fighter, HARVO_38_STEP);
            fighter.position.x += towardFacing(fighter, HARVO_38_STEP);
        }
        break;
    default:
        break;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The crouching 3's slide: its brake has the velocity's sign and is subtracted, and the velocity
// stops once it is smaller than the brake.
void harvoMove46(LCharacter& fighter) {
    if (harvoFrameIn(fighter, HARVO_SLIDE_46)) {
        const float brake = unitWordFloat(fighter, HARVO_WORD_BRAKE);
        fighter.position.x += fighter.velocity.x;
        fighter.velocity.x -= brake;
        if (std::fabs(fighter.velocity.x) < std::fabs(brake))
            fighter.velocity.x = 0.0f;
    }
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

void harvoStartMove70(LCharacter& fighter, std::uint8_t variant) {
    beginSpecialEntry(fighter, variant, false);
    fighter.velocity = Vec3{};
    const HarvoMoveRow& row = harvoRowOf(HARVO_MOVE_70, variant);
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    harvoFinishSpecialEntry(fighter, true);
}

// The plain pistol only twirls the gun; the others fire once, button 2's later.
void harvoMove70(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    if (variant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    if (variant == 0) {
        if (unitOnMotionFrame(fighter, HARVO_PISTOL_TWIRL_FRAME))
            spawnEffectAt(HARVO_EFFECT_GUN_TWIRL, fighter.handle, 0,
                          harvoPointAt(fighter, HARVO_GUN_TWIRL_OFFSET), harvoFacingByte(fighter),
                          0, HARVO_GUN_TWIRL_ANGLE);
    } else if (unitOnMotionFrame(fighter, variant == 2 ? HARVO_PISTOL_LATE_FIRE_FRAME
                                                       : HARVO_PISTOL_FIRE_FRAME)) {
        harvoFirePistol(fighter);
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void harvoStartMove78(LCharacter& fighter, std::uint8_t variant) {
    beginSpecialEntry(fighter, variant, true);
    fighter.velocity = Vec3{};
    const HarvoMoveRow& row = harvoRowOf(HARVO_MOVE_78, variant);
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    fighter.velocity.x =
        towardFacing(fighter, HARVO_DIVE_SPEEDS[std::min<std::uint8_t>(variant, UNIT_EX_VARIANT)]);
    setUnitWordFloat(fighter, HARVO_WORD_BRAKE, HARVO_DIVE_FALL_ACCEL);
    setUnitWordFloat(fighter, HARVO_WORD_LIMIT, HARVO_DIVE_FALL_LIMIT);
    if (variant == UNIT_EX_VARIANT)
        fighter.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_SHOT_HITTABLE);
    harvoFinishSpecialEntry(fighter, true);
}

// The dive: a hang, a dive that falls faster up to its limit, and the landing.
void harvoMove78(LCharacter& fighter) {
    const std::uint8_t variant = fighter.strengthVariant;
    if (variant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    switch (fighter.actionStep) {
    case HARVO_DIVE_STEP_HANG:
        if (motionEnded(fighter)) {
            fighter.motionId = static_cast<std::uint16_t>(HARVO_MOTION_DIVE + variant);
            fighter.actionStep = HARVO_DIVE_STEP_DIVE;
        }
        break;
    case HARVO_DIVE_STEP_DIVE: {
        moveByVelocity3(fighter);
        fighter.velocity.x *= HARVO_DIVE_DAMPING;
        fighter.velocity.y += unitWordFloat(fighter, HARVO_WORD_BRAKE);
        const float limit = unitWordFloat(fighter, HARVO_WORD_LIMIT);
        if (std::fabs(fighter.velocity.y) >= std::fabs(limit))
            fighter.velocity.y = limit;
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter)) {
            playSe(HARVO_SOUND_DIVE_LANDING, false);
            spawnEffectAt(HARVO_EFFECT_FOOT_DUST, fighter.handle, 0, fighter.position,
                          harvoFacingByte(fighter), 0, 0.0f);
            fighter.motionId = variant == UNIT_EX_VARIANT ? HARVO_MOTION_DIVE_LANDING_EX
                                                          : HARVO_MOTION_DIVE_LANDING;
            fighter.actionStep = HARVO_DIVE_STEP_LANDED;
        }
        break;
    }
    default:
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}

// The dash faces the opponent and leaves counterFlags as beginAction leaves them.
void harvoStartMove87(LCharacter& fighter, std::uint8_t variant) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.strengthVariant = variant;
    const HarvoDashRow& row = HARVO_MOVE_87[std::min<std::uint8_t>(variant, UNIT_EX_VARIANT)];
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    harvoSetDashWords(fighter, row);
    harvoFinishSpecialEntry(fighter, true);
}

void harvoStartMove91(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.strengthVariant = 0;
    fighter.actionId = HARVO_MOVE_91.action;
    fighter.motionId = HARVO_MOVE_91.motion;
    harvoSetDashWords(fighter, HARVO_MOVE_91);
    harvoFinishSpecialEntry(fighter, true);
}

// The dash slides to its last slide frame; a button pressed in its choice frames (1 before 2
// before 3) picks the follow-up, which starts from its first follow-up frame; without one the
// dash stands at its end.
void harvoMove87(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    const std::int32_t frame = harvoFrame(fighter);
    if (frame <= unitWordCount(fighter, HARVO_WORD_LIMIT))
        unitSlideAndBrake(fighter);
    std::uint8_t choice = unitWordByte(fighter, HARVO_WORD_CHOICE);
    if (choice == HARVO_CHOICE_NONE && frame >= HARVO_DASH_FIRST_CHOICE_FRAME &&
        frame <= unitWordCount(fighter, HARVO_WORD_CHOICE_END)) {
        const CommandInput& input = fighter.commandInput;
        if (input.anyPressedRecently(CommandInput::BUTTON_1))
            choice = HARVO_CHOICE_PUNCH;
        else if (input.anyPressedRecently(CommandInput::BUTTON_2))
            choice = HARVO_CHOICE_GRAB;
        else if (input.anyPressedRecently(CommandInput::BUTTON_3))
            choice = HARVO_CHOICE_LAUNCHER;
        setUnitWordByte(fighter, HARVO_WORD_CHOICE, choice);
    }
    const bool chosenNow =
        choice != HARVO_CHOICE_NONE && frame >= unitWordCount(fighter, HARVO_WORD_FOLLOW_UP);
    if (!chosenNow && !motionEnded(fighter))
        return;
    switch (choice) {
    case HARVO_CHOICE_PUNCH:
        harvoStartMove95(fighter);
        break;
    case HARVO_CHOICE_GRAB:
        harvoStartMove107(fighter);
        break;
    case HARVO_CHOICE_LAUNCHER:
        harvoStartMove101(fighter);
        break;
    default:
        fighter.enterStand();
        break;
    }
}

void harvoStartMove95(LCharacter& fighter) {
    harvoBeginFollowUp(fighter, HARVO_ACTION_PUNCH, HARVO_MOTION_PUNCH);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.unitScratch(HARVO_WORD_HOLD_COUNT) = 0;
    setUnitWordByte(fighter, HARVO_WORD_CHOICE, 0);
    harvoFinishSpecialEntry(fighter, false);
}

// The punch chains into the second dash when forward is held on two frames in a row of its
// window while it has hit or been guarded.
void harvoMove95(LCharacter& fighter) {
    if (unitWordByte(fighter, HARVO_WORD_CHOICE) == 0 &&
        harvoFrameIn(fighter, HARVO_PUNCH_HOLD_FRAMES) &&
        (fighter.damagedTarget != 0 || fighter.guardedTarget != 0)) {
        const std::uint32_t forward =
            facesLeft(fighter) ? CommandInput::DIRECTION_LEFT : CommandInput::DIRECTION_RIGHT;
        std::int32_t& held = fighter.unitScratch(HARVO_WORD_HOLD_COUNT);
        if (unitHeld(fighter, forward)) {
            ++held;
            if (held >= HARVO_PUNCH_HOLDS_NEEDED)
                setUnitWordByte(fighter, HARVO_WORD_CHOICE, 1);
        } else {
            held = 0;
        }
    }
    if (unitWordByte(fighter, HARVO_WORD_CHOICE) == 1 &&
        harvoFrame(fighter) >= HARVO_PUNCH_CHAIN_FRAME) {
        harvoStartMove91(fighter);
        return;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void harvoStartMove101(LCharacter& fighter) {
    harvoBeginFollowUp(fighter, HARVO_ACTION_LAUNCHER, HARVO_MOTION_LAUNCHER);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.velocity.x = towardFacing(fighter, HARVO_LAUNCHER_SPEED);
    harvoFinishSpecialEntry(fighter, false);
}

// The launcher: the uppercut, a short pose over a caught main fighter, the rise, the fall and
// the landing.
void harvoMove101(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case HARVO_LAUNCHER_STEP_STRIKE:
        harvoLauncherStrike(fighter);
        break;
    case HARVO_LAUNCHER_STEP_POSE:
        fighter.animationSpeed = 0.0f;
        if (fighter.actionFrame >= HARVO_LAUNCHER_POSE_FRAMES)
            fighter.actionStep = HARVO_LAUNCHER_STEP_LAUNCH;
        break;
    case HARVO_LAUNCHER_STEP_LAUNCH:
        fighter.motionId = HARVO_MOTION_LAUNCHER_RISE;
        fighter.actionStep = HARVO_LAUNCHER_STEP_RISE;
        fighter.velocity = Vec3{towardFacing(fighter, HARVO_LAUNCHER_RISE_SPEED.x),
                                HARVO_LAUNCHER_RISE_SPEED.y, HARVO_LAUNCHER_RISE_SPEED.z};
        setUnitWordFloat(fighter, HARVO_WORD_BRAKE,
                         -fighter.velocity.x / HARVO_LAUNCHER_RISE_BRAKE_FRAMES);
        setUnitWordFloat(fighter, HARVO_WORD_LIMIT, HARVO_LAUNCHER_RISE_SLOWING);
        fighter.damagedTarget = 0;
        break;
    case HARVO_LAUNCHER_STEP_RISE:
        harvoLauncherRise(fighter);
        break;
    case HARVO_LAUNCHER_STEP_FALL:
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
        applyGravity(&fighter, fighter.velocity);
        moveByVelocity3(fighter);
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter)) {
            fighter.velocity.x = 0.0f;
            fighter.motionId = HARVO_MOTION_LAUNCHER_LANDING;
            fighter.actionStep = HARVO_LAUNCHER_STEP_LANDED;
            fighter.actionFrame = 0;
        }
        break;
    default:
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}

void harvoStartMove107(LCharacter& fighter) {
    harvoBeginFollowUp(fighter, HARVO_ACTION_COMMAND_GRAB, HARVO_MOTION_COMMAND_GRAB);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
    fighter.holdWindow = 0;
    harvoFinishSpecialEntry(fighter, false);
}

// The command grab: a catch holds the opponent through two motions, a miss plays its own.
void harvoMove107(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case HARVO_GRAB_STEP_REACH:
        if (fighter.throwTarget != 0) {
            fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
            fighter.holdOpponent();
            fighter.motionId = HARVO_MOTION_COMMAND_GRAB_HOLD;
            fighter.actionStep = HARVO_GRAB_STEP_HOLD;
            playSe(HARVO_SOUND_COMMAND_GRAB_CATCH, false);
        } else if (motionEnded(fighter)) {
            fighter.motionId = HARVO_MOTION_COMMAND_GRAB_MISS;
            fighter.actionStep = HARVO_GRAB_STEP_MISS;
        }
        break;
    case HARVO_GRAB_STEP_MISS:
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    case HARVO_GRAB_STEP_HOLD:
        if (fighter.throwTarget != 0)
            fighter.holdOpponent();
        if (motionEnded(fighter)) {
            fighter.motionId = HARVO_MOTION_COMMAND_GRAB_END;
            fighter.actionStep = HARVO_GRAB_STEP_END;
        }
        break;
    default:
        if (fighter.throwTarget != 0)
            fighter.holdOpponent();
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}

// The common grab as he plays it: his own fall in the air, the throw that slides and brakes
// from frame 45 (turning round with the opponent on a back throw), and the hold kept every frame
// it has a target.
void harvoMove254(LCharacter& fighter) {
    fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
    LCharacter::applyStageCollision(&fighter);
    if (harvoGrabFall(fighter))
        return;
    switch (fighter.actionStep) {
    case HARVO_THROW_STEP_REACH:
        if (motionEnded(fighter)) {
            if (fighter.throwTarget == 0) {
                fighter.motionId = HARVO_MOTION_GRAB_MISS;
                fighter.actionStep = HARVO_THROW_STEP_LEAVE;
            } else if (!harvoGrabWindow(fighter)) {
                return;
            }
        }
        break;
    case HARVO_THROW_STEP_THROW:
        if (harvoFrame(fighter) >= HARVO_THROW_SLIDE_FRAME)
            harvoSlideAll(fighter);
        if (motionEnded(fighter))
            fighter.actionStep = HARVO_THROW_STEP_LEAVE;
        break;
    default:
        if (motionEnded(fighter)) {
            LCharacter::applyStageCollision(&fighter);
            if (isGrounded(fighter))
                fighter.enterStand();
            else
                fighter.enterFall();
            return;
        }
        break;
    }
    if (fighter.throwTarget != 0)
        fighter.holdOpponent();
}
