// Pimsy's move starts and the routines of her normals, frame by frame: the lunge, the slide,
// the forward hop, the crouching slide and the angled shot aimed by holding button 3.
#include "game/characters/pimsy/pimsy_moves.h"

#include <bit>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/movement_support.h"

namespace {

// The action words are integers, so floats are kept in them bit for bit: 1.0 is stored as
// 1065353216. A word must be read back the way it was written. The same word can change meaning
// between moves: PIMSY_W3 is a float in 32 and an integer in 41.
float pimsyWordFloat(const LCharacter& f, int k) {
    return std::bit_cast<float>(f.actionWords[k]);
}
void setPimsyWordFloat(LCharacter& f, int k, float value) {
    f.actionWords[k] = std::bit_cast<std::int32_t>(value);
}

// The first steps of every normal's start: a new attack restarting the motion, the normal
// attack's flags, no velocity, the action and motion.
void pimsyBeginNormal(LCharacter& f, const UnitActionMotion& start) {
    f.beginAction(true, true);
    f.counterFlags |= UNIT_NORMAL_ATTACK_FLAGS;
    // Cleared before the callers set their own speed, so a start that writes only velocity.x has
    // no leftover vertical motion.
    f.velocity = Vec3{};
    f.actionId = start.action;
    f.motionId = start.motion;
}

// Only the EX version pays, but the gain call and the start effect run for every strength, EX
// included.
void pimsyFinishSpecialStart(LCharacter& f, std::uint8_t strength) {
    if (strength == UNIT_EX_VARIANT)
        payExStart(f);
    addSpecialGain(f, PIMSY_GAUGE_GAIN_TABLE);
    f.spawnSpecialStartEffect();
}

// A strength at or beyond PIMSY_VARIANT_COUNT takes the EX row instead of reading past the array.
const UnitActionMotion& pimsyRowOf(const UnitActionMotion (&rows)[PIMSY_VARIANT_COUNT],
                                   std::uint8_t strength) {
    return rows[strength < PIMSY_VARIANT_COUNT ? strength : UNIT_EX_VARIANT];
}

// The angled shot's request: from entry 0 of her table, at the angle and speed the hold left.
void pimsyFireAngledShot(LCharacter& f) {
    // Only this one bit is dropped, on the frame the shot leaves; the other flags stay. The cast
    // is needed because the complement is computed as an int.
    f.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
    ShotSpawnRequest request;
    request.shotId = PIMSY_41_SHOT;
    request.ownerHandle = f.handle;
    request.facingLeft = facingLeft(f) ? 1 : 0;
    request.position = unitPointAhead(f, PIMSY_41_SHOT_OFFSET);
    request.angle = pimsyWordFloat(f, PIMSY_W4);
    request.speed = pimsyWordFloat(f, PIMSY_W6);
    // With the limit equal to the starting speed and no acceleration, the charged speed is also
    // the flight speed.
    request.maxSpeed = request.speed;
    request.acceleration = 0.0f;
    const ShotParamRecord& entry = pimsyShotParams[0].record;
    copyShotSingleBox(request, ShotParamSingleBox{entry.attack, entry.boxes[0]},
                      request.facingLeft != 0);
    request.reflectable = 1;
    // Keeping the result in this slot is what lets pimsyTryAttack4 hold back the next angled shot
    // while this one is near.
    f.ownedShots[PIMSY_ANGLED_SHOT_SLOT] = spawnShot(&request);
    playSe(PIMSY_41_SOUND, false);
}

// Three steps: the charge and shot, a hold whose length repays the charge, and the recovery.
// PIMSY_W3 has two jobs: until the first motion ends it says whether the charge still grows,
// afterwards it counts the hold down. PIMSY_W8 counts the frames with the button held.
void pimsyMove41(LCharacter& f) {
    switch (f.actionStep) {
    case PIMSY_41_STEP_FIRE: {
        const std::int32_t frame = pimsyFrame(f);
        if (frame < PIMSY_41_FIRE_FRAME) {
            // Releasing button 3 clears PIMSY_W3, and nothing sets it again before the shot, so
            // pressing again cannot resume the aim. It still adds to PIMSY_W8, though. Five held
            // frames followed by a release give the start angle plus five angle steps, and the
            // start speed plus five speed steps.
            if ((movementHeldWord(f) & CommandInput::BUTTON_3) != 0)
                ++f.actionWords[PIMSY_W8];
            else
                f.actionWords[PIMSY_W3] = 0;
            if (f.actionWords[PIMSY_W3] != 0) {
                setPimsyWordFloat(f, PIMSY_W4,
                                  pimsyWordFloat(f, PIMSY_W4) + pimsyWordFloat(f, PIMSY_W5));
                setPimsyWordFloat(f, PIMSY_W6,
                                  pimsyWordFloat(f, PIMSY_W6) + pimsyWordFloat(f, PIMSY_W7));
            }
        }
        if (frame == PIMSY_41_FIRE_FRAME)
            pimsyFireAngledShot(f);
        // The cancel opens on the firing frame itself, after the shot has been spawned, and stays
        // open until this motion ends. It is not offered during the hold or the recovery.
        if (frame >= PIMSY_41_FIRE_FRAME && unitCanPaySuper(f) && isGrounded(f)) {
            const MoveCommandRef capture{&f, PIMSY_CAPTURE_SUPER_FIRST_COMMAND.stateRight,
                                         PIMSY_CAPTURE_SUPER_FIRST_COMMAND.stateLeft};
            if (capture.isMatched()) {
                capture.consume();
                pimsyStartSuper208(f, UNIT_EX_VARIANT);
                // The super's start has already set its own step and motion. Going on to the
                // motion-end test could overwrite them with 41's hold.
                return;
            }
        }
        if (motionEnded(f)) {
            // The held-frame count becomes the length of the hold, replacing the charge flag,
            // which is no longer needed.
            f.actionWords[PIMSY_W3] = f.actionWords[PIMSY_W8];
            f.actionStep = PIMSY_41_STEP_HOLD;
            f.motionId = PIMSY_MOTION_41_HOLD;
        }
        break;
    }
    case PIMSY_41_STEP_HOLD:
        // The count drops before it is tested: a count of 5 leaves on the fifth hold step. Counts
        // of 0 and 1 both leave on the first, so the hold lasts at least one step.
        if (--f.actionWords[PIMSY_W3] < 1) {
            f.actionStep = PIMSY_41_STEP_RECOVER;
            f.motionId = PIMSY_MOTION_41_RECOVER;
        }
        break;
    default:
        pimsyStandAtMotionEnd(f);
        break;
    }
}

} // namespace

// The velocity has to be set after pimsyBeginNormal, which zeroes it. The position also jumps once
// by a fixed forward step, apart from the slide that follows.
void pimsyStartAttack32(LCharacter& fighter) {
    pimsyBeginNormal(fighter, PIMSY_NORMAL_32);
    fighter.velocity.x = unitForward(fighter, PIMSY_32_SPEED);
    fighter.position.x += unitForward(fighter, PIMSY_32_STEP);
    // The negation gives this step the opposite sign to the one 33 derives from its speed. A
    // velocity of 0.4 with a divisor of 8, for instance, would store -0.05.
    setPimsyWordFloat(fighter, PIMSY_W3, -(fighter.velocity.x / PIMSY_32_GROWTH_DIVISOR));
}

// Unlike the other normals this does not go through pimsyBeginNormal: it applies the facing and
// leaves the velocity alone. Its slide speed is set up later, in pimsyMoveNormals.
void pimsyStartAttack33(LCharacter& fighter) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= UNIT_NORMAL_ATTACK_FLAGS;
    fighter.actionId = PIMSY_NORMAL_33.action;
    fighter.motionId = PIMSY_NORMAL_33.motion;
}

void pimsyStartAction38(LCharacter& fighter) {
    pimsyBeginNormal(fighter, PIMSY_NORMAL_38);
    fighter.velocity = Vec3{unitForward(fighter, PIMSY_38_SPEED_X), PIMSY_38_SPEED_Y, 0.0f};
    setPimsyWordFloat(fighter, PIMSY_W3, PIMSY_38_GRAVITY);
}

void pimsyStartAction41(LCharacter& fighter) {
    pimsyBeginNormal(fighter, PIMSY_NORMAL_41);
    setCpuThreat(fighter, false);
    // Nonzero means the charge is still growing. The words after it are value and step pairs:
    // angle in PIMSY_W4 and PIMSY_W5, speed in PIMSY_W6 and PIMSY_W7.
    fighter.actionWords[PIMSY_W3] = 1;
    setPimsyWordFloat(fighter, PIMSY_W4, PIMSY_41_START_ANGLE);
    setPimsyWordFloat(fighter, PIMSY_W5, PIMSY_41_ANGLE_STEP);
    setPimsyWordFloat(fighter, PIMSY_W6, PIMSY_41_START_SPEED);
    setPimsyWordFloat(fighter, PIMSY_W7, PIMSY_41_SPEED_STEP);
    fighter.actionWords[PIMSY_W8] = 0;
}

void pimsyStartAction46(LCharacter& fighter) {
    pimsyBeginNormal(fighter, PIMSY_NORMAL_46);
    fighter.velocity.x = unitForward(fighter, PIMSY_46_SPEED);
    // Taken as a share of the signed forward velocity, so it mirrors with her facing without a
    // separate test.
    setPimsyWordFloat(fighter, PIMSY_W3, fighter.velocity.x * PIMSY_46_BRAKE_SHARE);
}

void pimsyStartIcicleCorn(LCharacter& fighter, std::uint8_t strength) {
    beginSpecialEntry(fighter, strength, false);
    setCpuThreat(fighter, false);
    fighter.velocity = Vec3{};
    const UnitActionMotion& row = pimsyRowOf(PIMSY_ICICLE, strength);
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    // Runs last, once the action and motion are set; the reflector and the capture keep the same
    // order.
    pimsyFinishSpecialStart(fighter, strength);
}

void pimsyStartReflector(LCharacter& fighter, std::uint8_t strength) {
    beginSpecialEntry(fighter, strength, false);
    fighter.velocity = Vec3{};
    const UnitActionMotion& row = pimsyRowOf(PIMSY_REFLECTOR, strength);
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    // The speed uses the same fallback as pimsyRowOf, so an out-of-range strength gets its row and
    // its speed from the same variant.
    fighter.velocity.x =
        unitForward(fighter, PIMSY_REFLECTOR_SPEEDS[strength < PIMSY_VARIANT_COUNT ? strength : 3]);
    setPimsyWordFloat(fighter, PIMSY_W3, fighter.velocity.x / PIMSY_REFLECTOR_BRAKE_FRAMES);
    fighter.actionWords[PIMSY_W5] = 0;
    pimsyFinishSpecialStart(fighter, strength);
}

// A throw-type attack: the attack bit 2 in place of bit 0.
void pimsyStartCapture(LCharacter& fighter, std::uint8_t strength) {
    beginSpecialEntry(fighter, strength, false);
    fighter.counterFlags = static_cast<std::uint8_t>(
        (fighter.counterFlags & ~LCharacter::COUNTER_KIND_1) | LCharacter::COUNTER_KIND_3);
    fighter.velocity = Vec3{};
    const UnitActionMotion& row = pimsyRowOf(PIMSY_CAPTURE, strength);
    fighter.actionId = row.action;
    fighter.motionId = row.motion;
    fighter.actionWords[PIMSY_W3] = 0;
    fighter.actionWords[PIMSY_W4] = 0;
    pimsyFinishSpecialStart(fighter, strength);
}

void pimsyStartSuper197(LCharacter& fighter) {
    beginSuperEntry(fighter, PIMSY_SUPER_197.action, PIMSY_SUPER_197.motion,
                    LCharacter::COUNTER_KIND_1);
    setCpuThreat(fighter, false);
    fighter.actionWords[PIMSY_W3] = 0;
    fighter.actionWords[PIMSY_W4] = 0;
    fighter.actionWords[PIMSY_W5] = 0;
}

// The strength picks the form, not a power level: UNIT_EX_VARIANT begins at step 0 with the first
// motion, and any other value begins at step 1 with the second. No gauge is taken here, so callers
// check the price beforehand.
void pimsyStartSuper208(LCharacter& fighter, std::uint8_t strength) {
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= LCharacter::COUNTER_KIND_3;
    fighter.strengthVariant = strength;
    fighter.actionId = PIMSY_ACTION_208;
    const bool firstForm = strength == UNIT_EX_VARIANT;
    fighter.actionStep = firstForm ? 0 : 1;
    fighter.motionId = firstForm ? PIMSY_MOTION_208_FIRST : PIMSY_MOTION_208_SECOND;
    fighter.velocity = Vec3{};
    // Clears only the low byte of word 0 and keeps the rest: 0x1234 becomes 0x1200.
    fighter.actionWords[0] &= ~0xFF;
}

std::int32_t pimsyFrame(const LCharacter& fighter) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame);
}

bool pimsyFrameIn(const LCharacter& fighter, std::int32_t first, std::int32_t last) {
    const std::int32_t frame = pimsyFrame(fighter);
    return frame >= first && frame <= last;
}

bool pimsyOnStartStep(const LCharacter& fighter) {
    return fighter.actionFrame == 0 && fighter.actionStep <= PIMSY_208_STEP_SECOND;
}

void pimsyMoveNormals(LCharacter& fighter) {
    LCharacter& f = fighter;
    if (pimsyOnStartStep(f))
        return;
    switch (f.actionId) {
    case 32:
        // Past this frame velocity.x keeps its last value, but this routine no longer slides her
        // by it.
        if (pimsyFrame(f) <= PIMSY_32_LAST_SLIDE_FRAME)
            f.velocity.x = unitSlideStep(f, f.velocity.x, pimsyWordFloat(f, PIMSY_W3));
        pimsyStandAtMotionEnd(f);
        break;
    case 33:
        // The speed and its brake are worked out on the first slide frame, from her facing at that
        // moment. This must stay ahead of the range test below, which includes the same frame and
        // already uses both words.
        if (pimsyFrame(f) == PIMSY_33_FIRST_SLIDE_FRAME) {
            setPimsyWordFloat(f, PIMSY_W3, unitForward(f, PIMSY_33_SPEED));
            setPimsyWordFloat(f, PIMSY_W4, pimsyWordFloat(f, PIMSY_W3) / PIMSY_33_BRAKE_FRAMES);
        }
        if (pimsyFrameIn(f, PIMSY_33_FIRST_SLIDE_FRAME, PIMSY_33_LAST_SLIDE_FRAME))
            setPimsyWordFloat(
                f, PIMSY_W3,
                unitSlideStep(f, pimsyWordFloat(f, PIMSY_W3), pimsyWordFloat(f, PIMSY_W4)));
        pimsyStandAtMotionEnd(f);
        break;
    case 38:
        if (pimsyFrameIn(f, PIMSY_38_FIRST_HOP_FRAME, PIMSY_38_LAST_HOP_FRAME)) {
            // She moves before gravity is added, so the first hop frame uses the full starting
            // speed. With 0.30 upward and a gravity of -0.02, successive rises would be 0.30, 0.28
            // and 0.26.
            moveByVelocity3(f);
            f.velocity.y += pimsyWordFloat(f, PIMSY_W3);
        } else if (pimsyFrame(f) > PIMSY_38_LAST_HOP_FRAME) {
            // After the hop window only the fall goes on, with no more forward movement. Collision
            // is applied before the ground test, so once she has landed, neither her height nor
            // her fall speed is changed here.
            LCharacter::applyStageCollision(&f);
            if (!isGrounded(f)) {
                f.position.y += f.velocity.y;
                f.velocity.y += pimsyWordFloat(f, PIMSY_W3);
            }
        }
        // The motion can end before she reaches the ground, in which case she goes to the landing
        // instead of standing in mid-air.
        if (motionEnded(f)) {
            if (isGrounded(f))
                f.enterStand();
            else
                f.enterLanding();
        }
        break;
    case 41:
        pimsyMove41(f);
        break;
    default:
        break;
    }
}

void pimsyMove46(LCharacter& fighter) {
    if (pimsyOnStartStep(fighter))
        return;
    // The velocity is set at the start but drives no slide here until the first slide frame, so
    // she stays put during the frames before it.
    if (pimsyFrameIn(fighter, PIMSY_46_FIRST_SLIDE_FRAME, PIMSY_46_LAST_SLIDE_FRAME))
        fighter.velocity.x =
            unitSlideStep(fighter, fighter.velocity.x, pimsyWordFloat(fighter, PIMSY_W3));
    pimsyStandAtMotionEnd(fighter);
}

// The handle is resolved again on each call, and a missing or dead companion is skipped. The
// position is copied once, not linked, so a move that carries the companion along has to call this
// on each step.
void pimsyBringCompanion(const LCharacter& fighter) {
    LCharacter* companion = LObject::asCharacter(objectFromHandle(fighter.followerHandle));
    if (companion && !companion->isDead())
        companion->position = fighter.position;
}

// Called at the end of a routine, since entering the stand replaces the action the routine was
// working on.
void pimsyStandAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterStand();
}
