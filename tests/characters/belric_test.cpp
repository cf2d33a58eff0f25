// Belric's move set played as whole battles over the generated content: Belric (character 2)
// against Tovan, or called in as side 0's partner. The move-start hooks are reached from the
// commands a script enters, with gauge 1, the input style and his thunder set up around them;
// the routines are read frame by frame from per-step records, with the collision pass's results
// injected where a branch reads them. Every battle is played twice with the same hash lines, and
// every motion he binds is checked against his manifest.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/characters/unit_support.h"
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
    std::vector<std::int32_t> liveShots; // the ids of the shots spawned so far still running
    float z = 0.0f;                      // his z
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
    std::vector<std::pair<std::int32_t, std::uint32_t>> shots; // id and handle, as spawned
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
                record.z = belric->position.z;
                record.superState = superMoveState(*belric);
            }
            record.spawns.assign(spawns.begin(), spawns.end());
            for (const RecordedSpawn& spawn : spawns)
                if (spawn.call == SpawnCall::SHOT && spawn.handle != 0)
                    shots.emplace_back(spawn.id, spawn.handle);
            for (const auto& [id, handle] : shots)
                if (const LShot* shot = LObject::asShot(objectFromHandle(handle)))
                    if (shot->lifeState == LObject::LIFE_RUNNING)
                        record.liveShots.push_back(id);
            const std::vector<SoundCall> calls = sounds.calls();
            for (std::size_t i = soundsSeen; i < calls.size(); ++i)
                record.sounds.push_back(calls[i].text());
            soundsSeen = calls.size();
            run.steps.push_back(record);
        },
        {}, play.contacts);
    script_run::keepPlayedOutcome(run, played);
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
    return "seed 43\nstage 1\nplay " + std::to_string(playType) + "\nmain " + std::to_string(side) +
           " 2\nmain " + std::to_string(1 - side) + " 1\n" + extra + "steps " +
           std::to_string(steps) + "\n";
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
    return script_run::commandForSide(number, COMMAND_STEP, side);
}
PatternLines withHeld(const std::string& direction, const std::string& buttons) {
    return script_run::heldWithButtons(COMMAND_STEP + 4, direction, buttons);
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
        play.text +=
            commandPattern(8, 30, c.side, c.side == 0 ? PatternFacing::RIGHT : PatternFacing::LEFT)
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
        EXPECT_EQ(r.flashAtMidBody,
                  isBelricSpecialOrSuper(c.action) && c.action != 197 && c.action != 208);
    }
}

// ---------------------------------------------------------------------------------------------
// The routines, frame by frame.

// The first step the action is current after the command, in a run of the play without
// contacts; the steps of injected contacts are counted from it.
int firstStepIn(const Play& play, std::uint16_t action) {
    Play dry = play;
    dry.contacts.clear();
    const BelricRun run = playBelric(dry);
    return run.firstIn(action, COMMAND_STEP);
}

std::string mainOrPartnerHead(int steps) {
    return head(steps, 0, VERSUS_PLAY, "partner 1 1\n");
}

// The EX glow of the hit flash (mode 1): trail 1 on in the first colour set.
bool exGlow(const FighterSnap& f) {
    return f.trailOn != 0 && f.tintKind == 1;
}

// The heavy slide follows up into 74. The follow-up pulls only a live main fighter that its
// attack touched in this action while that fighter reels in 273, 275, 287 or 289, read from
// grabTarget as last recorded (the follow-up's start keeps it): the fighter
// lands 1.0 before him, the camera follows him, and 75 then 76 with motion 2060 follow;
// otherwise 76 with 2050 at its end and no camera event.
TEST(BelricRoutines, TheFollowUpPullsOnlyAMainFighterReelingInOneOfItsReactions) {
    enum class Struck : std::uint8_t {
        MAIN_STAGGERED,
        RECORDED_BEFORE,
        MAIN_IN_274,
        PARTNER,
        NOTHING_TOUCHED
    };
    struct Case {
        const char* name;
        Struck struck;
        bool pulls;
    };
    const Case cases[] = {
        {"a main fighter in 273", Struck::MAIN_STAGGERED, true},
        // The follow-up's start keeps what was recorded before it began.
        {"a main fighter in 273 recorded before the follow-up", Struck::RECORDED_BEFORE, true},
        {"a main fighter in 274", Struck::MAIN_IN_274, false},
        {"a partner recorded", Struck::PARTNER, false},
        {"a main fighter in 273, untouched in this action", Struck::NOTHING_TOUCHED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.text = mainOrPartnerHead(COMMAND_STEP + 110) + command(18).text;
        const int s74 = firstStepIn(play, 74);
        ASSERT_GT(s74, 0) << "the heavy slide never followed up";
        play.probe = [&](const BattleRunner& runner, LCharacter&, int step) {
            if (step != s74)
                return;
            LCharacter* opponent = runner.fighter(1, true);
            ASSERT_NE(opponent, nullptr);
            if (c.struck == Struck::MAIN_IN_274)
                opponent->enterAction274();
            else
                unitStaggerInPlace(*opponent);
        };
        const FighterRole recorded =
            c.struck == Struck::PARTNER ? FighterRole{1, false} : SIDE_1_MAIN;
        const int recordedAt = c.struck == Struck::RECORDED_BEFORE ? s74 - 3 : s74 + 1;
        play.contacts.push_back({recordedAt, SIDE_0_MAIN, InjectedContactKind::GRAB, recorded, {}});
        if (c.struck != Struck::NOTHING_TOUCHED)
            play.contacts.push_back(
                {s74 + 1, SIDE_0_MAIN, InjectedContactKind::DAMAGED, SIDE_1_MAIN, {}});
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_EQ(run.firstIn(74, COMMAND_STEP), s74);
        const int s75 = run.firstIn(75, s74);
        const int s76 = run.firstIn(76, s74);
        ASSERT_GT(s76, s74);
        int cameraEvents = 0;
        for (int i = s74; i < s76; ++i)
            for (const RecordedCameraCall& call : run.record(i).camera)
                cameraEvents += call.kind == RecordedCameraCall::Kind::EVENT ? 1 : 0;
        if (!c.pulls) {
            EXPECT_EQ(s75, -1);
            EXPECT_EQ(run.at(s76).motionId, 2050);
            EXPECT_EQ(s76, s74 + 20) << "not at the follow-up's end";
            EXPECT_EQ(cameraEvents, 0);
            continue;
        }
        ASSERT_EQ(s75, s74 + 2);
        const FighterSnap& belric = run.at(s75);
        EXPECT_NEAR(run.record(s75).opponent.x, belric.x + 1.0f, 1e-4f);
        ASSERT_EQ(cameraEvents, 1);
        for (const RecordedCameraCall& call : run.record(s75).camera) {
            if (call.kind != RecordedCameraCall::Kind::EVENT)
                continue;
            EXPECT_EQ(call.object, belric.handle);
            EXPECT_NEAR(call.offset.x, 1.0f, 1e-6f);
            EXPECT_NEAR(call.offset.y, -0.2f, 1e-6f);
            EXPECT_EQ(call.zoomSteps, 10);
            EXPECT_EQ(call.frames, 46);
            EXPECT_FLOAT_EQ(call.zoom, 1.5f);
        }
        EXPECT_GT(s76, s75);
        EXPECT_EQ(run.at(s76).motionId, 2060);
        // The follow-ups keep the slide's attack serial.
        EXPECT_EQ(run.at(s76).counterFlags & 0x01, 0);
    }
}

// Only strength 0 moves by code: from action frame 10 to 20 by 0.2 - 0.02 x (frame - 10)
// forward, with effect 57 ahead of him on frame 10, owned and followed. Strengths 1 and 2 stay.
TEST(BelricRoutines, OnlyTheLightSlideMovesByCode) {
    struct Case {
        const char* name;
        int number;
        int side;
        std::uint16_t action;
        bool moves;
    };
    const Case cases[] = {{"slide 1", 16, 0, 70, true},
                          {"slide 1 facing left", 16, 1, 70, true},
                          {"slide 2", 17, 0, 71, false},
                          {"slide 3", 18, 0, 72, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.side = c.side;
        play.text = head(COMMAND_STEP + 60, c.side) + command(c.number, c.side).text;
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action, COMMAND_STEP);
        ASSERT_GT(start, 0);
        const float sign = c.side == 1 ? -1.0f : 1.0f;
        for (int i = start + 1; i < start + 26 && run.at(i).actionId == c.action; ++i) {
            const int frame = run.at(i - 1).actionFrame; // the frame the routine ran
            const float moved = run.at(i).x - run.at(i - 1).x;
            const float expected = c.moves && frame >= 10 && frame <= 20
                                       ? sign * (0.2f - 0.02f * static_cast<float>(frame - 10))
                                       : 0.0f;
            EXPECT_NEAR(moved, expected, 1e-5f) << "action frame " << frame;
        }
        const auto dash = run.spawnsOf(SpawnCall::EFFECT, 57, start);
        ASSERT_EQ(dash.size(), c.moves ? 1u : 0u);
        if (c.moves) {
            const auto& [step, spawn] = dash[0];
            const FighterSnap& before = run.at(step - 1);
            EXPECT_EQ(before.actionFrame, 10);
            EXPECT_NEAR(spawn.effect.position.x, before.x + sign * 0.6f, 1e-5f);
            EXPECT_EQ(spawn.effect.ownerHandle, before.handle);
            EXPECT_EQ(spawn.effect.attachHandle, before.handle);
        }
    }
}

// The stance runs 95, 96, 97 untouched (the end with its strength's motion, then the stand);
// an attack that reaches him in 95 or 96 turns it into the counter 98. The EX hold counts 40
// frames beyond its start and glows while the count is 28 or more: 13 frames.
TEST(BelricRoutines, TheStanceCountersOnlyWhenReachedAndElseEndsAfterItsHold) {
    struct Case {
        const char* name;
        int number;
        std::int16_t gauge1;
        std::uint16_t reachedIn; // 0: untouched
        std::uint16_t endMotion; // 97's, or 98's
    };
    const Case cases[] = {
        {"stance 1 untouched", 0, 0, 0, 2330},      {"stance 3 untouched", 2, 0, 0, 2530},
        {"EX stance untouched", 3, 500, 0, 2630},   {"stance 1 reached in 95", 0, 0, 95, 2710},
        {"stance 2 reached in 96", 1, 0, 96, 2710}, {"EX stance reached in 96", 3, 500, 96, 2720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.text = head(COMMAND_STEP + 120) + command(c.number).text;
        play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = c.gauge1;
        };
        if (c.reachedIn != 0) {
            const int at = firstStepIn(play, c.reachedIn);
            ASSERT_GT(at, 0);
            play.contacts.push_back(
                {at + 1, SIDE_1_MAIN, InjectedContactKind::GUARDED, SIDE_0_MAIN, {}});
        }
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int s95 = run.firstIn(95, COMMAND_STEP);
        ASSERT_GT(s95, 0);
        const bool ex = c.number == 3;
        if (c.reachedIn != 0) {
            const int s98 = run.firstIn(98, s95);
            ASSERT_GT(s98, 0) << "no counter";
            EXPECT_EQ(run.at(s98 - 1).actionId, c.reachedIn);
            EXPECT_EQ(run.at(s98).motionId, c.endMotion);
            EXPECT_EQ(run.firstIn(97, s95), -1);
            continue;
        }
        EXPECT_EQ(run.firstIn(98, s95), -1);
        const int s96 = run.firstIn(96, s95);
        const int s97 = run.firstIn(97, s95);
        ASSERT_GT(s96, s95);
        ASSERT_GT(s97, s96);
        EXPECT_EQ(run.at(s97).motionId, c.endMotion);
        EXPECT_GT(run.firstIn(1, s97), s97) << "the end does not stand";
        for (int i = s95; i < s96; ++i)
            EXPECT_EQ(exGlow(run.at(i)), ex) << "step " << i;
        // The hold's first frame runs in the step it begins (the action changed in that step).
        int glowing = 0;
        for (int i = s96; i < s97; ++i)
            glowing += exGlow(run.at(i)) ? 1 : 0;
        if (ex) {
            EXPECT_EQ(glowing, 13);
            for (int i = s96; i < s96 + 13; ++i)
                EXPECT_TRUE(exGlow(run.at(i))) << "step " << i;
            EXPECT_EQ(run.record(s96).word0, 39);
            // The count of 40 runs out 40 frames into the hold (its motion is shorter).
            EXPECT_EQ(s97 - s96, 40);
        } else {
            EXPECT_EQ(glowing, 0);
            EXPECT_EQ(s97 - s96, 20) << "not at the hold motion's end";
        }
    }
}

// The counter slows the fighter the collision pass recorded in grabTarget, at its end, for 300
// frames (420 for the EX one), only when its attack touched a body: the speed-down mark 255 on
// that fighter with that lifetime. Without the touch or the record, nothing.
TEST(BelricRoutines, TheCounterSlowsOnlyAFighterItReallyHit) {
    struct Case {
        const char* name;
        int number;
        std::int16_t gauge1;
        bool touched;
        bool recorded;
        std::int32_t frames; // 0: no mark
    };
    const Case cases[] = {
        {"a confirmed hit", 0, 0, true, true, 300},
        {"an EX confirmed hit", 3, 500, true, true, 420},
        {"recorded, not touched", 0, 0, false, true, 0},
        {"touched, not recorded", 0, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.text = head(COMMAND_STEP + 100) + command(c.number).text;
        play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = c.gauge1;
        };
        const int s95 = firstStepIn(play, 95);
        ASSERT_GT(s95, 0);
        play.contacts.push_back(
            {s95 + 2, SIDE_1_MAIN, InjectedContactKind::GUARDED, SIDE_0_MAIN, {}});
        // The counter begins on the step after; its routine reads what the pass wrote later.
        if (c.recorded)
            play.contacts.push_back(
                {s95 + 8, SIDE_0_MAIN, InjectedContactKind::GRAB, SIDE_1_MAIN, {}});
        if (c.touched)
            play.contacts.push_back(
                {s95 + 8, SIDE_0_MAIN, InjectedContactKind::DAMAGED, SIDE_1_MAIN, {}});
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int s98 = run.firstIn(98, s95);
        ASSERT_EQ(s98, s95 + 3);
        EXPECT_EQ(run.record(s95 + 9).word0, c.touched ? 1 : 0);
        const int stands = run.firstIn(1, s98);
        ASSERT_GT(stands, s98);
        const auto marks = run.spawnsOf(SpawnCall::EFFECT, 255, s98);
        if (c.frames == 0) {
            EXPECT_TRUE(marks.empty());
            continue;
        }
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].first, stands);
        EXPECT_EQ(marks[0].second.effect.lifetime, c.frames);
        EXPECT_EQ(marks[0].second.effect.ownerHandle, run.record(stands).opponent.handle);
    }
}

// Each stage fires shot 34 on its motion frame: from 0.8 before him and 0.01 up, at z 0, with
// speed, maximum and acceleration alike, its level in spawnerParam, into owned-shot slot 0, with
// effect 59 at his feet 0.6 before him and the attacking bit cleared. The EX first stage goes on
// to the second on action frame 17.
TEST(BelricRoutines, EachThunderStageFiresShot34WithItsSpeedAndLevel) {
    struct Stage {
        std::uint16_t action;
        std::uint16_t motion;
        int fireFrame;
        float speed;
        std::int32_t level;
    };
    struct Case {
        const char* name;
        int number;
        int side;
        std::int16_t gauge1;
        std::vector<Stage> stages;
    };
    const Case cases[] = {
        {"thunder 1", 8, 0, 0, {{101, 2210, 4, 0.04f, 0}}},
        {"thunder 1 facing left", 8, 1, 0, {{101, 2210, 4, 0.04f, 0}}},
        {"thunder 2", 9, 0, 0, {{102, 2220, 11, 0.095f, 1}}},
        {"EX thunder", 11, 0, 500, {{101, 2230, 9, 0.08f, 2}, {102, 2240, 11, 0.08f, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.side = c.side;
        play.text = head(COMMAND_STEP + 60, c.side) + command(c.number, c.side).text;
        play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = c.gauge1;
        };
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const auto shots = run.spawnsOf(SpawnCall::SHOT, 34, COMMAND_STEP);
        ASSERT_EQ(shots.size(), c.stages.size());
        const float sign = c.side == 1 ? -1.0f : 1.0f;
        for (std::size_t k = 0; k < c.stages.size(); ++k) {
            const Stage& stage = c.stages[k];
            const auto& [step, spawn] = shots[k];
            const FighterSnap& before = run.at(step - 1);
            const FighterSnap& f = run.at(step);
            EXPECT_EQ(before.actionId, stage.action);
            EXPECT_EQ(before.motionId, stage.motion);
            EXPECT_EQ(before.frame, stage.fireFrame);
            EXPECT_NEAR(spawn.shot.position.x, f.x + sign * 0.8f, 1e-5f);
            EXPECT_NEAR(spawn.shot.position.y, f.y + 0.01f, 1e-5f);
            EXPECT_FLOAT_EQ(spawn.shot.position.z, 0.0f);
            EXPECT_EQ(spawn.shot.facingLeft, c.side == 1 ? 1 : 0);
            EXPECT_EQ(spawn.shot.ownerHandle, f.handle);
            EXPECT_FLOAT_EQ(spawn.shot.speed, stage.speed);
            EXPECT_FLOAT_EQ(spawn.shot.maxSpeed, stage.speed);
            EXPECT_FLOAT_EQ(spawn.shot.acceleration, stage.speed);
            EXPECT_EQ(spawn.shot.spawnerParam, stage.level);
            EXPECT_NE(spawn.handle, 0u);
            EXPECT_EQ(f.ownedShots[0], spawn.handle);
            EXPECT_EQ(f.counterFlags & 0x01, 0);
            bool feet = false;
            for (const RecordedSpawn& e : run.record(step).spawns)
                feet = feet || (e.call != SpawnCall::SHOT && e.id == 59 &&
                                std::fabs(e.effect.position.x - (f.x + sign * 0.6f)) < 1e-5f &&
                                std::fabs(e.effect.position.y - f.y) < 1e-5f);
            EXPECT_TRUE(feet);
        }
        if (c.stages.size() == 2) {
            const int s101 = run.firstIn(101, COMMAND_STEP);
            const int s102 = run.firstIn(102, s101);
            ASSERT_GT(s102, s101);
            EXPECT_EQ(run.at(s102 - 1).actionFrame, 17);
            EXPECT_EQ(run.at(s102).variant, 3);
        }
    }
}

// The rising kicks: the low kick (shot 38, scale 1.5, at his feet line) with effect 117 on
// motion frame 8 or 14, or the heavy one's on action frame 14; the kick (shot 37, scale 2.0,
// 0.5 before him) with its level and effect 116 where it starts: the heavy one's on action frame
// 30 with level 30, the EX one's on 23 with level 32.
TEST(BelricRoutines, TheRisingKicksSpawnTheirKicksOnTheirFrames) {
    struct Kick {
        std::int32_t shot;
        bool byActionFrame;
        int frame;
        float scale;
        float ahead;
        std::int32_t level;
        std::int32_t effect;
    };
    struct Case {
        const char* name;
        int number;
        std::int16_t gauge1;
        std::uint16_t action;
        std::vector<Kick> kicks;
    };
    const Case cases[] = {
        {"rising 1", 40, 0, 78, {{38, false, 8, 1.5f, 0.0f, 0, 117}}},
        {"rising 2", 41, 0, 79, {{38, false, 14, 1.5f, 0.0f, 0, 117}}},
        {"rising 3",
         42,
         0,
         81,
         {{38, true, 14, 1.5f, 0.0f, 0, 117}, {37, true, 30, 2.0f, 0.5f, 30, 116}}},
        {"EX rising", 43, 500, 82, {{37, true, 23, 2.0f, 0.5f, 32, 116}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.text = head(COMMAND_STEP + 70) + command(c.number).text;
        play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = c.gauge1;
        };
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        std::vector<std::pair<int, RecordedSpawn>> shots;
        for (const std::int32_t id : {37, 38})
            for (const auto& found : run.spawnsOf(SpawnCall::SHOT, id, COMMAND_STEP))
                shots.push_back(found);
        std::sort(shots.begin(), shots.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_EQ(shots.size(), c.kicks.size());
        for (std::size_t k = 0; k < c.kicks.size(); ++k) {
            const Kick& kick = c.kicks[k];
            const auto& [step, spawn] = shots[k];
            const FighterSnap& before = run.at(step - 1);
            EXPECT_EQ(before.actionId, c.action);
            EXPECT_EQ(spawn.id, kick.shot);
            EXPECT_EQ(kick.byActionFrame ? before.actionFrame : before.frame, kick.frame);
            const FighterSnap& f = run.at(step);
            EXPECT_NEAR(spawn.shot.position.x, f.x + kick.ahead, 1e-5f);
            EXPECT_NEAR(spawn.shot.position.y, f.y, 1e-5f);
            EXPECT_FLOAT_EQ(spawn.shot.position.z, 0.0f);
            EXPECT_FLOAT_EQ(spawn.shot.scaleX, kick.scale);
            EXPECT_FLOAT_EQ(spawn.shot.scaleY, kick.scale);
            EXPECT_EQ(spawn.shot.spawnerParam, kick.level);
            // Effect 116 where the kick starts, 117 at his position.
            const Vec3 expected = kick.effect == 116
                                      ? spawn.shot.position
                                      : Vec3{f.x, f.y, run.steps[static_cast<std::size_t>(step)].z};
            bool effect = false;
            for (const RecordedSpawn& e : run.record(step).spawns)
                effect = effect || (e.call != SpawnCall::SHOT && e.id == kick.effect &&
                                    std::fabs(e.effect.position.x - expected.x) < 1e-5f &&
                                    std::fabs(e.effect.position.y - expected.y) < 1e-5f &&
                                    std::fabs(e.effect.position.z - expected.z) < 1e-5f);
            EXPECT_TRUE(effect);
        }
    }
}

// The strike fires the hidden shot 7 from his position on motion frame 23 with the strike's
// record, its two boxes (mirrored facing left) and a lifetime of 8 in spawnerParam, after
// effect 59 0.6 before his feet; the shot runs (and can hit) for 8 frames, then ends.
TEST(BelricRoutines, TheStrikeFiresTheHiddenShotWithItsRecordForEightFrames) {
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side == 0 ? "facing right" : "facing left");
        Play play;
        play.side = side;
        play.text = head(COMMAND_STEP + 70, side) + command(10, side).text;
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const auto shots = run.spawnsOf(SpawnCall::SHOT, 7, COMMAND_STEP);
        ASSERT_EQ(shots.size(), 1u);
        const auto& [step, spawn] = shots[0];
        EXPECT_EQ(run.at(step - 1).actionId, 87);
        EXPECT_EQ(run.at(step - 1).frame, 23);
        const FighterSnap& f = run.at(step);
        const float sign = side == 1 ? -1.0f : 1.0f;
        const ShotSpawnRequest& r = spawn.shot;
        EXPECT_NEAR(r.position.x, f.x, 1e-5f);
        EXPECT_NEAR(r.position.y, f.y, 1e-5f);
        EXPECT_EQ(r.facingLeft, side == 1 ? 1 : 0);
        EXPECT_EQ(r.spawnerParam, 8);
        const AttackRecord& a = r.attack;
        EXPECT_EQ(a.hitKind, 0);
        EXPECT_EQ(a.hitStrength, 2);
        EXPECT_EQ(a.hitAttribute, 0);
        EXPECT_EQ(a.hitLayers, 1);
        EXPECT_EQ(a.hurtLayers, SHOT_REQUEST_HURT_LAYERS);
        EXPECT_EQ(a.hitStop, 20);
        EXPECT_EQ(a.newAttack, 1);
        EXPECT_EQ(a.groundReaction, 33);
        EXPECT_EQ(a.airReaction, 33);
        EXPECT_FLOAT_EQ(a.groundKnockSpeed, 1.0f);
        EXPECT_FLOAT_EQ(a.guardPushSpeed, 0.8f);
        EXPECT_FLOAT_EQ(a.airKnockSpeed, 2.0f);
        EXPECT_EQ(a.groundStun, 21);
        EXPECT_EQ(a.guardStun, 21);
        EXPECT_EQ(a.airStun, 7);
        EXPECT_EQ(a.angleA, 90);
        EXPECT_EQ(a.angleB, 70);
        EXPECT_EQ(a.damage, 1850);
        EXPECT_EQ(a.altDamage, 1850);
        EXPECT_EQ(a.gaugeGain, 200);
        EXPECT_EQ(a.extra, 330);
        EXPECT_EQ(a.comboStartScale, 80);
        EXPECT_EQ(a.hitType, 1);
        ASSERT_EQ(r.boxCount, 2);
        const float centres[2][3] = {{0.895f, 1.09f, 0.0f}, {1.4f, 1.05f, 0.0f}};
        const float halves[2][3] = {{0.345f, 0.65f, 0.3f}, {0.415f, 0.2f, 0.3f}};
        for (int b = 0; b < 2; ++b) {
            EXPECT_FLOAT_EQ(r.boxes[b].centre[0], sign * centres[b][0]);
            EXPECT_FLOAT_EQ(r.boxes[b].centre[1], centres[b][1]);
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(r.boxes[b].halfExtents[k], halves[b][k]);
        }
        EXPECT_FLOAT_EQ(r.range, 12.0f);
        bool feet = false;
        for (const RecordedSpawn& e : run.record(step).spawns)
            feet = feet || (e.call != SpawnCall::SHOT && e.id == 59 &&
                            std::fabs(e.effect.position.x - (f.x + sign * 0.6f)) < 1e-5f &&
                            std::fabs(e.effect.position.y - (f.y - 0.1f)) < 1e-5f);
        EXPECT_TRUE(feet);
        int alive = 0;
        for (std::size_t i = static_cast<std::size_t>(step); i < run.steps.size(); ++i)
            for (const std::int32_t id : run.steps[i].liveShots)
                alive += id == 7 ? 1 : 0;
        EXPECT_EQ(alive, 8);
    }
}

// The voice lines a step played, in order.
std::vector<std::int64_t> voicesOf(const StepRecord& record) {
    std::vector<std::int64_t> voices;
    const std::string prefix = "playCharacterVoice(";
    for (const std::string& call : record.sounds) {
        if (call.rfind(prefix, 0) != 0)
            continue;
        const std::size_t comma = call.find(',', prefix.size());
        if (comma != std::string::npos)
            voices.push_back(std::stoll(call.substr(comma + 1)));
    }
    return voices;
}

bool superTrail(const FighterSnap& f) {
    return f.trailOn != 0 && f.trailColour[0] == 1.0f && f.trailColour[1] == 0.0f &&
           std::fabs(f.trailColour[2] - 55.0f / 255.0f) < 1e-6f && f.trailColour[3] == 1.0f;
}

// The dragon super from his command: its glow on every frame, the sinking dragon behind him on
// motion frame 24 (facing right whichever way he faces), the partner window of 53 and the
// attacking bit cleared on 57, the dragon before him on 58, the stand at its end.
TEST(BelricSupers, TheDragonSuperSpawnsItsDragonsOnMotionFrames24And58) {
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side == 0 ? "facing right" : "facing left");
        Play play;
        play.side = side;
        play.text = head(COMMAND_STEP + 200, side) + command(84, side).text;
        play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
        };
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int start = run.firstIn(197, COMMAND_STEP);
        ASSERT_GT(start, 0);
        const int stands = run.firstIn(1, start);
        ASSERT_GT(stands, start);
        for (int i = start; i < stands; ++i)
            EXPECT_TRUE(superTrail(run.at(i))) << "step " << i;
        const float sign = side == 1 ? -1.0f : 1.0f;
        const auto sinks = run.spawnsOf(SpawnCall::SHOT, 36, start);
        const auto dragons = run.spawnsOf(SpawnCall::SHOT, 35, start);
        ASSERT_EQ(sinks.size(), 1u);
        ASSERT_EQ(dragons.size(), 1u);
        {
            const auto& [step, spawn] = sinks[0];
            EXPECT_EQ(run.at(step - 1).frame, 24);
            const FighterSnap& f = run.at(step);
            EXPECT_NEAR(spawn.shot.position.x, f.x - sign * 0.3f, 1e-5f);
            EXPECT_NEAR(spawn.shot.position.y, f.y - 0.1f, 1e-5f);
            EXPECT_FLOAT_EQ(spawn.shot.position.z, 0.0f);
            EXPECT_FLOAT_EQ(spawn.shot.scaleX, 2.0f);
            EXPECT_FLOAT_EQ(spawn.shot.scaleY, 2.0f);
            EXPECT_EQ(spawn.shot.facingLeft, 0);
        }
        {
            const auto& [step, spawn] = dragons[0];
            EXPECT_EQ(run.at(step - 1).frame, 58);
            const FighterSnap& f = run.at(step);
            EXPECT_NEAR(spawn.shot.position.x, f.x + sign * 0.5f, 1e-5f);
            EXPECT_NEAR(spawn.shot.position.y, f.y + 0.2f, 1e-5f);
            EXPECT_EQ(spawn.shot.facingLeft, side == 1 ? 1 : 0);
            // The window opened on the frame before (53, counted down once in its step).
            const FighterSnap& opened = run.at(step - 1);
            EXPECT_EQ(opened.moveTimer, 52);
            EXPECT_EQ(opened.counterFlags & 0x01, 0);
            EXPECT_NE(run.at(step - 2).counterFlags & 0x01, 0);
        }
    }
}

// The super state is held at 2 only while the partner window is not 0: the same super with the
// window zeroed by the test lets the state move on.
TEST(BelricSupers, TheDragonSuperHoldsTheSuperStateOnlyWhileItsWindowRuns) {
    for (const bool zeroed : {false, true}) {
        SCOPED_TRACE(zeroed ? "window zeroed" : "window as it runs");
        Play play;
        play.text = head(COMMAND_STEP + 100) + command(84).text;
        play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
            if (zeroed && f.actionId == 197)
                f.moveTimer = 0;
        };
        const BelricRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(197, COMMAND_STEP);
        ASSERT_GT(start, 0);
        int held = 0;
        for (int i = start + 5; i < start + 40; ++i) {
            ASSERT_EQ(run.at(i).actionId, 197);
            held += run.record(i).superState == 2 ? 1 : 0;
        }
        EXPECT_EQ(held, zeroed ? 0 : 35);
    }
}

// The super dragon kick: its opening (voice lines 112 then 100, the pause of 60), the pose held
// while action frame is below 60, then the kick: the window of 95 on motion frame 7, shot 39 at
// his position on 20, the rise of 0.06 a frame from 20 and 0.04 from 66, a shake of 0.1 for each
// contact (the contact then cleared), and at its end the fall with recovery 14, airborne.
TEST(BelricSupers, TheSuperDragonKickHoldsItsPoseRisesAndFallsWithRecovery) {
    Play play;
    play.text = head(COMMAND_STEP + 260) + command(85).text;
    play.probe = [&](const BattleRunner&, LCharacter& f, int step) {
        if (step < COMMAND_STEP)
            f.gauge1 = 1000;
    };
    const int start = firstStepIn(play, 208);
    ASSERT_GT(start, 0);
    // One contact in the kick, 70 steps in (10 into the kick).
    play.contacts.push_back(
        {start + 70, SIDE_0_MAIN, InjectedContactKind::DAMAGED, SIDE_1_MAIN, {}});
    const BelricRun run = playTwice(play);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    ASSERT_EQ(run.firstIn(208, COMMAND_STEP), start);
    EXPECT_EQ(voicesOf(run.record(start)), (std::vector<std::int64_t>{112, 100}));
    EXPECT_EQ(run.at(start).gauge1 - run.at(start - 1).gauge1, -1000);
    // The pose: the motion held at its frame while action frame is below 60.
    int kick = -1;
    for (int i = start; i < start + 80; ++i)
        if (run.at(i).actionStep == 10) {
            kick = i;
            break;
        }
    ASSERT_GT(kick, start);
    EXPECT_EQ(run.at(kick - 1).actionFrame, 60);
    for (int i = start; i < kick; ++i) {
        EXPECT_FLOAT_EQ(run.at(i).animationSpeed, 0.0f) << "step " << i;
        EXPECT_EQ(run.at(i).frame, run.at(start).frame) << "step " << i;
    }
    const int falls = run.firstIn(18, kick);
    ASSERT_GT(falls, kick);
    for (int i = kick + 1; i < falls; ++i) {
        EXPECT_TRUE(superTrail(run.at(i))) << "step " << i;
        const int frame = run.at(i - 1).frame;
        const float rise = frame >= 66 ? 0.04f : frame >= 20 ? 0.06f : 0.0f;
        EXPECT_NEAR(run.at(i).y - run.at(i - 1).y, rise, 1e-5f) << "motion frame " << frame;
        if (frame == 7) {
            // 95, counted down once in the step that set it.
            EXPECT_EQ(run.at(i).moveTimer, 94);
        }
    }
    const auto kicks = run.spawnsOf(SpawnCall::SHOT, 39, start);
    ASSERT_EQ(kicks.size(), 1u);
    EXPECT_EQ(run.at(kicks[0].first - 1).frame, 20);
    EXPECT_NEAR(kicks[0].second.shot.position.x, run.at(kicks[0].first).x, 1e-5f);
    EXPECT_FLOAT_EQ(kicks[0].second.shot.scaleX, 2.0f);
    int shakes = 0;
    for (int i = kick; i < falls; ++i)
        for (const RecordedCameraCall& call : run.record(i).camera)
            // The kick's shot shakes the camera on its own (decay 0.001).
            if (call.kind == RecordedCameraCall::Kind::SHAKE && call.decay == 0.01f) {
                ++shakes;
                EXPECT_EQ(i, start + 71);
                EXPECT_FLOAT_EQ(call.amplitude, 0.1f);
            }
    EXPECT_EQ(shakes, 1);
    const FighterSnap& fall = run.at(falls);
    EXPECT_EQ(fall.motionId, 740);
    EXPECT_EQ(fall.landingRecovery, 14);
    EXPECT_NE(fall.counterFlags & 0x02, 0);
    EXPECT_GT(fall.y, 1.0f);
    for (int i = kick; i < falls; ++i)
        EXPECT_NE(run.at(i).actionId, 1) << "stood before falling";
}

// ---------------------------------------------------------------------------------------------
// The committed battle.

// game/devtools/scripts/belric.battle, played twice from its seed and inputs: the same hash line
// on every step, every motion he binds listed, and in it every special, the slide's pull, the
// stance untouched and countered, both supers and each partner attack.
TEST(BelricBattle, TheCommittedBattlePlaysAlikeTwiceWithEveryMove) {
    const std::string text = script_run::committedScript("belric.battle");
    ASSERT_FALSE(text.empty());
    Play play;
    play.text = text;
    const BelricRun run = playTwice(play);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    ASSERT_FALSE(run.lines.empty());
    for (const std::uint16_t action :
         {70, 71, 72, 73, 74, 75, 76, 78, 79, 81, 82, 87, 95, 96, 97, 98, 101, 102, 197, 208})
        EXPECT_GT(run.firstIn(action), 0) << "never in action " << action;
    const int pull = run.firstIn(75);
    ASSERT_GT(pull, 0);
    EXPECT_EQ(run.record(pull).opponent.actionId, 273);
    EXPECT_FALSE(run.spawnsOf(SpawnCall::EFFECT, 255).empty()) << "the counter slowed nobody";
    // Belric's partner, played on its own: each of its four attacks.
    Play partner = play;
    partner.asPartner = true;
    const BelricRun called = playBelric(partner);
    ASSERT_EQ(called.code, 0) << called.error;
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_GT(called.firstIn(action), 0) << "the partner never in action " << action;
}

} // namespace belric_tests
