// Quellin's unit on bare fighters: the installer over every hook slot, the action hook's
// dispatch over her ids, and the EX jump's aim, whose simulated jump ends at the cap for a
// fighter without weight.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/characters/quellin/quellin.h"
#include "game/characters/quellin/quellin_moves.h"
#include "game/characters/tovan/tovan.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/fighter_gravity.h"
#include "tests/battle/shot_test_support.h"
#include "tests/characters/hook_slot_rows.h"

namespace quellin_unit_tests {

using hook_slot_rows::actSlot;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

using QuellinInstaller = BattleTest;

// Her own functions where her table names them, Tovan's command check, the defaults written
// again, and the fallback, leave, received-hit and stage-collision slots at the constructor's
// defaults.
TEST_F(QuellinInstaller, EveryHookSlotHoldsWhatHerTableNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &quellinActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &tovanCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &quellinTryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &quellinTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &quellinTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &quellinTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &quellinTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &quellinPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &quellinPartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &quellinPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &quellinPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &quellinPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &quellinPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &quellinPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &quellinPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &quellinPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &quellinPartnerAttack4Update),
    };
    // With the stage-collision slot, whose hook is of its own kind, the block's 28 slots.
    ASSERT_EQ(rows.size() + 1, 28u);
    hook_slot_rows::expectSlots(rows, &quellinInstallHooks);
}

// Every action id of the dispatch reaches its routine (each leaves its action, or moves on to
// its next step, once its motion has finished), and an id the hook does not know reaches the
// common dispatcher.
TEST_F(QuellinInstaller, TheActionHookRunsHerRoutineForEachOfHerIds) {
    struct DispatchCase {
        std::uint16_t action;
        std::uint8_t variant;
        std::uint8_t step;  // the action step before the frame
        bool airborne;      // started high in the air
        std::uint16_t actionAfter;
        std::uint8_t stepAfter;
    };
    const DispatchCase cases[] = {
        {33, 0, 0, false, 1, 0},     {38, 0, 0, false, 1, 0},     {41, 0, 0, false, 1, 0},
        {70, 0, 0, false, 1, 0},     {78, 1, 0, false, 1, 0},     {87, 2, 0, false, 1, 0},
        {95, 3, 0, false, 1, 0},     {101, 0, 0, false, 1, 0},    {104, 3, 0, false, 1, 0},
        {107, 0, 0, false, 1, 0},    {110, 3, 0, false, 1, 0},    {113, 0, 0, false, 1, 0},
        {116, 3, 0, false, 1, 0},    {119, 3, 0, false, 1, 0},    {125, 0, 0, true, 125, 10},
        {131, 0, 0, true, 131, 10},  {132, 3, 0, true, 132, 10}, {137, 0, 0, true, 18, 0},
        {138, 3, 0, true, 18, 0},    {143, 0, 0, false, 1, 0},    {144, 3, 0, false, 1, 0},
        {197, 0, 0, false, 197, 10}, {208, 0, 0, false, 208, 1},  {208, 0, 100, false, 1, 0},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " step " << int(c.step));
        const auto fighter = std::make_unique<LCharacter>();
        constructFighterDefaults(*fighter);
        fighter->actionId = c.action;
        fighter->strengthVariant = c.variant;
        fighter->actionStep = c.step;
        fighter->actionFrame = 100;
        fighter->frameEvents.frame = 100;
        fighter->frameEvents.endPassed = 1;
        if (c.airborne)
            fighter->position.y = 3.0f;
        quellinActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.actionAfter);
        EXPECT_EQ(fighter->actionStep, c.stepAfter);
    }
    // An id of no move of hers: the common stand keeps standing.
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    fighter->enterStand();
    quellinActionUpdate(fighter.get());
    EXPECT_EQ(fighter->actionId, 1);
}

// ---------------------------------------------------------------------------------------------
// The EX jump's aim.

class QuellinAim : public ShotTest {
protected:
    // The frames the EX jump of the fighter takes until it falls at or below height 1, counted
    // as the jump itself will run: move, then the EX gravity with the terminal hold.
    static int simulatedFrames(Vec3 position, Vec3 velocity, float gravity) {
        int frames = 0;
        do {
            position.x += velocity.x;
            position.y += velocity.y;
            applyGravityStep(gravity * 1.9f, velocity);
            ++frames;
        } while ((velocity.y > 0.0f || position.y > 1.0f) && frames < 120);
        return frames;
    }
};

// An opponent in front at any distance (or at her x) is reached at the end of the simulated
// jump; one behind, or none, leaves the start's 0.08; the steering step is the top speed over
// the jump's frames in every case.
TEST_F(QuellinAim, TheXSpeedLandsOnAnOpponentInFrontAndTheSteeringSpreadsOverTheJump) {
    struct AimCase {
        const char* name;
        bool facingLeft;
        bool opponent;
        float opponentX; // relative to her x
        float expectedVx; // NaN: the distance over the simulated frames
    };
    const float reach = std::nanf("");
    const AimCase cases[] = {
        {"in front, near", false, true, 0.6f, reach},
        {"in front, far", false, true, 3.5f, reach},
        {"in front, facing left", true, true, -2.0f, reach},
        {"at her x", false, true, 0.0f, 0.0f},
        {"behind", false, true, -1.5f, 0.08f},
        {"behind, facing left", true, true, 1.5f, -0.08f},
        {"no opponent", false, false, 0.0f, 0.08f},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* quellin = makeFighter(0, c.facingLeft);
        ASSERT_NE(quellin, nullptr);
        quellin->gravity = 0.00735f;
        quellin->position = Vec3{1.0f, 0.0f, 0.0f};
        const float vx0 = c.facingLeft ? -0.08f : 0.08f;
        quellin->velocity = Vec3{vx0, 0.24f, 0.0f};
        if (c.opponent) {
            LCharacter* opponent = makeFighter(1, !c.facingLeft);
            ASSERT_NE(opponent, nullptr);
            opponent->position = Vec3{1.0f + c.opponentX, 0.0f, 0.0f};
            quellin->opponentHandle = opponent->handle;
        }
        const int n = simulatedFrames(quellin->position, quellin->velocity, quellin->gravity);
        EXPECT_EQ(quellinAimJump(*quellin), n);
        EXPECT_GT(n, 20);
        EXPECT_LT(n, 120);
        const float vx = std::isnan(c.expectedVx) ? c.opponentX / static_cast<float>(n)
                                                  : c.expectedVx;
        EXPECT_FLOAT_EQ(quellin->velocity.x, vx);
        EXPECT_FLOAT_EQ(quellinWorkFloat(*quellin, 5), 0.0f);
        EXPECT_FLOAT_EQ(quellinWorkFloat(*quellin, 6), 0.02f / static_cast<float>(n));
        EXPECT_FLOAT_EQ(quellinWorkFloat(*quellin, 7), 0.02f);
    }
}

// A fighter whose record gives it no weight (or a negative gravity) never falls: the aim gives
// up at the cap and still gives a finite steering step.
TEST_F(QuellinAim, AJumpThatNeverFallsStopsAtTheCap) {
    for (const float gravity : {0.0f, -0.01f}) {
        SCOPED_TRACE(gravity);
        LCharacter* quellin = makeFighter(0, false);
        LCharacter* opponent = makeFighter(1, true);
        ASSERT_TRUE(quellin && opponent);
        quellin->gravity = gravity;
        quellin->velocity = Vec3{0.08f, 0.24f, 0.0f};
        opponent->position = Vec3{2.4f, 0.0f, 0.0f};
        quellin->opponentHandle = opponent->handle;
        EXPECT_EQ(quellinAimJump(*quellin), 120);
        EXPECT_FLOAT_EQ(quellin->velocity.x, 2.4f / 120.0f);
        EXPECT_TRUE(std::isfinite(quellinWorkFloat(*quellin, 6)));
        EXPECT_FLOAT_EQ(quellinWorkFloat(*quellin, 6), 0.02f / 120.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Her entry as a partner and her arrival, on bare fighters: the caller on the left facing right
// (or on the right facing left) and the caller's opponent, her target, in front of it.

class QuellinPartnerEntry : public ShotTest {
protected:
    struct Trio {
        LCharacter* caller = nullptr;
        LCharacter* target = nullptr;
        LCharacter* partner = nullptr;
    };
    Trio makeTrio(bool callerFacesLeft, bool withTarget, std::uint8_t variant) {
        Trio t;
        t.caller = makeFighter(0, callerFacesLeft);
        t.partner = makeFighter(0, false);
        t.caller->position = Vec3{callerFacesLeft ? 2.0f : -1.0f, 0.0f, 0.0f};
        if (withTarget) {
            t.target = makeFighter(1, !callerFacesLeft);
            t.target->position = Vec3{callerFacesLeft ? -0.5f : 0.5f, 0.0f, 0.0f};
            t.partner->partnerTarget = t.target->handle;
        }
        t.partner->gravity = 0.00735f;
        t.partner->position = Vec3{7.0f, 0.5f, 0.0f}; // where the call left her
        t.partner->velocity = Vec3{0.01f, 0.02f, 0.0f};
        t.partner->mainFighter = t.caller->handle;
        t.partner->partnerVariant = variant;
        return t;
    }
};

// Variant 1 drops from height 2, 4 behind the point 1 short of the target, at the speed that
// reaches that point in the frames its entry counted (a fall at rest from 2); variants 2 and 3
// glide from 3.4 behind their point, 0.4 or 0.5 short of the target (the caller's x without
// one), reaching it and the ground in 16 frames. (The played arrivals are in quellin_test.cpp.)
TEST_F(QuellinPartnerEntry, EachVariantAimsAtItsPointOverItsFrames) {
    struct EntryCase {
        const char* name;
        std::uint8_t variant;
        bool callerFacesLeft;
        bool target;
        float landing; // x
        float start;   // x
        std::uint16_t motion;
    };
    const EntryCase cases[] = {
        {"drop, facing right", 1, false, true, -0.5f, -4.5f, 7210},
        {"drop, facing left", 1, true, true, 0.5f, 4.5f, 7210},
        {"glide 2, facing right", 2, false, true, 0.1f, -3.3f, 740},
        {"glide 3, facing left", 3, true, true, -0.0f, 3.4f, 740},
        {"glide 2 without a target: the caller's x", 2, false, false, -1.0f, -4.4f, 740},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Trio t = makeTrio(c.callerFacesLeft, c.target, c.variant);
        ASSERT_TRUE(t.caller && t.partner);
        quellinPartnerEnter(t.partner);
        EXPECT_EQ(t.partner->motionId, c.motion);
        EXPECT_NEAR(t.partner->position.x, c.start, 1e-5f);
        EXPECT_FLOAT_EQ(t.partner->position.y, 2.0f);
        EXPECT_EQ(t.partner->facingFlags & LCharacter::FACING_LEFT,
                  c.callerFacesLeft ? LCharacter::FACING_LEFT : 0);
        const int frames = c.variant == 1 ? quellinWork(*t.partner, 3) : 16;
        if (c.variant == 1) {
            EXPECT_GT(frames, 10);
            EXPECT_LT(frames, 120);
            EXPECT_FLOAT_EQ(t.partner->velocity.y, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(t.partner->velocity.y * 16.0f, -2.0f);
        }
        EXPECT_NEAR(t.partner->position.x + t.partner->velocity.x * static_cast<float>(frames),
                    c.landing, 1e-4f);
    }
}

// Without a target the drop only takes its motion: she stays where the call put her, at the
// speed she had.
TEST_F(QuellinPartnerEntry, ADropWithoutATargetStaysWhereTheCallPutHer) {
    const Trio t = makeTrio(false, false, 1);
    ASSERT_TRUE(t.caller && t.partner);
    quellinPartnerEnter(t.partner);
    EXPECT_EQ(t.partner->motionId, 7210);
    EXPECT_FLOAT_EQ(t.partner->position.x, 7.0f);
    EXPECT_FLOAT_EQ(t.partner->position.y, 0.5f);
    EXPECT_FLOAT_EQ(t.partner->velocity.x, 0.01f);
    EXPECT_FLOAT_EQ(t.partner->velocity.y, 0.02f);
}

} // namespace quellin_unit_tests
