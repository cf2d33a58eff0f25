// The frame the character units are built on, through a small unit of the tests' own: the EX
// and super gauge gates and prices, the no-damage bit, the gauge-gain table, the candidate
// choice and what a turn does to the commands a hook reads; and the shot parameter copies and
// the preload loader on their own.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/character_loader.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/preload_table.h"
#include "game/characters/unit_fields.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"
#include "game/fighter/movement_support.h"
#include "tests/fighter/fighter_phase_fixture.h"

namespace unit_support_tests {

namespace {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
using fighter_phase_fixture::sideInput;

// The test unit: one special in three strengths with an EX version (down, neutral, down), a
// forward and a back special (the quarter circles), and a super on the common super command.
constexpr std::uint16_t TU_LIGHT_ACTION = 70;
constexpr std::uint16_t TU_HEAVY_ACTION = 72;
constexpr std::uint16_t TU_EX_ACTION = 73;
constexpr std::uint16_t TU_FORWARD_ACTION = 95;
constexpr std::uint16_t TU_BACK_ACTION = 78;
constexpr std::uint16_t TU_SUPER_ACTION = 197;
constexpr std::uint16_t TU_SPECIAL_MOTION = 2010;
constexpr std::uint16_t TU_SUPER_MOTION = 3010;
constexpr std::uint16_t TU_STAND_ACTION = 1;

// The EX action has no row here. addSpecialGain still runs after an EX start, but an unlisted
// action gains 0, so 600 minus the price of 500 leaves exactly 100.
constexpr GaugeGainRow TU_GAINS[] = {
    {TU_LIGHT_ACTION, 45}, {TU_HEAVY_ACTION, 45}, {TU_FORWARD_ACTION, 35}, {TU_BACK_ACTION, 35}};

// The per-character states the unit matches: down-neutral-down with buttons 1, 2, 3 and 2+3,
// and the quarter circles forward and back with button 1 on either side.
constexpr std::uint8_t TU_DND_1 = 0;
constexpr std::uint8_t TU_DND_3 = 2;
constexpr std::uint8_t TU_DND_23 = 3;
constexpr std::uint8_t TU_QCR_1 = 8;
constexpr std::uint8_t TU_QCL_1 = 16;

// Fills the match states that the two try hooks read later. The common commands come first because
// tuTrySuper reads MATCH_SUPER from them, then the unit's own six states are matched.
void tuCommandCheck(LCharacter* fighter) {
    LCharacter::matchCommonCommands(fighter);
    // The index in this array is also the state number, so the order must follow TU_DND_1 = 0 to
    // TU_DND_23 = 3. Swapping two entries would start the wrong strength.
    const MotionCommandStep* const tables[] = {MOTION_D_N_D_1, MOTION_D_N_D_2, MOTION_D_N_D_3,
                                               MOTION_D_N_D_23};
    for (std::uint8_t slot = 0; slot < 4; ++slot)
        matchMotionCommand(fighter->commandInput, fighter->characterMatchState(slot), tables[slot]);
    // Both quarter circles are matched whichever way the fighter faces. The choice between the two
    // states is left to MoveCommandRef, which holds one slot for each side.
    matchMotionCommand(fighter->commandInput, fighter->characterMatchState(TU_QCR_1),
                       MOTION_D_DR_R_1);
    matchMotionCommand(fighter->commandInput, fighter->characterMatchState(TU_QCL_1),
                       MOTION_D_DL_L_1);
}

// What a chosen candidate starts. Rows are found by the candidate's index, so TU_SPECIALS and the
// candidates array in tuTrySpecial must keep the same length and order.
struct TuSpecial {
    std::uint16_t action;
    std::uint8_t variant;
};

// In priority order: the EX version first, then the strengths, then forward and back.
constexpr TuSpecial TU_SPECIALS[] = {
    {TU_EX_ACTION, UNIT_EX_VARIANT}, {TU_HEAVY_ACTION, 2}, {TU_LIGHT_ACTION, 0},
    {TU_FORWARD_ACTION, 0},          {TU_BACK_ACTION, 0},
};

// Answers true only when a special has started. It refreshes the grounded state, marks which
// commands are matched and affordable, takes the first of them in priority order, then enters its
// action and settles the gauge. On false no action has been entered and no gauge spent.
bool tuTrySpecial(LCharacter* fighter) {
    // Has to come before the grounded test: it refreshes the flag that isGrounded reads, so a
    // fighter that has just left the ground is not judged by an old value.
    LCharacter::applyStageCollision(fighter);
    if (!isGrounded(*fighter))
        return false;
    // The two slots are the states to read when facing right and when facing left.
    // Down-neutral-down has no side, so it names one state twice; the forward special pairs 8 with
    // 16 and the back special pairs 16 with 8.
    std::array<UnitMoveCandidate, 5> candidates = {{
        {MoveCommandRef{fighter, TU_DND_23, TU_DND_23}, false, true},
        {MoveCommandRef{fighter, TU_DND_3, TU_DND_3}},
        {MoveCommandRef{fighter, TU_DND_1, TU_DND_1}},
        {MoveCommandRef{fighter, TU_QCR_1, TU_QCL_1}},
        {MoveCommandRef{fighter, TU_QCL_1, TU_QCR_1}},
    }};
    for (UnitMoveCandidate& candidate : candidates)
        candidate.ready = candidate.command.isMatched();
    // The price is checked before the choice, not after it. With 499 in the gauge the EX candidate
    // drops out here, the button-3 version at index 1 is chosen and its command is the one
    // consumed; a check after the choice would have used up the EX command and started nothing.
    candidates[0].ready = candidates[0].ready && unitCanPayEx(*fighter);
    // Gives the index of the first ready candidate and consumes that candidate's command, or a
    // negative number when none is ready. Commands further down the list stay matched.
    const int chosen = takeFirstReadyCandidate(candidates);
    if (chosen < 0)
        return false;
    const TuSpecial& special = TU_SPECIALS[chosen];
    beginSpecialEntry(*fighter, special.variant, false);
    fighter->actionId = special.action;
    fighter->motionId = TU_SPECIAL_MOTION;
    // Variants other than the EX one cost nothing and go straight to the gain below.
    if (special.variant == UNIT_EX_VARIANT)
        payExStart(*fighter);
    // Must follow the actionId assignment: the call receives just the fighter and the table, so
    // the fighter's current action is what picks the row. For the button-3 version that turns 499
    // into 544.
    addSpecialGain(*fighter, TU_GAINS);
    fighter->spawnSpecialStartEffect();
    return true;
}

// Tests the gauge before anything else, so a fighter who cannot pay leaves with its grounded flag,
// its command and its action untouched. The collision refresh and the command test follow only
// once the gauge is enough.
bool tuTrySuper(LCharacter* fighter) {
    if (!unitCanPaySuper(*fighter))
        return false;
    LCharacter::applyStageCollision(fighter);
    const MoveCommandRef command{fighter, MATCH_SUPER, MATCH_SUPER};
    if (!command.isMatched())
        return false;
    // There is no candidate list here to consume the command, so the hook does it itself. Left
    // matched, the same input could start the super again.
    command.consume();
    // The hook makes no separate payment: the drop from 1000 to 0 that the test expects happens
    // inside this entry helper.
    beginSuperEntry(*fighter, TU_SUPER_ACTION, TU_SUPER_MOTION, LCharacter::COUNTER_KIND_1);
    return true;
}

// The standing motions plus one motion for each motionId the two hooks assign, so that a started
// special or super has something to play.
FighterFixtureDesc tuMotions() {
    FighterFixtureDesc desc = fighter_fixture::standMotions();
    for (std::uint16_t anime : {TU_SPECIAL_MOTION, TU_SUPER_MOTION})
        desc.motions.push_back(fighter_fixture::boxedMotion(anime, 40, false));
    return desc;
}

class UnitFrameTest : public FighterPhaseTest {
protected:
    // Both fighters spawned and standing; the first runs the test unit's hooks and nothing
    // else starts on its own.
    void spawnUnit() {
        spawnPair(tuMotions());
        holdAction(*first);
        holdAction(*second);
        first->hooks.onCommandCheck = &tuCommandCheck;
        first->hooks.onTrySpecial = &tuTrySpecial;
        first->hooks.onTrySuper = &tuTrySuper;
        steps(2);
        // A fatal assertion in a helper returns from the helper alone, so the calling test goes on
        // to its next line even when this one fails.
        ASSERT_TRUE(isGrounded(*first));
    }
    // Sets the state directly instead of entering the inputs, so a test can call a hook at once
    // with exactly the commands it wants matched.
    void match(std::uint8_t slot) { first->characterMatchState(slot).matched = 1; }
    bool matched(std::uint8_t slot) { return first->characterMatchState(slot).matched != 0; }
};

} // namespace

struct ExGateCase {
    const char* name;
    std::int16_t gauge;
    std::uint16_t action; // what starts with both the EX and the button-3 version matched
    std::int16_t gaugeAfter;
    bool heavyStillMatched; // the button-3 version's command was not taken
};

const ExGateCase EX_GATE_CASES[] = {
    {"500 pays for the EX version, which gains nothing", 500, TU_EX_ACTION, 0, true},
    {"600 leaves 100 after the EX", 600, TU_EX_ACTION, 100, true},
    {"499 falls through to the button-3 version and its gain", 499, TU_HEAVY_ACTION, 544, false},
};

// Both commands are matched in each case, so the gauge alone decides which version starts. 500 is
// the edge: at 500 and 600 the EX version wins, at 499 the button-3 version does.
TEST_F(UnitFrameTest, TheExVersionNeedsFiveHundredAndFallsThroughBelow) {
    for (const ExGateCase& c : EX_GATE_CASES) {
        SCOPED_TRACE(c.name);
        spawnUnit();
        first->gauge1 = c.gauge;
        match(TU_DND_23);
        match(TU_DND_3);
        ASSERT_TRUE(tuTrySpecial(first));
        EXPECT_EQ(first->actionId, c.action);
        EXPECT_EQ(first->gauge1, c.gaugeAfter);
        // The command of the version that started must be gone. The next check covers the other
        // side: after an EX start the button-3 command is still there.
        EXPECT_FALSE(matched(c.action == TU_EX_ACTION ? TU_DND_23 : TU_DND_3));
        EXPECT_EQ(matched(TU_DND_3), c.heavyStillMatched);
        // Clears away this case's pair before the next turn of the loop spawns a new one, so
        // gauge, action and matched commands do not carry over.
        objects().destroyAll();
    }
}

TEST_F(UnitFrameTest, ASuperHookBelowOneThousandAnswersFalseBeforeReadingAnything) {
    spawnUnit();
    first->gauge1 = 999;
    match(MATCH_SUPER);
    // Lifted off the ground with the grounded flag still set: a hook that went on to refresh
    // the flag would clear it.
    first->position.y = 1.0f;
    EXPECT_FALSE(tuTrySuper(first));
    // The flag still says grounded although y is 1, which shows that the hook returned before
    // applyStageCollision.
    EXPECT_TRUE(isGrounded(*first));
    EXPECT_TRUE(matched(MATCH_SUPER));
    EXPECT_EQ(first->actionId, TU_STAND_ACTION);
    EXPECT_EQ(first->gauge1, 999);

    // Back on the ground with exactly the price: the command left matched by the refused call is
    // still there, so the same input now starts the super.
    first->position.y = 0.0f;
    first->gauge1 = 1000;
    ASSERT_TRUE(tuTrySuper(first));
    EXPECT_EQ(first->actionId, TU_SUPER_ACTION);
    EXPECT_EQ(first->gauge1, 0);
    EXPECT_FALSE(matched(MATCH_SUPER));
    EXPECT_EQ(first->refillDelay, 150);
}

TEST_F(UnitFrameTest, WhileTheNoDamageBitIsSetSupersAndExVersionsAreFree) {
    spawnUnit();
    first->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
    // Exactly the price of a super, and 500 below is exactly the price of an EX version. Either
    // would fall to 0 if it were charged, so an unchanged gauge shows that nothing was taken.
    first->gauge1 = 1000;
    match(MATCH_SUPER);
    ASSERT_TRUE(tuTrySuper(first));
    EXPECT_EQ(first->actionId, TU_SUPER_ACTION);
    EXPECT_EQ(first->gauge1, 1000);

    // The same fighter goes on from the super without a new spawn. That works because tuTrySpecial
    // asks for ground, a matched command and gauge, and does not look at the current action.
    first->gauge1 = 500;
    match(TU_DND_23);
    ASSERT_TRUE(tuTrySpecial(first));
    EXPECT_EQ(first->actionId, TU_EX_ACTION);
    EXPECT_EQ(first->gauge1, 500);
}

// Device words of the default mapping: button 1, and the directions as they are.
constexpr std::uint32_t TU_B1 = 0x10;
constexpr std::uint32_t TU_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t TU_LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t TU_RIGHT = CommandInput::DIRECTION_RIGHT;

// One way to finish a half-entered quarter circle. The field turn also serves as the expected
// answer of inputFacesLeft once the fighters have been swapped.
struct TurnCase {
    const char* name;
    bool turn;
    std::uint32_t last; // the held word that ends the command (after the turn)
    bool forward;       // the forward command reads as matched
    bool back;
};

// Down and down-right entered while facing right, the fighters swapped so that it faces left,
// then one more direction with button 1.
const TurnCase TURN_CASES[] = {
    {"without the turn right completes the forward command", false, TU_RIGHT | TU_B1, true, false},
    {"right, now back, completes neither", true, TU_RIGHT | TU_B1, false, false},
    {"left, now forward, completes the forward command", true, TU_LEFT | TU_B1, true, false},
};

TEST_F(UnitFrameTest, AfterATurnEveryCommandReadsItsOtherSlot) {
    for (const TurnCase& c : TURN_CASES) {
        SCOPED_TRACE(c.name);
        spawnUnit();
        // The unit's own special hook would take the completed command during the steps and
        // consume it, and the test could no longer read it as matched.
        first->hooks.onTrySpecial = &fighterHookAnswersFalse;
        // Both references are made before the turn and read after it. They look up the side when
        // asked, so they need not be rebuilt when the fighter turns.
        const MoveCommandRef forward{first, TU_QCR_1, TU_QCL_1};
        const MoveCommandRef back{first, TU_QCL_1, TU_QCR_1};
        ASSERT_FALSE(inputFacesLeft(*first));
        sideInput(0).hold(TU_DOWN, 2).hold(TU_DOWN | TU_RIGHT, 2);
        steps(4);
        // Swapping the two positions is what makes the first fighter turn; the steps that follow
        // give the facing time to change before the last direction is entered.
        if (c.turn) {
            first->position.x = 1.0f;
            second->position.x = -1.0f;
        }
        steps(2);
        ASSERT_EQ(inputFacesLeft(*first), c.turn);
        sideInput(0).hold(c.last, 2);
        steps(3);
        EXPECT_EQ(forward.isMatched(), c.forward);
        EXPECT_EQ(back.isMatched(), c.back);
        objects().destroyAll();
    }
}

TEST(UnitGaugeGains, TheFirstRowOfTheActionCountsAndAnUnlistedActionGainsNothing) {
    // Action 70 is listed twice on purpose. The answer must be 45, not the later 10 and not the
    // sum 55.
    constexpr GaugeGainRow table[] = {{70, 45}, {70, 10}, {95, 35}};
    EXPECT_EQ(gaugeGainOf(table, 70), 45);
    EXPECT_EQ(gaugeGainOf(table, 95), 35);
    EXPECT_EQ(gaugeGainOf(table, 73), 0);
    EXPECT_EQ(gaugeGainOf({}, 70), 0);
}

namespace {

// Fills three boxes whatever count is passed, with centres at x 0.1, 0.2 and 0.3. A count of 2
// therefore leaves a real third box that a copy ignoring the count would bring along.
ShotParamRecord threeBoxRecord(std::uint16_t count) {
    ShotParamRecord record;
    record.attack.damage = 77;
    record.boxCount = count;
    for (int i = 0; i < 3; ++i)
        record.boxes[i] =
            FrameBox{{0.1f * static_cast<float>(i + 1), 0.5f, 0.0f}, {0.2f, 0.3f, 0.4f}};
    record.range = 3.5f;
    record.reflectable = 1;
    return record;
}

} // namespace

TEST(UnitShotParams, CopiesTheCountedBoxesMirroredForALeftFacingFighter) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        ShotSpawnRequest request;
        const ShotParamRecord record = threeBoxRecord(2);
        copyShotParams(request, record, left);
        EXPECT_EQ(request.attack.damage, 77);
        EXPECT_EQ(request.boxCount, 2);
        for (int i = 0; i < 2; ++i) {
            // Mirroring negates the centre's x and nothing else: the second box goes from 0.2 to
            // -0.2 facing left, while its height and half extents stay the same.
            EXPECT_FLOAT_EQ(request.boxes[i].centre[0], (left ? -0.1f : 0.1f) * (i + 1));
            EXPECT_FLOAT_EQ(request.boxes[i].centre[1], 0.5f);
            EXPECT_FLOAT_EQ(request.boxes[i].halfExtents[0], 0.2f);
        }
        // The third box lies past the count and stays as the reset request had it.
        EXPECT_FLOAT_EQ(request.boxes[2].centre[0], ShotSpawnRequest{}.boxes[2].centre[0]);
        EXPECT_FLOAT_EQ(request.range, 3.5f);
        EXPECT_EQ(request.reflectable, 1);
    }
}

TEST(UnitShotParams, ThePartialCopiesLeaveTheRangeOrTakeOneBox) {
    ShotSpawnRequest withoutRange;
    copyShotParamsWithoutRange(withoutRange, threeBoxRecord(3), true);
    EXPECT_EQ(withoutRange.boxCount, 3);
    EXPECT_FLOAT_EQ(withoutRange.boxes[2].centre[0], -0.3f);
    // The record carries a range of 3.5, so finding the default here shows that this copy left the
    // field alone.
    EXPECT_FLOAT_EQ(withoutRange.range, ShotSpawnRequest{}.range);

    ShotParamSingleBox block;
    block.attack.damage = 12;
    block.box = FrameBox{{0.25f, 1.0f, 0.0f}, {0.1f, 0.1f, 0.1f}};
    ShotSpawnRequest single;
    // A stale count from earlier use. The single-box copy has to overwrite it with 1, or four
    // boxes it never wrote would still count.
    single.boxCount = 5;
    copyShotSingleBox(single, block, true);
    EXPECT_EQ(single.boxCount, 1);
    EXPECT_EQ(single.attack.damage, 12);
    EXPECT_FLOAT_EQ(single.boxes[0].centre[0], -0.25f);

    // A count past the sixteen boxes copies sixteen.
    ShotParamRecord overfull = threeBoxRecord(3);
    overfull.boxCount = 40;
    ShotSpawnRequest capped;
    copyShotParams(capped, overfull, false);
    EXPECT_EQ(capped.boxCount, FRAME_BOX_CAPACITY);
}

using UnitPreloadTest = fighter_fixture::FighterTest;

// Assets 26 and 27 are picture sets loaded by asset id; only 26 has files here.
TEST_F(UnitPreloadTest, StopsAtTheFirstFailingAssetWithoutRequestingTheRest) {
    putAsset(26);
    const std::int32_t missingFirst[] = {27, 26};
    EXPECT_FALSE(preloadCharacterAssets(missingFirst));
    // This case has to run first: the next one loads asset 26, after which a slot of -1 could no
    // longer be expected.
    EXPECT_EQ(fighter_fixture::fixtureLoader()->slotOfAsset(26), -1);

    const std::int32_t missingLast[] = {26, 27};
    EXPECT_FALSE(preloadCharacterAssets(missingLast));
    // A failure does not undo the loads before it: asset 26 keeps its slot although the call as a
    // whole answered false.
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(26), 0);

    const std::int32_t present[] = {26};
    EXPECT_TRUE(preloadCharacterAssets(present));
    EXPECT_TRUE(preloadCharacterAssets({}));
}

TEST(UnitPreloadTable, EveryIdHasAnEntryAndTheListedAssetsInOrder) {
    struct Row {
        std::int32_t id;
        std::vector<std::int32_t> assets;
    };
    // Ids 0, 8 and 20 load nothing yet still have an entry, so a caller can tell an empty list
    // from an id outside the table, whose entry is null.
    const Row rows[] = {{1, {30, 31}}, {2, {27, 28, 29}}, {3, {25, 21}}, {7, {25, 21}}, {4, {26}},
                        {9, {22}},     {0, {}},           {8, {}},       {20, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(preloadEntry(row.id), nullptr);
        const std::span<const std::int32_t> assets = preloadAssetsOf(row.id);
        EXPECT_EQ(std::vector<std::int32_t>(assets.begin(), assets.end()), row.assets);
    }
    EXPECT_EQ(preloadEntry(3), preloadEntry(7));
    EXPECT_TRUE(preloadEntry(8)());
    // The two nearest ids outside the table, one on each side, give null rather than reading past
    // its ends.
    EXPECT_EQ(preloadEntry(-1), nullptr);
    EXPECT_EQ(preloadEntry(PRELOAD_TABLE_COUNT), nullptr);
}

// The super state held by the two rules: each case sets the state and moveTimer, runs one rule
// and reads the state back.
struct SuperStateCase {
    const char* name;
    bool unconditional; // holdSuperState, else applySuperStateRule
    std::uint8_t state;
    // Any value other than 0 counts as a timer still holding the state, including the negative -1.
    std::int16_t moveTimer;
    std::uint8_t after;
};

const SuperStateCase SUPER_STATE_CASES[] = {
    {"the hold puts an ending state back to running with no timer", true, UNIT_SUPER_STATE_ENDING,
     0, UNIT_SUPER_STATE_RUNNING},
    {"the rule lets an ending state move on while the timer is 0", false, UNIT_SUPER_STATE_ENDING,
     0, UNIT_SUPER_STATE_ENDING},
    {"the rule holds it while the timer runs", false, UNIT_SUPER_STATE_ENDING, 5,
     UNIT_SUPER_STATE_RUNNING},
    {"the rule holds it while the window is open (-1)", false, UNIT_SUPER_STATE_ENDING, -1,
     UNIT_SUPER_STATE_RUNNING},
    {"a running state stays running under the hold", true, UNIT_SUPER_STATE_RUNNING, 0,
     UNIT_SUPER_STATE_RUNNING},
    {"a started state is left alone", true, UNIT_SUPER_STATE_STARTED, 0, UNIT_SUPER_STATE_STARTED},
    {"no super stays none", true, UNIT_SUPER_STATE_NONE, 3, UNIT_SUPER_STATE_NONE},
};

TEST(UnitSuperState, TheHoldKeepsStateTwoWhereTheRuleLetsItMoveOn) {
    for (const SuperStateCase& c : SUPER_STATE_CASES) {
        SCOPED_TRACE(c.name);
        LCharacter fighter;
        // The neighbouring event bits stay as they are.
        fighter.eventFlags = LCharacter::EVENT_REFLECTED_SHOT | LCharacter::EVENT_NO_DAMAGE;
        // The state shares eventFlags with the two bits set above, so it must be written after
        // them; the plain assignment would wipe it out.
        setSuperMoveState(fighter, c.state);
        fighter.moveTimer = c.moveTimer;
        if (c.unconditional)
            holdSuperState(fighter);
        else
            applySuperStateRule(fighter);
        EXPECT_EQ(superMoveState(fighter), c.after);
        EXPECT_EQ(fighter.eventFlags & ~UNIT_SUPER_STATE_MASK,
                  LCharacter::EVENT_REFLECTED_SHOT | LCharacter::EVENT_NO_DAMAGE);
    }
}

// The three movement steps at and around their edges: the x velocity (or the slide's speed)
// before, the step's amount, and what it leaves.
enum class MovementStep { DECELERATE, SLIDE, SLIDE_AND_BRAKE };

// Speeds and amounts at the edges are sums of powers of two, which floats hold exactly, so the
// cases of equality really are equal.
struct MovementCase {
    const char* name;
    MovementStep step;
    float speed;  // velocity x, or the slide step's speed
    float amount; // the deceleration, the slide's change, or the brake (unit word 0)
    float x;      // the position x after
    float after;  // the velocity x (or the next speed) after
};

// The slide compares its change with the new speed: from 0.5 by 0.25 the new speed is 0.25, which
// is equal, so it goes on; from 0.375 it is 0.125, which is smaller, so it stops at 0. Slide and
// brake stops at that same equality. Both move x by the old speed, while the deceleration leaves x
// at 0.
const MovementCase MOVEMENT_CASES[] = {
    {"deceleration at |d| = |vx| stops", MovementStep::DECELERATE, 0.25f, 0.25f, 0.0f, 0.0f},
    {"deceleration above |vx| stops", MovementStep::DECELERATE, -0.1f, -0.25f, 0.0f, 0.0f},
    {"deceleration below |vx| subtracts", MovementStep::DECELERATE, 0.5f, 0.125f, 0.0f, 0.375f},
    {"the slide at |change| = |new speed| goes on", MovementStep::SLIDE, 0.5f, 0.25f, 0.5f, 0.25f},
    {"the slide at |change| > |new speed| stops", MovementStep::SLIDE, 0.375f, 0.25f, 0.375f, 0.0f},
    {"the slide below keeps sliding", MovementStep::SLIDE, 1.0f, 0.25f, 1.0f, 0.75f},
    {"slide and brake at equality stops", MovementStep::SLIDE_AND_BRAKE, 0.5f, -0.25f, 0.5f, 0.0f},
    {"slide and brake above the brake adds it", MovementStep::SLIDE_AND_BRAKE, 1.0f, -0.25f, 1.0f,
     0.75f},
};

TEST(UnitMovementSteps, EachStepHasItsOwnEdge) {
    for (const MovementCase& c : MOVEMENT_CASES) {
        SCOPED_TRACE(c.name);
        LCharacter fighter;
        float after = 0.0f;
        switch (c.step) {
        case MovementStep::DECELERATE:
            fighter.velocity.x = c.speed;
            unitDecelerateStep(fighter, c.amount);
            after = fighter.velocity.x;
            break;
        case MovementStep::SLIDE:
            // The slide hands back the next speed instead of leaving it in the fighter, so the
            // caller has to keep it for the following step.
            after = unitSlideStep(fighter, c.speed, c.amount);
            break;
        case MovementStep::SLIDE_AND_BRAKE:
            fighter.velocity.x = c.speed;
            // The brake is read from the fighter's unit word 0, so it must be stored before the
            // call. It is signed against the motion: 1.0 with -0.25 leaves 0.75.
            setUnitWordFloat(fighter, 0, c.amount);
            unitSlideAndBrake(fighter);
            after = fighter.velocity.x;
            break;
        }
        EXPECT_FLOAT_EQ(fighter.position.x, c.x);
        EXPECT_FLOAT_EQ(after, c.after);
    }
}

struct ForwardCase {
    const char* name;
    bool facingLeft;
    Vec3 offset;
    Vec3 point; // from a fighter at (1, 2, 0)
};

// From x = 1 an offset of 0.5 gives 1.5 facing right and 0.5 facing left; y and z are added
// unchanged either way.
const ForwardCase FORWARD_CASES[] = {
    {"facing right the offset is added", false, {0.5f, 0.25f, 0.0f}, {1.5f, 2.25f, 0.0f}},
    {"facing left its x is negated", true, {0.5f, 0.25f, 0.1f}, {0.5f, 2.25f, 0.1f}},
};

TEST(UnitForwardOffset, XGoesWithTheFacing) {
    for (const ForwardCase& c : FORWARD_CASES) {
        SCOPED_TRACE(c.name);
        LCharacter fighter;
        fighter.position = Vec3{1.0f, 2.0f, 0.0f};
        fighter.facingFlags = c.facingLeft ? LCharacter::FACING_LEFT : 0;
        EXPECT_FLOAT_EQ(unitForward(fighter, 0.5f), c.facingLeft ? -0.5f : 0.5f);
        const Vec3 point = unitPointAhead(fighter, c.offset);
        EXPECT_FLOAT_EQ(point.x, c.point.x);
        EXPECT_FLOAT_EQ(point.y, c.point.y);
        EXPECT_FLOAT_EQ(point.z, c.point.z);
    }
}

TEST_F(UnitFrameTest, TheAirNormalStartKeepsTheJumpButStopsDepth) {
    for (const UnitActionMotion& start : {UNIT_AIR_NORMAL_2, UNIT_AIR_NORMAL_3}) {
        SCOPED_TRACE(start.action);
        spawnUnit();
        first->velocity = Vec3{0.1f, 0.2f, 0.3f};
        first->counterFlags = LCharacter::COUNTER_KIND_2;
        // Taken before the start because beginAirNormal overwrites the action and moves the old
        // one to prevActionId. The serial is kept for the same reason: it has to differ
        // afterwards.
        const std::uint16_t before = first->actionId;
        const std::uint16_t serial = first->attackSerial;
        beginAirNormal(*first, start);
        EXPECT_EQ(first->actionId, start.action);
        EXPECT_EQ(first->motionId, start.motion);
        EXPECT_EQ(first->prevActionId, before);
        EXPECT_NE(first->attackSerial, serial);
        // beginAction cleared the low bits; the start sets attacking and normal attack.
        EXPECT_EQ(first->counterFlags, UNIT_NORMAL_ATTACK_FLAGS);
        EXPECT_FLOAT_EQ(first->velocity.x, 0.1f);
        EXPECT_FLOAT_EQ(first->velocity.y, 0.2f);
        EXPECT_FLOAT_EQ(first->velocity.z, 0.0f);
        objects().destroyAll();
    }
    // The loop compares the fighter with these same constants, so it would pass with any motion
    // number. These two lines fix the numbers themselves.
    EXPECT_EQ(UNIT_AIR_NORMAL_2.motion, 1220);
    EXPECT_EQ(UNIT_AIR_NORMAL_3.motion, 1230);
}

// The flag names over their bits: each setter moves its own bit and nothing else.
TEST(UnitFlagNames, EachNameReadsAndWritesOneBit) {
    struct FlagCase {
        const char* name;
        void (*set)(LCharacter&, bool);
        bool (*get)(const LCharacter&);
    };
    const FlagCase cases[] = {
        {"grounded", &setGrounded, &grounded},
        {"damageable", &setDamageable, &damageable},
        {"hittable", &setHittable, &hittable},
        {"throwable", &setThrowable, &throwable},
        {"shotHittable", &setShotHittable, &shotHittable},
        {"bodyPushes", &setBodyPushes, &bodyPushes},
        {"cpuThreat", &setCpuThreat, &cpuThreat},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are tried because one of them may equal the default, in which case nothing
        // changes and the difference is 0.
        for (const bool on : {false, true}) {
            LCharacter fighter;
            const LCharacter before;
            c.set(fighter, on);
            EXPECT_EQ(c.get(fighter), on);
            int changedBytes = 0;
            // Counts the changed bytes separately, because the combined difference below cannot
            // show it if the same bit changed in two of them.
            changedBytes += fighter.contactFlags != before.contactFlags;
            changedBytes += fighter.hitStateFlags != before.hitStateFlags;
            changedBytes += fighter.throwHoldFlags != before.throwHoldFlags;
            const std::uint8_t diff =
                static_cast<std::uint8_t>((fighter.contactFlags ^ before.contactFlags) |
                                          (fighter.hitStateFlags ^ before.hitStateFlags) |
                                          (fighter.throwHoldFlags ^ before.throwHoldFlags));
            EXPECT_LE(changedBytes, 1);
            // A value with one bit set shares no bit with itself minus one: 4 & 3 is 0, but 6 & 5
            // is 4. Zero is accepted for a setter that wrote the default.
            EXPECT_TRUE(diff == 0 || (diff & (diff - 1)) == 0) << int(diff);
        }
    }
    LCharacter fighter;
    fighter.contactFlags = LMove::CONTACT_LEFT_WALL;
    fighter.hitStateFlags = LCharacter::HIT_STATE_SPECIAL_LANDED;
    fighter.eventFlags = LCharacter::EVENT_REFLECTED_SHOT;
    // The command side and the drawn facing are separate bits of one field, so setting the input
    // bit makes commandSide true while facingLeft stays false.
    fighter.facingFlags = LCharacter::FACING_INPUT_LEFT;
    EXPECT_TRUE(touchingLeftWall(fighter));
    EXPECT_FALSE(touchingRightWall(fighter));
    EXPECT_TRUE(partnerCallInSuper(fighter));
    EXPECT_TRUE(shotReflected(fighter));
    EXPECT_TRUE(commandSide(fighter));
    EXPECT_FALSE(facingLeft(fighter));
}

} // namespace unit_support_tests
