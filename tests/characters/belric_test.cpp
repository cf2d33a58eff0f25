// Belric's move set played as whole battles over the generated content: Belric (character 2)
// against Tovan, or called in as side 0's partner. The move-start hooks are reached from the
// commands a script enters, with gauge 1, the input style and his thunder set up around them;
// the routines are read frame by frame from per-step records, with the collision pass's results
// injected where a branch reads them. Every battle is played twice with the same hash lines, and
// every motion he binds is checked against his manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/belric/belric.h"
#include "game/characters/belric/belric_moves.h"
#include "game/characters/unit_fields.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace belric_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;
using script_run::at;
using script_run::commandPattern;
using script_run::during;
using script_run::FighterRole;
using script_run::InjectedContact;
using script_run::InjectedContactKind;
using script_run::PatternFacing;
using script_run::PatternLines;

struct StepRecord {
    FighterSnap belric;   // his side's main fighter (its partner when Belric is the partner)
    FighterSnap opponent; // the other side's main fighter
    FighterSnap caller;   // side 0's main fighter when Belric is the partner
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
    std::int16_t word0 = 0;
    std::uint8_t superState = 0;
    float bodyHeight = 0.0f;
};

struct BelricRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;
    std::vector<std::string> injected;

    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].belric; }
    const StepRecord& record(int step) const { return steps[static_cast<std::size_t>(step)]; }
    // The spawns of one kind and id, with their steps.
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id,
                                                        int from = 0) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = static_cast<std::size_t>(from); i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id &&
                    (s.call == call || (call != SpawnCall::SHOT && s.call != SpawnCall::SHOT)))
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
};

// What a step's probe may do to his fighter before the step's record is taken.
using Probe = std::function<void(const BattleRunner&, LCharacter& belric, int step)>;

struct Play {
    std::string text;
    int side = 0; // the side Belric plays on (side 1 starts facing left)
    bool asPartner = false;
    Probe probe;
    std::vector<InjectedContact> contacts;
};

BelricRun playBelric(const Play& play) {
    BelricRun run;
    SoundCallLog sounds;
    std::size_t soundsSeen = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        play.text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* belric = runner.fighter(play.side, !play.asPartner);
            const int step = static_cast<int>(run.steps.size());
            if (belric && play.probe)
                play.probe(runner, *belric, step);
            StepRecord record;
            record.belric = snapOf(belric);
            record.opponent = snapOf(runner.fighter(1 - play.side, true));
            if (play.asPartner)
                record.caller = snapOf(runner.fighter(play.side, true));
            if (belric) {
                record.word0 = belricWord0(*belric);
                record.superState = superMoveState(*belric);
            }
            record.spawns.assign(spawns.begin(), spawns.end());
            const std::vector<SoundCall> calls = sounds.calls();
            for (std::size_t i = soundsSeen; i < calls.size(); ++i)
                record.sounds.push_back(calls[i].text());
            soundsSeen = calls.size();
            run.steps.push_back(record);
        },
        {}, play.contacts);
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    run.unlisted = played.unlistedMotions;
    run.injected = played.injected;
    for (std::size_t i = 0; i < run.steps.size() && i < played.cameraByStep.size(); ++i)
        run.steps[i].camera = played.cameraByStep[i];
    return run;
}

BelricRun playTwice(const Play& play) {
    return script_run::playTwiceAlike([&] { return playBelric(play); });
}

// Belric on the side against Tovan: versus play (no gauge regeneration), or training play.
constexpr int VERSUS_PLAY = 3;
constexpr int TRAINING_PLAY = 4;
std::string head(int steps, int side = 0, int playType = VERSUS_PLAY,
                 const std::string& extra = "") {
    return "seed 43\nstage 1\nplay " + std::to_string(playType) + "\nmain " +
           std::to_string(side) + " 2\nmain " + std::to_string(1 - side) + " 1\n" + extra +
           "steps " + std::to_string(steps) + "\n";
}
// The script language has no input style: the tests point his source of it at this word.
constexpr std::int32_t SIMPLE_STYLE = 1;

// Side 0's fighters by role.
constexpr FighterRole SIDE_0_MAIN{0, true};
constexpr FighterRole SIDE_1_MAIN{1, true};
constexpr FighterRole SIDE_0_PARTNER{0, false};

bool hasSound(const StepRecord& record, const std::string& text) {
    for (const std::string& s : record.sounds)
        if (s == text)
            return true;
    return false;
}

bool isBelricSpecialOrSuper(std::uint16_t action) {
    return (action >= 70 && action <= 102) || action == 197 || action == 208;
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks, reached from the commands a script enters.

enum class Thunder : std::uint8_t { GONE, FLYING };

struct HookCase {
    const char* name;
    PatternLines input;
    int side;
    std::int16_t gauge1;
    bool simpleStyle;
    Thunder thunder;
    // Expected: the action (0: none of his specials or supers starts), its motion and variant,
    // gauge 1's change at the start, and sound 119 (an EX start).
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t variant;
    std::int32_t gaugeChange;
    bool exSound;
};

// The command's inputs begin at this step; a thunder of his own, when a case needs one, is
// fired at step 30 and still flies toward the opponent when the command comes.
constexpr int COMMAND_STEP = 60;

PatternLines command(int number, int side = 0) {
    return commandPattern(number, COMMAND_STEP, side,
                          side == 0 ? PatternFacing::RIGHT : PatternFacing::LEFT);
}
// The direction held from four steps before the step, with the buttons on it and the next.
PatternLines withHeld(const std::string& direction, const std::string& buttons) {
    const int t = COMMAND_STEP + 4;
    return {during(t - 4, t - 1, direction) + during(t, t + 1, direction + " " + buttons), t + 1};
}

struct HookResult {
    int step = -1; // the step the move started, -1 none
    FighterSnap started;
    std::int32_t gaugeChange = 0;
    bool exSound = false;
    std::vector<RecordedSpawn> spawns;
    float feetY = 0.0f;
    float x = 0.0f;
    bool flashAtMidBody = false;
};

HookResult playHook(const HookCase& c) {
    Play play;
    play.side = c.side;
    play.text = head(c.input.complete + 40, c.side) + c.input.text;
    if (c.thunder == Thunder::FLYING)
        play.text += commandPattern(8, 30, c.side,
                                    c.side == 0 ? PatternFacing::RIGHT : PatternFacing::LEFT)
                         .text;
    play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
        if (step < COMMAND_STEP) {
            f.gauge1 = c.gauge1;
            if (c.simpleStyle)
                f.inputStyleSource = &SIMPLE_STYLE;
        }
    };
    const BelricRun run = playTwice(play);
    EXPECT_TRUE(run.unlisted.empty());
    HookResult result;
    if (run.code != 0)
        return result;
    if (c.thunder == Thunder::FLYING) {
        // The thunder fired and is still in its slot when the command completes.
        EXPECT_EQ(run.spawnsOf(SpawnCall::SHOT, 34).size(), 1u);
    }
    for (int i = COMMAND_STEP; i < static_cast<int>(run.steps.size()); ++i) {
        const FighterSnap& f = run.at(i);
        if (f.actionId != run.at(i - 1).actionId &&
            (isBelricSpecialOrSuper(f.actionId) || f.actionId == 41)) {
            result.step = i;
            result.started = f;
            result.gaugeChange = f.gauge1 - run.at(i - 1).gauge1;
            result.exSound = hasSound(run.record(i), "playSe(119,0)");
            result.spawns = run.record(i).spawns;
            for (const RecordedSpawn& s : result.spawns)
                if (s.call != SpawnCall::SHOT && s.id == 58)
                    result.flashAtMidBody =
                        std::fabs(s.effect.position.y - (f.y + 1.56f * 0.5f)) < 1e-4f &&
                        std::fabs(s.effect.position.x - f.x) < 1e-4f &&
                        s.effect.facingLeft == (f.facesLeft() ? 1 : 0);
            break;
        }
    }
    return result;
}

TEST(BelricMoveStarts, EachCommandStartsWhatItsGaugeStyleAndThunderSay) {
    using T = Thunder;
    // clang-format off
    const std::vector<HookCase> cases = {
        // The sixteen candidates from their commands, in the hook's order.
        {"rising EX", command(43), 0, 500, false, T::GONE, 82, 2150, 3, -500, true},
        {"rising 3", command(42), 0, 0, false, T::GONE, 81, 2140, 2, 45, false},
        {"rising 2", command(41), 0, 0, false, T::GONE, 79, 2120, 1, 45, false},
        {"rising 1", command(40), 0, 0, false, T::GONE, 78, 2110, 0, 45, false},
        {"slide EX", command(19), 0, 500, false, T::GONE, 73, 2070, 3, -500, true},
        {"slide 3", command(18), 0, 0, false, T::GONE, 72, 2030, 2, 35, false},
        {"slide 2", command(17), 0, 0, false, T::GONE, 71, 2020, 1, 35, false},
        {"slide 1", command(16), 0, 0, false, T::GONE, 70, 2010, 0, 35, false},
        {"thunder EX", command(11), 0, 500, false, T::GONE, 101, 2230, 3, -500, true},
        {"strike", command(10), 0, 0, false, T::GONE, 87, 2250, 2, 25, false},
        {"thunder 2", command(9), 0, 0, false, T::GONE, 102, 2220, 1, 25, false},
        {"thunder 1", command(8), 0, 0, false, T::GONE, 101, 2210, 0, 25, false},
        {"stance EX", command(3), 0, 500, false, T::GONE, 95, 2610, 3, -500, true},
        {"stance 3", command(2), 0, 0, false, T::GONE, 95, 2510, 2, 25, false},
        {"stance 2", command(1), 0, 0, false, T::GONE, 95, 2410, 1, 25, false},
        {"stance 1", command(0), 0, 0, false, T::GONE, 95, 2310, 0, 25, false},
        // Facing left, the mirrored numbers.
        {"thunder 1 facing left", command(8, 1), 1, 0, false, T::GONE, 101, 2210, 0, 25, false},
        {"slide 2 facing left", command(17, 1), 1, 0, false, T::GONE, 71, 2020, 1, 35, false},
        {"rising 3 facing left", command(42, 1), 1, 0, false, T::GONE, 81, 2140, 2, 45, false},
        // Two strengths matched at once: the stronger; the EX command below 500 gives button 3's.
        {"rising 1 and 2 together", script_run::dpForward(COMMAND_STEP, "1 2"), 0, 0, false,
         T::GONE, 79, 2120, 1, 45, false},
        {"rising EX at 499", command(43), 0, 499, false, T::GONE, 81, 2140, 2, 45, false},
        {"stance EX at 499", command(3), 0, 499, false, T::GONE, 95, 2510, 2, 25, false},
        // While his thunder flies: the strike starts, the thunders do not.
        {"strike while the thunder flies", command(10), 0, 0, false, T::FLYING, 87, 2250, 2, 25,
         false},
        {"thunder 1 while it flies", command(8), 0, 0, false, T::FLYING, 0, 0, 0, 0, false},
        {"thunder 2 while it flies", command(9), 0, 0, false, T::FLYING, 0, 0, 0, 0, false},
        {"thunder EX while it flies: the strike of its button 3", command(11), 0, 500, false,
         T::FLYING, 87, 2250, 2, 25, false},
        // Input style 1: button 3 with a direction.
        {"style 1: down + 3", withHeld("D", "3"), 0, 0, true, T::GONE, 79, 2120, 1, 45, false},
        {"style 1: forward + 3", withHeld("R", "3"), 0, 0, true, T::GONE, 102, 2220, 1, 25,
         false},
        {"style 1: forward + 3 while the thunder flies: the command normal",
         withHeld("R", "3"), 0, 0, true, T::FLYING, 41, 1310, 0, 0, false},
        {"style 1: back + 3", withHeld("L", "3"), 0, 0, true, T::GONE, 72, 2030, 2, 35, false},
        // The supers.
        // Refused supers leave the motion to the special hook, where its last steps complete the
        // strike's command.
        {"super A at 999: the strike", command(84), 0, 999, false, T::GONE, 87, 2250, 2, 25,
         false},
        {"super A", command(84), 0, 1000, false, T::GONE, 197, 3010, 0, -1000, false},
        {"super A while the thunder flies: the strike", command(84), 0, 1000, false, T::FLYING,
         87, 2250, 2, 25, false},
        {"super B", command(85), 0, 1000, false, T::GONE, 208, 3110, 0, -1000, false},
        {"super B while the thunder flies", command(85), 0, 1000, false, T::FLYING, 208, 3110, 0,
         -1000, false},
        // The forward command normal, and not with down held.
        {"forward + 3", withHeld("R", "3"), 0, 0, false, T::GONE, 41, 1310, 0, 0, false},
        {"down-forward + 3", withHeld("D R", "3"), 0, 0, false, T::GONE, 0, 0, 0, 0, false},
    };
    // clang-format on
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HookResult r = playHook(c);
        if (c.action == 0) {
            EXPECT_EQ(r.step, -1) << "started action " << r.started.actionId;
            continue;
        }
        ASSERT_GE(r.step, 0) << "nothing of his started";
        EXPECT_EQ(r.started.actionId, c.action);
        EXPECT_EQ(r.started.motionId, c.motion);
        if (c.action != 41 && c.action != 197 && c.action != 208) {
            EXPECT_EQ(r.started.variant, c.variant);
        }
        EXPECT_EQ(r.gaugeChange, c.gaugeChange);
        EXPECT_EQ(r.exSound, c.exSound);
        // Every special, EX included, flashes effect 58 at mid-body; the supers and the normal
        // do not.
        EXPECT_EQ(r.flashAtMidBody, isBelricSpecialOrSuper(c.action) && c.action != 197 &&
                                        c.action != 208);
    }
}

} // namespace belric_tests
