// The test pieces every unit's tests build on, proved on the placeholder fighters of the
// generated content: a contact the injector writes on a step's pass is what the fighter's action
// update reads in the next step, until its next action change clears it; the camera recorder
// sees the shake a routine raises on the step it raises it; and a script played twice gives the
// same hash lines with the pieces in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/characters/unit_support.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace move_set_frame_tests {

namespace {

using script_run::at;
using script_run::during;
using script_run::FighterRole;
using script_run::InjectedContact;
using script_run::InjectedContactKind;

constexpr std::int32_t PROBED_CHARACTER = 1;
constexpr std::int32_t SHAKE_STEP = 20;
constexpr float SHAKE_AMPLITUDE = 0.3f;
constexpr float SHAKE_DECAY = 0.01f;

// What the probed fighter's action hook saw, by the step it ran in.
struct ActionSeen {
    std::int32_t step = 0;
    std::uint16_t actionId = 0;
    std::uint32_t damagedTarget = 0;
};
std::int32_t theStep = -1;
std::vector<ActionSeen> theSeen;

// The probed action hook: records the contact it reads, raises a shake on one step, then runs
// the common actions as the default hook does.
void probeActionUpdate(LCharacter* fighter) {
    theSeen.push_back({theStep, fighter->actionId, fighter->damagedTarget});
    if (theStep == SHAKE_STEP)
        unitCameraShake(SHAKE_AMPLITUDE, SHAKE_DECAY);
    LCharacter::updateCommonAction(fighter);
}

void installProbe(LCharacter& fighter) {
    fighter.hooks.onActionUpdate = &probeActionUpdate;
}

BattleRunOptions probeOptions() {
    BattleRunOptions options;
    CharacterInstallerTable table;
    table.rows[static_cast<std::size_t>(characterInstallerRow(PROBED_CHARACTER))] = &installProbe;
    options.characterInstallers = table;
    options.beforeStepFault = [](std::int32_t step) { theStep = step; };
    return options;
}

// Side 0 (the probe) stands until it presses button 1 on step 14; side 1 is character 8.
std::string probeScript() {
    return "seed 11\nstage 1\nplay 4\nmain 0 1\nmain 1 8\nsteps 30\n" + at(14, "1");
}

struct ProbeRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<ActionSeen> seen;
    std::vector<std::vector<RecordedCameraCall>> camera;
    std::vector<std::string> injected;
    std::uint32_t opponent = 0;
};

ProbeRun playProbe(const std::vector<InjectedContact>& contacts) {
    ProbeRun run;
    theSeen.clear();
    theStep = -1;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        probeScript(), script_run::projectRoot(), probeOptions(),
        [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            if (const LCharacter* opponent = runner.fighter(1, true))
                run.opponent = opponent->handle;
        },
        {}, contacts);
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    run.seen = theSeen;
    run.camera = played.cameraByStep;
    run.injected = played.injected;
    return run;
}

const std::vector<InjectedContact> DAMAGE_ON_STEP_10 = {
    {10, FighterRole{0, true}, InjectedContactKind::DAMAGED, FighterRole{1, true}, {}}};

} // namespace

TEST(MoveSetTestPieces, AnInjectedContactIsReadInTheNextStepUntilTheNextActionChange) {
    const ProbeRun run = playProbe(DAMAGE_ON_STEP_10);
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_NE(run.opponent, 0u);
    EXPECT_EQ(run.injected, std::vector<std::string>{"step 10: damagedTarget of side 0 main"});
    bool sawAttack = false;
    for (const ActionSeen& s : run.seen) {
        SCOPED_TRACE("step " + std::to_string(s.step));
        if (s.step <= 10)
            EXPECT_EQ(s.damagedTarget, 0u);
        else if (s.step < 14)
            EXPECT_EQ(s.damagedTarget, run.opponent);
        // Button 1 on step 14 starts the attack, whose beginAction clears the contact.
        else if (s.actionId != 1) {
            sawAttack = true;
            EXPECT_EQ(s.damagedTarget, 0u);
        }
    }
    EXPECT_TRUE(sawAttack);
    const bool step11Read = std::any_of(run.seen.begin(), run.seen.end(), [&](const ActionSeen& s) {
        return s.step == 11 && s.damagedTarget == run.opponent;
    });
    EXPECT_TRUE(step11Read);
}

TEST(MoveSetTestPieces, TheCameraRecorderSeesTheShakeOnItsStep) {
    const ProbeRun run = playProbe({});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(run.camera.size(), static_cast<std::size_t>(SHAKE_STEP));
    const std::vector<RecordedCameraCall>& calls = run.camera[SHAKE_STEP];
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, RecordedCameraCall::Kind::SHAKE);
    EXPECT_FLOAT_EQ(calls[0].amplitude, SHAKE_AMPLITUDE);
    EXPECT_FLOAT_EQ(calls[0].decay, SHAKE_DECAY);
    EXPECT_TRUE(calls[0].raised);
    for (std::size_t step = 0; step < run.camera.size(); ++step) {
        if (step != static_cast<std::size_t>(SHAKE_STEP)) {
            EXPECT_TRUE(run.camera[step].empty()) << step;
        }
    }
}

TEST(MoveSetTestPieces, TheSameScriptTwiceGivesTheSameHashLines) {
    const ProbeRun first = script_run::playTwiceAlike([] { return playProbe(DAMAGE_ON_STEP_10); });
    EXPECT_EQ(first.lines.size(), 30u);
}

} // namespace move_set_frame_tests
