// Snerravel's move set played as whole battles over the generated content: Snerravel
// (character 14) against a fighter whose unit is not built (character 1) or against Vaskor, or
// called in as side 0's partner. Each step the test records her, her opponent and the spawns the
// step made, and reads the moves frame by frame from those records; every battle is played
// twice with the same hash lines, and every motion she binds is checked against her manifest.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/spawn_requests.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/spawn_recorder.h"

namespace snerravel_tests {

struct FighterSnap {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::uint16_t frame = 0; // the motion's frame counter after the step
    std::int16_t actionFrame = 0;
    std::uint8_t actionStep = 0;
    std::uint8_t variant = 0;
    std::int32_t actionCounter = 0;
    std::int32_t actionArg = 0;
    std::uint8_t hitStateFlags = 0;
    std::uint8_t counterFlags = 0;
    std::uint8_t facingFlags = 0;
    std::uint8_t eventFlags = 0;
    std::int16_t gauge1 = 0;
    std::int16_t colorResetCount = 0;
    std::int32_t userWord = 0;
    float colour[4] = {};
    std::uint32_t handle = 0;
    std::uint32_t grabTarget = 0;
    float animationSpeed = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    bool grounded = false;
    std::uint8_t trail1On = 0;
    std::int16_t freezeCount = 0;
    std::uint8_t airborneOverride = 0;
    std::int16_t landingRecovery = 0;
    std::uint64_t matchedStates = 0; // bit i: per-character match state i (0 to 39) matched
};

// The first summoned double (shot 31) after the step.
struct ShotSnap {
    bool exists = false;
    std::uint16_t motionId = 0;
    std::uint8_t lifeState = 0;
    std::int16_t activeFrames = 0;
    bool mirrorX = false;
};

struct StepRecord {
    FighterSnap snerravel; // side 0's main fighter (side 0's partner when she is the partner)
    FighterSnap opponent;  // side 1's main fighter
    FighterSnap caller;    // side 0's main fighter when she is the partner
    ShotSnap shot;
    std::vector<RecordedSpawn> spawns;
};

struct SnerravelRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;

    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    // The first step in which she is in one of the actions from first to last.
    int firstInRange(std::uint16_t first, std::uint16_t last, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId >= first && at(i).actionId <= last)
                return i;
        return -1;
    }
    const FighterSnap& at(int step) const {
        return steps[static_cast<std::size_t>(step)].snerravel;
    }
    const StepRecord& step(int i) const { return steps[static_cast<std::size_t>(i)]; }
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id &&
                    (s.call == call || (call != SpawnCall::SHOT && s.call != SpawnCall::SHOT)))
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
};

FighterSnap snapOf(const LCharacter* f) {
    FighterSnap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    s.frame = f->frameEvents.frame;
    s.actionFrame = f->actionFrame;
    s.actionStep = f->actionStep;
    s.variant = f->strengthVariant;
    s.actionCounter = f->actionWords[0];
    s.actionArg = f->actionWords[1];
    s.hitStateFlags = f->hitStateFlags;
    s.counterFlags = f->counterFlags;
    s.facingFlags = f->facingFlags;
    s.eventFlags = f->eventFlags;
    s.gauge1 = f->gauge1;
    s.colorResetCount = f->colorResetCount;
    s.userWord = f->userWord;
    for (int i = 0; i < 4; ++i)
        s.colour[i] = f->colour[i];
    s.handle = f->handle;
    s.grabTarget = f->grabTarget;
    s.animationSpeed = f->animationSpeed;
    s.x = f->position.x;
    s.y = f->position.y;
    s.grounded = (f->contactFlags & LMove::CONTACT_GROUNDED) != 0;
    s.trail1On = f->trail1On;
    s.freezeCount = static_cast<std::int16_t>(f->freezeCount);
    s.airborneOverride = f->airborneOverride;
    s.landingRecovery = f->landingRecovery;
    for (std::uint8_t i = 0; i < 40; ++i)
        if (const_cast<LCharacter*>(f)->characterMatchState(i).matched != 0)
            s.matchedStates |= std::uint64_t{1} << i;
    return s;
}

constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

struct PlayOptions {
    int side = 0; // her side
    bool simpleInputs = false;
    bool asPartner = false;
    bool noDamage = false;
    // Gauge 1 given to her over the first steps (versus play starts it at 0); negative: none.
    std::int16_t startGauge1 = -1;
};

SnerravelRun playSnerravel(const std::string& text, const PlayOptions& options) {
    SnerravelRun run;
    std::uint32_t doubleHandle = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* snerravel = runner.fighter(options.side, !options.asPartner);
            if (snerravel && options.simpleInputs)
                snerravel->inputStyleSource = &SIMPLE_INPUT_STYLE;
            if (snerravel && options.startGauge1 >= 0 && run.steps.size() < 10)
                snerravel->gauge1 = options.startGauge1;
            if (snerravel && options.noDamage)
                snerravel->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
            StepRecord step;
            step.snerravel = snapOf(snerravel);
            step.opponent = snapOf(runner.fighter(1 - options.side, true));
            if (options.asPartner)
                step.caller = snapOf(runner.fighter(0, true));
            for (const RecordedSpawn& s : spawns)
                if (s.call == SpawnCall::SHOT && s.id == 31 && doubleHandle == 0)
                    doubleHandle = s.handle;
            if (const LShot* shot = LObject::asShot(objectFromHandle(doubleHandle))) {
                step.shot.exists = true;
                step.shot.motionId = shot->motionId;
                step.shot.lifeState = shot->lifeState;
                step.shot.activeFrames = shot->activeFrames;
                step.shot.mirrorX = shot->displayParams.mirrorX();
            }
            step.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(step);
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

SnerravelRun playTwice(const std::string& text, const PlayOptions& options = {}) {
    return script_run::playTwiceAlike([&] { return playSnerravel(text, options); });
}

// Training play (gauges refilled) or versus play (gauge 1 from 0): Snerravel on side 0 against
// the given character on side 1.
std::string head(int steps, int gauge1Choice = 6, int playType = 4, int opponent = 1) {
    return "seed 41\nstage 1\nplay " + std::to_string(playType) + "\nmain 0 14\nmain 1 " +
           std::to_string(opponent) + "\ntraining 0 gauge1 " + std::to_string(gauge1Choice) +
           "\nsteps " + std::to_string(steps) + "\n";
}
constexpr int VERSUS_PLAY = 3;

using script_run::at;
using script_run::during;
std::string walkUp() {
    return during(4, 80, "R");
}

// The commands facing right from step t; the button `late` steps after the last direction's
// first step (0 and 1 are inside the fast windows).
std::string quarterForward(int t, const std::string& buttons, int late = 1) {
    return at(t, "D") + at(t + 1, "D R") + during(t + 2, t + 2 + late, "R") +
           during(t + 2 + late, t + 3 + late, "R " + buttons);
}
std::string quarterBackward(int t, const std::string& buttons, int late = 1) {
    return at(t, "D") + at(t + 1, "D L") + during(t + 2, t + 2 + late, "L") +
           during(t + 2 + late, t + 3 + late, "L " + buttons);
}
std::string downNeutralDown(int t, const std::string& buttons, int late = 1) {
    return at(t, "D") + during(t + 2, t + 2 + late, "D") +
           during(t + 2 + late, t + 3 + late, "D " + buttons);
}
// In the air the dive's command is forward, down-forward, down.
std::string forwardDownForwardDown(int t, const std::string& buttons, int late = 1) {
    return at(t, "R") + at(t + 1, "D R") + during(t + 2, t + 2 + late, "D") +
           during(t + 2 + late, t + 3 + late, "D " + buttons);
}
std::string doubleQuarterForward(int t) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "D R") +
           during(t + 5, t + 6, "R 3");
}
std::string doubleQuarterBack(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "D L") +
           during(t + 5, t + 6, "L 3");
}

bool isHerSpecial(std::uint16_t action) {
    return (action >= 70 && action <= 103) || action == 38 || action == 39 || action == 41;
}

std::uint16_t firstSpecial(const SnerravelRun& run) {
    for (const StepRecord& s : run.steps)
        if (isHerSpecial(s.snerravel.actionId))
            return s.snerravel.actionId;
    return 0;
}

// The motion frame her routine saw in the step: one more than the frame counter it read,
// which the step before left.
int seenFrame(const SnerravelRun& run, int step) {
    return run.at(step - 1).frame + 1;
}

void expectWhite(const FighterSnap& s) {
    for (float c : s.colour)
        EXPECT_FLOAT_EQ(c, 1.0f);
}

// The script with Snerravel on side 1 instead of side 0: the sides of the head and of every
// input line swapped, and left and right exchanged, so that she plays the same moves facing
// left.
std::string onTheRight(const std::string& script) {
    std::string out;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string::npos)
            end = script.size();
        std::string line = script.substr(start, end - start);
        start = end + 1;
        if (line.rfind("main 0 ", 0) == 0)
            line[5] = '1';
        else if (line.rfind("main 1 ", 0) == 0)
            line[5] = '0';
        else if (line.rfind("partner 0 ", 0) == 0)
            line[8] = '1';
        else if (line.rfind("partner 1 ", 0) == 0)
            line[8] = '0';
        else if (line.rfind("training 0 ", 0) == 0)
            line[9] = '1';
        else if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos && line[space + 1] == '0')
                line[space + 1] = '1';
            else if (space != std::string::npos && line[space + 1] == '1')
                line[space + 1] = '0';
            for (std::size_t i = space + 2; i < line.size(); ++i)
                line[i] = line[i] == 'L' ? 'R' : line[i] == 'R' ? 'L' : line[i];
        }
        out += line + "\n";
    }
    return out;
}

std::uint64_t stateBit(int state) {
    return std::uint64_t{1} << state;
}

// Steps from start on in which the white flash (shader word 2) shows.
int whiteFlashSteps(const SnerravelRun& run, int start) {
    int count = 0;
    for (int i = start; i < static_cast<int>(run.steps.size()) && run.at(i).userWord == 2; ++i)
        ++count;
    return count;
}

struct StartCase {
    const char* name;
    std::string input;
    bool onRight;
    int gauge1Choice;
    int playType;
    bool simple;
    std::uint16_t action;
    std::uint8_t variant;
    std::int32_t fast;
    std::uint16_t motion;
    std::vector<int> clearedStates; // match states not matched after the start step
    std::int16_t gaugeChange;       // gauge 1 after the start less gauge 1 before it
};

// The button on the last direction's step is inside the fast windows (both the fast and the
// plain command match); three steps later only the plain command does.
TEST(SnerravelSpecials, TheFastVariantWinsInsideItsWindowAndClearsBothCommands) {
    const StartCase cases[] = {
        {"fast quarter circle + 1",
         quarterForward(40, "1", 0),
         false,
         0,
         VERSUS_PLAY,
         false,
         70,
         0,
         1,
         2050,
         {8, 12},
         35},
        {"plain quarter circle + 1, 3 steps late",
         quarterForward(40, "1", 3),
         false,
         0,
         VERSUS_PLAY,
         false,
         70,
         0,
         0,
         2010,
         {8},
         35},
        {"fast quarter circle + 3 facing left",
         quarterForward(40, "3", 0),
         true,
         0,
         VERSUS_PLAY,
         false,
         72,
         2,
         1,
         2070,
         {18, 22},
         35},
        {"fast down, neutral, down + 2",
         downNeutralDown(40, "2", 0),
         false,
         0,
         VERSUS_PLAY,
         false,
         79,
         1,
         1,
         2430,
         {1, 5},
         45},
        {"plain down, neutral, down + 2",
         downNeutralDown(40, "2", 3),
         false,
         0,
         VERSUS_PLAY,
         false,
         79,
         1,
         0,
         2130,
         {1},
         45},
        {"fast EX quarter circle",
         quarterForward(40, "2 3", 0),
         false,
         1,
         4,
         false,
         101,
         3,
         1,
         2640,
         {11, 15},
         -500},
        {"plain EX down, neutral, down",
         downNeutralDown(40, "2 3", 3),
         false,
         1,
         4,
         false,
         81,
         3,
         0,
         2170,
         {3},
         -500},
        {"EX without the gauge: button 3's",
         quarterForward(40, "2 3", 0),
         false,
         0,
         VERSUS_PLAY,
         false,
         72,
         2,
         1,
         2070,
         {},
         35},
        {"style 1: down + 3",
         during(40, 45, "D") + during(44, 45, "D 3"),
         false,
         0,
         VERSUS_PLAY,
         true,
         79,
         1,
         0,
         2130,
         {},
         45},
        {"style 1: back + 3",
         during(40, 45, "L") + during(44, 45, "L 3"),
         false,
         0,
         VERSUS_PLAY,
         true,
         70,
         0,
         0,
         2010,
         {},
         35},
        {"style 1: forward + 3",
         during(40, 45, "R") + during(44, 45, "R 3"),
         false,
         0,
         VERSUS_PLAY,
         true,
         71,
         1,
         0,
         2020,
         {},
         35},
        {"style 1: back + 3 facing left",
         during(40, 45, "L") + during(44, 45, "L 3"),
         true,
         0,
         VERSUS_PLAY,
         true,
         70,
         0,
         0,
         2010,
         {},
         35},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = head(120, c.gauge1Choice, c.playType) + c.input;
        PlayOptions options;
        options.simpleInputs = c.simple;
        if (c.onRight) {
            script = onTheRight(script);
            options.side = 1;
        }
        const SnerravelRun run = playTwice(script, options);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstInRange(35, 103);
        ASSERT_GT(start, 0) << "no move started";
        const FighterSnap& s = run.at(start);
        EXPECT_EQ(s.actionId, c.action);
        EXPECT_EQ(s.variant, c.variant);
        EXPECT_EQ(s.actionCounter, c.fast);
        EXPECT_EQ(s.motionId, c.motion);
        EXPECT_EQ((s.facingFlags & 0x01) != 0, c.onRight);
        for (int state : c.clearedStates)
            EXPECT_EQ(s.matchedStates & stateBit(state), 0u) << "state " << state;
        EXPECT_EQ(s.gauge1 - run.at(start - 1).gauge1, c.gaugeChange);
        // The start effect at half the body height, no owner; the white flash of a fast start
        // shows from its start step through the eight steps of its count.
        const auto starts = run.spawnsOf(SpawnCall::EFFECT, 58);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].second.effect.ownerHandle, 0u);
        EXPECT_GT(starts[0].second.effect.position.y, 0.0f);
        if (c.fast != 0) {
            EXPECT_EQ(s.colorResetCount, 8);
            EXPECT_EQ(whiteFlashSteps(run, start), 9);
            if (c.variant != 3)
                expectWhite(run.at(start + 4));
        } else {
            EXPECT_EQ(whiteFlashSteps(run, start), 0);
        }
    }
}

struct LungeCase {
    const char* name;
    std::string buttons;
    int late;
    std::uint16_t follow;
    std::uint16_t followMotion;
};

// 78 to 81 always go on into 82 + variant, with the motion row their start chose.
TEST(SnerravelSpecials, TheLungeAlwaysContinuesWithTheRowItsStartChose) {
    const LungeCase cases[] = {{"plain button 1", "1", 3, 82, 2120},
                               {"fast button 1", "1", 0, 82, 2420},
                               {"fast button 3", "3", 0, 84, 2460},
                               {"plain EX", "2 3", 3, 85, 2180},
                               {"fast EX", "2 3", 0, 85, 2480}};
    for (const LungeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SnerravelRun run = playTwice(head(160) + downNeutralDown(40, c.buttons, c.late));
        ASSERT_EQ(run.code, 0) << run.error;
        const int lunge = run.firstInRange(78, 81);
        ASSERT_GT(lunge, 0);
        const int follow = run.firstIn(c.follow, lunge);
        ASSERT_GT(follow, lunge) << "the follow-up never started";
        EXPECT_EQ(run.at(follow - 1).actionId, run.at(lunge).actionId);
        EXPECT_EQ(run.at(follow).motionId, c.followMotion);
        EXPECT_EQ(run.at(follow).actionCounter, run.at(lunge).actionCounter);
        EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 201).size(), c.follow == 85 ? 2u : 1u);
        if (c.follow != 85)
            continue;
        // The EX version's second lunge: 0.04 forward with the airborne override on action
        // frames 5 to 24, nothing on the others.
        int moved = 0;
        for (int i = follow + 1; run.at(i).actionId == 85; ++i) {
            const std::int16_t t = run.at(i).actionFrame;
            const bool window = t - 1 >= 5 && t - 1 <= 24;
            EXPECT_NEAR(run.at(i).x - run.at(i - 1).x, window ? 0.04f : 0.0f, 1e-5f)
                << "action frame " << t - 1;
            EXPECT_EQ(run.at(i).airborneOverride, window ? 1 : 0) << "action frame " << t - 1;
            moved += window ? 1 : 0;
        }
        EXPECT_EQ(moved, 20);
    }
}

struct DiveCase {
    const char* name;
    std::string buttons;
    int late;
    std::uint16_t action;
    std::int16_t recovery;
};

// Only 95 to 98 start in the air; the landing recovery is one frame shorter after a fast start.
TEST(SnerravelSpecials, OnlyTheDivesStartInTheAirAndAFastStartLandsSooner) {
    const DiveCase cases[] = {{"plain button 1", "1", 3, 95, 13},
                              {"fast button 1", "1", 0, 95, 12},
                              {"plain button 3", "3", 3, 97, 13},
                              {"plain EX", "2 3", 3, 98, 16},
                              {"fast EX", "2 3", 0, 98, 15}};
    for (const DiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SnerravelRun run =
            playTwice(head(200) + at(40, "U") + forwardDownForwardDown(46, c.buttons, c.late));
        ASSERT_EQ(run.code, 0) << run.error;
        const int dive = run.firstInRange(95, 98);
        ASSERT_GT(dive, 0) << "no dive started";
        EXPECT_EQ(run.at(dive).actionId, c.action);
        EXPECT_GT(run.at(dive).y, 0.0f);
        const int landing = run.firstIn(18, dive);
        ASSERT_GT(landing, dive);
        EXPECT_EQ(run.at(landing).landingRecovery, c.recovery);
        for (const StepRecord& s : run.steps)
            EXPECT_FALSE(s.snerravel.actionId >= 70 && s.snerravel.actionId <= 85);
    }
    // The ground specials' commands in the air start nothing of hers.
    const SnerravelRun air = playTwice(head(200) + at(40, "U") + downNeutralDown(46, "1", 0) +
                                       quarterForward(54, "2", 0));
    ASSERT_EQ(air.code, 0) << air.error;
    EXPECT_EQ(air.firstInRange(70, 103), -1);
}

// The EX chain from a hit on the dummy: the first run presses nothing after the EX start, so the
// later runs, which press the chain button on a chosen step, play alike until that step.
struct ChainRun {
    SnerravelRun run;
    int start = -1;
};

std::string chainHead(const std::string& extra = {}) {
    return head(260) + extra + walkUp();
}

TEST(SnerravelExChain, AWhiffedOrGuardedFirstBlowNeverContinues) {
    const std::string presses =
        during(94, 96, "2") + during(100, 102, "2") + during(106, 108, "2") + at(112, "2");
    const SnerravelRun whiff = playTwice(head(260) + quarterForward(90, "2 3", 3) + presses);
    const SnerravelRun guarded =
        playTwice(chainHead("training dummy-guard 3\n") + quarterForward(90, "2 3", 3) + presses);
    for (const SnerravelRun* run : {&whiff, &guarded}) {
        ASSERT_EQ(run->code, 0) << run->error;
        const int start = run->firstIn(101);
        ASSERT_GT(start, 0);
        EXPECT_EQ(run->firstIn(102), -1);
        for (int i = start; run->at(i).actionId == 101; ++i)
            EXPECT_EQ(run->at(i).actionArg, 0);
    }
}

TEST(SnerravelExChain, AHitFirstBlowContinuesByTheFrameOfThePress) {
    // A fast EX start: the fast motion 2640.
    const std::string start = chainHead() + quarterForward(90, "2 3", 0);
    const SnerravelRun plain = playTwice(start);
    ASSERT_EQ(plain.code, 0) << plain.error;
    const int first = plain.firstIn(101);
    ASSERT_GT(first, 0);
    ASSERT_EQ(plain.at(first).motionId, 2640);
    EXPECT_EQ(plain.firstIn(102), -1) << "the chain went on without a press";
    // The first step whose routine sees motion frame n.
    const auto stepSeeing = [&](int n) {
        for (int i = first + 1; plain.at(i).actionId == 101; ++i)
            if (seenFrame(plain, i) == n)
                return i;
        return -1;
    };
    struct PressCase {
        const char* name;
        int frame;
        std::uint16_t motion;
    } cases[] = {{"motion frame 6", 6, 2650}, {"motion frame 10", 10, 2620}};
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The press reaches the routine in the step after it.
        const int press = stepSeeing(c.frame) - 1;
        ASSERT_GT(press, first);
        EXPECT_EQ(plain.at(press).actionArg, 1) << "the hit was not confirmed before the press";
        const SnerravelRun run = playTwice(start + at(press, "2"));
        ASSERT_EQ(run.code, 0) << run.error;
        const int next = run.firstIn(102);
        ASSERT_GT(next, 0);
        EXPECT_EQ(run.at(next).motionId, c.motion);
        EXPECT_EQ(next, press + 1);
        EXPECT_EQ(seenFrame(run, next), c.frame);
        // 102 starts unconfirmed: it needs a hit of its own.
        EXPECT_EQ(run.at(next).actionArg, 0);
        EXPECT_EQ(run.at(next).colorResetCount == 8, c.motion == 2650);
    }
}

TEST(SnerravelExChain, TheSecondBlowContinuesOnlyAfterAHitOfItsOwn) {
    const std::string start = chainHead() + quarterForward(90, "2 3", 3);
    const SnerravelRun plain = playTwice(start);
    ASSERT_EQ(plain.code, 0) << plain.error;
    const int first = plain.firstIn(101);
    ASSERT_GT(first, 0);
    int press = -1;
    for (int i = first + 1; plain.at(i).actionId == 101 && press < 0; ++i)
        if (seenFrame(plain, i) == 7)
            press = i;
    ASSERT_GT(press, 0);
    // Button 2 into 102, then button 1 pressed every other step: 103 follows only once 102
    // confirmed its own hit.
    std::string presses = at(press, "2");
    for (int k = press + 2; k < press + 40; k += 2)
        presses += at(k, "1");
    const SnerravelRun run = playTwice(start + presses);
    ASSERT_EQ(run.code, 0) << run.error;
    const int second = run.firstIn(102);
    ASSERT_GT(second, 0);
    const int third = run.firstIn(103, second);
    ASSERT_GT(third, second) << "the chain never reached 103";
    EXPECT_EQ(run.at(third - 1).actionArg, 1);
    int unconfirmed = 0;
    for (int i = second; i < third; ++i)
        unconfirmed += run.at(i).actionArg == 0 ? 1 : 0;
    EXPECT_GT(unconfirmed, 0);
}

// Versus play (the opponent plays the script's side 1) with gauge 1 given for two supers.
PlayOptions versusWithGauge() {
    PlayOptions options;
    options.startGauge1 = 2000;
    return options;
}

// Side 1 attacks with button 1 into her counter stance, or does nothing.
std::string counterScript(bool attacked) {
    return head(400, 0, VERSUS_PLAY) + walkUp() + doubleQuarterBack(90) +
           (attacked ? during(100, 101, "1", 1) : std::string());
}

// The counter super: the stance, the opponent's attack caught by its guard boxes, the counter
// attack with the super's freeze and cut-in on its first action frame.
TEST(SnerravelSupers, ACaughtAttackArmsTheCounterAndOnlyThenTheFreezeStarts) {
    const SnerravelRun caught = playTwice(counterScript(true), versusWithGauge());
    ASSERT_EQ(caught.code, 0) << caught.error;
    const int stance = caught.firstIn(197);
    ASSERT_GT(stance, 0) << "the counter super never started";
    EXPECT_EQ(caught.at(stance - 1).gauge1 - caught.at(stance).gauge1, 1000);
    const int attack = caught.firstIn(198, stance);
    ASSERT_GT(attack, stance) << "the caught attack did not arm the counter";
    EXPECT_EQ(caught.at(attack - 1).actionCounter, 1);
    EXPECT_EQ(caught.firstIn(199), -1);
    // No aura before the counter attack; the aura, the freeze and the super mark from its
    // first action frame.
    const auto auras = caught.spawnsOf(SpawnCall::EFFECT, 47);
    ASSERT_EQ(auras.size(), 1u);
    EXPECT_EQ(caught.at(auras[0].first).actionId, 198);
    EXPECT_EQ(caught.at(auras[0].first).actionFrame, 2);
    EXPECT_NE(caught.at(auras[0].first).counterFlags & 0x40, 0);
    // The double on motion frame 5 after the pose: 1.5 before her, 0.2 down, four times its size.
    const auto doubles = caught.spawnsOf(SpawnCall::SHOT, 31);
    ASSERT_EQ(doubles.size(), 1u);
    const ShotSpawnRequest& shot = doubles[0].second.shot;
    const FighterSnap& her = caught.at(doubles[0].first);
    EXPECT_NEAR(shot.position.x, her.x + 1.5f, 1e-4f);
    EXPECT_NEAR(shot.position.y, her.y - 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(shot.scaleX, 4.0f);
    EXPECT_FLOAT_EQ(shot.scaleY, 4.0f);
    EXPECT_EQ(shot.ownerHandle, her.handle);
    EXPECT_EQ(seenFrame(caught, doubles[0].first), 5);

    const SnerravelRun idle = playTwice(counterScript(false), versusWithGauge());
    ASSERT_EQ(idle.code, 0) << idle.error;
    const int idleStance = idle.firstIn(197);
    ASSERT_GT(idleStance, 0);
    EXPECT_EQ(idle.at(idleStance - 1).gauge1 - idle.at(idleStance).gauge1, 1000);
    const int end = idle.firstIn(199, idleStance);
    ASSERT_GT(end, idleStance);
    EXPECT_EQ(idle.at(end - 1).actionFrame, 30);
    EXPECT_EQ(idle.firstIn(198), -1);
    EXPECT_TRUE(idle.spawnsOf(SpawnCall::EFFECT, 47).empty());
}

TEST(SnerravelSupers, TheGrabSuperHoldsAReelingFighterAndFinishesWithTheDart) {
    const SnerravelRun run = playTwice(head(500) + walkUp() + doubleQuarterForward(90));
    ASSERT_EQ(run.code, 0) << run.error;
    const int grab = run.firstIn(219);
    ASSERT_GT(grab, 0) << "the grab super never started";
    EXPECT_EQ(run.at(grab - 1).gauge1 - run.at(grab).gauge1, 1000);
    const int hold = run.firstIn(209, grab);
    ASSERT_GT(hold, grab) << "the grab never held";
    const int finish = run.firstIn(208, hold);
    ASSERT_GT(finish, hold);
    // Held: neither hittable nor throwable from the catch until her next action.
    int caught = -1;
    for (int i = grab; i < hold; ++i)
        if (run.at(i).actionCounter == 2) {
            caught = i;
            break;
        }
    ASSERT_GT(caught, 0);
    const std::uint16_t reel = run.step(caught).opponent.actionId;
    EXPECT_TRUE(reel == 278 || reel == 279) << reel;
    for (int i = caught; i < hold; ++i)
        EXPECT_EQ(run.at(i).hitStateFlags & 0x60, 0) << "step " << i;
    EXPECT_EQ(run.at(hold).hitStateFlags & 0x60, 0x60);
    EXPECT_EQ(run.at(finish).grabTarget, 0u);
    const auto darts = run.spawnsOf(SpawnCall::SHOT, 40);
    ASSERT_EQ(darts.size(), 1u);
    EXPECT_EQ(run.at(darts[0].first).actionId, 208);
    EXPECT_EQ(seenFrame(run, darts[0].first), 8);
    EXPECT_GT(run.firstIn(1, finish), finish);

    // A miss ends crouching.
    const SnerravelRun miss = playTwice(head(400) + doubleQuarterForward(40));
    ASSERT_EQ(miss.code, 0) << miss.error;
    const int missed = miss.firstIn(219);
    ASSERT_GT(missed, 0);
    EXPECT_EQ(miss.firstIn(209), -1);
    int end = missed;
    while (miss.at(end).actionId == 219)
        ++end;
    EXPECT_TRUE(miss.at(end).actionId == 6 || miss.at(end).actionId == 7) << miss.at(end).actionId;
}

struct PriceCase {
    const char* name;
    std::string input;
    std::uint16_t action;
};

TEST(SnerravelSupers, UnderTheNoDamageBitTheExVersionsAndSupersSpendNothing) {
    const PriceCase cases[] = {{"EX lunge", downNeutralDown(40, "2 3", 3), 81},
                               {"EX chain", quarterForward(40, "2 3", 0), 101},
                               {"counter super", doubleQuarterBack(40), 197},
                               {"grab super", doubleQuarterForward(40), 219}};
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.noDamage = true;
        const SnerravelRun run = playTwice(head(160) + c.input, options);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0);
        EXPECT_EQ(run.at(start).gauge1, run.at(start - 1).gauge1);
    }
}

// The double from the counter attack: motions 3 and 4, the ice spike on its 37th running
// frame, its end at the end of motion 4, and the mirror state it was made with.
TEST(SnerravelDouble, TheCounterAttacksDoublePlaysTwoMotionsAndEnds) {
    const SnerravelRun run = playTwice(counterScript(true), versusWithGauge());
    ASSERT_EQ(run.code, 0) << run.error;
    const auto doubles = run.spawnsOf(SpawnCall::SHOT, 31);
    ASSERT_EQ(doubles.size(), 1u);
    const int made = doubles[0].first;
    ASSERT_TRUE(run.step(made).shot.exists);
    EXPECT_EQ(run.step(made).shot.motionId, 3);
    EXPECT_FALSE(run.step(made).shot.mirrorX);
    bool sawMotion4 = false;
    int gone = -1;
    for (int i = made; i < static_cast<int>(run.steps.size()); ++i) {
        const ShotSnap& s = run.step(i).shot;
        if (!s.exists || s.lifeState >= 3) {
            gone = i;
            break;
        }
        sawMotion4 |= s.motionId == 4;
        EXPECT_LE(s.motionId, 4);
    }
    EXPECT_TRUE(sawMotion4);
    ASSERT_GT(gone, made) << "the double never ended";
    const auto spikes = run.spawnsOf(SpawnCall::EFFECT, 103);
    ASSERT_EQ(spikes.size(), 1u);
    // The update saw frame 37; the hit phase of the same step counted one more.
    EXPECT_EQ(run.step(spikes[0].first).shot.activeFrames, 38);
    EXPECT_EQ(spikes[0].second.effect.ownerHandle, doubles[0].second.handle);
}

// Snerravel as side 0's partner.
std::string partnerHead(int steps) {
    return "seed 41\nstage 1\nplay 4\nmain 0 1\npartner 0 14\nmain 1 1\n"
           "training 0 gauge1 6 gauge2 4\nsteps " +
           std::to_string(steps) + "\n";
}
constexpr std::uint16_t PARTNER_EXIT = 314;

struct PartnerCase {
    const char* name;
    std::string input;
    std::uint16_t attackAction;
    std::uint16_t motion;
};

TEST(SnerravelPartner, EachPartnerAttackPlaysItsMotionAndLeaves) {
    const PartnerCase cases[] = {{"button 4 in neutral", at(40, "4"), 307, 7110},
                                 {"button 4 in a normal", at(40, "1") + at(45, "4"), 308, 7210},
                                 {"buttons 3 and 4", at(40, "3 4"), 309, 7310}};
    PlayOptions options;
    options.asPartner = true;
    for (const PartnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SnerravelRun run = playTwice(partnerHead(300) + c.input, options);
        ASSERT_EQ(run.code, 0) << run.error;
        const int attack = run.firstIn(c.attackAction);
        ASSERT_GT(attack, 0) << "the partner attack never started";
        EXPECT_EQ(run.at(attack).motionId, c.motion);
        const int exit = run.firstIn(PARTNER_EXIT, attack);
        ASSERT_GT(exit, attack);
        EXPECT_EQ(run.at(exit - 1).actionId, c.attackAction);
    }
}
// Called by Vaskor once his rush super has landed, she comes as the fourth partner attack:
// the counter attack's summoning, the double on action frame 11, then the exit.
std::string fourthAttackScript() {
    return "seed 41\nstage 1\nplay 4\nmain 0 8\npartner 0 14\nmain 1 1\n"
           "training 0 gauge1 6 gauge2 4\nsteps 400\n" +
           walkUp() + doubleQuarterForward(90) + at(175, "4");
}

TEST(SnerravelPartner, TheFourthAttackSummonsTheDoubleOnActionFrameEleven) {
    PlayOptions options;
    options.asPartner = true;
    const SnerravelRun run = playTwice(fourthAttackScript(), options);
    ASSERT_EQ(run.code, 0) << run.error;
    const int attack = run.firstIn(311);
    ASSERT_GT(attack, 0) << "the fourth partner attack never started";
    EXPECT_EQ(run.at(attack).motionId, 3020);
    const auto doubles = run.spawnsOf(SpawnCall::SHOT, 31);
    ASSERT_EQ(doubles.size(), 1u);
    const FighterSnap& her = run.at(doubles[0].first);
    EXPECT_EQ(her.actionId, 311);
    EXPECT_EQ(run.at(doubles[0].first - 1).actionFrame, 11);
    EXPECT_NEAR(doubles[0].second.shot.position.x, her.x + 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(doubles[0].second.shot.scaleX, 4.0f);
    EXPECT_GT(run.firstIn(PARTNER_EXIT, attack), attack);
}

// Against Vaskor, on either side: the fast and plain variants, the EX chain, both supers and
// her partner attacks play alike twice (playTwice compares the per-step hash lines).
TEST(SnerravelDeterminism, EveryMovePlaysAlikeTwiceOnEitherSide) {
    const std::string versusVaskor = "seed 43\nstage 1\nplay 4\nmain 0 14\nmain 1 8\n"
                                     "training 0 gauge1 6\nsteps 700\n";
    const std::string moves = walkUp() + quarterForward(90, "1", 0) + quarterForward(130, "2", 3) +
                              downNeutralDown(170, "3", 0) + quarterForward(220, "2 3", 0) +
                              at(230, "2") + at(245, "1") + doubleQuarterBack(300) +
                              during(312, 313, "1", 1) + doubleQuarterForward(450);
    const std::string partners = "seed 43\nstage 1\nplay 4\nmain 0 8\npartner 0 14\nmain 1 8\n"
                                 "training 0 gauge1 6 gauge2 4\nsteps 700\n" +
                                 at(40, "4") + at(150, "1") + at(155, "4") + at(260, "3 4") +
                                 walkUp() + quarterForward(400, "1", 3) + during(411, 412, "4");
    for (const std::string& script : {versusVaskor + moves, partners, fourthAttackScript()}) {
        for (const bool right : {false, true}) {
            PlayOptions options;
            options.side = right ? 1 : 0;
            options.asPartner = script != versusVaskor + moves;
            const SnerravelRun run = playTwice(right ? onTheRight(script) : script, options);
            EXPECT_EQ(run.code, 0) << run.error;
        }
    }
}
} // namespace snerravel_tests
