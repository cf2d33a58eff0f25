// Lirae's move set played as whole battles over the generated content: Lirae (character 16)
// against character 13. Each step the test records both fighters (and side 0's partner), the
// spawns, camera calls and sound calls the step made, and reads the moves frame by frame from
// those records; contacts come from the contact injector.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/game_sound.h"
#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/fighter_hook_block.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/lirae/lirae.h"
#include "game/characters/lirae/lirae_moves.h"
#include "game/characters/lirae/lirae_records.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/unit_support.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/cpu_entry.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/sound_recorder.h"

namespace lirae_tests {

using script_run::at;
using script_run::during;
using script_run::FighterRole;
using script_run::InjectedContact;
using script_run::InjectedContactKind;

// A plain copy of the fields the tests read from one fighter after a step. The battle goes on
// changing the fighter while the run is recorded, so nothing here points back into it. A fighter
// absent on that step leaves exists false and the other fields at the defaults below, so a search
// for an id that could be 0 has to check exists first.
struct Snap {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::int32_t frame = 0; // the motion frame counted from 1
    std::int16_t actionFrame = 0;
    std::uint8_t step = 0;
    std::uint8_t variant = 0;
    std::int16_t gauge1 = 0;
    std::int16_t gauge2 = 0;
    std::int16_t gauge3 = 0;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    std::uint8_t counterFlags = 0;
    std::uint8_t hitStateFlags = 0;
    std::uint8_t throwHoldFlags = 0;
    bool facingLeft = false;
    // The routines' working words, whose meaning depends on the move being played. The tests read
    // word 3 as the stance's held count or as a landing's countdown, word 4 as the dash frames
    // left, word 5 as the bits of a float and word 6 as what remains of a super's window.
    std::int32_t words[LCharacter::ACTION_WORD_COUNT] = {};
    std::uint32_t effects[4] = {};
    bool effectFading[4] = {};
    std::int32_t loopChannel = -1;
    std::uint32_t handle = 0;
    std::int16_t flashTimer = -1;
    std::uint32_t guardedTarget = 0;
    std::uint8_t matched[LCharacter::CHARACTER_MATCH_STATE_COUNT] = {};
};

// Copies the fighter as it stands at the call. A null fighter is normal input: the first steps of
// a battle have none yet, and a battle without a partner passes null for it throughout.
Snap snapOf(const LCharacter* f) {
    Snap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    // The frame events count motion frames from 0, and one is added here so that the numbers in
    // the tests start at 1: a motion just bound, at 0.0, is recorded as frame 1. The cast drops
    // any fraction.
    s.frame = static_cast<std::int32_t>(f->frameEvents.frame) + 1;
    s.actionFrame = f->actionFrame;
    s.step = f->actionStep;
    s.variant = f->strengthVariant;
    s.gauge1 = f->gauge1;
    s.gauge2 = f->gauge2;
    s.gauge3 = f->gauge3;
    s.x = f->position.x;
    s.y = f->position.y;
    s.vx = f->velocity.x;
    s.vy = f->velocity.y;
    s.counterFlags = f->counterFlags;
    s.hitStateFlags = f->hitStateFlags;
    s.throwHoldFlags = f->throwHoldFlags;
    s.facingLeft = (f->facingFlags & LCharacter::FACING_LEFT) != 0;
    std::copy(std::begin(f->actionWords), std::end(f->actionWords), s.words);
    std::copy(f->ownedEffectList, f->ownedEffectList + 4, s.effects);
    for (int i = 0; i < 4; ++i) {
        // The slot's handle is resolved to the effect itself, which can be null for a slot that
        // holds none. Such a slot reads as not fading, so a false here means either an effect
        // still running or no effect at all; tests that care compare the handle in effects as
        // well.
        const LEffect* effect = f->ownedEffect(i);
        s.effectFading[i] = effect && effect->endMode == LEffect::END_MODE_FADING;
    }
    s.loopChannel = f->loopSoundChannel;
    s.handle = f->handle;
    s.flashTimer = f->flashTimer;
    s.guardedTarget = f->guardedTarget;
    // The character's own match states lie behind the common ones, so matched[8] is
    // matchStates[COMMON_MATCH_STATE_COUNT + 8]. The consumed column of the start cases uses this
    // shorter numbering.
    for (int i = 0; i < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++i)
        s.matched[i] = f->matchStates[LCharacter::COMMON_MATCH_STATE_COUNT + i].matched;
    return s;
}

// What one battle step left behind. The fighters, spawns and sounds are filled while the battle
// runs; the camera calls are not known in the step callback and are added once the run is over.
struct Step {
    Snap lirae;
    Snap opponent;
    Snap partner;
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
};

// A whole battle as a list of steps, where the index in steps is the step number handed to a poke.
// The code starts at -1, so a run whose outcome was never filled in can't pass for a successful
// one. The lines are what the determinism tests compare between two runs.
struct LiraeRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::string> unlisted;
    std::vector<Step> steps;

    int size() const { return static_cast<int>(steps.size()); }
    // There is no bounds check. The searches below answer -1 when they find nothing, and the cast
    // would turn that into a huge index, so a test has to assert a found step before it passes it,
    // or a step computed from it, to this method.
    const Snap& at(int i) const { return steps[static_cast<std::size_t>(i)].lirae; }
    // The first step at or after from on which the action runs, or -1. A negative from is raised
    // to 0, so the -1 of an earlier failed search can be passed on: the search then covers the
    // whole run and the caller's own assertions report the failure.
    int firstIn(std::uint16_t action, int from = 0) const {
        for (int i = std::max(from, 0); i < size(); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    // The same search by motion. One action goes through several motions, such as a jump, a hover
    // and a dive, so this is how the tests find the phases within a move.
    int firstMotion(std::uint16_t motion, int from = 0) const {
        for (int i = std::max(from, 0); i < size(); ++i)
            if (at(i).exists && at(i).motionId == motion)
                return i;
        return -1;
    }
    // The steps with a spawn of the effect, in order.
    std::vector<int> effectSteps(std::int32_t id) const {
        // A step is listed once for each matching spawn, so two spawns on one step give it twice.
        // That is why the size of the result can be used to check that an effect was spawned
        // exactly once in the run.
        std::vector<int> found;
        for (int i = 0; i < size(); ++i)
            for (const RecordedSpawn& s : steps[static_cast<std::size_t>(i)].spawns)
                if (s.call == SpawnCall::EFFECT && s.id == id)
                    found.push_back(i);
        return found;
    }
    // The first matching spawn of the step, or null. The pointer leads into this run's own records
    // and is valid only as long as they are; callers read its handle to check which slot of the
    // fighter keeps the effect.
    const RecordedSpawn* effectOn(int step, std::int32_t id) const {
        for (const RecordedSpawn& s : steps[static_cast<std::size_t>(step)].spawns)
            if (s.call == SpawnCall::EFFECT && s.id == id)
                return &s;
        return nullptr;
    }
    // Every sound call of the run with its step: "12 playSe(151,0)".
    std::vector<std::string> soundsWith(const std::string& name) const {
        // The name is matched together with its opening bracket at the very start of the call's
        // text, so a longer name that merely begins with the same letters is not taken. The step
        // number goes in front, which lets a test compare sound and timing in a single string.
        std::vector<std::string> found;
        for (int i = 0; i < size(); ++i)
            for (const std::string& s : steps[static_cast<std::size_t>(i)].sounds)
                if (s.rfind(name + "(", 0) == 0)
                    found.push_back(std::to_string(i) + " " + s);
        return found;
    }
};

// A change the test makes after a step to side 0's main fighter (the gauge it wants), with the
// opponent and side 0's partner when they exist.
using Poke =
    std::function<void(int step, LCharacter& lirae, LCharacter* opponent, LCharacter* partner)>;

// The choices for one run. The tests fill it by position, as in {simple, poke, contacts}, so the
// order of the fields has to stay as it is. A default Play changes nothing in the battle and
// injects no contact.
struct Play {
    bool simpleInputs = false;
    Poke poke;
    std::vector<InjectedContact> contacts;
};

// The fighter is given a pointer to this value and not a copy, so it needs storage that outlives
// every battle; a local variable in play would not do.
constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

// Plays the script and records each step in the callback that runs after it. The seed is part of
// the script, so the same text and options give the same battle. Many tests rely on this: they
// play once to learn on which step something happens, then play again with presses or contacts
// placed relative to that step.
LiraeRun play(const std::string& text, const Play& options = {}) {
    LiraeRun run;
    SoundRecorder sounds;
    int index = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* lirae = runner.fighter(0, true);
            LCharacter* opponent = runner.fighter(1, true);
            LCharacter* partner = runner.fighter(0, false);
            // The pointer is written after each step on which the fighter exists, so the style is
            // in place from the step after it first appears, long before the scripted inputs
            // begin.
            if (lirae && options.simpleInputs)
                lirae->inputStyleSource = &SIMPLE_INPUT_STYLE;
            Step step;
            step.lirae = snapOf(lirae);
            step.opponent = snapOf(opponent);
            step.partner = snapOf(partner);
            step.spawns.assign(spawns.begin(), spawns.end());
            // The recorder collects calls across steps, so its texts are taken and then cleared.
            // Without the clear each step would also list the sounds of all the steps before it.
            step.sounds = sounds.texts();
            sounds.clear();
            run.steps.push_back(std::move(step));
            // The poke comes after the snapshot, so a change it makes on step n is not in record n
            // and shows first in record n + 1. A gauge set on step 2, for instance, is the value
            // the routines find on step 3.
            if (lirae && options.poke)
                options.poke(index, *lirae, opponent, partner);
            ++index;
        },
        {}, options.contacts);
    // The callback sets neither the result code and the lines nor the camera calls; they are taken
    // over from the finished run here. Before this call the code is still -1 and the camera lists
    // are empty.
    script_run::keepPlayedOutcomeAndCameras(run, played);
    return run;
}

constexpr int VERSUS_PLAY = 3;

// Lirae on side 0 against character 13 on side 1, in versus play (no gauge refill).
std::string head(int steps) {
    // The text ends with a line break so that input lines can be appended directly. The steps
    // number is the length of the record too, so it must leave room for the latest step a test
    // reads.
    return "seed 16\nstage 1\nplay " + std::to_string(VERSUS_PLAY) +
           "\nmain 0 16\nmain 1 13\nsteps " + std::to_string(steps) + "\n";
}

// Gauge 1 set to value after step 2 (the fighters exist from step 2), and again at every step
// listed.
Poke gaugeAt(std::int32_t value, std::vector<int> steps = {2}) {
    // A list passed in replaces the default rather than adding to it, so a caller who wants step 2
    // as well has to name it, as {2, 20} does. The step list is captured by value because the poke
    // is called long after this function has returned.
    return [value, steps](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        if (std::find(steps.begin(), steps.end(), step) != steps.end())
            lirae.gauge1 = static_cast<std::int16_t>(value);
    };
}

// The ASSERT ends only this helper and not the test that called it, so a test goes on after a
// failed run and needs assertions of its own before it indexes the steps. The front() in the
// message is evaluated only when the check fails, which means the list has an entry.
void expectClean(const LiraeRun& run) {
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
}

std::string quarterForward(int t, const std::string& buttons) {
    return script_run::quarterForward(t, buttons).text;
}
std::string quarterBack(int t, const std::string& buttons) {
    return script_run::quarterBack(t, buttons).text;
}
std::string downDown(int t, const std::string& buttons) {
    return script_run::downDown(t, buttons).text;
}
// 84 (facing right): down, down-forward, forward, down, forward + 3; 85 toward the back.
std::string comboSuperInput(int t) {
    // Six steps, t to t + 5, with button 3 pressed together with the last direction. With t at 30
    // the command is complete on step 35, so buttons meant to follow it directly are placed on
    // step 36.
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "D R") +
           at(t + 5, "R 3");
}
std::string dashSuperInput(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "D L") +
           at(t + 5, "L 3");
}

float liraeWordBits(std::int32_t word) {
    // Some action words hold a float's bits in a 32-bit integer. An ordinary conversion would turn
    // those bits into a large whole number, so the word has to be reinterpreted bit by bit to get
    // back a speed such as 0.2.
    return std::bit_cast<float>(word);
}

// ---------------------------------------------------------------------------------------------
// The installer and the records.

TEST(LiraeHooks, TheInstallerWritesHerSlotsAndLeavesTheFourOthersAtTheirDefaults) {
    // A second fighter that never meets the installer serves as the reference. The four rows
    // marked as default compare with its slots; the other rows compare with a function given by
    // name.
    LCharacter defaults;
    LCharacter fighter;
    liraeInstallHooks(fighter);
    const FighterHookBlock& d = defaults.hooks;
    const FighterHookBlock& h = fighter.hooks;
    struct Slot {
        const char* name;
        bool same;
    };
    // Comparing the slots in a table means a wrong one is reported by its name while the rest are
    // still checked. The row count is fixed below at 28, so a row dropped by accident stops the
    // build.
    const Slot slots[] = {
        {"onApplyHit (default)", h.onApplyHit == d.onApplyHit},
        {"onActionUpdate", h.onActionUpdate == &liraeActionUpdate},
        {"onCommandCheck", h.onCommandCheck == &liraeCommandCheck},
        {"onTryMovement", h.onTryMovement == &LCharacter::controlMovement},
        {"onTryAttack1", h.onTryAttack1 == &LCharacter::tryAttack1},
        {"onTryAttack2", h.onTryAttack2 == &LCharacter::tryAttack2},
        {"onTryAttack3", h.onTryAttack3 == &LCharacter::tryAttack3},
        {"onTryAttack4", h.onTryAttack4 == &liraeTryAttack4},
        {"onTryNeutralMove: character 10's very function",
         h.onTryNeutralMove == &harvoTryNeutralMove},
        {"onTryGrab", h.onTryGrab == &LCharacter::tryGrab},
        {"onTrySpecial", h.onTrySpecial == &liraeTrySpecial},
        {"onTrySuper", h.onTrySuper == &liraeTrySuper},
        {"onTryGaugeAction", h.onTryGaugeAction == &LCharacter::tryGaugeAction},
        {"onTryPartnerCall", h.onTryPartnerCall == &LCharacter::tryPartnerCall},
        {"onCpuThink", h.onCpuThink == &cpuDecide},
        {"onPartnerEnter", h.onPartnerEnter == &liraePartnerEnter},
        {"onPartnerArrive", h.onPartnerArrive == &liraePartnerArrive},
        {"onPartnerFallbackStart (default)", h.onPartnerFallbackStart == d.onPartnerFallbackStart},
        {"onPartnerLeave (default)", h.onPartnerLeave == d.onPartnerLeave},
        {"onPartnerAttack1Start: motion 7110 where she stands",
         h.onPartnerAttack1Start == &snerravelPartnerAttack1Start},
        {"onPartnerAttack1Update", h.onPartnerAttack1Update == &liraePartnerAttack1Update},
        {"onPartnerAttack2Start", h.onPartnerAttack2Start == &liraePartnerAttack2Start},
        {"onPartnerAttack2Update", h.onPartnerAttack2Update == &liraePartnerAttack2Update},
        {"onPartnerAttack3Start", h.onPartnerAttack3Start == &liraePartnerAttack3Start},
        {"onPartnerAttack3Update", h.onPartnerAttack3Update == &liraePartnerAttack3Update},
        {"onPartnerAttack4Start", h.onPartnerAttack4Start == &liraePartnerAttack4Start},
        {"onPartnerAttack4Update", h.onPartnerAttack4Update == &liraePartnerAttack4Update},
        {"onStageCollision (default)", h.onStageCollision == d.onStageCollision},
    };
    static_assert(std::size(slots) == 28);
    for (const Slot& slot : slots)
        EXPECT_TRUE(slot.same) << slot.name;
}

TEST(LiraeHooks, TheGainTableAnswersItsSixteenRowsAndNothingForTheExActions) {
    // The first sixteen pairs are the rows that give gauge. The last eight are expected to answer
    // 0: the EX actions and, at the end, the dash super 197. These are the moves that pay gauge
    // when they start or follow one that did.
    const std::pair<std::uint16_t, std::int32_t> rows[] = {
        {70, 20}, {72, 20},  {73, 20},  {78, 10},  {80, 10},  {81, 10},  {87, 35},  {90, 45},
        {92, 55}, {101, 35}, {103, 35}, {104, 35}, {107, 15}, {109, 15}, {110, 15}, {113, 20},
        {74, 0},  {82, 0},   {89, 0},   {91, 0},   {93, 0},   {105, 0},  {111, 0},  {197, 0}};
    for (const auto& [action, gain] : rows)
        EXPECT_EQ(gaugeGainOf(LIRAE_GAIN_ROWS, action), gain) << "action " << action;
}

// The gravity of her jumps: the factor by strength, and the hold at the terminal fall.
TEST(LiraeHooks, TheGravityFunctionsScaleByStrengthAndHoldTheFall) {
    // One row for each gravity function and strength, with the factor expected on the fighter's
    // own gravity. The rise uses 1.6 at strengths 0 and 2 and 1.8 for the EX; the air version
    // grows from 0.7 over 0.9 to 1.0 and stays there for the EX.
    struct Case {
        const char* name;
        void (*gravity)(Vec3&, const LCharacter&);
        std::uint8_t strength;
        float factor;
    };
    const Case cases[] = {
        {"rise 0", &liraeApplyRiseGravity, 0, 1.6f},  {"rise 2", &liraeApplyRiseGravity, 2, 1.6f},
        {"rise EX", &liraeApplyRiseGravity, 3, 1.8f}, {"air 0", &liraeApplyAirGravity, 0, 0.7f},
        {"air 1", &liraeApplyAirGravity, 1, 0.9f},    {"air 2", &liraeApplyAirGravity, 2, 1.0f},
        {"air EX", &liraeApplyAirGravity, 3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter fighter;
        fighter.gravity = 0.01f;
        fighter.strengthVariant = c.strength;
        // A rising speed far from the limit shows the plain factor: with gravity 0.01, the rise at
        // strength 0 takes 0.016 off and leaves 0.184, while the air version at strength 0 takes
        // 0.007 off and leaves 0.193. The x speed must not change here.
        Vec3 v{0.1f, 0.2f, 0.3f};
        c.gravity(v, fighter);
        EXPECT_FLOAT_EQ(v.y, 0.2f - 0.01f * c.factor);
        EXPECT_FLOAT_EQ(v.x, 0.1f);
        // The fall starts so close to the limit that even the smallest factor passes it: -0.499 -
        // 0.007 is -0.506, which is held at -0.5. At the hold the z speed is cleared and the x
        // speed is scaled, from 0.1 to 0.0984375, which the first call does not do.
        Vec3 falling{0.1f, -0.499f, 0.3f};
        c.gravity(falling, fighter);
        EXPECT_FLOAT_EQ(falling.y, -0.5f);
        EXPECT_FLOAT_EQ(falling.z, 0.0f);
        EXPECT_FLOAT_EQ(falling.x, 0.1f * 0.984375f);
    }
}

// Her slide zeroes the speed only once the change is larger than the new speed.
TEST(LiraeHooks, TheSlideKeepsSlidingAtEqualityAndStopsPastIt) {
    LCharacter fighter;
    // The slide moves by the old speed before it changes it, so x goes to 0.2 and the speed then
    // drops to 0.1. The change is as large as the new speed, and 0.2f is exactly twice 0.1f, so
    // this really tests equality and not a rounding difference.
    fighter.velocity.x = 0.2f;
    liraeSlide(fighter, -0.1f);
    EXPECT_FLOAT_EQ(fighter.position.x, 0.2f);
    EXPECT_FLOAT_EQ(fighter.velocity.x, 0.1f) << "a change equal to the new speed keeps it";
    // Here the new speed would be 0.05, which is less than the change of 0.1, so it becomes 0.
    // Without this stop the next step would carry the speed past zero and slide her backward.
    fighter.velocity.x = 0.15f;
    liraeSlide(fighter, -0.1f);
    EXPECT_FLOAT_EQ(fighter.velocity.x, 0.0f) << "a change larger than the new speed stops it";
}

// ---------------------------------------------------------------------------------------------
// The move starts.

struct StartCase {
    const char* name;
    std::string inputs; // from step 30
    bool jumpFirst;     // a jump straight up from step 20, the inputs then in the air
    float height;       // with jumpFirst: y set when the inputs begin (the rise stopped)
    std::int32_t gauge1;
    bool simple;
    std::uint16_t action; // the action started (0: none of hers)
    std::uint8_t strength;
    std::int32_t gaugeChange; // at the start step
    // The match state the start consumed (-1: none checked).
    int consumed = -1;
};

// The motion each start binds.
std::uint16_t startMotionOf(std::uint16_t action) {
    // Button strengths can share a motion, as 107 and 110 do here. An action missing from the
    // switch answers 0, so a new start case whose action is not added here fails its motion check
    // rather than passing unnoticed.
    switch (action) {
    case 70:
        return 2010;
    case 72:
        return 2020;
    case 73:
        return 2030;
    case 74:
        return 2040;
    case 78:
        return 2210;
    case 81:
        return 2212;
    case 82:
        return 2213;
    case 101:
        return 2310;
    case 103:
        return 2311;
    case 104:
        return 2312;
    case 105:
        return 2313;
    case 113:
        return 2810;
    case 41:
        return 1330;
    case 107:
    case 110:
        return 2410;
    case 111:
        return 2411;
    default:
        return 0;
    }
}

// A direction held from step 28 with the buttons on steps 30 and 31.
std::string held(const std::string& direction, const std::string& buttons) {
    // The direction is down two steps before the buttons, so that they are pressed while it is
    // already held. It stays down along with them on both button steps.
    return during(28, 29, direction) + during(30, 31, direction + " " + buttons);
}

// Every command by its strength in priority order, the gauge 499 and 500 edges, input style 1's
// shortcuts, the stance's exact back, and the air dive-kick's heights.
const StartCase START_CASES[] = {
    {"rush 1", quarterForward(30, "1"), false, 0, 0, false, 70, 0, 20, 8},
    {"rush 2", quarterForward(30, "2"), false, 0, 0, false, 72, 1, 20},
    {"rush 3", quarterForward(30, "3"), false, 0, 0, false, 73, 2, 20},
    {"rush EX at 500", quarterForward(30, "2 3"), false, 0, 500, false, 74, 3, -500},
    {"rush EX at 499: the plain strength of the matched button", quarterForward(30, "2 3"), false,
     0, 499, false, 73, 2, 20},
    {"step 1", quarterBack(30, "1"), false, 0, 0, false, 78, 0, 10, 16},
    {"step 3", quarterBack(30, "3"), false, 0, 0, false, 81, 2, 10},
    {"step EX", quarterBack(30, "2 3"), false, 0, 1000, false, 82, 3, -500},
    {"dive-kick 1", downDown(30, "1"), false, 0, 0, false, 101, 0, 35, 0},
    {"dive-kick 2", downDown(30, "2"), false, 0, 0, false, 103, 1, 35},
    {"dive-kick EX", downDown(30, "2 3"), false, 0, 800, false, 105, 3, -500},
    {"a quarter circle back, then forward with the button: the rush",
     at(30, "D") + at(31, "D L") + at(32, "L") + at(33, "D") + at(34, "D R") + at(35, "R 1"), false,
     0, 0, false, 70, 0, 20, 8},
    {"step and stance in one step: the step", quarterBack(30, "2 3"), false, 0, 0, false, 81, 2, 10,
     18},
    {"dive-kick and stance in one step: the dive-kick", at(30, "D") + at(32, "D") + at(33, "L 2 3"),
     false, 0, 0, false, 104, 2, 35},
    {"stance from exact back", held("L", "2 3"), false, 0, 0, false, 113, 3, 20},
    {"no stance from down-back", held("D L", "2 3"), false, 0, 0, false, 0, 0, 0},
    {"style 1: down-forward + 3 is dive-kick 2", held("D R", "3"), false, 0, 0, true, 104, 2, 35},
    {"style 1: forward + 3 is rush 2", held("R", "3"), false, 0, 0, true, 73, 2, 20},
    {"style 1: back + 3 is step 2", held("L", "3"), false, 0, 0, true, 81, 2, 10},
    {"style 1: never an EX", held("D", "2 3"), false, 0, 1000, true, 104, 2, 35},
    {"forward + 3 is the forward strike", held("R", "3"), false, 0, 0, false, 41, 0, 0},
    {"air dive-kick just above 0.8", held("D", "1"), true, 0.81f, 0, false, 107, 0, 15},
    {"air dive-kick 3 at 0.8", held("D", "3"), true, 0.85f, 0, false, 110, 2, 15},
    {"no air dive-kick just below 0.8", held("D", "1"), true, 0.79f, 0, false, 0, 0, 0},
    {"air EX just above 0.6", held("D", "2 3"), true, 0.61f, 500, false, 111, 3, -500},
    {"no air EX just below 0.6", held("D", "2 3"), true, 0.59f, 500, false, 0, 0, 0},
};

// The y of the jump held where the case wants it from step 29 on (the rise and fall stopped).
Poke startPoke(const StartCase& c) {
    // The gauge is written on step 2 and again on step 28, so whatever happened in between, such
    // as the jump, can't move it off the value under test before the inputs begin on step 30.
    return [c](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        if (step == 2 || step == 28)
            lirae.gauge1 = static_cast<std::int16_t>(c.gauge1);
        // The height is put back after each of the steps 26 to 31, but only while her action is
        // below 30. Once an attack has begun it is left alone, so the dive itself runs from that
        // height under its own movement.
        if (c.jumpFirst && step >= 26 && step <= 31 && lirae.actionId < 30) {
            lirae.position.y = c.height;
            lirae.velocity.y = 0.0f;
        }
    };
}

TEST(LiraeStarts, EachInputStartsItsMoveAtItsStrengthWithItsGaugeChange) {
    for (const StartCase& c : START_CASES) {
        SCOPED_TRACE(c.name);
        const std::string jump = c.jumpFirst ? at(20, "U") : "";
        const LiraeRun run = play(head(60) + jump + c.inputs, {c.simple, startPoke(c), {}});
        expectClean(run);
        int start = -1;
        // A start is the first change into an action of 30 or more, counted from the first input
        // step. The jump and the walking before it have lower numbers and are passed over.
        for (int i = 30; i < run.size(); ++i)
            if (run.at(i).actionId >= 30 && run.at(i).actionId != run.at(i - 1).actionId) {
                start = i;
                break;
            }
        // These inputs may still bring out an ordinary attack, so the check is not that nothing
        // happens but that no action from 70 to 120, the range of her specials, appears on any
        // later step.
        if (c.action == 0) {
            for (int i = 30; i < run.size(); ++i)
                EXPECT_TRUE(run.at(i).actionId < 70 || run.at(i).actionId > 120)
                    << "step " << i << " action " << run.at(i).actionId;
            continue;
        }
        ASSERT_GT(start, 0) << "nothing started";
        EXPECT_EQ(run.at(start).actionId, c.action);
        EXPECT_EQ(run.at(start).variant, c.strength);
        // The difference between the record before the start and the start's own is the full
        // effect on the gauge in that one step. Starting at 1000, an EX leaves 500 and gives -500;
        // a plain rush starting at 0 gives 20.
        EXPECT_EQ(run.at(start).gauge1 - run.at(start - 1).gauge1, c.gaugeChange);
        EXPECT_EQ(run.at(start).motionId, startMotionOf(c.action));
        if (c.consumed >= 0) {
            EXPECT_EQ(run.at(start).matched[c.consumed], 0) << "consumed at the start";
        }
    }
}

struct SuperStartCase {
    const char* name;
    std::string inputs;
    bool jumpFirst;
    std::int32_t gauge1;
    bool simple;
    std::uint16_t action; // 0: neither super
};

// The gauge is the first condition: at 999 neither super starts although the command is complete.
// The simple-input rows show the order of the two, as the dash command with all three buttons
// still gives the combo super, while plain down with the three buttons gives the dash super.
const SuperStartCase SUPER_START_CASES[] = {
    {"combo super", comboSuperInput(30), false, 1000, false, 208},
    {"dash super", dashSuperInput(30), false, 1000, false, 197},
    {"999 answers false", comboSuperInput(30), false, 999, false, 0},
    {"style 1: buttons 1, 2 and 3 over the dash command start the combo super",
     dashSuperInput(30) + at(36, "1 2 3"), false, 1000, true, 208},
    {"style 1: down with buttons 1, 2 and 3 the dash super", held("D", "1 2 3"), false, 1000, true,
     197},
    {"in the air the common super", at(20, "U") + comboSuperInput(23), true, 1000, false, 0},
};

TEST(LiraeStarts, TheSuperHookReadsTheGaugeFirstAndTheComboSuperBeforeTheDashSuper) {
    for (const SuperStartCase& c : SUPER_START_CASES) {
        SCOPED_TRACE(c.name);
        // The gauge is written again on step 20, shortly before the earliest command here begins,
        // so each case meets the check with exactly its own value.
        const LiraeRun run = play(head(60) + c.inputs, {c.simple, gaugeAt(c.gauge1, {2, 20}), {}});
        expectClean(run);
        const int combo = run.firstIn(208);
        const int dash = run.firstIn(197);
        if (c.action == 0) {
            EXPECT_LT(combo, 0);
            EXPECT_LT(dash, 0);
            // The value written after step 20 is first visible in record 21, so the check starts
            // there. The gauge may rise but never fall below it, since a refused super must not
            // take its price.
            for (int i = 21; i < run.size(); ++i)
                EXPECT_GE(run.at(i).gauge1, c.gauge1) << "nothing paid, step " << i;
            continue;
        }
        const int start = c.action == 208 ? combo : dash;
        ASSERT_GT(start, 0);
        EXPECT_LT(c.action == 208 ? dash : combo, 0);
        EXPECT_EQ(run.at(start).gauge1, c.gauge1 - 1000);
        EXPECT_EQ(run.at(start).variant, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The rush.

std::vector<InjectedContact> damageOn(std::initializer_list<int> steps) {
    // Builds one contact for each step given, with side 0's main fighter as the first role and
    // side 1's as the second. A contact placed on step c is written on that step and read by the
    // move's routine on step c + 1, so callers pass the step before the one they want it read on.
    std::vector<InjectedContact> contacts;
    for (const int step : steps)
        contacts.push_back(
            {step, FighterRole{0, true}, InjectedContactKind::DAMAGED, FighterRole{1, true}, {}});
    return contacts;
}

// The rush of button 1 from step 30; the step it started on (its motion's frame 1).
constexpr int RUSH_INPUT = 30;
// Also confirms the link between steps and frames that the cases below are built on: the start's
// record shows frame 1 and the one nine steps later frame 10, so record start + n - 1 shows frame
// n. It uses EXPECT because ASSERT can't be used in a function that returns a value.
int rushStart(const LiraeRun& run) {
    const int start = run.firstIn(70);
    EXPECT_GT(start, 0);
    if (start > 0) {
        EXPECT_EQ(run.at(start).frame, 1);
        EXPECT_EQ(run.at(start + 9).frame, 10) << "one motion frame a step";
    }
    return start;
}

TEST(LiraeRush, TheFollowUpWaitsForAContactAndStartsOnAnEvenFrame) {
    // The run without a press finds the start step s. The cases repeat the same input from the
    // same seed, so their rush starts on s too and their presses and contacts can be placed
    // relative to it.
    const LiraeRun plain = play(head(100) + quarterForward(RUSH_INPUT, "1"));
    expectClean(plain);
    const int s = rushStart(plain);
    ASSERT_GT(s, 0);
    EXPECT_LT(plain.firstMotion(2110), 0) << "no follow-up without a press";
    // A routine reads, on step k, the motion frame the record of step k - 1 shows: k - s. The
    // contact written on step c is read on step c + 1, frame c + 1 - s.
    struct Case {
        const char* name;
        int press; // steps after the start
        int contact;
        int followFrame; // the motion-2010 frame the follow-up starts on; 0 none
    };
    // In the first row the contact is written on step s + 17 and read on s + 18, where the routine
    // sees frame 18, which is even, so the follow-up starts at once. In the second it is read on
    // frame 19 and has to wait for frame 20. The last row presses on 25, and even a contact right
    // after it gives nothing.
    const Case cases[] = {
        {"contact read on an even frame", 14, 17, 18},
        {"contact read on an odd frame waits a frame", 14, 18, 20},
        {"a press in the window, the contact only later", 13, 23, 24},
        {"a press without a contact: the rush ends as it is", 14, -1, 0},
        {"a press after the window is not remembered", 25, 26, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play options;
        if (c.contact >= 0)
            options.contacts = damageOn({s + c.contact});
        const LiraeRun run =
            play(head(100) + quarterForward(RUSH_INPUT, "1") + at(s + c.press, "1"), options);
        expectClean(run);
        const int follow = run.firstMotion(2110);
        if (c.followFrame == 0) {
            EXPECT_LT(follow, 0);
            // Only the case without a contact checks how the rush ends. A contact can bring other
            // changes with it, so the late-press case just shows that no follow-up came.
            if (c.contact < 0) {
                const int stand = run.firstIn(1, s);
                ASSERT_GT(stand, s);
                EXPECT_EQ(run.at(stand - 1).motionId, 2010) << "the rush ran its motion out";
            }
            continue;
        }
        ASSERT_GT(follow, 0) << "the follow-up never started";
        // The record before the follow-up shows the frame its routine read when it decided, so
        // that is the one compared with the case and not the follow-up's own, which belongs to a
        // new motion.
        EXPECT_EQ(run.at(follow - 1).frame, c.followFrame);
        EXPECT_EQ(run.at(follow).step, 100);
        EXPECT_EQ(run.at(follow).words[7], 1) << "button 1 remembered";
    }
}

TEST(LiraeRush, TheExDashStopsAtAnOpponentInReachAndRunsSixStepsPastOneAbove) {
    struct Case {
        const char* name;
        bool placeOpponent;
        float height;
        int dashSteps;
        bool moves;
    };
    const Case cases[] = {
        {"an opponent 0.5 in front on the ground: stops at once", true, 0.0f, 1, false},
        {"an opponent 0.5 in front 1.5 up: six steps", true, 1.5f, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play options;
        options.poke = [&](int step, LCharacter& lirae, LCharacter* opponent, LCharacter*) {
            if (step == 2)
                lirae.gauge1 = 1000;
            // The opponent is put back in front of her after each step of motions 2040 and 2041,
            // so the distance stays 0.5 however far she dashes. Only the height tells the two
            // cases apart: at 0 the opponent is in reach, at 1.5 it is not.
            if (c.placeOpponent && opponent && (lirae.motionId == 2040 || lirae.motionId == 2041)) {
                opponent->position.x = lirae.position.x + 0.5f;
                opponent->position.y = c.height;
            }
        };
        const LiraeRun run = play(head(120) + quarterForward(RUSH_INPUT, "2 3"), options);
        expectClean(run);
        const int dash = run.firstMotion(2041);
        const int strike = run.firstMotion(2042);
        ASSERT_GT(dash, 0);
        ASSERT_GT(strike, dash);
        EXPECT_EQ(strike - dash, c.dashSteps);
        EXPECT_EQ(run.at(strike).step, 20);
        // The full dash makes six moves of 0.2, which is 1.2 from the record before it to the
        // strike. When the opponent is in reach from the start the strike follows one step later,
        // and x must not have changed on that step.
        if (c.moves)
            EXPECT_NEAR(run.at(strike).x - run.at(dash - 1).x, 0.2f * 6, 1e-4f);
        else
            EXPECT_FLOAT_EQ(run.at(strike).x, run.at(dash).x) << "no move on the reaching step";
    }
}

// ---------------------------------------------------------------------------------------------
// The step special.

TEST(LiraeStep, TheFirstButtonFromFrameTwoPicksTheFollowUpWhichStartsWhenTheWindowOpens) {
    struct Case {
        const char* name;
        std::string presses; // relative steps after the start, as at() lines built below
        std::vector<std::pair<int, std::string>> buttons;
        std::uint16_t action;
    };
    // The press on step 3 comes well before the window, so the button has to be remembered until
    // then. With all three pressed together button 3 wins; after a first press on step 3, another
    // on step 5 no longer replaces it.
    const Case cases[] = {
        {"button 1: the standing strike", "", {{3, "1"}}, 87},
        {"button 2: the rising strike", "", {{3, "2"}}, 90},
        {"button 3: the dash strike", "", {{3, "3"}}, 92},
        {"3 before 2 before 1 on one step", "", {{3, "1 2 3"}}, 92},
        {"later presses change nothing", "", {{3, "1"}, {5, "3"}}, 87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presses are relative to the start of the move, which is known only after a run. This
        // one is played without them to find the step, and the real run then adds them.
        const LiraeRun plain = play(head(100) + quarterBack(RUSH_INPUT, "1"));
        const int s = plain.firstIn(78);
        ASSERT_GT(s, 0);
        std::string presses;
        for (const auto& [after, buttons] : c.buttons)
            presses += at(s + after, buttons);
        const LiraeRun run = play(head(100) + quarterBack(RUSH_INPUT, "1") + presses);
        expectClean(run);
        const int follow = run.firstIn(c.action);
        ASSERT_GT(follow, 0);
        EXPECT_EQ(run.at(follow - 1).actionId, 78);
        EXPECT_EQ(run.at(follow - 1).frame, 8) << "the window's first frame";
        EXPECT_EQ(run.at(follow).variant, 0);
        // The follow-up is an action of its own with its own row in the gain table, so the gauge
        // rises by 35, 45 or 55 on the step it starts, on top of what the step special gained at
        // its own start.
        EXPECT_EQ(run.at(follow).gauge1 - run.at(follow - 1).gauge1,
                  gaugeGainOf(LIRAE_GAIN_ROWS, c.action));
    }
}

TEST(LiraeStep, TheExFollowUpsGainNothing) {
    const LiraeRun plain =
        play(head(100) + quarterBack(RUSH_INPUT, "2 3"), {false, gaugeAt(1000), {}});
    const int s = plain.firstIn(82);
    ASSERT_GT(s, 0);
    // Each button leads to the EX counterpart of the plain follow-up: 89 for 87, 91 for 90 and 93
    // for 92. They keep strength 3 from the special, which has already paid, so the gauge is the
    // same before and after the start.
    for (const auto& [button, action] :
         std::vector<std::pair<std::string, std::uint16_t>>{{"1", 89}, {"2", 91}, {"3", 93}}) {
        SCOPED_TRACE(button);
        const LiraeRun run = play(head(100) + quarterBack(RUSH_INPUT, "2 3") + at(s + 3, button),
                                  {false, gaugeAt(1000), {}});
        expectClean(run);
        const int follow = run.firstIn(action);
        ASSERT_GT(follow, 0);
        EXPECT_EQ(run.at(follow).variant, 3);
        EXPECT_EQ(run.at(follow).gauge1, run.at(follow - 1).gauge1);
    }
}

// ---------------------------------------------------------------------------------------------
// The dive-kicks.

// The opponent put 1.0 behind Lirae (or in front) on every step of the motions listed.
Poke opponentSide(std::int32_t gauge, bool behind, std::vector<std::uint16_t> motions) {
    // Everything is captured by value because the list of motions belongs to a call that has ended
    // by the time the poke runs. Outside the listed motions the opponent is not touched, so its
    // place is forced only while the move decides which way to dive.
    return [=](int step, LCharacter& lirae, LCharacter* opponent, LCharacter*) {
        if (step == 2)
            lirae.gauge1 = static_cast<std::int16_t>(gauge);
        if (!opponent || std::find(motions.begin(), motions.end(), lirae.motionId) == motions.end())
            return;
        // The sign follows her facing, so behind means behind her back on either side: facing
        // left, ahead is -1 and an opponent behind her stands at her x plus 1.0. Only x is
        // changed, never the height.
        const float ahead = (lirae.facingFlags & LCharacter::FACING_LEFT) ? -1.0f : 1.0f;
        opponent->position.x = lirae.position.x + (behind ? -ahead : ahead);
    };
}

TEST(LiraeDiveKick, EachStrengthHoversAtTheTopOfItsJumpThenDivesByTheOpponentsSide) {
    for (std::uint8_t strength = 0; strength < 3; ++strength) {
        for (const bool behind : {false, true}) {
            SCOPED_TRACE("strength " + std::to_string(strength) + (behind ? " behind" : ""));
            const std::string button = std::to_string(strength + 1);
            const LiraeRun run = play(head(150) + downDown(RUSH_INPUT, button),
                                      {false, opponentSide(0, behind, {2330, 2331, 2332}), {}});
            expectClean(run);
            const int jump = run.firstMotion(2320);
            const int hover = run.firstMotion(2330 + strength);
            ASSERT_GT(jump, 0);
            ASSERT_GT(hover, jump);
            // She is still moving up on the last record of the jump, so the hover is not started
            // by falling. It then begins with a small upward speed of its own, 0.04, in place of
            // what the jump had left.
            EXPECT_GT(run.at(hover - 1).vy, 0.0f) << "rising until the hover's step";
            EXPECT_FLOAT_EQ(run.at(hover).vy, 0.04f);
            float top = 0.0f;
            for (int i = jump; i < hover; ++i)
                top = std::max(top, run.at(i).y);
            EXPECT_GE(run.at(hover).y, top) << "the hover starts at the jump's top";
            // The motion numbers combine side and strength: strength 2 dives with 2342 at an
            // opponent in front and with 2352 at one behind. The landing below is 2370 plus the
            // strength for both sides.
            const std::uint16_t dive =
                static_cast<std::uint16_t>((behind ? 2350 : 2340) + strength);
            const int diving = run.firstMotion(dive);
            ASSERT_GT(diving, hover);
            EXPECT_EQ(run.at(diving).step, 100);
            const int landing = run.firstMotion(static_cast<std::uint16_t>(2370 + strength));
            ASSERT_GT(landing, diving);
            EXPECT_EQ(run.at(landing).step, 210);
            // Effect 208 must not appear before the landing, so its first spawn is compared and
            // not just its presence. The sound is compared with the last playSe of the whole run,
            // which also shows that no other effect sound follows the landing.
            ASSERT_FALSE(run.effectSteps(208).empty());
            EXPECT_EQ(run.effectSteps(208).front(), landing);
            EXPECT_EQ(run.soundsWith("playSe").back(), std::to_string(landing) + " playSe(97,0)");
        }
    }
}

TEST(LiraeDiveKick, TheExRisesWhileAButtonIsHeldAndLandsWithoutAStrikeWhenHeldToTheGround) {
    const std::string ex = downDown(RUSH_INPUT, "2 3");
    // The jump brought down near the ground on its first step, so that it lands within the
    // 14 frames while button 3 is held.
    bool lowered = false;
    Play low;
    low.poke = [&lowered](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        if (step == 2)
            lirae.gauge1 = 1000;
        // The flag limits this to a single change, on the first rising step seen. With y at 0.05
        // and a small upward speed of 0.02 she comes down again within a few steps, while the
        // button is still held, which a normal jump would not do.
        if (lirae.motionId == 2321 && lirae.actionStep == 11 && !lowered) {
            lirae.position.y = 0.05f;
            lirae.velocity.y = 0.02f;
            lowered = true;
        }
    };
    const LiraeRun held = play(head(150) + ex + during(RUSH_INPUT + 3, 120, "3"), low);
    expectClean(held);
    const int jump = held.firstMotion(2321);
    ASSERT_GT(jump, 0);
    EXPECT_LT(held.firstMotion(2333), 0) << "no hover while held";
    // The end of the move is the first step after the jump with another action. The search runs
    // only if the move was seen at all; otherwise the answer is -1 and the assertion below fails
    // instead of reading a wrong step.
    const int end = held.firstIn(105, jump) < 0 ? -1 : [&] {
        for (int i = jump; i < held.size(); ++i)
            if (held.at(i).actionId != 105)
                return i;
        return -1;
    }();
    ASSERT_GT(end, jump);
    EXPECT_LE(end - jump, 14);
    EXPECT_NE(held.at(end).actionId, 1) << "the common landing, not the dive's stand";
    EXPECT_TRUE(held.effectSteps(209).empty()) << "no strike, no lightning";

    // Held through a jump that stays in the air: the rise ends after 14 frames all the same.
    const LiraeRun longHeld =
        play(head(150) + ex + during(RUSH_INPUT + 3, 120, "3"), {false, gaugeAt(1000), {}});
    expectClean(longHeld);
    const int longJump = longHeld.firstMotion(2321);
    ASSERT_GT(longJump, 0);
    EXPECT_EQ(longHeld.firstMotion(2333) - longJump, 14);

    // Let go after a few frames: the EX hovers, dives and lands in 2373 (opponent ahead) or
    // 2383 (behind).
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind" : "ahead");
        const LiraeRun run =
            play(head(180) + ex, {false, opponentSide(1000, behind, {2333, 2343, 2353}), {}});
        expectClean(run);
        const int hover = run.firstMotion(2333);
        ASSERT_GT(hover, 0);
        // The routine first accepts the release when it reads frame 4. The jump's first record
        // shows frame 1, so at least three steps lie between it and the hover.
        EXPECT_GE(hover - run.firstMotion(2321), 4 - 1) << "the release counts from frame 4";
        const int landing = run.firstMotion(behind ? 2383 : 2373);
        ASSERT_GT(landing, hover);
        // The EX lightning must come exactly once and on the landing's first step. Slot 1 then has
        // to hold the handle of that very spawn, since the landing fades the effect later through
        // that slot.
        ASSERT_EQ(run.effectSteps(209).size(), 1u);
        EXPECT_EQ(run.effectSteps(209).front(), landing);
        EXPECT_EQ(run.at(landing).effects[1], run.effectOn(landing, 209)->handle)
            << "the EX lightning kept in slot 1";
        // The countdown of ten runs on the landing's own steps (a hit-stop holds it).
        int faded = -1;
        for (int i = landing; i < run.size() && faded < 0; ++i)
            if (run.at(i).effectFading[1])
                faded = i;
        ASSERT_GT(faded, landing);
        // The fade falls on the step on which word 3 reaches 0, with 1 in the record just before.
        // Checking the word rather than a number of steps keeps the test right when a hit-stop
        // stretches the landing.
        EXPECT_EQ(run.at(faded).words[3], 0);
        EXPECT_EQ(run.at(faded - 1).words[3], 1);
    }
}

// A plain landing fades whatever slot 1 holds: here an endless effect an earlier move left.
TEST(LiraeDiveKick, APlainLandingFadesWhatAnEarlierMoveLeftInSlotOne) {
    std::uint32_t left = 0;
    Play options;
    options.poke = [&](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        // The effect is made after the record of step 30, and the command starts two steps later,
        // so it is already in slot 1 before the dive-kick begins. The -1 in the spawn belongs to
        // the endless effect the test wants, one that does not end before the landing.
        if (step == RUSH_INPUT) {
            left = spawnEffectAt(205, 0, 0, lirae.position, 0, -1, 0.0f);
            lirae.ownedEffectList[1] = left;
        }
    };
    const LiraeRun run = play(head(150) + downDown(RUSH_INPUT + 2, "1"), options);
    expectClean(run);
    // A slot without an effect is recorded as 0. Had the spawn failed, the comparison at the
    // landing would match an empty slot, so a zero handle has to be ruled out first.
    ASSERT_NE(left, 0u);
    const int landing = run.firstMotion(2370);
    ASSERT_GT(landing, 0);
    EXPECT_EQ(run.at(landing).effects[1], left);
    // The landing leaves the effect running at first: eight steps in it is not fading yet, and at
    // ten it is. The handle is the same as before the move, so it is the older effect that gets
    // faded and not one of the landing's own.
    EXPECT_FALSE(run.at(landing + 8).effectFading[1]);
    EXPECT_TRUE(run.at(landing + 10).effectFading[1]);
}

TEST(LiraeAirDiveKick, ReleasedOnTheLandingStepItRecoversInsteadOfStriking) {
    // A jump held at 1.5 up until step 29, then button 1 held from step 30 with down.
    const Poke high = [](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        if (step >= 24 && step <= 29 && lirae.actionId < 30) {
            lirae.position.y = 1.5f;
            lirae.velocity.y = 0.0f;
        }
    };
    const std::string jump = head(160) + at(20, "U") + during(28, 29, "D");
    const LiraeRun through = play(jump + during(30, 140, "D 1"), {false, high, {}});
    expectClean(through);
    const int start = through.firstIn(107);
    ASSERT_GT(start, 0);
    const int landed = through.firstMotion(2412);
    ASSERT_GT(landed, start) << "held to the ground: the landing recovery";
    EXPECT_EQ(through.at(landed).step, 200);
    EXPECT_EQ(through.at(landed).counterFlags & 0x01, 0);
    // With the button never released, the strike 2420 must not appear at all; the move goes
    // straight from its fall to the recovery. Down is still held as well, which is why she ends in
    // action 6.
    EXPECT_LT(through.firstMotion(2420), 0);
    const int crouch = through.firstIn(6, landed);
    ASSERT_GT(crouch, landed) << "then crouching";
    // Let go so that the step it lands on reads the release: still the recovery.
    bool sawRecoveryOnRelease = false;
    // Four runs let go around the known landing step, from three steps before it to the step
    // itself. Up to the release they are the same as the held run, so landed is the step on which
    // each would touch the ground.
    for (int last = landed - 3; last <= landed; ++last) {
        const LiraeRun run = play(jump + during(30, last, "D 1"), {false, high, {}});
        expectClean(run);
        const int strike = run.firstMotion(2420);
        const int recovery = run.firstMotion(2412);
        // All three conditions are needed for the case looked for: no strike, a recovery on the
        // same step as in the held run, and word 7 at 0 in the record just before the landing. At
        // least one of the four releases has to give it.
        if (strike < 0 && recovery == landed && run.at(landed - 1).words[7] == 0) {
            // The strike needs the release read before the landing step.
            sawRecoveryOnRelease = true;
        }
        // The releases tried may also give a strike. When one does, it has to start before the
        // landing step, so no strike ever begins on the ground.
        if (strike > 0) {
            EXPECT_LT(strike, landed) << "a release read before the landing strikes";
        }
    }
    EXPECT_TRUE(sawRecoveryOnRelease);
    const LiraeRun early = play(jump + during(30, 33, "D 1"), {false, high, {}});
    expectClean(early);
    const int strike = early.firstMotion(2420);
    ASSERT_GT(strike, 0) << "an early release strikes in the air";
    const int dive = early.firstMotion(2430);
    ASSERT_GT(dive, strike);
    ASSERT_GT(early.firstMotion(2450), dive);
}

// ---------------------------------------------------------------------------------------------
// The charging stance.

// The stance from step 30 with button 2 held until release (the step of the last hold).
std::string stanceHeldUntil(int release) {
    // The held part ends on step 31 and button 2 goes on from step 32, so that button is down
    // without a gap from step 30 to release. The direction and button 3 are let go; one button is
    // enough to keep the stance.
    return held("L", "2 3") + during(32, release, "2");
}

// Gauge 3 emptied at the start and its own refill held off, so that only the stance fills it.
Poke stanceGauges(std::int32_t channel = -1) {
    // The channel of -1 means that none is forced, and the fighter keeps what the sound call gave
    // it. The other values stand for channels the sound side could have handed out.
    return [channel](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        if (step == 2)
            LCharacter::setGauge3(lirae, 0);
        // The countdown is set back to 1000 after each step, so it never runs out and gauge 3 gets
        // no refill of its own. Every point it gains in the record then comes from the stance.
        lirae.gauge3RegenCountdown = 1000;
        // The channel is written only during the stance and only while the fighter has none, so a
        // channel already stored is not replaced. When the stance clears it, the next step puts it
        // back.
        if (channel >= 0 && lirae.actionId == 113 && lirae.loopSoundChannel == -1)
            lirae.loopSoundChannel = channel;
    };
}

TEST(LiraeStance, TheGaugesFillByTheHeldCountAndTheLoopSoundRepeatsEveryThreeHundred) {
    const LiraeRun run = play(head(470) + stanceHeldUntil(440), {false, stanceGauges(), {}});
    expectClean(run);
    const int start = run.firstIn(113);
    ASSERT_GT(start, 0);
    EXPECT_EQ(run.at(start).variant, 3);
    EXPECT_EQ(run.at(start).gauge1 - run.at(start - 1).gauge1, 20);
    ASSERT_EQ(run.effectSteps(205).size(), 1u);
    EXPECT_EQ(run.at(start).effects[0], run.effectOn(run.effectSteps(205).front(), 205)->handle);
    int heldSteps = 0;
    int wrapped = -1;
    for (int i = start + 1; i < run.size(); ++i) {
        const Snap& before = run.at(i - 1);
        const Snap& now = run.at(i);
        // Only pairs of records that are both in the held phase are compared. The step that enters
        // the phase and the one that leaves it do other work as well, so their gauge changes don't
        // follow the rule.
        if (before.step != 10 || now.step != 10)
            continue;
        ++heldSteps;
        // The count in the earlier record is the one the routine read on this step, so the
        // expected gains are looked up with it and not with the count it left behind.
        const std::int32_t count = before.words[3];
        SCOPED_TRACE("held " + std::to_string(count));
        // Gauge 1 gains 2 on counts up to 29, 3 from 30 to 59 and 4 from 60 on. Gauge 3 joins at
        // 60 but only on every fourth count, so on 60, 64 and 68, and gauge 2 gains 6 on each
        // count from 90.
        EXPECT_EQ(now.gauge1 - before.gauge1, count < 30 ? 2 : count < 60 ? 3 : 4);
        EXPECT_EQ(now.gauge3 - before.gauge3, count >= 60 && count % 4 == 0 ? 1 : 0);
        EXPECT_EQ(now.gauge2 - before.gauge2, count >= 90 ? 6 : 0);
        if (count == 359) {
            wrapped = i;
            EXPECT_EQ(now.words[3], 300) << "the count goes back to 300";
        }
        if (count >= 1 && count < 359) {
            EXPECT_EQ(now.words[3], count + 1);
        }
    }
    // The hold has to be long enough to reach the count of 359 and go on past it. Without these
    // two checks a stance that ended early would skip the comparisons above and still pass.
    EXPECT_GT(heldSteps, 370);
    EXPECT_GT(wrapped, 0);
    // The loop's sound on held counts 16 and 316; the routine keeps nothing of it in the words.
    std::vector<std::int32_t> countsAtPlay;
    // As with the gauges, the count belonging to a sound is taken from the record before it. The
    // start step is never 0, which has been asserted, so the index i - 1 is valid.
    for (int i = start; i < run.size(); ++i)
        for (const std::string& sound : run.steps[static_cast<std::size_t>(i)].sounds)
            if (sound == "playSe(151,0)")
                countsAtPlay.push_back(run.at(i - 1).words[3]);
    EXPECT_EQ(countsAtPlay, (std::vector<std::int32_t>{16, 316}));
    for (int i = start; i < run.size(); ++i)
        EXPECT_EQ(run.at(i).words[7], 0) << "no channel in the hashed words, step " << i;
    // The release: motion 2830, the aura fading, then the stand.
    const int release = run.firstMotion(2830);
    ASSERT_GT(release, start);
    EXPECT_TRUE(run.at(release).effectFading[0]);
    ASSERT_GT(run.firstIn(1, release), release);
}

TEST(LiraeStance, ReleasedBeforeSixteenNothingPlaysOrStops) {
    const LiraeRun run = play(head(120) + stanceHeldUntil(50), {false, stanceGauges(), {}});
    expectClean(run);
    const int release = run.firstMotion(2830);
    // The count is checked so that the test keeps its point: if the stance began earlier or
    // counted faster, a release on step 50 could come after the sound. With no sound started there
    // is also nothing to stop, so no stop call may appear.
    ASSERT_GT(release, 0);
    EXPECT_LT(run.at(release - 1).words[3], 16);
    EXPECT_TRUE(run.soundsWith("stopSeChannel").empty());
    for (const std::string& sound : run.soundsWith("playSe"))
        EXPECT_EQ(sound.find("playSe(151"), std::string::npos) << sound;
}

// The loop's channel is the sound side's: whichever channel the facade hands out, the battle's
// hash lines are the same.
TEST(LiraeStance, TheHashedStateIsTheSameWhicheverChannelTheLoopGot) {
    const std::string text = head(200) + stanceHeldUntil(150);
    // Three runs of one script that differ only in the channel stored on the fighter: the one the
    // sound call gave, 7 and 12. Their lines must match exactly, so the channel must not enter the
    // state the lines are made from.
    const LiraeRun none = play(text, {false, stanceGauges(), {}});
    const LiraeRun seven = play(text, {false, stanceGauges(7), {}});
    const LiraeRun twelve = play(text, {false, stanceGauges(12), {}});
    expectClean(none);
    expectClean(seven);
    // A failed expectClean does not end this test. Two runs that broke off in the same way could
    // have equal lines, so the comparison goes on only if the run really played through.
    ASSERT_EQ(seven.code, 0);
    EXPECT_EQ(none.lines, seven.lines);
    EXPECT_EQ(none.lines, twelve.lines);
    // Equal lines prove nothing if the channel was never stored. At least one record has to show
    // 7, which means the poke took effect and the runs did differ in that field.
    bool sawChannel = false;
    for (int i = 0; i < seven.size(); ++i)
        sawChannel |= seven.at(i).loopChannel == 7;
    EXPECT_TRUE(sawChannel);
}

// ---------------------------------------------------------------------------------------------
// The supers.

constexpr int SUPER_INPUT = 30;

// The super from step 30 with gauge 1 set after step 2; the step its window opened (motion 3011
// or 3211) from a first run without presses.
int windowStep(const std::string& super, std::int32_t gauge, std::uint16_t windowMotion) {
    // The answer is -1 when the motion never comes, so callers assert it before they add offsets
    // to it. It is valid for another run only if that run has the same seed, command and gauge up
    // to the window.
    const LiraeRun run = play(head(200) + super, {false, gaugeAt(gauge), {}});
    EXPECT_EQ(run.code, 0) << run.error;
    return run.firstMotion(windowMotion);
}

// The calls come out in the order of the steps and, within a step, in the order they were
// recorded, so a test can match the first to the opening and the later ones to the level-ups.
std::vector<RecordedCameraCall> cameraOf(const LiraeRun& run, RecordedCameraCall::Kind kind) {
    std::vector<RecordedCameraCall> calls;
    for (const Step& step : run.steps)
        for (const RecordedCameraCall& call : step.camera)
            if (call.kind == kind)
                calls.push_back(call);
    return calls;
}

// The steps on which the level went up.
std::vector<int> levelUps(const LiraeRun& run) {
    // A level-up is a rise of the strength between two records in a row, counted only when the
    // later one is in one of the two supers. The supers start at level 0, so the start itself is
    // never taken for one.
    std::vector<int> steps;
    for (int i = 1; i < run.size(); ++i)
        if (run.at(i).variant > run.at(i - 1).variant &&
            (run.at(i).actionId == 197 || run.at(i).actionId == 208))
            steps.push_back(i);
    return steps;
}

TEST(LiraeSupers, EachPressOfTheThreeButtonsAfterAReleaseRaisesTheLevelOnceUpToTwo) {
    const std::string super = dashSuperInput(SUPER_INPUT);
    const int w = windowStep(super, 3000, 3011);
    ASSERT_GT(w, 0);
    // The first press is held for seven steps and may count only once. The second comes after a
    // release and gives level 2. The third finds the top level reached and the gauge empty, and
    // must change nothing.
    const std::string presses = during(w + 2, w + 8, "1 2 3") + during(w + 18, w + 20, "1 2 3") +
                                during(w + 32, w + 33, "1 2 3");
    const LiraeRun run = play(head(300) + super + presses, {false, gaugeAt(3000), {}});
    expectClean(run);
    const int start = run.firstIn(197);
    ASSERT_GT(start, 0);
    // The super costs 1000 and each level another 1000, so 3000 goes to 2000 at the start, then to
    // 1000 and to 0. Exactly two levels can be paid for.
    EXPECT_EQ(run.at(start).gauge1, 2000);
    EXPECT_NE(run.at(start).counterFlags & 0x01, 0);
    const std::vector<int> ups = levelUps(run);
    ASSERT_EQ(ups.size(), 2u) << "held once: one level; pressed again: a second; then none";
    // The level rises one or two steps after the press begins, not on the step of the press
    // itself. The second level must come after step w + 18, so the long first hold can't have
    // caused it.
    EXPECT_GT(ups[0], w + 2);
    EXPECT_LE(ups[0], w + 4);
    EXPECT_GT(ups[1], w + 18);
    EXPECT_EQ(run.at(ups[0]).gauge1, 1000);
    EXPECT_EQ(run.at(ups[1]).gauge1, 0);
    for (const int up : ups) {
        EXPECT_NE(run.effectOn(up, 204), nullptr);
        EXPECT_NE(
            std::find(run.steps[up].sounds.begin(), run.steps[up].sounds.end(), "playSe(11,0)"),
            run.steps[up].sounds.end());
    }
    // The cameras: the opening's, then one per level-up; the shakes of the level-ups.
    const std::vector<RecordedCameraCall> events = cameraOf(run, RecordedCameraCall::Kind::EVENT);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events[0].zoom, 1.2f);
    EXPECT_EQ(events[0].frames, 80);
    EXPECT_FLOAT_EQ(events[1].offset.y, -0.8f);
    EXPECT_FLOAT_EQ(events[1].zoom, 1.3f);
    EXPECT_FLOAT_EQ(events[2].offset.y, -1.4f);
    EXPECT_FLOAT_EQ(events[2].zoom, 1.4f);
    const std::vector<RecordedCameraCall> shakes = cameraOf(run, RecordedCameraCall::Kind::SHAKE);
    // Other shakes may follow during the ending, so only the first two are compared: 0.06 for the
    // first level and a stronger 0.1 for the second. The event cameras are counted exactly.
    ASSERT_GE(shakes.size(), 2u);
    EXPECT_FLOAT_EQ(shakes[0].amplitude, 0.06f);
    EXPECT_FLOAT_EQ(shakes[1].amplitude, 0.1f);
    // Level 2's ending: the pose with the burst and flash, the 18-step dash with effect 212
    // kept in slot 2, the recovery.
    const int pose = run.firstMotion(3120);
    ASSERT_GT(pose, 0);
    EXPECT_NE(run.effectOn(pose, 206), nullptr);
    EXPECT_EQ(run.at(pose).flashTimer, 11) << "flash 12, counted once in its step";
    // The flag is cleared for the pose and has to be back at the recovery, so projectiles are kept
    // from hitting her only over the strike. A recovery that did not restore it would leave her
    // that way after the super.
    EXPECT_EQ(run.at(pose).hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE, 0);
    const int dash = run.firstMotion(3130);
    const int recovery = run.firstMotion(3140);
    ASSERT_GT(dash, pose);
    // The length is read from the counter in word 4: 18 on the dash's first record, 1 on its last
    // and 0 once the recovery begins. Effect 212 lives just as long, kept in slot 2 from the first
    // dash step and fading at the recovery.
    EXPECT_EQ(run.at(dash).words[4], 18) << "18 dash frames (a hit-stop holds the count)";
    EXPECT_EQ(run.at(recovery).words[4], 0);
    EXPECT_EQ(run.at(recovery - 1).words[4], 1);
    EXPECT_EQ(run.at(dash).effects[2], run.effectOn(dash, 212)->handle);
    EXPECT_NE(run.at(recovery).hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE, 0);
    EXPECT_TRUE(run.at(recovery).effectFading[2]);
    ASSERT_GT(run.firstIn(1, recovery), recovery);
}

TEST(LiraeSupers, ALevelUpLateInTheWindowKeepsItOpenTwentyMoreSteps) {
    const std::string super = comboSuperInput(SUPER_INPUT);
    const int w = windowStep(super, 2000, 3211);
    ASSERT_GT(w, 0);
    const LiraeRun plain = play(head(250) + super, {false, gaugeAt(2000), {}});
    EXPECT_EQ(plain.firstMotion(3212) - w, 60) << "the window lasts 60 steps";
    // Exactly 1000 left after the cost: one level-up, the gauge at 0, a second press nothing.
    const LiraeRun run =
        play(head(250) + super + during(w + 54, w + 55, "1 2 3") + during(w + 66, w + 67, "1 2 3"),
             {false, gaugeAt(2000), {}});
    expectClean(run);
    const std::vector<int> ups = levelUps(run);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(run.at(ups[0]).gauge1, 0);
    EXPECT_EQ(run.at(ups[0]).words[6], 19) << "raised to 20, then counted";
    EXPECT_EQ(run.firstMotion(3212), ups[0] + 19);
    EXPECT_EQ(run.firstMotion(3221), run.firstMotion(3212) + 12) << "level 1's string";
}

TEST(LiraeSupers, TheDashSuperMovesAtTheSlowSpeedOnceGuarded) {
    const std::string super = dashSuperInput(SUPER_INPUT);
    const LiraeRun plain = play(head(300) + super, {false, gaugeAt(1000), {}});
    expectClean(plain);
    const int dash = plain.firstMotion(3030);
    ASSERT_GT(dash, 0);
    EXPECT_EQ(plain.firstMotion(3040) - dash, 6);
    // The guarded contact is placed on the third record of the dash. That leaves steps at the
    // normal speed before it and steps at the slow speed after it, so one run shows both.
    Play options{
        false,
        gaugeAt(1000),
        {{dash + 2, FighterRole{0, true}, InjectedContactKind::GUARDED, FighterRole{1, true}, {}}}};
    const LiraeRun run = play(head(300) + super, options);
    expectClean(run);
    ASSERT_EQ(run.firstMotion(3030), dash);
    for (int i = dash + 1; i < dash + 6; ++i) {
        SCOPED_TRACE("dash step " + std::to_string(i - dash));
        const Snap& before = run.at(i - 1);
        const float moved = run.at(i).x - before.x;
        // Which speed applies is decided by the record before the step, because that is the state
        // the routine reads. The contact shows up in record dash + 2, so the first slow step is
        // dash + 3, with the speed taken from the bits in word 5.
        if (before.guardedTarget != 0)
            EXPECT_NEAR(moved, liraeWordBits(before.words[5]), 1e-5f);
        else
            EXPECT_NEAR(moved, before.vx, 1e-5f);
    }
    EXPECT_EQ(run.at(dash + 1).guardedTarget, 0u);
    EXPECT_NE(run.at(dash + 2).guardedTarget, 0u) << "the contact of step dash + 2";
    EXPECT_NEAR(liraeWordBits(run.at(dash).words[5]), 0.2f, 1e-6f);
}

// The combo super's string of a level frame by frame: frame n of its motion is read on the step
// after the record showing it.
struct ComboFrames {
    const LiraeRun& run;
    std::uint16_t motion;
    // The step that reads frame n; -1 when none does.
    int stepOf(std::int32_t n) const {
        for (int i = 1; i < run.size(); ++i)
            if (run.at(i - 1).motionId == motion && run.at(i - 1).frame == n &&
                run.at(i).actionId == 208)
                return i;
        return -1;
    }
    // The distance moved on the step that reads frame n, along x and so forward for a fighter
    // facing right. A frame that was never read gives -1.0, which is no distance the tests expect,
    // so a missing frame fails the comparison.
    float moved(std::int32_t n) const {
        const int k = stepOf(n);
        return k < 0 ? -1.0f : run.at(k).x - run.at(k - 1).x;
    }
};

// The first shake of the step, or null when there is none. Its raised flag tells whether the call
// lifted the shake then running, so a call without effect is still recorded and can be checked.
const RecordedCameraCall* shakeOn(const LiraeRun& run, int step) {
    for (const RecordedCameraCall& call : run.steps[static_cast<std::size_t>(step)].camera)
        if (call.kind == RecordedCameraCall::Kind::SHAKE)
            return &call;
    return nullptr;
}

TEST(LiraeSupers, TheComboSuperPlaysItsLevelsStringStepByStep) {
    const std::string super = comboSuperInput(SUPER_INPUT);
    // Level 0: found first, then played again with contacts read on frames 20, 21 and 60.
    const LiraeRun first = play(head(300) + super, {false, gaugeAt(1000), {}});
    expectClean(first);
    const ComboFrames plainFrames{first, 3220};
    const int f20 = plainFrames.stepOf(20), f21 = plainFrames.stepOf(21),
              f60 = plainFrames.stepOf(60);
    ASSERT_GT(f20, 0);
    const LiraeRun run =
        play(head(300) + super, {false, gaugeAt(1000), damageOn({f20 - 1, f21 - 1, f60 - 1})});
    expectClean(run);
    const ComboFrames frames{run, 3220};
    ASSERT_EQ(frames.stepOf(20), f20);
    const int aura = run.effectSteps(210).front();
    EXPECT_EQ(run.at(aura).effects[3], run.effectOn(aura, 210)->handle);
    for (std::int32_t n = 2; n <= 66; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        // The string moves in three stretches: six frames of 0.02, six of 0.04 and ten of 0.03,
        // which makes 0.66 in all. On the frames between them she must stand still, so the
        // expected value there is 0 and not left unchecked.
        const float expected = n >= 5 && n <= 10    ? 0.02f
                               : n >= 27 && n <= 32 ? 0.04f
                               : n >= 39 && n <= 48 ? 0.03f
                                                    : 0.0f;
        EXPECT_NEAR(frames.moved(n), expected, 1e-5f);
        const int k = frames.stepOf(n);
        EXPECT_EQ((run.at(k).counterFlags & 0x02) != 0, n >= 7);
        EXPECT_EQ(run.at(k).effectFading[3], false);
    }
    EXPECT_TRUE(run.at(frames.stepOf(67)).effectFading[3]) << "the aura fades on frame 67";
    // A contact shakes the camera by 0.04 early in the string and by 0.08 late in it. The second
    // one comes a single frame after the first, so it asks for a shake no stronger than the one
    // running and is recorded as not raised.
    const RecordedCameraCall* early = shakeOn(run, f20);
    ASSERT_NE(early, nullptr);
    EXPECT_FLOAT_EQ(early->amplitude, 0.04f);
    EXPECT_TRUE(early->raised);
    const RecordedCameraCall* again = shakeOn(run, f21);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->raised) << "no higher than the running shake";
    const RecordedCameraCall* late = shakeOn(run, f60);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(late->amplitude, 0.08f);
    EXPECT_TRUE(late->raised);
    EXPECT_EQ(shakeOn(run, f21 + 1), nullptr) << "the contact is cleared after its shake";
}

TEST(LiraeSupers, TheComboSupersFirstLevelDashesThenRisesWithDustAndNoFlash) {
    const std::string super = comboSuperInput(SUPER_INPUT);
    const int w = windowStep(super, 2000, 3211);
    ASSERT_GT(w, 0);
    const std::string press = during(w + 2, w + 8, "1 2 3");
    const LiraeRun first = play(head(480) + super + press, {false, gaugeAt(2000), {}});
    expectClean(first);
    ASSERT_EQ(levelUps(first).size(), 1u);
    EXPECT_LT(first.firstMotion(3320), 0);
    // This string has its own motion, 3221, and its own frame numbers. The run without contacts
    // gives the steps of frames 60 and 116, one for the weaker shake and one for the stronger.
    const ComboFrames plainFrames{first, 3221};
    const int f60 = plainFrames.stepOf(60), f116 = plainFrames.stepOf(116);
    ASSERT_GT(f60, 0);
    ASSERT_GT(f116, 0);
    const LiraeRun run =
        play(head(480) + super + press, {false, gaugeAt(2000), damageOn({f60 - 1, f116 - 1})});
    expectClean(run);
    const ComboFrames frames{run, 3221};
    ASSERT_EQ(frames.stepOf(60), f60);
    EXPECT_EQ(run.at(f60).gauge1, 0);
    for (std::int32_t n = 2; n <= 84; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        // The dash starts on frame 27 at 0.1 and loses an eighteenth of that on each frame: 0.0944
        // on frame 28 and about 0.0167 on frame 42. It is cut off there and not run down to zero,
        // so frame 43 already expects 0.
        const float expected = n >= 3 && n <= 8     ? 0.02f
                               : n >= 15 && n <= 18 ? 0.01f
                               : n >= 53 && n <= 58 ? 0.04f
                               : n >= 27 && n <= 42 ? 0.1f - (n - 27) * (0.1f / 18.0f)
                                                    : 0.0f;
        EXPECT_NEAR(frames.moved(n), expected, 1e-5f);
        EXPECT_EQ((run.at(frames.stepOf(n)).counterFlags & 0x02) != 0, n >= 7);
    }
    // Frame 85 sets the upward speed, but the height is not moved until frame 91. The two are
    // checked separately, because applying the speed at once would lift her off the ground six
    // frames early.
    const int rise = frames.stepOf(85);
    ASSERT_GT(rise, 0);
    EXPECT_NEAR(run.at(rise).vy, 0.08f, 1e-6f);
    EXPECT_FLOAT_EQ(run.at(rise).y, run.at(rise - 1).y) << "y moves only from frame 91";
    EXPECT_NEAR(frames.moved(88), 0.0f, 1e-6f) << "the slide waits for frame 89";
    // The slide has its own slowing: 0.06 on frame 89, then a twenty-fourth of that less on each
    // frame, so 0.0575 on frame 90. It begins while she is still on the ground.
    EXPECT_NEAR(frames.moved(89), 0.06f, 1e-5f);
    EXPECT_NEAR(frames.moved(90), 0.06f - 0.06f / 24.0f, 1e-5f);
    // Both dust effects come on frame 90, the last one at ground height. The y is compared with
    // the rise step's to show she has not left the ground yet.
    const int dust = frames.stepOf(90);
    EXPECT_NE(run.effectOn(dust, 28), nullptr);
    EXPECT_NE(run.effectOn(dust, 27), nullptr);
    EXPECT_FLOAT_EQ(run.at(dust).y, run.at(rise).y);
    EXPECT_GT(run.at(frames.stepOf(91)).y, run.at(dust).y);
    EXPECT_FALSE(run.at(frames.stepOf(118)).effectFading[3]);
    EXPECT_TRUE(run.at(frames.stepOf(119)).effectFading[3]) << "the aura fades on frame 119";
    const RecordedCameraCall* early = shakeOn(run, f60);
    ASSERT_NE(early, nullptr);
    EXPECT_FLOAT_EQ(early->amplitude, 0.04f);
    const RecordedCameraCall* late = shakeOn(run, f116);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(late->amplitude, 0.08f);
    // A flash of 12 would show as 11 in its first record, so a timer that stays below 11 from the
    // start of the string to the end of the run means none was started.
    for (int i = run.firstMotion(3221); i >= 0 && i < run.size(); ++i)
        EXPECT_LT(run.at(i).flashTimer, 11) << "no flash at level 1, step " << i;
}

TEST(LiraeSupers, TheComboSupersTopLevelPushesRisesWithDustAndFlashesOnFrame207) {
    const std::string super = comboSuperInput(SUPER_INPUT);
    const int w = windowStep(super, 3000, 3211);
    ASSERT_GT(w, 0);
    // Two separate short presses, with the buttons released between them, give the two levels. The
    // gauge of 3000 pays for the super and both of them.
    const std::string presses = during(w + 2, w + 3, "1 2 3") + during(w + 14, w + 15, "1 2 3");
    const LiraeRun run = play(head(480) + super + presses, {false, gaugeAt(3000), {}});
    expectClean(run);
    ASSERT_EQ(levelUps(run).size(), 2u);
    const int top = run.firstMotion(3320);
    ASSERT_GT(top, 0);
    EXPECT_NE(run.effectOn(top, 206), nullptr);
    const ComboFrames frames{run, 3320};
    // The short push on frames 65 and 66 keeps its full 0.1, while the dash on frame 27 starts at
    // the same 0.1 but slows from the next frame on, to about 0.0944. Comparing two frames of each
    // tells the steady one from the slowing one.
    EXPECT_NEAR(frames.moved(65), 0.1f, 1e-5f) << "the short push";
    EXPECT_NEAR(frames.moved(66), 0.1f, 1e-5f);
    EXPECT_NEAR(frames.moved(27), 0.1f, 1e-5f) << "the dash's first frame";
    EXPECT_NEAR(frames.moved(28), 0.1f - 0.1f / 18.0f, 1e-5f);
    // The same pattern as at level 1, 42 frames later: the speed is set on frame 127, the dust
    // comes on frame 132 and the height changes from frame 133.
    const int rise = frames.stepOf(127);
    ASSERT_GT(rise, 0);
    EXPECT_NEAR(run.at(rise).vy, 0.08f, 1e-6f);
    EXPECT_FLOAT_EQ(run.at(rise).y, run.at(rise - 1).y) << "y moves only from frame 133";
    const int dust = frames.stepOf(132);
    EXPECT_NE(run.effectOn(dust, 28), nullptr);
    EXPECT_NE(run.effectOn(dust, 27), nullptr);
    EXPECT_GT(run.at(frames.stepOf(133)).y, run.at(frames.stepOf(132)).y);
    // At this level the flag 0x02 is not set before frame 123, where the two lower strings have it
    // from frame 7. The record of frame 122 pins down the exact edge.
    EXPECT_EQ((run.at(frames.stepOf(122)).counterFlags & 0x02), 0);
    EXPECT_NE((run.at(frames.stepOf(123)).counterFlags & 0x02), 0);
    EXPECT_TRUE(run.at(frames.stepOf(163)).effectFading[3]);
    EXPECT_EQ(run.at(frames.stepOf(207)).flashTimer, 11) << "flash 12 on frame 207";
    EXPECT_LT(run.at(frames.stepOf(206)).flashTimer, 11);
}

// ---------------------------------------------------------------------------------------------
// Lirae as side 0's partner of character 1, against character 1, called by button 4.

std::string partnerHead(int steps) {
    // Side 0's main fighter is character 1 in these battles and Lirae is its partner. The lirae
    // field of each step, and with it run.at(), therefore describes character 1, and the helpers
    // below read the partner's record instead.
    return "seed 31\nstage 1\nplay 4\nmain 0 1\npartner 0 16\nmain 1 1\n"
           "training 0 gauge1 6 gauge2 4\nsteps " +
           std::to_string(steps) + "\n";
}

// The partner's steps of a run (side 0's partner).
int partnerFirst(const LiraeRun& run, std::uint16_t action, int from = 0) {
    // An absent partner is recorded with action 0, and exists is not looked at here, so this
    // search is meant for actions other than 0. The partner's moves all have higher numbers. A
    // negative from is raised to 0, as in the run's own searches.
    for (int i = std::max(from, 0); i < run.size(); ++i)
        if (run.steps[static_cast<std::size_t>(i)].partner.actionId == action)
            return i;
    return -1;
}
int partnerMotion(const LiraeRun& run, std::uint16_t motion, int from = 0) {
    for (int i = std::max(from, 0); i < run.size(); ++i)
        if (run.steps[static_cast<std::size_t>(i)].partner.motionId == motion)
            return i;
    return -1;
}
const Snap& partnerAt(const LiraeRun& run, int i) {
    return run.steps[static_cast<std::size_t>(i)].partner;
}

TEST(LiraePartner, TheEntryLandsByTheVariantForEitherFacingOfTheCaller) {
    struct Case {
        const char* name;
        std::uint8_t variant;
        bool callerLeft;
        bool withTarget;
        bool target; // the anchor is the target's x
        float offset;
    };
    // Variants 1 and 3 land a little behind the caller, and variant 2 lands 0.8 short of the
    // target. The side changes with the caller's facing, so each offset appears once with each
    // sign. Without a target variant 2 falls back on the caller's own x, with no offset at all.
    const Case cases[] = {
        {"variant 1, right", 1, false, true, false, -0.2f},
        {"variant 1, left", 1, true, true, false, 0.2f},
        {"variant 2, right", 2, false, true, true, -0.8f},
        {"variant 2, left", 2, true, true, true, 0.8f},
        {"variant 2 without its target: the caller's x", 2, false, false, false, 0.0f},
        {"variant 2 without its target, left", 2, true, false, false, 0.0f},
        {"variant 3, right", 3, false, true, false, -0.1f},
        {"variant 3, left", 3, true, true, false, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 position, velocity;
        float callerX = 0.0f, targetX = 0.0f;
        std::uint16_t motion = 0;
        bool facingLeft = false;
        Play options;
        options.poke = [&](int step, LCharacter& caller, LCharacter* opponent,
                           LCharacter* partner) {
            // The battle only supplies real fighters with valid handles. On step 20 the poke sets
            // up the case, calls the entry hook directly and copies the result at once, before any
            // step can move the partner. If a fighter were missing, motion would stay 0 and fail
            // the first check.
            if (step != 20 || !opponent || !partner)
                return;
            if (c.callerLeft)
                caller.facingFlags |= LCharacter::FACING_LEFT;
            else
                caller.facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_LEFT);
            partner->partnerVariant = c.variant;
            partner->mainFighter = caller.handle;
            partner->partnerTarget = c.withTarget ? opponent->handle : 0;
            callerX = caller.position.x;
            targetX = opponent->position.x;
            liraePartnerEnter(partner);
            position = partner->position;
            velocity = partner->velocity;
            motion = partner->motionId;
            facingLeft = (partner->facingFlags & LCharacter::FACING_LEFT) != 0;
        };
        const LiraeRun run = play(partnerHead(30), options);
        ASSERT_EQ(run.code, 0) << run.error;
        // The landing point is the anchor plus the offset, and the entry starts 3.4 behind it, on
        // the side away from where the caller faces. With the caller at 0 facing right, variant 1
        // lands at -0.2 and starts at -3.6.
        const float landing = (c.target ? targetX : callerX) + c.offset;
        EXPECT_EQ(motion, 740);
        EXPECT_NEAR(position.x, landing + (c.callerLeft ? 3.4f : -3.4f), 1e-5f);
        EXPECT_FLOAT_EQ(position.y, 2.0f);
        EXPECT_FLOAT_EQ(position.z, 0.0f);
        // The speed has to bring her exactly to the landing point in 16 steps: 3.4 / 16 is 0.2125
        // along x, and from a height of 2.0 the fall is 0.125 a step, so both are covered at the
        // same moment.
        EXPECT_NEAR(position.x + 16.0f * velocity.x, landing, 1e-4f) << "16 steps to land";
        EXPECT_FLOAT_EQ(velocity.y, -2.0f / 16.0f);
        EXPECT_EQ(facingLeft, c.callerLeft);
    }
}

TEST(LiraePartner, VariantZeroEntersTheCommonWayAndNoCallerMovesNothing) {
    Vec3 ours, common, untouched, before;
    Play options;
    options.poke = [&](int step, LCharacter& caller, LCharacter* opponent, LCharacter* partner) {
        if (step != 20 || !opponent || !partner)
            return;
        partner->partnerVariant = 0;
        partner->mainFighter = caller.handle;
        partner->partnerTarget = opponent->handle;
        // All three calls are made within one poke, and the position is put back before each, so
        // that they start from the same place. Otherwise the second entry would be measured from
        // where the first had put her.
        const Vec3 start = partner->position;
        liraePartnerEnter(partner);
        ours = partner->position;
        partner->position = start;
        LCharacter::defaultPartnerEnter(partner);
        common = partner->position;
        partner->position = start;
        before = start;
        partner->partnerVariant = 1;
        // A handle of 0 stands for no caller. The variant is 1, which would place her relative to
        // the caller, so an unchanged position shows that the missing caller is noticed before
        // anything is moved.
        partner->mainFighter = 0;
        liraePartnerEnter(partner);
        untouched = partner->position;
    };
    const LiraeRun run = play(partnerHead(30), options);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_FLOAT_EQ(ours.x, common.x);
    EXPECT_FLOAT_EQ(ours.y, common.y);
    EXPECT_FLOAT_EQ(untouched.x, before.x);
    EXPECT_FLOAT_EQ(untouched.y, before.y);
}

TEST(LiraePartner, VariantTwoLandsIntoItsLandingMotionBeforeTheAttack) {
    const LiraeRun run = play(partnerHead(300) + at(40, "3 4"));
    expectClean(run);
    const int enter = partnerMotion(run, 740);
    // The search starts at the entry, so that only a landing after it counts. Should the entry be
    // missing, the -1 makes this search from the beginning, and the assertions that follow still
    // report it.
    const int landed = partnerMotion(run, 750, enter);
    const int attack = partnerFirst(run, 309);
    ASSERT_GT(enter, 0);
    ASSERT_GT(landed, enter);
    ASSERT_GT(attack, landed);
    EXPECT_NEAR(partnerAt(run, landed).y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(partnerAt(run, landed).vx, 0.0f);
    EXPECT_GE(attack - landed, 9) << "the attack waits for the landing motion's end";
    // Attack 3, the rising strike: motion 7310, then the exit once grounded with it finished.
    EXPECT_EQ(partnerAt(run, attack).motionId, 7310);
    const int exit = partnerFirst(run, 314, attack);
    ASSERT_GT(exit, attack);
    // The last record of the attack has to be on the ground, since the exit waits for the landing.
    // The highest point is checked as well: a strike that never left the ground would meet the
    // first condition without any effort.
    EXPECT_NEAR(partnerAt(run, exit - 1).y, 0.0f, 1e-3f);
    float top = 0.0f;
    for (int i = attack; i < exit; ++i)
        top = std::max(top, partnerAt(run, i).y);
    EXPECT_GT(top, 0.1f) << "it rose";
}

TEST(LiraePartner, AttackTwoStrikesItsFollowUpFromFrame26AndAttackOneStepsForward) {
    // The buttons held with button 4 choose the attack: 2 and 4 give action 308 here, 3 and 4 gave
    // 309 above, and button 4 alone gives 307 below.
    const LiraeRun rush = play(partnerHead(300) + at(40, "2 4"));
    expectClean(rush);
    const int attack = partnerFirst(rush, 308);
    ASSERT_GT(attack, 0);
    EXPECT_EQ(partnerAt(rush, attack).motionId, 7210);
    EXPECT_NE(partnerAt(rush, attack).throwHoldFlags & LCharacter::PUSHABLE, 0);
    const int blow = partnerMotion(rush, 7220, attack);
    ASSERT_GT(blow, attack);
    // The record before the blow shows the frame the routine read when it changed motion, so 26 is
    // the first frame on which the follow-up came. After it she must still reach her exit, action
    // 314.
    EXPECT_EQ(partnerAt(rush, blow - 1).frame, 26);
    ASSERT_GT(partnerFirst(rush, 314, blow), blow);
    const LiraeRun step = play(partnerHead(300) + at(40, "4"));
    expectClean(step);
    const int first = partnerFirst(step, 307);
    ASSERT_GT(first, 0);
    EXPECT_EQ(partnerAt(step, first).motionId, 7110);
    ASSERT_GT(partnerFirst(step, 314, first), first);
}

TEST(LiraePartner, AttackFourAlwaysRunsTheTopLevelsEighteenStepDash) {
    Play options;
    // Button 4 alone would lead to attack 1. The variant is overwritten while the partner is in
    // action 305, before the attack is chosen, and so turns the call into attack 4.
    options.poke = [](int, LCharacter&, LCharacter*, LCharacter* partner) {
        if (partner && partner->actionId == 305)
            partner->partnerVariant = 3;
    };
    const LiraeRun run = play(partnerHead(400) + at(40, "4"), options);
    expectClean(run);
    const int attack = partnerFirst(run, 311);
    ASSERT_GT(attack, 0);
    EXPECT_EQ(partnerAt(run, attack).motionId, 3010);
    // The attack carries level 2 from its first record, without any press or payment. Its window
    // lasts 10 steps where the player's own super has 60, and the 18-step dash follows as at the
    // top level.
    EXPECT_EQ(partnerAt(run, attack).variant, 2);
    const int window = partnerMotion(run, 3011, attack);
    const int end = partnerMotion(run, 3012, window);
    ASSERT_GT(window, attack);
    EXPECT_EQ(end - window, 10);
    const int dash = partnerMotion(run, 3130, end);
    ASSERT_GT(dash, end);
    EXPECT_EQ(partnerAt(run, dash).words[4], 18);
    EXPECT_EQ(partnerAt(run, dash).effects[2], run.effectOn(dash, 212)->handle);
    const int recovery = partnerMotion(run, 3140, dash);
    ASSERT_GT(recovery, dash);
    EXPECT_TRUE(partnerAt(run, recovery).effectFading[2]);
    EXPECT_TRUE(cameraOf(run, RecordedCameraCall::Kind::EVENT).empty()) << "no camera";
    ASSERT_GT(partnerFirst(run, 314, recovery), recovery);
}

// ---------------------------------------------------------------------------------------------
// Determinism over the committed battle.

std::string committedBattle() {
    return script_run::committedScript("lirae_versus_yessa.battle");
}

TEST(LiraeDeterminism, TheCommittedBattlePlaysAlikeTwiceWhateverChannelTheLoopGets) {
    const std::string text = committedBattle();
    // Without this check a script that could not be read would be noticed only through what
    // follows from it. The text is used for all the runs below, so they differ only in their
    // pokes.
    ASSERT_FALSE(text.empty());
    const LiraeRun first = script_run::playTwiceAlike([&] { return play(text); });
    expectClean(first);
    // What it ran: every special's actions, the stance past 90 held steps, both supers at each
    // level, and the partner's attacks.
    for (const std::uint16_t action : {70, 72, 73,  74,  78,  80,  81,  82,  87,  89,  90, 91,
                                       92, 93, 101, 103, 104, 105, 107, 109, 110, 111, 113})
        EXPECT_GT(first.firstIn(action), 0) << "action " << action;
    // The largest count seen in any stance of the battle. It has to pass 90 because that is where
    // gauge 2 starts to fill, so a shorter hold would leave that part of the routine out of the
    // comparison.
    int mostHeld = 0;
    for (int i = 0; i < first.size(); ++i)
        if (first.at(i).actionId == 113)
            mostHeld = std::max(mostHeld, first.at(i).words[3]);
    EXPECT_GT(mostHeld, 90);
    for (const std::uint16_t motion : {3220, 3221, 3320, 3030, 3031, 3130})
        EXPECT_GT(first.firstMotion(motion), 0) << "motion " << motion;
    for (const std::uint16_t action : {307, 308, 309})
        EXPECT_GT(partnerFirst(first, action), 0) << "partner action " << action;
    // The same battle with the loop's channel handed out as other channels would be while other
    // effects play, and the third call turned into attack 4: alike twice, and the hash lines of
    // the channel alone match the plain run's.
    Play busy;
    busy.poke = [](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        // The channel changes with the step on which it is missing, and the remainder keeps it
        // from SE_CHANNEL_FIRST up to the last of the SE_CHANNEL_COUNT effect channels.
        if (lirae.actionId == 113 && lirae.loopSoundChannel == -1)
            lirae.loopSoundChannel = SE_CHANNEL_FIRST + step % SE_CHANNEL_COUNT;
    };
    const LiraeRun channels = play(text, busy);
    EXPECT_EQ(channels.lines, first.lines);
    Play attack4 = busy;
    // The new poke calls the one in busy, which is captured by reference and lives to the end of
    // the test. Calling attack4's own poke instead would make it call itself without end.
    attack4.poke = [&busy](int step, LCharacter& lirae, LCharacter* opponent, LCharacter* partner) {
        busy.poke(step, lirae, opponent, partner);
        if (partner && partner->actionId == 305 && partner->partnerVariant == 2)
            partner->partnerVariant = 3;
    };
    // Turning a call into another attack changes the battle, so these lines can't be compared with
    // the first run's. The two plays are compared with each other, and the action check shows that
    // attack 4 did run.
    const LiraeRun fourth = script_run::playTwiceAlike([&] { return play(text, attack4); });
    expectClean(fourth);
    EXPECT_GT(partnerFirst(fourth, 311), 0);
}

// ---------------------------------------------------------------------------------------------
// The dispatch: every action of her table reaches its own routine, told by what only that
// routine does. Each move is started by its start function after step 20.

TEST(LiraeHooks, EachActionOfTheTableRunsItsOwnRoutine) {
    using Start = std::function<void(LCharacter&)>;
    using Seen = std::function<bool(const LiraeRun&, int start)>;
    // Builds a check that the effect was spawned on or after the start. Spawns before it are
    // ignored, so an effect left from the opening of the battle can't count. The id is captured by
    // value because the check runs later.
    const auto effect = [](std::int32_t id) {
        return Seen([id](const LiraeRun& run, int start) {
            for (const int step : run.effectSteps(id))
                if (step >= start)
                    return true;
            return false;
        });
    };
    const auto motion = [](std::uint16_t id) {
        return Seen(
            [id](const LiraeRun& run, int start) { return run.firstMotion(id, start) > 0; });
    };
    // For moves without an effect or a motion of their own the sign is movement: more than 0.05
    // forward within 30 steps. With the start on step 21 this reads record 51, so the battle must
    // be longer than that.
    const Seen forward = [](const LiraeRun& run, int start) {
        return run.at(start + 30).x > run.at(start).x + 0.05f;
    };
    const auto special = [](void (*fn)(LCharacter&, std::uint8_t), std::uint8_t strength) {
        return Start([fn, strength](LCharacter& f) { fn(f, strength); });
    };
    // The air moves need a fighter off the ground. Raising y alone is not enough, because the
    // grounded flag is still set from the last step, so it is cleared along with it.
    const Start inAir = [](LCharacter& f) {
        f.position.y = 1.5f;
        f.contactFlags &= static_cast<std::uint8_t>(~LMove::CONTACT_GROUNDED);
    };
    struct Case {
        std::uint16_t action;
        Start start;
        Seen seen;
    };
    const Case cases[] = {
        {33, [](LCharacter& f) { f.enterAttackAction(33, 1030); }, forward},
        {41, [](LCharacter& f) { f.enterAttackAction(41, 1330); }, forward},
        {70, special(&liraeStartMove70, 0), effect(31)},
        {72, special(&liraeStartMove70, 1), effect(31)},
        {73, special(&liraeStartMove70, 2), effect(31)},
        {74, special(&liraeStartMove70, 3), motion(2041)},
        {78, special(&liraeStartMove78, 0), effect(25)},
        {80, special(&liraeStartMove78, 1), effect(25)},
        {81, special(&liraeStartMove78, 2), effect(25)},
        {82, special(&liraeStartMove78, 3), effect(25)},
        {89, special(&liraeStartMove87, 3),
         [](const LiraeRun& run, int start) {
             for (int i = start; i < run.size(); ++i)
                 if (run.at(i).motionId == 2231 && run.at(i).flashTimer == 11)
                     return true;
             return false;
         }},
        {90, special(&liraeStartMove90, 0), effect(28)},
        {91, special(&liraeStartMove90, 3), effect(28)},
        {92, special(&liraeStartMove92, 0), forward},
        {93, special(&liraeStartMove92, 3), forward},
        {101, special(&liraeStartMove101, 0), motion(2320)},
        {103, special(&liraeStartMove101, 1), motion(2320)},
        {104, special(&liraeStartMove101, 2), motion(2320)},
        {105, special(&liraeStartMove101, 3), motion(2321)},
        {107,
         [&](LCharacter& f) {
             inAir(f);
             liraeStartMove107(f, 0);
         },
         motion(2420)},
        {109,
         [&](LCharacter& f) {
             inAir(f);
             liraeStartMove107(f, 1);
         },
         motion(2421)},
        {110,
         [&](LCharacter& f) {
             inAir(f);
             liraeStartMove107(f, 2);
         },
         motion(2422)},
        {111,
         [&](LCharacter& f) {
             inAir(f);
             liraeStartMove107(f, 3);
         },
         motion(2423)},
        {113, [](LCharacter& f) { liraeStartMove113(f); }, effect(205)},
        {197, [](LCharacter& f) { liraeStartMove197(f); }, motion(3011)},
        {208, [](LCharacter& f) { liraeStartMove208(f); }, motion(3211)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action));
        Play options;
        options.poke = [&](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
            if (step == 2)
                lirae.gauge1 = 3000;
            // The start function is called after the record of step 20, so the action first shows
            // in record 21. The gauge set on step 2 is more than any of these starts could cost.
            if (step == 20)
                c.start(lirae);
        };
        const LiraeRun run = play(head(130), options);
        expectClean(run);
        // This must hold before the sign is looked at: had the start been refused or replaced by
        // another action, the sign could still turn up from something else.
        ASSERT_EQ(run.at(21).actionId, c.action);
        EXPECT_TRUE(c.seen(run, 21));
    }
}

} // namespace lirae_tests
