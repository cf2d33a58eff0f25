// Quellin's move set played as whole battles over the generated content: Quellin (character 6)
// against Belric, or called in as side 0's partner. The move-start hooks are probed inside a
// running battle: at one step the test puts the fighter in the state a case names (gauge 1,
// input style, matched commands, the jump's words) and asks the hook. The routines are read
// frame by frame from per-step records, with contacts injected where a case needs one. Every
// motion she binds is checked against her manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

struct Setup {
    int side = 0;          // the side she plays on (side 1 starts facing left)
    bool asPartner = false; // side 0's partner instead, with Tovan as the main fighter
    Probe probe;
    std::vector<InjectedContact> contacts;
};

QuellinRun playQuellin(const std::string& text, const Setup& setup = {}) {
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
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    run.unlisted = played.unlistedMotions;
    return run;
}

// Training play with full gauges, Quellin on the side (or as side 0's partner) against Belric.
std::string head(int steps, int side = 0, bool asPartner = false) {
    std::string text = "seed 29\nstage 1\nplay 4\n";
    if (asPartner)
        text += "main 0 1\npartner 0 6 colour 2\nmain 1 2\n";
    else if (side == 0)
        text += "main 0 6\nmain 1 2\n";
    else
        text += "main 0 2\nmain 1 6\n";
    text += "training " + std::to_string(asPartner ? 0 : side) + " gauge1 6\nsteps " +
            std::to_string(steps) + "\n";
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
    return at(t, "D") + at(t + 1, "D " + fwd(side)) + at(t + 2, fwd(side) + " " + buttons);
}
std::string quarterBack(int t, const std::string& buttons, int side = 0) {
    return at(t, "D") + at(t + 1, "D " + back(side)) + at(t + 2, back(side) + " " + buttons);
}
std::string jumpCommand(int t, const std::string& buttons, int side = 0) {
    return at(t, fwd(side)) + at(t + 1, "D") + at(t + 2, "D " + fwd(side) + " " + buttons);
}
std::string doubleQuarterForward(int t, int side = 0) {
    const std::string f = fwd(side);
    return at(t, "D") + at(t + 1, "D " + f) + at(t + 2, f) + at(t + 3, "D") + at(t + 4, f + " 3");
}
std::string doubleQuarterBack(int t, int side = 0) {
    const std::string b = back(side);
    return at(t, "D") + at(t + 1, "D " + b) + at(t + 2, b) + at(t + 3, "D") + at(t + 4, b + " 3");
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
    std::string text =
        head(80) + (c.inputs.empty() ? "" : during(PROBE_STEP - 1, PROBE_STEP, c.inputs));
    Setup setup;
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

} // namespace quellin_tests
