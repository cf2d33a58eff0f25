// Two fighters moved from their pads through a walk, a dash, jumps with an air attack and their
// landings, a crouching attack and a back dash compute the same fighter states at every step
// when the same scripts run again from fresh spawns.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "game/battle/battle_app_access.h"
#include "game/battle/object_manager.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/seeded_generators.h"

namespace movement_determinism_tests {

namespace {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::sideInput;
using fighter_phase_fixture::sideInputSlot;

constexpr std::uint32_t MOVE_B1 = 0x10; // game button 1 by the default mapping
constexpr std::uint32_t MOVE_UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t MOVE_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t MOVE_LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t MOVE_RIGHT = CommandInput::DIRECTION_RIGHT;

const GeneratorState MOVE_ENGINE_GENERATOR{};
const GeneratorState MOVE_GAME_GENERATOR{0x2468ace0u, 11u, 22u, 33u};

FixtureMotion movementMotion(std::uint16_t anime, std::uint16_t frames, bool loop,
                             std::uint16_t mask = 0) {
    return fighter_fixture::boxedMotion(anime, frames, loop, mask);
}

// The stand, crouch, walks, both dashes, the jump with its air frames (which allow the air
// attacks), the landing and the attacks, each long enough to be seen; the air attack outlasts
// its fall, so it ends in the landing with recovery.
FighterFixtureDesc movementMotions() {
    FighterFixtureDesc desc;
    desc.motions = {
        movementMotion(110, 4, true),       movementMotion(210, 3, false),
        movementMotion(220, 4, true),       movementMotion(230, 3, false),
        movementMotion(320, 8, true),       movementMotion(420, 8, true),
        movementMotion(510, 3, false),      movementMotion(520, 4, false),
        movementMotion(521, 6, true),       movementMotion(530, 4, false),
        movementMotion(540, 4, false),      movementMotion(620, 6, false),
        movementMotion(640, 4, false),      movementMotion(710, 3, false),
        movementMotion(720, 4, true, 0x07), movementMotion(730, 4, true, 0x07),
        movementMotion(740, 4, true, 0x07), movementMotion(750, 4, false),
        movementMotion(1110, 10, false),    movementMotion(1210, 40, false),
    };
    return desc;
}

// One side's script, from its fighter's point of view: forward and back are the directions
// toward and away from the opponent at the start.
struct MoveScript {
    std::uint32_t forward;
    std::uint32_t back;
};

void walkAndDash(ScriptedInput& input, const MoveScript& s) {
    // The walk outlasts the dash command's window, so the dash comes from the two taps.
    input.hold(s.forward, 16).hold(0, 3);
    input.hold(s.forward, 1).hold(0, 1).hold(s.forward, 1).hold(0, 30);
}

void jumps(ScriptedInput& input) {
    input.hold(MOVE_UP, 1).hold(0, 60);                             // plain jump
    input.hold(MOVE_UP, 1).hold(0, 8).hold(MOVE_B1, 1).hold(0, 60); // with an air attack
}

void crouchAttack(ScriptedInput& input) {
    input.hold(MOVE_DOWN, 4).hold(MOVE_DOWN | MOVE_B1, 1).hold(MOVE_DOWN, 14).hold(0, 10);
}

void backDash(ScriptedInput& input, const MoveScript& s) {
    input.hold(s.back, 1).hold(0, 1).hold(s.back, 1).hold(0, 30);
}

// A fighter's own hash leaves out the parts every object shares (position, velocity, the
// frame data), which the whole battle's hash of the step covers.
struct StepHashes {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint64_t battle = 0;
    bool operator==(const StepHashes&) const = default;
};

struct MoveRun {
    std::vector<StepHashes> hashes;
    std::set<std::uint16_t> firstActions;
    std::set<std::uint16_t> secondActions;
};

class MovementDeterminismTest : public FighterPhaseTest {
protected:
    // One run from a fresh battle: the generators seeded alike, fresh inputs, the lock word
    // free, the collision world and the object manager reset by spawnPair.
    MoveRun runScripts() {
        MoveRun run;
        SeededGenerators generators(MOVE_ENGINE_GENERATOR, MOVE_GAME_GENERATOR);
        sideInputSlot(0).emplace();
        sideInputSlot(1).emplace();
        setBattleLockWord(state(), 0);
        spawnPair(movementMotions());
        if (!first || !second)
            return run;
        first->position.x = -1.5f;
        second->position.x = 1.5f;

        const MoveScript left{MOVE_RIGHT, MOVE_LEFT};
        const MoveScript right{MOVE_LEFT, MOVE_RIGHT};
        ScriptedInput& firstInput = sideInput(0);
        firstInput.hold(0, 2);
        walkAndDash(firstInput, left);
        jumps(firstInput);
        crouchAttack(firstInput);
        backDash(firstInput, left);
        // The other side runs the pieces in another order.
        ScriptedInput& secondInput = sideInput(1);
        secondInput.hold(0, 5);
        crouchAttack(secondInput);
        backDash(secondInput, right);
        jumps(secondInput);
        walkAndDash(secondInput, right);

        const std::size_t length = std::max(firstInput.remaining(), secondInput.remaining());
        for (std::size_t i = 0; i < length; ++i) {
            step();
            StateHasher battle;
            run.hashes.push_back({fighterHash(*first), fighterHash(*second),
                                  hashBattleState(battle, battleObjectManager().get())});
            run.firstActions.insert(first->actionId);
            run.secondActions.insert(second->actionId);
        }
        return run;
    }
};

// The first step at which the runs differ, -1 when they agree at every step.
int firstDifference(const MoveRun& a, const MoveRun& b) {
    if (a.hashes.size() != b.hashes.size())
        return 0;
    for (std::size_t i = 0; i < a.hashes.size(); ++i)
        if (!(a.hashes[i] == b.hashes[i]))
            return static_cast<int>(i);
    return -1;
}

TEST_F(MovementDeterminismTest, TheSameScriptsFromFreshSpawnsGiveTheSameStatesAtEveryStep) {
    const MoveRun once = runScripts();
    ASSERT_FALSE(once.hashes.empty());
    // Walk, dash, jump start and jump, air attack, landing with recovery, landing, crouching
    // attack, back dash.
    const std::set<std::uint16_t> reached = {2, 4, 11, 12, 56, 14, 13, 44, 9};
    for (std::uint16_t action : reached) {
        EXPECT_TRUE(once.firstActions.count(action)) << "first never reached " << action;
        EXPECT_TRUE(once.secondActions.count(action)) << "second never reached " << action;
    }
    const MoveRun again = runScripts();
    EXPECT_EQ(firstDifference(once, again), -1);
}

} // namespace

} // namespace movement_determinism_tests
