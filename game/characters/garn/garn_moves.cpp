// Garn's start functions and move routines, frame by frame: the plain attack, the lunge, the two
// stances with their follow-ups (the slides among them), the summons of the dark double, and the
// two supers (the tornado, and the double with the finishing animation).
#include "game/characters/garn/garn_moves.h"

#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_manager.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/garn/garn_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// Gives the facing as the number that effects and shot requests take: 1 for left, 0 for right.
std::uint8_t garnFacing(const LCharacter& fighter) {
    return facesLeft(fighter) ? 1 : 0;
}

bool garnEx(const LCharacter& fighter) {
    return fighter.strengthVariant == UNIT_EX_VARIANT;
}

// An effect with his facing, no owner and no follow, the table's lifetime.
void garnEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at) {
    spawnEffectAt(effectId, 0, 0, at, garnFacing(fighter), 0, 0.0f);
}

// Begins the row's action: no facing change (71 turns toward a live opponent), its counterFlags
// bits, its variant unless it keeps the current one, its motion (or the one given) and speed;
// then the start effect at half his height, or the white flash of the follow-ups.
void garnBegin(LCharacter& fighter, const GarnStartRow& row, std::uint16_t motion = 0) {
    // The row's values are written after beginAction, so they stand whatever it resets.
    fighter.beginAction(true, true);
    if (row.turns)
        faceOpponentByPosition(fighter);
    // Added to the bits already set, not assigned; garnMove95 later takes GARN_ATTACKING away
    // again.
    fighter.counterFlags |= row.counterBits;
    // With GARN_KEEP_VARIANT the strength of the action he came from carries over, which is what
    // the EX flash tests of the later routines read.
    if (row.variant != GARN_KEEP_VARIANT)
        fighter.strengthVariant = row.variant;
    fighter.actionId = row.action;
    // Motion 0 means none was given, so the row's motion is used; only garnStartAction95 passes
    // one.
    fighter.motionId = motion != 0 ? motion : row.motion;
    // Horizontal speed starts at zero here; the slides set theirs on their own first frame.
    fighter.velocity = Vec3{0.0f, row.riseSpeed, 0.0f};
    if (row.flash) {
        fighter.setKnockdownColor(GARN_FLASH_FRAMES);
        return;
    }
    // The height is measured from y 0 and not from his position: a height of 2.0 puts the effect
    // at y 1.0.
    const Vec3 at{fighter.position.x, movementRecord(fighter).height * 0.5f, fighter.position.z};
    garnEffect(fighter, UNIT_SPECIAL_START_EFFECT, at);
}

void garnBeginSuper(LCharacter& fighter, const GarnSuperStartRow& row) {
    fighter.beginAction(true, true);
    fighter.velocity = Vec3{};
    // Paying and turning are a matter of the row, so that in a chain such as 197, 198, 199 a link
    // can start without charging the gauge or turning him again.
    if (row.paysAndTurns) {
        paySuper(fighter);
        faceOpponentByPosition(fighter);
    }
    fighter.counterFlags |= row.counterBits;
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
}

// The first follow-up of the list whose button was pressed recently starts, with its gain;
// false when none did.
template <std::size_t N>
bool garnTryFollowUps(LCharacter& fighter, const std::array<GarnFollowUp, N>& followUps,
                      bool gains) {
    // The list order is the priority when several buttons were pressed. A true result means
    // another action has begun, so the caller must return at once and leave the old action's end
    // test alone.
    for (const GarnFollowUp& followUp : followUps) {
        if (!fighter.commandInput.anyPressedRecently(followUp.button))
            continue;
        garnBegin(fighter, *followUp.start);
        // garnMove87 asks for the gain and garnMove71 does not, so follow-ups out of the EX stance
        // add nothing to gauge 1.
        if (gains)
            LCharacter::addGauge1(fighter, followUp.heavyGain);
        return true;
    }
    return false;
}

// The EX stance's dash cancels by the double taps (none while down is held).
bool garnTryDashCancel(LCharacter& fighter) {
    if (unitHeld(fighter, CommandInput::DIRECTION_DOWN))
        return false;
    const bool left = facesLeft(fighter);
    MotionMatchState& right = fighter.commonMatchState(GARN_COMMON_DASH_R);
    if (right.matched != 0) {
        // The match is cleared before the dash starts, so one double tap cannot start a second
        // dash.
        right = MotionMatchState{};
        // The tap direction is absolute, so facing decides the dash: facing left, a double tap to
        // the right is a back dash in direction 1, and one to the left is a forward dash.
        if (left)
            fighter.enterBackDash(1);
        else
            fighter.enterForwardDash();
        return true;
    }
    MotionMatchState& toLeft = fighter.commonMatchState(GARN_COMMON_DASH_L);
    if (toLeft.matched != 0) {
        toLeft = MotionMatchState{};
        if (left)
            fighter.enterForwardDash();
        else
            fighter.enterBackDash(-1);
        return true;
    }
    return false;
}

void garnSlideRoutine(LCharacter& fighter, const GarnSlide& slide) {
    // The end is tested first, so the frame on which the motion ends does not move him any more.
    if (motionEnded(fighter)) {
        fighter.enterStand();
        return;
    }
    // Sets up the speed and a brake of the opposite sign before garnSlideFrame needs them. This
    // runs on the action's frame 0, while the slide window is counted by the motion's own frame.
    if (fighter.actionFrame == 0) {
        fighter.velocity.x = towardFacing(fighter, slide.speed);
        setUnitWordFloat(fighter, GARN_BRAKE_WORD, towardFacing(fighter, -slide.brake));
    }
    garnSlideFrame(fighter, slide);
}

// A double from the request's id and point, with his facing, into owned-shot slot 0.
void garnSummon(LCharacter& fighter, std::int32_t shotId, const Vec3& at, std::int32_t param) {
    ShotSpawnRequest request;
    request.shotId = shotId;
    request.ownerHandle = fighter.handle;
    request.facingLeft = garnFacing(fighter);
    request.position = at;
    request.spawnerParam = param;
    // Replaces whatever the slot held, so callers check that no double lives before they summon.
    // The stored shot is what the later ownedShot tests find.
    fighter.ownedShots[GARN_DOUBLE_SLOT] = spawnShot(&request);
}

// A super's second step: the hold, then the next action once the pose has held for 60 frames.
void garnHoldPose(LCharacter& fighter, void (*next)(LCharacter&)) {
    applySuperStateRule(fighter);
    // Counts from the 0 that the caller wrote into actionFrame on entering this step. Until then
    // the animation speed is set to zero on each call, which keeps the pose still.
    if (fighter.actionFrame >= GARN_SUPER_POSE_FRAMES)
        next(fighter);
    else
        fighter.animationSpeed = 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The starts.

void garnStartAction70(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_70);
}
void garnStartAction71(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_71);
}
void garnStartAction72(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_72);
}
void garnStartAction73(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_73);
}
void garnStartAction74(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_74);
}
void garnStartAction75(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_75);
}
void garnStartAction76(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_76);
}
void garnStartAction77(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_77);
}
void garnStartAction78(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_78);
}
void garnStartAction87(LCharacter& fighter) {
    garnBegin(fighter, GARN_START_87);
}
void garnStartAction95(LCharacter& fighter, std::uint16_t motion, std::uint8_t strength) {
    garnBegin(fighter, GARN_START_95, motion);
    // Written after garnBegin, which may have set the strength from the row; the caller's value
    // has to win, since garnMove95 picks the double by it.
    fighter.strengthVariant = strength;
}
void garnStartAction197(LCharacter& fighter) {
    garnBeginSuper(fighter, GARN_START_197);
}
void garnStartAction198(LCharacter& fighter) {
    garnBeginSuper(fighter, GARN_START_198);
}
void garnStartAction208(LCharacter& fighter) {
    garnBeginSuper(fighter, GARN_START_208);
}
void garnStartAction209(LCharacter& fighter) {
    garnBeginSuper(fighter, GARN_START_209);
}

// ---------------------------------------------------------------------------------------------
// Shared steps.

void garnSlideFrame(LCharacter& fighter, const GarnSlide& slide) {
    // Expects velocity.x and the brake word to be set already, as garnSlideRoutine does on frame
    // 0. Outside the window, both ends included, nothing moves.
    const std::uint16_t frame = fighter.frameEvents.frame;
    if (frame < slide.first || frame > slide.last)
        return;
    if (frame == slide.first) {
        garnEffect(fighter, GARN_EFFECT_DASH_GROUND,
                   unitPointAhead(fighter, GARN_DASH_GROUND_OFFSET));
        // The effect is placed before this frame's movement, so the step about to be made is added
        // in to keep it the set distance behind where he will be.
        const Vec3& p = fighter.position;
        garnEffect(fighter, GARN_EFFECT_DASH,
                   Vec3{p.x + fighter.velocity.x + towardFacing(fighter, -GARN_DASH_BEHIND),
                        p.y + GARN_DASH_RISE, p.z});
    }
    // Moves first, then slows. For example, speed 1.0 with brake 0.25 moves him 1.0, 0.75 and 0.5;
    // the 0.25 then left is no greater than the brake, so he stops. Without that stop the constant
    // brake would start pushing him backwards.
    const float brake = unitWordFloat(fighter, GARN_BRAKE_WORD);
    fighter.position.x += fighter.velocity.x;
    fighter.velocity.x += brake;
    if (std::fabs(brake) >= std::fabs(fighter.velocity.x)) {
        fighter.velocity.x = 0.0f;
        setUnitWordFloat(fighter, GARN_BRAKE_WORD, 0.0f);
    }
}

void garnThrowTornado(LCharacter& fighter) {
    ShotSpawnRequest request; // its facing stays 0: the tornado mirrors by its owner
    request.shotId = GARN_SHOT_TORNADO;
    request.ownerHandle = fighter.handle;
    const Vec3 at = unitPointAhead(fighter, GARN_TORNADO_OFFSET);
    // Only x and y come from the point ahead of him; the tornado is put at z 0.
    request.position = Vec3{at.x, at.y, 0.0f};
    request.scaleX = GARN_TORNADO_SCALE;
    request.scaleY = GARN_TORNADO_SCALE;
    // Kept in its own slot, which is how garnTrySuper knows that a tornado is still out.
    fighter.ownedShots[GARN_TORNADO_SLOT] = spawnShot(&request);
    // Stops the capture effect of each slot whether or not the spawn gave a shot.
    for (std::int32_t slot = 0; slot < GARN_CAPTURE_SLOTS; ++slot)
        battleStopCaptureEffect(slot);
}

void garnTornadoShake() {
    unitCameraShake(GARN_SHAKE_AMPLITUDE, GARN_SHAKE_DECAY);
    playSe(GARN_SE_TORNADO, false);
}

void garnSuperGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

// ---------------------------------------------------------------------------------------------
// The specials.

void garnMove71(LCharacter& fighter) {
    // The mode is written on each call, bright inside the window and plain outside it, so the glow
    // ends by itself when the window closes.
    const bool bright =
        fighter.actionFrame >= GARN_EX_GLOW_FIRST && fighter.actionFrame <= GARN_EX_GLOW_LAST;
    fighter.setHitFlashMode(bright ? GARN_GLOW_BRIGHT : GARN_GLOW_PLAIN);
    // The late follow-ups are tried before the early ones, so they take the button on any frame
    // where both windows are open. After a start the routine must return, or the end test below
    // could put him back to standing.
    if (fighter.actionFrame >= GARN_EX_LATE_FIRST && fighter.actionFrame <= GARN_EX_LATE_LAST &&
        garnTryFollowUps(fighter, GARN_LATE_FOLLOW_UPS, false))
        return;
    // This window has no last frame: it stays open until the motion ends. A pressed follow-up
    // comes before a dash cancel.
    if (fighter.actionFrame >= GARN_EX_STANCE_FROM) {
        if (garnTryFollowUps(fighter, GARN_EARLY_FOLLOW_UPS, false))
            return;
        if (garnTryDashCancel(fighter))
            return;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

void garnMove74(LCharacter& fighter) {
    if (garnEx(fighter))
        unitExFlash(fighter);
    garnSlideRoutine(fighter, GARN_SLIDE_74);
}

// 75, 76 and 77 glow bright without asking for the strength, whereas 72, 73 and 74 flash only as
// EX versions.
void garnMove75(LCharacter& fighter) {
    fighter.setHitFlashMode(GARN_GLOW_BRIGHT);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void garnMove76(LCharacter& fighter) {
    fighter.setHitFlashMode(GARN_GLOW_BRIGHT);
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

void garnMove77(LCharacter& fighter) {
    fighter.setHitFlashMode(GARN_GLOW_BRIGHT);
    garnSlideRoutine(fighter, GARN_SLIDE_77);
}

void garnMove78(LCharacter& fighter) {
    if (fighter.actionFrame == GARN_LUNGE_FIRST)
        garnEffect(fighter, GARN_EFFECT_DASH_GROUND, fighter.position);
    // The position is moved directly, without velocity or brake, by the same step on each frame of
    // the window. Both ends count: a window from 5 to 8 would give four steps.
    if (fighter.actionFrame >= GARN_LUNGE_FIRST && fighter.actionFrame <= GARN_LUNGE_LAST)
        fighter.position.x += towardFacing(fighter, GARN_LUNGE_STEP);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void garnMove87(LCharacter& fighter) {
    // Until this frame the buttons are not looked at; from then on a follow-up may start, with its
    // gain, until the motion ends.
    if (fighter.actionFrame >= GARN_HEAVY_STANCE_FROM &&
        garnTryFollowUps(fighter, GARN_EARLY_FOLLOW_UPS, true))
        return;
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Nothing is summoned while a double lives. The EX double stands half a unit before the
// opponent by the opponent's own facing, on the ground line; the others half a unit behind him.
void garnMove95(LCharacter& fighter) {
    if (garnEx(fighter))
        unitExFlash(fighter);
    // Once the summon has filled the slot, this test also keeps later frames from summoning again.
    if (!fighter.ownedShot(GARN_DOUBLE_SLOT)) {
        const std::uint16_t frame = fighter.frameEvents.frame;
        if (garnEx(fighter)) {
            // Without a live opponent on this frame there is no place to put the double, so none
            // appears and the motion simply plays out.
            if (frame == GARN_SUMMON_EX_FRAME)
                if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle))
                    garnSummon(
                        fighter, GARN_SHOT_DOUBLE_EX,
                        Vec3{opponent->position.x + towardFacing(*opponent, GARN_SUMMON_EX_BESIDE),
                             0.0f, 0.0f},
                        GARN_DOUBLE_SUMMONED);
        } else if (frame == GARN_SUMMON_FRAME) {
            // The plain versions drop the attacking bit at the summon and keep the other bits. The
            // cast is needed because the complement is computed as an int.
            fighter.counterFlags &= static_cast<std::uint8_t>(~GARN_ATTACKING);
            // The shot ids of the plain doubles follow one another by strength: strength 0 gives
            // the light one, strength 2 the id two above it. The EX strength never gets here.
            garnSummon(fighter, GARN_SHOT_DOUBLE_LIGHT + fighter.strengthVariant,
                       Vec3{fighter.position.x + towardFacing(fighter, -GARN_SUMMON_BEHIND),
                            fighter.position.y, 0.0f},
                       GARN_DOUBLE_SUMMONED);
        }
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// ---------------------------------------------------------------------------------------------
// The supers.

// The opening on its first frame, then the 60-frame pose from the frame its motion ends.
void garnMove197(LCharacter& fighter) {
    if (fighter.actionStep == GARN_SUPER_STEP_OPEN) {
        if (fighter.actionFrame == 0)
            startUnitSuperFirstFrame(fighter, GARN_SUPER_CAMERA, GARN_TORNADO_FREEZE,
                                     GARN_TORNADO_EFFECT_FRAMES);
        if (motionEnded(fighter)) {
            fighter.actionStep = GARN_SUPER_STEP_POSE;
            // The pose counts from 0 again. Without the reset the opening's frames would count
            // too: a motion that ended on frame 40 would leave only 20 of the 60.
            fighter.actionFrame = 0;
        }
    }
    // A separate test and not an else, so the pose already holds on the call that ends the opening
    // and the animation does not run on in between.
    if (fighter.actionStep == GARN_SUPER_STEP_POSE)
        garnHoldPose(fighter, &garnStartAction198);
}

void garnMove198(LCharacter& fighter) {
    garnSuperGlow(fighter);
    applySuperStateRule(fighter);
    // The throw and the shake each have their own frame, and the shake does not ask whether a
    // tornado was spawned.
    if (fighter.actionFrame == GARN_TORNADO_FRAME)
        garnThrowTornado(fighter);
    if (fighter.actionFrame == GARN_TORNADO_SHAKE_FRAME)
        garnTornadoShake();
    // Starts 199 directly from its row; from the next call on garnMoveSuperEnd runs it and brings
    // him back to standing.
    if (motionEnded(fighter))
        garnBeginSuper(fighter, GARN_START_199);
}

void garnMoveSuperEnd(LCharacter& fighter) {
    applySuperStateRule(fighter);
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The double is summoned behind him before the freeze, which it is released from at once.
void garnMove208(LCharacter& fighter) {
    // Read before the summon and not refreshed, so it tells whether a double was already there
    // when this call began.
    const bool doubleLives = fighter.ownedShot(GARN_DOUBLE_SLOT) != nullptr;
    if (fighter.actionStep == GARN_SUPER_STEP_OPEN) {
        if (fighter.actionFrame == GARN_SUPER_DOUBLE_FRAME && !doubleLives) {
            const Vec3 at = unitPointAhead(fighter, GARN_SUPER_DOUBLE_OFFSET);
            // The same shot as the EX special's double; the last argument is what tells the two
            // summons apart.
            garnSummon(fighter, GARN_SHOT_DOUBLE_EX, Vec3{at.x, at.y, 0.0f}, GARN_DOUBLE_OF_SUPER);
        }
        if (motionEnded(fighter)) {
            // Here the freeze starts when the opening motion ends, while garnMove197 starts it on
            // frame 0, so this opening plays before the freeze.
            startUnitSuperFirstFrame(fighter, GARN_SUPER_CAMERA, GARN_DOUBLE_FREEZE,
                                     GARN_DOUBLE_EFFECT_FRAMES);
            // The slot is read anew, since the double may have been summoned after doubleLives was
            // taken, and may also be missing. The release has to come after the freeze has
            // started, or it would have nothing to cancel.
            if (const LShot* summoned = fighter.ownedShot(GARN_DOUBLE_SLOT))
                cancelHitStop(summoned->handle);
            fighter.actionStep = GARN_SUPER_STEP_POSE;
            fighter.actionFrame = 0;
        }
    }
    if (fighter.actionStep == GARN_SUPER_STEP_POSE)
        garnHoldPose(fighter, &garnStartAction209);
}

void garnMove209(LCharacter& fighter) {
    garnSuperGlow(fighter);
    if (fighter.actionFrame == GARN_FINISH_FRAME) {
        ShotSpawnRequest request;
        request.shotId = GARN_SHOT_FINISH;
        request.ownerHandle = fighter.handle;
        request.facingLeft = garnFacing(fighter);
        const Vec3 at = unitPointAhead(fighter, GARN_FINISH_OFFSET);
        request.position = Vec3{at.x, at.y, 0.0f};
        request.scaleX = GARN_FINISH_SCALE;
        request.scaleY = GARN_FINISH_SCALE;
        // The returned shot is not kept in a slot, so the finishing shot does not count in the
        // checks for a living double or tornado. Unlike the tornado it is given his facing.
        spawnShot(&request);
    }
    applySuperStateRule(fighter);
    // Begins 210, which shares garnMoveSuperEnd with the tornado super's last action.
    if (motionEnded(fighter))
        garnBeginSuper(fighter, GARN_START_210);
}
