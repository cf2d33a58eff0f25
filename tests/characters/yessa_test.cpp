// Yessa's move set played as whole battles over the generated content: Yessa (character 13)
// against Mavik in training play, both kept as the script leaves them. The wall cling's window
// of height, wall distance and newly entered direction, the air options' height, and what each
// input does on the wall are read from per-step records; the probe places her before the step
// that reads her. The committed battle is played for its moves, the clings, the warps' landing
// points and the scattering shuriken, and twice for determinism. Every motion she binds is
// checked against her manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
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

// {height, distance from her wall position, right newly entered or held, wall flag} → cling or
// not. The probe holds her in action 12 at the height and x for the steps before READ_STEP; for
// the steps that read her it can give her the partners' stage hook, which raises no wall flag.
TEST(YessaWall, TheClingNeedsTheHeightWindowTheReachAndANewPress) {
    struct ClingCase {
        const char* name;
        float y;
        float fromWall;
        bool entered; // false: right held since the jump
        bool clings;
        bool wallFlag = true;
    };
    const ClingCase cases[] = {
        {"1.2 high at the stop", 1.2f, 0.3f, true, true},
        {"1.8 high", 1.8f, 0.3f, true, true},
        {"1.5 high", 1.5f, 0.3f, true, true},
        {"1.19 high", 1.19f, 0.3f, true, false},
        {"1.81 high", 1.81f, 0.3f, true, false},
        {"beyond the reach", 1.5f, 0.4f, true, false},
        {"held into the wall", 1.5f, 0.3f, false, false},
        {"no wall flag", 1.5f, 0.3f, true, false, false},
    };
    for (const ClingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string press =
            c.entered ? std::to_string(READ_STEP) + " 0 R\n"
                      : std::to_string(321) + "-" + std::to_string(READ_STEP + 2) + " 0 R\n";
        StageCollisionHook keptStageHook = nullptr;
        const YessaRun run = playYessa(
            head(READ_STEP + 6) + TO_THE_RIGHT_WALL + press, [&](LCharacter& f, int step) {
                if (step >= READ_STEP - 4 && step < READ_STEP && f.actionId == 12)
                    hold(f, RIGHT_WALL_POSITION - c.fromWall, c.y);
                if (step == READ_STEP)
                    release(f);
                // The partners' stage hook: the ground only, no wall flag.
                if (!c.wallFlag && step == READ_STEP - 1) {
                    keptStageHook = f.hooks.onStageCollision;
                    f.hooks.onStageCollision = &LCharacter::collideWithStageAsPartner;
                }
                if (!c.wallFlag && step == READ_STEP + 1)
                    f.hooks.onStageCollision = keptStageHook;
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

// From her own jump (nothing held in place), air down + button 1 above 0.6 is her attack-4
// normal 60, not the common air attack 1 that button 1 alone gives: the jump's motions open her
// attack-4 slot. The normal lasts until she lands.
TEST(YessaAir, AirDownAndButtonOneFromHerJumpIsHerOwnNormal) {
    const YessaRun run = playYessa(head(120) + "40 0 U\n50-51 0 D 1\n", {});
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const int start = run.firstIn(60, 50);
    ASSERT_GT(start, 0);
    EXPECT_LE(start, 52);
    EXPECT_EQ(run.firstIn(56, 40), -1);
    int landed = -1;
    for (int i = start; i < run.size() && landed < 0; ++i)
        if (run.at(i).actionId != 60)
            landed = i;
    ASSERT_GT(landed, 0);
    EXPECT_LT(run.at(landed).actionId, 30);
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
// misses; a rush the main fighter guarded misses on the next step.
TEST(YessaRush, AnInjectedStrikeIsCaughtOnlyOnAMainFighterOutOfActionTwoNinetyOne) {
    enum class Struck : std::uint8_t { MAIN, MAIN_IN_291, PARTNER, GUARDED, NOTHING };
    struct Case {
        const char* name;
        Struck struck;
        bool caught;
    };
    const Case cases[] = {
        {"side 1's main fighter", Struck::MAIN, true},
        {"side 1's main fighter in 291", Struck::MAIN_IN_291, false},
        {"side 1's partner", Struck::PARTNER, false},
        {"guarded by side 1's main fighter", Struck::GUARDED, false},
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
            if (c.struck == Struck::MAIN || c.struck == Struck::MAIN_IN_291 ||
                c.struck == Struck::GUARDED)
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
            contact.kind = c.struck == Struck::GUARDED ? script_run::InjectedContactKind::GUARDED
                                                       : script_run::InjectedContactKind::GRAB;
            contact.other = {1, c.struck != Struck::PARTNER};
            contacts.push_back(contact);
        }
        const YessaRun run = playYessaWith(text, probe, contacts);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_GT(run.size(), dryMiss + 1);
        if (c.struck != Struck::NOTHING && c.struck != Struck::GUARDED) {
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
        // A guard turns the rush into its miss on the step that reads it; anything else it
        // struck lets it rush on to the miss after 10 steps.
        EXPECT_EQ(miss, c.struck == Struck::GUARDED ? injectAt + 1 : dryMiss);
    }
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks from entered commands: Yessa against Mavik in versus play (no gauge
// regeneration), gauge 1 set before the command, in the air held at a height by the probe.

std::string versusHead(int steps) {
    return "seed 13\nstage 1\nplay 3\nmain 0 13\nmain 1 15\nsteps " + std::to_string(steps) + "\n";
}
// The script language has no input style: the tests point her source of it at this word.
constexpr std::int32_t SIMPLE_STYLE = 1;

script_run::PatternLines command(int number) {
    return script_run::commandForSide(number, COMMAND_STEP, 0);
}
script_run::PatternLines commandFacingLeft(int number) {
    return script_run::commandPattern(number, COMMAND_STEP, 0, script_run::PatternFacing::LEFT);
}
script_run::PatternLines withHeld(const std::string& direction, const std::string& buttons) {
    return script_run::heldWithButtons(COMMAND_STEP + 4, direction, buttons);
}
// Forward, down, down-forward, forward with button 1: the leap's command and the dash's both end.
const script_run::PatternLines LEAP_AND_DASH{script_run::at(60, "R") + script_run::at(61, "D") +
                                                 script_run::at(62, "D R") +
                                                 script_run::at(63, "R 1"),
                                             64};
// Forward, down, down-forward, back with button 1: the forward leap's command ends on the
// down-forward the half-circle passes over, and the half-circle's on the back with the button.
const script_run::PatternLines HALF_CIRCLE_AND_LEAP{
    script_run::at(60, "R") + script_run::at(61, "D") + script_run::at(62, "D R") +
        script_run::at(63, "L 1"),
    64};
// Down, neutral, down, down-forward, forward with button 1: the warp's down-neutral-down is
// followed by the dash's quarter circle, and the button ends both.
const script_run::PatternLines DASH_AND_WARP{script_run::at(60, "D") + script_run::at(62, "D") +
                                                 script_run::at(63, "D R") +
                                                 script_run::at(64, "R 1"),
                                             65};

bool isYessaStart(std::uint16_t action) {
    return (action >= 70 && action <= 128) || action == 197 || action == 208 || action == 219 ||
           action == 230;
}

constexpr std::uint8_t NO_STATE = 0xff;

struct StartCase {
    const char* name;
    script_run::PatternLines input;
    std::int16_t gauge1;
    bool simpleStyle;
    float y; // 0: on the ground; else held at this height in the jump from step 50
    // Expected: the action (0: none of her specials or supers starts), its motion (0: not
    // checked) and strength, gauge 1's change at the start, the command state the start takes
    // (clear in its step) and one another command matched that it leaves (NO_STATE: none).
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t strength;
    std::int32_t gaugeChange;
    std::uint8_t taken = NO_STATE;
    bool left = false; // she stands on the right, facing left
    std::uint8_t kept = NO_STATE;
    bool shotOut = false; // a shuriken of hers hangs beside her on screen (shot slot 0)
};

struct StartResult {
    int step = -1;
    FighterSnap started;
    std::int32_t gaugeChange = 0;
    std::uint8_t takenAfter = 0;
    std::uint8_t keptAfter = 0;
};

// A shuriken of hers that stays where it is made, just ahead of her.
std::uint32_t stillShuriken(const LCharacter& f) {
    ShotSpawnRequest request;
    request.shotId = 63;
    request.ownerHandle = f.handle;
    request.position = Vec3{f.position.x + 0.5f, f.position.y, 0.0f};
    request.speed = 0.0f;
    request.maxSpeed = 0.0f;
    return spawnShot(&request);
}

StartResult playStart(const StartCase& c) {
    // Per step, the taken and the kept states' flags.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> matched;
    const std::string jump = c.y > 0.0f ? script_run::at(40, "U") : "";
    const YessaRun run = playYessaWith(
        versusHead(c.input.complete + 40) + jump + c.input.text,
        [&](const BattleRunner& runner, LCharacter& f, int step) {
            LCharacter* other = runner.fighter(1, true);
            if (c.left && step == 2 && other)
                std::swap(f.position.x, other->position.x);
            if (step < COMMAND_STEP) {
                f.gauge1 = c.gauge1;
                if (c.simpleStyle)
                    f.inputStyleSource = &SIMPLE_STYLE;
            }
            if (c.y > 0.0f && step >= 50 && step <= c.input.complete && f.actionId == 12)
                hold(f, f.position.x, c.y);
            if (c.shotOut && step == COMMAND_STEP - 1)
                f.ownedShots[0] = stillShuriken(f);
            if (c.y > 0.0f && step == c.input.complete + 1)
                release(f);
            matched.emplace_back(c.taken == NO_STATE ? 0 : f.characterMatchState(c.taken).matched,
                                 c.kept == NO_STATE ? 0 : f.characterMatchState(c.kept).matched);
        },
        {});
    StartResult result;
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    for (int i = COMMAND_STEP; i < run.size(); ++i) {
        const FighterSnap& f = run.at(i);
        if (f.actionId != run.at(i - 1).actionId && isYessaStart(f.actionId)) {
            result.step = i;
            result.started = f;
            result.gaugeChange = f.gauge1 - run.at(i - 1).gauge1;
            result.takenAfter = matched[static_cast<std::size_t>(i)].first;
            result.keptAfter = matched[static_cast<std::size_t>(i)].second;
            EXPECT_EQ((f.facingFlags & LCharacter::FACING_LEFT) != 0, c.left);
            break;
        }
    }
    return result;
}

TEST(YessaMoveStarts, EachCommandStartsWhatItsGaugeHeightAndInputStyleSay) {
    // clang-format off
    const std::vector<StartCase> cases = {
        {"warp 1", command(0), 0, false, 0.0f, 101, 2410, 0, 30, 0},
        {"warp EX", command(3), 500, false, 0.0f, 102, 2410, 3, -500, 3},
        {"dash 1", command(8), 0, false, 0.0f, 70, 2010, 0, 20, 8},
        // The dash keeps action 70 for the EX: it spends 500 and still gains 20.
        {"dash EX", command(11), 500, false, 0.0f, 70, 2010, 3, -480, 11},
        {"leap A 1", command(40), 0, false, 0.0f, 95, 2310, 0, 35, 40},
        {"leap A EX", command(43), 500, false, 0.0f, 96, 2311, 3, -500, 43},
        {"leap B 3", command(46), 0, false, 0.0f, 97, 2330, 2, 35, 46},
        {"leap B EX", command(47), 500, false, 0.0f, 98, 2331, 3, -500, 47},
        {"half-circle 1", command(64), 0, false, 0.0f, 78, 2210, 0, 20, 64},
        {"half-circle 2", command(65), 0, false, 0.0f, 79, 2220, 1, 20, 65},
        {"half-circle 3", command(66), 0, false, 0.0f, 80, 2230, 2, 20, 66},
        {"half-circle EX", command(67), 500, false, 0.0f, 81, 2240, 3, -500, 67},
        // At 499 the EX commands start the plain strength their buttons also entered (2 and 3:
        // strength 3 comes first in the order).
        {"half-circle EX at 499", command(67), 499, false, 0.0f, 80, 2230, 2, 20, 66},
        {"dash EX at 499", command(11), 499, false, 0.0f, 70, 2010, 2, 20, 10},
        {"leap A EX at 499", command(43), 499, false, 0.0f, 95, 0, 2, 35, 42},
        // One input ending two commands: the half-circle outranks the leap, the leap the dash,
        // the dash the warp; the outranked command stays matched.
        {"half-circle before the leap", HALF_CIRCLE_AND_LEAP, 0, false, 0.0f, 78, 2210, 0, 20, 64, false, 40},
        {"leap before the dash", LEAP_AND_DASH, 0, false, 0.0f, 95, 2310, 0, 35, 40, false, 8},
        {"dash before the warp", DASH_AND_WARP, 0, false, 0.0f, 70, 2010, 0, 20, 8, false, 0},
        // Input style 1's shortcuts with button 3: down the warp, forward the dash, back the
        // half-circle strike, by the order's row each names; none without input style 1.
        {"style 1: down + 3", withHeld("D", "3"), 0, true, 0.0f, 101, 2410, 2, 30},
        {"style 1: forward + 3", withHeld("R", "3"), 0, true, 0.0f, 70, 2010, 0, 20},
        {"style 1: back + 3", withHeld("L", "3"), 0, true, 0.0f, 79, 2220, 1, 20},
        {"forward + 3 without input style 1", withHeld("R", "3"), 0, false, 0.0f, 0, 0, 0, 0},
        // The supers: the gate at 1000, the rush or the shuriken by the command, the dive and
        // the air shuriken in the air.
        {"rush super", command(87), 1000, false, 0.0f, 197, 3010, 0, -1000},
        {"shuriken super", command(84), 1000, false, 0.0f, 219, 3310, 0, -1000},
        {"dive super", command(87), 1000, false, 1.0f, 208, 3110, 0, -1000},
        {"air shuriken super", command(84), 1000, false, 1.0f, 230, 3320, 0, -1000},
        // Input style 1's three buttons: with down the shuriken super, without the rush (ground)
        // or the dive (air); nothing of theirs at 999 or without input style 1.
        {"style 1: 1 2 3", withHeld("R", "1 2 3"), 1000, true, 0.0f, 197, 3010, 0, -1000},
        {"style 1: down + 1 2 3", withHeld("D", "1 2 3"), 1000, true, 0.0f, 219, 3310, 0, -1000},
        {"style 1: 1 2 3 in the air", withHeld("R", "1 2 3"), 1000, true, 1.0f, 208, 3110, 0, -1000},
        {"style 1: 1 2 3 at 999", withHeld("R", "1 2 3"), 999, true, 0.0f, 0, 0, 0, 0},
        {"1 2 3 without input style 1", withHeld("R", "1 2 3"), 1000, false, 0.0f, 0, 0, 0, 0},
        // In the air: the back-flip and the throw by their commands.
        {"air throw 2", command(9), 0, false, 1.0f, 108, 0, 1, 25, 9},
        {"air throw 2 with her shuriken out", command(9), 0, false, 1.0f, 0, 0, 0, 0, NO_STATE, false, NO_STATE, true},
        {"air back-flip 1", command(16), 0, false, 1.0f, 119, 0, 0, 10, 16},
        // Facing left the commands are entered mirrored; the shortcuts read by her facing.
        {"dash 1 facing left", commandFacingLeft(8), 0, false, 0.0f, 70, 2010, 0, 20, 8, true},
        {"half-circle EX facing left", commandFacingLeft(67), 500, false, 0.0f, 81, 2240, 3, -500, 67, true},
        {"style 1: forward + 3 facing left", withHeld("L", "3"), 0, true, 0.0f, 70, 2010, 0, 20, NO_STATE, true},
        {"style 1: back + 3 facing left", withHeld("R", "3"), 0, true, 0.0f, 79, 2220, 1, 20, NO_STATE, true},
    };
    // clang-format on
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StartResult r = playStart(c);
        if (c.action == 0) {
            EXPECT_EQ(r.step, -1) << "action " << r.started.actionId;
            continue;
        }
        ASSERT_GE(r.step, 0) << "nothing started";
        EXPECT_EQ(r.started.actionId, c.action);
        if (c.motion != 0) {
            EXPECT_EQ(r.started.motionId, c.motion);
        }
        EXPECT_EQ(r.started.variant, c.strength);
        EXPECT_EQ(r.gaugeChange, c.gaugeChange);
        if (c.taken != NO_STATE) {
            EXPECT_EQ(r.takenAfter, 0) << "state " << int(c.taken) << " was not taken";
        }
        if (c.kept != NO_STATE) {
            EXPECT_EQ(r.keptAfter, 1) << "state " << int(c.kept) << " was not left matched";
        }
    }
}

// At 999 a super command starts no super, and the hook tries no common gauge move either (the
// special the command's end also enters may still start).
TEST(YessaMoveStarts, BelowOneThousandTheSuperCommandsStartNoSuper) {
    for (const int number : {84, 87}) {
        for (const float y : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << number << " at " << y);
            const StartResult r = playStart({"at 999", command(number), 999, false, y, 0, 0, 0, 0});
            EXPECT_NE(r.started.actionId, 197);
            EXPECT_NE(r.started.actionId, 208);
            EXPECT_NE(r.started.actionId, 219);
            EXPECT_NE(r.started.actionId, 230);
            EXPECT_GE(r.started.gauge1, 0);
            if (r.step >= 0) {
                EXPECT_GE(r.gaugeChange, 0) << "gauge spent at 999";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The dash's follow-up choice through the input's own buffer: button 2 pressed once during the
// dash of each strength, at each step from the dash's first; and the unchosen dash's stop.

// One dash with button 2 pressed on step press (0: none): the step it turns into 71 (-1: never),
// the first step of its dash stage (motion 2020) and, unchosen, its stop.
struct DashRun {
    int turned = -1;
    int dashFrom = -1;
    int stopped = -1; // the step the unchosen dash began its stop (motion 2040)
    float stopSpeed = 0.0f;
    float speedAfterBrake = 0.0f; // 11 steps after the stop began
};

DashRun playDash(std::uint8_t variant, int press) {
    const script_run::PatternLines dash = command(8 + variant);
    std::string text = versusHead(dash.complete + 60) + dash.text;
    if (press > 0)
        text += script_run::press(press, "2");
    // Mavik is kept 4.5 ahead of her (the camera keeps the two within 4.9), out of the dash's
    // reach: a strike would stop her for its hit-stop.
    const RunnerProbe probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
        if (step < COMMAND_STEP)
            f.gauge1 = variant == 3 ? 500 : 0;
        if (LCharacter* mavik = runner.fighter(1, true); mavik && step >= 2)
            mavik->position.x = f.position.x + 4.5f;
    };
    const YessaRun run = playYessaWith(text, probe, {});
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    DashRun result;
    for (int i = COMMAND_STEP; i < run.size(); ++i) {
        if (result.dashFrom < 0 && run.at(i).actionId == 70 && run.at(i).motionId == 2020)
            result.dashFrom = i;
        if (result.turned < 0 && run.at(i).actionId == 71)
            result.turned = i;
        if (result.stopped < 0 && run.at(i).actionId == 70 && run.at(i).motionId == 2040) {
            result.stopped = i;
            result.stopSpeed = run.at(i).vx;
            if (i + 11 < run.size())
                result.speedAfterBrake = run.at(i + 11).vx;
        }
    }
    return result;
}

// The choice opens on the 6th, 8th, 10th or 3rd dash step (variants 0, 1, 2, EX). A press the
// buffer still holds among its five latest steps then counts on that very step; a press that
// came later turns the dash on the step it comes; one that left the buffer before the opening
// is lost and the dash runs on unchosen, stopping after 10, 17, 24 or 19 dash steps.
TEST(YessaDash, AFollowUpPressCountsOnItsOpeningStepWhileTheBufferHoldsIt) {
    const int opensOn[4] = {6, 8, 10, 3};
    const int lengths[4] = {10, 17, 24, 19};
    for (std::uint8_t v = 0; v <= 3; ++v) {
        SCOPED_TRACE(testing::Message() << "variant " << int(v));
        const DashRun dry = playDash(v, 0);
        ASSERT_GT(dry.dashFrom, 0);
        EXPECT_EQ(dry.turned, -1);
        // Unchosen, it stops after its length in dash steps and brakes from 0.08 to rest in 11.
        EXPECT_EQ(dry.stopped, dry.dashFrom + lengths[v]);
        EXPECT_FLOAT_EQ(dry.stopSpeed, 0.08f);
        EXPECT_FLOAT_EQ(dry.speedAfterBrake, 0.0f);
        // The dash's k-th step runs on the step after its stage began, k - 1 later.
        const int opening = dry.dashFrom + opensOn[v];
        // A press late enough to turn the dash after the opening shows how many steps a script
        // press takes to reach the buffer.
        const int latePress = opening;
        const DashRun late = playDash(v, latePress);
        ASSERT_GT(late.turned, opening);
        const int lag = late.turned - latePress;
        for (int arrives = dry.dashFrom + 1; arrives <= opening + 2; ++arrives) {
            SCOPED_TRACE(testing::Message() << "press arriving on step " << arrives);
            const DashRun r = playDash(v, arrives - lag);
            if (arrives > opening) {
                EXPECT_EQ(r.turned, arrives);
            } else if (arrives > opening - 5) {
                EXPECT_EQ(r.turned, opening);
            } else {
                EXPECT_EQ(r.turned, -1);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The committed battle, played once for the tests that read it: per step her record, her
// partner's, Mavik's and the spawns of the step.

struct BattleStep {
    FighterSnap yessa;
    FighterSnap partner;
    FighterSnap opponent;
    std::vector<RecordedSpawn> spawns;
};

struct YessaBattleRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<BattleStep> steps;
    std::vector<std::string> unlisted;

    const BattleStep& at(int step) const { return steps[static_cast<std::size_t>(step)]; }
    int size() const { return static_cast<int>(steps.size()); }
    // The steps on which she enters the action (was not in it the step before).
    std::vector<int> startsOf(std::uint16_t action) const {
        std::vector<int> starts;
        for (int i = 1; i < size(); ++i)
            if (at(i).yessa.actionId == action && at(i - 1).yessa.actionId != action)
                starts.push_back(i);
        return starts;
    }
};

YessaBattleRun playYessaBattle(const std::string& text) {
    YessaBattleRun run;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            BattleStep record;
            record.yessa = snapOf(runner.fighter(0, true));
            record.partner = snapOf(runner.fighter(0, false));
            record.opponent = snapOf(runner.fighter(1, true));
            record.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(std::move(record));
        });
    script_run::keepPlayedOutcome(run, played);
    return run;
}

std::string committedBattle() {
    return script_run::committedScript("yessa_versus_mavik.battle");
}

class YessaBattle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new YessaBattleRun(playYessaBattle(committedBattle())); }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run->code, 0) << run->error;
        ASSERT_GT(run->size(), 10000);
    }
    static inline YessaBattleRun* run = nullptr;
};

// Every move the script plays appears and every motion she binds is listed: the wall moves and
// throws, the air options, her normals, each special at every strength (the button-3 half-circle
// strike cancelled into its jump, 2250), the grab supers caught (3030, 3130) and missed (3012,
// 3120), the scattering supers, and her partner's four attacks.
TEST_F(YessaBattle, TheCommittedBattlePlaysEveryMoveWithListedMotions) {
    EXPECT_TRUE(run->unlisted.empty());
    std::set<std::uint16_t> actions;
    std::set<std::uint16_t> motions;
    std::set<std::uint16_t> partnerActions;
    for (const BattleStep& r : run->steps) {
        actions.insert(r.yessa.actionId);
        motions.insert(r.yessa.motionId);
        partnerActions.insert(r.partner.actionId);
    }
    for (const std::uint16_t action :
         {15,  16,  17,  20,  21,  22,  32,  41,  57,  70,  71,  72,  78,  79,
          80,  81,  95,  96,  97,  98,  101, 102, 107, 108, 109, 110, 113, 114,
          115, 119, 120, 121, 122, 126, 127, 128, 197, 208, 219, 230})
        EXPECT_TRUE(actions.count(action)) << "never in action " << action;
    for (const std::uint16_t motion : {2250, 3030, 3012, 3130, 3120})
        EXPECT_TRUE(motions.count(motion)) << "never in motion " << motion;
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_TRUE(partnerActions.count(action)) << "the partner never in action " << action;
}

// She clings at both walls within 0.35 of her wall position (5.8 from the middle), where the
// stage's stop holds her, facing away from the wall.
TEST_F(YessaBattle, SheClingsAtBothWallsFacingAway) {
    bool left = false;
    bool right = false;
    for (const int start : run->startsOf(20)) {
        const FighterSnap& f = run->at(start).yessa;
        SCOPED_TRACE(start);
        EXPECT_GE(std::fabs(f.x), RIGHT_WALL_POSITION - 0.35f);
        EXPECT_LE(std::fabs(f.x), RIGHT_WALL_POSITION);
        EXPECT_EQ(f.facesLeft(), f.x > 0.0f);
        (f.x > 0.0f ? right : left) = true;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

// Each warp comes up by its distance from Mavik: far (at most 4.9 away, the stage's edge may
// hold her nearer), the midpoint 2.45 with the button held underground coming up at 31/30 +
// 0.4, near at 1.0, and the EX with buttons 2 and 3 held where it sank, also high.
TEST_F(YessaBattle, EachWarpComesUpAtItsDistance) {
    struct Emerged {
        float sankX, x, y, opponentX;
    };
    std::vector<Emerged> warps;
    for (const std::uint16_t action : {101, 102})
        for (const int start : run->startsOf(action)) {
            // The first step of the emerging stage that has brought her up from 4 under.
            int up = start;
            while (up < run->size() && run->at(up).yessa.actionId == action &&
                   !(run->at(up).yessa.actionStep == 20 && run->at(up).yessa.y > -4.0f))
                ++up;
            ASSERT_LT(up, run->size());
            ASSERT_EQ(run->at(up).yessa.actionStep, 20) << "the warp from " << start;
            warps.push_back({run->at(start).yessa.x, run->at(up).yessa.x, run->at(up).yessa.y,
                             run->at(up).opponent.x});
        }
    ASSERT_EQ(warps.size(), 4u);
    const float held = 31.0f / 30.0f + 0.4f;
    EXPECT_LE(std::fabs(warps[0].opponentX - warps[0].x), 4.9f + 1e-4f);
    EXPECT_GT(std::fabs(warps[0].opponentX - warps[0].x), 2.45f);
    EXPECT_FLOAT_EQ(warps[0].y, 0.0f);
    EXPECT_NEAR(std::fabs(warps[1].opponentX - warps[1].x), 2.45f, 1e-4f);
    EXPECT_NEAR(warps[1].y, held, 1e-4f);
    EXPECT_NEAR(std::fabs(warps[2].opponentX - warps[2].x), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(warps[2].y, 0.0f);
    EXPECT_FLOAT_EQ(warps[3].x, warps[3].sankX);
    EXPECT_NEAR(warps[3].y, held, 1e-4f);
}

// The scattering shuriken: shot 64 straight ahead (angle 0, range 12, variant 0, five hits) from
// the ground super, down at 50 degrees (range 3, variant 1) from the air super, and from her
// partner's fourth attack at speed 0.1 down at 50 degrees with a single box.
TEST_F(YessaBattle, TheScatteringShurikenFlyByWhoThrewThem) {
    struct Thrown {
        std::uint16_t action;
        bool partner;
        float angle, range, speed;
        std::int32_t variant;
        std::int32_t boxes;
    };
    const Thrown expected[] = {
        {219, false, 0.0f, 12.0f, 0.12f, 0, 1},
        {230, false, -50.0f, 3.0f, 0.12f, 1, 5},
        {311, true, -50.0f, 12.0f, 0.1f, 1, 1},
    };
    for (const Thrown& e : expected) {
        SCOPED_TRACE(e.action);
        int found = 0;
        for (const BattleStep& r : run->steps) {
            const FighterSnap& thrower = e.partner ? r.partner : r.yessa;
            for (const RecordedSpawn& s : r.spawns) {
                if (s.call != SpawnCall::SHOT || s.id != 64 || thrower.actionId != e.action ||
                    s.shot.ownerHandle != thrower.handle)
                    continue;
                ++found;
                EXPECT_FLOAT_EQ(s.shot.angle, e.angle);
                EXPECT_FLOAT_EQ(s.shot.range, e.range);
                EXPECT_FLOAT_EQ(s.shot.speed, e.speed);
                EXPECT_EQ(s.shot.spawnerParam, e.variant);
                EXPECT_EQ(s.shot.hits, 5);
                EXPECT_EQ(s.shot.boxCount, e.boxes);
                EXPECT_NE(s.handle, 0u);
            }
        }
        EXPECT_EQ(found, 1);
    }
}

// While the caught dive super rises to Mavik (stage 50, motion 3150, 14 steps) he stays stopped
// on every step after the one that entered it; the caught rush's rise (3050) stops him on none.
TEST_F(YessaBattle, OnlyTheDiveSupersRiseKeepsMavikStopped) {
    int diveSteps = 0;
    int rushSteps = 0;
    for (int i = 1; i < run->size(); ++i) {
        const FighterSnap& before = run->at(i - 1).yessa;
        const BattleStep& r = run->at(i);
        if (r.yessa.actionStep != 50 || before.actionStep != 50 ||
            r.yessa.actionId != before.actionId)
            continue;
        if (r.yessa.actionId == 208) {
            ++diveSteps;
            EXPECT_GT(r.opponent.stopCount, 0) << "step " << i;
        }
        if (r.yessa.actionId == 197) {
            ++rushSteps;
            EXPECT_EQ(r.opponent.stopCount, 0) << "step " << i;
        }
    }
    EXPECT_EQ(diveSteps, 13);
    EXPECT_GE(rushSteps, 13);
}

// Her partner comes in by the call's variant: 1 warps on the ground 0.2 in front of her, 2 and 3
// in the air in front of Mavik ((1.6, 1.6) and (1.0, 1.3) by her facing), 0 drops in by the
// common entry (motion 740 from 2 high); each warp arrives after 24 steps. Attack 4 falls until
// its first grounded step, on which it leaves (314).
TEST_F(YessaBattle, ThePartnerWarpsInByItsVariantAndAttackFourLeavesOnLanding) {
    struct Arrival {
        std::uint16_t motion;
        bool fromCaller; // the offset is from the caller (else from the opponent)
        float forward, y;
    };
    const Arrival arrivals[] = {
        {7040, true, 0.2f, 0.0f}, {7050, false, -1.6f, 1.6f}, {7051, false, -1.0f, 1.3f}};
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.motion);
        int first = -1;
        int steps = 0;
        for (int i = 1; i < run->size(); ++i) {
            const BattleStep& r = run->at(i);
            if (r.partner.actionId != 305 || r.partner.motionId != a.motion)
                continue;
            ++steps;
            if (first < 0)
                first = i;
        }
        ASSERT_GT(first, 0) << "no warp with this motion";
        const BattleStep& r = run->at(first);
        const float from = a.fromCaller ? r.yessa.x : r.opponent.x;
        const float forward = r.partner.facesLeft() ? -a.forward : a.forward;
        EXPECT_NEAR(r.partner.x, from + forward, 1e-4f);
        EXPECT_FLOAT_EQ(r.partner.y, a.y);
        EXPECT_EQ(steps, 24);
        EXPECT_NE(run->at(first + steps).partner.actionId, 305);
    }
    // The call of variant 0 drops in by the common entry.
    bool dropped = false;
    for (const BattleStep& r : run->steps)
        dropped = dropped || (r.partner.actionId == 305 && r.partner.motionId == 740);
    EXPECT_TRUE(dropped);
    int last = -1;
    for (int i = 0; i < run->size(); ++i)
        if (run->at(i).partner.actionId == 311) {
            EXPECT_GT(run->at(i).partner.y, 0.0f) << "step " << i;
            last = i;
        }
    ASSERT_GT(last, 0);
    EXPECT_EQ(run->at(last + 1).partner.actionId, 314);
    EXPECT_FLOAT_EQ(run->at(last + 1).partner.y, 0.0f);
}

// The battle plays alike twice from the same seed and inputs.
TEST(YessaDeterminism, TheCommittedBattlePlaysAlikeTwice) {
    const std::string text = committedBattle();
    const YessaBattleRun first = script_run::playTwiceAlike([&] { return playYessaBattle(text); });
    EXPECT_TRUE(first.unlisted.empty());
}

} // namespace yessa_tests
