// Yessa's start functions and move routines, frame by frame: the wall cling with its drop, jump
// and throw, her normals, the dash and its follow-ups, the half-circle strikes with the jump
// cancel, the leaps (the EX ones fly a fixed path and open the air options), the warp that sinks
// her and brings her up by the opponent, the air throw, the back-flip and the dives. The work
// slots are actionWords 3 to 7, as counts or floats by the move.
#include "game/characters/yessa/yessa_moves.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/characters/yessa/yessa_records.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

std::int32_t word(const LCharacter& f, int n) {
    return f.actionWords[n];
}
void setWord(LCharacter& f, int n, std::int32_t value) {
    f.actionWords[n] = value;
}
// The slots are integers, and this reads the stored bits as a float without converting: 1.0 is
// kept as 1065353216, not as 1. A slot written with setWordFloat must therefore be read with
// wordFloat; word would return a meaningless huge count.
float wordFloat(const LCharacter& f, int n) {
    return std::bit_cast<float>(f.actionWords[n]);
}
void setWordFloat(LCharacter& f, int n, float value) {
    f.actionWords[n] = std::bit_cast<std::int32_t>(value);
}

// m: the motion frame counted from 1.
std::int32_t frameOf(const LCharacter& f) {
    // The event frame starts at 0, so the first frame of a motion gives 1. The frame windows and
    // the frame numbers in the routines are compared on this scale.
    return static_cast<std::int32_t>(f.frameEvents.frame) + 1;
}

bool isEx(const LCharacter& f) {
    return f.strengthVariant == UNIT_EX_VARIANT;
}
void exFlash(LCharacter& f) {
    if (isEx(f))
        unitExFlash(f);
}

void setStart(LCharacter& f, const UnitActionMotion& start) {
    f.actionId = start.action;
    f.motionId = start.motion;
}

// The common start of a special: the EX price first, the entry, the action and motion, velocity
// cleared.
void beginSpecial(LCharacter& f, std::uint8_t variant, const UnitActionMotion& start,
                  bool keepFacing = false) {
    // The velocity is wiped at the end of this function, so a caller that wants speed must set it
    // afterwards, and one that wants the old flight speed must save it before the call, as the
    // back-flip does.
    if (variant == UNIT_EX_VARIANT)
        payExStart(f);
    beginSpecialEntry(f, variant, keepFacing);
    setStart(f, start);
    f.velocity = Vec3{};
}
void endSpecialStart(LCharacter& f) {
    addSpecialGain(f, yessaGaugeGainTable);
    f.spawnSpecialStartEffect();
}

// Removes this one bit and leaves the other counter flags as they are. The throws call it on the
// frame the shot leaves her hand.
void clearAttackBit(LCharacter& f) {
    f.counterFlags &= static_cast<std::uint8_t>(~LCharacter::COUNTER_KIND_1);
}

float jumpSpeed(const LCharacter& f) {
    return movementRecord(f).jumpSpeedY;
}

// Adds 95 percent of the carried speed to the slide on each call: a carried x of 0.2 adds 0.19. It
// adds instead of assigning, so a slide already under way is kept.
void carryStep(LCharacter& f) {
    f.slideVelocity.x += 0.95f * f.carryVelocity.x;
}
// The falls: with the heavy-fall factor of a high jump, or by the plain gravity.
void fallHeavy(LCharacter& f) {
    applyGravity(&f, f.velocity);
}
void fallPlain(LCharacter& f) {
    applyGravityStep(f.gravity, f.velocity);
}
// The heavy fall out of an air move: on the ground into its landing, or at the motion's end into
// the fall, with the move's recovery either way.
void fallToLanding(LCharacter& f, std::int16_t recovery) {
    // Gravity goes first, then the movement, then the collision, so the ground test sees the new
    // position. The ground is asked about before the motion's end; touching down on the last frame
    // thus gives the landing and not another fall.
    fallHeavy(f);
    f.position.x += f.velocity.x;
    f.position.y += f.velocity.y;
    LCharacter::applyStageCollision(&f);
    if (isGrounded(f))
        f.enterLandingWithRecovery(recovery);
    else if (motionEnded(f))
        f.enterFallWithRecovery(recovery);
}

// The rise-then-land ending of the drop, the wall jump and action 60: while rising she is kept
// off the ground; once falling the stage collision decides.
bool landedAfterRise(LCharacter& f) {
    // Without this branch the floor she is just leaving could count as a landing on the first
    // step. The callers have applied gravity already, so the sign tested is that of the speed
    // after this step's pull.
    if (f.velocity.y > 0.0f) {
        clearGrounded(f);
        return false;
    }
    LCharacter::applyStageCollision(&f);
    return isGrounded(f);
}

// x += vx, then vx += change; vx becomes 0 once |change| >= |vx|.
void slideWithBrake(LCharacter& f, float change) {
    // The move uses the speed from before the brake. With speed 0.75 and change -0.25 she moves
    // 0.75, then 0.5; the speed is then 0.25, no larger than the change, and becomes 0. The
    // cut-off keeps a brake from turning into a backward slide.
    f.position.x += f.velocity.x;
    f.velocity.x += change;
    if (std::fabs(change) >= std::fabs(f.velocity.x))
        f.velocity.x = 0.0f;
}

// vx += change (signed against the speed), 0 once |change| >= |vx|; x is moved by the caller.
void brakeStep(LCharacter& f, float change) {
    f.velocity.x += change;
    if (std::fabs(change) >= std::fabs(f.velocity.x))
        f.velocity.x = 0.0f;
}

// Both ends count: a window from 5 to 8 covers four frames.
bool inWindow(std::int32_t m, const YessaWindow& w) {
    return m >= w.first && m <= w.last;
}

void effectAt(const LCharacter& f, std::int32_t id, const Vec3& at, bool follow) {
    spawnFighterEffect(f, id, at, facesLeft(f), follow);
}

// The take-off of the leaps and the jump cancel: off the ground, sound 83, the two dusts (the
// feet's following her), velocity y the jump speed and z 0.
void takeOff(LCharacter& f) {
    // The velocity is not touched here. The plain leaps and the jump cancel set it right after the
    // call, while the EX leaps fly with the one their start function stored.
    clearGrounded(f);
    playSe(YESSA_SE_JUMP, false);
    const Vec3& p = f.position;
    effectAt(f, YESSA_EFFECT_JUMP_GROUND, Vec3{p.x, YESSA_JUMP_GROUND_Y, p.z}, false);
    effectAt(f, YESSA_EFFECT_JUMP_FEET, Vec3{p.x, 0.0f, p.z}, true);
}

// The airborne ends: action 15 falling after an air action, else the plain fall.
void enterAirEnd(LCharacter& f) {
    // A spent air action leads into the falling part of action 15, so the fall remembers it; with
    // the mark at 0 she enters the ordinary fall.
    if (f.airActionUsed != 0)
        f.enterAction15Falling();
    else
        f.enterFall();
}

// The jump of the leaps and the cancel: moves and falls without the heavy factor, the fall
// after 12 action frames.
void jumpedStep(LCharacter& f) {
    // She moves before gravity acts, so the first step rises by the full jump speed. The length is
    // read from actionFrame, so a caller has to set it to 0 at the take-off; otherwise the frames
    // of the wind-up would shorten the jump.
    f.position.x += f.velocity.x;
    f.position.y += f.velocity.y;
    fallPlain(f);
    if (f.actionFrame >= YESSA_JUMP_STEPS)
        f.enterFall();
}

// A shot spawned for her: the reset request with the record's attack and boxes.
std::uint32_t throwShot(LCharacter& f, std::int32_t shotId, const ShotParamRecord& record,
                        std::uint16_t boxCount, const Vec3& offset, float angle, float speed,
                        float range, std::int32_t hits, std::int32_t variant) {
    ShotSpawnRequest request;
    // The request is a local variable, so it is reset before any field is filled; a field not set
    // below then has its default and not leftover memory.
    request.reset();
    request.shotId = shotId;
    request.ownerHandle = f.handle;
    request.facingLeft = facesLeft(f) ? 1 : 0;
    request.position = unitPointAhead(f, offset);
    request.angle = angle;
    request.speed = speed;
    request.maxSpeed = speed;
    // The records are shared constants, so the box count is changed in a copy. Some throws use
    // fewer boxes than the record lists, and the next throw must find the record unchanged.
    ShotParamRecord limited = record;
    limited.boxCount = boxCount;
    copyShotParams(request, limited, facesLeft(f));
    request.range = range;
    request.hits = hits;
    request.spawnerParam = variant;
    // The returned handle is what the callers store in one of her ownedShots slots; for the
    // shuriken that slot decides when she may throw again.
    return spawnShot(&request);
}

// The wall cling can go on: facing right on the left wall, left on the right one, within 0.35
// of the wall position and touching it.
bool wallHolds(LCharacter& f) {
    // On a wall she faces away from it, so her facing tells which wall to test. The distance is
    // checked first and the collision is run only while she is still near enough.
    if (!facesLeft(f)) {
        if (f.position.x > yessaLeftWallPosition() + YESSA_CLING_LOST)
            return false;
        LCharacter::applyStageCollision(&f);
        return touchingLeftWall(f);
    }
    if (f.position.x < yessaRightWallPosition() - YESSA_CLING_LOST)
        return false;
    LCharacter::applyStageCollision(&f);
    return touchingRightWall(f);
}

// The EX leaps' air options once their first 10 flight steps are over.
void exLeapOptions(LCharacter& f) {
    const bool left = facesLeft(f);
    const bool back = f.actionId == YESSA_LEAP_B_EX.action;
    const std::uint16_t motion = back ? YESSA_LEAP_B.flightMotion : YESSA_LEAP_A.flightMotion;
    // The option steps put the flight motion back if something else replaced it, and skip the
    // write when it is already playing.
    if (f.motionId != motion)
        f.motionId = motion;
    if (f.position.y >= YESSA_CLING_LOW) {
        // Works out which wall the leap is heading for. A forward leap facing right gives false,
        // the right wall; a back leap facing right gives true, the left wall; facing left swaps
        // both. The wall behind her flight is never tested.
        const bool towardLeft = back != left;
        if (towardLeft) {
            const float wall = yessaLeftWallPosition();
            if (f.position.x <= wall + YESSA_EX_LEAP_CLING_REACH) {
                LCharacter::applyStageCollision(&f);
                // Holding the direction is enough here, whereas the cling from the common fall
                // needs a new press; she is already flying at the wall.
                if (touchingLeftWall(f) && f.commandInput.isDirectionHeld(INPUT_CODE_LEFT)) {
                    f.position.x = wall;
                    yessaStart20(f);
                    return;
                }
            }
        } else {
            const float wall = yessaRightWallPosition();
            if (f.position.x >= wall - YESSA_EX_LEAP_CLING_REACH) {
                LCharacter::applyStageCollision(&f);
                if (touchingRightWall(f) && f.commandInput.isDirectionHeld(INPUT_CODE_RIGHT)) {
                    f.position.x = wall;
                    yessaStart20(f);
                    return;
                }
            }
        }
    }
    if (f.position.y < YESSA_AIR_HIGH)
        return;
    const std::uint32_t held = movementHeldWord(f);
    // With up held the dashes are skipped, so that an upward input reaches the double jump below.
    if ((held & CommandInput::DIRECTION_UP) == 0) {
        const bool sideLeft = commandSide(f);
        MotionMatchState& right = f.commonMatchState(1);
        MotionMatchState& leftState = f.commonMatchState(0);
        // State 1 is a double tap to the right and 0 one to the left. The used state is cleared
        // before the dash starts, and the command side then turns the screen direction into
        // forward (action 16) or back (action 17).
        if (right.matched != 0) {
            right = MotionMatchState{};
            if (sideLeft)
                f.enterAction17();
            else
                f.enterAction16();
            return;
        }
        if (leftState.matched != 0) {
            leftState = MotionMatchState{};
            if (sideLeft)
                f.enterAction16();
            else
                f.enterAction17();
            return;
        }
    }
    // Up must be held and freshly pressed, as in the common fall's double jump; merely keeping it
    // held since the take-off does not start one once the press is no longer recent.
    if (f.commandInput.anyPressedRecently(held & CommandInput::DIRECTION_UP)) {
        std::int8_t direction = 0;
        if ((held & CommandInput::DIRECTION_LEFT) != 0)
            direction = -1;
        else if ((held & CommandInput::DIRECTION_RIGHT) != 0)
            direction = 1;
        f.enterAction15(direction);
    }
}

// The warp's EX choice by the held buttons: 2 and 3 → 0 (where she sank), 3, 2, 1.
void warpExChoice(LCharacter& f) {
    if (f.actionId != YESSA_WARP_EX_ACTION)
        return;
    const std::uint32_t held = movementHeldWord(f);
    const bool b1 = (held & CommandInput::BUTTON_1) != 0;
    const bool b2 = (held & CommandInput::BUTTON_2) != 0;
    const bool b3 = (held & CommandInput::BUTTON_3) != 0;
    // The pair is tested before the single buttons, since holding 2 and 3 satisfies those tests
    // too. With no button held the slot keeps its last choice, so she can let go and still come up
    // where she asked.
    if (b2 && b3)
        setWord(f, 6, 0);
    else if (b3)
        setWord(f, 6, 3);
    else if (b2)
        setWord(f, 6, 2);
    else if (b1)
        setWord(f, 6, 1);
}

// The emerging point: by the distance choice from the opponent, then the stage collision once
// and the clamp 0.6 inside the limits; without an opponent x stays unclamped.
void warpEmerge(LCharacter& f) {
    if (const LCharacter* opponent = liveFighterOf(f.opponentHandle)) {
        const float ox = opponent->position.x;
        const bool left = facesLeft(f);
        // The far point lies on the side she came from: facing right it is to the left of the
        // opponent. Her facing still dates from before the warp, and the cases below depend on
        // that.
        const float far = left ? ox + YESSA_WARP_FAR : ox - YESSA_WARP_FAR;
        switch (word(f, 6)) {
        case 1:
            f.position.x = far;
            break;
        case 2:
            // Halfway between the opponent and the far point: with the opponent at 4 and the far
            // point at 2 she comes up at 3.
            f.position.x = (ox + far) * 0.5f;
            break;
        case 3:
            f.position.x = left ? ox + YESSA_WARP_NEAR : ox - YESSA_WARP_NEAR;
            break;
        // Choice 0 leaves x alone, so she comes up where she sank, though the clamp below still
        // applies.
        default:
            break;
        }
        LCharacter::applyStageCollision(&f);
        // The clamp comes after the choice, since a point measured from an opponent in the corner
        // can lie beyond the stage limit.
        f.position.x = std::clamp(f.position.x, stageBounds.leftWall + YESSA_WARP_WALL_MARGIN,
                                  stageBounds.rightWall - YESSA_WARP_WALL_MARGIN);
    }
    // Slot 3 holds the number of steps a button was held. Zero puts her on the ground; a single
    // step already lifts her by the base height plus a small share, and longer holds add to that
    // in proportion.
    const std::int32_t held = word(f, 3);
    f.position.y =
        held > 0 ? static_cast<float>(held) / YESSA_WARP_HOLD_RISE + YESSA_WARP_HOLD_BASE : 0.0f;
    // The motion follows from the height just set, so this must come after it.
    f.motionId = f.position.y > 0.0f ? YESSA_WARP_AIR_MOTION : YESSA_WARP_STAND_MOTION;
    // She may have changed sides, so the facing is renewed once x is final. Done earlier, it would
    // also reverse the meaning of the near and far points.
    f.faceOpponent();
    f.applyFacing();
    yessaWarpFlash(f);
}

} // namespace

// The limit moved inward by the inset is where her position sits while she hangs. The cling, the
// hold test and the EX leaps measure from these two functions, so they agree on one x.
float yessaLeftWallPosition() {
    return stageBounds.leftWall + YESSA_WALL_INSET;
}
float yessaRightWallPosition() {
    return stageBounds.rightWall - YESSA_WALL_INSET;
}

void yessaWarpFlash(const LCharacter& f) {
    effectAt(f, YESSA_EFFECT_WARP, f.position, false);
    playSe(YESSA_SE_WARP, false);
}

// ---- Starts ----

void yessaStart20(LCharacter& f) {
    f.beginAction(true, true);
    // The facing comes from the wall she really touches: right on the left wall, left on the right
    // one. The drop, the wall jump and the throw then count as forward, away from the wall.
    LCharacter::applyStageCollision(&f);
    if (touchingLeftWall(f))
        f.setFacingAll(false);
    LCharacter::applyStageCollision(&f);
    if (touchingRightWall(f))
        f.setFacingAll(true);
    setStart(f, YESSA_WALL_CLING);
    f.velocity = Vec3{};
    // Slot 3 counts the idle steps of the cling. The wall throw ends by calling this function
    // again, so each throw gives her the full hanging time anew.
    setWord(f, 3, 0);
    // Clinging marks the air action as used.
    f.airActionUsed = 1;
}

void yessaStart21(LCharacter& f) {
    f.beginAction(true, true);
    setStart(f, YESSA_WALL_DROP);
    // Forward is away from the wall here, and the vertical speed starts at 0, so the drop gathers
    // speed from gravity alone.
    f.velocity = Vec3{unitForward(f, YESSA_DROP_SPEED), 0.0f, 0.0f};
}

void yessaStart22(LCharacter& f) {
    f.beginAction(true, true);
    setStart(f, YESSA_WALL_JUMP);
    // Her speed buff reaches only the horizontal part; the rise is a fixed multiple of her own
    // jump speed.
    f.velocity = Vec3{unitForward(f, buffedSpeed(f, YESSA_WALL_JUMP_SPEED)),
                      jumpSpeed(f) * YESSA_WALL_JUMP_RISE, 0.0f};
}

void yessaStart32(LCharacter& f) {
    f.beginAction(true, true);
    f.counterFlags |= UNIT_NORMAL_ATTACK_FLAGS;
    setStart(f, YESSA_STAND_2);
    f.velocity = Vec3{};
}

void yessaStart41(LCharacter& f) {
    f.beginAction(true, true);
    f.counterFlags |= UNIT_NORMAL_ATTACK_FLAGS;
    setStart(f, YESSA_FORWARD_3);
    f.velocity = Vec3{unitForward(f, YESSA_FORWARD_3_SPEED), 0.0f, 0.0f};
    // The brake is the speed divided by the step count, with the opposite sign. Speed 1 over 4
    // steps gives -0.25, and slideWithBrake then moves her 1, 0.75 and 0.5 before the remaining
    // 0.25 is cut to 0. It is stored signed, so it works for both facings.
    setWordFloat(f, 3, -(f.velocity.x / static_cast<float>(YESSA_FORWARD_3_STEPS)));
}

void yessaStart57(LCharacter& f) {
    beginAirNormal(f, UNIT_AIR_NORMAL_2);
}

void yessaStart60(LCharacter& f) {
    f.beginAction(true, true);
    f.counterFlags |= LCharacter::COUNTER_KIND_1;
    setCpuThreat(f, false);
    setStart(f, YESSA_AIR_DOWN_1);
    f.velocity = Vec3{unitForward(f, YESSA_DROP_SPEED), 0.0f, 0.0f};
}

void yessaStart70(LCharacter& f, std::uint8_t variant) {
    // The strength is used as an index, so it is limited to the last row before the table is read.
    const YessaDashRow& row = YESSA_DASH_ROWS[std::min<std::uint8_t>(variant, UNIT_EX_VARIANT)];
    beginSpecial(f, variant, YESSA_DASH);
    setCpuThreat(f, false);
    f.velocity.x = unitForward(f, row.speed);
    // The dash's slots: 3 counts its steps, 4 is its length, 5 the speed the stop begins with, 6
    // the steps until a follow-up may be chosen, and 7 the choice, 0 for none. Slot 5 is a float,
    // the others are counts.
    setWordFloat(f, 5, unitForward(f, YESSA_DASH_BRAKE_SPEED));
    setWord(f, 3, 0);
    setWord(f, 4, row.length);
    setWord(f, 6, row.choiceDelay);
    setWord(f, 7, 0);
    endSpecialStart(f);
}

void yessaStart71(LCharacter& f) {
    // The velocity is saved before the entry so that its y and z parts can be put back; x is
    // replaced by the follow-up's own speed.
    const Vec3 kept = f.velocity;
    beginSpecialEntry(f, 0, true);
    setStart(f, YESSA_DASH_FOLLOW_2);
    f.velocity = Vec3{unitForward(f, YESSA_FOLLOW_2_SPEED), kept.y, kept.z};
    setWord(f, 4, YESSA_FOLLOW_2_STEPS);
    setWordFloat(f, 3, -(f.velocity.x / static_cast<float>(YESSA_FOLLOW_2_STEPS)));
    addSpecialGain(f, yessaGaugeGainTable);
}

void yessaStart72(LCharacter& f) {
    const Vec3 kept = f.velocity;
    beginSpecialEntry(f, 0, true);
    setStart(f, YESSA_DASH_FOLLOW_3);
    // This follow-up carries on part of the dash, so the dash's strength still shows in how far it
    // slides.
    f.velocity = Vec3{kept.x * YESSA_FOLLOW_3_CARRY, YESSA_FOLLOW_3_RISE, kept.z};
    setWordFloat(f, 3, -(f.velocity.x / static_cast<float>(YESSA_DASH_BRAKE_STEPS)));
    const float hop = unitForward(f, YESSA_FOLLOW_3_SPEED);
    // Slots 4 to 6 are loaded now for the hop that comes later in the motion: its forward speed, a
    // brake of one twentieth of that speed, and the amount added to the vertical speed on each hop
    // step. Slot 3 belongs to the slide before it.
    setWordFloat(f, 4, hop);
    setWordFloat(f, 5, -(hop / 20.0f));
    setWordFloat(f, 6, YESSA_FOLLOW_3_LIFT);
    addSpecialGain(f, yessaGaugeGainTable);
}

void yessaStart78(LCharacter& f) {
    beginSpecial(f, 0, YESSA_HALF_CIRCLE_1);
    f.velocity.x = unitForward(f, YESSA_HALF_CIRCLE_1_SPEED);
    setWordFloat(f, 3, -(f.velocity.x / static_cast<float>(YESSA_HALF_CIRCLE_1_STEPS)));
    endSpecialStart(f);
}

void yessaStart79(LCharacter& f) {
    beginSpecial(f, 0, YESSA_HALF_CIRCLE_2);
    // The entry is made with strength 0 and the real strength is written afterwards, so the order
    // of these two lines matters.
    f.strengthVariant = 1;
    endSpecialStart(f);
}

void yessaStart80(LCharacter& f, std::uint8_t variant) {
    beginSpecial(f, variant,
                 variant == UNIT_EX_VARIANT ? YESSA_HALF_CIRCLE_EX : YESSA_HALF_CIRCLE_3);
    f.velocity.x = unitForward(f, YESSA_HALF_CIRCLE_3_SPEED);
    setWordFloat(f, 3, -(f.velocity.x / static_cast<float>(YESSA_HALF_CIRCLE_3_STEPS)));
    // Slot 7 remembers a wish to jump out of the strike, and an old value would allow the cancel
    // without any input.
    setWord(f, 7, 0);
    endSpecialStart(f);
    // The jump cancel leads into the air, so the air action is marked as unused beforehand.
    f.airActionUsed = 0;
}

namespace {
void startLeap(LCharacter& f, std::uint8_t variant, const YessaExLeapRow& row,
               const UnitActionMotion& ex, const float speeds[3]) {
    const bool exLeap = variant == UNIT_EX_VARIANT;
    beginSpecial(f, variant, exLeap ? ex : row.start);
    setCpuThreat(f, false);
    if (exLeap) {
        // Slot 3 counts the flight steps left and slot 4 the steps until the air options open.
        setWord(f, 3, row.steps);
        setWord(f, 4, YESSA_EX_LEAP_OPTIONS_AFTER);
        const auto steps = static_cast<float>(row.steps);
        // Dividing both distances by the step count gives a constant speed along a straight line:
        // 3 units in 30 steps is 0.1 a step. The speed is stored now but not applied until
        // yessaMove96 has taken off.
        f.velocity = Vec3{unitForward(f, row.distance / steps), YESSA_EX_LEAP_RISE / steps, 0.0f};
    } else {
        // Only strengths 0 to 2 get here, which is what keeps the index inside the three speeds.
        // The upward speed is left at 0 and given at the take-off.
        f.velocity.x = unitForward(f, speeds[variant]);
    }
    endSpecialStart(f);
    f.airActionUsed = 0;
}
} // namespace

void yessaStart95(LCharacter& f, std::uint8_t variant) {
    startLeap(f, std::min<std::uint8_t>(variant, UNIT_EX_VARIANT), YESSA_LEAP_A, YESSA_LEAP_A_EX,
              YESSA_LEAP_A_SPEEDS);
}

void yessaStart97(LCharacter& f, std::uint8_t variant) {
    startLeap(f, std::min<std::uint8_t>(variant, UNIT_EX_VARIANT), YESSA_LEAP_B, YESSA_LEAP_B_EX,
              YESSA_LEAP_B_SPEEDS);
}

void yessaStart101(LCharacter& f, std::uint8_t variant) {
    const std::uint8_t v = std::min<std::uint8_t>(variant, UNIT_EX_VARIANT);
    beginSpecial(f, v,
                 UnitActionMotion{v == UNIT_EX_VARIANT ? YESSA_WARP_EX_ACTION : YESSA_WARP_ACTION,
                                  YESSA_WARP_SINK_MOTION});
    // Slot 3 counts the steps a button is held, slot 7 marks its release, and slot 6 is the
    // distance choice. The strength sets that choice first; the EX warp may replace it while she
    // sinks and while she is hidden.
    setWord(f, 3, 0);
    setWord(f, 7, 0);
    setWord(f, 6, YESSA_WARP_DISTANCES[v]);
    endSpecialStart(f);
    f.airActionUsed = 0;
}

void yessaStart107(LCharacter& f, std::uint8_t variant) {
    const std::uint8_t v = std::min<std::uint8_t>(variant, UNIT_EX_VARIANT);
    // The flight speed is kept, so after the pause of the throw she goes on along her old path.
    const Vec3 kept = f.velocity;
    if (v == UNIT_EX_VARIANT)
        payExStart(f);
    beginSpecialEntry(f, v, true);
    setCpuThreat(f, false);
    // The strength becomes part of the action id, so the clamp above also keeps the id within the
    // four the dispatch knows.
    setStart(f, UnitActionMotion{static_cast<std::uint16_t>(YESSA_AIR_THROW_ACTION + v),
                                 YESSA_AIR_THROW_MOTION});
    f.velocity = kept;
    endSpecialStart(f);
}

void yessaStart113(LCharacter& f, std::uint8_t variant) {
    // There is no EX throw from the wall: a higher strength is lowered to 2 and nothing is paid.
    const std::uint8_t v = std::min<std::uint8_t>(variant, 2);
    const Vec3 kept = f.velocity;
    beginSpecialEntry(f, v, true);
    setCpuThreat(f, false);
    setStart(f, UnitActionMotion{static_cast<std::uint16_t>(YESSA_WALL_THROW_ACTION + v),
                                 YESSA_WALL_THROW_MOTION});
    f.velocity = kept;
    endSpecialStart(f);
}

void yessaStart119(LCharacter& f, std::uint8_t variant) {
    const std::uint8_t v = std::min<std::uint8_t>(variant, UNIT_EX_VARIANT);
    // beginSpecial clears the velocity, so it is saved first. Only strength 2 gets a reduced share
    // of it back and drifts during the wind-up; the others hang still until their take-off frame.
    const Vec3 kept = f.velocity;
    beginSpecial(f, v, YESSA_FLIP_ROWS[v].start);
    if (v == 2)
        f.velocity =
            Vec3{kept.x * YESSA_FLIP_DRIFT, kept.y * YESSA_FLIP_DRIFT, kept.z * YESSA_FLIP_DRIFT};
    endSpecialStart(f);
}

void yessaStart125(LCharacter& f, std::uint8_t variant) {
    // The lower limit of 1 matters as much as the upper one: strength 0 has no dive.
    const std::uint8_t v = std::clamp<std::uint8_t>(variant, 1, UNIT_EX_VARIANT);
    const YessaDiveRow& row = YESSA_DIVE_ROWS[v];
    const float z = f.velocity.z;
    if (v == UNIT_EX_VARIANT)
        payExStart(f);
    // The last argument is the keep-facing flag, so the plain dives keep their facing and only the
    // EX dive does not ask for that.
    beginSpecialEntry(f, v, v != UNIT_EX_VARIANT);
    setStart(f, UnitActionMotion{row.action, YESSA_DIVE_START_MOTION});
    // The speed is ready from the start but is first applied in step 10, so she hangs in the air
    // during the opening motion.
    f.velocity = Vec3{unitForward(f, row.speed), YESSA_DIVE_FALL, z};
    endSpecialStart(f);
}

namespace {
void startGrabSuper(LCharacter& f, const UnitActionMotion& start) {
    f.beginAction(true, true);
    f.applyFacing();
    f.counterFlags |= LCharacter::COUNTER_KIND_1;
    f.strengthVariant = 0;
    paySuper(f);
    setStart(f, start);
    f.velocity = Vec3{};
    LCharacter::cancelWallPushBack(&f);
    // The top speed and the acceleration are stored with the sign of her facing, so the rush can
    // add and compare them without asking for the side again.
    setWordFloat(f, 4, unitForward(f, YESSA_RUSH_TOP_SPEED));
    setWordFloat(f, 5, unitForward(f, YESSA_RUSH_ACCELERATION));
    setWord(f, 6, 0);
    // The catch is recognised by this handle, so one left over from an earlier move must not
    // survive into the super.
    f.grabTarget = 0;
}
void startScatterSuper(LCharacter& f, const UnitActionMotion& start) {
    f.beginAction(true, true);
    f.counterFlags |= LCharacter::COUNTER_KIND_1;
    f.strengthVariant = 0;
    setCpuThreat(f, false);
    paySuper(f);
    setStart(f, start);
    f.velocity = Vec3{};
    LCharacter::cancelWallPushBack(&f);
    f.spawnSpecialStartEffect();
}
} // namespace

void yessaStart197(LCharacter& f) {
    startGrabSuper(f, YESSA_RUSH_SUPER);
}

void yessaStart208(LCharacter& f) {
    startGrabSuper(f, YESSA_DIVE_SUPER);
    // The shared start sets the velocity to zero, so the dive's path has to be written after it.
    f.velocity =
        Vec3{unitForward(f, YESSA_DIVE_SUPER_VELOCITY.x), YESSA_DIVE_SUPER_VELOCITY.y, 0.0f};
    f.grabTarget = 0;
}

void yessaStart219(LCharacter& f) {
    startScatterSuper(f, YESSA_SHURIKEN_SUPER);
}

void yessaStart230(LCharacter& f) {
    startScatterSuper(f, YESSA_AIR_SHURIKEN_SUPER);
}

// ---- Routines ----

void yessaMove20(LCharacter& f) {
    // The order of the tests is their priority: a lost wall, the drop, the wall jump, the dash off
    // the wall, the throw and last the idle count. The first that applies ends the step.
    if (!wallHolds(f)) {
        f.enterAction16();
        return;
    }
    if (f.commandInput.anyPressedRecently(movementHeldWord(f) & CommandInput::DIRECTION_DOWN)) {
        yessaStart21(f);
        return;
    }
    if (!f.commandInput.isLocked()) {
        const bool left = facesLeft(f);
        // Only straight up and the diagonal away from the wall start the jump; up toward the wall
        // does nothing.
        if (f.commandInput.isDirectionEntered(INPUT_CODE_UP) ||
            f.commandInput.isDirectionEntered(left ? INPUT_CODE_UP_LEFT : INPUT_CODE_UP_RIGHT)) {
            yessaStart22(f);
            return;
        }
        if (f.commandInput.isDirectionEntered(left ? INPUT_CODE_LEFT : INPUT_CODE_RIGHT)) {
            f.enterAction16();
            return;
        }
    }
    if (f.ownedShotDistance(YESSA_SHURIKEN_SLOT)) {
        // Counts 2, 1, 0 and stops without using the value the unsigned counter wraps to. The
        // strongest button comes first, so pressing several gives the strongest throw.
        for (std::uint8_t v = 3; v-- > 0;) {
            const std::uint32_t button = v == 2   ? CommandInput::BUTTON_3
                                         : v == 1 ? CommandInput::BUTTON_2
                                                  : CommandInput::BUTTON_1;
            if (f.commandInput.anyPressedRecently(button)) {
                yessaStart113(f, v);
                return;
            }
        }
    }
    setWord(f, 3, word(f, 3) + 1);
    // The step that reaches the limit starts the drop itself, so she cannot hang on a wall for
    // ever.
    if (word(f, 3) >= YESSA_CLING_IDLE_STEPS)
        yessaStart21(f);
}

void yessaMove21(LCharacter& f) {
    carryStep(f);
    // The drop moves before gravity is added, so its first step is purely sideways; the wall jump
    // does these two in the opposite order.
    moveByVelocity3(f);
    fallPlain(f);
    if (landedAfterRise(f))
        f.enterLanding();
}

void yessaMove22(LCharacter& f) {
    carryStep(f);
    fallPlain(f);
    moveByVelocity3(f);
    // Near the top of the jump the speed is small in both directions, so the slow motion covers
    // the last of the rise and the first of the fall. Beyond that band only a falling speed
    // changes the motion, and the early rise keeps the one it started with.
    if (std::fabs(f.velocity.y) < YESSA_WALL_JUMP_SLOW_GRAVITIES * f.gravity)
        f.motionId = YESSA_WALL_JUMP_MOTION_SLOW;
    else if (f.velocity.y <= 0.0f)
        f.motionId = YESSA_WALL_JUMP_MOTION_FALL;
    if (landedAfterRise(f))
        f.enterLanding();
}

void yessaMove32(LCharacter& f) {
    const std::int32_t m = frameOf(f);
    if (f.actionId == 33 && inWindow(m, YESSA_ATTACK_3_WINDOW)) {
        // The window's first frame loads the slide, so the slots hold a valid speed and change for
        // the later frames.
        if (m == YESSA_ATTACK_3_WINDOW.first) {
            setWordFloat(f, 3, unitForward(f, YESSA_ATTACK_3_SLIDE));
            setWordFloat(f, 4, wordFloat(f, 3) * YESSA_ATTACK_3_SLIDE_CHANGE);
        }
        const float speed = wordFloat(f, 3);
        const float change = wordFloat(f, 4);
        f.position.x += speed;
        // The change has the sign of the speed and is subtracted. With speed 1 and a factor of
        // 0.25 she moves 1, 0.75, 0.5 and 0.25 and then stands; the strict comparison allows that
        // last quarter, which slideWithBrake would cut off.
        float next = speed - change;
        if (std::fabs(change) > std::fabs(next))
            next = 0.0f;
        setWordFloat(f, 3, next);
    } else if (f.actionId == YESSA_FORWARD_3.action && inWindow(m, YESSA_FORWARD_3_WINDOW)) {
        slideWithBrake(f, wordFloat(f, 3));
    }
    if (motionEnded(f))
        f.enterStand();
}

void yessaMove56(LCharacter& f) {
    if (f.actionId == YESSA_AIR_DOWN_1.action) {
        carryStep(f);
        moveByVelocity3(f);
        fallPlain(f);
        // Action 60 has no exit at the motion's end: however long the fall takes, she stays in it
        // until she lands.
        if (landedAfterRise(f)) {
            f.enterLandingWithRecovery(YESSA_AIR_DOWN_1_RECOVERY);
            f.counterFlags |= 0x02;
        }
        return;
    }
    // Actions 56 and 57 end with the landing or with their motion, whichever comes first, and
    // carry the same recovery into both.
    fallToLanding(f, YESSA_AIR_NORMAL_RECOVERY);
}

void yessaMove70(LCharacter& f) {
    exFlash(f);
    const std::int32_t m = frameOf(f);
    switch (f.actionStep) {
    case 0:
        if (motionEnded(f)) {
            f.actionStep = 10;
            f.motionId = 2020;
        }
        return;
    case 10: {
        f.position.x += f.velocity.x;
        setWord(f, 3, word(f, 3) + 1);
        // Until the delay has run out no follow-up is read, so the dash travels a minimum distance
        // before it can change into something else.
        if (word(f, 6) > 0)
            setWord(f, 6, word(f, 6) - 1);
        // Once slot 7 is set, later presses are ignored. Button 1 is tested first, so stopping
        // wins over both attacks when several buttons were pressed.
        if (word(f, 6) == 0 && word(f, 7) == 0) {
            if (f.commandInput.anyPressedRecently(CommandInput::BUTTON_1))
                setWord(f, 7, YESSA_FOLLOW_STOP);
            else if (f.commandInput.anyPressedRecently(CommandInput::BUTTON_2))
                setWord(f, 7, YESSA_FOLLOW_2);
            else if (f.commandInput.anyPressedRecently(CommandInput::BUTTON_3))
                setWord(f, 7, YESSA_FOLLOW_3);
        }
        // Running the full length without a choice counts as choosing to stop, so both cases use
        // the same ending.
        if (word(f, 7) == 0 && word(f, 3) >= word(f, 4))
            setWord(f, 7, YESSA_FOLLOW_STOP);
        switch (word(f, 7)) {
        case YESSA_FOLLOW_STOP:
            // The stop begins from its own speed and not from that of the dash. Slot 3 turns from
            // a step count into a float brake here, and slot 4 from the dash length into the
            // brake's length; step 20 reads them in their new meaning.
            f.velocity.x = wordFloat(f, 5);
            setWordFloat(f, 3, -(wordFloat(f, 5) / static_cast<float>(YESSA_DASH_BRAKE_STEPS)));
            setWord(f, 4, YESSA_DASH_BRAKE_STEPS);
            f.actionStep = 20;
            f.motionId = 2040;
            break;
        case YESSA_FOLLOW_2:
            yessaStart71(f);
            break;
        case YESSA_FOLLOW_3:
            yessaStart72(f);
            break;
        default:
            break;
        }
        return;
    }
    default:
        // The frame test limits the brake to the opening frames of the stopping motion; the rest
        // is played on the spot.
        if (m <= word(f, 4))
            slideWithBrake(f, wordFloat(f, 3));
        if (motionEnded(f))
            f.enterStand();
        return;
    }
}

void yessaMove71(LCharacter& f) {
    if (frameOf(f) <= word(f, 4))
        slideWithBrake(f, wordFloat(f, 3));
    if (motionEnded(f))
        f.enterStand();
}

void yessaMove72(LCharacter& f) {
    const std::int32_t m = frameOf(f);
    if (m <= YESSA_FOLLOW_3_SLIDE_LAST)
        slideWithBrake(f, wordFloat(f, 3));
    if (inWindow(m, YESSA_FOLLOW_3_HOP)) {
        // While the vertical speed is not negative she rises without a collision test, since the
        // floor she starts from would hold her down. After the turn she goes on moving only until
        // the collision reports the ground.
        bool rises = f.velocity.y >= 0.0f;
        if (!rises) {
            LCharacter::applyStageCollision(&f);
            rises = !isGrounded(f);
        }
        if (rises) {
            f.position.y += f.velocity.y;
            f.velocity.y += wordFloat(f, 6);
        }
        // The first hop frame replaces what is left of the slide with the hop's own speed, before
        // that frame's movement.
        if (m == YESSA_FOLLOW_3_HOP.first)
            f.velocity.x = wordFloat(f, 4);
        slideWithBrake(f, wordFloat(f, 5));
    }
    if (motionEnded(f)) {
        // The collision is run again because the last hop frame may not have done so, and the
        // ending depends on whether she is on the ground.
        LCharacter::applyStageCollision(&f);
        if (isGrounded(f))
            f.enterStand();
        else
            f.enterLanding();
    }
}

void yessaMove78(LCharacter& f) {
    if (inWindow(frameOf(f), YESSA_HALF_CIRCLE_1_WINDOW)) {
        // The brake is a plain addition without a cut-off: speed 1 over 4 steps moves her 1, 0.75,
        // 0.5 and 0.25. The window has to fit the step count used in yessaStart78, or the speed
        // would pass zero and turn round.
        f.position.x += f.velocity.x;
        f.velocity.x += wordFloat(f, 3);
    }
    if (motionEnded(f))
        f.enterStand();
}

void yessaMove79(LCharacter& f) {
    if (motionEnded(f))
        f.enterStand();
}

void yessaMove80(LCharacter& f) {
    exFlash(f);
    const std::int32_t m = frameOf(f);
    // After the cancel she is in the jump, so the strike's slide and input tests are skipped; the
    // jump has its own end.
    if (f.actionStep == 10) {
        jumpedStep(f);
        return;
    }
    if (inWindow(m, YESSA_HALF_CIRCLE_3_WINDOW)) {
        // Once the brake is as large as the speed, the speed becomes the brake itself: she drifts
        // slowly back to the window's end rather than stopping.
        f.position.x += f.velocity.x;
        const float change = wordFloat(f, 3);
        f.velocity.x += change;
        if (std::fabs(change) >= std::fabs(f.velocity.x))
            f.velocity.x = change;
    }
    if (word(f, 7) == 0 && m >= YESSA_CANCEL_HOLD_FIRST && m <= YESSA_CANCEL_HOLD_LAST) {
        const bool left = facesLeft(f);
        // One held frame within the window is enough to record the wish; the direction need not
        // still be held when the jump begins.
        if (f.commandInput.isDirectionHeld(INPUT_CODE_UP) ||
            f.commandInput.isDirectionHeld(left ? INPUT_CODE_UP_LEFT : INPUT_CODE_UP_RIGHT))
            setWord(f, 7, 1);
    }
    // The wish alone is not enough: the strike must have damaged someone, and the jump waits for
    // its first allowed frame. A hit that comes later in the window still lets an earlier wish
    // through.
    if (word(f, 7) == 1 && f.damagedTarget != 0 && m >= YESSA_CANCEL_JUMP_FIRST &&
        m <= YESSA_CANCEL_HOLD_LAST) {
        takeOff(f);
        f.velocity = Vec3{unitForward(f, YESSA_CANCEL_JUMP_SPEED), jumpSpeed(f), 0.0f};
        f.motionId = YESSA_CANCEL_JUMP_MOTION;
        f.actionStep = 10;
        // jumpedStep measures its length from this counter, which until now has been counting the
        // strike.
        f.actionFrame = 0;
        return;
    }
    if (motionEnded(f))
        f.enterStand();
}

void yessaMove95(LCharacter& f) {
    if (f.actionStep == 10) {
        jumpedStep(f);
        return;
    }
    // The wind-up motion is played to its end on the ground; the forward speed set by the start is
    // not used until the jump.
    if (!motionEnded(f))
        return;
    takeOff(f);
    f.velocity.y = jumpSpeed(f);
    f.velocity.z = 0.0f;
    // Both plain leaps share this routine and differ only in the stored speed and in the motion
    // picked here by the action id.
    f.motionId =
        f.actionId == YESSA_LEAP_A.start.action ? YESSA_LEAP_A.riseMotion : YESSA_LEAP_B.riseMotion;
    f.actionStep = 10;
    f.actionFrame = 0;
}

void yessaMove96(LCharacter& f) {
    exFlash(f);
    const bool back = f.actionId == YESSA_LEAP_B_EX.action;
    if (f.actionStep == 0) {
        // The EX leap leaves the ground on a fixed frame and not at the motion's end.
        if (!unitOnMotionFrame(f, YESSA_EX_LEAP_TAKE_OFF))
            return;
        takeOff(f);
        f.motionId = back ? YESSA_LEAP_B.flightMotion : YESSA_LEAP_A.flightMotion;
        f.actionStep = 10;
        return;
    }
    // No gravity is added, so the flight keeps to the straight line worked out at the start.
    f.position.x += f.velocity.x;
    f.position.y += f.velocity.y;
    const auto options = static_cast<std::int16_t>(word(f, 4));
    if (options > 0)
        setWord(f, 4, options - 1);
    setWord(f, 3, word(f, 3) - 1);
    // The end of the flight is checked before the options, so on the last step she falls even if
    // an input is waiting.
    if (word(f, 3) <= 0) {
        f.enterFall();
        return;
    }
    // The count has already gone down on this step: started at 10, it reaches 0 on the tenth
    // flight step, and the options are read from that step on, after its movement.
    if (word(f, 4) > 0)
        return;
    exLeapOptions(f);
}

void yessaMove101(LCharacter& f) {
    exFlash(f);
    switch (f.actionStep) {
    case 0:
        // During the sinking the EX choice is open only from a set frame; once she is hidden it is
        // read on each step, and the last buttons held decide.
        if (f.actionFrame >= YESSA_WARP_EX_CHOICE_FROM)
            warpExChoice(f);
        if (unitOnMotionFrame(f, YESSA_WARP_FLASH_FRAME))
            yessaWarpFlash(f);
        if (motionEnded(f)) {
            // While she is hidden far from her normal height, the usual stage collision must not
            // act on her position. The hidden step writes the kind again each time, so it holds
            // for the whole stay.
            f.collisionKind = YESSA_NO_STAGE_COLLISION;
            f.position.y = YESSA_WARP_HIDDEN_Y;
            f.actionStep = 10;
            f.actionFrame = 0;
        }
        return;
    case 10: {
        f.collisionKind = YESSA_NO_STAGE_COLLISION;
        warpExChoice(f);
        // Counts from the start of the hidden time until the first step without a button. Holding
        // for 6 steps, letting go and pressing again still gives 6, because the mark in slot 7
        // closes the count.
        if (word(f, 7) == 0) {
            const std::uint32_t held = movementHeldWord(f);
            if ((held & YESSA_ALL_BUTTONS) != 0)
                setWord(f, 3, word(f, 3) + 1);
            else
                setWord(f, 7, 1);
        }
        if (f.actionFrame > YESSA_WARP_HIDDEN_STEPS) {
            f.actionStep = 20;
            f.actionFrame = 0;
        }
        return;
    }
    default:
        // The place, height and facing are fixed on this one frame; before it she is still hidden
        // although the step has changed.
        if (f.actionFrame == YESSA_WARP_EMERGE_FRAME)
            warpEmerge(f);
        if (f.actionFrame >= YESSA_WARP_END_FROM) {
            // The height she came up at decides the ending: on the ground she stands, in the air
            // she gets a slight forward drop speed and falls.
            LCharacter::applyStageCollision(&f);
            if (isGrounded(f)) {
                f.enterStand();
            } else {
                f.velocity =
                    Vec3{unitForward(f, YESSA_DROP_SPEED), YESSA_WARP_FALL_RISE, f.velocity.z};
                f.enterFall();
            }
        }
        return;
    }
}

void yessaMove107(LCharacter& f) {
    exFlash(f);
    const std::int32_t m = frameOf(f);
    if (m == YESSA_THROW_FRAME) {
        clearAttackBit(f);
        const bool ex = isEx(f);
        const ShotParamRecord& record = ex ? YESSA_SHURIKEN_X : YESSA_SHURIKEN_N;
        // The handle goes into the shuriken slot, the same one that the cling and the air throw's
        // command check ask before they allow another throw.
        f.ownedShots[YESSA_SHURIKEN_SLOT] = throwShot(
            f, YESSA_SHOT_SHURIKEN, record, record.boxCount, YESSA_AIR_THROW_OFFSET,
            YESSA_AIR_THROW_ANGLES[std::min<std::uint8_t>(f.strengthVariant, UNIT_EX_VARIANT)],
            YESSA_SHURIKEN_SPEED, record.range, ex ? YESSA_EX_SHURIKEN_HITS : 1, 0);
        playSe(YESSA_SE_THROW, false);
    }
    // Up to this frame her position is not changed and no gravity is added, so she hangs while
    // throwing; afterwards the velocity kept by the start takes effect again.
    if (m <= YESSA_AIR_THROW_HANG_LAST)
        return;
    fallToLanding(f, YESSA_AIR_THROW_RECOVERY);
}

void yessaMove113(LCharacter& f) {
    if (unitOnMotionFrame(f, YESSA_THROW_FRAME)) {
        clearAttackBit(f);
        f.ownedShots[YESSA_SHURIKEN_SLOT] =
            throwShot(f, YESSA_SHOT_SHURIKEN, YESSA_SHURIKEN_N, 1, YESSA_WALL_THROW_OFFSET,
                      YESSA_WALL_THROW_ANGLES[std::min<std::uint8_t>(f.strengthVariant, 2)],
                      YESSA_SHURIKEN_SPEED, YESSA_SHURIKEN_N.range, 1, 0);
        playSe(YESSA_SE_THROW, false);
    }
    if (motionEnded(f))
        yessaStart20(f);
}

void yessaMove119(LCharacter& f) {
    exFlash(f);
    const std::uint8_t v = std::min<std::uint8_t>(f.strengthVariant, UNIT_EX_VARIANT);
    const YessaFlipRow& row = YESSA_FLIP_ROWS[v];
    const std::int32_t m = frameOf(f);
    const bool ex = v == UNIT_EX_VARIANT;
    // The minus sign sends her away from where she faces. The EX flip first clears the whole
    // velocity, so no old sideways or depth speed is left in its path.
    if (m == row.takeOff) {
        if (ex)
            f.velocity = Vec3{};
        f.velocity.x = unitForward(f, -row.back);
        f.velocity.y = row.up;
        if (ex)
            setWordFloat(f, 4, YESSA_FLIP_EX_LIFT);
    }
    if (m >= row.takeOff) {
        // The EX flip is shaped by its own constant change of the vertical speed, while the others
        // fall under the heavy-fall gravity.
        if (ex) {
            moveByVelocity3(f);
            f.velocity.y += wordFloat(f, 4);
        } else {
            fallHeavy(f);
            f.position.x += f.velocity.x;
            f.position.y += f.velocity.y;
        }
    } else if (v == 2) {
        f.position.x += f.velocity.x;
        f.position.y += f.velocity.y;
    }
    if (!motionEnded(f))
        return;
    // The ground is looked at only when the motion has ended, so the flip is always played out in
    // full.
    LCharacter::applyStageCollision(&f);
    if (ex) {
        // The EX flip ends without recovery and takes the air action into account; the other
        // strengths carry their row's recovery into the landing or the fall.
        if (isGrounded(f))
            f.enterLanding();
        else
            enterAirEnd(f);
        return;
    }
    if (isGrounded(f))
        f.enterLandingWithRecovery(row.recovery);
    else
        f.enterFallWithRecovery(row.recovery);
}

void yessaMove125(LCharacter& f) {
    exFlash(f);
    const std::uint8_t v = std::clamp<std::uint8_t>(f.strengthVariant, 1, UNIT_EX_VARIANT);
    const YessaDiveRow& row = YESSA_DIVE_ROWS[v];
    switch (f.actionStep) {
    case 0:
        if (motionEnded(f)) {
            f.actionStep = 10;
            f.motionId = row.diveMotion;
        }
        return;
    case 10:
        // No gravity is added, so the dive is a straight line at constant speed, and only the
        // ground ends it.
        moveByVelocity3(f);
        LCharacter::applyStageCollision(&f);
        if (isGrounded(f)) {
            // The effect is placed after the collision has run, so it appears where she touched
            // down and stays there.
            effectAt(f, YESSA_EFFECT_DIVE_LANDING, f.position, false);
            f.actionStep = 20;
            f.motionId = row.landingMotion;
        }
        return;
    default:
        if (motionEnded(f))
            f.enterStand();
        return;
    }
}

// ---- Shared with the supers and the partner ----

void yessaScatterGlow(LCharacter& f) {
    unitTrailOn(f, YESSA_SCATTER_GLOW);
}

void yessaScatterVoice(const LCharacter& f) {
    playCharacterVoiceByRow(f.characterId(), YESSA_SUPER_VOICE, f.handle);
}

void yessaThrowAirScatter(LCharacter& f, float speed, bool partnerBox) {
    const ShotParamRecord& record = partnerBox ? YESSA_SCATTER_S : YESSA_SCATTER_A;
    f.ownedShots[YESSA_SCATTER_SLOT] =
        throwShot(f, YESSA_SHOT_SCATTER, record, record.boxCount, YESSA_SCATTER_OFFSET,
                  YESSA_AIR_SCATTER_ANGLE, speed, partnerBox ? YESSA_SCATTER_S.range : 3.0f,
                  YESSA_SCATTER_HITS, YESSA_SCATTER_AIR_VARIANT);
    // The recoil is added to the speed she already has, and its x part follows her facing. It is
    // felt once yessaAirScatterFall begins to move her.
    f.velocity.x += unitForward(f, YESSA_SCATTER_RECOIL.x);
    f.velocity.y += YESSA_SCATTER_RECOIL.y;
}

void yessaAirScatterFall(LCharacter& f) {
    // No collision is run here, so the caller has to test the ground itself.
    fallHeavy(f);
    f.position.x += f.velocity.x;
    f.position.y += f.velocity.y;
}

// ---- Supers ----

namespace {

// The caught fighter of the grab supers: the live main fighter the struck-fighter rule recorded,
// unless it already lies in action 291. A partner the handle may name is no catch: the rush runs
// on as if it had struck nothing.
LCharacter* caughtFighter(const LCharacter& f) {
    // The handle is looked up anew on each call and can yield null, so a catch may vanish between
    // two steps; the callers test the result each time.
    LCharacter* victim = liveFighterOf(f.grabTarget);
    if (!victim || !victim->isRegisteredMain() ||
        victim->actionId == YESSA_CAUGHT_REACTION_EXCLUDED)
        return nullptr;
    return victim;
}

void openGrabSuper(LCharacter& f) {
    startUnitSuperFirstFrame(f, YESSA_SUPER_CAMERA, YESSA_SUPER_FREEZE, YESSA_SUPER_EFFECT_FRAMES);
    f.counterFlags |= UNIT_COUNTER_SUPER_UNDER_WAY;
}

void openScatterSuper(LCharacter& f) {
    startUnitSuperCamera(f, YESSA_SUPER_CAMERA);
    yessaScatterVoice(f);
    f.startSuperFreeze(YESSA_SUPER_FREEZE);
    spawnUnitSuperEffects(f);
    f.startSuperMoveEffect(YESSA_SUPER_EFFECT_FRAMES);
}

// The first stage's opening and pose: the motion holds its first frame during the pause.
void grabOpening(LCharacter& f) {
    // The opening is tied to frame 0 of the action, so its camera, freeze and effects start once,
    // while the pose below is held by setting the animation speed to 0 on each step.
    if (f.actionFrame == 0)
        openGrabSuper(f);
    if (f.actionFrame < YESSA_SUPER_POSE_FRAMES)
        f.animationSpeed = 0.0f;
}

void grabEveryStep(LCharacter& f) {
    unitTrailOn(f, YESSA_GRAB_GLOW);
    applySuperStateRule(f);
}

// The stages 30 to 60 the two grab supers share; motions by the super (3030 or 3130 onward).
void grabCombination(LCharacter& f, std::uint16_t motionBase, bool dive) {
    const std::int32_t m = frameOf(f);
    const bool left = facesLeft(f);
    switch (f.actionStep) {
    case YESSA_STEP_BLOWS:
        // The collision kind is set again on each step of the blows, the second strike and the
        // rise, and the finish no longer sets it.
        f.collisionKind = YESSA_WIDE_STAGE_COLLISION;
        f.position.x += f.velocity.x;
        if (inWindow(m, YESSA_BLOWS_BRAKE))
            brakeStep(f, wordFloat(f, 5));
        if (motionEnded(f)) {
            f.motionId = static_cast<std::uint16_t>(motionBase + 10);
            f.actionStep = YESSA_STEP_SECOND;
            f.velocity.x = unitForward(f, -YESSA_SECOND_BACK);
            // Aims at a point just short of the target and divides the gap by three, so three
            // moves bring her there. Facing right at 3, with the target at 5 and a distance of
            // 0.5, the speed is (5 - 0.5 - 3) / 3 = 0.5. Without a target the plain backward speed
            // stays.
            if (const LCharacter* target = liveFighterOf(f.damagedTarget))
                f.velocity.x =
                    (target->position.x + unitForward(f, -YESSA_SECOND_BACK) - f.position.x) / 3.0f;
            setWordFloat(f, 4, unitForward(f, -YESSA_SECOND_SPEED));
            setWordFloat(f, 5, unitForward(f, YESSA_SECOND_SPEED / 14.0f));
            // Cleared so that the next value can only come from the second strike; slot 7 then
            // lets that hit shake the camera once instead of on each step.
            f.damagedTarget = 0;
            setWord(f, 7, 0);
        }
        return;
    case YESSA_STEP_SECOND:
        f.collisionKind = YESSA_WIDE_STAGE_COLLISION;
        if (f.damagedTarget != 0 && word(f, 7) == 0) {
            setWord(f, 7, 1);
            unitCameraShake(YESSA_SHAKE, YESSA_SHAKE_DECAY);
        }
        if (m >= YESSA_SECOND_MOVE_FROM)
            f.position.x += f.velocity.x;
        if (inWindow(m, YESSA_SECOND_BRAKE)) {
            // The approach speed is replaced by a backward one here, which the brake then reduces
            // by a fourteenth per frame.
            if (m == YESSA_SECOND_BRAKE.first)
                f.velocity.x = wordFloat(f, 4);
            brakeStep(f, wordFloat(f, 5));
        }
        if (motionEnded(f)) {
            setWord(f, 3, YESSA_RISE_STEPS);
            // The struck fighter gives the goal of the rise: a point on her side of it at a fixed
            // height, reached in the set number of steps. With no live target the velocity is left
            // as it was.
            if (const LCharacter* target = liveFighterOf(f.damagedTarget)) {
                const auto steps = static_cast<float>(YESSA_RISE_STEPS);
                f.velocity.x =
                    (target->position.x + unitForward(f, -YESSA_RISE_AHEAD) - f.position.x) / steps;
                f.velocity.y = (YESSA_RISE_HEIGHT - f.position.y) / steps;
            }
            // The dive forgets its target here, so the shake in its finish depends on a new hit;
            // the ground version keeps the handle.
            if (dive)
                f.damagedTarget = 0;
            f.actionStep = YESSA_STEP_RISE;
            f.motionId = static_cast<std::uint16_t>(motionBase + 20);
        }
        return;
    case YESSA_STEP_RISE:
        f.collisionKind = YESSA_WIDE_STAGE_COLLISION;
        // The freeze is started again on each step of the rise, so for the dive it lasts as long
        // as the rise does.
        if (dive)
            f.startSuperFreeze(YESSA_RISE_FREEZE);
        moveByVelocity3(f);
        setWord(f, 3, word(f, 3) - 1);
        if (word(f, 3) <= 0) {
            f.actionStep = YESSA_STEP_FINISH;
            f.motionId = static_cast<std::uint16_t>(motionBase + 30);
        }
        return;
    default:
        if (f.damagedTarget != 0)
            unitCameraShake(YESSA_FINISH_SHAKE, YESSA_FINISH_SHAKE_DECAY);
        // On this frame the finish velocity is set and, because the next test includes the same
        // frame, gravity and movement act on it at once.
        if (m == YESSA_FINISH_FRAME)
            f.velocity = Vec3{left ? -YESSA_FINISH_VELOCITY.x : YESSA_FINISH_VELOCITY.x,
                              YESSA_FINISH_VELOCITY.y, f.velocity.z};
        if (m >= YESSA_FINISH_FRAME) {
            fallHeavy(f);
            f.position.x += f.velocity.x;
            f.position.y += f.velocity.y;
        }
        if (motionEnded(f)) {
            LCharacter::applyStageCollision(&f);
            if (isGrounded(f))
                f.enterLanding();
            else
                enterAirEnd(f);
        }
        return;
    }
}

void startCombination(LCharacter& f, std::uint16_t motion, float speed) {
    f.actionStep = YESSA_STEP_BLOWS;
    f.motionId = motion;
    f.velocity.x = unitForward(f, speed);
    // Slot 5 changes its meaning here, from the rush's acceleration to the brake of the blows,
    // which grabCombination reads.
    setWordFloat(f, 5, -(f.velocity.x / static_cast<float>(YESSA_GRAB_STEPS)));
}

} // namespace

void yessaMove197(LCharacter& f) {
    grabEveryStep(f);
    const std::int32_t m = frameOf(f);
    switch (f.actionStep) {
    case YESSA_STEP_OPEN:
        grabOpening(f);
        if (m >= YESSA_RUSH_FROM) {
            // The speed grows by the stored acceleration and is held at the top speed. Comparing
            // the absolute values makes this work for both facings.
            f.velocity.x += wordFloat(f, 5);
            if (std::fabs(f.velocity.x) >= std::fabs(wordFloat(f, 4)))
                f.velocity.x = wordFloat(f, 4);
            f.position.x += f.velocity.x;
        }
        if (motionEnded(f)) {
            f.actionStep = YESSA_STEP_RUSH;
            f.motionId = 3011;
            setWord(f, 3, YESSA_RUSH_MISS_AFTER);
        }
        return;
    case YESSA_STEP_RUSH:
        // The catch is looked for before she moves, so the victim is placed relative to where the
        // strike met it.
        if (LCharacter* victim = caughtFighter(f)) {
            LCharacter::cancelWallPushBack(&f);
            victim->position.x = f.position.x + unitForward(f, YESSA_CATCH_AHEAD);
            // The victim is set on the ground before its reaction starts, so a fighter caught in
            // the air takes the blows standing at her height.
            victim->position.y = 0.0f;
            setGrounded(*victim, true);
            victim->enterAction273(YESSA_CATCH_STUN, 0.0f, facesLeft(*victim) ? 1.0f : 0.0f);
            unitCameraShake(YESSA_SHAKE, YESSA_SHAKE_DECAY);
            startCombination(f, 3030, YESSA_GRAB_SPEED);
            return;
        }
        f.position.x += f.velocity.x;
        setWord(f, 3, word(f, 3) - 1);
        // The rush fails when its steps have run out or when it was guarded. She keeps half her
        // speed through the short miss stage, then brakes from what is left.
        if (word(f, 3) <= 0 || f.guardedTarget != 0) {
            f.velocity.x *= 0.5f;
            f.counterFlags |= 0x02;
            f.actionStep = YESSA_STEP_MISS;
            f.motionId = 3012;
            setWord(f, 3, YESSA_RUSH_MISS_STEPS);
        }
        return;
    case YESSA_STEP_MISS:
        f.position.x += f.velocity.x;
        setWord(f, 3, word(f, 3) - 1);
        if (word(f, 3) <= 0) {
            // The brake is a fixed share of the remaining speed, so the stop takes the same number
            // of steps whatever that speed is.
            setWordFloat(f, 5, -(f.velocity.x * YESSA_MISS_BRAKE));
            f.counterFlags |= 0x02;
            f.actionStep = YESSA_STEP_MISS_END;
            f.motionId = 3020;
        }
        return;
    case YESSA_STEP_MISS_END:
        if (m <= YESSA_MISS_BRAKE_LAST)
            slideWithBrake(f, wordFloat(f, 5));
        if (motionEnded(f))
            f.enterStand();
        return;
    // The steps from the blows onward are shared with the dive; the base 3030 selects this super's
    // motions.
    default:
        grabCombination(f, 3030, false);
        return;
    }
}

void yessaMove208(LCharacter& f) {
    grabEveryStep(f);
    const std::int32_t m = frameOf(f);
    switch (f.actionStep) {
    case YESSA_STEP_OPEN:
        grabOpening(f);
        if (motionEnded(f)) {
            f.actionStep = YESSA_STEP_RUSH;
            f.motionId = 3111;
        }
        return;
    case YESSA_STEP_RUSH: {
        f.position.x += f.velocity.x;
        f.position.y += f.velocity.y;
        LCharacter* victim = caughtFighter(f);
        // A victim below the lowest height is not carried, but it still counts as caught: the
        // shake and the combination follow all the same.
        if (victim && victim->position.y >= YESSA_CARRY_LOWEST) {
            LCharacter::cancelWallPushBack(&f);
            victim->position.x = f.position.x + unitForward(f, YESSA_CARRY_AHEAD);
            victim->position.y = f.position.y + YESSA_CARRY_ABOVE;
        }
        // The motion id serves as the once-only mark: the first step with a victim changes 3111 to
        // 3112, so later steps do not shake the camera again.
        if (victim && f.motionId == 3111) {
            unitCameraShake(YESSA_SHAKE, YESSA_SHAKE_DECAY);
            f.motionId = 3112;
        }
        // Only the ground ends the dive, with or without a catch. The victim found on this same
        // step then decides between the combination and the miss.
        LCharacter::applyStageCollision(&f);
        if (!isGrounded(f))
            return;
        if (victim) {
            startCombination(f, 3130, YESSA_DIVE_GRAB_SPEED);
        } else {
            setWordFloat(f, 5, -(f.velocity.x * YESSA_MISS_BRAKE));
            f.actionStep = YESSA_STEP_MISS;
            f.motionId = 3120;
        }
        return;
    }
    case YESSA_STEP_MISS:
        if (m <= YESSA_MISS_BRAKE_LAST)
            slideWithBrake(f, wordFloat(f, 5));
        if (motionEnded(f))
            f.enterStand();
        return;
    default:
        grabCombination(f, 3130, true);
        return;
    }
}

namespace {
void scatterOpening(LCharacter& f) {
    yessaScatterGlow(f);
    if (f.actionFrame == 0)
        openScatterSuper(f);
    // Holding the animation at its first frame also holds back the throw, which is tied to a
    // motion frame and so comes after the pose.
    if (f.actionFrame < YESSA_SUPER_POSE_FRAMES)
        f.animationSpeed = 0.0f;
}
} // namespace

void yessaMove219(LCharacter& f) {
    scatterOpening(f);
    if (unitOnMotionFrame(f, YESSA_THROW_FRAME)) {
        clearAttackBit(f);
        // The ground version passes one box, angle 0 and its own variant; the handle goes into the
        // scatter slot, apart from the shuriken's.
        f.ownedShots[YESSA_SCATTER_SLOT] =
            throwShot(f, YESSA_SHOT_SCATTER, YESSA_SCATTER_S, 1, YESSA_SCATTER_OFFSET, 0.0f,
                      YESSA_SCATTER_SPEED, YESSA_SCATTER_S.range, YESSA_SCATTER_HITS,
                      YESSA_SCATTER_GROUND_VARIANT);
    }
    if (motionEnded(f))
        f.enterStand();
}

void yessaMove230(LCharacter& f) {
    scatterOpening(f);
    const std::int32_t m = frameOf(f);
    if (m == YESSA_THROW_FRAME) {
        clearAttackBit(f);
        yessaThrowAirScatter(f, YESSA_SCATTER_SPEED, false);
    }
    // Movement starts on the frame after the throw. Until then she hangs in place, and the recoil
    // added by the throw becomes part of the fall.
    if (m >= YESSA_THROW_FRAME + 1)
        yessaAirScatterFall(f);
    if (motionEnded(f)) {
        // Nothing during the fall has tested the ground, so it is done here to choose between
        // standing and falling on with the recovery.
        LCharacter::applyStageCollision(&f);
        if (isGrounded(f))
            f.enterStand();
        else
            f.enterFallWithRecovery(YESSA_AIR_SUPER_RECOVERY);
    }
}
