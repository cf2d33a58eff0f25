// How often each character unit's action hook runs in a logic step: once, and a second time
// only in a step whose move started after the input phase (the new action's first frame, run in
// that step on purpose). A unit whose hooks changed its action on every idle step would run the
// hook twice a step and play at twice its pace. Side 0 plays the unit standing, crouching and
// walking from the script, its hook wrapped by one that counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace unit_action_update_tests {

// One run of the unit's action hook: the action it ran for and that action's frame count.
struct HookRun {
    std::uint16_t actionId;
    std::int16_t actionFrame;
};

// The hook the counter stands in for, and the runs of every step so far (the last entry is the
// step that is running).
FighterHook unitHook = nullptr;
std::vector<std::vector<HookRun>>* runsByStep = nullptr;

void countedActionUpdate(LCharacter* fighter) {
    if (runsByStep && fighter)
        runsByStep->back().push_back({fighter->actionId, fighter->actionFrame});
    unitHook(fighter);
}

// What side 0 holds, and the action it settles into, over steps first to last.
struct Window {
    int first;
    int last;
    std::uint16_t settledAction;
};
constexpr Window STANDING{2, 59, 1};
constexpr Window CROUCHING{60, 139, 6};
constexpr Window STANDING_AGAIN{140, 199, 1};
constexpr Window WALKING{200, 259, 2};
constexpr Window WINDOWS[] = {STANDING, CROUCHING, STANDING_AGAIN, WALKING};
// Steps a window's start may take to settle (the crouch and the stand-up run their motions).
constexpr int SETTLE_STEPS = 30;

std::vector<std::vector<HookRun>> playCounted(std::int32_t character) {
    const std::string text = "seed 5\nstage 1\nplay 3\nmain 0 " + std::to_string(character) +
                             "\nmain 1 8\nsteps 260\n" +
                             script_run::during(CROUCHING.first, CROUCHING.last, "D") +
                             script_run::during(WALKING.first, WALKING.last, "R");
    std::vector<std::vector<HookRun>> runs(1);
    runsByStep = &runs;
    unitHook = nullptr;
    const script_run::UnitScriptRun played =
        script_run::playUnitScript(text, script_run::projectRoot(), BattleRunOptions{},
                                   [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                                       LCharacter* fighter = runner.fighter(0, true);
                                       if (fighter && !unitHook) {
                                           unitHook = fighter->hooks.onActionUpdate;
                                           fighter->hooks.onActionUpdate = &countedActionUpdate;
                                       }
                                       runs.emplace_back();
                                   });
    runsByStep = nullptr;
    EXPECT_EQ(played.code, 0) << played.error;
    EXPECT_NE(unitHook, nullptr) << "side 0's fighter never appeared";
    return runs;
}

std::string describe(const std::vector<HookRun>& runs) {
    std::string text;
    for (const HookRun& run : runs)
        text += " " + std::to_string(run.actionId) + "@" + std::to_string(run.actionFrame);
    return text.empty() ? " none" : text;
}

TEST(UnitActionUpdates, EachUnitsHookRunsOnceAStepAndTwiceOnlyWhereAMoveStarts) {
    struct UnitCase {
        const char* name;
        std::int32_t character;
    };
    const UnitCase units[] = {{"Tovan", 1},   {"Oswen", 5},      {"Quellin", 6}, {"Vaskor", 8}, {"Harvo", 10},
                              {"Tobrel", 12}, {"Snerravel", 14}, {"Lirae", 16}};
    for (const UnitCase& unit : units) {
        SCOPED_TRACE(unit.name);
        const std::vector<std::vector<HookRun>> runs = playCounted(unit.character);
        ASSERT_GT(runs.size(), static_cast<std::size_t>(WALKING.last));
        // Settled in a window, one run a step, for the window's action.
        for (const Window& window : WINDOWS) {
            for (int step = window.first + SETTLE_STEPS; step <= window.last; ++step) {
                const std::vector<HookRun>& inStep = runs[static_cast<std::size_t>(step)];
                ASSERT_EQ(inStep.size(), 1u) << "step " << step << ":" << describe(inStep);
                EXPECT_EQ(inStep[0].actionId, window.settledAction) << "step " << step;
            }
        }
        // The crouch starts in the move-start phase of the step down is first held: the stand's
        // update, then the crouch's first frame in the same step.
        const std::vector<HookRun>& crouchStart = runs[static_cast<std::size_t>(CROUCHING.first)];
        ASSERT_EQ(crouchStart.size(), 2u) << describe(crouchStart);
        EXPECT_EQ(crouchStart[0].actionId, 1);
        EXPECT_EQ(crouchStart[1].actionId, 5);
        EXPECT_EQ(crouchStart[1].actionFrame, 0);
    }
}

} // namespace unit_action_update_tests
