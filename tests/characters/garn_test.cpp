// Garn's move set played as whole battles over the generated content: Garn (character 3)
// against Snerravel, or called in as side 0's partner. The move-start hooks are reached from the
// commands a script enters, with gauge 1, the input style, the opponent's action and his own
// shots set up around them; the routines, the supers and the partner attacks are read frame by
// frame from per-step records (spawns, camera calls, sounds and the capture slots stopped).
// Every motion he binds is checked against his manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/garn/garn.h"
#include "game/characters/unit_fields.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/movement_support.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace garn_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;
using script_run::at;
using script_run::commandPattern;
using script_run::during;
using script_run::PatternFacing;
using script_run::PatternLines;

struct StepRecord {
    FighterSnap garn;     // his side's main fighter (side 0's partner when he is the partner)
    FighterSnap opponent; // the other side's main fighter
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
    std::vector<std::int32_t> captureStops; // the capture slots stopped in the step, in order
    std::int16_t doubleAge = -1;            // activeFrames of his live double (owned slot 0)
    bool tornadoLives = false;              // owned slot 1 holds a live shot
    std::int16_t otherAge = -1;             // activeFrames of the probe's own shot, when live
    std::int32_t finishMotion = -1;         // the motion of the live finishing shot (30)
    std::int8_t dashDirection = 0;          // the direction byte of a dash
    float velocityX = 0.0f;
};

struct GarnRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;

    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].garn; }
    const StepRecord& record(int step) const { return steps[static_cast<std::size_t>(step)]; }
    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    // The first step from start on whose action step is the given one.
    int firstAtStep(std::uint8_t actionStep, int start) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (at(i).actionStep == actionStep)
                return i;
        return -1;
    }
    // The last step of the action's run that begins at first.
    int lastIn(std::uint16_t action, int first) const {
        int last = first;
        while (last + 1 < static_cast<int>(steps.size()) && at(last + 1).actionId == action)
            ++last;
        return last;
    }
    // The spawns of one kind and id, with their steps.
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id,
                                                        int from = 0) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = static_cast<std::size_t>(from < 0 ? 0 : from); i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id && (call == SpawnCall::SHOT) == (s.call == SpawnCall::SHOT))
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
};

using Probe = std::function<void(const BattleRunner&, LCharacter& garn, int step)>;

struct Play {
    std::string text;
    int side = 0; // the side Garn plays on (side 1 starts facing left)
    bool asPartner = false;
    Probe probe;
    std::uint32_t* otherShot = nullptr; // a shot of the probe's, whose age each step records
};

// The capture slots a run's tornadoes stop, by the step they came in.
struct CaptureLog {
    static inline std::vector<std::int32_t>* slots = nullptr;
    static inline void (*forward)(std::int32_t) = nullptr;
    static void record(std::int32_t slot) {
        if (slots)
            slots->push_back(slot);
        if (forward)
            forward(slot);
    }
};

GarnRun playGarn(const Play& play) {
    GarnRun run;
    SoundCallLog sounds;
    std::size_t soundsSeen = 0;
    std::vector<std::int32_t> stops;
    std::uint32_t finish = 0;
    bool installed = false;
    BattleAppAccess saved;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        play.text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            if (!installed) {
                // The application's access is installed by now: its capture entry is recorded.
                saved = battleAppAccess();
                BattleAppAccess access = saved;
                CaptureLog::slots = &stops;
                CaptureLog::forward = saved.stopCaptureEffect;
                access.stopCaptureEffect = &CaptureLog::record;
                setBattleAppAccess(access);
                installed = true;
            }
            LCharacter* garn = runner.fighter(play.side, !play.asPartner);
            const int step = static_cast<int>(run.steps.size());
            if (garn && play.probe)
                play.probe(runner, *garn, step);
            StepRecord record;
            record.garn = snapOf(garn);
            record.opponent = snapOf(runner.fighter(1 - play.side, true));
            record.spawns.assign(spawns.begin(), spawns.end());
            for (const RecordedSpawn& spawn : spawns)
                if (spawn.call == SpawnCall::SHOT && spawn.id == 30)
                    finish = spawn.handle;
            if (const LShot* shot = LObject::asShot(objectFromHandle(finish)))
                if (!shot->isDead())
                    record.finishMotion = shot->motionId;
            if (garn) {
                if (const LShot* d = garn->ownedShot(0))
                    record.doubleAge = d->activeFrames;
                record.tornadoLives = garn->ownedShot(1) != nullptr;
                record.dashDirection = static_cast<std::int8_t>(garn->actionSpeed() & 0xff);
                record.velocityX = garn->velocity.x;
            }
            if (play.otherShot)
                if (const LShot* other = LObject::asShot(objectFromHandle(*play.otherShot)))
                    if (!other->isDead())
                        record.otherAge = other->activeFrames;
            record.captureStops = stops;
            stops.clear();
            const std::vector<SoundCall> calls = sounds.calls();
            for (std::size_t i = soundsSeen; i < calls.size(); ++i)
                record.sounds.push_back(calls[i].text());
            soundsSeen = calls.size();
            run.steps.push_back(record);
        });
    if (installed)
        setBattleAppAccess(saved);
    CaptureLog::slots = nullptr;
    CaptureLog::forward = nullptr;
    script_run::keepPlayedOutcomeAndCameras(run, played);
    return run;
}

GarnRun playTwice(const Play& play) {
    return script_run::playTwiceAlike([&] { return playGarn(play); });
}

// Garn on the side against Snerravel: versus play (no gauge regeneration), or training play.
constexpr int VERSUS_PLAY = 3;
std::string head(int steps, int side = 0, const std::string& extra = "") {
    return "seed 31\nstage 1\nplay " + std::to_string(VERSUS_PLAY) + "\nmain " +
           std::to_string(side) + " 3\nmain " + std::to_string(1 - side) + " 14\n" + extra +
           "steps " + std::to_string(steps) + "\n";
}
// The script language has no input style: the tests point his source of it at this word.
constexpr std::int32_t SIMPLE_STYLE = 1;

bool hasSound(const StepRecord& record, const std::string& text) {
    for (const std::string& s : record.sounds)
        if (s == text)
            return true;
    return false;
}

// The voice lines of a step's sound calls ("playCharacterVoice(row,voice,...)"), in order.
std::vector<int> voicesOf(const StepRecord& record) {
    std::vector<int> voices;
    const std::string prefix = "playCharacterVoice(";
    for (const std::string& call : record.sounds) {
        const std::size_t comma = call.find(',', prefix.size());
        if (call.rfind(prefix, 0) == 0 && comma != std::string::npos)
            voices.push_back(std::stoi(call.substr(comma + 1)));
    }
    return voices;
}

// The glow of the supers: trail 1 in (1, 0, 55/255, 1).
bool superGlow(const FighterSnap& f) {
    return f.trailOn != 0 && f.trailColour[0] == 1.0f && f.trailColour[1] == 0.0f &&
           std::fabs(f.trailColour[2] - 55.0f / 255.0f) < 1e-6f && f.trailColour[3] == 1.0f;
}

bool isGarnMove(std::uint16_t action) {
    return action == 38 || action == 41 || (action >= 70 && action <= 95) || action == 197 ||
           action == 208;
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks, reached from the commands a script enters.

enum class Opponent : std::uint8_t { FREE, IN_278, IN_279 };
enum class Double : std::uint8_t { GONE, LIVES };

constexpr int COMMAND_STEP = 60;

PatternLines command(int number, int side = 0) {
    return script_run::commandForSide(number, COMMAND_STEP, side);
}
PatternLines withHeld(const std::string& direction, const std::string& buttons) {
    return script_run::heldWithButtons(COMMAND_STEP + 4, direction, buttons);
}

struct HookCase {
    const char* name;
    PatternLines input;
    int side;
    std::int16_t gauge1;
    bool simpleStyle;
    Opponent opponent;
    Double dbl;
    // Expected: the action (0: none of his moves starts), its motion and variant, gauge 1's
    // change at the start, and sound 119 (an EX start).
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t variant;
    std::int32_t gaugeChange;
    bool exSound;
};

struct HookResult {
    int step = -1;
    FighterSnap started;
    std::int32_t gaugeChange = 0;
    bool exSound = false;
    std::vector<RecordedSpawn> spawns; // those of the start's step but the double's
    float halfHeight = 0.0f;           // half his body height (the asset record's)
};

HookResult playHook(const HookCase& c) {
    Play play;
    play.side = c.side;
    play.text = head(c.input.complete + 40, c.side) + c.input.text;
    // A light double summoned at step 20 still lives when the command comes.
    if (c.dbl == Double::LIVES)
        play.text += script_run::commandForSide(16, 20, c.side).text;
    play.probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
        if (step < COMMAND_STEP) {
            f.gauge1 = c.gauge1;
            if (c.simpleStyle)
                f.inputStyleSource = &SIMPLE_STYLE;
        }
        if (c.opponent != Opponent::FREE && step == COMMAND_STEP - 4)
            if (LCharacter* opponent = runner.fighter(1 - c.side, true)) {
                if (c.opponent == Opponent::IN_278)
                    opponent->enterAction278(80);
                else
                    opponent->enterAction279(80);
            }
    };
    HookResult result;
    const Probe setUp = play.probe;
    play.probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
        setUp(runner, f, step);
        result.halfHeight = movementRecord(f).height * 0.5f;
    };
    const GarnRun run = playGarn(play);
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    if (run.code != 0)
        return result;
    if (c.dbl == Double::LIVES) {
        EXPECT_GE(run.record(COMMAND_STEP).doubleAge, 0) << "no double when the command came";
    }
    if (c.opponent != Opponent::FREE) {
        EXPECT_EQ(run.record(c.input.complete).opponent.actionId,
                  c.opponent == Opponent::IN_278 ? 278 : 279);
    }
    for (int i = COMMAND_STEP; i < static_cast<int>(run.steps.size()); ++i) {
        const FighterSnap& f = run.at(i);
        if (f.actionId != run.at(i - 1).actionId && isGarnMove(f.actionId)) {
            result.step = i;
            result.started = f;
            result.gaugeChange = f.gauge1 - run.at(i - 1).gauge1;
            result.exSound = hasSound(run.record(i), "playSe(119,0)");
            // Those of his own start (a living double's effects left out).
            for (const RecordedSpawn& spawn : run.record(i).spawns)
                if (spawn.id < 104 || spawn.id > 106)
                    result.spawns.push_back(spawn);
            break;
        }
    }
    return result;
}

TEST(GarnMoveStarts, EachCommandStartsWhatItsGaugeStyleOpponentAndDoubleSay) {
    using O = Opponent;
    using D = Double;
    // clang-format off
    const std::vector<HookCase> cases = {
        // The eight rows from their commands, in the hook's order.
        {"EX stance", command(11), 0, 500, false, O::FREE, D::GONE, 71, 2330, 3, -500, true},
        {"heavy stance", command(10), 0, 0, false, O::FREE, D::GONE, 87, 2330, 2, 10, false},
        {"lunge", command(9), 0, 0, false, O::FREE, D::GONE, 78, 2110, 1, 35, false},
        {"plain attack", command(8), 0, 0, false, O::FREE, D::GONE, 70, 2010, 0, 35, false},
        {"EX double", command(19), 0, 500, false, O::FREE, D::GONE, 95, 2320, 3, -500, true},
        {"heavy double", command(18), 0, 0, false, O::FREE, D::GONE, 95, 2310, 2, 25, false},
        {"medium double", command(17), 0, 0, false, O::FREE, D::GONE, 95, 2310, 1, 25, false},
        {"light double", command(16), 0, 0, false, O::FREE, D::GONE, 95, 2310, 0, 25, false},
        // Below 500 the EX commands give button 3's row.
        {"EX stance at 499: the heavy stance", command(11), 0, 499, false, O::FREE, D::GONE, 87,
         2330, 2, 10, false},
        {"EX double at 499: the heavy double", command(19), 0, 499, false, O::FREE, D::GONE, 95,
         2310, 2, 25, false},
        // Facing left, the mirrored numbers.
        {"plain attack facing left", command(8, 1), 1, 0, false, O::FREE, D::GONE, 70, 2010, 0,
         35, false},
        {"medium double facing left", command(17, 1), 1, 0, false, O::FREE, D::GONE, 95, 2310, 1,
         25, false},
        // The opponent in 278 or 279 refuses the quarter circle back, not the forward one.
        {"light double, opponent in 278", command(16), 0, 0, false, O::IN_278, D::GONE, 0, 0, 0,
         0, false},
        {"EX double, opponent in 279", command(19), 0, 500, false, O::IN_279, D::GONE, 0, 0, 0, 0,
         false},
        {"plain attack, opponent in 278", command(8), 0, 0, false, O::IN_278, D::GONE, 70, 2010,
         0, 35, false},
        {"EX stance, opponent in 279", command(11), 0, 500, false, O::IN_279, D::GONE, 71, 2330,
         3, -500, true},
        // A living double refuses the quarter circle back, not the forward one.
        {"light double while a double lives", command(16), 0, 0, false, O::FREE, D::LIVES, 0, 0,
         0, 0, false},
        {"lunge while a double lives", command(9), 0, 0, false, O::FREE, D::LIVES, 78, 2110, 1,
         35, false},
        // Input style 1: button 3 with a direction.
        {"style 1: down + 3", withHeld("D", "3"), 0, 0, true, O::FREE, D::GONE, 95, 2310, 2, 25,
         false},
        {"style 1: down + 3, opponent in 278", withHeld("D", "3"), 0, 0, true, O::IN_278,
         D::GONE, 0, 0, 0, 0, false},
        {"style 1: down + 3 while a double lives", withHeld("D", "3"), 0, 0, true, O::FREE,
         D::LIVES, 0, 0, 0, 0, false},
        {"style 1: back + 3", withHeld("L", "3"), 0, 0, true, O::FREE, D::GONE, 87, 2330, 2, 10,
         false},
        {"style 1: forward + 3", withHeld("R", "3"), 0, 0, true, O::FREE, D::GONE, 70, 2010, 0,
         35, false},
        // The forward command normals through the neutral-move hook: characters 8's and 12's.
        {"forward + 3", withHeld("R", "3"), 0, 0, false, O::FREE, D::GONE, 41, 1330, 0, 0, false},
        {"forward + 2", withHeld("R", "2"), 0, 0, false, O::FREE, D::GONE, 38, 1320, 0, 0, false},
        // The supers from their commands; below 1000 the quarter circle inside them.
        {"tornado super", command(84), 0, 1000, false, O::FREE, D::GONE, 197, 3010, 0, -1000,
         false},
        {"double super", command(85), 0, 1000, false, O::FREE, D::GONE, 208, 3110, 0, -1000,
         false},
        {"tornado super at 999: the heavy stance", command(84), 0, 999, false, O::FREE, D::GONE,
         87, 2330, 2, 10, false},
        {"double super while a double lives: nothing", command(85), 0, 1000, false, O::FREE,
         D::LIVES, 0, 0, 0, 0, false},
        {"tornado super while a double lives", command(84), 0, 1000, false, O::FREE, D::LIVES,
         197, 3010, 0, -1000, false},
        // Input style 1's three buttons: with down the double super, else the tornado super.
        {"style 1: 1 2 3", withHeld("R", "1 2 3"), 0, 1000, true, O::FREE, D::GONE, 197, 3010, 0,
         -1000, false},
        {"style 1: down + 1 2 3", withHeld("D", "1 2 3"), 0, 1000, true, O::FREE, D::GONE, 208,
         3110, 0, -1000, false},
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
        if (c.action >= 70 && c.action <= 95) {
            EXPECT_EQ(r.started.variant, c.variant);
        }
        EXPECT_EQ(r.gaugeChange, c.gaugeChange);
        EXPECT_EQ(r.exSound, c.exSound);
        // The specials' start effect, 58 at half his height on the ground line whatever his y,
        // is the start step's only spawn; the normals spawn nothing, nor does the double super
        // before its opening's end; the tornado super opens on its first step (47, 48 and the
        // super effect).
        if (c.action == 197) {
            ASSERT_GE(r.spawns.size(), 2u);
            EXPECT_EQ(r.spawns[0].id, 47);
            EXPECT_EQ(r.spawns[1].id, 48);
            continue;
        }
        const bool special = c.action >= 70 && c.action <= 95;
        ASSERT_EQ(r.spawns.size(), special ? 1u : 0u);
        if (special) {
            const EffectSpawnRequest& effect = r.spawns[0].effect;
            EXPECT_EQ(r.spawns[0].id, 58);
            EXPECT_NEAR(effect.position.x, r.started.x, 1e-4f);
            EXPECT_NEAR(effect.position.y, r.halfHeight, 1e-4f);
            EXPECT_EQ(effect.facingLeft, r.started.facesLeft() ? 1 : 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The stances' follow-ups by the action frame their button comes on.

// The step on which the routine reads action frame n: the record of the step before shows n.
int stepReadingFrame(const GarnRun& run, std::uint16_t action, std::int16_t frame) {
    const int first = run.firstIn(action, COMMAND_STEP);
    if (first < 0)
        return -1;
    for (int i = first; i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionId == action && run.at(i).actionFrame == frame)
            return i + 1;
    return -1;
}

struct FollowUpCase {
    const char* name;
    int stanceCommand; // 10 heavy, 11 EX
    std::string button;
    std::int16_t frame; // the stance's action frame the button is read on
    std::uint16_t action;
    std::uint16_t motion;
    std::int32_t gain;
};

TEST(GarnRoutines, TheStancesFollowUpsDependOnTheFrameTheirButtonComesOn) {
    // clang-format off
    const FollowUpCase cases[] = {
        {"heavy stance, 3", 10, "3", 10, 74, 2220, 45},
        {"heavy stance, 2", 10, "2", 14, 73, 2120, 15},
        {"heavy stance, 1", 10, "1", 30, 72, 2020, 15},
        {"EX stance, 1 on 35: the late follow-up", 11, "1", 35, 75, 2030, 0},
        {"EX stance, 1 on 40: the early one", 11, "1", 40, 72, 2020, 0},
        {"EX stance, 1 on 29: the early one", 11, "1", 29, 72, 2020, 0},
        {"EX stance, 2 on 30", 11, "2", 30, 76, 2130, 0},
        {"EX stance, 3 on 39", 11, "3", 39, 77, 2230, 0},
        {"EX stance, 3 on 5", 11, "3", 5, 74, 2220, 0},
    };
    // clang-format on
    for (const FollowUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t stance = c.stanceCommand == 11 ? 71 : 87;
        Play dry;
        dry.text = head(COMMAND_STEP + 100) + command(c.stanceCommand).text;
        dry.probe = [](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
        };
        const GarnRun stanceOnly = playGarn(dry);
        ASSERT_EQ(stanceOnly.code, 0) << stanceOnly.error;
        const int reads = stepReadingFrame(stanceOnly, stance, c.frame);
        ASSERT_GT(reads, 0);
        Play play = dry;
        // What a step holds reaches the routine on the next step.
        play.text += at(reads - 1, c.button);
        const GarnRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int started = run.firstIn(c.action, COMMAND_STEP);
        ASSERT_EQ(started, reads) << "the follow-up did not start on the step its button came";
        EXPECT_EQ(run.at(started - 1).actionId, stance);
        EXPECT_EQ(run.at(started).motionId, c.motion);
        EXPECT_EQ(run.at(started).gauge1 - run.at(started - 1).gauge1, c.gain);
        // The follow-ups keep the stance's variant.
        EXPECT_EQ(run.at(started).variant, c.stanceCommand == 11 ? 3 : 2);
    }
}

// From action frame 2 a double tap cancels the EX stance into a dash: toward his back a back
// dash in that screen direction, toward his front a forward dash.
TEST(GarnRoutines, ADoubleTapInTheExStanceDashesByHisFacing) {
    struct DashCase {
        const char* name;
        int side;
        const char* tap;
        std::uint16_t action; // 9 back dash, 4 forward dash
        int direction;        // the screen direction it moves (back dash) or faces (forward)
    };
    const DashCase cases[] = {
        {"facing left, right twice: a back dash to the right", 1, "R", 9, 1},
        {"facing right, left twice: a back dash to the left", 0, "L", 9, -1},
        {"facing right, right twice: a forward dash", 0, "R", 4, 1},
        {"facing left, left twice: a forward dash", 1, "L", 4, -1},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        Play play;
        play.side = c.side;
        const int t = COMMAND_STEP + 10;
        play.text = head(COMMAND_STEP + 60, c.side) + command(11, c.side).text +
                    at(t, c.tap, c.side) + at(t + 2, c.tap, c.side);
        play.probe = [](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
        };
        const GarnRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int stance = run.firstIn(71, COMMAND_STEP);
        ASSERT_GT(stance, 0);
        const int dash = run.firstIn(c.action, stance);
        ASSERT_GT(dash, stance);
        EXPECT_EQ(run.at(dash - 1).actionId, 71);
        if (c.action == 9) {
            EXPECT_GT(run.record(dash).velocityX * static_cast<float>(c.direction), 0.0f);
        } else {
            EXPECT_EQ(run.record(dash).dashDirection, c.direction);
        }
    }
}

// The slides of 74 and 77: on the window's first frame the dust (56) half a unit before him and
// the dash (54) behind his next step; then x moves by the speed, which the brake lowers to 0;
// nothing moves outside the window.
TEST(GarnRoutines, TheSlidesMoveOnlyInTheirWindowsAndBrakeToAStop) {
    struct SlideCase {
        const char* name;
        int side;
        std::string follow; // the stance command and the button of the slide
        int stanceCommand;
        std::uint16_t action;
        std::uint16_t first, last;
        float brake;
    };
    const SlideCase cases[] = {
        {"74 facing right", 0, "3", 10, 74, 17, 34, 0.076f},
        {"74 facing left", 1, "3", 10, 74, 17, 34, 0.076f},
        {"77 facing right", 0, "3", 11, 77, 7, 24, 0.038f},
        {"77 facing left", 1, "3", 11, 77, 7, 24, 0.038f},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t stance = c.stanceCommand == 11 ? 71 : 87;
        Play dry;
        dry.side = c.side;
        dry.text = head(COMMAND_STEP + 140, c.side) + command(c.stanceCommand, c.side).text;
        dry.probe = [](const BattleRunner&, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
        };
        const GarnRun stanceOnly = playGarn(dry);
        ASSERT_EQ(stanceOnly.code, 0) << stanceOnly.error;
        const int reads = stepReadingFrame(stanceOnly, stance, c.action == 77 ? 32 : 12);
        ASSERT_GT(reads, 0);
        Play play = dry;
        play.text += at(reads - 1, c.follow, c.side);
        const GarnRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const int start = run.firstIn(c.action, COMMAND_STEP);
        ASSERT_GT(start, 0);
        const int end = run.lastIn(c.action, start);
        const float sign = c.side == 0 ? 1.0f : -1.0f;
        float speed = 0.38f;
        int moved = 0;
        bool spawnedAtFirst = false;
        for (int i = start + 1; i <= end; ++i) {
            SCOPED_TRACE(i);
            // The motion frame the routine read on step i.
            const int frame = run.at(i - 1).frame;
            const float dx = run.at(i).x - run.at(i - 1).x;
            const bool inWindow = frame >= c.first && frame <= c.last;
            if (!inWindow || run.at(i).frame == run.at(i - 1).frame) {
                EXPECT_NEAR(dx, 0.0f, 1e-5f);
                continue;
            }
            EXPECT_NEAR(dx, sign * speed, 1e-5f);
            speed -= c.brake;
            if (c.brake >= std::fabs(speed))
                speed = 0.0f;
            ++moved;
            if (frame == c.first) {
                const auto& spawns = run.record(i).spawns;
                ASSERT_EQ(spawns.size(), 2u);
                EXPECT_EQ(spawns[0].id, 56);
                EXPECT_NEAR(spawns[0].effect.position.x, run.at(i - 1).x + sign * 0.5f, 1e-4f);
                EXPECT_NEAR(spawns[0].effect.position.y, -0.1f, 1e-4f);
                EXPECT_EQ(spawns[1].id, 54);
                EXPECT_NEAR(spawns[1].effect.position.x,
                            run.at(i - 1).x + sign * 0.38f - sign * 0.18f, 1e-4f);
                EXPECT_NEAR(spawns[1].effect.position.y, 0.8f, 1e-4f);
                EXPECT_EQ(spawns[1].effect.facingLeft, c.side == 0 ? 0 : 1);
                spawnedAtFirst = true;
            }
        }
        EXPECT_TRUE(spawnedAtFirst);
        EXPECT_GT(moved, 4);
        EXPECT_FLOAT_EQ(speed, 0.0f) << "the slide's window ended before the brake stopped it";
        EXPECT_FLOAT_EQ(run.record(end).velocityX, 0.0f);
    }
}

// The EX double stands half a unit before the opponent by the opponent's own facing, on the
// ground line, though Garn is lifted into the air during his summon.
TEST(GarnRoutines, TheExDoubleStandsBeforeTheOpponentOnTheGroundLine) {
    for (const bool opponentTurned : {false, true}) {
        SCOPED_TRACE(opponentTurned ? "the opponent faces right" : "the opponent faces left");
        Play play;
        play.text = head(COMMAND_STEP + 60) + command(19).text;
        play.probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
            if (f.actionId == 95)
                f.position.y = 1.5f;
            if (opponentTurned)
                if (LCharacter* opponent = runner.fighter(1, true))
                    opponent->facingFlags =
                        static_cast<std::uint8_t>(opponent->facingFlags & ~LCharacter::FACING_LEFT);
        };
        const GarnRun run = playTwice(play);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        const auto doubles = run.spawnsOf(SpawnCall::SHOT, 45);
        ASSERT_EQ(doubles.size(), 1u);
        const auto& [step, spawn] = doubles[0];
        const float opponentX = run.record(step - 1).opponent.x;
        EXPECT_NEAR(spawn.shot.position.x, opponentX + (opponentTurned ? 0.5f : -0.5f), 1e-4f);
        EXPECT_FLOAT_EQ(spawn.shot.position.y, 0.0f);
        EXPECT_GT(run.at(step - 1).y, 1.0f) << "Garn was not in the air";
        EXPECT_EQ(spawn.shot.spawnerParam, 1);
        EXPECT_EQ(run.at(step).ownedShots[0], spawn.handle);
    }
}

// The other doubles: on motion frame 13 half a unit behind him, with counterFlags 0x01 cleared.
TEST(GarnRoutines, TheQuarterCircleDoublesStandBehindHimAndEndTheAttackFlag) {
    for (const int side : {0, 1}) {
        for (const int number : {16, 17, 18}) {
            SCOPED_TRACE("command " + std::to_string(number) + " on side " + std::to_string(side));
            Play play;
            play.side = side;
            play.text = head(COMMAND_STEP + 40, side) + command(number, side).text;
            const GarnRun run = playGarn(play);
            ASSERT_EQ(run.code, 0) << run.error;
            EXPECT_TRUE(run.unlisted.empty());
            const std::int32_t id = 42 + (number - 16);
            const auto doubles = run.spawnsOf(SpawnCall::SHOT, id);
            ASSERT_EQ(doubles.size(), 1u);
            const auto& [step, spawn] = doubles[0];
            EXPECT_EQ(run.at(step - 1).frame, 13);
            EXPECT_NEAR(spawn.shot.position.x, run.at(step - 1).x + (side == 0 ? -0.5f : 0.5f),
                        1e-4f);
            EXPECT_EQ(spawn.shot.facingLeft, side);
            EXPECT_EQ(run.at(step).counterFlags & 0x01, 0);
            EXPECT_NE(run.at(step - 1).counterFlags & 0x01, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The supers, frame by frame.

Play superPlay(int number, int steps) {
    Play play;
    play.text = head(steps) + command(number).text;
    play.probe = [](const BattleRunner&, LCharacter& f, int step) {
        if (step < COMMAND_STEP)
            f.gauge1 = 3000;
    };
    return play;
}

// The tornado super: its opening on its first frame (camera, freeze, effects), the pose held for
// exactly 60 action frames, the tornado on action frame 22 of 198 into owned slot 1 with the four
// capture slots stopped after it, the shake and sound 127 on frame 37, then 199 and standing.
TEST(GarnSupers, TheTornadoSuperHoldsItsPoseThenThrowsTheTornado) {
    const GarnRun run = playTwice(superPlay(84, COMMAND_STEP + 240));
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const int s197 = run.firstIn(197, COMMAND_STEP);
    ASSERT_GT(s197, 0);
    // The opening's camera event on its first step.
    int events = 0;
    for (const RecordedCameraCall& call : run.record(s197).camera) {
        if (call.kind != RecordedCameraCall::Kind::EVENT)
            continue;
        ++events;
        EXPECT_EQ(call.object, run.at(s197).handle);
        EXPECT_NEAR(call.offset.y, -0.2f, 1e-6f);
        EXPECT_FLOAT_EQ(call.zoom, 1.2f);
        EXPECT_EQ(call.zoomSteps, 6);
        EXPECT_EQ(call.frames, 60);
    }
    EXPECT_EQ(events, 1);
    // The pose: step 1 from the step the opening's motion ended, held at speed 0 while the
    // routine reads action frames 0 to 59.
    const int pose = run.firstAtStep(1, s197);
    ASSERT_GT(pose, s197);
    const int s198 = run.firstIn(198, pose);
    ASSERT_GT(s198, pose);
    int held = 0;
    for (int i = pose; i < s198; ++i) {
        EXPECT_EQ(run.at(i).actionId, 197);
        EXPECT_FLOAT_EQ(run.at(i).animationSpeed, 0.0f) << "step " << i;
        ++held;
    }
    EXPECT_EQ(held, 60);
    EXPECT_EQ(run.at(s198 - 1).actionFrame, 60);
    EXPECT_EQ(run.at(s198).motionId, 3020);
    // The tornado, once, on action frame 22, then the capture slots 0 to 3.
    const auto tornadoes = run.spawnsOf(SpawnCall::SHOT, 32);
    ASSERT_EQ(tornadoes.size(), 1u);
    const auto& [thrown, tornado] = tornadoes[0];
    EXPECT_EQ(run.at(thrown - 1).actionId, 198);
    EXPECT_EQ(run.at(thrown - 1).actionFrame, 22);
    EXPECT_NEAR(tornado.shot.position.x, run.at(thrown - 1).x + 1.5f, 1e-4f);
    EXPECT_NEAR(tornado.shot.position.y, run.at(thrown - 1).y - 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(tornado.shot.scaleX, 3.0f);
    EXPECT_EQ(tornado.shot.facingLeft, 0);
    EXPECT_EQ(run.at(thrown).ownedShots[1], tornado.handle);
    EXPECT_EQ(run.record(thrown).captureStops, (std::vector<std::int32_t>{0, 1, 2, 3}));
    int stopSteps = 0;
    int shakes = 0;
    int sounds = 0;
    for (int i = COMMAND_STEP; i < static_cast<int>(run.steps.size()); ++i) {
        stopSteps += run.record(i).captureStops.empty() ? 0 : 1;
        for (const RecordedCameraCall& call : run.record(i).camera)
            if (call.kind == RecordedCameraCall::Kind::SHAKE) {
                ++shakes;
                EXPECT_EQ(run.at(i - 1).actionFrame, 37);
                EXPECT_FLOAT_EQ(call.amplitude, 0.1f);
                EXPECT_FLOAT_EQ(call.decay, 1.0f / 1200.0f);
            }
        if (hasSound(run.record(i), "playSe(127,0)")) {
            ++sounds;
            EXPECT_EQ(run.at(i - 1).actionId, 198);
            EXPECT_EQ(run.at(i - 1).actionFrame, 37);
        }
    }
    EXPECT_EQ(stopSteps, 1);
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(sounds, 1);
    const int s199 = run.firstIn(199, s198);
    ASSERT_GT(s199, s198);
    for (int i = s198; i < s199; ++i)
        EXPECT_TRUE(superGlow(run.at(i))) << "step " << i;
    EXPECT_EQ(run.at(s199).motionId, 3030);
    EXPECT_GT(run.firstIn(1, s199), s199);
}

// While his tornado lives a second tornado super does not start.
TEST(GarnSupers, TheTornadoSuperIsRefusedWhileTheTornadoLives) {
    Play first = superPlay(84, COMMAND_STEP + 220);
    const GarnRun dry = playGarn(first);
    ASSERT_EQ(dry.code, 0) << dry.error;
    const int standing = dry.firstIn(1, dry.firstIn(199, COMMAND_STEP));
    ASSERT_GT(standing, 0);
    ASSERT_TRUE(dry.record(standing + 2).tornadoLives);
    Play again = first;
    again.text += commandPattern(84, standing + 1).text;
    const GarnRun run = playGarn(again);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    EXPECT_EQ(run.firstIn(197, standing), -1);
}

// The double super: the double (shot 45, parameter 0) summoned on action frame 25 of 208, 0.6
// behind him and 0.2 up, before the freeze, which it keeps moving through while another shot is
// held; then the 60-frame pose, 209's finish (shot 30, scale 4, on action frame 10) and 210.
TEST(GarnSupers, TheDoubleSuperSummonsItsDoubleBeforeTheFreezeAndItMovesThroughIt) {
    std::uint32_t other = 0;
    Play play = superPlay(85, COMMAND_STEP + 300);
    play.otherShot = &other;
    play.probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
        if (step < COMMAND_STEP)
            f.gauge1 = 3000;
        // A tornado of the opponent's, far behind it, before the freeze comes.
        if (f.actionId == 208 && f.actionFrame == 10 && other == 0)
            if (LCharacter* opponent = runner.fighter(1, true)) {
                ShotSpawnRequest request;
                request.shotId = 32;
                request.ownerHandle = opponent->handle;
                request.position = Vec3{opponent->position.x + 4.0f, 0.0f, 0.0f};
                other = spawnShot(&request);
            }
    };
    const GarnRun run = playGarn(play);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const int s208 = run.firstIn(208, COMMAND_STEP);
    ASSERT_GT(s208, 0);
    const auto doubles = run.spawnsOf(SpawnCall::SHOT, 45);
    ASSERT_EQ(doubles.size(), 1u);
    const auto& [summoned, spawn] = doubles[0];
    EXPECT_EQ(run.at(summoned - 1).actionFrame, 25);
    EXPECT_EQ(run.at(summoned).actionStep, 0) << "summoned after the freeze began";
    EXPECT_EQ(spawn.shot.spawnerParam, 0);
    EXPECT_NEAR(spawn.shot.position.x, run.at(summoned - 1).x - 0.6f, 1e-4f);
    EXPECT_NEAR(spawn.shot.position.y, run.at(summoned - 1).y + 0.2f, 1e-4f);
    // The freeze: from the step the pose began, the double ages every step, the other shot not.
    const int pose = run.firstAtStep(1, s208);
    ASSERT_GT(pose, summoned);
    ASSERT_GE(run.record(pose).otherAge, 0) << "the other shot is gone";
    for (int i = pose + 1; i < pose + 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.record(i).doubleAge, run.record(i - 1).doubleAge + 1);
        EXPECT_EQ(run.record(i).otherAge, run.record(i - 1).otherAge);
    }
    // The pose's 60 frames, then the finish.
    const int s209 = run.firstIn(209, pose);
    ASSERT_EQ(s209 - pose, 60);
    EXPECT_EQ(run.at(s209).motionId, 3120);
    const auto finishes = run.spawnsOf(SpawnCall::SHOT, 30);
    ASSERT_EQ(finishes.size(), 1u);
    const auto& [finished, finish] = finishes[0];
    EXPECT_EQ(run.at(finished - 1).actionId, 209);
    EXPECT_EQ(run.at(finished - 1).actionFrame, 10);
    EXPECT_FLOAT_EQ(finish.shot.scaleX, 4.0f);
    EXPECT_FLOAT_EQ(finish.shot.scaleY, 4.0f);
    EXPECT_NEAR(finish.shot.position.x, run.at(finished - 1).x + 2.0f, 1e-4f);
    EXPECT_NE(run.at(finished).ownedShots[0], finish.handle);
    EXPECT_NE(run.at(finished).ownedShots[1], finish.handle);
    const int s210 = run.firstIn(210, s209);
    ASSERT_GT(s210, s209);
    EXPECT_EQ(run.at(s210).motionId, 3130);
    EXPECT_GT(run.firstIn(1, s210), s210);
    // The finish plays motions 3 and 4 and then ends itself.
    std::set<std::int32_t> motions;
    int gone = -1;
    for (int i = finished; i < static_cast<int>(run.steps.size()); ++i) {
        if (run.record(i).finishMotion < 0) {
            gone = i;
            break;
        }
        motions.insert(run.record(i).finishMotion);
    }
    EXPECT_EQ(motions, (std::set<std::int32_t>{3, 4}));
    EXPECT_GT(gone, finished) << "the finish never ended";
}

// ---------------------------------------------------------------------------------------------
// The partner attacks: Tovan calls Garn in.

constexpr int CALL_AT = 40;

Play partnerPlay(const std::string& call, int steps, bool makeVariant3 = false) {
    Play play;
    play.asPartner = true;
    play.text = "seed 31\nstage 1\nplay 4\nmain 0 1\npartner 0 3 colour 2\nmain 1 14\n"
                "training 0 gauge2 4\ntraining 1 keep-alive 1\nsteps " +
                std::to_string(steps) + "\n" + at(CALL_AT, call);
    if (makeVariant3)
        play.probe = [](const BattleRunner&, LCharacter& garn, int) {
            if (garn.actionId == 305)
                garn.partnerVariant = 3;
        };
    return play;
}

// Attack 2: motion 7210, the slide in motion frames 28 to 45 with the dust and the dash on 28.
TEST(GarnPartnerAttacks, AttackTwoSlidesOnlyInItsWindow) {
    const GarnRun run = playTwice(partnerPlay("2 4", 200));
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const int attack = run.firstIn(308);
    ASSERT_GT(attack, 0);
    EXPECT_EQ(run.at(attack).motionId, 7210);
    const int end = run.lastIn(308, attack);
    const float sign = run.at(attack).facesLeft() ? -1.0f : 1.0f;
    float speed = 0.38f;
    int moved = 0;
    for (int i = attack + 1; i <= end; ++i) {
        SCOPED_TRACE(i);
        const int frame = run.at(i - 1).frame;
        const float dx = run.at(i).x - run.at(i - 1).x;
        if (frame < 28 || frame > 45 || run.at(i).frame == frame) {
            EXPECT_NEAR(dx, 0.0f, 1e-5f);
            continue;
        }
        EXPECT_NEAR(dx, sign * speed, 1e-5f);
        speed -= 0.076f;
        if (0.076f >= std::fabs(speed))
            speed = 0.0f;
        ++moved;
        if (frame == 28) {
            const auto& spawns = run.record(i).spawns;
            ASSERT_EQ(spawns.size(), 2u);
            EXPECT_EQ(spawns[0].id, 56);
            EXPECT_EQ(spawns[1].id, 54);
        }
    }
    EXPECT_GT(moved, 4);
}

// Attack 4: the aura, the circle and two voice lines at its start; motion 3020 then 3030 in one
// action, with the tornado (and its capture stops) on action frame 22 and the shake and sound on
// 37, once each; then the leave.
TEST(GarnPartnerAttacks, AttackFourPlaysBothMotionsInOneActionWithItsFramesOnce) {
    const GarnRun run = playTwice(partnerPlay("3 4", 300, true));
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const int attack = run.firstIn(311);
    ASSERT_GT(attack, 0);
    const int end = run.lastIn(311, attack);
    EXPECT_EQ(run.at(attack).motionId, 3020);
    int switched = -1;
    for (int i = attack + 1; i <= end; ++i)
        if (run.at(i).motionId == 3030 && run.at(i - 1).motionId == 3020)
            switched = i;
    ASSERT_GT(switched, attack) << "3030 never followed 3020 in the action";
    EXPECT_GT(run.at(switched).actionFrame, run.at(switched - 1).actionFrame);
    EXPECT_EQ(run.at(end + 1).actionId, 314);
    const auto effects47 = run.spawnsOf(SpawnCall::EFFECT, 47, attack);
    const auto effects48 = run.spawnsOf(SpawnCall::EFFECT, 48, attack);
    ASSERT_FALSE(effects47.empty());
    ASSERT_FALSE(effects48.empty());
    EXPECT_EQ(effects47[0].first, attack);
    EXPECT_EQ(effects48[0].first, attack);
    EXPECT_EQ(voicesOf(run.record(attack)), (std::vector<int>{112, 97}));
    // Its hook glows on every step it runs (not while the pair cut-in holds it).
    for (int i = attack + 1; i <= end; ++i)
        if (run.at(i).actionFrame != run.at(i - 1).actionFrame) {
            EXPECT_TRUE(superGlow(run.at(i))) << "step " << i;
        }
    const auto tornadoes = run.spawnsOf(SpawnCall::SHOT, 32);
    ASSERT_EQ(tornadoes.size(), 1u);
    EXPECT_EQ(run.at(tornadoes[0].first - 1).actionFrame, 22);
    EXPECT_EQ(run.record(tornadoes[0].first).captureStops, (std::vector<std::int32_t>{0, 1, 2, 3}));
    int sounds = 0;
    int shakes = 0;
    for (int i = attack; i <= end + 1; ++i) {
        if (hasSound(run.record(i), "playSe(127,0)")) {
            ++sounds;
            EXPECT_EQ(run.at(i - 1).actionFrame, 37);
        }
        for (const RecordedCameraCall& call : run.record(i).camera)
            shakes += call.kind == RecordedCameraCall::Kind::SHAKE ? 1 : 0;
    }
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(shakes, 1);
}

// ---------------------------------------------------------------------------------------------
// The committed battle.

std::string committedBattle() {
    return script_run::committedScript("garn.battle");
}

TEST(GarnBattle, TheCommittedBattlePlaysAlikeTwiceWithEveryMove) {
    Play play;
    play.text = committedBattle();
    const GarnRun run = playTwice(play);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    ASSERT_FALSE(run.lines.empty());
    for (const std::uint16_t action :
         {38, 41, 70, 71, 72, 73, 74, 75, 76, 77, 78, 87, 95, 197, 198, 199, 208, 209, 210})
        EXPECT_GT(run.firstIn(action), 0) << "never in action " << action;
    for (const std::int32_t shot : {30, 32, 42, 43, 44, 45})
        EXPECT_FALSE(run.spawnsOf(SpawnCall::SHOT, shot).empty()) << "shot " << shot;
    // His partner, played on its own: each of its four attacks.
    Play partner = play;
    partner.asPartner = true;
    const GarnRun called = playGarn(partner);
    ASSERT_EQ(called.code, 0) << called.error;
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_GT(called.firstIn(action), 0) << "the partner never in action " << action;
}

// The same hashes with the object manager's render after every step.
TEST(GarnBattle, TheCommittedBattleHashesAlikeWithRenderEveryStep) {
    const std::string text = committedBattle();
    const script_run::UnitScriptRun plain =
        script_run::playUnitScript(text, script_run::projectRoot(), BattleRunOptions{}, {});
    ASSERT_EQ(plain.code, 0) << plain.error;
    BattleRunOptions options;
    options.render = true;
    const script_run::UnitScriptRun rendered =
        script_run::playUnitScript(text, script_run::projectRoot(), options, {});
    ASSERT_EQ(rendered.code, 0) << rendered.error;
    EXPECT_TRUE(rendered.unlistedMotions.empty());
    EXPECT_FALSE(plain.lines.empty());
    EXPECT_EQ(plain.lines, rendered.lines);
}

} // namespace garn_tests
