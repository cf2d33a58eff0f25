// Harvo's entry and move routines, frame by frame: the normals that slide and brake, the pistol,
// the dive, the dash and its follow-ups (punch, second dash, launcher, command grab), and his
// own version of the common grab.
#include "game/characters/harvo/harvo_moves.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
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
    harvoRiseFromFrame4(fighter);
    if (!motionEnded(fighter))
        return;
    fighter.motionId = HARVO_MOTION_LAUNCHER_FALL;
    setUnitWordFloat(fighter, HARVO_WORD_BRAKE, 0.0f);
    setUnitWordFloat(fighter, HARVO_WORD_LIMIT, 0.0f);
    fighter.actionStep = HARVO_LAUNCHER_STEP_FALL;
    fighter.actionFrame = 0;
}

// The second half's unit words.
constexpr int HARVO_WORD_RUN_LIMIT = 0;    // count: the run's last frame; 119's approach frames
constexpr int HARVO_WORD_RUN_ACCEL = 1;    // float: the run's acceleration, then its brake;
                                           // 119's approach offset
constexpr int HARVO_WORD_RUN_SPEED = 2;    // float: the run's speed limit
constexpr int HARVO_WORD_THROW_PASSED = 3; // 1 once frame 16 of the throw has passed
constexpr int HARVO_WORD_BUTTON = 4;       // byte: the follow-up button; 120's queued dash
constexpr int HARVO_WORD_FALL_ACCEL = 1;   // float: a launch's slowing rise
constexpr int HARVO_WORD_COUNTDOWN = 0;    // 32-bit: the cannon's recoil frames
constexpr int HARVO_WORD_PUNCH = 2;        // 32-bit: the first frame of the flurry's punch
constexpr int HARVO_WORD_LAST_ENTRY = 3;   // 32-bit: the continuation's last frame
constexpr int HARVO_WORD_ENTERED = 4;      // byte: the continuation entered

bool harvoFacesForwardHeld(const LCharacter& fighter) {
    return unitHeld(fighter, facesLeft(fighter) ? CommandInput::DIRECTION_LEFT
                                                : CommandInput::DIRECTION_RIGHT);
}

void harvoShakeOn(const LCharacter& fighter, const HarvoShake& shake) {
    if (harvoFrameIn(fighter, shake.frames))
        unitCameraShake(shake.amplitude, shake.decay);
}

// Button 1 before 2 before 3; a frame without any keeps the choice made before.
void harvoTakeFollowUpButton(LCharacter& fighter) {
    const CommandInput& input = fighter.commandInput;
    if (input.anyPressedRecently(CommandInput::BUTTON_1))
        setUnitWordByte(fighter, HARVO_WORD_BUTTON, 1);
    else if (input.anyPressedRecently(CommandInput::BUTTON_2))
        setUnitWordByte(fighter, HARVO_WORD_BUTTON, 2);
    else if (input.anyPressedRecently(CommandInput::BUTTON_3))
        setUnitWordByte(fighter, HARVO_WORD_BUTTON, 3);
}

// The catch of the running grab: the super-state bit of a caught opponent and the caught motion.
void harvoRunCaught(LCharacter& fighter) {
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.motionId = HARVO_MOTION_RUN_CAUGHT;
    fighter.actionStep = HARVO_RUN_STEP_CAUGHT;
    fighter.actionFrame = -1;
}

void harvoRunStops(LCharacter& fighter) {
    fighter.motionId = HARVO_MOTION_RUN_MISSED;
    fighter.actionStep = HARVO_RUN_STEP_STOP;
    fighter.actionFrame = -1;
}

// The run speeds up to its limit; a catch holds, the frame limit stops it, and the button runs
// stop once he is 0.1 past the opponent (the EX run runs on).
void harvoRun(LCharacter& fighter) {
    const float limit = unitWordFloat(fighter, HARVO_WORD_RUN_SPEED);
    fighter.velocity.x += unitWordFloat(fighter, HARVO_WORD_RUN_ACCEL);
    if (std::fabs(fighter.velocity.x) > std::fabs(limit))
        fighter.velocity.x = limit;
    fighter.position.x += fighter.velocity.x;
    if (fighter.throwTarget != 0) {
        fighter.velocity.x *= HARVO_RUN_CATCH_KEEP;
        harvoRunCaught(fighter);
        setUnitWordFloat(fighter, HARVO_WORD_RUN_ACCEL,
                         -fighter.velocity.x / HARVO_RUN_CATCH_BRAKE_FRAMES);
        fighter.holdOpponent();
        return;
    }
    if (fighter.actionFrame >= unitWordCount(fighter, HARVO_WORD_RUN_LIMIT)) {
        harvoRunStops(fighter);
        return;
    }
    const std::uint8_t variant = fighter.strengthVariant;
    if (variant != 1 && variant != 2)
        return;
    if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle)) {
        const float ahead = opponent->position.x - fighter.position.x;
        if (facesLeft(fighter) ? ahead >= HARVO_RUN_PAST_OPPONENT
                               : ahead <= -HARVO_RUN_PAST_OPPONENT)
            harvoRunStops(fighter);
    }
}

// The throw: from frame 16 a chosen button starts the re-catch, on that frame only. True when
// the action changed.
bool harvoRunThrow(LCharacter& fighter) {
    unitHoldAndProtect(fighter);
    unitProtectFromPartners(fighter.damagedTarget);
    if (unitOnMotionFrame(fighter, HARVO_RUN_THROW_SHAKE_FRAME))
        unitCameraShake(HARVO_RUN_THROW_SHAKE, HARVO_RUN_THROW_SHAKE_DECAY);
    if (harvoFrame(fighter) >= HARVO_FOLLOW_UP_FRAME) {
        if (fighter.unitScratch(HARVO_WORD_THROW_PASSED) == 0 &&
            unitWordByte(fighter, HARVO_WORD_BUTTON) != 0) {
            harvoStartMove119(fighter);
            return true;
        }
        fighter.unitScratch(HARVO_WORD_THROW_PASSED) = 1;
    }
    if (motionEnded(fighter)) {
        fighter.enterStand();
        return true;
    }
    return false;
}

// The follow-ups of 119 continue its attack: no beginAction, only a new action and motion.
void harvoEnterThrowFollowUp(LCharacter& fighter, const HarvoMoveRow& row) {
    fighter.strengthVariant = 0;
    fighter.actionStep = 0;
    fighter.velocity = Vec3{};
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
}

// The gauge-spent flag of 208: the low byte of actionCounter.
std::uint8_t harvoSuperPaid(const LCharacter& fighter) {
    return static_cast<std::uint8_t>(fighter.actionCounter() & 0xff);
}
void setHarvoSuperPaid(LCharacter& fighter, std::uint8_t paid) {
    fighter.actionCounter() = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(fighter.actionCounter()) & 0xffffff00u) | paid);
}

// A flurry's first punch, and the continuation's window to frame lastEntry.
void harvoStartFlurry(LCharacter& fighter, std::uint16_t motion, std::uint8_t step,
                      std::int32_t lastEntry) {
    fighter.motionId = motion;
    fighter.actionStep = step;
    fighter.actionFrame = 0;
    fighter.unitScratch(HARVO_WORD_PUNCH) = HARVO_FLURRY_FIRST_PUNCH;
    fighter.unitScratch(HARVO_WORD_LAST_ENTRY) = lastEntry;
    setUnitWordByte(fighter, HARVO_WORD_ENTERED, 0);
}

// One frame of a flurry: the punch's step forward and shake, the slide, the continuation's
// input, and at the punch's end either the next stage (a hit with the continuation entered) or
// the next punch 8 frames on, its hit confirmation cleared. True when it branched.
bool harvoFlurry(LCharacter& fighter, std::uint16_t nextMotion, std::uint8_t nextStep) {
    const std::int32_t frame = harvoFrame(fighter);
    const std::int32_t punch = fighter.unitScratch(HARVO_WORD_PUNCH);
    if (frame == punch) {
        fighter.velocity = Vec3{towardFacing(fighter, HARVO_FLURRY_PUNCH_SPEED), 0.0f, 0.0f};
        setUnitWordFloat(fighter, HARVO_WORD_BRAKE,
                         -fighter.velocity.x / HARVO_FLURRY_PUNCH_BRAKE_FRAMES);
    }
    if (frame == punch + 1)
        unitCameraShake(HARVO_FLURRY_SHAKE, HARVO_FLURRY_SHAKE_DECAY);
    unitSlideAndBrake(fighter);
    const MoveCommandRef continuation{&fighter, HARVO_CONTINUATION_COMMAND.stateRight,
                                      HARVO_CONTINUATION_COMMAND.stateLeft};
    if (frame <= fighter.unitScratch(HARVO_WORD_LAST_ENTRY) &&
        unitWordByte(fighter, HARVO_WORD_ENTERED) == 0 && unitCanPaySuper(fighter)) {
        if (continuation.isMatched()) {
            continuation.consume();
            setUnitWordByte(fighter, HARVO_WORD_ENTERED, 1);
        } else if (fighter.inputStyle == HARVO_INPUT_STYLE_SIMPLE &&
                   fighter.commandInput.wasPressedRecently(HARVO_SUPER_SIMPLE_BUTTONS)) {
            setUnitWordByte(fighter, HARVO_WORD_ENTERED, 1);
        }
    }
    const bool entered = unitWordByte(fighter, HARVO_WORD_ENTERED) == 1;
    if (entered)
        continuation.reset();
    if (frame != punch + HARVO_FLURRY_DECIDE_FRAME)
        return false;
    if (fighter.damagedTarget != 0 && entered) {
        fighter.motionId = nextMotion;
        fighter.actionStep = nextStep;
        fighter.actionFrame = 0;
        return true;
    }
    fighter.damagedTarget = 0;
    fighter.unitScratch(HARVO_WORD_PUNCH) = punch + HARVO_FLURRY_PUNCH_FRAMES;
    return false;
}

// The first frame of the grab super's later stages: its price, the camera event and the freeze.
void harvoStartSuperStage(LCharacter& fighter, std::int32_t freezeFrames) {
    paySuper(fighter);
    startUnitSuperCamera(fighter, HARVO_SUPER_CAMERA);
    fighter.startSuperFreeze(freezeFrames);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

bool harvoOnStageFirstFrame(const LCharacter& fighter) {
    return unitOnMotionFrame(fighter, 1) && fighter.actionFrame == 1;
}

// The cannon's first frame shows the aura at half his height, the circle on the ground and the
// cut-in below him.
void harvoStartCannon(LCharacter& fighter) {
    harvoStartSuperStage(fighter, HARVO_CANNON_FREEZE);
    const Vec3& p = fighter.position;
    const std::uint8_t facing = harvoFacingByte(fighter);
    spawnEffectAt(UNIT_SUPER_AURA_EFFECT, 0, 0,
                  Vec3{p.x, p.y + movementRecord(fighter).height / 2.0f, p.z}, facing, 0, 0.0f);
    spawnEffectAt(UNIT_SUPER_CIRCLE_EFFECT, 0, 0, Vec3{p.x, 0.0f, p.z}, facing, 0, 0.0f);
    spawnEffectAt(HARVO_EFFECT_CANNON_CUT_IN, 0, 0, Vec3{p.x, p.y + HARVO_CANNON_CUT_IN_DROP, p.z},
                  facing, 0, 0.0f);
}

// The cannon lands on the opponent's x and z, or 2.0 ahead of the stage's centre without a live
// opponent fighter.
void harvoFireCannon(LCharacter& fighter) {
    unitCameraShake(HARVO_CANNON_FIRE_SHAKE.amplitude, HARVO_CANNON_FIRE_SHAKE.decay);
    Vec3 target{facesLeft(fighter) ? -HARVO_CANNON_NO_TARGET_X : HARVO_CANNON_NO_TARGET_X, 0.0f,
                0.0f};
    if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle))
        target = Vec3{opponent->position.x, 0.0f, opponent->position.z};
    ShotSpawnRequest request;
    request.reset();
    request.shotId = HARVO_SHOT_CANNON;
    request.ownerHandle = fighter.handle;
    request.facingLeft = harvoFacingByte(fighter);
    request.position = target;
    copyShotSingleBox(request, HARVO_CANNON_RECORD, facesLeft(fighter));
    request.reflectable = 0;
    spawnShot(&request);
    playSe(HARVO_SOUND_CANNON_FIRE, false);
}

// The grab super's reach: its price, camera, freeze and effects once on frame 4, however long
// the pose holds there; the catch by frame 64, else the miss at the motion's end.
void harvoGrabSuperReach(LCharacter& fighter) {
    const bool onPayFrame = unitOnMotionFrame(fighter, HARVO_GRAB_SUPER_PAY_FRAME);
    if (onPayFrame && harvoSuperPaid(fighter) == 0) {
        paySuper(fighter);
        startUnitSuperFirstFrame(fighter, HARVO_SUPER_CAMERA, HARVO_GRAB_SUPER_FREEZE,
                                 HARVO_GRAB_SUPER_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        setHarvoSuperPaid(fighter, 1);
        fighter.moveTimer = 0;
    }
    if (harvoFrame(fighter) >= HARVO_GRAB_SUPER_PAY_FRAME &&
        fighter.actionFrame < HARVO_GRAB_SUPER_POSE_END)
        fighter.animationSpeed = 0.0f;
    if (fighter.throwTarget != 0) {
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
        unitHoldAndProtect(fighter);
    }
    if (fighter.actionFrame < HARVO_GRAB_SUPER_POSE_END)
        return;
    if (fighter.throwTarget != 0) {
        fighter.motionId = HARVO_MOTION_GRAB_SUPER_CAUGHT;
        fighter.actionStep = HARVO_208_CAUGHT;
        fighter.actionFrame = -1;
    } else if (motionEnded(fighter)) {
        fighter.motionId = HARVO_MOTION_GRAB_SUPER_MISSED;
        fighter.actionStep = HARVO_208_MISSED;
    }
}

void harvoGrabSuperCannon(LCharacter& fighter) {
    unitHoldAndProtect(fighter);
    if (harvoOnStageFirstFrame(fighter))
        harvoStartCannon(fighter);
    if (fighter.actionFrame >= HARVO_CANNON_POSE_FIRST &&
        fighter.actionFrame <= HARVO_CANNON_POSE_LAST)
        fighter.animationSpeed = 0.0f;
    if (fighter.actionFrame == HARVO_CANNON_CHARGE_FRAME) {
        unitCameraShake(HARVO_CANNON_CHARGE_SHAKE.amplitude, HARVO_CANNON_CHARGE_SHAKE.decay);
        playSe(HARVO_SOUND_CANNON_CHARGE, false);
    }
    if (!motionEnded(fighter))
        return;
    harvoFireCannon(fighter);
    fighter.motionId = HARVO_MOTION_CANNON_FIRED;
    fighter.actionStep = HARVO_208_CANNON_FIRED;
    fighter.unitScratch(HARVO_WORD_COUNTDOWN) = HARVO_CANNON_RECOIL_FRAMES;
}

// The second flurry's end without the third stage: the launch 0.06 forward and up.
void harvoStartSuperLaunch(LCharacter& fighter) {
    fighter.motionId = HARVO_MOTION_FINISHER_2;
    fighter.actionStep = HARVO_208_LAUNCH;
    fighter.actionFrame = 0;
    fighter.velocity =
        Vec3{towardFacing(fighter, HARVO_SUPER_LAUNCH_SPEED.x), HARVO_SUPER_LAUNCH_SPEED.y, 0.0f};
    setUnitWordFloat(fighter, HARVO_WORD_BRAKE,
                     -fighter.velocity.x / HARVO_SUPER_LAUNCH_BRAKE_FRAMES);
    setUnitWordFloat(fighter, HARVO_WORD_FALL_ACCEL, HARVO_SUPER_LAUNCH_SLOWING);
}

// The super state of 208 is held in every step but the miss, the launch's fall and landing and
// the cannon's end, where it is held only while moveTimer runs.
void harvoGrabSuperState(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case HARVO_208_MISSED:
    case HARVO_208_FALL:
    case HARVO_208_LANDED:
    case HARVO_208_END:
        applySuperStateRule(fighter);
        break;
    default:
        holdSuperState(fighter);
        break;
    }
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
            harvoTwirlGun(fighter);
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
        if (harvoFallLands(fighter)) {
            fighter.motionId = HARVO_MOTION_LAUNCHER_LANDING;
            fighter.actionStep = HARVO_LAUNCHER_STEP_LANDED;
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

void harvoTwirlGun(const LCharacter& fighter) {
    spawnEffectAt(HARVO_EFFECT_GUN_TWIRL, fighter.handle, 0,
                  harvoPointAt(fighter, HARVO_GUN_TWIRL_OFFSET), harvoFacingByte(fighter), 0,
                  HARVO_GUN_TWIRL_ANGLE);
}

// The flash at his feet and the roulette shot 0.6 ahead and 1.4 up, its box reaching 6.0 ahead
// of it; the shot's handle is not kept.
void harvoFireRoulette(const LCharacter& fighter) {
    spawnEffectAt(HARVO_EFFECT_ROULETTE_FLASH, fighter.handle, 0, fighter.position,
                  harvoFacingByte(fighter), 0, 0.0f);
    ShotSpawnRequest request;
    request.reset();
    request.shotId = HARVO_SHOT_ROULETTE;
    request.ownerHandle = fighter.handle;
    request.facingLeft = harvoFacingByte(fighter);
    request.position = harvoPointAt(fighter, HARVO_ROULETTE_SHOT_OFFSET);
    copyShotSingleBox(request, HARVO_ROULETTE_RECORD, facesLeft(fighter));
    request.reflectable = 0;
    spawnShot(&request);
}

// The dust on frame 4 (on the ground, and rising with him); from frame 4 y moves by its
// velocity, which slows by word 1 to -0.5 at the lowest.
void harvoRiseFromFrame4(LCharacter& fighter) {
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
}

bool harvoFallLands(LCharacter& fighter) {
    fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
    applyGravity(&fighter, fighter.velocity);
    moveByVelocity3(fighter);
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        return false;
    fighter.velocity.x = 0.0f;
    fighter.actionFrame = 0;
    return true;
}

void harvoStartMove113(LCharacter& fighter, std::uint8_t variant) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
    fighter.strengthVariant = variant;
    fighter.velocity = Vec3{};
    const HarvoRunningGrabRow& row =
        HARVO_MOVE_113[std::min<std::uint8_t>(variant, UNIT_EX_VARIANT)];
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    fighter.actionStep = row.step;
    for (int k = HARVO_WORD_RUN_LIMIT; k <= HARVO_WORD_BUTTON; ++k)
        fighter.unitScratch(k) = 0;
    setUnitWordCount(fighter, HARVO_WORD_RUN_LIMIT, row.frameLimit);
    setUnitWordFloat(fighter, HARVO_WORD_RUN_ACCEL, towardFacing(fighter, row.acceleration));
    setUnitWordFloat(fighter, HARVO_WORD_RUN_SPEED, towardFacing(fighter, row.speedLimit));
    harvoFinishSpecialEntry(fighter, true);
}

// The running grab: the standing grab (variant 0) or the run; a catch brakes and throws from
// actionFrame 16, and the button chosen while caught or throwing picks the throw's follow-up.
void harvoMove113(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
    switch (fighter.actionStep) {
    case HARVO_RUN_STEP_STAND:
        if (fighter.throwTarget != 0) {
            harvoRunCaught(fighter);
            fighter.velocity.x = 0.0f;
            setUnitWordFloat(fighter, HARVO_WORD_RUN_ACCEL, 0.0f);
            unitHoldAndProtect(fighter);
        } else if (motionEnded(fighter)) {
            fighter.motionId = HARVO_MOTION_RUN_MISSED;
            fighter.actionStep = HARVO_RUN_STEP_STOP;
        }
        return;
    case HARVO_RUN_STEP_START:
        if (motionEnded(fighter)) {
            fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
            fighter.holdWindow = 0;
            fighter.motionId = HARVO_MOTION_RUN;
            fighter.actionStep = HARVO_RUN_STEP_RUN;
            fighter.actionFrame = -1;
            fighter.position.x += towardFacing(fighter, HARVO_RUN_START_STEP);
        }
        return;
    case HARVO_RUN_STEP_RUN:
        harvoRun(fighter);
        return;
    case HARVO_RUN_STEP_CAUGHT:
        unitHoldAndProtect(fighter);
        unitSlideAndBrake(fighter, HARVO_WORD_RUN_ACCEL);
        if (fighter.actionFrame >= HARVO_RUN_THROW_FRAME) {
            fighter.motionId =
                static_cast<std::uint16_t>(HARVO_MOTION_RUN_THROW + fighter.strengthVariant);
            fighter.actionStep = HARVO_RUN_STEP_THROW;
        }
        break;
    case HARVO_RUN_STEP_THROW:
        if (harvoRunThrow(fighter))
            return;
        break;
    default:
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
    harvoTakeFollowUpButton(fighter);
}

void harvoStartMove119(LCharacter& fighter) {
    fighter.beginAction(true, false);
    fighter.applyFacing();
    fighter.velocity = Vec3{};
    fighter.actionId = HARVO_ACTION_RECATCH;
    fighter.motionId = HARVO_MOTION_RECATCH;
    setUnitWordCount(fighter, HARVO_WORD_RUN_LIMIT, HARVO_RECATCH_FRAMES);
    setUnitWordFloat(fighter, HARVO_WORD_RUN_ACCEL, HARVO_RECATCH_GAP);
    if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle))
        fighter.velocity.x =
            (opponent->position.x + towardFacing(fighter, HARVO_RECATCH_GAP) - fighter.position.x) /
            static_cast<float>(HARVO_RECATCH_FRAMES);
    fighter.throwEscapeButton = unitWordByte(fighter, HARVO_WORD_BUTTON);
    fighter.holdWindow = HARVO_RECATCH_WINDOW;
}

// The re-catch: the approach aimed afresh each frame at 0.8 short of the opponent; the escape
// window counts only frames on which the opponent is held; at its end the chosen follow-up.
void harvoMove119(LCharacter& fighter) {
    if (fighter.actionStep == HARVO_RECATCH_STEP_MISSED) {
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
    const std::int16_t frames = unitWordCount(fighter, HARVO_WORD_RUN_LIMIT);
    if (fighter.actionFrame < frames) {
        const std::int32_t left = frames - fighter.actionFrame;
        if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle);
            opponent && left > 0)
            fighter.velocity.x =
                (opponent->position.x +
                 towardFacing(fighter, unitWordFloat(fighter, HARVO_WORD_RUN_ACCEL)) -
                 fighter.position.x) /
                static_cast<float>(left);
        fighter.position.x += fighter.velocity.x;
    }
    if (fighter.throwTarget == 0) {
        if (motionEnded(fighter)) {
            fighter.motionId = HARVO_MOTION_RECATCH_MISSED;
            fighter.actionStep = HARVO_RECATCH_STEP_MISSED;
            return;
        }
        // Starting 119 let go of the opponent the throw held, and a let-go opponent escapes at
        // once: until the reach catches it again it is kept held where the throw left it.
        fighter.holdOpponent();
        return;
    }
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    fighter.holdOpponent();
    if (fighter.holdWindow > 0)
        --fighter.holdWindow;
    if (fighter.holdWindow < 0) {
        fighter.releaseOpponent();
        fighter.enterAction10();
        return;
    }
    if (fighter.holdWindow != 0)
        return;
    switch (unitWordByte(fighter, HARVO_WORD_BUTTON)) {
    case 1:
        harvoStartMove120(fighter);
        break;
    case 2:
        harvoStartMove121(fighter);
        break;
    case 3:
        harvoStartMove122(fighter);
        break;
    default:
        fighter.enterStand();
        break;
    }
}

void harvoStartMove120(LCharacter& fighter) {
    harvoEnterThrowFollowUp(fighter, HARVO_MOVE_120);
    setUnitWordByte(fighter, HARVO_WORD_BUTTON, 0);
}

void harvoStartMove121(LCharacter& fighter) {
    harvoEnterThrowFollowUp(fighter, HARVO_MOVE_121);
}

void harvoStartMove122(LCharacter& fighter) {
    harvoEnterThrowFollowUp(fighter, HARVO_MOVE_122);
}

// Forward held on frames 15 to 32 queues the dash, which starts from frame 23.
void harvoMove120(LCharacter& fighter) {
    unitHold(fighter);
    harvoShakeOn(fighter, HARVO_120_SHAKE);
    if (unitWordByte(fighter, HARVO_WORD_BUTTON) == 0 &&
        harvoFrameIn(fighter, HARVO_120_DASH_HOLD_FRAMES) && harvoFacesForwardHeld(fighter))
        setUnitWordByte(fighter, HARVO_WORD_BUTTON, 1);
    if (unitWordByte(fighter, HARVO_WORD_BUTTON) == 1) {
        if (harvoFrame(fighter) >= HARVO_120_DASH_FRAME)
            harvoStartMove87(fighter, 0);
        return;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void harvoMove121(LCharacter& fighter) {
    if (fighter.actionStep != 0) {
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
    unitHold(fighter);
    harvoShakeOn(fighter, HARVO_121_SHAKE);
    if (motionEnded(fighter)) {
        fighter.applyFacing();
        fighter.motionId = HARVO_MOTION_121_END;
        fighter.actionStep = 1;
    }
}

// On frame 22 the held fighter is launched 30 degrees from straight up toward his facing; then
// he slides 0.2 forward, braked over 16 frames.
void harvoMove122(LCharacter& fighter) {
    unitHold(fighter);
    if (fighter.actionStep == HARVO_122_STEP_SLIDE) {
        harvoShakeOn(fighter, HARVO_122_SHAKE);
        harvoSlideAll(fighter);
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
    if (unitOnMotionFrame(fighter, HARVO_122_LAUNCH_FRAME)) {
        if (LCharacter* held = liveFighterOf(fighter.throwTarget)) {
            HitBoxRecord direction;
            initHitBoxRecord(direction);
            setAttackAngles(direction, HARVO_122_LAUNCH_ANGLE, HARVO_122_LAUNCH_ANGLE);
            held->enterAction289(HARVO_122_LAUNCH_FRAMES,
                                 towardFacing(fighter, direction.groundDirection.x),
                                 direction.groundDirection.y, HARVO_122_LAUNCH_SPEED_FACTOR);
        }
    }
    if (motionEnded(fighter)) {
        fighter.motionId = HARVO_MOTION_122_SLIDE;
        fighter.actionStep = HARVO_122_STEP_SLIDE;
        fighter.actionFrame = -1;
        fighter.velocity = Vec3{towardFacing(fighter, HARVO_122_SLIDE), 0.0f, 0.0f};
        setUnitWordFloat(fighter, HARVO_WORD_BRAKE,
                         -fighter.velocity.x / HARVO_122_SLIDE_BRAKE_FRAMES);
    }
}

void harvoStartMove197(LCharacter& fighter) {
    beginSuperEntry(fighter, HARVO_ACTION_PISTOL_SUPER, HARVO_MOTION_PISTOL_SUPER,
                    LCharacter::COUNTER_KIND_1);
}

// The pistol super: the freeze and the pose to actionFrame 70, the roulette shot at the motion's
// end (moveTimer 10 for the partner call), the gun twirl on frame 44.
void harvoMove197(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    applySuperStateRule(fighter);
    if (fighter.actionStep == HARVO_PISTOL_SUPER_STEP_FIRED) {
        if (unitOnMotionFrame(fighter, HARVO_PISTOL_SUPER_TWIRL_FRAME))
            harvoTwirlGun(fighter);
        if (unitOnMotionFrame(fighter, HARVO_PISTOL_SUPER_RELEASE_FRAME))
            fighter.counterFlags =
                static_cast<std::uint8_t>(fighter.counterFlags & ~LCharacter::COUNTER_KIND_1);
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
    if (fighter.actionFrame == 0) {
        startUnitSuperFirstFrame(fighter, HARVO_SUPER_CAMERA, HARVO_PISTOL_SUPER_FREEZE,
                                 HARVO_PISTOL_SUPER_EFFECT_FRAMES);
        fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    }
    if (harvoFrame(fighter) >= HARVO_PISTOL_SUPER_POSE_FRAME &&
        fighter.actionFrame < HARVO_PISTOL_SUPER_POSE_END)
        fighter.animationSpeed = 0.0f;
    if (motionEnded(fighter)) {
        fighter.actionStep = HARVO_PISTOL_SUPER_STEP_FIRED;
        fighter.moveTimer = HARVO_PISTOL_SUPER_PARTNER_CALL_FRAMES;
        fighter.motionId = HARVO_MOTION_PISTOL_SUPER_FIRE;
        fighter.actionFrame = -1;
        harvoFireRoulette(fighter);
    }
}

void harvoStartMove208(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
    fighter.actionId = HARVO_ACTION_GRAB_SUPER;
    fighter.motionId = HARVO_MOTION_GRAB_SUPER;
    fighter.strengthVariant = HARVO_GRAB_SUPER_VARIANT;
    fighter.actionStep = HARVO_208_REACH;
    fighter.velocity = Vec3{};
    setHarvoSuperPaid(fighter, 0);
    fighter.holdWindow = 0;
}

// The grab super, step by step: the reach, the first flurry and its finisher, the second stage
// and its flurry with the launch, the third stage's cannon.
void harvoMove208(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
    harvoGrabSuperState(fighter);
    switch (fighter.actionStep) {
    case HARVO_208_REACH:
        harvoGrabSuperReach(fighter);
        break;
    case HARVO_208_CAUGHT:
        unitHoldAndProtect(fighter);
        if (motionEnded(fighter))
            harvoStartFlurry(fighter, HARVO_MOTION_FLURRY_1, HARVO_208_FLURRY_1,
                             HARVO_FLURRY_1_LAST_FRAME);
        break;
    case HARVO_208_FLURRY_1:
        unitHoldAndProtect(fighter);
        if (!harvoFlurry(fighter, HARVO_MOTION_STAGE_2, HARVO_208_STAGE_2) &&
            motionEnded(fighter)) {
            fighter.motionId = HARVO_MOTION_FINISHER_1;
            fighter.actionStep = HARVO_208_FINISHER_1;
            fighter.actionFrame = 0;
        }
        break;
    case HARVO_208_FINISHER_1: {
        unitHold(fighter);
        const std::int32_t frame = harvoFrame(fighter);
        if (frame >= HARVO_FINISHER_SLIDE_FRAME) {
            if (frame == HARVO_FINISHER_SLIDE_FRAME) {
                fighter.velocity = Vec3{towardFacing(fighter, HARVO_FINISHER_SLIDE), 0.0f, 0.0f};
                setUnitWordFloat(fighter, HARVO_WORD_BRAKE,
                                 -fighter.velocity.x / HARVO_FINISHER_BRAKE_FRAMES);
            }
            unitSlideAndBrake(fighter);
            harvoShakeOn(fighter, HARVO_FINISHER_SHAKE);
        }
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
    case HARVO_208_STAGE_2:
        unitHoldAndProtect(fighter);
        if (harvoOnStageFirstFrame(fighter)) {
            harvoStartSuperStage(fighter, HARVO_STAGE_2_FREEZE);
            spawnUnitSuperEffects(fighter);
        }
        if (motionEnded(fighter))
            harvoStartFlurry(fighter, HARVO_MOTION_FLURRY_2, HARVO_208_FLURRY_2,
                             HARVO_FLURRY_2_LAST_FRAME);
        break;
    case HARVO_208_FLURRY_2:
        unitHoldAndProtect(fighter);
        if (!harvoFlurry(fighter, HARVO_MOTION_STAGE_3, HARVO_208_STAGE_3) && motionEnded(fighter))
            harvoStartSuperLaunch(fighter);
        break;
    case HARVO_208_LAUNCH:
        unitHold(fighter);
        unitSlideAndBrake(fighter);
        harvoRiseFromFrame4(fighter);
        if (motionEnded(fighter)) {
            setUnitWordFloat(fighter, HARVO_WORD_BRAKE, 0.0f);
            setUnitWordFloat(fighter, HARVO_WORD_FALL_ACCEL, 0.0f);
            fighter.actionStep = HARVO_208_FALL;
            fighter.actionFrame = 0;
        }
        break;
    case HARVO_208_FALL:
        if (harvoFallLands(fighter))
            fighter.actionStep = HARVO_208_LANDED;
        break;
    case HARVO_208_STAGE_3:
        unitHoldAndProtect(fighter);
        if (motionEnded(fighter)) {
            fighter.motionId = HARVO_MOTION_CANNON;
            fighter.actionStep = HARVO_208_CANNON;
            fighter.actionFrame = 0;
        }
        break;
    case HARVO_208_CANNON:
        harvoGrabSuperCannon(fighter);
        break;
    case HARVO_208_CANNON_FIRED:
        unitHold(fighter);
        if (--fighter.unitScratch(HARVO_WORD_COUNTDOWN) == 0) {
            fighter.motionId = HARVO_MOTION_CANNON_END;
            fighter.actionStep = HARVO_208_END;
        }
        break;
    case HARVO_208_LANDED:
        fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    default: // the miss and the cannon's end
        if (motionEnded(fighter))
            fighter.enterStand();
        break;
    }
}
