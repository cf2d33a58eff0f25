// Dorn's start functions and move routines, frame by frame: the forward attack, the crouching
// attacks, the second and third chain hits (the third raising the power level), the
// down-forward special, the reflect, the air special's hover, dive, landing and rising
// follow-up, super 197, the super-208 sequence with the air super and its slam.
#include "game/characters/dorn/dorn_moves.h"

#include <algorithm>
#include <iterator>

#include "engine/media/game_sound.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/dorn/dorn_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// The shot and effect requests store the facing as a number: 1 for left, 0 for right.
std::uint8_t dornFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

bool dornEx(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT;
}

bool dornAtLevelFour(const LCharacter& fighter) {
    return fighter.powerLevel() == DORN_LEVEL_MAX;
}

// Both ends count, so a window of 4 to 9 covers six frames.
bool dornFrameIn(const LCharacter& fighter, std::int16_t first, std::int16_t last) {
    return fighter.actionFrame >= first && fighter.actionFrame <= last;
}

// An effect with his facing, no owner and no follow, the table's lifetime.
void dornEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at) {
    spawnEffectAt(effectId, 0, 0, at, dornFacing(fighter), 0, 0.0f);
}

// The dust puff of the chain attacks, following his x.
void dornDust(const LCharacter& fighter) {
    EffectSpawnRequest request;
    request.effectId = DORN_EFFECT_DUST;
    // The negative distance puts the puff behind him whichever way he faces, since unitForward
    // applies the facing.
    request.position = Vec3{fighter.position.x + unitForward(fighter, -DORN_DUST_BEHIND),
                            DORN_DUST_Y, fighter.position.z};
    request.facingLeft = dornFacing(fighter);
    request.attachHandle = fighter.handle;
    request.followMode = LEffect::FOLLOW_X;
    spawnEffect(request);
}

// Moves the position directly and leaves the velocity alone, so a routine that calls this once per
// frame covers the sum of its steps. Only x changes.
void dornForward(LCharacter& fighter, float distance) {
    fighter.position.x += unitForward(fighter, distance);
}

void dornStandAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The contact rule of the crouching attacks: work slot 0 marks that the attack connected.
void dornNoteCrouchContact(LCharacter& fighter) {
    // The mark latches: once slot 0 is 1 this never writes it again, so the contact stays known
    // after the target handles change. A guarded hit counts as well as a damaging one.
    if (dornWork(fighter, 0) == 0 && (fighter.guardedTarget != 0 || fighter.damagedTarget != 0))
        setDornWork(fighter, 0, 1);
}

// A later stage of one of his actions: beginAction restarting the motion in the same attack.
void dornContinue(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    // The action and motion ids are written after beginAction, the same order the starts use. The
    // work slots are not written here, so a caller whose next stage counts or marks in a slot sets
    // it itself after this call.
    fighter.beginAction(true, false);
    fighter.actionId = action;
    fighter.motionId = motion;
}

void dornRequestSlowMotion(LCharacter& fighter) {
    // There may be no running battle mode, in which case the request is dropped. The super
    // routines repeat the request on each frame they want slowed.
    if (RunningBattleMode* mode = battleModeLink())
        mode->requestSlowMotion(&fighter, DORN_SLOW_FRAMES, DORN_SLOW_SCALE);
}

void dornVoice(const LCharacter& fighter, std::int32_t line) {
    playCharacterVoiceByRow(fighter.characterId(), line, fighter.handle);
}

// A super's opening on its first frame: the voice line, the camera, the freeze, the flash pair
// and the super effect, then the super under way.
void dornOpenSuper(LCharacter& fighter, std::int32_t voice) {
    dornVoice(fighter, voice);
    startUnitSuperFirstFrame(fighter, DORN_SUPER_CAMERA, DORN_SUPER_FREEZE,
                             DORN_SUPER_EFFECT_FRAMES);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

// A hit of the super's sequence touched something: the small shake, and both handles cleared;
// answers the object the attack touched by body.
std::uint32_t dornTakeSuperContact(LCharacter& fighter) {
    // The handle is copied before the clearing so it can still be returned. Clearing both lets the
    // next frame's contact count as a new one. A hit that was only guarded shakes the camera but
    // returns 0, so dornMove209 does not take it as a catch.
    const std::uint32_t touched = fighter.damagedTarget;
    if (touched != 0 || fighter.guardedTarget != 0) {
        unitCameraShake(DORN_SHAKE_SMALL, DORN_SHAKE_SMALL_DECAY);
        fighter.damagedTarget = 0;
        fighter.guardedTarget = 0;
    }
    return touched;
}

// The fighter the handle names when it is a live registered main fighter (not a partner).
LCharacter* dornMainFighterOf(std::uint32_t handle) {
    LCharacter* fighter = liveFighterOf(handle);
    return fighter && fighter->isRegisteredMain() ? fighter : nullptr;
}

// Slot 0 at 0 tells dornMove211 and dornMove212 that the action came out of the 208 sequence;
// dornStartSuper puts 1 there when the same action is begun directly as the air super.
void dornEnter211FromGround(LCharacter& fighter) {
    dornContinue(fighter, DORN_ACTION_211, DORN_MOTION_211);
    fighter.velocity = Vec3{};
    fighter.counterFlags |= DORN_SUPER_BITS;
    setDornWork(fighter, 0, 0);
    fighter.moveTimer = DORN_WINDOW_211;
    fighter.startSuperFreeze(DORN_211_FREEZE_FROM_GROUND);
}

void dornEnter212(LCharacter& fighter) {
    // Slot 0 is read before the action restarts and is not rewritten here, because dornMove212
    // reads it again when it chooses the landing's flags.
    const bool fromAir = dornWork(fighter, 0) != 0;
    dornContinue(fighter, DORN_ACTION_212, fromAir ? DORN_MOTION_212_AIR : DORN_MOTION_212);
    if (!fromAir)
        fighter.counterFlags |= DORN_RECOVERY;
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
    // Both slots change meaning for the slam: slot 1 marks that a fighter is held, slot 2 that the
    // impact has been played. Slot 1 still carries the wait counter of 211 at this point, so it
    // has to be cleared.
    setDornWork(fighter, 1, 0);
    setDornWork(fighter, 2, 0);
    fighter.velocity = Vec3{};
    fighter.moveTimer = DORN_WINDOW_212;
}

} // namespace

std::int16_t dornWork(const LCharacter& fighter, int k) {
    return static_cast<std::int16_t>(fighter.actionWords[k]);
}

// The cast in dornWork makes the reading signed, so a counter that steps below zero is read back
// as negative. Neither function checks k; the slots in use are 0 to 2.
void setDornWork(LCharacter& fighter, int k, std::int16_t value) {
    fighter.actionWords[k] = value;
}

void dornRedGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

void dornDarkGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SPECIAL_TRAIL_COLOUR);
}

// ---------------------------------------------------------------------------------------------
// The starts.

void dornStartNormal(LCharacter& fighter, const DornNormalStart& start) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= start.counterBits;
    fighter.actionId = start.action;
    // The level is looked up once, at the start, so a level gained during the move does not change
    // the motion already chosen.
    fighter.motionId = dornAtLevelFour(fighter) ? start.levelFourMotion : start.motion;
    // Clears slots 0 up to clearedWords - 1; a count of 0 leaves them all as they were.
    for (int k = 0; k < start.clearedWords; ++k)
        setDornWork(fighter, k, 0);
}

void dornApplyWakeUpRule(LCharacter& fighter, const DornWakeUpSet& set) {
    // This reads the frame, the action and the previous action of what he is doing now, so it has
    // to run before beginAction replaces them. Both starts that use it call it first.
    if (fighter.actionFrame > DORN_WAKE_UP_FRAMES)
        return;
    const std::uint16_t previous = fighter.prevActionId;
    const bool skipped = std::find(std::begin(DORN_WAKE_UP_SKIPPED), std::end(DORN_WAKE_UP_SKIPPED),
                                   previous) != std::end(DORN_WAKE_UP_SKIPPED);
    // Guard stun always counts, 270 only when the set asks for it, and otherwise the previous
    // action must lie between the first and last ids, both included, without being in the skipped
    // list.
    const bool hitBefore =
        previous == DORN_WAKE_UP_GUARD_STUN || (set.with270 && previous == DORN_WAKE_UP_270) ||
        (previous >= DORN_WAKE_UP_FIRST && previous <= DORN_WAKE_UP_LAST && !skipped);
    // The current action can qualify by itself: with current270 set, being in 270 within the frame
    // limit is enough, whatever came before. The mark is only ever set here, not cleared.
    if (hitBefore || (set.current270 && fighter.actionId == DORN_WAKE_UP_270))
        fighter.reversalMark = 1;
}

void dornStartSpecial(LCharacter& fighter, const DornSpecialStart (&starts)[2],
                      std::uint8_t variant, const DornWakeUpSet& wakeUp) {
    // Row 1 is the EX version; any other variant takes row 0.
    const DornSpecialStart& start = starts[variant == UNIT_EX_VARIANT ? 1 : 0];
    dornApplyWakeUpRule(fighter, wakeUp);
    beginSpecialEntry(fighter, variant, false);
    fighter.actionId = start.action;
    fighter.motionId = start.motion;
    if (start.stops)
        fighter.velocity = Vec3{};
    // A negative word0 means the special does not use the slots, and both stay untouched.
    // Otherwise slot 0 gets its starting value, such as the hover's frame count, and slot 1 starts
    // with no contact.
    if (start.word0 >= 0) {
        setDornWork(fighter, 0, start.word0);
        setDornWork(fighter, 1, 0);
    }
    const Vec3& p = fighter.position;
    // The two heights have different bases: one is measured up from his current feet, the other is
    // half his height from y 0 and ignores p.y. With a height of 2.0 the second gives 1.0.
    const float y =
        start.flashAboveFeet ? p.y + DORN_AIR_FLASH_RISE : movementRecord(fighter).height * 0.5f;
    dornEffect(fighter, UNIT_SPECIAL_START_EFFECT, Vec3{p.x, y, p.z});
}

void dornStartSuper(LCharacter& fighter, const DornSuperStart& start) {
    // The rule must see the action being left, so it comes before beginAction.
    if (start.wakeUpRule)
        dornApplyWakeUpRule(fighter, DORN_WAKE_UP_SPECIAL_41);
    fighter.beginAction(true, true);
    fighter.velocity = Vec3{};
    paySuper(fighter);
    fighter.counterFlags |= start.counterBits;
    faceOpponentByPosition(fighter);
    fighter.actionId = start.action;
    fighter.motionId = dornAtLevelFour(fighter) ? start.levelFourMotion : start.motion;
    // A negative window leaves moveTimer as beginAction left it.
    if (start.callWindow >= 0)
        fighter.moveTimer = start.callWindow;
    // Marks the air start. dornMove211 then plays the voice, the super effect and the longer wait,
    // and dornEnter212 picks the air motion.
    if (start.action == DORN_ACTION_211)
        setDornWork(fighter, 0, 1);
}

void dornAnswerReflect(LCharacter& fighter, const Vec3& bladeAt, const Vec3& effectAt,
                       float speed) {
    if (!shotReflected(fighter))
        return;
    // Clearing the report gives one blade per shot taken over; left set, the next frame's call
    // would spawn another. The cast is needed because ~ yields an int.
    fighter.eventFlags &= static_cast<std::uint8_t>(~LCharacter::EVENT_REFLECTED_SHOT);
    dornEffect(fighter, DORN_EFFECT_REFLECT, effectAt);
    ShotSpawnRequest request;
    request.shotId = DORN_SHOT_BLADE;
    request.ownerHandle = fighter.handle;
    request.facingLeft = dornFacing(fighter);
    request.angle = 0.0f;
    request.position = bladeAt;
    copyShotParamsWithoutRange(request, DORN_REFLECTED_BLADE, request.facingLeft != 0);
    // The speeds are written after the record is copied, so the caller's value stands over
    // whatever the record supplied. This is how the partner attack gets a slower blade from the
    // same record.
    request.speed = speed;
    request.maxSpeed = speed;
    spawnShot(&request);
    playSe(DORN_SE_REFLECT, false);
}

// ---------------------------------------------------------------------------------------------
// The normals.

void dornMove38(LCharacter& fighter) {
    const std::int16_t f = fighter.actionFrame;
    // The override is already on at frame 0, while the hop itself starts at frame 1, so he counts
    // as airborne before he leaves the ground.
    fighter.airborneOverride = f <= DORN_HOP_LAST ? 1 : 0;
    if (f >= 1 && f <= DORN_HOP_LAST) {
        dornForward(fighter, DORN_HOP_FORWARD);
        // The rise per frame shrinks evenly with f and turns into a fall once the loss exceeds the
        // rise. The motion's end puts y back to exactly 0, so any remainder of the arc does not
        // carry into the stand.
        fighter.position.y += DORN_HOP_RISE - DORN_HOP_RISE_LOSS * static_cast<float>(f);
    }
    if (motionEnded(fighter)) {
        fighter.position.y = 0.0f;
        fighter.airborneOverride = 0;
        fighter.enterStand();
    }
}

void dornMove44(LCharacter& fighter) {
    dornNoteCrouchContact(fighter);
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

void dornMove46(LCharacter& fighter) {
    dornNoteCrouchContact(fighter);
    if (dornFrameIn(fighter, 1, DORN_CROUCH_3_LAST))
        dornForward(fighter, DORN_CROUCH_3_STEP);
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

void dornMove71(LCharacter& fighter) {
    if (fighter.actionFrame == 1)
        dornDust(fighter);
    // Six frames of 0.1 carry him 0.6 forward.
    if (dornFrameIn(fighter, 4, 9))
        dornForward(fighter, 0.1f);
    dornStandAtMotionEnd(fighter);
}

void dornMove72(LCharacter& fighter) {
    dornRaisePowerLevel(fighter);
    if (dornFrameIn(fighter, 5, 7))
        dornForward(fighter, 0.1f);
    dornStandAtMotionEnd(fighter);
}

void dornMove73(LCharacter& fighter) {
    const std::int16_t f = fighter.actionFrame;
    if (f == 6)
        dornDust(fighter);
    // The step shrinks from 0.128 on frame 6 to 0.002 on frame 24. On frame 25 the formula would
    // give -0.005 and pull him backwards, so the window and the slope must be changed together.
    if (dornFrameIn(fighter, 6, 24))
        dornForward(fighter, 0.17f - 0.007f * static_cast<float>(f));
    dornStandAtMotionEnd(fighter);
}

void dornMove74(LCharacter& fighter) {
    dornRaisePowerLevel(fighter);
    if (dornFrameIn(fighter, 18, 32)) {
        // d counts from 0 to 14. The forward step falls from 0.16 to 0.02, while the vertical step
        // is 0.07, 0.05, 0.03, 0.01 and then negative from d = 4, so he climbs for four frames,
        // 0.16 in all, and then drops. The motion's end sets y to 0 whatever the arc left.
        const float d = static_cast<float>(fighter.actionFrame - 18);
        dornForward(fighter, 0.16f - 0.01f * d);
        fighter.position.y += 0.07f - 0.02f * d;
    }
    if (motionEnded(fighter)) {
        fighter.position.y = 0.0f;
        fighter.enterStand();
    }
}

void dornMove75(LCharacter& fighter) {
    if (fighter.actionFrame == 17)
        dornDust(fighter);
    if (dornFrameIn(fighter, 17, 26))
        dornForward(fighter, 0.1f);
    dornStandAtMotionEnd(fighter);
}

void dornMove76(LCharacter& fighter) {
    dornRaisePowerLevel(fighter);
    // Recovery is marked on the first frame without the attacking bits and stays marked.
    if ((fighter.counterFlags & DORN_ATTACKING) == 0)
        fighter.counterFlags |= DORN_RECOVERY;
    if (fighter.actionFrame == 1)
        dornDust(fighter);
    // These steps follow the motion's own frame rather than actionFrame, so they stay in line with
    // the animation. Motion frames 0 and 1 give m = 1 and 2, the 0.2 steps; frames 8 to 12 give 9
    // to 13, the 0.1 steps.
    const int m = fighter.frameEvents.frame + 1;
    if (m >= 1 && m <= 2)
        dornForward(fighter, 0.2f);
    if (m >= 9 && m <= 13)
        dornForward(fighter, 0.1f);
    dornStandAtMotionEnd(fighter);
}

// ---------------------------------------------------------------------------------------------
// The specials.

void dornMove41(LCharacter& fighter) {
    const std::int16_t f = fighter.actionFrame;
    if (dornEx(fighter)) {
        unitExFlash(fighter);
        // Both versions start at 0.2 and lose 0.01 per frame. The EX runs 16 frames down to 0.05,
        // 2.0 in total; the plain one runs 15 frames down to 0.06, 1.95 in total, but starts two
        // frames earlier.
        if (dornFrameIn(fighter, 6, 21))
            dornForward(fighter, 0.2f - 0.01f * static_cast<float>(f - 6));
    } else {
        dornDarkGlow(fighter);
        if (dornFrameIn(fighter, 4, 18))
            dornForward(fighter, 0.2f - 0.01f * static_cast<float>(f - 4));
    }
    dornStandAtMotionEnd(fighter);
}

// The reflect: a blade back from where the taken-over shot was, on every report.
void dornMove80(LCharacter& fighter) {
    if (dornEx(fighter))
        unitExFlash(fighter);
    const Vec3 at = fighter.reflectPosition;
    dornAnswerReflect(fighter, at, Vec3{at.x, DORN_REFLECT_EFFECT_Y, 0.0f}, DORN_BLADE_SPEED);
    dornStandAtMotionEnd(fighter);
}

// The hover: work slot 0 counts its frames down, then the dive.
void dornMove87(LCharacter& fighter) {
    const bool ex = dornEx(fighter);
    if (ex)
        unitExFlash(fighter);
    const std::int16_t left = dornWork(fighter, 0);
    // A count of 2 hovers for two calls, leaving 1 and then 0, and the third call starts the dive.
    if (left > 0) {
        setDornWork(fighter, 0, static_cast<std::int16_t>(left - 1));
        return;
    }
    dornContinue(fighter, ex ? DORN_ACTION_DIVE_EX : DORN_ACTION_DIVE,
                 ex ? DORN_MOTION_DIVE_EX : DORN_MOTION_DIVE);
    fighter.counterFlags |= DORN_ATTACKING;
    // Slot 0 changes from the hover's counter to the mark dornMove89 reads as the request for the
    // follow-up, so a leftover value would trigger the rise unasked.
    setDornWork(fighter, 0, 0);
}

// The dive lands into the landing once the stage collision reports ground.
void dornMove88(LCharacter& fighter) {
    const bool ex = dornEx(fighter);
    if (ex)
        unitExFlash(fighter);
    // Equal steps forward and down make the dive a 45 degree line.
    if (fighter.actionFrame >= DORN_DIVE_FROM) {
        dornForward(fighter, DORN_DIVE_STEP);
        fighter.position.y -= DORN_DIVE_STEP;
    }
    if (fighter.damagedTarget != 0)
        setDornWork(fighter, 1, DORN_CONTACT_SEEN);
    // The collision runs after the step and before the ground test, so the test sees this frame's
    // position and the landing starts on the frame he touches down.
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        dornContinue(fighter, ex ? DORN_ACTION_LANDING_EX : DORN_ACTION_LANDING,
                     DORN_MOTION_LANDING);
}

// The landing: button 3 during the dive rises into the follow-up within 7 frames; else the
// crouch at the motion's end, not before 20 frames (EX 18).
void dornMove89(LCharacter& fighter) {
    const bool ex = dornEx(fighter);
    if (ex)
        unitExFlash(fighter);
    if (dornWork(fighter, 0) != 0 && fighter.actionFrame <= DORN_FOLLOW_UP_WINDOW) {
        dornContinue(fighter, ex ? DORN_ACTION_RISE_EX : DORN_ACTION_RISE,
                     ex ? DORN_MOTION_RISE_EX : DORN_MOTION_RISE);
        return;
    }
    // Both conditions must hold. If the motion ends early he stays in the landing until the frame
    // count is reached, as this is tested again on each call.
    if (motionEnded(fighter) &&
        fighter.actionFrame >= (ex ? DORN_LANDING_FRAMES_EX : DORN_LANDING_FRAMES))
        fighter.enterCrouching();
}

// The rising follow-up: hit cancels open from a body contact to its end; then the fall.
void dornMove90(LCharacter& fighter) {
    const bool ex = dornEx(fighter);
    if (ex)
        unitExFlash(fighter);
    const float f = static_cast<float>(fighter.actionFrame);
    // The count is assigned on every frame, not added to, so it holds this fixed value throughout
    // the rise.
    fighter.chainCount() = ex ? DORN_AIR_AFTER_EX : DORN_AIR_AFTER_PLAIN;
    dornForward(fighter, DORN_RISE_FORWARD - DORN_RISE_FORWARD_LOSS * f);
    fighter.position.y += DORN_RISE_UP - DORN_RISE_UP_LOSS * f;
    // The contact flag is rebuilt each frame from slot 1: cleared first, then set again if the
    // rise has connected. The slot remembers the contact, which is why damagedTarget can be
    // cleared at once. A hit noted by the dive is stored as DORN_CONTACT_SEEN and is not what this
    // test looks for.
    fighter.hitStateFlags &= static_cast<std::uint8_t>(~LCharacter::HIT_STATE_CONTACT);
    if (fighter.damagedTarget != 0) {
        setDornWork(fighter, 1, DORN_CONTACT_IN_RISE);
        fighter.damagedTarget = 0;
    }
    if (dornWork(fighter, 1) == DORN_CONTACT_IN_RISE)
        fighter.hitStateFlags |= LCharacter::HIT_STATE_CONTACT;
    if (!motionEnded(fighter))
        return;
    fighter.faceOpponent();
    fighter.applyFacing();
    fighter.enterFallWithRecovery(DORN_FALL_RECOVERY);
}

// ---------------------------------------------------------------------------------------------
// The supers.

void dornMove197(LCharacter& fighter) {
    dornRedGlow(fighter);
    applySuperStateRule(fighter);
    if (fighter.actionStep == DORN_SUPER_STEP_OPEN) {
        if (fighter.actionFrame == 0)
            dornOpenSuper(fighter, DORN_VOICE_197);
        // The animation is held until the frame count reaches the hold. The count then restarts at
        // 0 with the run step, so the step window below is measured from the end of the hold, not
        // from the start of the super.
        if (fighter.actionFrame < DORN_197_HOLD) {
            fighter.animationSpeed = 0.0f;
        } else {
            fighter.actionStep = DORN_SUPER_STEP_RUN;
            fighter.actionFrame = 0;
        }
    } else {
        if (dornFrameIn(fighter, DORN_197_STEP_FIRST, DORN_197_STEP_LAST))
            dornForward(fighter, DORN_197_STEP);
        // This comes after the last step forward, so the effect appears where he finishes.
        if (fighter.actionFrame == DORN_197_STEP_LAST) {
            unitCameraShake(DORN_SHAKE_197, DORN_SHAKE_197_DECAY);
            dornEffect(fighter, DORN_EFFECT_197_END, fighter.position);
        }
    }
    dornStandAtMotionEnd(fighter);
}

void dornMove208(LCharacter& fighter) {
    dornDarkGlow(fighter);
    if (fighter.actionStep == DORN_SUPER_STEP_OPEN) {
        if (fighter.actionFrame == 0)
            dornOpenSuper(fighter, DORN_VOICE_208);
        if (fighter.actionFrame < DORN_208_HOLD) {
            fighter.animationSpeed = 0.0f;
        } else {
            fighter.actionStep = DORN_SUPER_STEP_RUN;
            fighter.actionFrame = 0;
        }
    } else {
        dornRequestSlowMotion(fighter);
        if ((fighter.counterFlags & DORN_ATTACKING) == 0)
            fighter.counterFlags |= DORN_RECOVERY;
        // The returned handle is ignored: a contact during 208 only shakes the camera, and the
        // sequence goes on to 209 whether or not anything was hit.
        dornTakeSuperContact(fighter);
        // Each window containing the frame adds its own step, so overlapping windows in the table
        // would move him twice in one frame.
        for (const DornFrameWindow& window : DORN_208_WINDOWS)
            if (dornFrameIn(fighter, window.first, window.last))
                dornForward(fighter, DORN_208_STEP);
    }
    if (!motionEnded(fighter))
        return;
    dornContinue(fighter, DORN_ACTION_209, DORN_MOTION_209);
    fighter.counterFlags |= DORN_SUPER_BITS;
    fighter.velocity = Vec3{};
    // dornMove209 uses slot 0 as its mark that a main fighter was caught, so it must start at 0.
    setDornWork(fighter, 0, 0);
    fighter.moveTimer = DORN_WINDOW_209;
}

// Only a main fighter touched here carries the sequence on to 210 and 211.
void dornMove209(LCharacter& fighter) {
    dornDarkGlow(fighter);
    dornRequestSlowMotion(fighter);
    // The contact handles are cleared on every call, so the catch is kept in slot 0 until the
    // motion ends. A guarded hit or a touched partner leaves the mark as it is.
    if (dornMainFighterOf(dornTakeSuperContact(fighter)))
        setDornWork(fighter, 0, 1);
    if (fighter.actionFrame < DORN_209_STEP_BEFORE)
        dornForward(fighter, DORN_208_STEP);
    if (!motionEnded(fighter))
        return;
    if (dornWork(fighter, 0) != 0) {
        dornContinue(fighter, DORN_ACTION_210, DORN_MOTION_210);
        fighter.counterFlags |= DORN_SUPER_BITS;
        fighter.velocity = Vec3{};
        fighter.moveTimer = DORN_WINDOW_210;
    } else {
        // With nothing caught, the sequence ends in 214, already marked as recovery.
        dornContinue(fighter, DORN_ACTION_214, DORN_MOTION_214);
        fighter.counterFlags |= DORN_RECOVERY;
        fighter.velocity = Vec3{};
    }
}

void dornMove210(LCharacter& fighter) {
    dornRedGlow(fighter);
    // He climbs by a fixed amount on each frame, so 211 begins above the ground even on this path;
    // slot 0, not his height, tells the two beginnings apart.
    fighter.position.y += DORN_210_RISE;
    dornForward(fighter, DORN_208_STEP);
    dornRequestSlowMotion(fighter);
    if (motionEnded(fighter))
        dornEnter211FromGround(fighter);
}

// The air super's opening (and the sequence's pause in the air) once its motion has ended:
// the freeze and the flash pair; begun in the air, the voice, the super effect and 15 frames.
void dornMove211(LCharacter& fighter) {
    dornRedGlow(fighter);
    dornRequestSlowMotion(fighter);
    if (fighter.actionStep == DORN_SUPER_STEP_OPEN) {
        // The early return also skips the animation hold at the bottom, which lets the opening
        // motion play to its end.
        if (!motionEnded(fighter))
            return;
        fighter.startSuperFreeze(DORN_SUPER_FREEZE);
        spawnUnitSuperEffects(fighter);
        setDornWork(fighter, 1, 0);
        if (dornWork(fighter, 0) != 0) {
            dornVoice(fighter, DORN_VOICE_AIR_SUPER);
            fighter.startSuperMoveEffect(DORN_SUPER_EFFECT_FRAMES);
            setDornWork(fighter, 1, DORN_211_AIR_WAIT);
        }
        fighter.actionStep = DORN_SUPER_STEP_RUN;
    } else {
        // From the sequence slot 1 is 0, so the next call gets -1 and goes straight to 212. From
        // the air a wait of 15 counts down 14, 13 and so on, and the fifteenth call reaches 0 and
        // starts the slam.
        const std::int16_t wait = static_cast<std::int16_t>(dornWork(fighter, 1) - 1);
        setDornWork(fighter, 1, wait);
        if (wait < 1) {
            dornEnter212(fighter);
            return;
        }
    }
    if (fighter.actionFrame < DORN_211_HOLD)
        fighter.animationSpeed = 0.0f;
}

// The slam: down and forward with the held fighter, then at the ground the shake, the sound and
// effect 171 (at him against a wall, 0.8 ahead elsewhere), and the landing one step later.
void dornMove212(LCharacter& fighter) {
    dornRedGlow(fighter);
    dornRequestSlowMotion(fighter);
    if (fighter.actionFrame <= DORN_212_IDLE_LAST)
        return;
    dornForward(fighter, DORN_212_FORWARD);
    fighter.position.y -= DORN_212_DROP;
    LCharacter* held = nullptr;
    // The first contact with a main fighter sets slot 1 and holds the one touched. Later frames
    // look the fighter up through opponentHandle instead, so the hold no longer depends on
    // damagedTarget. If that handle names no live fighter, nobody is moved.
    if (dornWork(fighter, 1) != 0) {
        held = liveFighterOf(fighter.opponentHandle);
    } else if (LCharacter* touched = dornMainFighterOf(fighter.damagedTarget)) {
        setDornWork(fighter, 1, 1);
        held = touched;
    }
    // The held fighter is placed again on each frame after his own step, which keeps the offset
    // constant on the way down. It uses his position before the stage collision is applied to him.
    if (held)
        held->position = unitPointAhead(fighter, DORN_212_HOLD_AT);
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        return;
    // Slot 2 splits the impact over two calls. The first grounded call finds 0, plays the slam
    // below and sets it to 1; the next grounded call comes in here and starts the landing. The
    // test stands before the slam so both cannot happen in one call.
    if (dornWork(fighter, 2) != 0) {
        // Read before dornContinue restarts the action. As on entering 212, only the sequence
        // begun on the ground gets the recovery bits here.
        const bool fromAir = dornWork(fighter, 0) != 0;
        dornContinue(fighter, DORN_ACTION_213, DORN_MOTION_213);
        fighter.applyFacing();
        if (!fromAir)
            fighter.counterFlags |= DORN_RECOVERY;
        fighter.velocity = Vec3{};
        return;
    }
    unitCameraShake(DORN_SHAKE_SLAM, DORN_SHAKE_SLAM_DECAY);
    playSe(DORN_SE_SLAM, false);
    const bool atWall = touchingLeftWall(fighter) || touchingRightWall(fighter);
    const Vec3 at =
        atWall ? fighter.position : unitPointAhead(fighter, Vec3{DORN_212_SLAM_AHEAD, 0.0f, 0.0f});
    spawnEffectAt(DORN_EFFECT_SLAM, fighter.handle, fighter.handle, at, dornFacing(fighter), 0,
                  0.0f);
    setDornWork(fighter, 2, 1);
}
