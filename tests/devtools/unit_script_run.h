// The whole-fighter harness the character units' tests play their battles through: a battle
// script played as script_run::playScript plays it, with every spawn of a step handed to the
// test after that step, and every motion a fighter binds checked against the motions its content
// lists (the common manifest merged with the unit's), so that a manifest cannot fall behind its
// routines. A motion no manifest lists fails the test that played it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/frame_data_player.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/motion_bind_observer.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/contact_injector.h"
#include "tests/devtools/script_run.h"
#include "tests/support/battle/camera_recorder.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tools/content/fighter_content.h"
#include "tools/content/fighter_manifest.h"

namespace script_run {

struct UnitScriptRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    // Per step, the spawns made while it ran (those of the set-up count to step 0).
    std::vector<std::vector<RecordedSpawn>> spawnsByStep;
    // Per step, the camera events and shake requests made while it ran.
    std::vector<std::vector<RecordedCameraCall>> cameraByStep;
    // What the contact injector wrote, in order ("step 10: damagedTarget of side 0 main").
    std::vector<std::string> injected;
    // Each motion bound that its fighter's manifest does not list, once per character and
    // motion, in the order first bound: "character 5 motion 1611 in action 80 at step 130".
    std::vector<std::string> unlistedMotions;
};

// What a unit test's own run keeps of the played script: its exit code, error, lines and the
// motions no manifest lists (Run has fields code, error, lines and unlisted).
template <class Run> void keepPlayedOutcome(Run& run, const UnitScriptRun& played) {
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    run.unlisted = played.unlistedMotions;
}

// The same, with each recorded step given its camera calls (Run's steps have a field camera).
template <class Run> void keepPlayedOutcomeAndCameras(Run& run, const UnitScriptRun& played) {
    for (std::size_t i = 0; i < run.steps.size() && i < played.cameraByStep.size(); ++i)
        run.steps[i].camera = played.cameraByStep[i];
    keepPlayedOutcome(run, played);
}

// The manifests a run's fighters are checked against in place of fighterManifestOf, by
// character id (a test unit whose files a test generated from a manifest of its own). The
// manifests must outlive the run.
using UnitManifestOverrides = std::map<std::int32_t, const FighterManifest*>;

using UnitStepCheck =
    std::function<void(const BattleRunner&, std::span<const RecordedSpawn> spawnsThisStep)>;

// Checks every motion bound while it is installed; one at a time, the observer found at
// construction comes back at destruction.
class UnlistedMotionCheck final : public MotionBindObserver {
public:
    explicit UnlistedMotionCheck(UnitManifestOverrides overrides = {})
        : m_overrides(std::move(overrides)), m_previous(motionBindObserver()) {
        setMotionBindObserver(this);
    }
    ~UnlistedMotionCheck() override {
        if (motionBindObserver() == this)
            setMotionBindObserver(m_previous);
    }
    UnlistedMotionCheck(const UnlistedMotionCheck&) = delete;
    UnlistedMotionCheck& operator=(const UnlistedMotionCheck&) = delete;

    // The runner's step that is running (the one after the last step reported).
    void setStep(std::int32_t step) { m_step = step; }
    const std::vector<std::string>& unlisted() const { return m_unlisted; }

    void motionBound(const LCharacter& fighter, std::uint16_t motionId) override {
        if (motionId == FrameDataPlayer::NO_ANIME)
            return;
        const std::int32_t character = fighter.characterId();
        if (listed(manifestOf(character), motionId) ||
            !m_reported.insert({character, motionId}).second)
            return;
        const std::string what =
            "character " + std::to_string(character) + " motion " + std::to_string(motionId) +
            " in action " + std::to_string(fighter.actionId) + " at step " + std::to_string(m_step);
        m_unlisted.push_back(what);
        ADD_FAILURE() << what
                      << ": neither the common manifest nor the character's unit manifest "
                         "lists the motion";
    }

private:
    const FighterManifest& manifestOf(std::int32_t character) const {
        const auto found = m_overrides.find(character);
        return found != m_overrides.end() && found->second ? *found->second
                                                           : fighterManifestOf(character);
    }
    static bool listed(const FighterManifest& manifest, std::uint16_t motionId) {
        return std::any_of(manifest.motions.begin(), manifest.motions.end(),
                           [motionId](const ManifestMotion& m) { return m.id == motionId; });
    }

    UnitManifestOverrides m_overrides;
    MotionBindObserver* m_previous = nullptr;
    std::int32_t m_step = 0;
    std::set<std::pair<std::int32_t, std::uint16_t>> m_reported;
    std::vector<std::string> m_unlisted;
};

// Parses the text and plays it from the folder as playScript does, recording the spawns and the
// camera calls and checking the motions bound while it runs; afterStep (may be empty) sees each
// step with the spawns made in it. The contacts are written by a ContactInjector after the real
// collision pass of their steps (the options' own beforeStepFault still runs first). The run's
// code is the program's, -1 when the text does not parse.
inline UnitScriptRun playUnitScript(const std::string& text, const std::filesystem::path& folder,
                                    const BattleRunOptions& options, const UnitStepCheck& afterStep,
                                    const UnitManifestOverrides& overrides = {},
                                    const std::vector<InjectedContact>& contacts = {}) {
    UnitScriptRun run;
    SpawnRecorder spawns;
    CameraRecorder camera;
    std::int32_t running = 0;
    camera.stepSource = [&running] { return running; };
    ContactInjector injector(contacts);
    BattleRunOptions played = options;
    played.beforeStepFault = [&](std::int32_t step) {
        if (options.beforeStepFault)
            options.beforeStepFault(step);
        injector.beginStep(step);
    };
    UnlistedMotionCheck motions(overrides);
    std::size_t seen = 0;
    run.code = playScript(
        text, folder, played,
        [&](const BattleRunner& runner) {
            const std::vector<RecordedSpawn>& all = spawns.spawns();
            run.spawnsByStep.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(seen),
                                          all.end());
            seen = all.size();
            run.cameraByStep.push_back(camera.callsIn(running));
            if (afterStep)
                afterStep(runner, run.spawnsByStep.back());
            running = static_cast<std::int32_t>(run.spawnsByStep.size());
            motions.setStep(running);
        },
        run.lines, run.error);
    run.unlistedMotions = motions.unlisted();
    run.injected = injector.written();
    return run;
}

} // namespace script_run
