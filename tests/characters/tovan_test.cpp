// Tovan's move set played as whole battles over the generated content: Tovan (character 1)
// against Vaskor, or called in as side 0's partner. The move-start hooks are probed inside a
// running battle: at one step the test puts the fighter in the state a case names (gauge 1, input
// style, matched commands, height, his wave) and asks the hook, then plays on; the routines are
// read frame by frame from per-step records. Every battle is played twice with the same hash
// lines, and every motion he binds is checked against his manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_fields.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace tovan_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;
using script_run::at;
using script_run::during;

struct StepRecord {
    FighterSnap tovan;    // side 0's main fighter (its partner when Tovan is the partner)
    FighterSnap opponent; // side 1's main fighter
    FighterSnap caller;   // side 0's main fighter when Tovan is the partner
    std::vector<RecordedSpawn> spawns;
    bool waveAlive = false; // owned-shot slot 0 names a live shot
    std::uint8_t airborneOverride = 0;
    float shotX = 0.0f; // the test shot's x, when one was made
};

struct TovanRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;

    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].tovan; }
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

// What a step's probe may do to the fighter before the step's record is taken.
using Probe = std::function<void(const BattleRunner&, LCharacter& tovan, int step)>;

// The side Tovan plays on (side 1 starts facing left).
int g_tovanSide = 0;

TovanRun playTovan(const std::string& text, bool asPartner = false, const Probe& probe = {}) {
    TovanRun run;
    const int side = asPartner ? 0 : g_tovanSide;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* tovan = runner.fighter(side, !asPartner);
            const int step = static_cast<int>(run.steps.size());
            if (tovan && probe)
                probe(runner, *tovan, step);
            StepRecord record;
            record.tovan = snapOf(tovan);
            record.opponent = snapOf(runner.fighter(1 - side, true));
            if (asPartner)
                record.caller = snapOf(runner.fighter(0, true));
            if (tovan) {
                const LShot* wave = LObject::asShot(objectFromHandle(tovan->ownedShots[0]));
                record.waveAlive = wave && !wave->isDead();
                record.airborneOverride = tovan->airborneOverride;
            }
            record.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(record);
        });
    script_run::keepPlayedOutcome(run, played);
    return run;
}

TovanRun playTwice(const std::string& text, bool asPartner = false, const Probe& probe = {}) {
    return script_run::playTwiceAlike([&] { return playTovan(text, asPartner, probe); });
}

// Training play (gauges refilled) or versus play: Tovan on side 0 against Vaskor.
std::string head(int steps, int playType = 4, int gauge1Choice = 6) {
    return "seed 43\nstage 1\nplay " + std::to_string(playType) + "\nmain 0 1\nmain 1 8\n" +
           "training 0 gauge1 " + std::to_string(gauge1Choice) + "\nsteps " +
           std::to_string(steps) + "\n";
}
constexpr int VERSUS_PLAY = 3;
// The script language has no input style: the tests point his source of it at this word.
constexpr std::int32_t SIMPLE_STYLE = 1;

std::string quarterForward(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R " + buttons);
}
std::string quarterBack(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L " + buttons);
}
std::string risingCommand(int t, const std::string& buttons) {
    return at(t, "R") + at(t + 1, "D") + at(t + 2, "D R " + buttons);
}
std::string doubleQuarterForward(int t) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "R 3");
}
std::string doubleQuarterBack(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "L 3");
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks, probed in a running battle.

enum class Hook : std::uint8_t { SPECIAL, SUPER };
enum class Wave : std::uint8_t { GONE, NEAR, FAR };

struct HookCase {
    const char* name;
    Hook hook;
    std::vector<std::uint8_t> matched; // per-character match states set before the call
    std::int16_t gauge1;
    std::uint32_t inputStyle;
    Wave wave;
    float height; // 0: on the ground
    // Expected: the answer, then action, motion, variant, the gauge's change, sound 119 and
    // the effects the start spawns (none for a super: its effects come on its first frame).
    bool starts;
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t variant;
    std::int32_t gaugeChange;
    bool exSound;
    std::vector<std::int32_t> spawns;
};

// At step 60 the fighter stands; a wave of his own (a live shot 14) is fired at step 40 for the
// cases that need it, still near him at the probe or moved far beyond the screen's edge.
constexpr int PROBE_STEP = 70;

struct ProbeResult {
    bool answered = false;
    bool started = false;
    std::uint16_t action = 0, motion = 0;
    std::uint8_t variant = 0;
    std::int32_t gaugeChange = 0;
    bool exSound = false;
    std::vector<RecordedSpawn> spawns;
    float feetY = 0.0f; // the fighter's y at the call
};

ProbeResult probeHook(const HookCase& c) {
    ProbeResult result;
    std::string text = head(90, VERSUS_PLAY);
    if (c.wave != Wave::GONE)
        text += quarterForward(40, "1");
    playTovan(text, false, [&](const BattleRunner&, LCharacter& f, int step) {
        if (step == PROBE_STEP - 1 && c.wave == Wave::FAR)
            if (LShot* wave = LObject::asShot(objectFromHandle(f.ownedShots[0])))
                wave->position.x = f.position.x + 50.0f;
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
        SoundCallLog sounds;
        SpawnRecorder spawns;
        result.feetY = f.position.y;
        const std::int16_t before = f.gauge1;
        result.answered = true;
        result.started = c.hook == Hook::SPECIAL ? tovanTrySpecial(&f) : tovanTrySuper(&f);
        result.action = f.actionId;
        result.motion = f.motionId;
        result.variant = f.strengthVariant;
        result.gaugeChange = f.gauge1 - before;
        for (const SoundCall& call : sounds.calls())
            result.exSound = result.exSound || call.text() == "playSe(119,0)";
        result.spawns = spawns.spawns();
    });
    return result;
}

TEST(TovanMoveStarts, EachCaseStartsWhatItsCommandsGaugeStyleWaveAndHeightSay) {
    const std::vector<HookCase> cases = {
        {"quarter circle forward + 1",
         Hook::SPECIAL,
         {8},
         0,
         0,
         Wave::GONE,
         0,
         true,
         70,
         2010,
         0,
         25,
         false,
         {58}},
        {"+ 2 + 3 at gauge 500",
         Hook::SPECIAL,
         {9, 10, 11},
         500,
         0,
         Wave::GONE,
         0,
         true,
         95,
         2040,
         3,
         -500,
         true,
         {58}},
        {"+ 2 + 3 at gauge 499: button 3's",
         Hook::SPECIAL,
         {9, 10, 11},
         499,
         0,
         Wave::GONE,
         0,
         true,
         87,
         2030,
         2,
         25,
         false,
         {58}},
        {"rising wins over the wave",
         Hook::SPECIAL,
         {8, 40},
         0,
         0,
         Wave::GONE,
         0,
         true,
         101,
         2110,
         0,
         45,
         false,
         {58}},
        {"quarter circle back + 2: the dash",
         Hook::SPECIAL,
         {17},
         0,
         0,
         Wave::GONE,
         0,
         true,
         131,
         2220,
         1,
         35,
         false,
         {58}},
        {"the wave with his wave near",
         Hook::SPECIAL,
         {8},
         0,
         0,
         Wave::NEAR,
         0,
         false,
         0,
         0,
         0,
         0,
         false,
         {}},
        {"the rising special with his wave near",
         Hook::SPECIAL,
         {41},
         0,
         0,
         Wave::NEAR,
         0,
         true,
         107,
         2120,
         1,
         45,
         false,
         {58}},
        {"the dash with his wave near",
         Hook::SPECIAL,
         {16},
         0,
         0,
         Wave::NEAR,
         0,
         true,
         125,
         2210,
         0,
         35,
         false,
         {58}},
        {"the wave with his wave far",
         Hook::SPECIAL,
         {8},
         0,
         0,
         Wave::FAR,
         0,
         true,
         70,
         2010,
         0,
         25,
         false,
         {58}},
        {"air 1 at y 0.8",
         Hook::SPECIAL,
         {16},
         0,
         0,
         Wave::GONE,
         0.8f,
         true,
         149,
         2310,
         0,
         25,
         false,
         {58}},
        {"air 1 at y 0.79",
         Hook::SPECIAL,
         {16},
         0,
         0,
         Wave::GONE,
         0.79f,
         false,
         0,
         0,
         0,
         0,
         false,
         {}},
        {"air EX at y 0.6",
         Hook::SPECIAL,
         {19},
         500,
         0,
         Wave::GONE,
         0.6f,
         true,
         167,
         2350,
         3,
         -500,
         true,
         {58}},
        {"air EX at y 0.59",
         Hook::SPECIAL,
         {19},
         500,
         0,
         Wave::GONE,
         0.59f,
         false,
         0,
         0,
         0,
         0,
         false,
         {}},
        {"super at 999 with 84",
         Hook::SUPER,
         {84},
         999,
         0,
         Wave::GONE,
         0,
         false,
         0,
         0,
         0,
         0,
         false,
         {}},
        {"A with the wave gone",
         Hook::SUPER,
         {84},
         1000,
         0,
         Wave::GONE,
         0,
         true,
         208,
         3110,
         0,
         -1000,
         false,
         {}},
        {"A with the wave near",
         Hook::SUPER,
         {84},
         1000,
         0,
         Wave::NEAR,
         0,
         false,
         0,
         0,
         0,
         0,
         false,
         {}},
        {"B", Hook::SUPER, {85}, 1000, 0, Wave::NEAR, 0, true, 197, 3010, 0, -1000, false, {}},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeResult r = probeHook(c);
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.started, c.starts);
        // Effects by id, shots by minus their id.
        std::vector<std::int32_t> spawned;
        for (const RecordedSpawn& spawn : r.spawns)
            spawned.push_back(spawn.call == SpawnCall::SHOT ? -spawn.id : spawn.id);
        EXPECT_EQ(spawned, c.spawns);
        if (!c.starts)
            continue;
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.motion, c.motion);
        EXPECT_EQ(r.variant, c.variant);
        EXPECT_EQ(r.gaugeChange, c.gaugeChange);
        EXPECT_EQ(r.exSound, c.exSound);
        // The dive shows its flash 0.6 above his feet, the ground starts at his locator.
        if (c.height > 0.0f && !r.spawns.empty()) {
            EXPECT_NEAR(r.spawns.front().effect.position.y, r.feetY + 0.6f, 1e-5f);
        }
    }
}

// A direction held from step t - 4, with the buttons pressed on steps t and t + 1.
std::string withHeld(const std::string& direction, const std::string& buttons, int t = 60) {
    return during(t - 4, t - 1, direction) + during(t, t + 1, direction + " " + buttons);
}

// Input style 1: button 3 with a direction stands for the heavy version, buttons 1 to 3 for a
// super (with down the dragon when his wave is gone, else the strike).
TEST(TovanMoveStarts, InputStyleOneTakesButtonThreeWithADirection) {
    struct StyleCase {
        const char* name;
        std::string input;
        bool waveNear;
        std::uint16_t action;
    };
    const StyleCase cases[] = {
        {"down + 3", withHeld("D", "3"), false, 113},
        {"forward + 3", withHeld("R", "3"), false, 87},
        {"forward + 3 with his wave near", withHeld("R", "3", 80), true, 41},
        {"back + 3", withHeld("L", "3"), false, 137},
        {"1 2 3 with the wave gone", at(60, "1 2 3"), false, 208},
        {"1 2 3 with down and the wave near", withHeld("D", "1 2 3", 80), true, 197},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = head(120) + c.input;
        if (c.waveNear)
            text += quarterForward(30, "1");
        const TovanRun run = playTwice(text, false, [](const BattleRunner&, LCharacter& f, int) {
            f.inputStyleSource = &SIMPLE_STYLE;
        });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_GT(run.firstIn(c.action, 55), 0) << "never started " << c.action;
    }
}

// The button hooks: crouching 2, the slide, the air normal, forward + 3, down-forward + 3 and
// forward + 2.
TEST(TovanMoveStarts, TheButtonHooksGiveTheirNormals) {
    struct NormalCase {
        const char* name;
        std::string input;
        std::uint16_t action;
        std::uint16_t motion;
    };
    const NormalCase cases[] = {
        {"down + 2", withHeld("D", "2"), 45, 1120},
        {"2", at(60, "2"), 32, 1020},
        {"2 in a jump", at(50, "U") + at(60, "2"), 57, 1220},
        {"forward + 3", withHeld("R", "3"), 41, 1330},
        {"down-forward + 3", withHeld("D R", "3"), 46, 1131},
        {"forward + 2", withHeld("R", "2"), 38, 1320},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TovanRun run = playTwice(head(100) + c.input);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action, 50);
        ASSERT_GT(start, 0) << "never started " << c.action;
        EXPECT_EQ(run.at(start).motionId, c.motion);
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// The routines, frame by frame.

// The slide moves on action frames 2 to 8 only and brakes to exactly 0.
TEST(TovanRoutines, TheSlideMovesOnActionFramesTwoToEightAndBrakesToZero) {
    const TovanRun run = playTwice(head(120) + at(60, "2"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(32);
    ASSERT_GT(start, 0);
    // The routine ran action frame 0 in the step the slide started: one brake of 0.1 / 6 taken.
    EXPECT_NEAR(run.at(start).vx, 0.1f - 0.1f / 6.0f, 1e-6f);
    std::vector<int> moved;
    for (int i = start + 1; i < start + 20 && run.at(i).actionId == 32; ++i)
        if (run.at(i).x != run.at(i - 1).x)
            moved.push_back(run.at(i - 1).actionFrame);
    // The brake stops him before frame 8: he moves from frame 2 while his speed lasts.
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.front(), 2);
    for (int frame : moved)
        EXPECT_LE(frame, 8);
    EXPECT_EQ(run.at(start + 8).vx, 0.0f);
}

// Each strength fires on its frame with its request, into owned-shot slot 0.
TEST(TovanRoutines, EachWaveFiresOnItsFrameWithItsRequest) {
    struct WaveCase {
        const char* name;
        std::string buttons;
        bool facingLeft;
        std::uint16_t action;
        int fireFrame;
        std::int32_t shotId;
        float speed;
        std::int32_t hits;
        std::int16_t damage;
    };
    const WaveCase cases[] = {
        {"button 1", "1", false, 70, 10, 14, 0.06f, 1, 700},
        {"button 2", "2", false, 78, 8, 14, 0.08f, 1, 800},
        {"button 3", "3", false, 87, 6, 14, 0.1f, 1, 900},
        {"EX", "2 3", false, 95, 6, 15, 0.1f, 3, 400},
        {"button 1 facing left", "1", true, 70, 10, 14, 0.06f, 1, 700},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // On side 1 he faces left from the start.
        g_tovanSide = c.facingLeft ? 1 : 0;
        const std::string text =
            c.facingLeft ? "seed 43\nstage 1\nplay 3\nmain 0 8\nmain 1 1\nsteps 160\n" +
                               at(60, "D", 1) + at(61, "D L", 1) + at(62, "L " + c.buttons, 1)
                         : head(160) + quarterForward(60, c.buttons);
        const TovanRun run = playTwice(text);
        g_tovanSide = 0;
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "never started";
        const auto shots = run.spawnsOf(SpawnCall::SHOT, c.shotId);
        ASSERT_EQ(shots.size(), 1u);
        const auto [step, spawn] = shots[0];
        EXPECT_EQ(run.at(step - 1).frame, c.fireFrame);
        const FighterSnap& f = run.at(step);
        ASSERT_EQ(f.facesLeft(), c.facingLeft);
        const float sign = c.facingLeft ? -1.0f : 1.0f;
        EXPECT_NEAR(spawn.shot.position.x, f.x + sign * 0.6f, 1e-4f);
        EXPECT_NEAR(spawn.shot.position.y, f.y + 0.81f, 1e-4f);
        EXPECT_EQ(spawn.shot.facingLeft, c.facingLeft ? 1 : 0);
        EXPECT_FLOAT_EQ(spawn.shot.speed, c.speed);
        EXPECT_FLOAT_EQ(spawn.shot.maxSpeed, c.speed);
        EXPECT_EQ(spawn.shot.hits, c.hits);
        EXPECT_EQ(spawn.shot.reflectable, 1);
        EXPECT_EQ(spawn.shot.attack.damage, c.damage);
        EXPECT_EQ(spawn.shot.boxCount, 1);
        EXPECT_FLOAT_EQ(spawn.shot.boxes[0].centre[0], -0.6f * sign);
        EXPECT_EQ(f.ownedShots[0], spawn.handle);
        EXPECT_NE(spawn.handle, 0u);
        EXPECT_EQ(f.counterFlags & 0x01, 0);
        // Effect 59 at his feet, forward.
        bool feet = false;
        for (const auto& [s, e] : run.spawnsOf(SpawnCall::EFFECT, 59))
            feet =
                feet || (s == step && std::fabs(e.effect.position.x - (f.x + sign * 0.6f)) < 1e-4f);
        EXPECT_TRUE(feet);
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// The rising special: the rise with its dust, the fall in motion 2150 from the step the rise
// motion ends, the landing with its sound and dust (motion 2152 for the EX version).
TEST(TovanRoutines, TheRisingSpecialRisesFallsAndLands) {
    struct RiseCase {
        const char* name;
        std::string buttons;
        std::uint16_t action;
        std::uint16_t landing;
    };
    const RiseCase cases[] = {{"button 1", "1", 101, 2151}, {"EX", "2 3", 119, 2152}};
    for (const RiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TovanRun run = playTwice(head(160) + risingCommand(60, c.buttons));
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0);
        int fall = -1, land = -1;
        for (int i = start; i < static_cast<int>(run.steps.size()); ++i) {
            if (fall < 0 && run.at(i).actionStep == 10)
                fall = i;
            if (land < 0 && run.at(i).actionStep == 20)
                land = i;
        }
        ASSERT_GT(fall, start);
        ASSERT_GT(land, fall);
        EXPECT_EQ(run.at(fall).motionId, 2150);
        EXPECT_GT(run.at(fall).y, 0.0f);
        EXPECT_EQ(run.at(land).motionId, c.landing);
        EXPECT_FLOAT_EQ(run.at(land).y, 0.0f);
        EXPECT_EQ(run.at(land).vx, 0.0f);
        EXPECT_EQ(run.at(land).vy, 0.0f);
        EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 31).front().first, start);
        const auto dust = run.spawnsOf(SpawnCall::EFFECT, 23);
        ASSERT_FALSE(dust.empty());
        EXPECT_EQ(dust.back().first, land);
        EXPECT_EQ(dust.back().second.effect.ownerHandle, 0u);
        EXPECT_EQ(dust.back().second.effect.facingLeft, 0);
        EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 28).size(), 1u);
        EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 27).size(), 1u);
        EXPECT_GT(run.firstIn(1, land), land);
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// A rise that ends on the ground lands in the step its fall begins.
TEST(TovanRoutines, ARiseEndingOnTheGroundLandsInItsFirstFallFrame) {
    const TovanRun run = playTwice(head(160) + risingCommand(60, "1"), false,
                                   [](const BattleRunner&, LCharacter& f, int) {
                                       if (f.actionId == 101 && f.actionStep == 0) {
                                           f.velocity.y = 0.0f;
                                           f.unitScratch(1) = 0;
                                       }
                                   });
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(101);
    ASSERT_GT(start, 0);
    for (int i = start; i < static_cast<int>(run.steps.size()) && run.at(i).actionId == 101; ++i)
        EXPECT_NE(run.at(i).actionStep, 10) << "step " << i << " fell";
}

// The dash is airborne for the collision only between words 5 and 7, and hittable by shots
// again at its end.
TEST(TovanRoutines, TheDashIsAirborneOnlyInsideItsWindow) {
    const TovanRun run = playTwice(head(160) + quarterBack(60, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(125);
    ASSERT_GT(start, 0);
    for (int i = start + 1; i < static_cast<int>(run.steps.size()) && run.at(i).actionId == 125;
         ++i) {
        const int m = run.at(i - 1).frame + 1;
        EXPECT_EQ(run.steps[static_cast<std::size_t>(i)].airborneOverride,
                  m >= 3 && m <= 28 ? 1 : 0)
            << "frame " << m;
    }
    const int end = run.firstIn(1, start);
    ASSERT_GT(end, start);
    EXPECT_NE(run.at(end).hitStateFlags & 0x80, 0);
    EXPECT_EQ(run.steps[static_cast<std::size_t>(end)].airborneOverride, 0);
}

// The dive hangs, then falls in a straight line and lands with its dust.
TEST(TovanRoutines, TheDiveFallsInAStraightLineAndLands) {
    const TovanRun run = playTwice(head(200) + at(60, "U") + quarterBack(76, "1"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(149);
    ASSERT_GT(start, 0);
    int dive = -1;
    for (int i = start; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionStep == 10) {
            dive = i;
            break;
        }
    ASSERT_GT(dive, start);
    EXPECT_EQ(run.at(dive).motionId, 2311);
    for (int i = dive + 1; run.at(i).actionStep == 10; ++i) {
        EXPECT_NEAR(run.at(i).x - run.at(i - 1).x, 0.03f, 1e-4f);
        EXPECT_NEAR(run.at(i).y - run.at(i - 1).y, -0.12f, 1e-4f);
    }
    const int land = run.firstIn(149, dive);
    int landed = -1;
    for (int i = land; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionStep == 20) {
            landed = i;
            break;
        }
    ASSERT_GT(landed, dive);
    EXPECT_EQ(run.at(landed).motionId, 2320);
    EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 38).back().first, landed);
}

// The strike super's opening, its held pose, and the finish only after a main fighter was
// touched in motion frames 66 to 77: he keeps his x across the finish's action change and shows
// effect 251 on its action frame 25. The super state stays at 2 with moveTimer 0.
TEST(TovanRoutines, TheStrikeSuperFinishesOnlyOnAMainFighterTouchedInItsWindow) {
    struct StrikeCase {
        const char* name;
        bool touchMain;
        bool touchPartner;
        std::uint16_t afterMotion;
    };
    const StrikeCase cases[] = {{"a main fighter touched", true, false, 3030},
                                {"a partner touched", false, true, 3020},
                                {"nothing touched", false, false, 3020}};
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "seed 43\nstage 1\nplay 4\nmain 0 1\nmain 1 8\npartner 1 5\n"
                                 "training 0 gauge1 6\nsteps 300\n" +
                                 doubleQuarterBack(60);
        bool superStateHeld = true;
        const TovanRun run =
            playTwice(text, false, [&](const BattleRunner& runner, LCharacter& f, int) {
                if (f.actionId != 197 || f.actionStep != 0 || f.actionFrame < 2)
                    return;
                f.moveTimer = 0;
                if (f.frameEvents.frame == 70) {
                    const LCharacter* target = runner.fighter(1, c.touchMain);
                    if ((c.touchMain || c.touchPartner) && target)
                        f.damagedTarget = target->handle;
                }
                superStateHeld = superStateHeld && superMoveState(f) != UNIT_SUPER_STATE_ENDING;
            });
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(197);
        ASSERT_GT(start, 0);
        EXPECT_EQ(run.at(start).counterFlags & 0x42, 0x42);
        EXPECT_GE(run.at(start).moveTimer, 264);
        EXPECT_TRUE(superStateHeld);
        for (int i = start + 1; i < start + 60; ++i)
            EXPECT_EQ(run.at(i).animationSpeed, 0.0f) << "step " << i;
        int after = -1;
        for (int i = start; i < static_cast<int>(run.steps.size()); ++i)
            if (run.at(i).actionId == 197 && run.at(i).actionStep != 0) {
                after = i;
                break;
            }
        ASSERT_GT(after, start);
        EXPECT_EQ(run.at(after).motionId, c.afterMotion);
        EXPECT_FLOAT_EQ(run.at(after).x, run.at(after - 1).x);
        const auto finish = run.spawnsOf(SpawnCall::EFFECT, 251);
        if (c.afterMotion == 3030) {
            ASSERT_EQ(finish.size(), 1u);
            EXPECT_EQ(finish[0].first - after, 25);
        } else {
            EXPECT_TRUE(finish.empty());
        }
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// The dragon super's shot on action frame 55 (not kept), shots passing through him until motion
// frame 105.
TEST(TovanRoutines, TheDragonSuperFiresOnActionFrame55AndIsShotProofUntilFrame105) {
    const TovanRun run = playTwice(head(300) + doubleQuarterForward(60));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(208);
    ASSERT_GT(start, 0);
    const auto dragons = run.spawnsOf(SpawnCall::SHOT, 47);
    ASSERT_EQ(dragons.size(), 1u);
    // Fired by the step that ran action frame 55, 55 steps after the step that entered 208 (the
    // traced script's CTest pins the same count).
    EXPECT_EQ(dragons[0].first - start, 55);
    EXPECT_EQ(run.at(dragons[0].first - 1).actionFrame, 55);
    EXPECT_NE(run.at(dragons[0].first).ownedShots[0], dragons[0].second.handle);
    // The window of 60 set on the firing frame, counted down once by the end of that step.
    EXPECT_EQ(run.at(dragons[0].first).moveTimer, 59);
    for (int i = start; i < static_cast<int>(run.steps.size()) && run.at(i).actionId == 208; ++i)
        EXPECT_EQ((run.at(i).hitStateFlags & 0x80) != 0, i > start && run.at(i - 1).frame >= 105)
            << "step " << i << " frame " << run.at(i).frame;
    for (int i = start + 1; i < start + 30; ++i)
        EXPECT_EQ(run.at(i).animationSpeed, 0.0f);
    EXPECT_TRUE(run.unlisted.empty());
}

// ---------------------------------------------------------------------------------------------
// Called in as the partner.

std::string partnerHead(int steps) {
    return "seed 31\nstage 1\nplay 4\nmain 0 8\npartner 0 1\nmain 1 8\ntraining 0 gauge1 6\n"
           "steps " +
           std::to_string(steps) + "\n";
}

// Button 4 in neutral calls attack 1; during a normal attack 2; during a special attack 3.
TEST(TovanPartner, EachAttackPlaysItsMotionAndLeaves) {
    struct PartnerCase {
        const char* name;
        std::string input;
        std::uint16_t action;
        std::uint16_t motion;
    };
    const PartnerCase cases[] = {
        {"attack 1", at(40, "4"), 307, 7110},
        {"attack 2", at(40, "1") + at(45, "4"), 308, 7210},
        {"attack 3", at(40, "3 4"), 309, 7310},
    };
    for (const PartnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TovanRun run = playTwice(partnerHead(300) + c.input, true);
        ASSERT_EQ(run.code, 0) << run.error;
        const int attack = run.firstIn(c.action);
        ASSERT_GT(attack, 0) << "the partner attack never started";
        EXPECT_EQ(run.at(attack).motionId, c.motion);
        EXPECT_GT(run.firstIn(314, attack), attack) << "never left";
        EXPECT_TRUE(run.unlisted.empty());
    }
}

// The second attack enters just behind the caller and fires its wave from (x + 0.4, y + 0.86)
// with the partner record into slot 0.
TEST(TovanPartner, TheWaveAttackEntersBehindTheCallerAndFiresThePartnerWave) {
    const TovanRun run = playTwice(partnerHead(300) + at(40, "1") + at(45, "4"), true);
    ASSERT_EQ(run.code, 0) << run.error;
    const int enter = run.firstIn(305);
    ASSERT_GT(enter, 0);
    const float target = run.steps[static_cast<std::size_t>(enter)].caller.x - 0.1f;
    EXPECT_NEAR(run.at(enter).x, target - 3.4f + 3.4f / 16.0f, 1e-3f);
    EXPECT_NEAR(run.at(enter).y, 2.0f - 2.0f / 16.0f, 1e-4f);
    const auto waves = run.spawnsOf(SpawnCall::SHOT, 14);
    ASSERT_EQ(waves.size(), 1u);
    const auto& [step, spawn] = waves[0];
    EXPECT_NEAR(spawn.shot.position.x, run.at(step).x + 0.4f, 1e-4f);
    EXPECT_NEAR(spawn.shot.position.y, run.at(step).y + 0.86f, 1e-4f);
    EXPECT_EQ(spawn.shot.attack.damage, 700);
    EXPECT_EQ(spawn.shot.attack.gaugeGain, 150);
    EXPECT_FLOAT_EQ(spawn.shot.speed, 0.08f);
    EXPECT_EQ(run.at(step).ownedShots[0], spawn.handle);
}

// The third attack lands in 2151, or in 2152 while strengthVariant holds 3 from what he last
// did as a main fighter.
TEST(TovanPartner, TheRisingAttackLandsByTheVariantLeftOver) {
    for (const std::uint8_t variant : {std::uint8_t{0}, std::uint8_t{3}}) {
        SCOPED_TRACE(static_cast<int>(variant));
        const TovanRun run = playTwice(partnerHead(300) + at(40, "3 4"), true,
                                       [&](const BattleRunner&, LCharacter& f, int step) {
                                           if (step < 40)
                                               f.strengthVariant = variant;
                                       });
        ASSERT_EQ(run.code, 0) << run.error;
        const int attack = run.firstIn(309);
        ASSERT_GT(attack, 0);
        bool landed = false;
        for (int i = attack; i < static_cast<int>(run.steps.size()); ++i)
            if (run.at(i).actionId == 309 && run.at(i).actionStep == 20) {
                EXPECT_EQ(run.at(i).motionId, variant == 3 ? 2152 : 2151);
                landed = true;
                break;
            }
        EXPECT_TRUE(landed);
    }
}

// The fourth attack (the dragon), reached here by turning the call's variant to 3 while he
// enters: effect 123 behind him following him and shot 47 on action frame 25, then he leaves.
TEST(TovanPartner, TheDragonAttackSpawnsItsTailAndDragonOnActionFrame25) {
    const TovanRun run = playTwice(partnerHead(300) + at(40, "4"), true,
                                   [](const BattleRunner&, LCharacter& f, int) {
                                       if (f.actionId == 305)
                                           f.partnerVariant = 3;
                                   });
    ASSERT_EQ(run.code, 0) << run.error;
    const int attack = run.firstIn(311);
    ASSERT_GT(attack, 0) << "the fourth attack never started";
    EXPECT_EQ(run.at(attack).motionId, 3110);
    const auto dragons = run.spawnsOf(SpawnCall::SHOT, 47);
    ASSERT_EQ(dragons.size(), 1u);
    EXPECT_EQ(run.at(dragons[0].first - 1).actionFrame, 25);
    bool tail = false;
    for (const auto& [step, spawn] : run.spawnsOf(SpawnCall::EFFECT, 123))
        tail =
            tail || (step == dragons[0].first && spawn.effect.attachHandle == run.at(step).handle &&
                     std::fabs(spawn.effect.position.x - (run.at(step).x - 0.4f)) < 1e-4f);
    EXPECT_TRUE(tail);
    EXPECT_GT(run.firstIn(314, attack), attack) << "never left";
    EXPECT_TRUE(run.unlisted.empty());
}

// ---------------------------------------------------------------------------------------------
// A Tovan-versus-Vaskor battle starting every move of his and both supers twice alike.

TEST(TovanDeterminism, EveryMoveAndBothSupersPlayTheSameTwice) {
    std::string text = head(900);
    text += quarterForward(40, "1") + quarterForward(100, "2") + quarterForward(160, "3") +
            quarterForward(220, "2 3") + risingCommand(280, "2") + quarterBack(340, "3") +
            at(400, "U") + quarterBack(416, "2") + doubleQuarterForward(480) +
            doubleQuarterBack(680) + at(860, "2");
    const TovanRun run = playTwice(text);
    ASSERT_EQ(run.code, 0) << run.error;
    for (std::uint16_t action : {70, 78, 87, 95, 107, 137, 155, 208, 197, 32})
        EXPECT_GT(run.firstIn(action), 0) << "never started " << action;
    EXPECT_TRUE(run.unlisted.empty());
}

} // namespace tovan_tests
