// Quellin's move set played as whole battles over the generated content: Quellin (character 6)
// against Belric, or called in as side 0's partner. The move-start hooks are probed inside a
// running battle: at one step the test puts the fighter in the state a case names (gauge 1,
// input style, matched commands, the jump's words) and asks the hook. The routines are read
// frame by frame from per-step records, with contacts injected where a case needs one. Every
// motion she binds is checked against her manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/quellin/quellin.h"
#include "game/characters/unit_fields.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/contact_injector.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace quellin_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;
using script_run::at;
using script_run::during;
using script_run::FighterRole;
using script_run::InjectedContact;
using script_run::InjectedContactKind;

struct StepRecord {
    FighterSnap quellin;  // her fighter (side 0's or 1's main, or side 0's partner)
    FighterSnap opponent; // the other side's main fighter
    FighterSnap caller;   // side 0's main fighter when she is the partner
    std::vector<RecordedSpawn> spawns;
    std::int8_t jumpDirection = 0;
    std::uint8_t jumpKind = 0;
    std::uint16_t speedBuffs = 0; // her speedBuffFlags
    std::uint16_t callerSpeedBuffs = 0;
    std::uint16_t partnerAction = 0; // side 0's partner's, when she is not the partner herself
    float z = 0.0f;
    float opponentZ = 0.0f;
};

struct QuellinRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;

    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].quellin; }
    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    int firstWith(const std::function<bool(const FighterSnap&)>& test, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && test(at(i)))
                return i;
        return -1;
    }
    // The steps that spawned the effect, with their requests.
    std::vector<std::pair<int, EffectSpawnRequest>> effects(std::int32_t id) const {
        std::vector<std::pair<int, EffectSpawnRequest>> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.call != SpawnCall::SHOT && s.id == id)
                    found.emplace_back(static_cast<int>(i), s.effect);
        return found;
    }
};

using Probe = std::function<void(const BattleRunner&, LCharacter& quellin, int step)>;

struct RunSetup {
    int side = 0;          // the side she plays on (side 1 starts facing left)
    bool asPartner = false; // side 0's partner instead, with Tovan as the main fighter
    Probe probe;
    std::vector<InjectedContact> contacts;
};

QuellinRun playQuellin(const std::string& text, const RunSetup& setup = {}) {
    QuellinRun run;
    const int side = setup.asPartner ? 0 : setup.side;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* quellin = runner.fighter(side, !setup.asPartner);
            const int step = static_cast<int>(run.steps.size());
            if (quellin && setup.probe)
                setup.probe(runner, *quellin, step);
            StepRecord record;
            record.quellin = snapOf(quellin);
            const LCharacter* opponent = runner.fighter(1 - side, true);
            record.opponent = snapOf(opponent);
            if (opponent)
                record.opponentZ = opponent->position.z;
            if (!setup.asPartner)
                if (const LCharacter* partner = runner.fighter(0, false))
                    record.partnerAction = partner->actionId;
            if (setup.asPartner) {
                const LCharacter* caller = runner.fighter(0, true);
                record.caller = snapOf(caller);
                if (caller)
                    record.callerSpeedBuffs = caller->speedBuffFlags;
            }
            if (quellin) {
                record.jumpDirection = quellin->jumpDirection;
                record.jumpKind = quellin->jumpKind;
                record.speedBuffs = quellin->speedBuffFlags;
                record.z = quellin->position.z;
            }
            record.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(record);
        },
        {}, setup.contacts);
    script_run::keepPlayedOutcome(run, played);
    return run;
}

// Training play with full gauges, Quellin on side 0 (or as side 0's partner) against Belric;
// on side 1, where training play would make her the dummy, versus play (whose gauges the tests
// fill themselves).
std::string head(int steps, int side = 0, bool asPartner = false) {
    std::string text = side == 0 ? "seed 29\nstage 1\nplay 4\n" : "seed 29\nstage 1\nplay 3\n";
    if (asPartner)
        text += "main 0 1\npartner 0 6 colour 2\nmain 1 2\n";
    else if (side == 0)
        text += "main 0 6\nmain 1 2\n";
    else
        text += "main 0 2\nmain 1 6\n";
    if (side == 0)
        text += "training 0 gauge1 6\n";
    text += "steps " + std::to_string(steps) + "\n";
    return text;
}

// Her forward and back on the screen for a side (side 1 faces left).
std::string fwd(int side) {
    return side == 0 ? "R" : "L";
}
std::string back(int side) {
    return side == 0 ? "L" : "R";
}
std::string quarterForward(int t, const std::string& buttons, int side = 0) {
    return at(t, "D", side) + at(t + 1, "D " + fwd(side), side) +
           at(t + 2, fwd(side) + " " + buttons, side);
}
std::string quarterBack(int t, const std::string& buttons, int side = 0) {
    return at(t, "D", side) + at(t + 1, "D " + back(side), side) +
           at(t + 2, back(side) + " " + buttons, side);
}
std::string jumpCommand(int t, const std::string& buttons, int side = 0) {
    return at(t, fwd(side), side) + at(t + 1, "D", side) +
           at(t + 2, "D " + fwd(side) + " " + buttons, side);
}
std::string doubleQuarterForward(int t, int side = 0) {
    const std::string f = fwd(side);
    return at(t, "D", side) + at(t + 1, "D " + f, side) + at(t + 2, f, side) + at(t + 3, "D", side) +
           at(t + 4, f + " 3", side);
}
std::string doubleQuarterBack(int t, int side = 0) {
    const std::string b = back(side);
    return at(t, "D", side) + at(t + 1, "D " + b, side) + at(t + 2, b, side) + at(t + 3, "D", side) +
           at(t + 4, b + " 3", side);
}

InjectedContact contactAt(int step, InjectedContactKind kind, int side = 0, bool asPartner = false) {
    InjectedContact c;
    c.step = step;
    c.fighter = FighterRole{asPartner ? 0 : side, !asPartner};
    c.kind = kind;
    c.other = FighterRole{asPartner ? 1 : 1 - side, true};
    return c;
}

// The steps of an action, from its first until it is left.
std::pair<int, int> spanOf(const QuellinRun& run, std::uint16_t action, int start = 0) {
    const int first = run.firstIn(action, start);
    if (first < 0)
        return {-1, -1};
    int last = first;
    while (last + 1 < static_cast<int>(run.steps.size()) && run.at(last + 1).actionId == action)
        ++last;
    return {first, last};
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks, probed in a running battle.

enum class Hook : std::uint8_t { ATTACK3, ATTACK4, NEUTRAL, SPECIAL, SUPER };

struct HookCase {
    const char* name;
    Hook hook;
    std::string inputs; // held on the probe's step
    std::vector<std::uint8_t> matched;
    std::int16_t gauge1;
    std::uint32_t inputStyle;
    float height; // 0 on the ground; else in the air, in the jump (action 125) when jump is set
    bool jump;
    std::int32_t words[2]; // the jump's landing request and falling flag (work 3 and 4)
    std::uint8_t jumpStrength;
    // Expected: the answer, action, motion, variant, the gauge's change and sound 119.
    bool starts;
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t variant;
    std::int32_t gaugeChange;
    bool exSound;
    bool facingLeft = false; // played on side 1, facing left (forward is then L)
};

constexpr int PROBE_STEP = 70;

struct ProbeResult {
    bool asked = false;
    bool started = false;
    std::uint16_t action = 0, motion = 0;
    std::uint8_t variant = 0;
    std::int32_t gaugeChange = 0;
    bool exSound = false;
    std::int32_t landingRequest = 0;
};

ProbeResult probeHook(const HookCase& c) {
    ProbeResult result;
    // Facing left: on side 1, where she starts so.
    const int side = c.facingLeft ? 1 : 0;
    std::string text = head(80, side) +
                       (c.inputs.empty() ? "" : during(PROBE_STEP - 1, PROBE_STEP, c.inputs, side));
    RunSetup setup;
    setup.side = side;
    setup.probe = [&](const BattleRunner&, LCharacter& f, int step) {
        if (step != PROBE_STEP)
            return;
        f.gauge1 = c.gauge1;
        f.inputStyle = c.inputStyle;
        for (std::uint8_t state : c.matched)
            f.characterMatchState(state).matched = 1;
        if (c.height > 0.0f) {
            f.position.y = c.height;
            setGrounded(f, false);
        }
        if (c.jump) {
            f.actionId = 125;
            f.strengthVariant = c.jumpStrength;
            f.unitScratch(0) = c.words[0];
            f.unitScratch(1) = c.words[1];
        }
        SoundCallLog sounds;
        const std::int16_t before = f.gauge1;
        result.asked = true;
        switch (c.hook) {
        case Hook::ATTACK3:
            result.started = quellinTryAttack3(&f);
            break;
        case Hook::ATTACK4:
            result.started = quellinTryAttack4(&f);
            break;
        case Hook::NEUTRAL:
            result.started = quellinTryNeutralMove(&f);
            break;
        case Hook::SPECIAL:
            result.started = quellinTrySpecial(&f);
            break;
        case Hook::SUPER:
            result.started = quellinTrySuper(&f);
            break;
        }
        result.action = f.actionId;
        result.motion = f.motionId;
        result.variant = f.strengthVariant;
        result.gaugeChange = f.gauge1 - before;
        result.landingRequest = f.unitScratch(0);
        for (const SoundCall& call : sounds.calls())
            result.exSound = result.exSound || call.text() == "playSe(119,0)";
        // Played on from a plain stand, so the rest of the battle stays out of the way.
        f.enterStand();
        f.position.y = 0.0f;
    };
    playQuellin(text, setup);
    return result;
}

TEST(QuellinMoveStarts, EachCaseStartsWhatItsCommandsGaugeStyleAndHeightSay) {
    using H = Hook;
    // clang-format off
    const std::vector<HookCase> cases = {
        // The normals.
        {"button 3", H::ATTACK3, "3", {}, 0, 0, 0, false, {0, 0}, 0, true, 33, 1030, 0, 0, false},
        {"down + 3", H::ATTACK3, "D 3", {}, 0, 0, 0, false, {0, 0}, 0, true, 46, 1130, 0, 0, false},
        {"3 in the air", H::ATTACK3, "3", {}, 0, 0, 1.0f, false, {0, 0}, 0, true, 58, 1230, 0, 0, false},
        {"forward + 3", H::ATTACK4, "R 3", {}, 0, 0, 0, false, {0, 0}, 0, true, 41, 1330, 0, 0, false},
        {"forward + 2", H::NEUTRAL, "R 2", {}, 0, 0, 0, false, {0, 0}, 0, true, 38, 1320, 0, 0, false},
        // The specials in their order: the jump over the chain over the kick-off.
        {"jump, chain and kick-off matched", H::SPECIAL, "", {40, 8, 16}, 0, 0, 0, false, {0, 0}, 0, true, 125, 2210, 0, 15, false},
        {"chain and kick-off matched", H::SPECIAL, "", {8, 16}, 0, 0, 0, false, {0, 0}, 0, true, 101, 2110, 0, 25, false},
        {"kick-off + 1", H::SPECIAL, "", {16}, 0, 0, 0, false, {0, 0}, 0, true, 70, 2010, 0, 20, false},
        {"EX jump at 500", H::SPECIAL, "", {43, 11}, 500, 0, 0, false, {0, 0}, 0, true, 125, 2210, 3, -500, true},
        {"EX chain at 500", H::SPECIAL, "", {11, 10}, 500, 0, 0, false, {0, 0}, 0, true, 104, 2113, 3, -500, true},
        {"EX chain at 499: button 3's", H::SPECIAL, "", {11, 10}, 499, 0, 0, false, {0, 0}, 0, true, 103, 2112, 2, 25, false},
        {"EX kick-off at 500", H::SPECIAL, "", {19, 17}, 500, 0, 0, false, {0, 0}, 0, true, 95, 2040, 3, -500, true},
        {"nothing matched", H::SPECIAL, "", {}, 3000, 0, 0, false, {0, 0}, 0, false, 1, 110, 0, 0, false},
        // Input style 1's shortcuts with button 3.
        {"simple down + 3: the jump of strength 1", H::SPECIAL, "D 3", {}, 0, 1, 0, false, {0, 0}, 0, true, 125, 2210, 1, 15, false},
        {"simple forward + 3: the chain of strength 1", H::SPECIAL, "R 3", {}, 0, 1, 0, false, {0, 0}, 0, true, 102, 2111, 1, 25, false},
        {"simple back + 3: the kick-off of strength 2", H::SPECIAL, "L 3", {}, 0, 1, 0, false, {0, 0}, 0, true, 87, 2030, 2, 20, false},
        {"down + 3 without style 1", H::SPECIAL, "D 3", {}, 0, 0, 0, false, {0, 0}, 0, false, 5, 210, 0, 0, false},
        // The supers.
        {"super 197's command", H::SUPER, "", {84}, 1000, 0, 0, false, {0, 0}, 0, true, 197, 3010, 0, -1000, false},
        {"super 208's command", H::SUPER, "", {85}, 1000, 0, 0, false, {0, 0}, 0, true, 208, 3110, 0, -1000, false},
        {"both commands: 197 first", H::SUPER, "", {84, 85}, 1000, 0, 0, false, {0, 0}, 0, true, 197, 3010, 0, -1000, false},
        {"1 2 3 without down: 197 over 208's command", H::SUPER, "1 2 3", {85}, 1000, 1, 0, false, {0, 0}, 0, true, 197, 3010, 0, -1000, false},
        {"1 2 3 with down: 208", H::SUPER, "D 1 2 3", {}, 1000, 1, 0, false, {0, 0}, 0, true, 208, 3110, 0, -1000, false},
        {"1 2 3 with down and 197's command: 197", H::SUPER, "D 1 2 3", {84}, 1000, 1, 0, false, {0, 0}, 0, true, 197, 3010, 0, -1000, false},
        {"gauge 999", H::SUPER, "1 2 3", {84}, 999, 1, 0, false, {0, 0}, 0, false, 1, 110, 0, 0, false},
        // In the jump: the fall opens buttons 2 and 1, button 3 slashes in the rise as well.
        {"fall + 2: the dive", H::SPECIAL, "2", {}, 0, 0, 1.0f, true, {0, 1}, 1, true, 131, 2230, 1, 15, false},
        {"EX fall + 2: the EX dive", H::SPECIAL, "2", {}, 0, 0, 1.0f, true, {0, 1}, 3, true, 132, 2230, 3, 0, false},
        {"fall + 1: only the landing request", H::SPECIAL, "1", {}, 0, 0, 1.0f, true, {0, 1}, 0, true, 125, 110, 0, 0, false},
        {"fall + 1 again: nothing", H::SPECIAL, "1", {}, 0, 0, 1.0f, true, {1, 1}, 0, false, 125, 110, 0, 0, false},
        {"rise + 2: nothing", H::SPECIAL, "2", {}, 0, 0, 1.0f, true, {0, 0}, 0, false, 125, 110, 0, 0, false},
        {"rise + 3: the slash", H::SPECIAL, "3", {}, 0, 0, 1.0f, true, {0, 0}, 2, true, 137, 2240, 2, 15, false},
        {"3 in the air outside the jump", H::SPECIAL, "3", {}, 0, 0, 1.0f, false, {0, 0}, 0, false, 1, 110, 0, 0, false},
        // Facing left: forward is L, and each pair is read on its second state.
        {"left: L + 3", H::ATTACK4, "L 3", {}, 0, 0, 0, false, {0, 0}, 0, true, 41, 1330, 0, 0, false, true},
        {"left: R + 3 is back", H::ATTACK4, "R 3", {}, 0, 0, 0, false, {0, 0}, 0, false, 1, 110, 0, 0, false, true},
        {"left: L + 2", H::NEUTRAL, "L 2", {}, 0, 0, 0, false, {0, 0}, 0, true, 38, 1320, 0, 0, false, true},
        {"left: the jump's state 44", H::SPECIAL, "", {44}, 0, 0, 0, false, {0, 0}, 0, true, 125, 2210, 0, 15, false, true},
        {"left: state 40 is not read", H::SPECIAL, "", {40}, 0, 0, 0, false, {0, 0}, 0, false, 1, 110, 0, 0, false, true},
        {"left: state 16 is the chain's", H::SPECIAL, "", {16}, 0, 0, 0, false, {0, 0}, 0, true, 101, 2110, 0, 25, false, true},
        {"left: state 8 is the kick-off's", H::SPECIAL, "", {8}, 0, 0, 0, false, {0, 0}, 0, true, 70, 2010, 0, 20, false, true},
        {"left, simple L + 3: the chain of strength 1", H::SPECIAL, "L 3", {}, 0, 1, 0, false, {0, 0}, 0, true, 102, 2111, 1, 25, false, true},
        {"left, simple R + 3: the kick-off of strength 2", H::SPECIAL, "R 3", {}, 0, 1, 0, false, {0, 0}, 0, true, 87, 2030, 2, 20, false, true},
        {"left: state 85 is 197's", H::SUPER, "", {85}, 1000, 0, 0, false, {0, 0}, 0, true, 197, 3010, 0, -1000, false, true},
        {"left: state 84 is 208's", H::SUPER, "", {84}, 1000, 0, 0, false, {0, 0}, 0, true, 208, 3110, 0, -1000, false, true},
    };
    // clang-format on
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeResult r = probeHook(c);
        ASSERT_TRUE(r.asked);
        EXPECT_EQ(r.started, c.starts);
        if (c.starts || c.jump) {
            EXPECT_EQ(r.action, c.action);
            if (c.action != 125) {
                EXPECT_EQ(r.motion, c.motion);
            }
        }
        if (c.starts) {
            EXPECT_EQ(r.variant, c.variant);
            EXPECT_EQ(r.gaugeChange, c.gaugeChange);
            EXPECT_EQ(r.exSound, c.exSound);
        } else {
            EXPECT_EQ(r.gaugeChange, 0);
        }
        if (c.jump && c.action == 125) {
            EXPECT_EQ(r.landingRequest, c.starts ? 1 : c.words[0]);
        }
    }
}


// ---------------------------------------------------------------------------------------------
// The chain and its finisher, frame by frame. From side 0's start the opponent is out of reach,
// so no hit stops her and stage k's frame f runs on the stage's first step plus f.

// The motion frame the routine read on a step: the one the step before left (a record shows the
// frame counter after its step, which the next step's routine reads).
int routineFrame(const QuellinRun& run, int step) {
    return run.at(step - 1).frame;
}

// The first step with the chain request (unit word 2) set in the action.
int requestStep(const QuellinRun& run, std::uint16_t action, int start = 0) {
    return run.firstWith([&](const FighterSnap& q) { return q.actionId == action && q.words[2] != 0; },
                         start);
}

constexpr int CHAIN_AT = 40; // the chain's command; stage 1 starts three steps on

TEST(QuellinChain, ARequestCollectedOnFrameEightWaitsForFrameFifteen) {
    const QuellinRun run = playQuellin(head(140) + quarterForward(CHAIN_AT, "1") +
                                       quarterForward(CHAIN_AT + 3 + 5, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int first = run.firstIn(101);
    ASSERT_GE(first, 0);
    const int asked = requestStep(run, 101);
    ASSERT_GE(asked, 0);
    EXPECT_EQ(routineFrame(run, asked), 8);
    EXPECT_EQ(run.at(asked).words[2], 1); // button 1: strength 0 asked for
    const int second = run.firstIn(107);
    ASSERT_GE(second, 0);
    // Stage 2 began on the step whose routine ran stage 1's frame 15.
    EXPECT_EQ(run.at(second - 1).actionId, 101);
    EXPECT_EQ(routineFrame(run, second), 15);
    EXPECT_EQ(run.at(second).variant, 0);
    EXPECT_EQ(run.at(second).words[2], 0); // the stage's start clears the request
    EXPECT_TRUE(run.unlisted.empty());
}

// Strength 0's window ends with frame 27: a command completed on frame 28 is not collected, and
// the stage stands at its end with shots able to hit her again.
TEST(QuellinChain, ARequestAfterTheWindowIsNotCollected) {
    const QuellinRun run = playQuellin(head(140) + quarterForward(CHAIN_AT, "1") +
                                       quarterForward(CHAIN_AT + 3 + 26, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const auto [first, last] = spanOf(run, 101);
    ASSERT_GE(first, 0);
    EXPECT_EQ(requestStep(run, 101), -1);
    EXPECT_EQ(run.firstIn(107), -1);
    EXPECT_EQ(run.at(last).frame, 31); // played to the motion's end
    EXPECT_NE(run.at(last + 1).actionId, 101);
    EXPECT_NE(run.at(last + 1).hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE, 0);
}

// Buttons 1 and 3 together: button 3's pair is read first and button 1's overwrites it, so the
// next stage is strength 0's; an EX chain goes on as the EX whatever its requests ask for.
TEST(QuellinChain, TheLaterWeakerMatchWinsAndTheExAlwaysContinuesAsTheEx) {
    struct ChainCase {
        const char* name;
        std::string start; // the chain's buttons
        std::string request;
        std::uint16_t second;
        std::uint8_t variant;
    };
    const ChainCase cases[] = {
        {"1 and 3 together", "1", "1 3", 107, 0},
        {"button 3 alone", "1", "3", 109, 2},
        {"button 2 alone", "1", "2", 108, 1},
        {"EX asked with 1", "2 3", "1", 110, 3},
        {"EX asked with 3", "2 3", "3", 110, 3},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QuellinRun run = playQuellin(head(140) + quarterForward(CHAIN_AT, c.start) +
                                           quarterForward(CHAIN_AT + 3 + 5, c.request));
        ASSERT_EQ(run.code, 0) << run.error;
        const int second = run.firstWith(
            [](const FighterSnap& q) { return q.actionId >= 107 && q.actionId <= 110; });
        ASSERT_GE(second, 0);
        EXPECT_EQ(run.at(second).actionId, c.second);
        EXPECT_EQ(run.at(second).variant, c.variant);
        EXPECT_EQ(run.at(second).motionId, 2120 + c.variant);
    }
}


// Stage 3 of a plain chain never chains: a request in its frames is not taken and it stands.
TEST(QuellinChain, APlainThirdStageStandsAtItsEnd) {
    const int second = CHAIN_AT + 3 + 16;
    const int third = second + 16;
    const QuellinRun run = playQuellin(
        head(160) + quarterForward(CHAIN_AT, "1") + quarterForward(CHAIN_AT + 3 + 5, "1") +
        quarterForward(second + 5, "1") + quarterForward(third + 7, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const auto [first, last] = spanOf(run, 113);
    ASSERT_GE(first, 0);
    EXPECT_EQ(first, third);
    EXPECT_EQ(run.firstIn(119), -1);
    EXPECT_EQ(run.at(last).frame, 23);
    EXPECT_EQ(run.at(last + 1).actionId, 1);
    EXPECT_NE(run.at(last + 1).hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE, 0);
}

// Stage 1 keeps its locator-B point in the pending offset, so stage 2's start moves her x by
// it beyond her own speed; stage 3's start (stage 2 has no such point) moves her by the speed
// alone.
TEST(QuellinChain, TheFirstStagesLocatorShiftMovesHerAtTheNextStart) {
    const int second = CHAIN_AT + 3 + 16;
    const QuellinRun run = playQuellin(head(140) + quarterForward(CHAIN_AT, "1") +
                                       quarterForward(CHAIN_AT + 3 + 5, "1") +
                                       quarterForward(second + 5, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const auto shiftAt = [&](std::uint16_t action) {
        const int s = run.firstIn(action);
        EXPECT_GT(s, 0);
        return s > 0 ? run.at(s).x - run.at(s - 1).x - run.at(s - 1).vx : 0.0f;
    };
    // The box lies 0.2 body widths (0.4 units wide) ahead.
    EXPECT_GE(shiftAt(107), 0.08f - 1e-4f);
    EXPECT_NEAR(shiftAt(113), 0.0f, 1e-4f);
}

// The EX chain to its finisher from afar, and the finisher's cancels. Its cancels need a touch
// from frame 10 on; a touch read on frame 9 waits for frame 10.
struct FinisherRun {
    QuellinRun run;
    int finisher = -1; // the step the finisher began on (its routine's frame 0 runs on the next)
};

std::string exChain(int side) {
    const int second = CHAIN_AT + 3 + 16;
    const int third = second + 16;
    return quarterForward(CHAIN_AT, "2 3", side) + quarterForward(CHAIN_AT + 3 + 5, "1", side) +
           quarterForward(second + 5, "1", side) + quarterForward(third + 7, "1", side);
}

// An input held on the step so many steps after the finisher began.
struct TimedInput {
    int offset;
    std::string tokens;
};

// The opponent cannot be hit (so only the injected contacts touch it), and nothing stops her;
// her gauge 1 is full before the chain.
Probe untouchableOpponent(int side) {
    return [side](const BattleRunner& runner, LCharacter& quellin, int step) {
        if (LCharacter* opponent = runner.fighter(1 - side, true))
            setHittable(*opponent, false);
        if (step == CHAIN_AT - 5)
            quellin.gauge1 = 3000;
    };
}

FinisherRun playFinisher(int side, const std::vector<TimedInput>& inputs, int touchFrame) {
    FinisherRun result;
    // Where the finisher begins does not depend on what follows it.
    const QuellinRun plain = playQuellin(head(160, side) + exChain(side), RunSetup{side, false, untouchableOpponent(side), {}});
    result.finisher = plain.firstIn(119);
    if (result.finisher < 0)
        return result;
    RunSetup setup{side, false, untouchableOpponent(side), {}};
    // The contact the pass writes on a step is read by the next step's routine, which runs the
    // frame one below its offset from the finisher's first step.
    if (touchFrame >= 0)
        setup.contacts = {
            contactAt(result.finisher + touchFrame, InjectedContactKind::DAMAGED, side)};
    std::string text = head(200, side) + exChain(side);
    for (const TimedInput& input : inputs)
        text += at(result.finisher + input.offset, input.tokens, side);
    result.run = playQuellin(text, setup);
    return result;
}

TEST(QuellinFinisher, ItsCancelsNeedATouchFromFrameTenOn) {
    // Up held from frame 2: the neutral jump's request.
    const std::vector<TimedInput> up = {{3, "U"}, {4, "U"}, {5, "U"}, {6, "U"}, {7, "U"},
                                        {8, "U"}, {9, "U"}, {10, "U"}, {11, "U"}, {12, "U"}};
    {
        SCOPED_TRACE("no touch: the finisher plays out and stands");
        const FinisherRun f = playFinisher(0, up, -1);
        ASSERT_GE(f.finisher, 0);
        ASSERT_EQ(f.run.code, 0) << f.run.error;
        const auto [first, last] = spanOf(f.run, 119);
        EXPECT_EQ(first, f.finisher);
        EXPECT_EQ(f.run.at(last + 1).actionId, 1);
        EXPECT_NE(f.run.at(f.finisher + 5).words[2], 0); // the request was taken all the same
    }
    {
        SCOPED_TRACE("a touch read on frame 9: the cancel waits for frame 10");
        const FinisherRun f = playFinisher(0, up, 9);
        ASSERT_GE(f.finisher, 0);
        EXPECT_EQ(f.run.at(f.finisher + 10).actionId, 119);
        EXPECT_EQ(f.run.at(f.finisher + 11).actionId, 11);
        EXPECT_NE(f.run.at(f.finisher + 11).hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE,
                  0);
    }
    {
        SCOPED_TRACE("a touch read on frame 12: the cancel comes on frame 12");
        const FinisherRun f = playFinisher(0, up, 12);
        ASSERT_GE(f.finisher, 0);
        EXPECT_EQ(f.run.at(f.finisher + 12).actionId, 119);
        EXPECT_EQ(f.run.at(f.finisher + 13).actionId, 11);
    }
}

// The cancel by what is held and her facing: a jump toward the held side only when it is her
// forward (+1 toward her facing), else neutral; the high jump from down then up; the forward
// dash from a double tap toward her facing.
TEST(QuellinFinisher, TheCancelFollowsHerFacingAndTheHeldDirection) {
    struct CancelCase {
        const char* name;
        int side;
        std::vector<TimedInput> inputs;
        std::uint16_t action;
        std::uint8_t jumpKind;
        std::int8_t direction; // relative to her facing
    };
    const auto held = [](const std::string& tokens) {
        std::vector<TimedInput> inputs;
        for (int i = 3; i <= 12; ++i)
            inputs.push_back({i, tokens});
        return inputs;
    };
    std::vector<TimedInput> highRight = {{3, "D"}};
    for (int i = 4; i <= 12; ++i)
        highRight.push_back({i, "U R"});
    std::vector<TimedInput> highLeft = {{3, "D"}};
    for (int i = 4; i <= 12; ++i)
        highLeft.push_back({i, "U L"});
    const std::vector<CancelCase> cases = {
        {"facing right, up and right", 0, held("U R"), 11, 0, 1},
        {"facing right, up and left", 0, held("U L"), 11, 0, 0},
        {"facing right, up alone", 0, held("U"), 11, 0, 0},
        {"facing left, up and left", 1, held("U L"), 11, 0, 1},
        {"facing left, up and right", 1, held("U R"), 11, 0, 0},
        {"facing right, down then up and right", 0, highRight, 11, 2, 1},
        {"facing left, down then up and left", 1, highLeft, 11, 2, 1},
        {"facing left, down then up and right", 1, highRight, 11, 2, 0},
        {"facing right, a double tap right", 0, {{3, "R"}, {5, "R"}}, 4, 0, 0},
        {"facing left, a double tap left", 1, {{3, "L"}, {5, "L"}}, 4, 0, 0},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FinisherRun f = playFinisher(c.side, c.inputs, 10);
        ASSERT_GE(f.finisher, 0);
        ASSERT_EQ(f.run.code, 0) << f.run.error;
        const StepRecord& after = f.run.steps[static_cast<std::size_t>(f.finisher + 11)];
        EXPECT_EQ(f.run.at(f.finisher + 10).actionId, 119);
        EXPECT_EQ(after.quellin.actionId, c.action);
        if (c.action == 11) {
            EXPECT_EQ(after.jumpKind, c.jumpKind);
            EXPECT_EQ(after.jumpDirection, c.direction);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The jump and its follow-ups. The jump's command at step 40 starts it at 43; its fall (from
// step 47) opens the follow-ups of the fall 20 frames in, once it falls.

constexpr int JUMP_AT = 40;

// The EX cannot be hit from the end of its rise until its fall has begun.
TEST(QuellinJump, TheExCannotBeHitFromTheEndOfItsRiseUntilItFalls) {
    const QuellinRun run = playQuellin(head(120) + jumpCommand(JUMP_AT, "2 3"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(125);
    ASSERT_GE(start, 0);
    EXPECT_EQ(run.at(start).variant, 3);
    const int fall = run.firstWith([](const FighterSnap& q) { return q.actionId == 125 && q.actionStep == 10; });
    const int open = run.firstWith([](const FighterSnap& q) { return q.actionId == 125 && q.words[1] == 1; });
    ASSERT_GT(fall, start);
    ASSERT_GT(open, fall);
    const auto hittableAt = [&](int step) {
        return (run.at(step).hitStateFlags & LCharacter::HIT_STATE_HITTABLE) != 0;
    };
    for (int step = start; step < fall; ++step)
        EXPECT_TRUE(hittableAt(step)) << "rise, step " << step;
    for (int step = fall; step < open; ++step)
        EXPECT_FALSE(hittableAt(step)) << "top, step " << step;
    EXPECT_TRUE(hittableAt(open));
    // The fall opened on its frame 20 or later, falling.
    EXPECT_GE(run.at(open).actionFrame, 21);
    EXPECT_LE(run.at(open).vy, 0.0f);
    EXPECT_TRUE(run.at(open - 1).actionFrame < 21 || run.at(open - 1).vy > 0.0f);
}

// What she lands in: with the landing request the follow-up 143 (button 1 twice asks once),
// without it the landing recovery of 5; the dive and the slash land with 6 and 10.
TEST(QuellinJump, EachFollowUpLandsInItsOwnWay) {
    struct LandingCase {
        const char* name;
        std::string inputs;
        std::uint16_t followUp; // 0: none
        std::uint16_t landing;  // the action she lands in (0: any)
        std::int16_t recovery;  // its landing recovery as set (-1: not checked)
    };
    const LandingCase cases[] = {
        {"no follow-up", "", 0, 14, 5},
        {"button 1 in the fall, twice", at(70, "1") + at(72, "1"), 0, 143, -1},
        {"button 2 in the fall", at(70, "2"), 131, 14, 6},
        {"button 3 in the rise", at(49, "3"), 137, 0, 10},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QuellinRun run = playQuellin(head(160) + jumpCommand(JUMP_AT, "2") + c.inputs);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(125);
        ASSERT_GE(start, 0);
        int from = start;
        if (c.followUp != 0) {
            from = run.firstIn(c.followUp, start);
            ASSERT_GT(from, start);
        }
        const int landed = run.firstWith(
            [&](const FighterSnap& q) { return q.actionId != 125 && q.actionId != c.followUp; },
            from);
        ASSERT_GT(landed, from);
        if (c.landing != 0) {
            EXPECT_EQ(run.at(landed).actionId, c.landing);
        }
        if (c.recovery >= 0) {
            // A landing counts its recovery down from its first frame on; the fall does not.
            const int counted = run.at(landed).actionId == 14 ? 1 : 0;
            EXPECT_EQ(run.at(landed).landingRecovery, c.recovery - counted);
        }
        if (c.landing == 143) {
            EXPECT_EQ(run.at(landed).motionId, 2250);
            EXPECT_EQ(run.at(landed).variant, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The kick-off's EX: its second motion and the speed-up status only after a touch.

TEST(QuellinKickOff, TheExGoesOnAndSpeedsHerUpOnlyAfterATouch) {
    const std::string text = head(160) + quarterBack(40, "2 3");
    RunSetup untouched{0, false, untouchableOpponent(0), {}};
    const QuellinRun plain = playQuellin(text, untouched);
    ASSERT_EQ(plain.code, 0) << plain.error;
    const auto [first, last] = spanOf(plain, 95);
    ASSERT_GE(first, 0);
    EXPECT_EQ(plain.at(last).motionId, 2040);
    EXPECT_EQ(plain.at(last + 1).actionId, 1);
    EXPECT_TRUE(plain.effects(254).empty());
    EXPECT_EQ(plain.steps[static_cast<std::size_t>(last + 1)].speedBuffs & 0x10, 0);

    RunSetup touched = untouched;
    touched.contacts = {contactAt(first + 20, InjectedContactKind::DAMAGED)};
    const QuellinRun run = playQuellin(text, touched);
    ASSERT_EQ(run.code, 0) << run.error;
    const int second = run.firstWith([](const FighterSnap& q) { return q.motionId == 2041; });
    ASSERT_GT(second, first);
    EXPECT_EQ(run.at(second).actionId, 95);
    EXPECT_EQ(run.at(second).actionStep, 10);
    const auto marks = run.effects(254);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(routineFrame(run, marks[0].first), 8);
    EXPECT_EQ(run.at(marks[0].first).motionId, 2041);
    EXPECT_EQ(marks[0].second.lifetime, 480);
    EXPECT_NE(run.steps[static_cast<std::size_t>(marks[0].first)].speedBuffs & 0x10, 0);
    EXPECT_TRUE(run.unlisted.empty());
}

// ---------------------------------------------------------------------------------------------
// The supers, started by their hook at one step with the gauge and command set there. The
// opponent's body cannot be hit (and, where a case says so, cannot be thrown), so contacts come
// only from the injector.

constexpr int SUPER_AT = 60;
constexpr std::uint8_t STRIKE_COMMAND = 84;
constexpr std::uint8_t HOLD_COMMAND = 85;

Probe superAt(int side, std::uint8_t command, bool throwable) {
    return [=](const BattleRunner& runner, LCharacter& quellin, int step) {
        LCharacter* opponent = runner.fighter(1 - side, true);
        if (opponent) {
            setHittable(*opponent, false);
            if (!throwable)
                setThrowable(*opponent, false);
        }
        if (step != SUPER_AT)
            return;
        // On side 1 both are moved right, so the held steps' far places stay inside the stage.
        if (side == 1 && opponent) {
            opponent->position.x = 0.0f;
            quellin.position.x = 2.0f;
        }
        quellin.gauge1 = 1000;
        // Each super's pair of states is read by facing: (84, 85) for 197, (85, 84) for 208.
        const bool left = (quellin.facingFlags & LCharacter::FACING_LEFT) != 0;
        const std::uint8_t other = command == STRIKE_COMMAND ? HOLD_COMMAND : STRIKE_COMMAND;
        quellin.characterMatchState(left ? other : command).matched = 1;
        quellinTrySuper(&quellin);
    };
}

void expectNeverBelowGround(const QuellinRun& run) {
    for (int s = 0; s < static_cast<int>(run.steps.size()); ++s)
        if (run.at(s).exists && run.at(s).y < -1e-4f)
            ADD_FAILURE() << "step " << s << ": y " << run.at(s).y << " in action "
                          << run.at(s).actionId << " step " << int(run.at(s).actionStep);
}

TEST(QuellinStrike, WithoutATouchSheStandsAfterTheSecondMotion) {
    const QuellinRun run =
        playQuellin(head(260), RunSetup{0, false, superAt(0, STRIKE_COMMAND, true), {}});
    ASSERT_EQ(run.code, 0) << run.error;
    const auto [first, last] = spanOf(run, 197);
    ASSERT_GE(first, 0);
    // The 60-frame pose, then the advance from frame 65 on.
    int posed = 0;
    for (int s = first; s <= last; ++s)
        posed += run.at(s).motionId == 3010 && run.at(s).animationSpeed == 0.0f;
    EXPECT_EQ(posed, 60);
    const int moved = run.firstWith([&](const FighterSnap& q) { return q.x != run.at(first).x; });
    ASSERT_GT(moved, first);
    EXPECT_EQ(run.at(moved - 1).actionFrame, 65);
    // The second motion's smoke on its frame 3, and no leap without a touch.
    const auto smoke = run.effects(59);
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(run.at(smoke[0].first).motionId, 3020);
    EXPECT_EQ(routineFrame(run, smoke[0].first), 3);
    EXPECT_EQ(run.at(last).motionId, 3020);
    EXPECT_EQ(run.at(last + 1).actionId, 1);
    EXPECT_LT(run.firstWith([](const FighterSnap& q) { return q.motionId == 3030; }), 0);
    EXPECT_TRUE(run.unlisted.empty());
}

TEST(QuellinStrike, ATouchLeapsHomingOnTheOpponentThenPausesForTheFinalBlow) {
    const QuellinRun plain =
        playQuellin(head(400), RunSetup{0, false, superAt(0, STRIKE_COMMAND, true), {}});
    const int second = plain.firstWith([](const FighterSnap& q) { return q.motionId == 3020; });
    ASSERT_GT(second, 0);
    const QuellinRun run = playQuellin(
        head(400), RunSetup{0, false, superAt(0, STRIKE_COMMAND, true),
                            {contactAt(second + 4, InjectedContactKind::DAMAGED)}});
    ASSERT_EQ(run.code, 0) << run.error;
    const int leap = run.firstWith([](const FighterSnap& q) { return q.actionStep == 20; });
    ASSERT_GT(leap, second);
    EXPECT_EQ(run.at(leap).motionId, 3030);
    // Each frame the x speed homes on 0.3 short of the opponent, scaled by the frame over 26.
    int checked = 0;
    for (int s = leap + 1; run.at(s).actionStep == 20; ++s) {
        const FighterSnap& before = run.at(s - 1);
        if (before.actionFrame <= 0)
            continue;
        const float expected = (run.steps[static_cast<std::size_t>(s - 1)].opponent.x - 0.3f -
                                before.x) *
                               static_cast<float>(before.actionFrame) / 26.0f;
        EXPECT_NEAR(run.at(s).vx, expected, 1e-4f) << "step " << s;
        EXPECT_NEAR(run.at(s).x, before.x + run.at(s).vx, 1e-4f) << "step " << s;
        ++checked;
    }
    EXPECT_GE(checked, 20);
    // The final blow: its freeze effects on frame 0, the 60-frame pose, effect 144 on frame 61.
    const int blow = run.firstWith([](const FighterSnap& q) { return q.motionId == 3040; });
    ASSERT_GT(blow, leap);
    int posed = 0;
    for (int s = blow; run.at(s).motionId == 3040; ++s)
        posed += run.at(s).animationSpeed == 0.0f;
    EXPECT_EQ(posed, 60);
    ASSERT_EQ(run.effects(47).size(), 2u);
    EXPECT_EQ(run.effects(47)[1].first, blow + 1);
    const auto burst = run.effects(144);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(run.at(burst[0].first).motionId, 3040);
    EXPECT_EQ(run.at(burst[0].first - 1).actionFrame, 61);
    EXPECT_EQ(run.at(burst[0].first - 1).animationSpeed, 1.0f); // the pose is over
    // Then down to the ground and standing again.
    const auto [first, last] = spanOf(run, 197);
    EXPECT_EQ(run.at(last + 1).actionId, 1);
    expectNeverBelowGround(run);
    EXPECT_TRUE(run.unlisted.empty());
}

TEST(QuellinHold, WithoutACatchTheRushSlidesAndStands) {
    const QuellinRun run =
        playQuellin(head(260), RunSetup{0, false, superAt(0, HOLD_COMMAND, false), {}});
    ASSERT_EQ(run.code, 0) << run.error;
    const auto [first, last] = spanOf(run, 208);
    ASSERT_GE(first, 0);
    const int rush = run.firstWith([](const FighterSnap& q) { return q.motionId == 3111; });
    const int slide = run.firstWith([](const FighterSnap& q) { return q.motionId == 3120; });
    ASSERT_GT(rush, first);
    ASSERT_GT(slide, rush);
    EXPECT_EQ(run.at(slide).actionStep, 10);
    EXPECT_LT(run.firstWith([](const FighterSnap& q) { return q.motionId == 3112; }), 0);
    // The slide slows to a stop, then she stands.
    EXPECT_GT(run.at(slide + 1).x, run.at(slide).x);
    EXPECT_FLOAT_EQ(run.at(last).x, run.at(last - 1).x);
    EXPECT_EQ(run.at(last).motionId, 3120);
    EXPECT_EQ(run.at(last + 1).actionId, 1);
    expectNeverBelowGround(run);
    EXPECT_TRUE(run.unlisted.empty());
}

// Where each held step puts her for the next, by her facing before she turns: the far side is
// beyond the opponent in that facing, the near side short of it.
struct HeldPlace {
    std::uint8_t from, to;
    std::uint16_t nextMotion;
    bool far;
    float distance, y;
};
constexpr HeldPlace HELD_PLACES[] = {
    {20, 30, 3131, true, 0.8f, 0.0f},  {30, 40, 3132, true, 1.1f, 1.0f},
    {40, 50, 3133, false, 1.1f, 0.0f}, {50, 60, 3134, true, 1.0f, 1.0f},
    {60, 70, 3135, true, 1.1f, 0.0f},  {70, 80, 3136, true, 1.1f, 0.0f},
    {80, 90, 3137, true, 1.0f, 0.0f},  {90, 100, 3140, true, 1.2f, 0.0f},
};

struct HoldRun {
    QuellinRun run;
    int rush = -1;
};

// Super 208 thrown on its rush's sixth frame, with the contacts given on top.
HoldRun playHold(int side, std::vector<InjectedContact> contacts = {}) {
    HoldRun result;
    const Probe probe = superAt(side, HOLD_COMMAND, true);
    const QuellinRun plain = playQuellin(head(420, side), RunSetup{side, false, probe, {}});
    result.rush = plain.firstWith([](const FighterSnap& q) { return q.motionId == 3111; });
    if (result.rush < 0)
        return result;
    contacts.push_back(contactAt(result.rush + 5, InjectedContactKind::THROW, side));
    result.run = playQuellin(head(420, side), RunSetup{side, false, probe, contacts});
    return result;
}

TEST(QuellinHold, ACatchHoldsThirtyFramesThenWalksTheHeldStepsToBothSides) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side == 0 ? "facing right" : "facing left");
        const HoldRun hold = playHold(side);
        ASSERT_GE(hold.rush, 0);
        const QuellinRun& run = hold.run;
        ASSERT_EQ(run.code, 0) << run.error;
        // The catch undoes the frame's movement and counts two a frame for 30 frames.
        const int caught = run.firstWith([](const FighterSnap& q) { return q.motionId == 3112; });
        ASSERT_GT(caught, hold.rush);
        EXPECT_FLOAT_EQ(run.at(caught).x, run.at(caught - 1).x);
        EXPECT_EQ(run.at(caught).actionStep, 2);
        int held = 0;
        for (int s = caught; run.at(s).actionStep == 2; ++s, ++held)
            EXPECT_EQ(run.at(s).actionFrame, run.at(caught).actionFrame + 2 * held);
        EXPECT_EQ(held, 30);
        EXPECT_EQ(run.at(caught + 30).actionStep, 20);
        EXPECT_EQ(run.at(caught + 30).motionId, 3130);
        // Each step's end places her for the next by the table, and (before the release) turns
        // her toward the opponent.
        for (const HeldPlace& place : HELD_PLACES) {
            SCOPED_TRACE("from step " + std::to_string(place.from));
            const int s = run.firstWith(
                [&](const FighterSnap& q) { return q.actionId == 208 && q.actionStep == place.to; });
            ASSERT_GT(s, caught);
            EXPECT_EQ(run.at(s - 1).actionStep, place.from);
            EXPECT_EQ(run.at(s).motionId, place.nextMotion);
            const float opponentX = run.steps[static_cast<std::size_t>(s)].opponent.x;
            const float ahead = run.at(s - 1).facesLeft() ? -1.0f : 1.0f;
            const float expectedX = opponentX + (place.far ? ahead : -ahead) * place.distance;
            EXPECT_NEAR(run.at(s).x, expectedX, 1e-4f);
            EXPECT_NEAR(run.at(s).y, place.y, 1e-4f);
            if (place.to != 100) {
                EXPECT_EQ(run.at(s).facesLeft(), opponentX < run.at(s).x);
            } else {
                EXPECT_EQ(run.at(s).facesLeft(), run.at(s - 1).facesLeft());
            }
        }
        const auto [first, last] = spanOf(run, 208);
        EXPECT_EQ(run.at(last).motionId, 3140);
        EXPECT_EQ(run.at(last + 1).actionId, 1);
        expectNeverBelowGround(run);
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// A contact ends every held step, the ones that also end on their motion or landing included:
// contacts three steps apart make each step three steps long.
TEST(QuellinHold, AContactAdvancesEachHeldStep) {
    const HoldRun plain = playHold(0);
    ASSERT_GE(plain.rush, 0);
    const int firstHeld = plain.run.firstWith([](const FighterSnap& q) { return q.actionStep == 20; });
    ASSERT_GT(firstHeld, 0);
    std::vector<InjectedContact> contacts;
    for (int k = 0; k < 8; ++k)
        contacts.push_back(contactAt(firstHeld + 2 + 3 * k, InjectedContactKind::DAMAGED));
    const HoldRun hold = playHold(0, contacts);
    const QuellinRun& run = hold.run;
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(run.firstWith([](const FighterSnap& q) { return q.actionStep == 20; }), firstHeld);
    for (int k = 0; k < 8; ++k) {
        const std::uint8_t step = static_cast<std::uint8_t>(20 + 10 * k);
        SCOPED_TRACE("step " + std::to_string(step));
        for (int s = firstHeld + 3 * k; s < firstHeld + 3 * k + 3; ++s)
            EXPECT_EQ(run.at(s).actionStep, step) << "at " << s;
    }
    EXPECT_EQ(run.at(firstHeld + 24).actionStep, 100);
    expectNeverBelowGround(run);
}

// ---------------------------------------------------------------------------------------------
// Called in as side 0's partner (Tovan calls): button 4 with 2 drops her in (variant 1), with 3
// glides her in (variant 2); variant 3 is that glide made the follow-up call's on her first
// arrival step, its entry run again for it.

constexpr int CALL_AT = 40;

// The opponent's body cannot be hit; on her first arrival step a glide becomes variant 3.
Probe partnerProbe(bool makeVariant3, bool untouchable) {
    return [=](const BattleRunner& runner, LCharacter& quellin, int) {
        if (untouchable)
            if (LCharacter* opponent = runner.fighter(1, true))
                setHittable(*opponent, false);
        if (makeVariant3 && quellin.actionId == 305 && quellin.partnerVariant == 2) {
            quellin.partnerVariant = 3;
            quellinPartnerEnter(&quellin);
        }
    };
}

TEST(QuellinPartner, TheDropAndTheGlidesLandOnTheirPointsInTheirFrames) {
    struct ArrivalCase {
        const char* name;
        const char* call;
        bool variant3;
        std::uint16_t attack;   // the action her landing starts
        float short_;           // the landing point's distance short of the target
        int frames;             // 0: the drop's own count (unit word 0, her work 3)
    };
    const ArrivalCase cases[] = {
        {"variant 1: the drop", "2 4", false, 308, 1.0f, 0},
        {"variant 2: the glide", "3 4", false, 309, 0.4f, 16},
        {"variant 3: the glide", "3 4", true, 311, 0.5f, 16},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QuellinRun run = playQuellin(head(200, 0, true) + at(CALL_AT, c.call),
                                           RunSetup{0, true, partnerProbe(c.variant3, true), {}});
        ASSERT_EQ(run.code, 0) << run.error;
        const int arrival = run.firstIn(305);
        ASSERT_GT(arrival, 0);
        const int frames = c.frames != 0 ? c.frames : run.at(arrival).words[0];
        EXPECT_GT(frames, 10);
        EXPECT_LT(frames, 120);
        // She has moved once by her first record (variant 3's shows the entry run again, before
        // any move); the frame she touches down is the count's.
        const int down = c.frames != 0
                             ? run.firstWith([](const FighterSnap& q) { return q.y == 0.0f; },
                                             arrival)
                             : run.firstIn(c.attack, arrival);
        EXPECT_EQ(down - arrival + (c.variant3 ? 0 : 1), frames);
        const float target = run.steps[static_cast<std::size_t>(down)].opponent.x;
        EXPECT_NEAR(run.at(down).x, target - c.short_, 1e-4f);
        EXPECT_GT(run.firstIn(c.attack, arrival), arrival);
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// Attack 3 (the glide's kick-off): its second motion and the caller's speed-up status, with
// the mark on the caller for 360 frames, only once it touched the main fighter, and not when it
// runs as the rescue's attack (action 310).
TEST(QuellinPartner, AttackThreeSpeedsUpTheCallerOnlyAfterATouch) {
    const std::string text = head(260, 0, true) + at(CALL_AT, "3 4");
    const QuellinRun plain = playQuellin(text, RunSetup{0, true, partnerProbe(false, true), {}});
    ASSERT_EQ(plain.code, 0) << plain.error;
    const auto [first, last] = spanOf(plain, 309);
    ASSERT_GT(first, 0);
    EXPECT_EQ(plain.at(last).motionId, 7310);
    EXPECT_LT(plain.firstWith([](const FighterSnap& q) { return q.motionId == 7311; }), 0);
    EXPECT_TRUE(plain.effects(254).empty());

    const InjectedContact touch = contactAt(first + 20, InjectedContactKind::DAMAGED, 0, true);
    const QuellinRun run = playQuellin(text, RunSetup{0, true, partnerProbe(false, true), {touch}});
    ASSERT_EQ(run.code, 0) << run.error;
    const int second = run.firstWith([](const FighterSnap& q) { return q.motionId == 7311; });
    ASSERT_GT(second, first);
    EXPECT_EQ(run.at(second).actionStep, 10);
    const auto marks = run.effects(254);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(routineFrame(run, marks[0].first), 8);
    EXPECT_EQ(marks[0].second.lifetime, 360);
    const StepRecord& marked = run.steps[static_cast<std::size_t>(marks[0].first)];
    EXPECT_NE(marked.callerSpeedBuffs & 0x10, 0);
    EXPECT_EQ(marked.speedBuffs & 0x10, 0);

    // The same touch while it runs as the rescue's attack gives nothing.
    const Probe rescue = [base = partnerProbe(false, true)](const BattleRunner& runner,
                                                            LCharacter& quellin, int step) {
        base(runner, quellin, step);
        if (quellin.actionId == 309)
            quellin.actionId = 310;
    };
    const QuellinRun rescued = playQuellin(text, RunSetup{0, true, rescue, {touch}});
    ASSERT_EQ(rescued.code, 0) << rescued.error;
    ASSERT_GT(rescued.firstIn(310), 0);
    EXPECT_LT(rescued.firstWith([](const FighterSnap& q) { return q.motionId == 7311; }), 0);
    EXPECT_TRUE(rescued.effects(254).empty());
}

// Attack 4 (the strike without the super's pause): motion 3020's smoke on its frame 3, and the
// leap and final blow only after a touch.
TEST(QuellinPartner, AttackFourShowsTheSmokeAndReachesTheFinalBlowOnlyWithATouch) {
    const std::string text = head(400, 0, true) + at(CALL_AT, "3 4");
    const QuellinRun plain = playQuellin(text, RunSetup{0, true, partnerProbe(true, true), {}});
    ASSERT_EQ(plain.code, 0) << plain.error;
    ASSERT_GT(plain.firstIn(311), 0);
    const int second = plain.firstWith([](const FighterSnap& q) { return q.motionId == 3020; });
    ASSERT_GT(second, 0);
    const auto smoke = plain.effects(59);
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(plain.at(smoke[0].first).motionId, 3020);
    EXPECT_EQ(routineFrame(plain, smoke[0].first), 3);
    EXPECT_LT(plain.firstWith([](const FighterSnap& q) { return q.motionId == 3040; }), 0);

    const QuellinRun run = playQuellin(
        text, RunSetup{0, true, partnerProbe(true, true),
                       {contactAt(second + 4, InjectedContactKind::DAMAGED, 0, true)}});
    ASSERT_EQ(run.code, 0) << run.error;
    const int leap = run.firstWith([](const FighterSnap& q) { return q.motionId == 3030; });
    const int blow = run.firstWith([](const FighterSnap& q) { return q.motionId == 3040; });
    ASSERT_GT(leap, second);
    ASSERT_GT(blow, leap);
    EXPECT_EQ(run.at(blow).actionId, 311);
    EXPECT_TRUE(run.unlisted.empty());
}

// ---------------------------------------------------------------------------------------------
// The committed battle script against Belric (every special with the full EX chain and the
// finisher cancelled into a jump, the jump with each follow-up, both supers with and without a
// connection, each partner attack of a second Quellin): twice alike step by step, every move
// reached.

TEST(QuellinDeterminism, TheCommittedBattlePlaysAlikeTwice) {
    const std::string text = script_run::committedScript("quellin.battle");
    ASSERT_FALSE(text.empty());
    const QuellinRun run = script_run::playTwiceAlike([&] { return playQuellin(text); });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_FALSE(run.lines.empty());
    std::set<int> seen, partner, strike, hold;
    for (const StepRecord& step : run.steps) {
        seen.insert(step.quellin.actionId);
        partner.insert(step.partnerAction);
        if (step.quellin.actionId == 197)
            strike.insert(step.quellin.actionStep);
        if (step.quellin.actionId == 208)
            hold.insert(step.quellin.actionStep);
    }
    for (const int action : {33, 38, 41, 46, 70, 87, 95, 101, 104, 107, 110, 113, 116, 119, 125,
                             131, 137, 143, 197, 208})
        EXPECT_TRUE(seen.count(action)) << "action " << action << " never reached";
    for (const int attack : {307, 308, 309, 311})
        EXPECT_TRUE(partner.count(attack)) << "partner action " << attack << " never reached";
    // Both supers with and without a connection: the strike's miss and final blow, the rush's
    // slide and every held step.
    for (const int step : {10, 20, 30})
        EXPECT_TRUE(strike.count(step)) << "super 197 step " << step << " never reached";
    for (const int step : {10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
        EXPECT_TRUE(hold.count(step)) << "super 208 step " << step << " never reached";
    EXPECT_TRUE(run.unlisted.empty());
}

} // namespace quellin_tests
