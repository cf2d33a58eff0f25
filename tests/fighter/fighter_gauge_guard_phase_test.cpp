// What the fighter's later phases do over steps: gauge 3 and gauge 1 regenerate at their rates,
// the special battle kind keeps every gauge full, a partner's fourth attack slows the match down,
// and the computer guard rolls the game generator once a step when it may guard.
#include <string>
#include <vector>

#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/seeded_generators.h"

namespace fighter_gauge_guard_phase_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;

// The tests share one pattern: spawn the fighters, hold them in an action, run a step to settle,
// then write the fields under test directly and compare them after further steps. Most go through
// a table of cases on the same fighters, so whatever a case changes must be set again or put back
// before the next.
class GaugePhaseTest : public FighterPhaseTest {
protected:
    // The steps (1 the first) in which the first fighter's gauge 3 rose, over stepCount steps
    // from an empty gauge whose countdown has run out.
    std::vector<int> gauge3RiseSteps(int stepCount) {
        // Both fields are needed: with the countdown at 0 the first step already gives a rise, so
        // the steps returned do not depend on what ran before.
        first->gauge3 = 0;
        first->gauge3RegenCountdown = 0;
        std::vector<int> rises;
        for (int i = 1; i <= stepCount; ++i) {
            // Taken anew in each iteration, so the list holds the steps of the rises and not their
            // size. A fall or an unchanged gauge adds nothing.
            const std::int16_t before = first->gauge3;
            step();
            if (first->gauge3 > before)
                rises.push_back(i);
        }
        return rises;
    }
};

TEST_F(GaugePhaseTest, Gauge3RisesEvery12StepsAtOrBelow55PercentOfHitPointsElseEvery18) {
    spawnPair();
    holdAction(*first);
    step();
    // 55% of 1001 is 550.55, which counts as 550.
    const struct {
        // The pairs sit on both sides of the limit: 551 of 1000 is above 55% and keeps the period
        // of 18, 550 is exactly on it and gets 12. With a maximum of 1001 the switch still falls
        // between 551 and 550.
        std::int16_t hpMax;
        std::int16_t hp;
        int period;
    } cases[] = {
        {1000, 1000, 18}, {1000, 551, 18}, {1000, 550, 12},
        {1000, 1, 12},    {1001, 551, 18}, {1001, 550, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.hpMax);
        first->hpMax = c.hpMax;
        first->hp = c.hp;
        std::vector<int> expected;
        // The first rise is in step 1 and the others follow one period apart: 1, 19, 37 for a
        // period of 18 and 1, 13, 25, 37 for 12.
        for (int s = 1; s <= 40; s += c.period)
            expected.push_back(s);
        EXPECT_EQ(gauge3RiseSteps(40), expected);
    }
}

TEST_F(GaugePhaseTest, Gauge3HoldsInActions271And34UnderALockAndForAnUnregisteredFighter) {
    spawnPair();
    holdAction(*first);
    step();
    // The action and the flags are kept here because the cases overwrite them. Each case ends by
    // putting them back, so only one condition at a time holds the gauge.
    const std::uint16_t stand = first->actionId;
    const std::uint8_t registered = first->fighterFlags;
    const struct {
        const char* name;
        std::uint16_t action;
        std::int32_t lock;
        bool unregistered;
    } cases[] = {
        {"action 271", 271, 0, false},
        {"action 34", 34, 0, false},
        {"lock word 1", stand, 1, false},
        {"no registered main fighter", stand, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first->actionId = c.action;
        setBattleLockWord(state(), c.lock);
        if (c.unregistered)
            first->fighterFlags &=
                static_cast<std::uint8_t>(~LCharacter::FIGHTER_REGISTERED_PLAYER);
        // The helper empties the gauge and its countdown, so a fighter free to regenerate would
        // rise in step 1. 30 steps also cover the longer period of 18, which rules out a rise that
        // merely comes late.
        EXPECT_TRUE(gauge3RiseSteps(30).empty());
        first->actionId = stand;
        setBattleLockWord(state(), 0);
        first->fighterFlags = registered;
    }
    // Back in the stand it rises at once.
    EXPECT_EQ(gauge3RiseSteps(1), std::vector<int>{1});
}

TEST_F(GaugePhaseTest, Gauge1GainsAPointEverySecondStepInColour6AndTheSpecialBattleKinds) {
    spawnPair();
    holdAction(*first);
    step();
    const std::uint8_t registered = first->fighterFlags;
    const struct {
        const char* name;
        std::uint8_t colour;
        std::int32_t battleKind;
        std::int32_t lock;
        bool unregistered;
        bool attackOpen;
        // The points expected after 10 steps. Colour 6 is tested in battle kind 0, and kinds 1 and
        // 2 in colour 0, so either condition is shown to be enough alone. The last three rows add
        // one obstacle each to the colour that otherwise gains 5.
        int gain;
    } cases[] = {
        {"colour 6", 6, 0, 0, false, false, 5},
        {"battle kind 1", 0, 1, 0, false, false, 5},
        {"battle kind 2", 0, 2, 0, false, false, 5},
        {"colour 0", 0, 0, 0, false, false, 0},
        {"colour 7", 7, 0, 0, false, false, 0},
        {"colour 6 under lock word 1", 6, 0, 1, false, false, 0},
        {"colour 6, not a registered main fighter", 6, 0, 0, true, false, 0},
        {"colour 6 with an attack chain open", 6, 0, 0, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first->colorIndex = c.colour;
        first->battleKind = c.battleKind;
        setBattleLockWord(state(), c.lock);
        if (c.unregistered)
            first->fighterFlags &=
                static_cast<std::uint8_t>(~LCharacter::FIGHTER_REGISTERED_PLAYER);
        // This writes the whole field and not just bit 0x40, so the open attack chain of one case
        // cannot reach the next.
        first->counterFlags = c.attackOpen ? 0x40 : 0;
        first->gauge1 = 0;
        // The phase is reset with the gauge so that every case starts at the same point of the
        // two-step cycle. One point every second step makes 5 in 10 steps.
        first->gauge1RegenPhase = 0;
        steps(10);
        EXPECT_EQ(first->gauge1, c.gain);
        first->fighterFlags = registered;
        setBattleLockWord(state(), 0);
    }
}

TEST_F(GaugePhaseTest, BattleKind3KeepsAllThreeGaugesFullUnlessTheBattleIsLocked) {
    spawnPair();
    holdAction(*first);
    first->battleKind = 3;
    step();
    for (const std::int16_t spent : {0, 100, 2999}) {
        SCOPED_TRACE(spent);
        first->gauge1 = spent;
        first->gauge2 = spent;
        // Gauge 3 is full at 100, far below the other two, so the remainder keeps its start under
        // that: 0, 100 and 2999 become 0, 0 and 99.
        first->gauge3 = static_cast<std::int16_t>(spent % 100);
        step();
        EXPECT_EQ(first->gauge1, 3000);
        EXPECT_EQ(first->gauge2, 4000);
        EXPECT_EQ(first->gauge3, 100);
    }
    setBattleLockWord(state(), 1);
    // Three different values, all well below full, so a refill of any one gauge would show. They
    // must also survive three steps unchanged, which excludes slow regeneration as well.
    first->gauge1 = 10;
    first->gauge2 = 20;
    first->gauge3 = 30;
    steps(3);
    EXPECT_EQ(first->gauge1, 10);
    EXPECT_EQ(first->gauge2, 20);
    EXPECT_EQ(first->gauge3, 30);
}

TEST_F(GaugePhaseTest, ARegisteredPartnerInAction311RequestsSlowMotionEveryStep) {
    constexpr std::int32_t PARTNER_CHARACTER = 10;
    load(1, PARTNER_CHARACTER);
    spawnPair();
    LCharacter* partner =
        spawnCharacter(LCharacter::KIND_PARTNER, false, 0, PARTNER_CHARACTER, 0,
                       LCharacter::INPUT_SLOT_NONE, LCharacter::CONTROL_NONE, nullptr, nullptr, 1);
    ASSERT_TRUE(partner);
    // The registered bit is checked first, since without it the partner's case could fail for a
    // reason unrelated to the action.
    ASSERT_NE(partner->fighterFlags & LCharacter::FIGHTER_REGISTERED_PARTNER, 0);
    holdAction(*partner);
    holdAction(*first);
    step();
    // The mode's calls are compared as text, so the expected entry is built with the partner's own
    // handle.
    const std::string request = "requestSlowMotion(" + std::to_string(partner->handle) + ",1,0.5)";

    const struct {
        const char* name;
        LCharacter* fighter;
        std::uint16_t action;
        bool requests;
    } cases[] = {
        {"partner in 311", partner, 311, true},
        {"partner in 310", partner, 310, false},
        {"main fighter in 311", first, 311, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t action = c.fighter->actionId;
        c.fighter->actionId = c.action;
        mode->calls.clear();
        steps(3);
        // The whole list is compared: three equal entries for three steps prove a request in each
        // step and not only on entering the action, and the other cases must leave the list empty.
        EXPECT_EQ(mode->calls,
                  c.requests ? std::vector<std::string>(3, request) : std::vector<std::string>{});
        c.fighter->actionId = action;
    }
}

TEST_F(GaugePhaseTest, TheComputerGuardDrawsOneGameValueInEveryStepItMayGuard) {
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};
    spawnPair();
    holdAction(*first);
    holdAction(*second);
    step();
    // Control mode 2 (no input of its own) is not device-driven and, unlike the computer
    // opponent, has no think step of its own that could draw as well.
    const struct {
        const char* name;
        std::uint8_t inputSlot;
        std::uint32_t controlMode;
        // With 3 at the start, three of the five steps pass without a draw while the hold runs
        // down to 0, and the remaining two draw once each.
        std::int16_t guardHold;
        std::int16_t hitStop;
        float pendingHitStop;
        std::int64_t draws;
        std::int16_t guardHoldAfter;
    } cases[] = {
        {"device-driven", 0, LCharacter::CONTROL_DEVICE, 0, -1, 0.0f, 0, 0},
        {"not device-driven", 0, LCharacter::CONTROL_NONE, 0, -1, 0.0f, 5, 0},
        {"no input slot", LCharacter::INPUT_SLOT_NONE, LCharacter::CONTROL_NONE, 0, -1, 0.0f, 0, 0},
        {"a guard held for 3 steps", 0, LCharacter::CONTROL_NONE, 3, -1, 0.0f, 2, 0},
        {"hit-stopped", 0, LCharacter::CONTROL_NONE, 0, 100, 0.0f, 0, 0},
        {"hit-stop pending", 0, LCharacter::CONTROL_NONE, 0, -1, 100.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        first->inputSlot = c.inputSlot;
        first->controlMode = c.controlMode;
        // The guard rate, reaction chance and level factor below are the same in every case, so a
        // different number of draws can only come from the columns of the table.
        first->cpuState.guardHold = c.guardHold;
        first->cpuState.guardRate = 50;
        first->cpuState.reactionChance = 1.0f;
        first->cpuState.levelFactor = 1.0f;
        // A count of 100 outlasts the five steps, so the fighter is stopped throughout. The cases
        // without hit-stop use -1, not 0.
        first->hitStopCount = c.hitStop;
        first->pendingHitStop = c.pendingHitStop;
        // Marked just before the steps, so draws made while spawning or in earlier cases are not
        // counted.
        generators.mark();
        steps(5);
        EXPECT_EQ(generators.secondDrawsSinceMark(), c.draws);
        EXPECT_EQ(first->cpuState.guardHold, c.guardHoldAfter);
        first->hitStopCount = -1;
        first->pendingHitStop = 0.0f;
    }
}

} // namespace fighter_gauge_guard_phase_tests
