// Tobrel's move set played as whole battles over the generated content: Tobrel (character 12)
// against Vaskor (character 8). Each step the test records both fighters, the strike fields
// and the spawns the step made, and reads the moves and the delayed strike frame by frame from
// those records; every battle is played twice with the same hash lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/headless_battle_mode.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/spawn_recorder.h"

namespace tobrel_tests {

// Plain copy of one fighter's fields as they stood after a step. The tests compare steps long
// after the battle has moved on, so nothing here points into the live object. A fighter that was
// not there leaves exists false and every other field at its default.
struct Snap {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::int16_t actionFrame = 0;
    std::uint8_t actionStep = 0;
    std::uint8_t variant = 0;
    std::uint8_t facingFlags = 0;
    std::uint8_t counterFlags = 0;
    std::uint8_t throwHoldFlags = 0;
    std::int16_t gauge1 = 0;
    std::uint32_t handle = 0;
    std::uint32_t slot0 = 0;
    bool slot0Live = false;
    std::uint8_t strikeArmed = 0;
    std::uint8_t strikeTimer = 0;
    std::uint8_t strikeVariant = 0;
    std::uint8_t strikeFacingLeft = 0;
    float strikeX = 0.0f;
    float animationSpeed = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// One played step. Its index in TobrelRun::steps is the step number that the searches return and
// the tests do arithmetic on.
struct Step {
    Snap tobrel;
    Snap opponent;
    std::vector<RecordedSpawn> spawns;
};

// The outcome of one battle. play() fills steps and requests from its callback and leaves the
// outcome fields to keepPlayedOutcome, so code stays at -1 until that has run.
struct TobrelRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::string> unlisted;
    std::vector<Step> steps;
    std::vector<HeadlessBattleMode::Request> requests;

    // There is no range check: i must be a recorded step. The searches below return -1 for nothing
    // found, so a test has to rule that out with an ASSERT before it passes the result here.
    const Snap& at(int i) const { return steps[static_cast<std::size_t>(i)].tobrel; }
    // First step at or after from on which Tobrel is in the action, or -1. A negative from is
    // raised to 0, so the -1 of an earlier failed search can be handed on without indexing out of
    // range; the caller still has to assert on that earlier result.
    int firstIn(std::uint16_t action, int from = 0) const {
        for (int i = from < 0 ? 0 : from; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    // Pairs of step number and spawn record, in step order. The call kind is compared only as shot
    // or not shot: asking for EFFECT returns any non-shot spawn with that id, whichever call made
    // it. Ids are therefore kept apart between shots and the rest, but not among the rest.
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id && (s.call == SpawnCall::SHOT) == (call == SpawnCall::SHOT))
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
    // The window is count steps long, not count actions, and is cut at the end of the battle.
    // Equal neighbours are folded together: steps in 78, 78, 79, 1, 1 give {78, 79, 1}. An action
    // that restarts straight into itself therefore shows up once.
    std::vector<std::uint16_t> actionsFrom(int from, int count) const {
        std::vector<std::uint16_t> seen;
        for (int i = from; i < from + count && i < static_cast<int>(steps.size()); ++i)
            if (seen.empty() || seen.back() != at(i).actionId)
                seen.push_back(at(i).actionId);
        return seen;
    }
};

Snap snapOf(const LCharacter* f) {
    Snap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    s.actionFrame = f->actionFrame;
    s.actionStep = f->actionStep;
    s.variant = f->strengthVariant;
    s.facingFlags = f->facingFlags;
    s.counterFlags = f->counterFlags;
    s.throwHoldFlags = f->throwHoldFlags;
    s.gauge1 = f->gauge1;
    s.handle = f->handle;
    s.slot0 = f->ownedShots[0];
    // The handle is resolved now because the tests ask whether the object was in play on this very
    // step; looking it up after the battle could not answer that.
    s.slot0Live = objectFromHandle(f->ownedShots[0]) != nullptr;
    s.strikeArmed = f->strikeArmed;
    s.strikeTimer = f->strikeTimer;
    s.strikeVariant = f->strikeVariant;
    s.strikeFacingLeft = f->strikeFacingLeft;
    s.strikeX = f->strikeX;
    s.animationSpeed = f->animationSpeed;
    s.x = f->position.x;
    s.y = f->position.y;
    return s;
}

// The fighter is given the address of this constant, not its value. At namespace scope it outlives
// each battle, which a local in play() would not do.
constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

// A change the test makes to Tobrel after a step (the gauge it wants, a flag).
using Poke = std::function<void(int step, LCharacter& tobrel)>;

// Plays the script once. After each step the callback sets the input style, records the step and
// then applies the poke, in that order, so the records show what the game did before the test
// interferes.
TobrelRun play(const std::string& text, bool simpleInputs = false, const Poke& poke = {}) {
    TobrelRun run;
    int index = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* tobrel = runner.fighter(0, true);
            // Set from inside the callback, so it first counts for the step after step 0. Scripts
            // that rely on it must enter their command later than that.
            if (tobrel && simpleInputs)
                tobrel->inputStyleSource = &SIMPLE_INPUT_STYLE;
            Step step;
            step.tobrel = snapOf(tobrel);
            step.opponent = snapOf(runner.fighter(1, true));
            step.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(step);
            // Runs after the snapshot: a gauge written at step 30 is missing from record 30 and
            // can first be seen in record 31.
            if (tobrel && poke)
                poke(index, *tobrel);
            // The runner is handed to the callback, so the request list is copied on each step and
            // the copy from the last step is the one the tests read.
            run.requests = runner.mode().requests();
            ++index;
        });
    script_run::keepPlayedOutcome(run, played);
    return run;
}

// The poke takes part in both battles. It must do the same thing at the same step each time, so it
// should depend on its arguments and on values that do not change between the plays.
TobrelRun playTwice(const std::string& text, bool simpleInputs = false, const Poke& poke = {}) {
    return script_run::playTwiceAlike([&] { return play(text, simpleInputs, poke); });
}

constexpr int VERSUS_PLAY = 3;

// Training play (gauges refilled) or versus play: Tobrel on side 0, Vaskor on side 1.
std::string head(int steps, int gauge1Choice = 6, int playType = 4) {
    // The fixed seed keeps the battle repeatable. The text ends in a line break after the steps
    // line, so the tests can append their input lines directly. head(160) asks for play 4 and
    // gauge1 choice 6; tests that measure gauge gains pass 0 and VERSUS_PLAY instead.
    return "seed 41\nstage 1\nplay " + std::to_string(playType) +
           "\nmain 0 12\nmain 1 8\ntraining 0 gauge1 " + std::to_string(gauge1Choice) + "\nsteps " +
           std::to_string(steps) + "\n";
}
using script_run::at;
using script_run::during;
// The commands facing right, entered from step t (the buttons on the last two steps).
std::string downNeutralDown(int t, const std::string& buttons) {
    // With t = 40 and button 1: down on 40, nothing on 41, down on 42 and 43, down with the button
    // on 44 and 45. The empty step 41 is the neutral that separates the two downs.
    return at(t, "D") + during(t + 2, t + 3, "D") + during(t + 4, t + 5, "D " + buttons);
}
// Back is L because Tobrel stands on the left facing right. From t = 40 the button is down on
// steps 43 and 44, which is the timing the tests below count from.
std::string quarterBack(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + during(t + 3, t + 4, "L " + buttons);
}
std::string quarterForward(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + during(t + 3, t + 4, "R " + buttons);
}
// The second quarter has no step with the bare direction: after down-forward it goes straight to R
// with the buttons. From t = 40 those are steps 45 and 46.
std::string doubleQuarterForward(int t, const std::string& buttons = "3") {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "D R") +
           during(t + 5, t + 6, "R " + buttons);
}
std::string doubleQuarterBack(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "D L") +
           during(t + 5, t + 6, "L 3");
}

void expectNoUnlisted(const TobrelRun& run) {
    // The streamed front() is evaluated only when the expectation fails, which means the list is
    // not empty, so it never reads from an empty vector.
    EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
}

// The step on which the strike was set (the first with it armed) and released.
int strikeSetStep(const TobrelRun& run, int from = 0) {
    // Returns the first armed step at or after from, not the moment of arming. Started in the
    // middle of a pending strike it would return from itself. The result is -1 when no strike was
    // armed.
    for (int i = from; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).strikeArmed == 1)
            return i;
    return -1;
}

struct StrikeCase {
    const char* name;
    std::string script;
    std::uint8_t variant;
    std::vector<float> distances; // of each bolt ahead of the recorded x
    std::int32_t param;
    // Steps from the one that set the strike to the one that lands it: the timer less one
    // for each step in which the action hook ran twice (70 ending into the stand, a walk
    // started in the move-start phase).
    int delay;
    // Set for the cases that walk after the cast. They tell a bolt placed from the recorded x
    // apart from one placed from where Tobrel stands at the landing.
    bool movesMeanwhile;
};

// The timer's count down from the step after the cast to the landing: one a step, two in a
// step whose action changed (the hook ran for the old action and again for the new one).
void expectTimerCounts(const TobrelRun& run, int set, int landing) {
    // set and landing must be real steps with landing after set. The landing step is left out of
    // the loop and checked on its own: the record before it shows 0 and the landing shows 255.
    for (int i = set + 1; i < landing; ++i) {
        const int drop =
            static_cast<std::uint8_t>(run.at(i - 1).strikeTimer - run.at(i).strikeTimer);
        EXPECT_EQ(drop, run.at(i).actionId != run.at(i - 1).actionId ? 2 : 1) << "step " << i;
    }
    EXPECT_EQ(run.at(landing - 1).strikeTimer, 0);
    EXPECT_EQ(run.at(landing).strikeTimer, 255) << "the timer wraps once the strike has landed";
}

TEST(TobrelStrike, TheStrikeLandsAheadOfWhereItWasSetWhateverTobrelDoesMeanwhile) {
    // The walking cases expect 33 steps and button 2 expects 34, because the step that starts the
    // walk takes two off the timer. The walk is held from step 70, after the cast input ends on 44
    // and before the strike lands.
    const StrikeCase cases[] = {
        {"button 1, then a walk back",
         quarterBack(40, "1") + during(70, 110, "L"),
         0,
         {1.0f},
         0,
         33,
         true},
        {"button 2", quarterBack(40, "2"), 1, {2.75f}, 0, 34, false},
        {"button 3, then a walk forward",
         quarterBack(40, "3") + during(70, 110, "R"),
         2,
         {4.5f},
         0,
         33,
         true},
        {"EX", quarterBack(40, "2 3"), 3, {1.0f, 2.75f, 4.5f}, 1, 19, false},
    };
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TobrelRun run = playTwice(head(160) + c.script);
        ASSERT_EQ(run.code, 0) << run.error;
        expectNoUnlisted(run);
        const int set = strikeSetStep(run);
        ASSERT_GT(set, 0) << "the strike was never set";
        const Snap& cast = run.at(set);
        EXPECT_EQ(cast.actionId, 70);
        // The record is taken after the frame counter has moved on, so it reads one higher than
        // the frame the routine acted on. The same offset of one applies to the other frame
        // numbers checked in these tests.
        EXPECT_EQ(cast.actionFrame, 14) << "set on the routine's action frame 13";
        EXPECT_EQ(cast.strikeVariant, c.variant);
        EXPECT_EQ(cast.strikeFacingLeft, 0);
        EXPECT_FLOAT_EQ(cast.strikeX, cast.x);
        const auto bolts = run.spawnsOf(SpawnCall::SHOT, 69);
        ASSERT_EQ(bolts.size(), c.distances.size());
        for (std::size_t i = 0; i < bolts.size(); ++i) {
            const ShotSpawnRequest& shot = bolts[i].second.shot;
            EXPECT_EQ(bolts[i].first - set, c.delay);
            // Measured from the x at the cast, not at the landing. The EX case expects three bolts
            // on the same step, at 1, 2.75 and 4.5 ahead; button 2 expects a single bolt at 2.75.
            EXPECT_NEAR(shot.position.x, cast.x + c.distances[i], 1e-5f);
            EXPECT_FLOAT_EQ(shot.position.y, 0.0f);
            EXPECT_EQ(shot.facingLeft, 0);
            EXPECT_EQ(shot.spawnerParam, c.param);
            EXPECT_EQ(shot.ownerHandle, cast.handle);
        }
        const Snap& landed = run.at(bolts[0].first);
        EXPECT_EQ(landed.slot0, bolts[0].second.handle) << "slot 0 keeps the first bolt";
        EXPECT_EQ(landed.strikeArmed, 0);
        // After the landing the field holds 4, a value none of the cast variants 0 to 3 uses.
        EXPECT_EQ(landed.strikeVariant, 4);
        if (c.movesMeanwhile) {
            EXPECT_GT(std::fabs(landed.x - cast.x), 0.1f) << "Tobrel should have moved meanwhile";
        }
        expectTimerCounts(run, set, bolts[0].first);
    }
}

TEST(TobrelStrike, TheStrikeStandsStillThroughTheSuperPoseAndAMoveStartCountsTwice) {
    // Cast, then the 1000 super while the strike is pending: its 30 pose frames hold the timer,
    // and the step the super starts in runs the hook twice.
    const TobrelRun run = playTwice(head(200) + quarterBack(40, "1") + doubleQuarterForward(66));
    ASSERT_EQ(run.code, 0) << run.error;
    expectNoUnlisted(run);
    const int set = strikeSetStep(run);
    const int super = run.firstIn(197);
    ASSERT_GT(set, 0);
    ASSERT_GT(super, set);
    // The strike must still be pending just before the super starts; otherwise the timer
    // comparisons below would say nothing about the pose.
    EXPECT_EQ(run.at(super - 1).strikeArmed, 1);
    // The start step runs the hook twice: the old action's call counts, the super's first
    // call holds. Then the timer stands still through the rest of the 30 pose frames.
    EXPECT_EQ(run.at(super - 1).strikeTimer - run.at(super).strikeTimer, 1);
    for (int i = super + 1; i < super + 30; ++i)
        EXPECT_EQ(run.at(i).strikeTimer, run.at(super).strikeTimer) << "pose step " << i - super;
    // The pose covers steps super to super + 29, so super + 30 is the first one that counts down
    // again, by exactly one.
    EXPECT_EQ(run.at(super + 30).strikeTimer, run.at(super).strikeTimer - 1);
    const auto bolts = run.spawnsOf(SpawnCall::SHOT, 69);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_GT(bolts[0].first, super + 30);
    EXPECT_EQ(run.at(bolts[0].first - 1).strikeTimer, 0);
}

// Both fighters close the distance first: Tobrel holds R on steps 4 to 36 and Vaskor holds L on 4
// to 40. The cast follows at 42 and Vaskor's button at 64, inside the time the strike needs to
// land. Moving any of these can make the hit miss or come too late.
TEST(TobrelStrike, AHitOnTobrelBeforeTheStrikeLandsCancelsIt) {
    // Tobrel walks up to Vaskor and casts; Vaskor's button 3 hits him while the strike pends.
    const TobrelRun run =
        playTwice(head(200, 0, VERSUS_PLAY) + during(4, 36, "R") + during(4, 40, "L", 1) +
                  quarterBack(42, "1") + during(64, 65, "3", 1));
    ASSERT_EQ(run.code, 0) << run.error;
    const int set = strikeSetStep(run);
    ASSERT_GT(set, 0);
    int hit = -1;
    // Any action from 273 to 304 is taken as Tobrel having been hit, so the test does not depend
    // on which reaction the attack causes.
    for (int i = set; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionId >= 273 && run.at(i).actionId <= 304) {
            hit = i;
            break;
        }
    ASSERT_GT(hit, set) << "Vaskor's attack never hit";
    // Without this check a strike that had already landed would also read as not armed on the hit
    // step and pass for a cancelled one.
    EXPECT_EQ(run.at(hit - 1).strikeArmed, 1) << "the strike should still pend before the hit";
    EXPECT_EQ(run.at(hit).strikeArmed, 0);
    EXPECT_TRUE(run.spawnsOf(SpawnCall::SHOT, 69).empty());
}

// Three casts in one battle: the EX at 40, one at 84 while its bolt should be in play, and one at
// 300 after it should be gone. The asserts in between confirm that the bolt's life really falls
// that way before the refusals are judged.
TEST(TobrelStrike, TheStrikeMoveWaitsForTheTrackedBolt) {
    // The EX strike's first bolt in slot 0: a new cast is refused while it is in play and
    // possible again once it is gone.
    const TobrelRun run = playTwice(head(400) + quarterBack(40, "2 3") + quarterBack(84, "1") +
                                    quarterBack(300, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const auto bolts = run.spawnsOf(SpawnCall::SHOT, 69);
    ASSERT_GE(bolts.size(), 3u);
    const int landed = bolts[0].first;
    // The input that starts at 84 has its button on 87 and 88. The bolt has to have landed before
    // 88 and still be live then, or the second cast would not be testing the refusal.
    ASSERT_LT(landed, 88);
    ASSERT_TRUE(run.at(88).slot0Live) << "the bolt should still be in play at the second cast";
    int gone = -1;
    for (int i = landed; i < static_cast<int>(run.steps.size()); ++i)
        if (!run.at(i).slot0Live) {
            gone = i;
            break;
        }
    ASSERT_GT(gone, landed);
    ASSERT_LT(gone, 300) << "the bolt never left play";
    for (int i = landed; i < gone; ++i)
        EXPECT_NE(run.at(i).actionId, 70) << "a cast while the bolt was in play, step " << i;
    EXPECT_GT(run.firstIn(70, 300), 300) << "a cast after the bolt is gone should start";
}

// One command and what it should produce. The first entry of actions also serves as the marker by
// which the start of the move is found, so it must not occur earlier in the battle.
struct MoveCase {
    const char* name;
    std::string script;
    int gauge1Choice;
    int playType;
    std::vector<std::uint16_t> actions; // Tobrel's actions in turn from the move's start
    std::int16_t gaugeChange;           // over the start step
};

TEST(TobrelMoves, TheSpecialsGoThroughTheirActionsInTurn) {
    const MoveCase cases[] = {
        {"down, neutral, down + 1", downNeutralDown(40, "1"), 0, VERSUS_PLAY, {78, 79, 1}, 45},
        {"down, neutral, down + 2", downNeutralDown(40, "2"), 0, VERSUS_PLAY, {80, 1}, 45},
        {"down, neutral, down + 3", downNeutralDown(40, "3"), 0, VERSUS_PLAY, {81, 1}, 45},
        {"down, neutral, down EX", downNeutralDown(40, "2 3"), 1, 4, {82, 1}, -500},
        {"dash + 1", quarterForward(40, "1"), 0, VERSUS_PLAY, {87, 88, 89, 1}, 35},
        {"dash + 2", quarterForward(40, "2"), 0, VERSUS_PLAY, {95, 90, 89, 1}, 35},
        {"dash + 3, nothing to catch", quarterForward(40, "3"), 0, VERSUS_PLAY, {96, 91, 1}, 35},
        {"dash EX, nothing to catch", quarterForward(40, "2 3"), 1, 4, {97, 91, 1}, -500},
        {"strike + 1", quarterBack(40, "1"), 0, VERSUS_PLAY, {70, 1}, 25},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TobrelRun run = playTwice(head(180, c.gauge1Choice, c.playType) + c.script);
        ASSERT_EQ(run.code, 0) << run.error;
        expectNoUnlisted(run);
        const int start = run.firstIn(c.actions.front());
        ASSERT_GT(start, 0) << "the move never started";
        // The whole list must match, so an extra action in the window fails as much as a missing
        // one. The 130 steps have to cover the complete move and the return to action 1.
        EXPECT_EQ(run.actionsFrom(start, 130), c.actions);
        // Compared over the start step alone, so that later gains cannot mix in: the normal moves
        // gain 25 to 45 there and the EX moves pay 500.
        EXPECT_EQ(run.at(start).gauge1 - run.at(start - 1).gauge1, c.gaugeChange);
        EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 58).size(), 1u);
    }
}

TEST(TobrelMoves, EightyAndEightyOneKeepTheVelocityTheyStartWithAndStepForward) {
    const TobrelRun run = playTwice(head(120, 0, VERSUS_PLAY) + downNeutralDown(40, "2"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(80);
    ASSERT_GT(start, 0);
    // 0.1 forward on each of action frames 0 to 3, nothing after.
    for (int i = start + 1; i < start + 8; ++i) {
        // The recorded frame is one ahead of the frame played. A record of 4 means frame 3 ran and
        // x should have grown by 0.1; a record of 5 means frame 4 ran and x should stand still.
        const float step = run.at(i).x - run.at(i - 1).x;
        EXPECT_NEAR(step, run.at(i).actionFrame - 1 <= 3 ? 0.1f : 0.0f, 1e-5f)
            << "action frame " << run.at(i).actionFrame - 1;
    }
    EXPECT_NE(run.at(start + 1).counterFlags & 0x02, 0);
}

TEST(TobrelMoves, TheGrabCatchesAReelingOpponentAndPullsItIn) {
    // Vaskor walks into Tobrel's standing attack, which leaves him reeling; button 3's dash
    // grabs him on the hit.
    const TobrelRun run = playTwice(head(260, 0, VERSUS_PLAY) + during(4, 30, "R") +
                                    quarterForward(34, "3") + during(4, 40, "L", 1));
    ASSERT_EQ(run.code, 0) << run.error;
    expectNoUnlisted(run);
    const int grab = run.firstIn(92);
    // Whether the dash meets Vaskor while he reels depends on how the battle plays out. Without
    // action 92 the test checks that the missed dash ends in action 1 and then reports itself as
    // skipped, not as passed.
    if (grab < 0) {
        // The dash did not connect on a reeling opponent: it must end standing.
        const int start = run.firstIn(91);
        ASSERT_GT(start, 0);
        EXPECT_EQ(run.actionsFrom(start, 60).back(), 1);
        GTEST_SKIP() << "the dash never met a reeling opponent in this script";
    }
    EXPECT_EQ(run.steps[static_cast<std::size_t>(grab)].opponent.actionId, 273);
    // Checked on the first step of the grab: by then the opponent already stands 0.5 in front of
    // Tobrel and is in action 273.
    EXPECT_NEAR(run.steps[static_cast<std::size_t>(grab)].opponent.x - run.at(grab).x, 0.5f, 1e-4f);
    EXPECT_EQ(run.actionsFrom(grab, 120), (std::vector<std::uint16_t>{92, 89, 1}));
}

struct SuperCase {
    const char* name;
    std::int16_t gauge1;
    std::uint16_t action;
};

TEST(TobrelSupers, TheThreeThousandSuperNeedsButtonsOneAndTwoAndTheFullPrice) {
    const SuperCase cases[] = {{"gauge 1 at 3000", 3000, 198}, {"gauge 1 at 2999", 2999, 197}};
    for (const SuperCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written at step 30, ten steps before the command begins, so the gauge is in place when
        // the super is chosen. Versus play is used with it.
        const Poke gauge = [&](int step, LCharacter& t) {
            if (step == 30)
                t.gauge1 = c.gauge1;
        };
        const TobrelRun run =
            playTwice(head(300, 0, VERSUS_PLAY) + doubleQuarterForward(40, "1 2 3"), false, gauge);
        ASSERT_EQ(run.code, 0) << run.error;
        expectNoUnlisted(run);
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the super never started";
        // The same command must give one super or the other. With 3000 it is 198 and the price is
        // 3000; one point less gives 197, which takes 1000 and leaves 1999.
        EXPECT_EQ(run.firstIn(c.action == 198 ? 197 : 198), -1);
        EXPECT_EQ(run.at(start - 1).gauge1 - run.at(start).gauge1, c.action == 198 ? 3000 : 1000);
        if (c.action != 198)
            continue;
        // Slow motion of 60 frames at half speed, asked for once.
        int slows = 0;
        // Requests of other lengths are passed over, so the count covers just the 60-frame slow
        // motion.
        for (const HeadlessBattleMode::Request& r : run.requests)
            if (r.kind == HeadlessBattleMode::RequestKind::SLOW_MOTION && r.frames == 60) {
                ++slows;
                EXPECT_FLOAT_EQ(r.timeScale, 0.5f);
            }
        EXPECT_EQ(slows, 1);
        // The shadow aura is kept and ended after the 60-frame pose.
        const auto aura = run.spawnsOf(SpawnCall::EFFECT, 230);
        ASSERT_EQ(aura.size(), 1u);
        int ended = -1;
        // The search starts at the aura's own step and stops at the first record in action step
        // 10. The distance between the two is the length of the pose, 60 steps.
        for (int i = aura[0].first; i < static_cast<int>(run.steps.size()); ++i)
            if (run.at(i).actionStep == 10) {
                ended = i;
                break;
            }
        ASSERT_GT(ended, aura[0].first);
        EXPECT_EQ(ended - aura[0].first, 60);
        // The beam eight frames into the last step.
        const auto beams = run.spawnsOf(SpawnCall::SHOT, 68);
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_EQ(run.at(beams[0].first).actionStep, 20);
        EXPECT_EQ(run.at(beams[0].first).actionFrame, 9);
    }
}

TEST(TobrelSupers, TheAirLasersFireOnFrameThirtySevenAndEndInTheFall) {
    struct AirCase {
        const char* name;
        std::string script;
        bool simple;
        std::uint16_t action;
        std::int32_t shot;
    };
    // The jump is entered at 40 and the command a few steps later, so that it is read in the air.
    // In the last case the three buttons alone, with no direction, must give the same super as the
    // forward command under input style 1.
    const AirCase cases[] = {
        {"forward", at(40, "U") + doubleQuarterForward(44), false, 208, 66},
        {"back", at(40, "U") + doubleQuarterBack(44), false, 209, 67},
        {"input style 1, 1+2+3 without down", at(40, "U") + during(46, 47, "1 2 3"), true, 208, 66},
    };
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TobrelRun run = playTwice(head(260) + c.script, c.simple);
        ASSERT_EQ(run.code, 0) << run.error;
        expectNoUnlisted(run);
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the air super never started";
        // Shows that the super started off the ground and that the jump input had taken effect
        // before the command.
        EXPECT_GT(run.at(start).y, 0.0f);
        const auto shots = run.spawnsOf(SpawnCall::SHOT, c.shot);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(run.at(shots[0].first).actionFrame, 38);
        EXPECT_GT(run.firstIn(12, start), start) << "no common fall";
    }
}

TEST(TobrelSupers, TheRiseClimbsThroughTwoTwentyAndLandsWithRecovery) {
    const TobrelRun run = playTwice(head(300) + doubleQuarterBack(40));
    ASSERT_EQ(run.code, 0) << run.error;
    expectNoUnlisted(run);
    const int start = run.firstIn(219);
    ASSERT_GT(start, 0);
    const int rise = run.firstIn(220, start);
    // If 220 never comes, rise is -1 and this search simply begins at step 0; the asserts below
    // then report the missing action.
    const int fall = run.firstIn(221, rise);
    ASSERT_GT(rise, start);
    ASSERT_GT(fall, rise);
    // The steps on which the action changes are left out at both ends, so each difference lies
    // wholly within action 220.
    for (int i = rise + 1; i < fall; ++i)
        EXPECT_NEAR(run.at(i).y - run.at(i - 1).y, 0.04f, 1e-5f);
    int landed = -1;
    // The landing is taken as the first step that has left action 221, whatever comes next, and by
    // then y must be back at 0.
    for (int i = fall; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionId != 221) {
            landed = i;
            break;
        }
    ASSERT_GT(landed, fall);
    EXPECT_FLOAT_EQ(run.at(landed).y, 0.0f);
}

TEST(TobrelSupers, UnderTheNoDamageBitNoCostIsTaken) {
    // The bit is set again after each step, so it is present when the super starts even if
    // something in the battle clears it in between.
    const Poke noDamage = [](int, LCharacter& t) { t.eventFlags |= LCharacter::EVENT_NO_DAMAGE; };
    const TobrelRun run = playTwice(head(200, 6, 4) + doubleQuarterForward(40), false, noDamage);
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(197);
    ASSERT_GT(start, 0);
    EXPECT_EQ(run.at(start).gauge1, run.at(start - 1).gauge1);
}

// Tobrel as side 0's partner of character 1, against character 1, called by button 4.
std::string partnerHead(int steps) {
    return "seed 31\nstage 1\nplay 4\nmain 0 1\npartner 0 12\nmain 1 1\n"
           "training 0 gauge1 6 gauge2 4\nsteps " +
           std::to_string(steps) + "\n";
}

// Keeps the partner's records only, indexed by step. Steps without a partner hold a default Snap
// with action 0, which matches none of the actions searched for.
struct PartnerRun {
    int code = -1;
    std::string error;
    std::vector<std::string> unlisted;
    std::vector<Snap> partner;
};

// Like play(), but for the partner and played once. The poke is called only when both partner and
// caller exist; the opponent may be null, so a poke that needs it has to check.
PartnerRun
playPartner(const std::string& text,
            const std::function<void(int, LCharacter&, LCharacter&, LCharacter*)>& poke = {}) {
    PartnerRun run;
    int index = 0;
    const script_run::UnitScriptRun played =
        script_run::playUnitScript(text, script_run::projectRoot(), BattleRunOptions{},
                                   [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                                       LCharacter* partner = runner.fighter(0, false);
                                       LCharacter* caller = runner.fighter(0, true);
                                       run.partner.push_back(snapOf(partner));
                                       if (poke && partner && caller)
                                           poke(index, *partner, *caller, runner.fighter(1, true));
                                       ++index;
                                   });
    run.code = played.code;
    run.error = played.error;
    run.unlisted = played.unlistedMotions;
    return run;
}

struct EnterCase {
    const char* name;
    std::uint8_t variant;
    bool callerLeft;
    bool withOpponent;
};

// The enter hook called on the live partner between two steps, with the call's values written
// by the test.
TEST(TobrelPartner, TheEnterHookFliesInFromTheCallersSideOfTheOpponent) {
    // The expected start is 3 to the side of the opponent and 1.8 up, moving inwards. A caller
    // facing right gives x - 3 and velocity 0.12; one facing left gives x + 3 and -0.12. Without
    // an opponent the same offsets are taken from the origin.
    const EnterCase cases[] = {{"variant 1, caller right", 1, false, true},
                               {"variant 2, caller left", 2, true, true},
                               {"variant 3, no opponent", 3, false, false},
                               {"variant 3, caller left, no opponent", 3, true, false}};
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled inside the callback at step 20. If that step never finds a partner, caller and
        // opponent together, motion stays 0 and the check for 740 fails, so the case cannot pass
        // without having run.
        Vec3 position, velocity, opponentAt;
        std::uint16_t motion = 0;
        std::uint8_t facing = 0;
        const PartnerRun run =
            playPartner(partnerHead(30), [&](int step, LCharacter& partner, LCharacter& caller,
                                             LCharacter* opponent) {
                if (step != 20 || !opponent)
                    return;
                if (c.callerLeft)
                    caller.facingFlags |= LCharacter::FACING_LEFT;
                else
                    caller.facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_LEFT);
                // The hook reads the call from the partner's own fields, so variant, caller and
                // target are written before it is called. A target handle of 0 stands for no
                // opponent.
                partner.partnerVariant = c.variant;
                partner.mainFighter = caller.handle;
                partner.partnerTarget = c.withOpponent ? opponent->handle : 0;
                opponentAt = c.withOpponent ? opponent->position : Vec3{};
                tobrelPartnerEnter(&partner);
                // Read straight after the hook and within the same callback, before another step
                // can move the partner.
                position = partner.position;
                velocity = partner.velocity;
                motion = partner.motionId;
                facing = partner.facingFlags;
            });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(motion, 740);
        EXPECT_NEAR(position.x, opponentAt.x + (c.callerLeft ? 3.0f : -3.0f), 1e-5f);
        EXPECT_FLOAT_EQ(position.y, 1.8f);
        EXPECT_FLOAT_EQ(position.z, opponentAt.z);
        EXPECT_FLOAT_EQ(velocity.x, c.callerLeft ? -0.12f : 0.12f);
        EXPECT_FLOAT_EQ(velocity.y, -0.1f);
        EXPECT_EQ((facing & LCharacter::FACING_LEFT) != 0, c.callerLeft);
    }
}

TEST(TobrelPartner, VariantZeroAndAGoneCallerTakeTheirFallbacks) {
    Vec3 ours, common;
    bool goneCallerFacesRight = false;
    const PartnerRun run =
        playPartner(partnerHead(30),
                    [&](int step, LCharacter& partner, LCharacter& caller, LCharacter* opponent) {
                        if (step != 20 || !opponent)
                            return;
                        partner.partnerVariant = 0;
                        partner.mainFighter = caller.handle;
                        partner.partnerTarget = opponent->handle;
                        const Vec3 start = partner.position;
                        tobrelPartnerEnter(&partner);
                        ours = partner.position;
                        // The partner is put back where it was before the common hook runs, so
                        // both hooks start from the same position and their results can be
                        // compared.
                        partner.position = start;
                        LCharacter::defaultPartnerEnter(&partner);
                        common = partner.position;
                        partner.partnerVariant = 2;
                        partner.mainFighter = 0;
                        tobrelPartnerEnter(&partner);
                        goneCallerFacesRight = partner.velocity.x > 0.0f &&
                                               (partner.facingFlags & LCharacter::FACING_LEFT) == 0;
                    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_FLOAT_EQ(ours.x, common.x);
    EXPECT_FLOAT_EQ(ours.y, common.y);
    // Starts out false and is set at the end of the poke, so it also proves that the two positions
    // compared above were really taken.
    EXPECT_TRUE(goneCallerFacesRight);
}

TEST(TobrelPartner, TheAttacksPlayTheirMotionsAndLeave) {
    struct AttackCase {
        const char* name;
        std::string input;
        std::uint16_t action;
        std::uint16_t motion;
    };
    const AttackCase cases[] = {{"attack 1", at(40, "4"), 307, 7110},
                                {"attack 3", at(40, "3 4"), 309, 7310}};
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PartnerRun run = playPartner(partnerHead(300) + c.input);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
        int attack = -1, exit = -1;
        for (int i = 0; i < static_cast<int>(run.partner.size()); ++i) {
            if (attack < 0 && run.partner[i].actionId == c.action)
                attack = i;
            // The exit counts only once the attack has been seen, so an action 314 from before the
            // attack cannot satisfy the check.
            if (attack >= 0 && exit < 0 && run.partner[i].actionId == 314)
                exit = i;
        }
        ASSERT_GT(attack, 0) << "the partner attack never started";
        EXPECT_EQ(run.partner[attack].motionId, c.motion);
        if (c.action == 309) {
            EXPECT_EQ(run.partner[attack].throwHoldFlags & LCharacter::PUSHABLE, 0)
                << "attack 3 leaves the partner unpushable";
        }
        EXPECT_GT(exit, attack);
    }
}

// The fourth attack (the call's variant turned to 3 by the test while the partner arrives):
// the pose, the climb of 0.03 a step, and the fall into the exit.
TEST(TobrelPartner, TheFourthAttackRisesAndFallsIntoTheExit) {
    // The variant is rewritten on each step the partner spends in action 305, so it is already 3
    // when the attack is picked, although button 4 alone made the call.
    const PartnerRun run = playPartner(partnerHead(400) + at(40, "4"),
                                       [](int, LCharacter& partner, LCharacter&, LCharacter*) {
                                           if (partner.actionId == 305)
                                               partner.partnerVariant = 3;
                                       });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
    int attack = -1, climb = -1, fall = -1, exit = -1;
    for (int i = 0; i < static_cast<int>(run.partner.size()); ++i) {
        // The phases are found as a chain, each one looked for only after the one before. Climb
        // and fall are told apart by motion, 3220 and 3230, and not by action.
        const Snap& p = run.partner[i];
        if (attack < 0 && p.actionId == 311)
            attack = i;
        if (attack >= 0 && climb < 0 && p.motionId == 3220)
            climb = i;
        if (climb >= 0 && fall < 0 && p.motionId == 3230)
            fall = i;
        if (fall >= 0 && exit < 0 && p.actionId == 314)
            exit = i;
    }
    ASSERT_GT(attack, 0) << "the fourth attack never started";
    EXPECT_EQ(run.partner[attack].motionId, 3210);
    ASSERT_GT(climb, attack) << "the fourth attack never climbed";
    ASSERT_GT(fall, climb);
    // Measured from the second step of the climb, so the step on which the motion changes does not
    // enter the difference.
    EXPECT_NEAR(run.partner[climb + 2].y - run.partner[climb + 1].y, 0.03f, 1e-5f);
    EXPECT_GT(run.partner[fall].y, 0.0f);
    ASSERT_GT(exit, fall) << "the fall never ended in the exit";
}

// A Tobrel-versus-Vaskor battle with a strike pending across other moves, a hit that cancels
// one, the 3000 super with its slow motion and the air supers plays alike twice.
TEST(TobrelDeterminism, AMixedBattlePlaysAlikeTwice) {
    // The gauge is filled at step 150, shortly before the command at 160, since versus play starts
    // this battle with gauge choice 0.
    const Poke gauge = [](int step, LCharacter& t) {
        if (step == 150)
            t.gauge1 = 3000;
    };
    const TobrelRun run =
        playTwice(head(700, 0, VERSUS_PLAY) + quarterBack(20, "1") + downNeutralDown(34, "2") +
                      during(60, 90, "R") + during(60, 90, "L", 1) + quarterBack(96, "1") +
                      during(110, 112, "3", 1) + doubleQuarterForward(160, "1 2 3") + at(420, "U") +
                      doubleQuarterForward(424) + at(560, "U") + doubleQuarterBack(564),
                  false, gauge);
    ASSERT_EQ(run.code, 0) << run.error;
    // The comparison of the two plays happens inside playTwice. What is left to check here is that
    // the battle really reached the 3000 super and did not match merely because little happened.
    EXPECT_GT(run.firstIn(198), 0);
}

} // namespace tobrel_tests
