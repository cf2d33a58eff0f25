// Training replays played through a real unit: a special entered through the dummy while the
// recorder records starts again, toward the player, when the recording plays back on the dummy
// standing on the other side; and a training battle that records and plays back, looping, hashes
// alike step by step when played twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/app/game_app.h"
#include "game/battle/character.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace training_replay_tests {

constexpr std::int32_t VASKOR = 8;
constexpr std::uint16_t RUSH_BUTTON_1 = 95; // the rush, a quarter circle forward and button 1
constexpr std::uint16_t STANDING = 1;

// What the recorder does after a step of the battle (the step's number); the dummy and the
// player can exchange places at a step as well.
struct RecorderEvent {
    int afterStep = 0;
    std::int32_t state = GameApp::RECORDING_OFF;
    bool rewind = false;
    bool loop = false;
    bool changeSides = false;
};

struct DummySnap {
    std::uint16_t actionId = 0;
    float x = 0.0f;
    float playerX = 0.0f;
    bool playerOnLeft = false;
};

struct ReplayRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<DummySnap> dummy; // per step, from the step the fighters exist
    std::int32_t recordedSteps = 0;

    // The first step from `from` on in which the dummy is in the action; -1 for none.
    int firstIn(std::uint16_t action, int from) const {
        for (int i = from; i < static_cast<int>(dummy.size()); ++i)
            if (dummy[static_cast<std::size_t>(i)].actionId == action)
                return i;
        return -1;
    }
};

// Training play: the player (the placeholder) on side 0, Vaskor as the dummy on side 1.
ReplayRun playReplay(const std::string& inputs, int steps,
                     const std::vector<RecorderEvent>& events) {
    const std::string text = "seed 17\nstage 1\nplay 4\nmain 0 1\nmain 1 " +
                             std::to_string(VASKOR) + "\nsteps " + std::to_string(steps) + "\n" +
                             inputs;
    ReplayRun run;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            // The program runs its own application.
            GameApp& app = *GameApp::instance();
            const int step = static_cast<int>(run.dummy.size());
            LCharacter* dummy = runner.fighter(1, true);
            LCharacter* player = runner.fighter(0, true);
            DummySnap snap;
            if (dummy && player)
                snap = {dummy->actionId, dummy->position.x, player->position.x,
                        (dummy->facingFlags & LCharacter::FACING_OPPONENT_LEFT) != 0};
            run.dummy.push_back(snap);
            for (const RecorderEvent& event : events) {
                if (event.afterStep != step)
                    continue;
                if (event.changeSides && dummy && player)
                    std::swap(dummy->position.x, player->position.x);
                if (event.rewind)
                    app.rewindRecording();
                app.setRecordingLoop(event.loop);
                app.setRecordingState(event.state);
            }
            run.recordedSteps = static_cast<std::int32_t>(app.recording().count);
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

ReplayRun playReplayTwice(const std::string& inputs, int steps,
                          const std::vector<RecorderEvent>& events) {
    return script_run::playTwiceAlike([&] { return playReplay(inputs, steps, events); });
}

using script_run::at;
using script_run::during;
// A quarter circle toward `forward` (the screen's L or R) with button 1, entered from step t.
std::string quarterCircle(int t, const std::string& forward) {
    return at(t, "D") + at(t + 1, "D " + forward) + at(t + 2, forward) +
           during(t + 3, t + 4, forward + " 1");
}

TEST(TrainingReplay, ARecordedQuarterCircleStartsTheSameSpecialTowardThePlayerFromTheOtherSide) {
    constexpr int INPUT_STEP = 30;
    constexpr int PLAYBACK_FROM = 201; // the first step played back
    const struct {
        const char* name;
        bool recordFacingRight; // the dummy is moved left of the player before recording
    } cases[] = {{"recorded facing right, played facing left", true},
                 {"recorded facing left, played facing right", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecorderEvent> events;
        if (c.recordFacingRight)
            events.push_back(
                {.afterStep = 5, .state = GameApp::RECORDING_OFF, .changeSides = true});
        events.push_back({.afterStep = 19, .state = GameApp::RECORDING_ARMED});
        events.push_back({.afterStep = 130, .state = GameApp::RECORDING_HELD});
        events.push_back({.afterStep = 150, .state = GameApp::RECORDING_HELD, .changeSides = true});
        events.push_back(
            {.afterStep = PLAYBACK_FROM - 1, .state = GameApp::RECORDING_PLAYBACK, .rewind = true});
        const std::string forward = c.recordFacingRight ? "R" : "L";
        const ReplayRun run = playReplayTwice(quarterCircle(INPUT_STEP, forward), 330, events);
        ASSERT_EQ(run.code, 0) << run.error;

        // The recording began with the command's first direction and ran to its stop.
        EXPECT_EQ(run.recordedSteps, 130 - INPUT_STEP + 1);
        const DummySnap& recording = run.dummy[INPUT_STEP];
        EXPECT_EQ(recording.playerOnLeft, !c.recordFacingRight);
        const int recordedRush = run.firstIn(RUSH_BUTTON_1, INPUT_STEP);
        ASSERT_GT(recordedRush, INPUT_STEP) << "the command did not start the rush";
        ASSERT_EQ(run.dummy[150].actionId, STANDING) << "the dummy stands again before moving";

        const DummySnap& playing = run.dummy[PLAYBACK_FROM];
        EXPECT_EQ(playing.playerOnLeft, c.recordFacingRight) << "the dummy changed sides";
        // The rush starts as many steps into the playback as it did into the recording.
        const int playedRush = run.firstIn(RUSH_BUTTON_1, PLAYBACK_FROM);
        ASSERT_GT(playedRush, PLAYBACK_FROM) << "the playback did not start the rush";
        EXPECT_EQ(playedRush - PLAYBACK_FROM, recordedRush - INPUT_STEP);
        // ... and runs toward the player.
        const DummySnap& started = run.dummy[static_cast<std::size_t>(playedRush)];
        const DummySnap& later = run.dummy[static_cast<std::size_t>(playedRush) + 8];
        const float towardPlayer = started.playerX > started.x ? 1.0f : -1.0f;
        EXPECT_GT((later.x - started.x) * towardPlayer, 0.1f);
        EXPECT_EQ(later.actionId, RUSH_BUTTON_1);
    }
}

TEST(TrainingReplay, ATrainingBattleThatRecordsAndPlaysBackLoopingHashesAlikeTwice) {
    // The player walks, crouches, jumps and attacks through the dummy for 600 steps; the
    // recording then loops more than twice over.
    std::string inputs;
    for (int t = 20; t < 600; t += 40)
        inputs += during(t, t + 9, "L") + at(t + 10, "1") + during(t + 12, t + 15, "D 2") +
                  quarterCircle(t + 20, "L") + at(t + 30, "U R") + during(t + 31, t + 33, "3");
    const std::vector<RecorderEvent> events = {
        {.afterStep = 10, .state = GameApp::RECORDING_ARMED},
        {.afterStep = 619, .state = GameApp::RECORDING_HELD},
        {.afterStep = 700, .state = GameApp::RECORDING_PLAYBACK, .rewind = true, .loop = true},
    };
    const ReplayRun run = playReplayTwice(inputs, 2000, events);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(run.recordedSteps, 600);
    // The recording drives the dummy: it leaves its stance during the playback.
    int moving = 0;
    for (std::size_t i = 701; i < run.dummy.size(); ++i)
        moving += run.dummy[i].actionId != STANDING ? 1 : 0;
    EXPECT_GT(moving, 300);
}

} // namespace training_replay_tests
