// Two fighters stepped through the same script twice compute the same fighter states at every
// step, also when the engine generator (trails and voices only) starts elsewhere: both peers of
// a match must agree whatever each one's effects drew.
#include <cstdint>
#include <vector>

#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/seeded_generators.h"

namespace fighter_phase_determinism_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::sideInput;
using fighter_phase_fixture::sideInputSlot;

constexpr std::uint16_t TEST_MOVE_ACTION = 31;
constexpr std::uint16_t TEST_MOVE_MOTION = 1010;
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t DEVICE_BUTTON_1 = 0x10;
constexpr int RUN_STEPS = 110;
constexpr int CROSSING_STEP = 30;
// The lock word's changes: input locked, input off, free again.
constexpr int LOCK_STEPS[][2] = {{60, 1}, {70, 2}, {80, 0}};

const GeneratorState GAME_GENERATOR{0x2468ace0u, 11u, 22u, 33u};
const GeneratorState ENGINE_GENERATOR{};
const GeneratorState OTHER_ENGINE_GENERATOR{0x13579bdfu, 97u, 89u, 83u};

// The stand motions and the test move: six frames with a hurt box and an attack box.
FighterFixtureDesc determinismMotions() {
    FighterFixtureDesc desc = fighter_fixture::standMotions();
    FixtureMotion move;
    move.animeId = TEST_MOVE_MOTION;
    move.frameCount = 6;
    FixtureBoxKey key;
    key.groups[0].push_back(FixtureBox{Vec3{0.5f, 1.0f, 0.0f}, Vec3{0.3f, 0.2f, 0.3f}});
    key.groups[1].push_back(FixtureBox{Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.4f, 1.0f, 0.4f}});
    move.boxKeys.push_back(key);
    move.cancelMask = 0;
    desc.motions.push_back(move);
    return desc;
}

// Button 1 starts the test move.
bool startTestMove(LCharacter* fighter) {
    if (!fighter->commandInput.wasPressedRecently(CommandInput::BUTTON_1))
        return false;
    fighter->beginAction(true, true);
    fighter->actionId = TEST_MOVE_ACTION;
    fighter->motionId = TEST_MOVE_MOTION;
    return true;
}

struct StepHashes {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const StepHashes&) const = default;
};

struct ScriptRun {
    std::vector<StepHashes> hashes;
    // What the script made happen, so that a run that does nothing cannot pass.
    bool bothStartedTheMove = false;
    bool firstTurned = false;
    bool inputLockSeen = false;
    std::int64_t engineDraws = 0;
};

// The first step at which the runs differ, -1 when they agree at every step.
int firstDifference(const ScriptRun& a, const ScriptRun& b) {
    if (a.hashes.size() != b.hashes.size())
        return 0;
    for (std::size_t i = 0; i < a.hashes.size(); ++i)
        if (!(a.hashes[i] == b.hashes[i]))
            return static_cast<int>(i);
    return -1;
}

class PhaseDeterminismTest : public FighterPhaseTest {
protected:
    // One run from a fresh battle, set up as a scene set-up sets it up: the collision world and
    // the object manager reset by spawnPair, the lock word free, the game generator seeded
    // alike, fresh inputs.
    ScriptRun runScript(const GeneratorState& engineGenerator) {
        ScriptRun run;
        SeededGenerators generators(engineGenerator, GAME_GENERATOR);
        sideInputSlot(0).emplace();
        sideInputSlot(1).emplace();
        setBattleLockWord(state(), 0);
        spawnPair(determinismMotions());
        if (!first || !second)
            return run;
        generators.mark();
        first->hooks.onTryAttack1 = &startTestMove;
        second->hooks.onTryAttack1 = &startTestMove;

        // Walking toward each other, a button from a standstill, crouching, walking on after
        // the crossing and through the lock changes, a second button once the input is free
        // again.
        sideInput(0)
            .hold(RIGHT, 12)
            .hold(0, 3)
            .hold(DEVICE_BUTTON_1, 1)
            .hold(0, 10)
            .hold(DOWN, 6)
            .hold(LEFT, 40)
            .hold(0, 16)
            .hold(DEVICE_BUTTON_1, 1);
        sideInput(1)
            .hold(LEFT, 20)
            .hold(0, 3)
            .hold(DEVICE_BUTTON_1, 1)
            .hold(0, 15)
            .hold(RIGHT, 30)
            .hold(LEFT, 20)
            .hold(0, 3)
            .hold(DEVICE_BUTTON_1, 1);

        const std::uint8_t startFacing = first->facingFlags & LCharacter::FACING_INPUT_LEFT;
        bool firstMoved = false;
        bool secondMoved = false;
        for (int i = 0; i < RUN_STEPS; ++i) {
            if (i == CROSSING_STEP)
                first->position.x = second->position.x + 1.0f;
            for (const auto& change : LOCK_STEPS)
                if (i == change[0])
                    setBattleLockWord(state(), change[1]);
            step();
            run.hashes.push_back({fighterHash(*first), fighterHash(*second)});
            firstMoved |= first->actionId == TEST_MOVE_ACTION;
            secondMoved |= second->actionId == TEST_MOVE_ACTION;
            run.firstTurned |= (first->facingFlags & LCharacter::FACING_INPUT_LEFT) != startFacing;
            run.inputLockSeen |= first->commandInput.isLocked();
        }
        run.bothStartedTheMove = firstMoved && secondMoved;
        run.engineDraws = generators.firstDrawsSinceMark();
        return run;
    }
};

TEST_F(PhaseDeterminismTest, TheSameScriptGivesTheSameFighterStatesAtEveryStep) {
    const ScriptRun once = runScript(ENGINE_GENERATOR);
    ASSERT_EQ(once.hashes.size(), static_cast<std::size_t>(RUN_STEPS));
    EXPECT_TRUE(once.bothStartedTheMove);
    EXPECT_TRUE(once.firstTurned);
    EXPECT_TRUE(once.inputLockSeen);
    // The states change along the run.
    EXPECT_NE(once.hashes.front().first, once.hashes.back().first);
    EXPECT_NE(once.hashes.front().second, once.hashes.back().second);

    const ScriptRun again = runScript(ENGINE_GENERATOR);
    EXPECT_EQ(firstDifference(once, again), -1);
}

TEST_F(PhaseDeterminismTest, TheEngineGeneratorsStartDoesNotReachTheFighterStates) {
    const ScriptRun once = runScript(ENGINE_GENERATOR);
    const ScriptRun elsewhere = runScript(OTHER_ENGINE_GENERATOR);
    // The engine generator is drawn along the run, from different states.
    EXPECT_GT(once.engineDraws, 0);
    EXPECT_GT(elsewhere.engineDraws, 0);
    EXPECT_EQ(firstDifference(once, elsewhere), -1);
}

} // namespace fighter_phase_determinism_tests
