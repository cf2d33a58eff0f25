// Quellin's two supers: the advancing strike that, once it connects, goes on into a homing leap
// and a final blow, and the rush that, once it catches, walks the held opponent through nine
// steps of placing, turning and striking.
#include <algorithm>
#include <iterator>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/characters/quellin/quellin_moves.h"
#include "game/characters/quellin/quellin_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

void quellinVoice(const LCharacter& fighter, std::int32_t line) {
    playCharacterVoiceByRow(fighter.characterId(), line, fighter.handle);
}

// The opening of both supers on their first frame: camera, voice, freeze, effects 47 and 48,
// the super effect, and the super-under-way bit.
void quellinSuperOpening(LCharacter& fighter, bool holdSuper) {
    startUnitSuperCamera(fighter, QUELLIN_SUPER_CAMERA);
    quellinVoice(fighter, QUELLIN_VOICE_SUPER);
    if (holdSuper)
        quellinVoice(fighter, QUELLIN_VOICE_HOLD_SUPER);
    fighter.startSuperFreeze(QUELLIN_SUPER_FREEZE);
    spawnUnitSuperEffects(fighter);
    fighter.startSuperMoveEffect(QUELLIN_SUPER_EFFECT_FRAMES);
    fighter.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

// The leap's fall: gravity held at the terminal speed alone.
void quellinLeapGravity(LCharacter& fighter) {
    // Falling speeds are negative, so the larger of the two values is the slower fall, and the
    // speed never passes the terminal one.
    fighter.velocity.y = std::max(fighter.velocity.y - fighter.gravity, TERMINAL_FALL_SPEED);
}

// Where a held step puts her for the next: the far or near side of the opponent by her facing
// before she turns, at a height, with the next step's speed.
void quellinPlaceForNextStep(LCharacter& fighter, const LCharacter& opponent,
                             const QuellinHeldStep& row, bool last) {
    // The facing is read here before the caller turns her, so the far side is the side she was
    // striking toward. Facing right with the opponent at x 2.0, step 20 (far, 0.8) puts her at
    // 2.8, while step 40 (near, 1.1) puts her at 0.9.
    const bool left = facesLeft(fighter);
    const float farSign = left ? -1.0f : 1.0f;
    const float side = row.farSide ? farSign : -farSign;
    fighter.position.x = opponent.position.x + side * row.distance;
    fighter.position.y = row.y;
    // The last step keeps her facing, so its speed runs along that facing and, from the far side,
    // carries her away from the opponent. Only x is written, because the caller has already zeroed
    // the velocity.
    if (last) {
        fighter.position.z = opponent.position.z;
        fighter.velocity.x = towardFacing(fighter, row.nextSpeed.x);
    } else {
        // The direction comes from the new position and not from her facing, which is still the
        // old one here. After step 30, facing right, she stands 1.1 past the opponent and gets x
        // speed -0.04.
        const float toward = opponent.position.x >= fighter.position.x ? 1.0f : -1.0f;
        fighter.velocity = Vec3{toward * row.nextSpeed.x, row.nextSpeed.y, row.nextSpeed.z};
    }
    // The deceleration keeps the sign of the speed: step 70 gives 0.04 / 14 toward the opponent,
    // and the last step 0.08 / 10 = 0.008 for the release. Rows with 0 frames skip the division
    // and leave the slot as it was.
    if (row.slideFrames > 0.0f)
        setQuellinWorkFloat(fighter, QUELLIN_WORK_3, fighter.velocity.x / row.slideFrames);
}

// One frame of a held step; true when it moved on to the next.
bool quellinHeldStepFrame(LCharacter& fighter, const QuellinHeldStep& row, std::size_t index) {
    const bool last = row.step == QUELLIN_HOLD_STEP_LAST;
    unitTrailOn(fighter, QUELLIN_HOLD_TRAIL_COLOUR);
    fighter.collisionKind = 1;
    fighter.holdOpponent();
    switch (row.move) {
    case QuellinHeldMove::MOVE:
        moveByVelocity3(fighter);
        break;
    case QuellinHeldMove::MOVE_AND_FALL:
        moveByVelocity3(fighter);
        // This comes on top of the gravity quellinMove208 applies after the step, so the falling
        // step calls it twice a frame.
        applyGravity(&fighter, fighter.velocity);
        break;
    case QuellinHeldMove::SLIDE:
        if (fighter.actionFrame >= 0 && fighter.actionFrame <= QUELLIN_HELD_SLIDE_LAST)
            quellinMovementStep(fighter, QUELLIN_WORK_3);
        break;
    case QuellinHeldMove::NONE:
        break;
    }
    // The last step shakes on its frame 9 instead of at its end, which is why the shared shake
    // further down leaves it out.
    if (last && quellinInFrames(fighter, QUELLIN_HOLD_FINAL_SHAKE_FRAME,
                                QUELLIN_HOLD_FINAL_SHAKE_FRAME))
        unitCameraShake(QUELLIN_HOLD_FINAL_SHAKE, QUELLIN_HOLD_FINAL_SHAKE_DECAY);
    // A damaging touch ends any step early. Step 60 does not end with its motion, so without a
    // touch it lasts until she lands.
    bool next = fighter.damagedTarget != 0 || (row.endsOnMotionEnd && motionEnded(fighter));
    if (!next && row.endsOnLanding) {
        // The stage collision has to run before the ground test, so that the test sees this
        // frame's movement. It is left out when the step is already over, as she is about to be
        // placed elsewhere.
        LCharacter::applyStageCollision(&fighter);
        next = isGrounded(fighter);
    }
    if (!next)
        return false;
    if (!last)
        unitCameraShake(QUELLIN_SHAKE_HIT, QUELLIN_SHAKE_HIT_DECAY);
    // Clearing the touch keeps it from ending the next step on its first frame.
    fighter.damagedTarget = 0;
    // The row of step 90 is the last in the table and takes the release here, so index + 1 never
    // reads past the end.
    fighter.motionId =
        last ? QUELLIN_HOLD_RELEASE_MOTION : QUELLIN_HELD_STEPS[index + 1].motion;
    fighter.actionStep = last ? QUELLIN_HOLD_STEP_RELEASE : QUELLIN_HELD_STEPS[index + 1].step;
    fighter.actionFrame = 0;
    // Without a live opponent she is not placed, and goes into the next step where she is, with no
    // speed.
    fighter.velocity = Vec3{};
    if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle)) {
        quellinPlaceForNextStep(fighter, *opponent, row, last);
        // Turning comes after the placing, which needs the old facing. The last step does not
        // turn, so the release slide keeps the direction its speed was given.
        if (!last) {
            fighter.faceOpponent();
            fighter.applyFacing();
        }
    }
    return true;
}

// The rush's slides (the miss and the release): the movement step on frames 0 to 10, standing
// at the motion's end. True when she stood.
bool quellinHoldSlideFrame(LCharacter& fighter) {
    // The caller must have filled work slot 3 with the deceleration: the rush does so for the
    // miss, and the last held step's placing for the release.
    if (fighter.actionFrame >= 0 && fighter.actionFrame <= QUELLIN_HOLD_SLIDE_LAST)
        quellinMovementStep(fighter, QUELLIN_WORK_3);
    if (!motionEnded(fighter))
        return false;
    fighter.enterStand();
    return true;
}

// One frame of super 208's steps; false when the move ended this frame (or the miss began), so
// that the gravity tail is left out.
bool quellinHoldStep(LCharacter& fighter) {
    switch (fighter.actionStep) {
    case 0:
        if (fighter.actionFrame == 0)
            quellinSuperOpening(fighter, true);
        if (motionEnded(fighter)) {
            fighter.actionStep = QUELLIN_HOLD_STEP_RUSH;
            fighter.actionFrame = 0;
            fighter.motionId = QUELLIN_HOLD_RUSH_MOTION;
        }
        return true;
    case QUELLIN_HOLD_STEP_RUSH:
        moveByVelocity3(fighter);
        if (fighter.actionFrame % 2 == 0)
            quellinGroundEffect(fighter, QUELLIN_EFFECT_DUST);
        if (fighter.throwTarget != 0) {
            // Takes back this frame's movement, so the catch holds her where she stood before the
            // throw connected.
            fighter.position.x -= fighter.velocity.x;
            fighter.position.y -= fighter.velocity.y;
            fighter.position.z -= fighter.velocity.z;
            fighter.motionId = QUELLIN_HOLD_CATCH_MOTION;
            fighter.actionFrame = 0;
            fighter.actionStep = QUELLIN_HOLD_STEP_CATCH;
            fighter.velocity = Vec3{};
            fighter.moveTimer = QUELLIN_HOLD_PARTNER_WINDOW;
            fighter.holdOpponent();
        } else if (motionEnded(fighter)) {
            fighter.motionId = QUELLIN_HOLD_MISS_MOTION;
            fighter.actionStep = QUELLIN_HOLD_STEP_MISS;
            fighter.actionFrame = 0;
            // The rush speed is kept and only its deceleration is set: 0.08 / 10 gives 0.008 for
            // the miss slide.
            setQuellinWorkFloat(fighter, QUELLIN_WORK_3,
                                fighter.velocity.x / QUELLIN_HOLD_SLIDE_FRAMES);
            return false;
        }
        return true;
    case QUELLIN_HOLD_STEP_CATCH:
        fighter.holdOpponent();
        // The catch counts twice a frame: with the frame's own count, 30 frames to 60.
        fighter.actionFrame = static_cast<std::int16_t>(fighter.actionFrame + 1);
        // The throw target stays set through the whole catch and is cleared only as the held steps
        // begin. From there on, damaging touches drive the sequence.
        if (fighter.actionFrame >= QUELLIN_HOLD_CATCH_FRAMES) {
            fighter.throwTarget = 0;
            fighter.motionId = QUELLIN_HELD_STEPS[0].motion;
            fighter.actionStep = QUELLIN_HOLD_STEP_FIRST;
            fighter.actionFrame = 0;
            fighter.velocity = Vec3{};
        }
        return true;
    case QUELLIN_HOLD_STEP_MISS:
    case QUELLIN_HOLD_STEP_RELEASE:
        // The slide reports true once she stands, and the result is turned round because false is
        // what tells quellinMove208 to leave out gravity.
        return !quellinHoldSlideFrame(fighter);
    default:
        // The row is found by its step number, so every step a row leads to needs a row of its
        // own; a step without one would do nothing and never end.
        for (std::size_t i = 0; i < std::size(QUELLIN_HELD_STEPS); ++i)
            if (QUELLIN_HELD_STEPS[i].step == fighter.actionStep) {
                quellinHeldStepFrame(fighter, QUELLIN_HELD_STEPS[i], i);
                break;
            }
        return true;
    }
}

} // namespace

void quellinSuperGlow(LCharacter& fighter) {
    unitTrailOn(fighter, UNIT_SUPER_TRAIL_COLOUR);
}

void quellinContactShake(LCharacter& fighter) {
    // Each touch is cleared once it has shaken the camera, so it shakes only once. If both are
    // set, the damaging one goes first and the guarded one waits for the next call.
    if (fighter.damagedTarget != 0) {
        unitCameraShake(QUELLIN_SHAKE_HIT, QUELLIN_SHAKE_HIT_DECAY);
        fighter.damagedTarget = 0;
    } else if (fighter.guardedTarget != 0) {
        unitCameraShake(QUELLIN_SHAKE_GUARD, QUELLIN_SHAKE_GUARD_DECAY);
        fighter.guardedTarget = 0;
    }
}

void quellinStart197(LCharacter& fighter) {
    beginSuperEntry(fighter, QUELLIN_START_197.action, QUELLIN_START_197.motion,
                    LCharacter::COUNTER_KIND_1);
    // This speed is only stored here: quellinMove197 does not move her before frame 65.
    fighter.velocity.x = towardFacing(fighter, QUELLIN_START_197.speed);
    LCharacter::cancelWallPushBack(&fighter);
}

void quellinStart208(LCharacter& fighter) {
    beginSuperEntry(fighter, QUELLIN_START_208.action, QUELLIN_START_208.motion,
                    LCharacter::COUNTER_KIND_3);
    fighter.velocity.x = towardFacing(fighter, QUELLIN_START_208.speed);
}

void quellinStrikeAdvance(LCharacter& fighter, std::int16_t fromFrame) {
    // The smoke follows multiples of 8 of the action frame, not the start of the movement, so an
    // advance from frame 65 first shows it on frame 72. The contact shake is outside this test and
    // also works before she moves.
    if (fighter.actionFrame >= fromFrame) {
        moveByVelocity3(fighter);
        if (fighter.actionFrame % QUELLIN_STRIKE_SMOKE_EVERY == 0)
            quellinEffect(fighter, QUELLIN_EFFECT_DASH_SMOKE,
                          Vec3{fighter.position.x -
                                   unitForward(fighter, QUELLIN_STRIKE_SMOKE_BEHIND),
                               QUELLIN_GROUND_Y, fighter.position.z},
                          false, fighter.handle, 1);
    }
    quellinContactShake(fighter);
}

void quellinStrikeSecondFrame(LCharacter& fighter) {
    if (!quellinInFrames(fighter, QUELLIN_STRIKE_SECOND_SMOKE_FRAME,
                         QUELLIN_STRIKE_SECOND_SMOKE_FRAME))
        return;
    quellinEffect(fighter, QUELLIN_EFFECT_LEAP_SMOKE,
                  Vec3{fighter.position.x - unitForward(fighter, QUELLIN_STRIKE_SECOND_SMOKE_BEHIND),
                       fighter.position.y + QUELLIN_GROUND_Y, fighter.position.z},
                  true);
    // This shake belongs to the motion and comes on frame 3 whether or not the strike touched. The
    // damaged target is left alone, because quellinMove197 reads it at the motion's end to decide
    // on the leap.
    unitCameraShake(QUELLIN_SHAKE_HIT, QUELLIN_SHAKE_HIT_DECAY);
}

void quellinStartStrikeLeap(LCharacter& fighter, std::int16_t firstFrame) {
    fighter.motionId = QUELLIN_STRIKE_LEAP_MOTION;
    // The x speed starts at zero because the leap step works it out anew from the opponent's
    // position.
    fighter.velocity = Vec3{0.0f, QUELLIN_STRIKE_LEAP_RISE, 0.0f};
    setQuellinWork(fighter, QUELLIN_WORK_3, QUELLIN_STRIKE_LEAP_FRAMES);
    fighter.actionStep = QUELLIN_STRIKE_STEP_LEAP;
    fighter.actionFrame = firstFrame;
}

// Steps 20 to 50: the leap homing on the opponent, the final blow (with its freeze and pose in
// the super), the fall and the landing.
bool quellinStrikeLeapFrame(LCharacter& fighter, QuellinStrikeKind kind) {
    const bool super = kind == QuellinStrikeKind::SUPER;
    switch (fighter.actionStep) {
    case QUELLIN_STRIKE_STEP_LEAP: {
        if (super)
            holdSuperState(fighter);
        const std::int32_t frames = quellinWork(fighter, QUELLIN_WORK_3);
        // The share of the leap already flown, from 0 to 1. Frames -1 and 0 give no homing, and an
        // empty slot gives 0 instead of a division by zero.
        const float t = frames != 0 ? static_cast<float>(fighter.actionFrame) /
                                          static_cast<float>(frames)
                                    : 0.0f;
        if (t > 0.0f)
            if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle))
                fighter.velocity.x =
                    (opponent->position.x - unitForward(fighter, QUELLIN_STRIKE_LEAP_SHORT) -
                     fighter.position.x) *
                    t;
        moveByVelocity3(fighter);
        quellinLeapGravity(fighter);
        if (fighter.motionId == QUELLIN_STRIKE_LEAP_MOTION && motionEnded(fighter))
            fighter.motionId = QUELLIN_STRIKE_LEAP_LOOP_MOTION;
        // The leap ends by the constant, while the homing divides by slot 3. The two must stay
        // equal, or she would stop short of the target or overshoot it.
        if (fighter.actionFrame >= QUELLIN_STRIKE_LEAP_FRAMES) {
            fighter.actionStep = QUELLIN_STRIKE_STEP_BLOW;
            fighter.motionId = QUELLIN_STRIKE_BLOW_MOTION;
            // The frame's own count brings -1 to 0, so the blow's frame 0, which starts the
            // super's second freeze, is not skipped.
            fighter.actionFrame = -1;
            fighter.velocity = Vec3{};
        }
        return false;
    }
    case QUELLIN_STRIKE_STEP_BLOW: {
        // The super's burst waits for frame 61, just after the pose that holds the animation on
        // frames 0 to 59.
        const std::int16_t burstFrame =
            super ? QUELLIN_STRIKE_BURST_FRAME : QUELLIN_PARTNER_4_BURST_FRAME;
        if (super && fighter.actionFrame == 0) {
            fighter.startSuperFreeze(QUELLIN_SUPER_FREEZE);
            spawnUnitSuperEffects(fighter);
        }
        if (super && fighter.actionFrame >= 0 && fighter.actionFrame < QUELLIN_SUPER_POSE_FRAMES)
            fighter.animationSpeed = 0.0f;
        if (fighter.actionFrame == burstFrame) {
            unitCameraShake(QUELLIN_STRIKE_BURST_SHAKE, QUELLIN_STRIKE_BURST_DECAY);
            quellinEffect(fighter, QUELLIN_EFFECT_BURST,
                          unitPointAhead(fighter, QUELLIN_STRIKE_BURST_OFFSET));
        }
        LCharacter::applyStageCollision(&fighter);
        // Nothing moves her during the blow, so she hangs at the height the leap left her. Ground
        // contact is tested before the motion's end, so a blow that ends on the ground goes to the
        // landing without the fall.
        if (isGrounded(fighter)) {
            fighter.actionStep = QUELLIN_STRIKE_STEP_LAND;
            fighter.motionId = QUELLIN_STRIKE_LAND_MOTION;
            fighter.actionFrame = 0;
            fighter.velocity = Vec3{};
        } else if (motionEnded(fighter)) {
            fighter.actionStep = QUELLIN_STRIKE_STEP_FALL;
            fighter.motionId = QUELLIN_STRIKE_FALL_MOTION;
            fighter.actionFrame = 0;
            fighter.velocity = Vec3{};
        }
        return false;
    }
    case QUELLIN_STRIKE_STEP_FALL:
        // Gravity comes before the movement here, the reverse of the leap, so the first frame of
        // the fall already drops from zero speed.
        applyGravity(&fighter, fighter.velocity);
        moveByVelocity3(fighter);
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter)) {
            fighter.actionStep = QUELLIN_STRIKE_STEP_LAND;
            fighter.motionId = QUELLIN_STRIKE_LAND_MOTION;
            fighter.velocity = Vec3{};
        }
        return false;
    default:
        return motionEnded(fighter);
    }
}

// Step 0 is the advance and step 10 the second strike. If that one damages, steps 20 to 50 follow
// in quellinStrikeLeapFrame; if not, she stands.
void quellinMove197(LCharacter& fighter) {
    quellinSuperGlow(fighter);
    switch (fighter.actionStep) {
    case 0:
        if (fighter.actionFrame == 0)
            quellinSuperOpening(fighter, false);
        // The opening pose holds the animation for frames 0 to 59, and the advance starts a little
        // later, on frame 65.
        if (fighter.actionFrame < QUELLIN_SUPER_POSE_FRAMES)
            fighter.animationSpeed = 0.0f;
        holdSuperState(fighter);
        if (fighter.actionFrame == QUELLIN_STRIKE_MOVE_FROM)
            fighter.moveTimer = QUELLIN_STRIKE_PARTNER_WINDOW;
        quellinStrikeAdvance(fighter, QUELLIN_STRIKE_MOVE_FROM);
        if (motionEnded(fighter)) {
            fighter.beginAction(true, false);
            fighter.motionId = QUELLIN_STRIKE_SECOND_MOTION;
            fighter.velocity = Vec3{};
            fighter.counterFlags |= LCharacter::COUNTER_KIND_2;
            // Step 10 follows every advance, whether it touched or not. The choice between leap
            // and stand comes at the end of the second strike.
            fighter.actionStep = QUELLIN_STRIKE_STEP_MISS;
            fighter.actionFrame = 0;
        }
        return;
    case QUELLIN_STRIKE_STEP_MISS:
        holdSuperState(fighter);
        quellinStrikeSecondFrame(fighter);
        if (!motionEnded(fighter))
            return;
        if (fighter.damagedTarget != 0) {
            fighter.applyFacing();
            quellinStartStrikeLeap(fighter, -1);
            quellinJumpSmoke(fighter);
        } else {
            fighter.enterStand();
        }
        return;
    default:
        if (quellinStrikeLeapFrame(fighter, QuellinStrikeKind::SUPER))
            fighter.enterStand();
        return;
    }
}

void quellinMove208(LCharacter& fighter) {
    quellinSuperGlow(fighter);
    holdSuperState(fighter);
    // The action is remembered because a step can end the move by making her stand. Gravity must
    // then not touch the velocity of the action that replaced it.
    const std::uint16_t action = fighter.actionId;
    if (!quellinHoldStep(fighter) || fighter.actionId != action)
        return;
    applyGravity(&fighter, fighter.velocity);
}
