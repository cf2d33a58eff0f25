#include "game/devtools/scripted_run.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "engine/app/window_adapter_factory.h"
#include "engine/media/default_input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/app/game_mode_classes.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character_loader.h"
#include "game/battle/object_manager.h"
#include "game/battle/state_hasher.h"
#include "game/screens/result_mode.h"
#include "platform/clock.h"

namespace {

RDefaultInput* slotInput(std::int32_t slot) {
    RInputManager* inputs = inputManager();
    RInput* input = inputs ? inputs->querySlot(slot) : nullptr;
    return input ? input->asDefaultInput() : nullptr;
}

// While a battle runs, the loads under way (the character loader's and the effect scenes')
// are waited for before each step, so that the steps a restarted round waits for them do not
// depend on the disk and two runs of one script fight the same fight to their quit.
constexpr int BATTLE_LOAD_WAIT_LIMIT = 60000;

void settleBattleLoads(GameApp& app) {
    if (!runningBattleMode())
        return;
    const RRef<CharacterLoader> loader = app.characterLoader();
    for (int wait = 0; wait < BATTLE_LOAD_WAIT_LIMIT; ++wait) {
        if (loader)
            loader->poll();
        const bool effectsDone = app.pollEffectSceneLoads(nullptr);
        if (effectsDone && (!loader || !loader->busy()))
            return;
        kq::platform::sleepMilliseconds(1);
    }
}

} // namespace

ScriptedRun::ScriptedRun(InputScript script, std::string shotsFolder, bool canDraw)
    : m_schedule(std::move(script)), m_shotsFolder(std::move(shotsFolder)), m_canDraw(canDraw) {}

void ScriptedRun::attach(GameApp& app) {
    app.setFramePacing(RAppBase::PACING_NONE);
    app.setRealTimeStepping(false);
    app.setFrameDrawing(false);
    for (std::int32_t slot = 0; slot < INPUT_SCRIPT_SLOT_COUNT; ++slot) {
        if (!m_schedule.drivesSlot(slot))
            continue;
        if (RDefaultInput* input = slotInput(slot))
            input->setHardwareIgnored(true);
    }
}

void ScriptedRun::beforeStep(GameApp& app) {
    settleBattleLoads(app);
    saveShots(app);
    app.setFrameDrawing(false);
    // The start-up loader applies the saved display settings, vertical sync or a sleeping
    // pace among them; a scripted run keeps stepping without waiting whatever they say.
    if (app.framePacing() != RAppBase::PACING_NONE)
        app.setFramePacing(RAppBase::PACING_NONE);
    for (std::int32_t slot = 0; slot < INPUT_SCRIPT_SLOT_COUNT; ++slot) {
        if (!m_schedule.drivesSlot(slot))
            continue;
        if (RDefaultInput* input = slotInput(slot))
            input->setDeviceButtons(m_schedule.slotWord(slot, m_step));
    }
}

bool ScriptedRun::afterStep(GameApp& app) {
    const LGameMode* mode = app.currentMode();
    InputScriptObservation seen;
    // A mode that began in this step is traced even when it has ended in it already (one that
    // asks for the next mode in its start).
    const bool begun = app.modeStartCount() != m_lastModeStarts;
    m_lastModeStarts = app.modeStartCount();
    if (mode) {
        seen.mode = app.currentModeId();
        seen.newEntry = begun || mode != m_lastMode || seen.mode != m_lastModeId;
        seen.step = mode->traceStep();
    } else if (begun) {
        seen.mode = app.lastStartedModeId();
        seen.newEntry = true;
    }
    if (seen.newEntry) {
        std::printf("mode %d\n", seen.mode);
        printMatchOutcome(app, mode);
    }
    m_lastMode = mode;
    m_lastModeId = seen.mode;
    m_lastModeStep = seen.step;
    const InputScriptDue due = m_schedule.afterStep(m_step, seen);
    ++m_step;
    for (const std::string& name : due.shots) {
        if (m_canDraw) {
            m_pendingShots.push_back(name);
            app.setFrameDrawing(true);
        } else {
            std::printf("shot %s skipped: no display\n", name.c_str());
        }
    }
    std::fflush(stdout);
    if (due.quit) {
        return true;
    }
    if (m_step >= m_schedule.limit()) {
        m_missedQuit = true;
        m_failure = "the input script did not quit within " + std::to_string(m_schedule.limit()) +
                    " steps (mode " + std::to_string(m_lastModeId) + ", step " +
                    std::to_string(m_lastModeStep) + ")";
        return true;
    }
    return false;
}

// A result screen has settled the match in its start: which side won (2 for a draw), the rounds
// each side took, the last round's index and how the screen will end, so that two runs can
// compare their matches.
void ScriptedRun::printMatchOutcome(GameApp& app, const LGameMode* mode) {
    const auto* result = dynamic_cast<const LResultModeBase*>(mode);
    GameStatManager* state = app.gameStatManagerInPlace();
    if (!result || !state)
        return;
    std::printf("match winner %d wins %d %d last round %d result kind %d\n", state->resultCode(),
                state->entry(0).roundWins, state->entry(1).roundWins, state->match().roundsPlayed,
                result->kind);
}

void ScriptedRun::finish(GameApp& app) {
    saveShots(app);
    // A run that ends in a battle carries the battle's state hash, so that two runs of the
    // same inputs can be compared.
    if (battleModeLink()) {
        StateHasher hasher;
        const RRef<ObjectManager> objects = app.objectManager();
        const std::uint64_t hash = hashBattleState(hasher, objects.get());
        std::printf("end mode %d step %d after %d steps battle hash %016" PRIx64 "\n", m_lastModeId,
                    m_lastModeStep, m_step, hash);
    } else {
        std::printf("end mode %d step %d after %d steps\n", m_lastModeId, m_lastModeStep, m_step);
    }
    std::fflush(stdout);
}

void ScriptedRun::saveShots(GameApp& app) {
    for (const std::string& name : m_pendingShots) {
        const std::string path =
            (m_shotsFolder.empty() ? std::string(".") : m_shotsFolder) + "/" + name + ".png";
        if (saveLastFrame(app.adapter(), path)) {
            std::printf("shot %s: %s\n", name.c_str(), path.c_str());
        } else {
            std::printf("shot %s: could not be saved to %s\n", name.c_str(), path.c_str());
            if (m_failure.empty())
                m_failure = "the shot " + name + " could not be saved to " + path;
        }
    }
    m_pendingShots.clear();
    std::fflush(stdout);
}
