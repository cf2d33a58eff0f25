// Pimsy's move set played as whole battles over the generated content: Pimsy (character 9)
// against Tovan (character 1, whose unit is not built, as a placeholder). Each step the test
// records her, the spawns and the sounds of the step, and reads the move starts and her normals
// frame by frame from those records; every motion she binds is checked against her manifest.
// The determinism battle is played twice per seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace pimsy_tests {

using script_run::at;
using script_run::during;
using script_run::PatternFacing;

struct Snap {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::uint16_t frame = 0;
    std::uint8_t actionStep = 0;
    std::uint8_t variant = 0;
    std::int16_t gauge1 = 0;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    std::int32_t words[9] = {};
    std::uint32_t shot0 = 0;
    bool grounded = false;
};

struct Step {
    Snap pimsy;
    std::vector<RecordedSpawn> spawns;
    std::vector<std::int64_t> sounds;
};

struct PimsyRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<Step> steps;
    std::vector<std::string> unlisted;

    const Snap& at(int i) const { return steps[static_cast<std::size_t>(i)].pimsy; }
    int firstIn(const std::set<std::uint16_t>& actions, int start = 0) const {
        for (int i = start; i < static_cast<int>(steps.size()); ++i)
            if (actions.count(at(i).actionId) != 0)
                return i;
        return -1;
    }
    std::vector<std::int32_t> shotIds() const {
        std::vector<std::int32_t> ids;
        for (const Step& s : steps)
            for (const RecordedSpawn& spawn : s.spawns)
                if (spawn.call == SpawnCall::SHOT)
                    ids.push_back(spawn.id);
        return ids;
    }
};

float wordFloat(const Snap& s, int k) {
    return std::bit_cast<float>(s.words[k]);
}

struct PlayOptions {
    int side = 0;
    bool simple = false;
    // Gauge 1 held at this value before step holdUntil; negative: left alone.
    std::int16_t gauge1 = -1;
    int holdUntil = 0;
};

constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

PimsyRun playPimsy(const std::string& text, const PlayOptions& options = {}) {
    PimsyRun run;
    SoundRecorder sounds;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* pimsy = runner.fighter(options.side, true);
            Step step;
            if (pimsy) {
                if (options.simple)
                    pimsy->inputStyleSource = &SIMPLE_INPUT_STYLE;
                Snap& s = step.pimsy;
                s.exists = true;
                s.actionId = pimsy->actionId;
                s.motionId = pimsy->motionId;
                s.frame = pimsy->frameEvents.frame;
                s.actionStep = pimsy->actionStep;
                s.variant = pimsy->strengthVariant;
                s.gauge1 = pimsy->gauge1;
                s.x = pimsy->position.x;
                s.y = pimsy->position.y;
                s.vx = pimsy->velocity.x;
                for (int k = 0; k < 9; ++k)
                    s.words[k] = pimsy->actionWords[k];
                s.shot0 = pimsy->ownedShots[0];
                s.grounded = (pimsy->contactFlags & LMove::CONTACT_GROUNDED) != 0;
                if (options.gauge1 >= 0 && static_cast<int>(run.steps.size()) + 1 < options.holdUntil)
                    pimsy->gauge1 = options.gauge1;
            }
            for (const SoundCall& call : sounds.callsOf("playSe"))
                if (!call.arguments.empty())
                    step.sounds.push_back(call.arguments[0]);
            sounds.clear();
            step.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(step);
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    run.unlisted = played.unlistedMotions;
    return run;
}

std::string head(int steps, int side = 0, int playType = 4, int seed = 41) {
    const int other = 1 - side;
    return "seed " + std::to_string(seed) + "\nstage 1\nplay " + std::to_string(playType) +
           "\nmain " + std::to_string(side) + " 9\nmain " + std::to_string(other) +
           " 1\ntraining " + std::to_string(side) + " gauge1 6\nsteps " + std::to_string(steps) +
           "\n";
}

const std::set<std::uint16_t> HER_STARTS = {32,  33,  38,  41,  46,  70,  71,  72,  73,  78, 79,
                                             80,  81,  113, 119, 125, 131, 197, 208};

struct StartCase {
    const char* name;
    std::string input;
    int from; // the first step the start may come on
    bool left;
    std::int16_t gauge1;
    bool simple;
    std::uint16_t action; // 0: none of her starts
    std::uint16_t motion;
    std::uint8_t variant;
    std::int16_t gaugeChange;
    std::int64_t sound; // 0: no EX sound
};

script_run::PatternLines pattern(int number, int step, bool left) {
    return script_run::commandPattern(number, step, left ? 1 : 0,
                                      left ? PatternFacing::LEFT : PatternFacing::RIGHT);
}

// Her move starts: the command (or input style 1's shortcut) gives the action, motion and
// strength, with the EX price and sound or the special's gain; priorities and the gauge gates.
TEST(PimsyStarts, EachCommandStartsItsMove) {
    const auto icicle1 = pattern(1, 60, false);
    const auto icicleEx = pattern(3, 60, false);
    const auto reflector0Left = pattern(8, 60, true);
    const auto capture2 = pattern(66, 60, false);
    const auto iceOnIce = pattern(84, 60, false);
    const auto captureSuper = pattern(80, 60, false);
    const auto secondForm = pattern(85, 60, false);
    const StartCase cases[] = {
        {"icicle corn 1", icicle1.text, icicle1.complete, false, 2000, false, 71, 2010, 1, 25, 0},
        {"icicle corn EX", icicleEx.text, icicleEx.complete, false, 2000, false, 73, 2020, 3, -500,
         119},
        // The EX needs 500; its button 3 still gives the plain strength 2.
        {"an EX at 499 falls to strength 2", icicleEx.text, icicleEx.complete, false, 499, false,
         72, 2010, 2, 25, 0},
        {"reflector 0 facing left", reflector0Left.text, reflector0Left.complete, true, 2000,
         false, 78, 2110, 0, 45, 0},
        {"capture 2", capture2.text, capture2.complete, false, 2000, false, 125, 2212, 2, 55, 0},
        {"down-forward + 3 in style 1 is icicle 1", at(60, "D R 3") + at(61, "D R"), 61, false, 2000, true, 71,
         2010, 1, 25, 0},
        {"forward + 3 in style 1 is reflector 1", at(59, "R") + at(60, "R 3") + at(61, "R"), 61, false, 2000,
         true, 79, 2120, 1, 45, 0},
        {"ice on ice", iceOnIce.text, iceOnIce.complete, false, 2000, false, 197, 3010, 0, -1000,
         0},
        {"the capture super's first form", captureSuper.text, captureSuper.complete, false, 2000,
         false, 208, 3110, 3, 0, 0},
        {"the capture super's second form", secondForm.text, secondForm.complete, false, 2000,
         false, 208, 3111, 0, 0, 0},
        {"buttons 1 + 2 + 3 in style 1", at(60, "1 2 3"), 61, false, 2000, true, 197, 3010, 0,
         -1000, 0},
        {"down + buttons 1 + 2 + 3 in style 1", at(60, "D 1 2 3") + at(61, "D"), 61, false, 2000, true, 208,
         3110, 3, 0, 0},
        // Below 1000 the super hook reads nothing: the quarter circle + 3 inside its command
        // starts the reflector 2.
        {"a super at 999 tries nothing", iceOnIce.text, iceOnIce.complete, false, 999, false, 80,
         2130, 2, 45, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.side = c.left ? 1 : 0;
        options.simple = c.simple;
        options.gauge1 = c.gauge1;
        options.holdUntil = c.from;
        const PimsyRun run = playPimsy(head(c.from + 40, options.side, 3) + c.input, options);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int started = run.firstIn(HER_STARTS, c.from - 2);
        if (c.action == 0) {
            EXPECT_EQ(started, -1) << "action " << (started >= 0 ? run.at(started).actionId : 0);
            continue;
        }
        ASSERT_GE(started, 1);
        const Snap& s = run.at(started);
        EXPECT_EQ(s.actionId, c.action);
        EXPECT_EQ(s.motionId, c.motion);
        EXPECT_EQ(s.variant, c.variant);
        EXPECT_EQ(s.gauge1 - run.at(started - 1).gauge1, c.gaugeChange)
            << run.at(started - 2).gauge1 << " " << run.at(started - 1).gauge1 << " " << s.gauge1
            << " at " << started;
        const std::vector<std::int64_t>& sounds = run.steps[static_cast<std::size_t>(started)].sounds;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 119), c.sound == 119 ? 1 : 0);
    }
}

} // namespace pimsy_tests
