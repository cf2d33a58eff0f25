// A training match through the battle mode over the build's generated content (morvane
// --match's run) with pad 0 driven step by step: a recording made on the dummy's side, played
// back looping, and two restarts at start positions. Two runs agree on every world step's
// battle hash; a different start position changes the hash from the restart's set-up on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/default_input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/match_program.h"
#include "game/screens/battle_mode.h"
#include "tests/devtools/script_run.h"

namespace training_match_tests {

using script_run::InFolder;
using script_run::projectRoot;

// Device words of pad 0 under the default button map.
constexpr std::uint32_t RECORD = 0x200;
constexpr std::uint32_t PLAYBACK = 0x400;
constexpr std::uint32_t RIGHT = 0x10000;
constexpr std::uint32_t BUTTON_A = 0x10;

// The pad's word at fight step n (the fight's steps counted over every round) and the moments
// the training menu restarts the round.
std::uint32_t padWord(int n) {
    if (n == 20)
        return RECORD; // the local side waits to record
    if (n >= 40 && n < 70)
        return RIGHT; // the dummy's first input starts the recording
    if (n == 75)
        return BUTTON_A;
    if (n == 90)
        return RECORD; // record on the dummy's side: the recording is ready
    if (n == 110)
        return PLAYBACK; // the local side plays it back
    return 0;
}
constexpr int FIRST_RESTART = 300;
constexpr int SECOND_RESTART = 600;
constexpr int LAST_FIGHT_STEP = 800;

struct TrainingRun {
    int code = -1;
    std::string error;
    std::map<std::int32_t, std::uint64_t> worldLines;
    std::vector<std::int32_t> recorderStates;    // at fight steps 30, 80, 100 and 200
    std::vector<std::int32_t> restartWorldSteps; // the world steps of the restarts' step 8
    bool looped = false;
};

TrainingRun playTraining(int firstPosition, int secondPosition) {
    TrainingRun run;
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(
        "seed 3\nstage 1\nplay 4\nmain 0 8\nmain 1 10\nplayer 0\nplayer 1\nsteps 20000\n", error,
        BattleScriptUse::MATCH);
    EXPECT_TRUE(script) << error;
    if (!script)
        return run;
    InFolder inRoot(projectRoot());
    int fight = 0;
    std::uint32_t lastCursor = 0;
    MatchRunOptions options;
    options.beforeMatch = [](GameApp& app) {
        TrainingState& training = app.gameStatManagerInPlace()->training();
        training.playbackLoop = 1;
        training.startPosition = 0;
    };
    options.onStep = [&](LGameMode_stage&, const MatchStepLine& line) {
        GameApp* app = GameApp::instance();
        TrainingState& training = app->gameStatManagerInPlace()->training();
        if (line.worldStep >= 0)
            run.worldLines[line.worldStep] = line.hash;
        if (line.modeStep == 8 && fight > 0)
            run.restartWorldSteps.push_back(line.worldStep);
        std::uint32_t word = 0;
        if (line.modeStep == 13) {
            ++fight;
            word = padWord(fight);
            if (fight == 30 || fight == 80 || fight == 100 || fight == 200)
                run.recorderStates.push_back(app->recordingState());
            // A cursor that went back while playing back: the playback started again.
            const std::uint32_t cursor = app->playbackCursor();
            if (fight > 120 && fight < FIRST_RESTART && cursor < lastCursor &&
                app->recordingState() == GameApp::RECORDING_PLAYBACK)
                run.looped = true;
            lastCursor = cursor;
            if (fight == FIRST_RESTART || fight == SECOND_RESTART) {
                training.startPosition = static_cast<std::uint8_t>(
                    fight == FIRST_RESTART ? firstPosition : secondPosition);
                training.restartRequest = 1;
            }
            // After a restart the menu plays the recording again.
            if (fight == FIRST_RESTART + 20 || fight == SECOND_RESTART + 20)
                training.recordingCommand = 4;
        }
        if (RInputManager* inputs = inputManager())
            if (RInput* input = inputs->querySlot(0))
                if (RDefaultInput* pad = input->asDefaultInput())
                    pad->setDeviceButtons(word);
        return fight < LAST_FIGHT_STEP;
    };
    MatchRunResult result;
    run.code = runMatchProgram(*script, "", {}, result, run.error, options);
    return run;
}

TEST(TrainingMatch, ARecordedLoopAndTwoRestartsAgreeEveryWorldStep) {
    const TrainingRun first = playTraining(2, 5);
    const TrainingRun second = playTraining(2, 5);
    ASSERT_EQ(first.code, 0) << first.error;
    ASSERT_EQ(second.code, 0) << second.error;
    // Waiting, recording, ready and playing back, in turn.
    EXPECT_EQ(first.recorderStates, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(first.looped) << "the playback starts again at its end";
    ASSERT_EQ(first.restartWorldSteps.size(), 2u);
    EXPECT_GT(first.worldLines.size(), 800u);
    EXPECT_EQ(first.worldLines, second.worldLines);

    // Only the first restart's start position changed: the same up to that restart's set-up,
    // different from it on.
    const TrainingRun moved = playTraining(3, 5);
    ASSERT_EQ(moved.code, 0) << moved.error;
    const std::int32_t restart = first.restartWorldSteps[0];
    std::int32_t firstDifference = -1;
    for (const auto& [worldStep, hash] : first.worldLines) {
        const auto other = moved.worldLines.find(worldStep);
        if (other == moved.worldLines.end() || other->second != hash) {
            firstDifference = worldStep;
            break;
        }
    }
    EXPECT_EQ(firstDifference, restart);
}

} // namespace training_match_tests
