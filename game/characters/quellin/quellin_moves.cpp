// Quellin's start functions and the routines of her normals and specials, frame by frame: the
// three command normals, the kick-off, the chain's three stages with their request windows, the
// EX finisher and its cancels, the jump with its aim, steering and follow-ups.
#include "game/characters/quellin/quellin_moves.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/quellin/quellin_records.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

// Her work words have one numbering but two stores: from QUELLIN_WORK_3 on they lie in the unit
// scratch, with QUELLIN_WORK_3 itself at scratch index 0, and the lower ones in actionWords. The
// same split is written out in the float accessors and in quellinWork, so all of them must change
// together.
std::int32_t& quellinWorkWord(LCharacter& fighter, int n) {
    return n >= QUELLIN_WORK_3 ? fighter.unitScratch(n - QUELLIN_WORK_3) : fighter.actionWords[n];
}

// The frame of the motion, which is counted apart from actionFrame. The same value can be seen on
// more than one game frame, so a test for equality with it may succeed more than once.
std::int32_t quellinMotionFrame(const LCharacter& fighter) {
    return static_cast<std::int32_t>(fighter.frameEvents.frame);
}

// Strengths above the EX are clamped to the EX row, which keeps the index inside the table.
const QuellinStart& quellinRowOf(const QuellinSpecialStarts& starts, std::uint8_t strength) {
    return starts.rows[std::min<std::uint8_t>(strength, UNIT_EX_VARIANT)];
}

// The start every fixed move shares: beginAction restarting the motion with a new attack, the
// facing unless kept, the counter bits, action, motion and the forward speed.
void quellinBegin(LCharacter& fighter, const QuellinStart& start, std::uint8_t counterBits,
                  bool keepFacing) {
    fighter.beginAction(true, true);
    if (!keepFacing)
        fighter.applyFacing();
    // Added to the bits that are there after beginAction, not written over them.
    fighter.counterFlags |= counterBits;
    fighter.actionId = start.action;
    fighter.motionId = start.motion;
    // Must follow the facing update, since towardFacing takes the sign of the speed from the
    // facing. The vertical and depth speeds are cleared, so these moves start along the ground
    // line.
    fighter.velocity = Vec3{towardFacing(fighter, start.speed), 0.0f, 0.0f};
}

// The deceleration of a start's speed over its frames, signed as the speed.
void quellinSetDeceleration(LCharacter& fighter, int n, const QuellinStart& start) {
    // Reads the velocity quellinBegin has just written, so it must be called after it. A speed of
    // 0.12 to the left over 12 frames gives -0.12 / 12 = -0.01 per frame. The row's frame count
    // must not be zero.
    setQuellinWorkFloat(fighter, n, fighter.velocity.x / start.decelerationFrames);
}

// A special of the table: the start, the variant, the deceleration in slot n, the EX price
// where the table's EX pays, the gain and the flash where it shows.
void quellinStartSpecial(LCharacter& fighter, const QuellinSpecialStarts& starts,
                         std::uint8_t strength, int decelerationSlot, bool keepFacing) {
    const QuellinStart& row = quellinRowOf(starts, strength);
    quellinBegin(fighter, row, LCharacter::COUNTER_KIND_1, keepFacing);
    // Stored before the gain is added, because addSpecialGain is handed only the fighter and the
    // table and no strength.
    fighter.strengthVariant = strength;
    quellinSetDeceleration(fighter, decelerationSlot, row);
    // Whether the EX costs anything is a property of the start table, so a follow-up can carry the
    // EX strength without a second charge.
    if (strength == UNIT_EX_VARIANT && starts.exPays)
        payExStart(fighter);
    addSpecialGain(fighter, QUELLIN_GAUGE_GAIN_TABLE);
    if (starts.flashes)
        fighter.spawnSpecialStartEffect();
}

// Called on every frame of the moves that can be EX, not once at their start.
void quellinExFlashIfEx(LCharacter& fighter) {
    if (fighter.strengthVariant == UNIT_EX_VARIANT)
        unitExFlash(fighter);
}

// The fall's gravity with the terminal hold of the jump (x damped, z 0 at the terminal speed).
void quellinGravity(Vec3& velocity, float gravity) {
    applyGravityStep(gravity, velocity);
}

// The EX jump's steering: right or left held moves her by the speed, which grows by its step
// until it reaches the top.
void quellinSteer(LCharacter& fighter) {
    // The steering shifts the position directly and leaves the velocity alone, so letting go of
    // the direction stops it at once. Right is tested first and wins if both are held. The speed
    // is used before it is raised, and as quellinAimJump sets it to 0 the first frame does not
    // move her.
    const float speed = quellinWorkFloat(fighter, QUELLIN_WORK_5);
    if (unitHeld(fighter, CommandInput::DIRECTION_RIGHT))
        fighter.position.x += speed;
    else if (unitHeld(fighter, CommandInput::DIRECTION_LEFT))
        fighter.position.x -= speed;
    // The speed grows whether or not a direction is held, so steering that begins late in the jump
    // is stronger from its first frame. With a top of 0.1 and a step of 0.0025 the top is reached
    // after 40 frames, and an overshoot is set back to the top on the next frame.
    const float top = quellinWorkFloat(fighter, QUELLIN_WORK_7);
    if (std::fabs(top) > std::fabs(speed))
        setQuellinWorkFloat(fighter, QUELLIN_WORK_5,
                            speed + quellinWorkFloat(fighter, QUELLIN_WORK_6));
    else
        setQuellinWorkFloat(fighter, QUELLIN_WORK_5, top);
}

// Only asks; the command stays matched until it is reset or taken.
bool quellinMatched(LCharacter& fighter, const UnitCommandPair& pair) {
    return MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft}.isMatched();
}

void quellinReset(LCharacter& fighter, const UnitCommandPair& pair) {
    MoveCommandRef{&fighter, pair.stateRight, pair.stateLeft}.reset();
}

// The chain's request while the stage's window is open and none is set: the pairs of buttons
// 3, 2, 1 in that order (a later match overwrites an earlier one), then input style 1's button
// 3 where the stage takes it; once set, every chain pair is cleared.
void quellinCollectChainRequest(LCharacter& fighter, bool simpleRequest) {
    // Works out the request afresh on every call. The caller calls only while the stored request
    // is 0, so nothing chosen earlier is lost.
    std::int32_t request = 0;
    for (const QuellinChainRequest& row : QUELLIN_CHAIN_REQUESTS) {
        if (!quellinMatched(fighter, row.command))
            continue;
        takeCommandByReset(
            MoveCommandRef{&fighter, row.command.stateRight, row.command.stateLeft});
        request = row.request;
    }
    const CommandInput input = fighter.commandInput;
    // Comes after the loop and so replaces a request from a matched command.
    if (simpleRequest && fighter.inputStyle == QUELLIN_INPUT_STYLE_SIMPLE &&
        input.anyPressedRecently(CommandInput::BUTTON_3))
        request = QUELLIN_CHAIN_SIMPLE_REQUEST;
    // Storing 0 keeps the window open for the next frame; any other value closes it until the next
    // stage's start clears the word.
    setQuellinWork(fighter, QUELLIN_WORK_5, request);
    // Clears the pairs that did not decide as well, so a leftover match cannot feed the next
    // stage's window.
    if (request != 0)
        for (const QuellinChainRequest& row : QUELLIN_CHAIN_REQUESTS)
            quellinReset(fighter, row.command);
}

// One frame of a chain stage (0 to 2). Answers the strength the next stage starts with, or -1
// while none starts; the stage stands at its motion's end without one.
int quellinChainFrame(LCharacter& fighter, int stage) {
    // Shared by all three stages; what differs between them comes from the stage's row. The order
    // matters: movement first, then the collecting of the request, then its use, so a request made
    // after the earliest switching frame takes effect on the same frame. The caller decides which
    // start function the answer leads to.
    const QuellinChainStage& row = QUELLIN_CHAIN_STAGES[stage];
    const std::uint8_t strength = std::min<std::uint8_t>(fighter.strengthVariant, UNIT_EX_VARIANT);
    quellinExFlashIfEx(fighter);
    const QuellinFrames& moves = row.moves[strength];
    // The deceleration slot must be the one the chain's start functions fill, QUELLIN_WORK_4.
    if (quellinInFrames(fighter, moves.first, moves.last))
        quellinMovementStep(fighter, QUELLIN_WORK_4);
    if (quellinMotionFrame(fighter) == row.dustFrame)
        quellinEffect(fighter, QUELLIN_EFFECT_DUST,
                      Vec3{fighter.position.x, fighter.position.y + QUELLIN_GROUND_Y,
                           fighter.position.z});
    const QuellinFrames& window = row.windows[strength];
    if (quellinWork(fighter, QUELLIN_WORK_5) == 0 &&
        quellinInFrames(fighter, window.first, window.last))
        quellinCollectChainRequest(fighter, row.simpleRequest);
    const std::int32_t request = quellinWork(fighter, QUELLIN_WORK_5);
    // A request made early waits here until the motion reaches the switching frame. The EX chain
    // stays EX whichever button asked, while otherwise the request sets the next strength: request
    // 3 gives strength 2 and request 1 gives strength 0. Tested before the end of the motion, so
    // on the last frame a request still wins over standing up.
    if (request != 0 && quellinMotionFrame(fighter) >= QUELLIN_CHAIN_NEXT_FROM)
        return strength == UNIT_EX_VARIANT ? UNIT_EX_VARIANT : request - 1;
    if (motionEnded(fighter)) {
        setShotHittable(fighter, true);
        fighter.enterStand();
    }
    return -1;
}

// The finisher's cancel request, read on a copy of the input: the high jump, else up held,
// else (down not held) the double tap toward her facing.
std::int32_t quellinCancelRequest(LCharacter& fighter) {
    // Answers a base value for the kind of cancel plus, for the jumps, a last digit for the side:
    // 0 right, 1 left, 2 neutral. quellinCancelDirection takes the digit back with % 10, so the
    // jump bases must be multiples of 10. Facing left with left held and the high jump matched
    // gives the high jump base + 1, which is read back as direction -1.
    const bool left = facesLeft(fighter);
    const bool holdsForward = left ? unitHeld(fighter, CommandInput::DIRECTION_LEFT)
                                   : unitHeld(fighter, CommandInput::DIRECTION_RIGHT);
    // Only the direction she faces counts; with back held the jump is neutral.
    const std::int32_t sideOffset = holdsForward ? (left ? 1 : 0) : 2;
    MotionMatchState& highJump = fighter.commonMatchState(QUELLIN_COMMON_HIGH_JUMP);
    if (highJump.matched != 0) {
        // Clearing the match state uses up the command, so the same input cannot trigger again
        // later.
        highJump = MotionMatchState{};
        return QUELLIN_CANCEL_HIGH_JUMP + sideOffset;
    }
    if (unitHeld(fighter, CommandInput::DIRECTION_UP))
        return QUELLIN_CANCEL_JUMP + sideOffset;
    if (unitHeld(fighter, CommandInput::DIRECTION_DOWN))
        return 0;
    MotionMatchState& dash =
        fighter.commonMatchState(left ? QUELLIN_COMMON_DASH_L : QUELLIN_COMMON_DASH_R);
    if (dash.matched == 0)
        return 0;
    dash = MotionMatchState{};
    return QUELLIN_CANCEL_DASH;
}

// The direction of a cancel's jump by its request's last digit: +1 right, -1 left, 0 neutral.
std::int8_t quellinCancelDirection(std::int32_t request) {
    // The digit 2 for neutral ends in the default branch.
    switch (request % 10) {
    case 0:
        return 1;
    case 1:
        return -1;
    default:
        return 0;
    }
}

} // namespace

// Some work words hold the bits of a float in an integer. 1.0f read as an integer would be
// 1065353216, so a word has to be read the way it was written. The meaning changes with the
// action: QUELLIN_WORK_4 is a float deceleration in the chain and an integer flag in the jump.
float quellinWorkFloat(const LCharacter& fighter, int n) {
    return n >= QUELLIN_WORK_3 ? unitWordFloat(fighter, n - QUELLIN_WORK_3)
                               : std::bit_cast<float>(fighter.actionWords[n]);
}

// Counterpart of quellinWorkFloat, with the same split between the two stores. Writing 0.0f leaves
// the same bits as the integer 0.
void setQuellinWorkFloat(LCharacter& fighter, int n, float value) {
    if (n >= QUELLIN_WORK_3)
        setUnitWordFloat(fighter, n - QUELLIN_WORK_3, value);
    else
        fighter.actionWords[n] = std::bit_cast<std::int32_t>(value);
}

std::int32_t quellinWork(const LCharacter& fighter, int n) {
    return n >= QUELLIN_WORK_3 ? fighter.unitScratch(n - QUELLIN_WORK_3) : fighter.actionWords[n];
}

void setQuellinWork(LCharacter& fighter, int n, std::int32_t value) {
    quellinWorkWord(fighter, n) = value;
}

// Moves first and slows down afterwards, so the first moving frame covers the full start speed.
// Slot n must be the one the move's start gave its deceleration: QUELLIN_WORK_0 for the slide,
// QUELLIN_WORK_3 for the kick-off and the landing follow-up, QUELLIN_WORK_4 for the chain and its
// finisher.
void quellinMovementStep(LCharacter& fighter, int n) {
    moveByVelocity3(fighter);
    unitDecelerateStep(fighter, quellinWorkFloat(fighter, n));
}

// Compares the motion's frame, not actionFrame, and includes both ends.
bool quellinInFrames(const LCharacter& fighter, std::int32_t first, std::int32_t last) {
    const std::int32_t frame = quellinMotionFrame(fighter);
    return frame >= first && frame <= last;
}

// Fills a spawn request from her facing and answers what spawnEffect returns. Fields not set here
// keep the defaults of EffectSpawnRequest.
std::uint32_t quellinEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                            bool oppositeFacing, std::uint32_t follow, std::uint8_t followMode) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    // The comparison flips the side on request: facing left gives 1, or 0 with oppositeFacing;
    // facing right gives 0, or 1 with it.
    request.facingLeft = facesLeft(fighter) != oppositeFacing ? 1 : 0;
    request.attachHandle = follow;
    request.followMode = followMode;
    return spawnEffect(request);
}

// The height is the fixed ground height and not relative to hers, so the effect stays on the floor
// even when she is above it. The distance ahead follows her facing.
void quellinGroundEffect(const LCharacter& fighter, std::int32_t effectId, float ahead) {
    quellinEffect(fighter, effectId,
                  Vec3{fighter.position.x + unitForward(fighter, ahead), QUELLIN_GROUND_Y,
                       fighter.position.z});
}

// Builds its own request because it needs a scale, which quellinEffect does not offer. The smoke
// lies behind her and faces the opposite way, hence the minus sign and the reversed facing value.
void quellinKickSmoke(const LCharacter& fighter) {
    EffectSpawnRequest request;
    request.effectId = QUELLIN_EFFECT_LEAP_SMOKE;
    request.position =
        Vec3{fighter.position.x - unitForward(fighter, QUELLIN_SMOKE_BEHIND),
             fighter.position.y + QUELLIN_GROUND_Y, fighter.position.z};
    request.scaleX = QUELLIN_SMOKE_SCALE;
    request.scaleY = QUELLIN_SMOKE_SCALE;
    request.facingLeft = facesLeft(fighter) ? 0 : 1;
    spawnEffect(request);
}

// Two effects: one left on the ground where she took off, and one attached to her by her handle.
void quellinJumpSmoke(const LCharacter& fighter) {
    quellinGroundEffect(fighter, QUELLIN_EFFECT_JUMP_GROUND_SMOKE);
    quellinEffect(fighter, QUELLIN_EFFECT_JUMP_SMOKE,
                  Vec3{fighter.position.x, 0.0f, fighter.position.z}, false, fighter.handle);
}

// No deceleration is stored, so quellinMove33 moves her at a constant speed during the moving
// frames. The same holds for quellinStart38.
void quellinStart33(LCharacter& fighter) {
    quellinBegin(fighter, QUELLIN_START_33, UNIT_NORMAL_ATTACK_FLAGS, false);
}

void quellinStart38(LCharacter& fighter) {
    quellinBegin(fighter, QUELLIN_START_38, UNIT_NORMAL_ATTACK_FLAGS, false);
}

// Unlike the other two command normals this one slows down; quellinSlide41Frame reads the step
// from QUELLIN_WORK_0.
void quellinStart41(LCharacter& fighter) {
    quellinBegin(fighter, QUELLIN_START_41, UNIT_NORMAL_ATTACK_FLAGS, false);
    quellinSetDeceleration(fighter, QUELLIN_WORK_0, QUELLIN_START_41);
}

void quellinStart70(LCharacter& fighter, std::uint8_t strength) {
    quellinStartSpecial(fighter, QUELLIN_KICK_STARTS, strength, QUELLIN_WORK_3, false);
}

// The first stage clears every chain command, so that the command that started it cannot ask
// for the second stage as well.
void quellinStart101(LCharacter& fighter, std::uint8_t strength) {
    for (const UnitCommandPair& pair : QUELLIN_CHAIN_COMMANDS)
        quellinReset(fighter, pair);
    quellinStartSpecial(fighter, QUELLIN_CHAIN_1_STARTS, strength, QUELLIN_WORK_4, false);
    // A zero request opens the first stage's window. It has to be cleared at each stage's start,
    // since the request that led there would otherwise lead straight on to the next.
    setQuellinWork(fighter, QUELLIN_WORK_5, 0);
}

// Called from quellinMove101 with the strength quellinChainFrame answered, which can differ from
// that of the first stage.
void quellinStart107(LCharacter& fighter, std::uint8_t strength) {
    quellinStartSpecial(fighter, QUELLIN_CHAIN_2_STARTS, strength, QUELLIN_WORK_4, false);
    setQuellinWork(fighter, QUELLIN_WORK_5, 0);
}

void quellinStart113(LCharacter& fighter, std::uint8_t strength) {
    quellinStartSpecial(fighter, QUELLIN_CHAIN_3_STARTS, strength, QUELLIN_WORK_4, false);
    setQuellinWork(fighter, QUELLIN_WORK_5, 0);
}

// Reached only from the EX chain. It uses quellinBegin directly and so neither charges, nor adds
// gauge, nor shows the start flash. QUELLIN_WORK_5 is cleared because from here on it holds the
// cancel request instead of the chain request.
void quellinStart119(LCharacter& fighter) {
    quellinBegin(fighter, QUELLIN_START_119, LCharacter::COUNTER_KIND_1, false);
    fighter.strengthVariant = UNIT_EX_VARIANT;
    quellinSetDeceleration(fighter, QUELLIN_WORK_4, QUELLIN_START_119);
    setQuellinWork(fighter, QUELLIN_WORK_5, 0);
}

// Plays the EX jump through in advance to learn how many frames it lasts, then sets the forward
// speed and the growth of the steering from that number, which it also answers. The start velocity
// must already be set, as the simulation begins from it. It works on copies of position and
// velocity, so she does not move.
std::int32_t quellinAimJump(LCharacter& fighter) {
    setQuellinWorkFloat(fighter, QUELLIN_WORK_5, 0.0f);
    setQuellinWorkFloat(fighter, QUELLIN_WORK_6, 0.0f);
    setQuellinWorkFloat(fighter, QUELLIN_WORK_7, QUELLIN_AIM_TOP_STEER);
    // The jump as it will run, frame by frame, until it falls at or below landing height; a
    // record without weight would never fall, so the simulation gives up at the cap.
    Vec3 position = fighter.position;
    Vec3 velocity = fighter.velocity;
    // The same factor quellinMove125 uses for the EX; if the two differed, the predicted length
    // would no longer fit the jump.
    const float gravity = fighter.gravity * QUELLIN_JUMP_EX_GRAVITY;
    std::int32_t frames = 0;
    do {
        position.x += velocity.x;
        position.y += velocity.y;
        position.z += velocity.z;
        quellinGravity(velocity, gravity);
        // The body runs at least once, so the frame count is 1 or more and can be divided by
        // below.
        ++frames;
    } while ((velocity.y > 0.0f || position.y > QUELLIN_AIM_LANDING_HEIGHT) &&
             frames < QUELLIN_SIMULATED_FALL_CAP);
    if (const LCharacter* opponent = liveFighterOf(fighter.opponentHandle)) {
        const float dx = opponent->position.x - fighter.position.x;
        // An opponent at exactly her x counts as in front; otherwise the sign of the distance must
        // agree with her facing. Facing left with dx = -2 both sides are true, with dx = 2 they
        // differ and the start's fixed speed stays.
        const bool inFront = dx == 0.0f || (dx < 0.0f) == facesLeft(fighter);
        // Spreads the distance evenly over the flight: 3.0 over 50 frames is 0.06 per frame. The
        // opponent's position is read once, here, so later movement of the opponent is not
        // followed except by steering.
        if (inFront)
            fighter.velocity.x = dx / static_cast<float>(frames);
    }
    // Chosen so that the steering speed, starting at 0, reaches its top at about the predicted
    // landing.
    setQuellinWorkFloat(fighter, QUELLIN_WORK_6,
                        (quellinWorkFloat(fighter, QUELLIN_WORK_7) -
                         quellinWorkFloat(fighter, QUELLIN_WORK_5)) /
                            static_cast<float>(frames));
    return frames;
}

// Does not go through quellinStartSpecial, since it has a vertical speed and its EX has to be
// aimed. Strengths above the EX are stored as the EX, which the gravity choice in
// quellinApplyJumpGravity relies on.
void quellinStart125(LCharacter& fighter, std::uint8_t strength) {
    const bool ex = strength >= UNIT_EX_VARIANT;
    fighter.beginAction(true, true);
    fighter.applyFacing();
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    setCpuThreat(fighter, false);
    fighter.actionId = QUELLIN_JUMP_ACTION;
    fighter.strengthVariant = ex ? UNIT_EX_VARIANT : strength;
    fighter.motionId = QUELLIN_JUMP_MOTION;
    if (ex) {
        payExStart(fighter);
        fighter.velocity =
            Vec3{towardFacing(fighter, QUELLIN_JUMP_EX_SPEED_X), QUELLIN_JUMP_EX_SPEED_Y, 0.0f};
        // Has to come after the velocity is set: it simulates from that velocity and may then
        // replace its x part.
        quellinAimJump(fighter);
    } else {
        fighter.velocity = Vec3{towardFacing(fighter, QUELLIN_JUMP_SPEED_X[strength]),
                                QUELLIN_JUMP_SPEED_Y, 0.0f};
    }
    setQuellinWork(fighter, QUELLIN_WORK_0, 0);
    // No landing follow-up has been asked for yet.
    setQuellinWork(fighter, QUELLIN_WORK_3, 0);
    // The fall is not open yet, so the dive and the landing request are refused until
    // quellinMove125 sets this to 1.
    setQuellinWork(fighter, QUELLIN_WORK_4, 0);
    // The EX pays and gets nothing back; the other strengths gain one fixed amount instead of a
    // value from the gain table.
    if (!ex)
        LCharacter::addGauge1(fighter, QUELLIN_JUMP_GAIN);
    fighter.spawnSpecialStartEffect();
    quellinJumpSmoke(fighter);
}

// The air follow-ups keep the facing of the jump; their EX versions continue the EX jump and so
// neither pay nor gain.
void quellinStart131(LCharacter& fighter, std::uint8_t strength) {
    const bool ex = strength >= UNIT_EX_VARIANT;
    fighter.beginAction(true, true);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.strengthVariant = strength;
    fighter.actionId = QUELLIN_DIVE_ACTIONS[ex ? 1 : 0];
    fighter.motionId = QUELLIN_DIVE_MOTION;
    // Set here but not applied until the dive's hold is over; see quellinMove131.
    fighter.velocity = Vec3{towardFacing(fighter, QUELLIN_DIVE_SPEED.x), QUELLIN_DIVE_SPEED.y,
                            QUELLIN_DIVE_SPEED.z};
    addSpecialGain(fighter, QUELLIN_GAUGE_GAIN_TABLE);
}

void quellinStart137(LCharacter& fighter, std::uint8_t strength) {
    const bool ex = strength >= UNIT_EX_VARIANT;
    fighter.beginAction(true, true);
    fighter.counterFlags |= LCharacter::COUNTER_KIND_1;
    fighter.strengthVariant = strength;
    fighter.actionId = QUELLIN_SLASH_ACTIONS[ex ? 1 : 0];
    fighter.motionId = QUELLIN_SLASH_MOTION;
    // The sign is turned round, so the slash carries her away from where she faces.
    fighter.velocity.x = -towardFacing(fighter, QUELLIN_SLASH_BACK_SPEED);
    const float y = fighter.position.y;
    // A slash begun low gets extra height: the sum equals the rise times (2 - y). At y = 0 that is
    // twice the rise, and at y = 0.5, if still within the low height, one and a half times. Above
    // the low height the rise is fixed.
    fighter.velocity.y = y <= QUELLIN_SLASH_LOW_HEIGHT
                             ? QUELLIN_SLASH_RISE + (1.0f - y) * QUELLIN_SLASH_RISE
                             : QUELLIN_SLASH_RISE;
    addSpecialGain(fighter, QUELLIN_GAUGE_GAIN_TABLE);
}

// Keeps the facing she had in the jump. QUELLIN_WORK_3, which held the landing request, now takes
// the deceleration, so the request has to be read before this call.
void quellinStart143(LCharacter& fighter, std::uint8_t strength) {
    quellinStartSpecial(fighter, QUELLIN_LANDING_STARTS, strength, QUELLIN_WORK_3, true);
}

void quellinApplyJumpGravity(const LCharacter& fighter, Vec3& velocity, std::uint8_t strength) {
    // A strength above the EX would get no gravity at all; quellinStart125 never stores one for
    // the jump.
    if (strength < UNIT_EX_VARIANT)
        velocity.y -= fighter.gravity * QUELLIN_JUMP_GRAVITY;
    else if (strength == UNIT_EX_VARIANT)
        velocity.y -= fighter.gravity * QUELLIN_JUMP_EX_GRAVITY;
    // Once at the terminal speed, the next frame's gravity takes her below it again, so the
    // sideways speed is damped on each further frame of the fall and not just once.
    if (velocity.y < TERMINAL_FALL_SPEED) {
        velocity.y = TERMINAL_FALL_SPEED;
        velocity.x *= TERMINAL_FALL_DAMPING;
        velocity.z = 0.0f;
    }
}

// One frame of the slide; the answer says whether its motion has ended.
bool quellinSlide41Frame(LCharacter& fighter) {
    if (quellinInFrames(fighter, QUELLIN_MOVE_41.first, QUELLIN_MOVE_41.last)) {
        // Two counters are mixed: the first dust belongs to the motion's frame, the repeated dust
        // to actionFrame, so it appears at regular intervals of game time.
        if (quellinMotionFrame(fighter) == QUELLIN_MOVE_41.first ||
            fighter.actionFrame % QUELLIN_41_DUST_EVERY == 0)
            quellinGroundEffect(fighter, QUELLIN_EFFECT_DUST, QUELLIN_41_DUST_AHEAD);
        quellinMovementStep(fighter, QUELLIN_WORK_0);
    }
    return motionEnded(fighter);
}

// Shared by the three command normals, which differ only in how they move; the way back to
// standing is the same for all.
void quellinMove33(LCharacter& fighter) {
    switch (fighter.actionId) {
    case 33:
        if (quellinInFrames(fighter, QUELLIN_MOVE_33.first, QUELLIN_MOVE_33.last))
            moveByVelocity3(fighter);
        break;
    case 38:
        if (quellinInFrames(fighter, QUELLIN_MOVE_38.first, QUELLIN_MOVE_38.last))
            moveByVelocity3(fighter);
        break;
    default:
        // The slide's own answer about its end is not needed, because the test after the switch
        // covers all three.
        quellinSlide41Frame(fighter);
        break;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Moves her, places smoke and dust and answers whether the motion has ended. It changes no action
// state, so the caller decides what follows.
bool quellinKickFrame(LCharacter& fighter, std::uint8_t strength) {
    // Only the row index is clamped; the strength itself is left as it is.
    const QuellinKickRow& row = QUELLIN_KICK_ROWS[std::min<std::uint8_t>(strength, 3)];
    const std::int32_t frame = quellinMotionFrame(fighter);
    if (quellinInFrames(fighter, row.moves.first, row.moves.last))
        quellinMovementStep(fighter, QUELLIN_WORK_3);
    // Strength 0's smoke shows on its first frame only, not when its first frame repeats.
    if (frame == row.smokeFrame && (row.smokeFrame != 0 || fighter.actionFrame == 0))
        quellinKickSmoke(fighter);
    if (row.dust)
        for (const std::int32_t dust : QUELLIN_KICK_DUST_FRAMES)
            if (frame == dust)
                quellinGroundEffect(fighter, QUELLIN_EFFECT_DUST);
    return motionEnded(fighter);
}

// The EX goes on into its second motion only when its first touched something; the speed-up
// status comes on frame 8 of that motion.
void quellinMove70(LCharacter& fighter) {
    const std::uint8_t strength = fighter.strengthVariant;
    quellinExFlashIfEx(fighter);
    // The second motion of the EX is told apart by actionStep, since the action id stays the same.
    if (fighter.actionStep == QUELLIN_KICK_EX_FOLLOW_STEP) {
        if (quellinMotionFrame(fighter) == QUELLIN_SPEED_UP_FRAME)
            fighter.startOwnedEffects(QUELLIN_SPEED_UP_STATUS, QUELLIN_SPEED_UP_FRAMES);
        if (motionEnded(fighter))
            fighter.enterStand();
        return;
    }
    if (!quellinKickFrame(fighter, strength))
        return;
    // damagedTarget is nonzero when the first motion has hit something. On a miss, and for the
    // lower strengths, the move ends in the stand below.
    if (strength == UNIT_EX_VARIANT && fighter.damagedTarget != 0) {
        setCpuThreat(fighter, false);
        fighter.motionId = QUELLIN_KICK_EX_FOLLOW_MOTION;
        fighter.actionStep = QUELLIN_KICK_EX_FOLLOW_STEP;
        return;
    }
    fighter.enterStand();
}

void quellinMove101(LCharacter& fighter) {
    // The locator-B point of the frame goes into the pending offset, so the next action start
    // moves her by it.
    fighter.pendingOffset = fighter.locatorPoint6();
    // The answer is the next stage's strength, and 0 is a valid one, so only negative values mean
    // that nothing starts.
    const int next = quellinChainFrame(fighter, 0);
    if (next >= 0)
        quellinStart107(fighter, static_cast<std::uint8_t>(next));
}

void quellinMove107(LCharacter& fighter) {
    const int next = quellinChainFrame(fighter, 1);
    if (next < 0)
        return;
    // On the way into the EX third stage the strike super's command is cleared, so a match built
    // up during the second stage does not carry over.
    if (next == UNIT_EX_VARIANT)
        quellinReset(fighter, QUELLIN_STRIKE_SUPER_COMMAND);
    quellinStart113(fighter, static_cast<std::uint8_t>(next));
}

// The last stage has no fourth one behind it: only the EX answer starts something, the finisher.
void quellinMove113(LCharacter& fighter) {
    if (quellinChainFrame(fighter, 2) == UNIT_EX_VARIANT)
        quellinStart119(fighter);
}

void quellinMove119(LCharacter& fighter) {
    unitExFlash(fighter);
    const std::int32_t frame = quellinMotionFrame(fighter);
    if (quellinInFrames(fighter, QUELLIN_FINISHER_MOVES.first, QUELLIN_FINISHER_MOVES.last))
        quellinMovementStep(fighter, QUELLIN_WORK_4);
    if (frame == QUELLIN_FINISHER_MOVES.first)
        quellinEffect(fighter, QUELLIN_EFFECT_DUST,
                      Vec3{fighter.position.x, fighter.position.y + QUELLIN_GROUND_Y,
                           fighter.position.z});
    // The first nonzero request is kept and later input no longer changes it. Collecting has its
    // own first frame, apart from the frame on which a cancel is allowed.
    if (frame >= QUELLIN_CANCEL_COLLECT_FROM && quellinWork(fighter, QUELLIN_WORK_5) == 0)
        setQuellinWork(fighter, QUELLIN_WORK_5, quellinCancelRequest(fighter));
    const std::int32_t request = quellinWork(fighter, QUELLIN_WORK_5);
    // All three conditions are needed: the frame reached, a hit landed and a request stored. An
    // early request therefore waits, and without a hit the finisher plays to its end.
    if (frame >= QUELLIN_CANCEL_FROM && fighter.damagedTarget != 0 && request != 0) {
        setShotHittable(fighter, true);
        fighter.damagedTarget = 0;
        // The comparisons go from the highest base down, since a request may carry a side digit
        // and cannot be tested for equality. The dash base must stay above both jump ranges, and
        // the jump base above the high jump's.
        if (request >= QUELLIN_CANCEL_DASH)
            fighter.enterForwardDash();
        else if (request >= QUELLIN_CANCEL_JUMP)
            fighter.enterJumpStart(quellinCancelDirection(request));
        else
            fighter.enterHighJumpStart(quellinCancelDirection(request));
        return;
    }
    if (motionEnded(fighter)) {
        setShotHittable(fighter, true);
        fighter.enterStand();
    }
}

// Two phases by actionStep: 0 is the rising motion, without any landing test, and 10 the fall,
// which ends on the ground. The choice of a follow-up is made in quellinTryAirSpecial and passed
// here through the work words.
void quellinMove125(LCharacter& fighter) {
    const std::uint8_t strength = fighter.strengthVariant;
    const bool ex = strength == UNIT_EX_VARIANT;
    quellinExFlashIfEx(fighter);
    if (fighter.actionStep == 0) {
        quellinGravity(fighter.velocity,
                       fighter.gravity * (ex ? QUELLIN_JUMP_EX_GRAVITY : QUELLIN_JUMP_GRAVITY));
        moveByVelocity3(fighter);
        if (ex)
            quellinSteer(fighter);
        // The end of the motion starts the second phase, not the speed, so she may still be rising
        // when it begins.
        if (motionEnded(fighter)) {
            fighter.actionStep = 10;
            fighter.motionId = QUELLIN_JUMP_FALL_MOTION;
            fighter.actionFrame = 0;
            // The EX cannot be hit from the top of its rise until its fall has begun.
            if (ex)
                setHittable(fighter, false);
        }
        return;
    }
    quellinApplyJumpGravity(fighter, fighter.velocity, strength);
    // Opens the fall once, when both enough frames have passed and she no longer rises. From then
    // on quellinTryAirSpecial accepts the dive and the landing request, and the EX can be hit
    // again.
    if (quellinWork(fighter, QUELLIN_WORK_4) == 0 &&
        fighter.actionFrame >= QUELLIN_FALL_OPEN_FRAME && fighter.velocity.y <= 0.0f) {
        setQuellinWork(fighter, QUELLIN_WORK_4, 1);
        if (ex)
            setHittable(fighter, true);
    }
    moveByVelocity3(fighter);
    if (ex)
        quellinSteer(fighter);
    // Must run after the movement so that the ground test sees this frame's position.
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        return;
    // The landing request leads into the follow-up at the jump's strength; without one she lands
    // with the jump's recovery.
    if (quellinWork(fighter, QUELLIN_WORK_3) != 0)
        quellinStart143(fighter, strength);
    else
        fighter.enterLandingWithRecovery(QUELLIN_JUMP_LANDING_RECOVERY);
}

void quellinMove131(LCharacter& fighter) {
    quellinExFlashIfEx(fighter);
    if (fighter.actionStep == 0) {
        // She hangs in place until the hold is over: the dive's velocity is applied only in the
        // second step, and the frame that switches over does not move her yet. No gravity is
        // added, so the dive runs in a straight line at constant speed.
        if (fighter.actionFrame >= QUELLIN_DIVE_HOLD_FRAMES) {
            fighter.motionId = QUELLIN_DIVE_LOOP_MOTION;
            fighter.actionStep = 10;
        }
    } else {
        moveByVelocity3(fighter);
    }
    // Done in both steps, so a dive started close to the ground can end during the hold.
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterLandingWithRecovery(QUELLIN_DIVE_LANDING_RECOVERY);
}

void quellinMove137(LCharacter& fighter) {
    quellinExFlashIfEx(fighter);
    if (fighter.actionFrame == QUELLIN_SLASH_EFFECT_FRAME)
        quellinEffect(fighter, QUELLIN_EFFECT_SLASH,
                      unitPointAhead(fighter, QUELLIN_SLASH_EFFECT_OFFSET));
    // Until this frame she stays where the slash began. Movement comes before gravity, so the
    // first moving frame uses the full rise set by quellinStart137.
    if (fighter.actionFrame >= QUELLIN_SLASH_MOVE_FRAME) {
        moveByVelocity3(fighter);
        applyGravity(&fighter, fighter.velocity);
    }
    LCharacter::applyStageCollision(&fighter);
    // The ground is tested first: if she lands on the frame the motion ends, she gets the landing
    // and not the fall. Both carry the same recovery.
    if (isGrounded(fighter))
        fighter.enterLandingWithRecovery(QUELLIN_SLASH_RECOVERY);
    else if (motionEnded(fighter))
        fighter.enterFallWithRecovery(QUELLIN_SLASH_RECOVERY);
}

// The follow-up after the jump's landing, a slide that slows by the step quellinStart143 put into
// QUELLIN_WORK_3.
void quellinMove143(LCharacter& fighter) {
    quellinExFlashIfEx(fighter);
    if (quellinInFrames(fighter, QUELLIN_LANDING_MOVES.first, QUELLIN_LANDING_MOVES.last))
        quellinMovementStep(fighter, QUELLIN_WORK_3);
    if (motionEnded(fighter))
        fighter.enterStand();
}
