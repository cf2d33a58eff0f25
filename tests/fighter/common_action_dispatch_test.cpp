// The common dispatcher: which case each action id reaches (through recorders in place of the
// case handlers), the built-in cases as they behave, the action predicates and the gravity step.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/stage_bounds.h"
#include "game/fighter/common_action_table.h"
#include "game/fighter/fighter_gravity.h"
#include "tests/fighter/fighter_spawn_fixture.h"

namespace common_action_dispatch_tests {

using fighter_fixture::FighterTest;
using C = CommonActionCase;

// The cases the recorders saw, in call order.
std::vector<C> dispatchedCases;

// A handler receives only the character, so the case number has to be part of the function itself.
// Each N makes a separate function that appends its own case to the shared list.
template <int N> void recordDispatchedCase(LCharacter&) {
    dispatchedCases.push_back(static_cast<C>(N));
}

// Expands the sequence 0, 1, 2 and so on into an array whose element i records case i, so that a
// case number can index it directly.
template <int... N>
constexpr std::array<CommonActionHandler, sizeof...(N)>
dispatchRecorders(std::integer_sequence<int, N...>) {
    return {&recordDispatchedCase<N>...};
}

// The partner-attack update hooks the dispatcher called (1 to 4), and the stage collisions run.
std::vector<int> partnerAttackUpdates;
// Global because the hook is a plain function with no access to the fixture. SetUp resets it for
// each test.
int stageCollisionRuns = 0;

// The number K tells the four hooks apart, since they share one signature and one list.
template <int K> bool recordPartnerAttackUpdate(LCharacter*) {
    partnerAttackUpdates.push_back(K);
    return true; // an answer the dispatcher ignores
}

// Replaces the real collision: it counts the call and marks the fighter as grounded without moving
// it.
bool countStageCollision(LCharacter* fighter, float, float, const float*, float, std::uint8_t) {
    ++stageCollisionRuns;
    fighter->contactFlags |= LMove::CONTACT_GROUNDED;
    return false;
}

// Spawns two fighters that refer to each other and drives one through
// LCharacter::updateCommonAction. Tests of the routing call installRecorders and then dispatch;
// tests of the built-in behaviour leave the handlers alone and use runAt.
class CommonActionDispatchTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // The recorders write to globals that outlive a test, so leftovers from the previous one
        // are dropped here.
        dispatchedCases.clear();
        partnerAttackUpdates.clear();
        stageCollisionRuns = 0;
        // The numbers 5 and 8 loaded here are the ones the two spawns below pass on.
        load(0, 5);
        load(2, 8);
        setStageBounds(1);
        fighter = spawn(LCharacter::KIND_MAIN, false, 0, 5, 0);
        opponent = spawn(LCharacter::KIND_MAIN, false, 1, 8, 1);
        // A failed assertion in SetUp also skips the test body, so the tests can use both pointers
        // without checking them again.
        ASSERT_TRUE(fighter && opponent);
        // The opponent on the fighter's left, where its wanted facing will point.
        fighter->position.x = 0.0f;
        opponent->position.x = -1.0f;
        // The link is made in both directions by handle, and both characters must exist by then.
        fighter->opponentHandle = opponent->handle;
        opponent->opponentHandle = fighter->handle;
    }
    void TearDown() override {
        // Replaced handlers would otherwise stay in place after the test, and the tests built on
        // runAt expect the built-in cases. Clearing all of them is harmless when no recorder was
        // installed.
        for (int i = 0; i < COMMON_ACTION_CASE_COUNT; ++i)
            replaceCommonActionHandler(static_cast<C>(i), nullptr);
        FighterTest::TearDown();
    }

    static void installRecorders() {
        // The array is a compile-time constant, with one recorder for each case number below
        // COMMON_ACTION_CASE_COUNT.
        static constexpr auto recorders =
            dispatchRecorders(std::make_integer_sequence<int, COMMON_ACTION_CASE_COUNT>{});
        for (int i = 0; i < COMMON_ACTION_CASE_COUNT; ++i)
            replaceCommonActionHandler(static_cast<C>(i), recorders[static_cast<std::size_t>(i)]);
    }
    // One dispatch of the id; the cases it reached.
    std::vector<C> dispatch(std::uint16_t id) {
        // Clearing first means the result holds the calls of this one dispatch only.
        dispatchedCases.clear();
        fighter->actionId = id;
        LCharacter::updateCommonAction(fighter);
        return dispatchedCases;
    }
    // One dispatch of the id at the given frame, with the motion's end passed or not; the
    // action the fighter is in afterwards.
    std::uint16_t runAt(std::uint16_t id, std::int16_t frame, bool endPassed) {
        // Sets just the inputs named by the parameters; facing, life state and hooks keep what the
        // test or an earlier run left, so a loop must reset those it depends on.
        fighter->actionId = id;
        fighter->actionFrame = frame;
        fighter->frameEvents.endPassed = endPassed ? 1 : 0;
        LCharacter::updateCommonAction(fighter);
        return fighter->actionId;
    }

    LCharacter* fighter = nullptr;
    LCharacter* opponent = nullptr;
};

TEST_F(CommonActionDispatchTest, IdsOutsideTheCommonSetCallNothing) {
    installRecorders();
    // Covers zero, an id above the common range and the largest 16-bit value.
    for (std::uint16_t id : {std::uint16_t{0}, std::uint16_t{322}, std::uint16_t{65535}}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(dispatch(id).empty());
    }
    // A null fighter must be accepted and reach no case. The list is already empty here, as
    // dispatch cleared it for the last id.
    LCharacter::updateCommonAction(nullptr);
    EXPECT_TRUE(dispatchedCases.empty());
}

TEST_F(CommonActionDispatchTest, EveryIdReachesTheCaseOfItsRowOnce) {
    installRecorders();
    std::vector<bool> reached(COMMON_ACTION_CASE_COUNT, false);
    for (int id = 1; id <= LAST_COMMON_ACTION; ++id) {
        SCOPED_TRACE(id);
        const auto actionId = static_cast<std::uint16_t>(id);
        const CommonActionRow* row = commonActionRow(actionId);
        // Stays empty when the id has no row or its row names no handler; both must dispatch
        // nothing.
        std::vector<C> expected;
        if (row && row->handler != C::NONE)
            expected.push_back(row->handler);
        // Comparing whole lists catches a wrong case, a missing call and a second call alike.
        EXPECT_EQ(dispatch(actionId), expected);
        if (row)
            reached[static_cast<std::size_t>(row->handler)] = true;
    }
    // The reverse check: each case from 1 up must be named by at least one row, so a case that no
    // action uses shows up here. Case 0 is left out.
    for (int i = 1; i < COMMON_ACTION_CASE_COUNT; ++i)
        EXPECT_TRUE(reached[static_cast<std::size_t>(i)]) << "case " << i << " has no id";
}

// The table against the action list, written out independently of it.
TEST_F(CommonActionDispatchTest, SpotChecksOfTheTable) {
    installRecorders();
    struct Case {
        std::uint16_t id;
        C handler;
    };
    std::vector<Case> cases = {
        {5, C::FACE_THEN_CROUCH},        {261, C::FACE_THEN_CROUCH},
        {7, C::FACE_THEN_STAND},         {258, C::FACE_THEN_STAND},
        {31, C::STAND_AT_END},           {35, C::STAND_AT_END},
        {43, C::STAND_AT_END},           {315, C::STAND_AT_END},
        {316, C::STAND_AT_END},          {320, C::STAND_AT_END},
        {56, C::UPDATE_AIR_ATTACK},      {58, C::UPDATE_AIR_ATTACK},
        {60, C::UPDATE_AIR_ATTACK},      {68, C::UPDATE_AIR_ATTACK},
        {59, C::UPDATE_AIR_ATTACK_59},   {6, C::UPDATE_STAND},
        {289, C::UPDATE_ACTION_289},     {291, C::UPDATE_ACTION_289},
        {290, C::UPDATE_ACTION_290},     {292, C::UPDATE_ACTION_292},
        {293, C::UPDATE_ACTION_292},     {299, C::UPDATE_HELD},
        {300, C::UPDATE_HELD},           {305, C::UPDATE_PARTNER_ARRIVE},
        {306, C::UPDATE_PARTNER_ARRIVE}, {309, C::PARTNER_ATTACK_3},
        {310, C::PARTNER_ATTACK_3},      {266, C::PARRY_SECOND_TIMED},
        {268, C::PARRY_SECOND_TIMED},    {318, C::KEEP_MOTION},
        {319, C::KEEP_MOTION},           {263, C::UPDATE_AIR_GUARD},
    };
    // This run of twelve ids shares one case, so it is added by a loop instead of being written
    // out.
    for (std::uint16_t id = 44; id <= 55; ++id)
        cases.push_back({id, C::CROUCH_AT_END});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dispatch(c.id), std::vector<C>{c.handler});
    }
    // Ids inside the common range that must reach no case. The check does not tell a missing row
    // from a row without a handler.
    const std::uint16_t withoutHandler[] = {8,   20,  30,  70,  251, 253, 255, 262, 264,
                                            272, 277, 280, 281, 286, 295, 298, 301, 312};
    for (std::uint16_t id : withoutHandler) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(dispatch(id).empty());
    }
}

TEST_F(CommonActionDispatchTest, TimedParryStepsChangeAtTheirMinimumFrame) {
    // The motion's end stays unpassed throughout, so the frame alone must cause the change. Action
    // 265 stays at frame 14 and becomes 266 at frame 15.
    struct Case {
        std::uint16_t id;
        std::int16_t minimum;
        std::uint16_t next;
    } cases[] = {{265, 15, 266}, {266, 10, 270}, {268, 10, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(runAt(c.id, static_cast<std::int16_t>(c.minimum - 1), false), c.id);
        EXPECT_EQ(runAt(c.id, c.minimum, false), c.next);
        // The change must also remember the action it left and restart the frame count, which
        // runAt had set to the minimum.
        EXPECT_EQ(fighter->prevActionId, c.id);
        EXPECT_EQ(fighter->actionFrame, 0);
    }
}

TEST_F(CommonActionDispatchTest, EndStateRunsTheStageCollisionAndFinishesEveryStep) {
    fighter->hooks.onStageCollision = &countStageCollision;
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        // Put back to running before the second pass; otherwise the finished state of the first
        // pass would satisfy the check.
        fighter->lifeState = LObject::LIFE_RUNNING;
        EXPECT_EQ(runAt(304, 0, false), 304);
        EXPECT_EQ(fighter->lifeState, LObject::LIFE_FINISHED);
        // The counter is not reset between passes, so a total equal to the step number means
        // exactly one collision run per update.
        EXPECT_EQ(stageCollisionRuns, step);
    }
}

TEST_F(CommonActionDispatchTest, PartnerAttackUpdatesCallTheirHooks) {
    fighter->hooks.onPartnerAttack1Update = &recordPartnerAttackUpdate<1>;
    fighter->hooks.onPartnerAttack2Update = &recordPartnerAttackUpdate<2>;
    fighter->hooks.onPartnerAttack3Update = &recordPartnerAttackUpdate<3>;
    fighter->hooks.onPartnerAttack4Update = &recordPartnerAttackUpdate<4>;
    // Actions 309 and 310 share the third hook, so five ids map to four hooks.
    const std::pair<std::uint16_t, int> cases[] = {
        {307, 1}, {308, 2}, {309, 3}, {310, 3}, {311, 4}};
    for (const auto& [id, hook] : cases) {
        SCOPED_TRACE(id);
        partnerAttackUpdates.clear();
        // The end is marked as passed and the hook returns true, yet the action must stay the
        // same: neither of them makes the dispatcher change it.
        EXPECT_EQ(runAt(id, 0, true), id);
        EXPECT_EQ(partnerAttackUpdates, std::vector<int>{hook});
    }
}

TEST_F(CommonActionDispatchTest, MotionEndCasesWaitForTheEndThenStandOrCrouch) {
    // Each pair is an action and the one that follows it: 31, 35 to 43, 315, 316 and 320 lead to
    // action 1, and 44 to 55 lead to action 6.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> cases = {
        {31, 1}, {315, 1}, {316, 1}, {320, 1}};
    for (std::uint16_t id = 35; id <= 43; ++id)
        cases.push_back({id, 1});
    for (std::uint16_t id = 44; id <= 55; ++id)
        cases.push_back({id, 6});
    for (const auto& [id, next] : cases) {
        SCOPED_TRACE(id);
        // Frame 40 is used in both runs, so only the end flag differs between staying and
        // changing.
        EXPECT_EQ(runAt(id, 40, false), id);
        EXPECT_EQ(runAt(id, 40, true), next);
        EXPECT_EQ(fighter->prevActionId, id);
    }
}

// The wanted facing (left, toward the opponent) becomes the facing on every step, before the
// motion's end is tested.
TEST_F(CommonActionDispatchTest, FaceThenCasesTurnFirstAndChangeAtTheEnd) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{5, 6}, {261, 6}, {7, 1}, {258, 1}};
    // Holds the wanted-facing bit and the opponent-side bit, both pointing left.
    constexpr std::uint8_t wantedAndOpponentLeft = 0x02 | 0x04;
    for (const auto& [id, next] : cases) {
        SCOPED_TRACE(id);
        fighter->facingFlags = wantedAndOpponentLeft;
        EXPECT_EQ(runAt(id, 3, false), id);
        EXPECT_NE(fighter->facingFlags & LCharacter::FACING_LEFT, 0);
        // Set again because the first run has already turned the fighter, and the second check
        // must see a turn made by its own run.
        fighter->facingFlags = wantedAndOpponentLeft;
        EXPECT_EQ(runAt(id, 3, true), next);
        EXPECT_NE(fighter->facingFlags & LCharacter::FACING_LEFT, 0);
    }
}

TEST_F(CommonActionDispatchTest, DownAndRecoveryPredicates) {
    // The last two columns differ only for 297 and 298, which count as recovering unless the
    // argument leaves them out. The recovering ids are not one unbroken range: 286, 289, 290, 292,
    // 293 and 296 must answer false.
    struct Case {
        std::uint16_t id;
        bool is294or295;
        bool recovering;
        bool recoveringExceptGetUp;
    } cases[] = {
        {0, false, false, false},   {282, false, false, false}, {283, false, true, true},
        {284, false, true, true},   {285, false, true, true},   {286, false, false, false},
        {287, false, true, true},   {288, false, true, true},   {289, false, false, false},
        {290, false, false, false}, {291, false, true, true},   {292, false, false, false},
        {293, false, false, false}, {294, true, true, true},    {295, true, true, true},
        {296, false, false, false}, {297, false, true, false},  {298, false, true, false},
        {299, false, false, false}, {300, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The predicates are called directly with no dispatch, so setting the id is all the
        // preparation they need.
        fighter->actionId = c.id;
        EXPECT_EQ(fighter->isAction294or295(), c.is294or295);
        EXPECT_EQ(fighter->isRecoveringAction(false), c.recovering);
        EXPECT_EQ(fighter->isRecoveringAction(true), c.recoveringExceptGetUp);
    }
}

TEST_F(CommonActionDispatchTest, GravityStepAndTerminalSpeed) {
    // With this value a normal step takes 0.05 off the vertical speed, and jump kind 2 takes 0.05
    // * 1.2 = 0.06, so 0.2 becomes 0.14. In the last row -0.48 would reach -0.53, is held at -0.5,
    // and brings the horizontal factor and the cleared z with it.
    fighter->gravity = 0.05f;
    struct Case {
        const char* name;
        std::uint8_t jumpKind;
        Vec3 before;
        Vec3 after;
    } cases[] = {
        {"rising", 0, {0.1f, 0.2f, 0.3f}, {0.1f, 0.15f, 0.3f}},
        {"a high jump pulls 1.2 times harder", 2, {0.1f, 0.2f, 0.3f}, {0.1f, 0.14f, 0.3f}},
        {"jump kind 1 is a normal jump", 1, {0.1f, 0.2f, 0.3f}, {0.1f, 0.15f, 0.3f}},
        {"falling just above the terminal speed", 0, {0.1f, -0.4f, 0.3f}, {0.1f, -0.45f, 0.3f}},
        {"passing the terminal speed", 0, {0.2f, -0.48f, 0.3f}, {0.2f * 0.984375f, -0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighter->jumpKind = c.jumpKind;
        // applyGravity changes the vector in place, so each case works on a copy.
        Vec3 v = c.before;
        applyGravity(fighter, v);
        EXPECT_FLOAT_EQ(v.x, c.after.x);
        EXPECT_FLOAT_EQ(v.y, c.after.y);
        EXPECT_FLOAT_EQ(v.z, c.after.z);
    }

    // Held at the terminal speed, the horizontal speed shrinks on every further step.
    fighter->jumpKind = 2;
    // Starts exactly at the limit: each step would reach -0.56 and is pulled back to -0.5, while x
    // goes from 0.4 to 0.39375 and then to about 0.3876.
    Vec3 v{0.4f, -0.5f, 0.2f};
    float x = 0.4f;
    for (int step = 0; step < 3; ++step) {
        applyGravity(fighter, v);
        // Multiplied step by step, like the speed itself, so that rounding builds up in the same
        // way on both sides.
        x *= 0.984375f;
        EXPECT_FLOAT_EQ(v.y, -0.5f);
        EXPECT_FLOAT_EQ(v.z, 0.0f);
        EXPECT_FLOAT_EQ(v.x, x);
    }

    // The fall speed is already beyond the limit, so a call without a fighter must skip the
    // limiting as well as the pull. Exact comparison is right here, because nothing may be
    // written.
    Vec3 untouched{0.1f, -0.7f, 0.3f};
    applyGravity(nullptr, untouched);
    EXPECT_EQ(untouched.x, 0.1f);
    EXPECT_EQ(untouched.y, -0.7f);
    EXPECT_EQ(untouched.z, 0.3f);
}

} // namespace common_action_dispatch_tests
