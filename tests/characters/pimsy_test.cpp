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
                if (options.gauge1 >= 0 &&
                    static_cast<int>(run.steps.size()) + 1 < options.holdUntil)
                    pimsy->gauge1 = options.gauge1;
            }
            for (const SoundCall& call : sounds.callsOf("playSe"))
                if (!call.arguments.empty())
                    step.sounds.push_back(call.arguments[0]);
            sounds.clear();
            step.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(step);
        });
    script_run::keepPlayedOutcome(run, played);
    return run;
}

std::string head(int steps, int side = 0, int playType = 4, int seed = 41) {
    const int other = 1 - side;
    return "seed " + std::to_string(seed) + "\nstage 1\nplay " + std::to_string(playType) +
           "\nmain " + std::to_string(side) + " 9\nmain " + std::to_string(other) +
           " 1\ntraining " + std::to_string(side) + " gauge1 6\nsteps " + std::to_string(steps) +
           "\n";
}

const std::set<std::uint16_t> HER_STARTS = {32, 33, 38, 41,  46,  70,  71,  72,  73, 78,
                                            79, 80, 81, 113, 119, 125, 131, 197, 208};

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
        {"reflector 0 facing left", reflector0Left.text, reflector0Left.complete, true, 2000, false,
         78, 2110, 0, 45, 0},
        {"capture 2", capture2.text, capture2.complete, false, 2000, false, 125, 2212, 2, 55, 0},
        {"down-forward + 3 in style 1 is icicle 1", at(60, "D R 3") + at(61, "D R"), 61, false,
         2000, true, 71, 2010, 1, 25, 0},
        {"forward + 3 in style 1 is reflector 1", at(59, "R") + at(60, "R 3") + at(61, "R"), 61,
         false, 2000, true, 79, 2120, 1, 45, 0},
        {"ice on ice", iceOnIce.text, iceOnIce.complete, false, 2000, false, 197, 3010, 0, -1000,
         0},
        {"the capture super's first form", captureSuper.text, captureSuper.complete, false, 2000,
         false, 208, 3110, 3, 0, 0},
        {"the capture super's second form", secondForm.text, secondForm.complete, false, 2000,
         false, 208, 3111, 0, 0, 0},
        {"buttons 1 + 2 + 3 in style 1", at(60, "1 2 3"), 61, false, 2000, true, 197, 3010, 0,
         -1000, 0},
        {"down + buttons 1 + 2 + 3 in style 1", at(60, "D 1 2 3") + at(61, "D"), 61, false, 2000,
         true, 208, 3110, 3, 0, 0},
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
        const std::vector<std::int64_t>& sounds =
            run.steps[static_cast<std::size_t>(started)].sounds;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 119), c.sound == 119 ? 1 : 0);
    }
}

struct AimCase {
    const char* name;
    std::string input;
    float angle;
    float speed;
    int holdPose;      // steps in motion 1331
    std::int32_t held; // frames button 3 was counted held
};

// The angled shot: each frame button 3 is held from the start lowers the angle by 35/12 degrees
// and raises the speed by 0.005; a release freezes both for good while the count goes on; the
// hold pose lasts as many frames as were counted. The shot (50) leaves on frame 12 from 0.4
// ahead and 1.8 up, into owned-shot slot 0, with sound 183.
TEST(PimsyAngledShot, TheHoldAimsTheShotAndLengthensThePose) {
    const AimCase cases[] = {
        {"released on its first frame", at(59, "R") + at(60, "R 3") + at(61, "R"), 80.0f, 0.06f, 1,
         0},
        {"held through frame 11", at(59, "R") + during(60, 90, "R 3"), 45.0f, 0.12f, 12, 12},
        {"released after 5 frames and pressed again",
         at(59, "R") + during(60, 65, "R 3") + at(66, "R") + during(67, 90, "R 3"),
         80.0f - 5 * 2.9166667f, 0.06f + 5 * 0.005f, 11, 11},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PimsyRun run = playPimsy(head(160) + c.input);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int started = run.firstIn({41});
        ASSERT_GE(started, 0);
        EXPECT_EQ(run.at(started).motionId, 1330);
        int fired = -1;
        for (int i = started; i < static_cast<int>(run.steps.size()) && fired < 0; ++i)
            for (const RecordedSpawn& spawn : run.steps[static_cast<std::size_t>(i)].spawns)
                if (spawn.call == SpawnCall::SHOT && spawn.id == 50) {
                    fired = i;
                    EXPECT_NEAR(spawn.shot.angle, c.angle, 1e-4f);
                    EXPECT_NEAR(spawn.shot.speed, c.speed, 1e-5f);
                    EXPECT_FLOAT_EQ(spawn.shot.maxSpeed, spawn.shot.speed);
                    EXPECT_NEAR(spawn.shot.position.x, run.at(i).x + 0.4f, 1e-4f);
                    EXPECT_NEAR(spawn.shot.position.y, run.at(i).y + 1.8f, 1e-4f);
                    EXPECT_EQ(spawn.shot.reflectable, 1);
                    EXPECT_EQ(spawn.shot.attack.damage, 1200);
                    EXPECT_EQ(run.at(i).shot0, spawn.handle);
                    const auto& sounds = run.steps[static_cast<std::size_t>(i)].sounds;
                    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 183), sounds.end());
                }
        EXPECT_EQ(fired, started + 13);
        int pose = 0;
        for (const Step& s : run.steps)
            pose += s.pimsy.actionId == 41 && s.pimsy.motionId == 1331 ? 1 : 0;
        EXPECT_EQ(pose, c.holdPose);
        EXPECT_EQ(run.at(fired).words[8], c.held);
        EXPECT_GE(run.firstIn({41}, fired + 1), fired + 1);
    }
}

// A second forward + 3 while the first shot still rolls nearby starts no angled shot.
TEST(PimsyAngledShot, TheAttackWaitsForItsPreviousShot) {
    const PimsyRun run = playPimsy(head(200) + at(59, "R") + at(60, "R 3") + at(61, "R") +
                                   at(109, "R") + at(110, "R 3") + at(111, "R"));
    ASSERT_EQ(run.code, 0) << run.error;
    int starts = 0;
    for (std::size_t i = 1; i < run.steps.size(); ++i)
        starts += run.steps[i].pimsy.actionId == 41 && run.steps[i - 1].pimsy.actionId != 41;
    EXPECT_EQ(starts, 1);
    const std::vector<std::int32_t> shots = run.shotIds();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), 50), 1);
}

// The normals frame by frame: 32 lunges 0.1 at once and then faster to frame 8; 33 slides from
// frame 8; 38 hops 0.05 up and comes down (landing when its motion ends in the air); 46 slides
// on frames 8 to 14.
TEST(PimsyNormals, TheLungeTheSlidesAndTheHop) {
    const PimsyRun run =
        playPimsy(head(260) + at(40, "2") + at(100, "3") + at(159, "R") + at(160, "R 2") +
                  at(161, "R") + at(210, "D 3") + during(211, 212, "D"));
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const int lunge = run.firstIn({32});
    ASSERT_GT(lunge, 0);
    EXPECT_NEAR(run.at(lunge).x - run.at(lunge - 1).x, 0.1f, 1e-4f);
    // Speed 0.008 growing by 0.008 / 6 a frame, on frames 0 to 8.
    for (int k = 1; k <= 9; ++k)
        EXPECT_NEAR(run.at(lunge + k).x - run.at(lunge + k - 1).x, 0.008f * (1.0f + (k - 1) / 6.0f),
                    1e-5f)
            << k;
    EXPECT_NEAR(run.at(lunge + 10).x, run.at(lunge + 9).x, 1e-6f);

    const int slide = run.firstIn({33});
    ASSERT_GT(slide, 0);
    EXPECT_NEAR(run.at(slide + 8).x, run.at(slide).x, 1e-6f);
    EXPECT_NEAR(run.at(slide + 9).x - run.at(slide + 8).x, 0.06f, 1e-5f);
    EXPECT_NEAR(run.at(slide + 10).x - run.at(slide + 9).x, 0.06f - 0.06f / 14.0f, 1e-5f);

    const int hop = run.firstIn({38});
    ASSERT_GT(hop, 0);
    EXPECT_EQ(run.at(hop).motionId, 1320);
    EXPECT_NEAR(run.at(hop + 3).y, 0.0f, 1e-6f);
    EXPECT_NEAR(run.at(hop + 4).y, 0.05f, 1e-5f);
    EXPECT_NEAR(run.at(hop + 4).x - run.at(hop + 3).x, 0.02f, 1e-5f);
    float top = 0.0f;
    for (int k = 0; k < 30; ++k)
        top = std::max(top, run.at(hop + k).y);
    EXPECT_GT(top, 0.2f);

    const int crouch = run.firstIn({46});
    ASSERT_GT(crouch, 0);
    EXPECT_EQ(run.at(crouch).motionId, 1130);
    EXPECT_NEAR(run.at(crouch + 8).x, run.at(crouch).x, 1e-6f);
    EXPECT_NEAR(run.at(crouch + 9).x - run.at(crouch + 8).x, 0.08f, 1e-5f);
    EXPECT_NEAR(run.at(crouch + 10).x - run.at(crouch + 9).x, 0.07f, 1e-5f);
}

// Her moves, an angled shot at three hold lengths, each special's start, a partner call with
// its companion and the icicle corns: played twice per seed, alike; the sweets the corns draw
// come from the seed.
TEST(PimsyBattle, OneSeedPlaysAlikeAndAnotherDrawsOtherSweets) {
    const std::string moves =
        "stage 1\nplay 4\nmain 0 9\npartner 0 9 colour 2\nmain 1 1\ntraining 0 gauge1 6\n"
        "steps 1000\n" +
        at(40, "2") + at(89, "R") + at(90, "R 3") + at(91, "R") + during(300, 320, "R 3") +
        at(539, "R") + during(540, 545, "R 3") + script_run::commandPattern(0, 700).text +
        script_run::commandPattern(2, 740).text + script_run::commandPattern(3, 780).text +
        script_run::commandPattern(8, 820).text + script_run::commandPattern(64, 860).text +
        at(900, "1") + at(905, "4");
    auto sweets = [](const PimsyRun& run) {
        std::vector<std::int32_t> ids;
        for (const std::int32_t id : run.shotIds())
            if (id >= 51 && id <= 56)
                ids.push_back(id);
        return ids;
    };
    const PimsyRun first =
        script_run::playTwiceAlike([&] { return playPimsy("seed 909\n" + moves); });
    const PimsyRun second =
        script_run::playTwiceAlike([&] { return playPimsy("seed 4242\n" + moves); });
    EXPECT_TRUE(first.unlisted.empty());
    const std::vector<std::int32_t> shots = first.shotIds();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), 50), 3);
    EXPECT_GE(sweets(first).size(), 5u);
    EXPECT_EQ(sweets(first).size(), sweets(second).size());
    EXPECT_NE(sweets(first), sweets(second));
    EXPECT_NE(first.lines, second.lines);
}

} // namespace pimsy_tests
