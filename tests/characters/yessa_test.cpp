// Yessa's move set played as whole battles over the generated content: Yessa (character 13)
// against Mavik in training play, both kept as the script leaves them. The wall cling's window
// of height, wall distance and newly entered direction, the air options' height, and what each
// input does on the wall are read from per-step records; the probe places her before the step
// that reads her. Every motion she binds is checked against her manifest.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace yessa_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;

struct YessaRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<FighterSnap> steps;
    std::vector<std::string> unlisted;

    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)]; }
    int size() const { return static_cast<int>(steps.size()); }
    // The first step from start on whose action is action; -1 when none.
    int firstIn(std::uint16_t action, int start) const {
        for (int i = start; i < size(); ++i)
            if (at(i).actionId == action)
                return i;
        return -1;
    }
};

using Probe = std::function<void(LCharacter& yessa, int step)>;
// A probe that also reaches the other fighters (side 1's main fighter and partner).
using RunnerProbe = std::function<void(const BattleRunner&, LCharacter& yessa, int step)>;

YessaRun playYessaWith(const std::string& text, const RunnerProbe& probe,
                       const std::vector<script_run::InjectedContact>& contacts) {
    YessaRun run;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            LCharacter* yessa = runner.fighter(0, true);
            const int step = run.size();
            if (yessa && probe)
                probe(runner, *yessa, step);
            run.steps.push_back(snapOf(yessa));
        },
        {}, contacts);
    script_run::keepPlayedOutcome(run, played);
    return run;
}

YessaRun playYessa(const std::string& text, const Probe& probe) {
    YessaRun run;
    const script_run::UnitScriptRun played =
        script_run::playUnitScript(text, script_run::projectRoot(), BattleRunOptions{},
                                   [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                                       LCharacter* yessa = runner.fighter(0, true);
                                       const int step = run.size();
                                       if (yessa && probe)
                                           probe(*yessa, step);
                                       run.steps.push_back(snapOf(yessa));
                                   });
    script_run::keepPlayedOutcome(run, played);
    return run;
}

// The probe's hold in the air: the place set, the vertical speed and gravity 0 so that the next
// step's move starts read her there; release gives her gravity back.
float keptGravity = 0.0f;
void hold(LCharacter& f, float x, float y) {
    if (f.gravity != 0.0f)
        keptGravity = f.gravity;
    f.gravity = 0.0f;
    f.velocity.y = 0.0f;
    f.position.x = x;
    f.position.y = y;
}
void release(LCharacter& f) {
    if (f.gravity == 0.0f && keptGravity != 0.0f)
        f.gravity = keptGravity;
}

std::string head(int steps, const std::string& extra = "") {
    return "seed 13\nstage 1\nplay 4\nmain 0 13\nmain 1 15\n" + extra +
           "training 0 gauge1 6\ntraining 1 keep-alive 1\ntraining dummy-control 0\nsteps " +
           std::to_string(steps) + "\n";
}

// Over Mavik's head to the right wall (standing at 5.5 from step 300), then a jump at 320: she
// is in the common jump action 12 from step 324.
const std::string TO_THE_RIGHT_WALL = "20-120 0 R\n130 0 U R\n131-200 0 R\n230-300 0 R\n320 0 U\n";
constexpr int READ_STEP = 334; // the step whose move starts read the placed fighter
constexpr float RIGHT_WALL_POSITION = 5.8f;

// {height, distance from her wall position, right newly entered or held} → cling or not. The
// probe holds her in action 12 at the height and x for the steps before READ_STEP.
TEST(YessaWall, TheClingNeedsTheHeightWindowTheReachAndANewPress) {
    struct ClingCase {
        const char* name;
        float y;
        float fromWall;
        bool entered; // false: right held since the jump
        bool clings;
    };
    const ClingCase cases[] = {
        {"1.2 high at the stop", 1.2f, 0.3f, true, true},
        {"1.8 high", 1.8f, 0.3f, true, true},
        {"1.19 high", 1.19f, 0.3f, true, false},
        {"1.81 high", 1.81f, 0.3f, true, false},
        {"beyond the reach", 1.5f, 0.4f, true, false},
        {"held into the wall", 1.5f, 0.3f, false, false},
    };
    for (const ClingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string press =
            c.entered ? std::to_string(READ_STEP) + " 0 R\n"
                      : std::to_string(321) + "-" + std::to_string(READ_STEP + 2) + " 0 R\n";
        const YessaRun run = playYessa(
            head(READ_STEP + 6) + TO_THE_RIGHT_WALL + press, [&](LCharacter& f, int step) {
                if (step >= READ_STEP - 4 && step < READ_STEP && f.actionId == 12)
                    hold(f, RIGHT_WALL_POSITION - c.fromWall, c.y);
                if (step == READ_STEP)
                    release(f);
            });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_GT(run.size(), READ_STEP + 2);
        EXPECT_EQ(run.at(READ_STEP - 1).actionId, 12);
        const bool clung = run.at(READ_STEP).actionId == 20 || run.at(READ_STEP + 1).actionId == 20;
        EXPECT_EQ(clung, c.clings);
        if (c.clings) {
            // Facing away from the wall, at the wall stop.
            const FighterSnap& f =
                run.at(run.at(READ_STEP).actionId == 20 ? READ_STEP : READ_STEP + 1);
            EXPECT_EQ(f.motionId, 980);
            EXPECT_EQ(f.facingFlags & LCharacter::FACING_LEFT, LCharacter::FACING_LEFT);
            EXPECT_GE(f.x, RIGHT_WALL_POSITION - 0.35f);
        }
    }
}

// On the wall (the cling of the committed pattern: right entered at 338), each input from step
// 360 on: nothing → the drop after 60 idle steps; a throw back into the cling with its count
// restarted; toward the wall nothing; away the air dash; up and up-away the wall jump; down the
// drop; a wall 0.36 away the air dash at once.
TEST(YessaWall, EachInputOnTheWallDoesWhatItShould) {
    struct WallCase {
        const char* name;
        std::string input; // at step 360
        bool pushAway;     // the probe moves her 0.36 from her wall position before 360
        std::uint16_t after;
    };
    const WallCase cases[] = {
        {"away", "360 0 L\n", false, 16},      {"up", "360 0 U\n", false, 22},
        {"up-away", "360 0 U L\n", false, 22}, {"down", "360 0 D\n", false, 21},
        {"wall lost", "", true, 16},
    };
    const std::string cling = TO_THE_RIGHT_WALL + "338 0 R\n";
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const YessaRun run = playYessa(head(380) + cling + c.input, [&](LCharacter& f, int step) {
            if (c.pushAway && step == 358 && f.actionId == 20)
                f.position.x = RIGHT_WALL_POSITION - 0.36f;
        });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_EQ(run.at(357).actionId, 20);
        // The first action after the cling, within a few steps of the input.
        int left = -1;
        for (int i = 358; i < run.size() && left < 0; ++i)
            if (run.at(i).actionId != 20)
                left = i;
        ASSERT_GT(left, 0);
        EXPECT_LE(left, 363);
        EXPECT_EQ(run.at(left).actionId, c.after);
    }
    // Nothing pressed: she drops on her 60th idle step on the wall (the cling's own step is the
    // first, its routine running after the start); a press toward the wall changes nothing.
    const YessaRun idle = playYessa(head(420) + cling + "360 0 R\n", {});
    ASSERT_EQ(idle.code, 0) << idle.error;
    const int clung = idle.firstIn(20, 330);
    ASSERT_GT(clung, 0);
    EXPECT_EQ(idle.firstIn(21, clung), clung + 59);
    // A throw (button 3 → 115) returns to the cling, whose count starts again.
    const YessaRun thrown = playYessa(head(460) + cling + "370 0 3\n", {});
    ASSERT_EQ(thrown.code, 0) << thrown.error;
    const int throwStep = thrown.firstIn(115, clung);
    ASSERT_GT(throwStep, 0);
    const int back = thrown.firstIn(20, throwStep);
    ASSERT_GT(back, throwStep);
    EXPECT_EQ(thrown.firstIn(21, back), back + 59);
}

// In the middle of the stage, y held for the steps before the read: from 0.6 the double jump on
// a new up and the air dash on a double tap, at 0.59 neither.
TEST(YessaAir, TheAirDashAndDoubleJumpOpenFromPointSix) {
    struct AirCase {
        const char* name;
        float y;
        std::string input;
        std::uint16_t after; // 12: nothing started
    };
    const AirCase cases[] = {
        {"double jump at 0.6", 0.6f, "64 0 U\n", 15},
        {"double jump at 0.59", 0.59f, "64 0 U\n", 12},
        {"air dash at 0.6", 0.6f, "60 0 R\n64 0 R\n", 16},
        {"air dash at 0.59", 0.59f, "60 0 R\n64 0 R\n", 12},
    };
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        const YessaRun run =
            playYessa(head(70) + "40 0 U\n" + c.input, [&](LCharacter& f, int step) {
                if (step >= 50 && step < 64 && f.actionId == 12)
                    hold(f, f.position.x, c.y);
                if (step == 64)
                    release(f);
            });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_EQ(run.at(63).actionId, 12);
        const bool started = run.firstIn(c.after, 64) > 0 && run.firstIn(c.after, 64) <= 66;
        if (c.after == 12) {
            EXPECT_EQ(run.at(66).actionId, 12);
        } else {
            EXPECT_TRUE(started);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The rush super's catch from an injected strike.

constexpr int COMMAND_STEP = 60;
constexpr float KEPT_BEHIND = 2.5f;

// The x offset distance behind her, by her facing.
float behind(const LCharacter& f, float distance) {
    return (f.facingFlags & LCharacter::FACING_LEFT) != 0 ? distance : -distance;
}

// The rush super (command 87 with gauge 1000) strikes what the test injects on its third rush
// step (motion 3011) while side 1's main fighter is kept behind her, out of the rush's reach, so
// that no real strike is recorded. Only a main fighter out of action 291 is caught (the
// combination's motion 3030 on the next step, the victim in 273); one kept in 291 and side 1's
// partner are not, and that rush runs on into the miss (3012) where the rush that struck nothing
// misses.
TEST(YessaRush, AnInjectedStrikeIsCaughtOnlyOnAMainFighterOutOfActionTwoNinetyOne) {
    enum class Struck : std::uint8_t { MAIN, MAIN_IN_291, PARTNER, NOTHING };
    struct Case {
        const char* name;
        Struck struck;
        bool caught;
    };
    const Case cases[] = {
        {"side 1's main fighter", Struck::MAIN, true},
        {"side 1's main fighter in 291", Struck::MAIN_IN_291, false},
        {"side 1's partner", Struck::PARTNER, false},
        {"nothing struck", Struck::NOTHING, false},
    };
    const script_run::PatternLines input = script_run::commandForSide(87, COMMAND_STEP, 0);
    const std::string text = head(input.complete + 200, "partner 1 3\n") + input.text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int injectAt = -1;
        std::uint32_t struckHandle = 0;
        const RunnerProbe probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
            LCharacter* opponent = runner.fighter(1, true);
            if (const LCharacter* partner = runner.fighter(1, false))
                if (c.struck == Struck::PARTNER)
                    struckHandle = partner->handle;
            if (c.struck == Struck::MAIN || c.struck == Struck::MAIN_IN_291)
                struckHandle = opponent ? opponent->handle : 0;
            if (!opponent || f.actionId != 197)
                return;
            opponent->position.x = f.position.x + behind(f, KEPT_BEHIND);
            if (c.struck == Struck::MAIN_IN_291 && injectAt >= 0 && step >= injectAt - 1 &&
                opponent->actionId != 291)
                opponent->enterAction291(10, 0.5f, 0.5f, 0.4f);
        };
        const YessaRun dry = playYessaWith(text, probe, {});
        ASSERT_EQ(dry.code, 0) << dry.error;
        int rush = -1;
        for (int i = COMMAND_STEP; i < dry.size() && rush < 0; ++i)
            if (dry.at(i).actionId == 197 && dry.at(i).motionId == 3011)
                rush = i;
        ASSERT_GT(rush, 0) << "the rush never began";
        int dryMiss = -1;
        for (int i = rush; i < dry.size() && dryMiss < 0; ++i)
            if (dry.at(i).motionId == 3012)
                dryMiss = i;
        ASSERT_EQ(dryMiss, rush + 10) << "the rush that struck nothing misses after 10 steps";
        injectAt = rush + 2;
        std::vector<script_run::InjectedContact> contacts;
        if (c.struck != Struck::NOTHING) {
            script_run::InjectedContact contact;
            contact.step = injectAt;
            contact.fighter = {0, true};
            contact.kind = script_run::InjectedContactKind::GRAB;
            contact.other = {1, c.struck != Struck::PARTNER};
            contacts.push_back(contact);
        }
        const YessaRun run = playYessaWith(text, probe, contacts);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_GT(run.size(), dryMiss + 1);
        if (c.struck != Struck::NOTHING) {
            ASSERT_NE(struckHandle, 0u);
            EXPECT_EQ(run.at(injectAt).grabTarget, struckHandle) << "the strike was not recorded";
        }
        int combination = -1;
        int miss = -1;
        for (int i = rush; i < run.size() && run.at(i).actionId == 197; ++i) {
            if (combination < 0 && run.at(i).motionId == 3030)
                combination = i;
            if (miss < 0 && run.at(i).motionId == 3012)
                miss = i;
        }
        if (c.caught) {
            EXPECT_EQ(combination, injectAt + 1);
            EXPECT_EQ(miss, -1);
            continue;
        }
        EXPECT_EQ(combination, -1) << "the rush went into its combination";
        EXPECT_EQ(miss, dryMiss);
    }
}

} // namespace yessa_tests
