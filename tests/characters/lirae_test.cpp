// Lirae's move set played as whole battles over the generated content: Lirae (character 16)
// against character 13. Each step the test records both fighters (and side 0's partner), the
// spawns, camera calls and sound calls the step made, and reads the moves frame by frame from
// those records; contacts come from the contact injector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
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
    std::int32_t words[LCharacter::ACTION_WORD_COUNT] = {};
    std::uint32_t effects[4] = {};
    std::int32_t loopChannel = -1;
    std::uint32_t handle = 0;
};

Snap snapOf(const LCharacter* f) {
    Snap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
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
    s.loopChannel = f->loopSoundChannel;
    s.handle = f->handle;
    return s;
}

struct Step {
    Snap lirae;
    Snap opponent;
    Snap partner;
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
};

struct Run {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::string> unlisted;
    std::vector<Step> steps;

    int size() const { return static_cast<int>(steps.size()); }
    const Snap& at(int i) const { return steps[static_cast<std::size_t>(i)].lirae; }
    int firstIn(std::uint16_t action, int from = 0) const {
        for (int i = std::max(from, 0); i < size(); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    int firstMotion(std::uint16_t motion, int from = 0) const {
        for (int i = std::max(from, 0); i < size(); ++i)
            if (at(i).exists && at(i).motionId == motion)
                return i;
        return -1;
    }
    // The steps with a spawn of the effect, in order.
    std::vector<int> effectSteps(std::int32_t id) const {
        std::vector<int> found;
        for (int i = 0; i < size(); ++i)
            for (const RecordedSpawn& s : steps[static_cast<std::size_t>(i)].spawns)
                if (s.call == SpawnCall::EFFECT && s.id == id)
                    found.push_back(i);
        return found;
    }
    const RecordedSpawn* effectOn(int step, std::int32_t id) const {
        for (const RecordedSpawn& s : steps[static_cast<std::size_t>(step)].spawns)
            if (s.call == SpawnCall::EFFECT && s.id == id)
                return &s;
        return nullptr;
    }
    // Every sound call of the run with its step: "12 playSe(151,0)".
    std::vector<std::string> soundsWith(const std::string& name) const {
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
using Poke = std::function<void(int step, LCharacter& lirae, LCharacter* opponent,
                                LCharacter* partner)>;

struct Play {
    bool simpleInputs = false;
    Poke poke;
    std::vector<InjectedContact> contacts;
};

constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

Run play(const std::string& text, const Play& options = {}) {
    Run run;
    SoundRecorder sounds;
    int index = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* lirae = runner.fighter(0, true);
            LCharacter* opponent = runner.fighter(1, true);
            LCharacter* partner = runner.fighter(0, false);
            if (lirae && options.simpleInputs)
                lirae->inputStyleSource = &SIMPLE_INPUT_STYLE;
            Step step;
            step.lirae = snapOf(lirae);
            step.opponent = snapOf(opponent);
            step.partner = snapOf(partner);
            step.spawns.assign(spawns.begin(), spawns.end());
            step.sounds = sounds.texts();
            sounds.clear();
            run.steps.push_back(std::move(step));
            if (lirae && options.poke)
                options.poke(index, *lirae, opponent, partner);
            ++index;
        },
        {}, options.contacts);
    for (std::size_t i = 0; i < run.steps.size() && i < played.cameraByStep.size(); ++i)
        run.steps[i].camera = played.cameraByStep[i];
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    run.unlisted = played.unlistedMotions;
    return run;
}

constexpr int VERSUS_PLAY = 3;

// Lirae on side 0 against character 13 on side 1, in versus play (no gauge refill).
std::string head(int steps) {
    return "seed 16\nstage 1\nplay " + std::to_string(VERSUS_PLAY) +
           "\nmain 0 16\nmain 1 13\nsteps " + std::to_string(steps) + "\n";
}

// Gauge 1 set to value after step 2 (the fighters exist from step 2), and again at every step
// listed.
Poke gaugeAt(std::int32_t value, std::vector<int> steps = {2}) {
    return [value, steps](int step, LCharacter& lirae, LCharacter*, LCharacter*) {
        if (std::find(steps.begin(), steps.end(), step) != steps.end())
            lirae.gauge1 = static_cast<std::int16_t>(value);
    };
}

void expectClean(const Run& run) {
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
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "D R") +
           at(t + 5, "R 3");
}
std::string dashSuperInput(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "D L") +
           at(t + 5, "L 3");
}

// ---------------------------------------------------------------------------------------------
// The installer and the records.

TEST(LiraeHooks, TheInstallerWritesHerSlotsAndLeavesTheFourOthersAtTheirDefaults) {
    LCharacter defaults;
    LCharacter fighter;
    liraeInstallHooks(fighter);
    const FighterHookBlock& d = defaults.hooks;
    const FighterHookBlock& h = fighter.hooks;
    struct Slot {
        const char* name;
        bool same;
    };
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
        {"onPartnerFallbackStart (default)",
         h.onPartnerFallbackStart == d.onPartnerFallbackStart},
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
    const std::pair<std::uint16_t, std::int32_t> rows[] = {
        {70, 20},  {72, 20},  {73, 20},  {78, 10},  {80, 10},  {81, 10},  {87, 35},  {90, 45},
        {92, 55},  {101, 35}, {103, 35}, {104, 35}, {107, 15}, {109, 15}, {110, 15}, {113, 20},
        {74, 0},   {82, 0},   {89, 0},   {91, 0},   {93, 0},   {105, 0},  {111, 0},  {197, 0}};
    for (const auto& [action, gain] : rows)
        EXPECT_EQ(gaugeGainOf(LIRAE_GAIN_ROWS, action), gain) << "action " << action;
}

// The gravity of her jumps: the factor by strength, and the hold at the terminal fall.
TEST(LiraeHooks, TheGravityFunctionsScaleByStrengthAndHoldTheFall) {
    struct Case {
        const char* name;
        void (*gravity)(Vec3&, const LCharacter&);
        std::uint8_t strength;
        float factor;
    };
    const Case cases[] = {{"rise 0", &liraeApplyRiseGravity, 0, 1.6f},
                          {"rise 2", &liraeApplyRiseGravity, 2, 1.6f},
                          {"rise EX", &liraeApplyRiseGravity, 3, 1.8f},
                          {"air 0", &liraeApplyAirGravity, 0, 0.7f},
                          {"air 1", &liraeApplyAirGravity, 1, 0.9f},
                          {"air 2", &liraeApplyAirGravity, 2, 1.0f},
                          {"air EX", &liraeApplyAirGravity, 3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter fighter;
        fighter.gravity = 0.01f;
        fighter.strengthVariant = c.strength;
        Vec3 v{0.1f, 0.2f, 0.3f};
        c.gravity(v, fighter);
        EXPECT_FLOAT_EQ(v.y, 0.2f - 0.01f * c.factor);
        EXPECT_FLOAT_EQ(v.x, 0.1f);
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
    fighter.velocity.x = 0.2f;
    liraeSlide(fighter, -0.1f);
    EXPECT_FLOAT_EQ(fighter.position.x, 0.2f);
    EXPECT_FLOAT_EQ(fighter.velocity.x, 0.1f) << "a change equal to the new speed keeps it";
    fighter.velocity.x = 0.15f;
    liraeSlide(fighter, -0.1f);
    EXPECT_FLOAT_EQ(fighter.velocity.x, 0.0f) << "a change larger than the new speed stops it";
}

} // namespace lirae_tests
