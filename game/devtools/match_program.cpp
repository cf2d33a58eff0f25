#include "game/devtools/match_program.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "engine/app/app_base.h"
#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "engine/core/random.h"
#include "game/app/game_app.h"
#include "game/app/game_random.h"
#include "game/app/game_stat_manager.h"
#include "game/app/language.h"
#include "game/app/save_data.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_loader.h"
#include "game/battle/object_manager.h"
#include "game/battle/state_hasher.h"
#include "game/devtools/battle_program.h"
#include "game/screens/battle_mode.h"
#include "game/screens/screen_factory.h"
#include "platform/clock.h"

namespace {

constexpr std::int32_t FIGHT_STEP = 13;
constexpr std::int16_t NO_DEVICE = 7;
// How long a step waits for the loads, in polls a millisecond apart (a minute, for the
// sanitizers' builds).
constexpr int LOAD_WAIT_LIMIT = 60000;

struct MatchRun {
    const BattleScript* script = nullptr;
    const std::function<void(const MatchStepLine&)>* afterStep = nullptr;
    MatchRunResult* result = nullptr;
    std::string* error = nullptr;
    std::string screenshotPath;
    const MatchRunOptions* options = nullptr;
    bool failed = false;
};
MatchRun* theMatchRun = nullptr;

// The game state as the select and versus screens leave it for the battle mode.
void fillGameState(GameStatManager& state, const BattleScript& script) {
    state.setPlayType(script.playType);
    state.setLocalSide(0);
    state.match().selectedStage = script.stage;
    state.setArcadeStage(script.arcadeStage);
    for (int side = 0; side < 2; ++side) {
        const BattleScriptSide& s = script.sides[side];
        state.resetSide(side);
        PlayerEntry& entry = state.entry(side);
        entry.characterIds[0] = static_cast<std::uint8_t>(s.mainCharacter);
        entry.colourIds[0] = static_cast<std::uint8_t>(s.mainColour);
        entry.characterIds[1] = static_cast<std::uint8_t>(s.partnerCharacter);
        entry.colourIds[1] = static_cast<std::uint8_t>(s.partnerColour);
        entry.buttonMap = ConfigKeyData();
        entry.controlWord = s.inputStyle; // the player's input style option
        const bool device = script.player[side] && !s.computer;
        state.setInputDevice(side, device ? static_cast<std::int16_t>(side) : NO_DEVICE);
    }
    SystemConfig& config = liveSystemConfig();
    if (script.roundsOption) {
        config.versusRounds = static_cast<std::uint8_t>(*script.roundsOption);
        config.storyRounds = static_cast<std::uint8_t>(*script.roundsOption);
    }
    if (script.roundTimeOption) {
        config.versusRoundTime = static_cast<std::uint8_t>(*script.roundTimeOption);
        config.storyRoundTime = static_cast<std::uint8_t>(*script.roundTimeOption);
    }
    if (script.cpuDifficulty != 0)
        config.cpuDifficulty = static_cast<std::uint8_t>(script.cpuDifficulty);
    state.match().cpuLevel = script.cpuLevel;
}

// The game with the match screens, which asks for the battle mode in place of the start-up
// chain and reports every logic step the battle mode runs.
class MatchProgramApp final : public GameApp {
public:
    explicit MatchProgramApp(const GameAppFactory& factory) : GameApp(factory) {}

    void onInit() override {
        installScreenServices();
        GameApp::onInit();
        if (!theMatchRun)
            return;
        // Headless the match runs as fast as it can; a window keeps the game's pace.
        const MatchPacing pacing = theMatchRun->options->pacing.value_or(
            theMatchRun->screenshotPath.empty() ? MatchPacing::UNPACED : MatchPacing::GAME);
        if (pacing != MatchPacing::GAME) {
            setFramePacing(PACING_NONE);
            setRealTimeStepping(false);
            setSteppedFrameLength(pacing == MatchPacing::TWO_STEPS_A_FRAME ? 2.0f : 1.0f);
            // Unpaced in a window, only the frame the screenshot takes is drawn: under a
            // software renderer a drawn frame costs many steps' time, and what the shot shows
            // does not depend on the frames before it.
            m_drawOnlyShots = !theMatchRun->screenshotPath.empty();
            if (m_drawOnlyShots)
                setFrameDrawing(false);
        } else if (theMatchRun->screenshotPath.empty()) {
            setFramePacing(PACING_SLEEP);
        }
        const RRef<GameStatManager> state = gameStatManager();
        if (!state) {
            fail("the application has no game state");
            return;
        }
        // The start-up mode pins the resident interface files; the match skips it.
        preloadResidentUiResources();
        fillGameState(*state, *theMatchRun->script);
        // The script's seed stands for the clock's: the round's offline seed is drawn from the
        // first generator, so two runs of one script fight the same fight.
        firstGlobalRandom().seedDefault(theMatchRun->script->seed);
        seedGameRandom(theMatchRun->script->seed);
        if (theMatchRun->options->beforeMatch)
            theMatchRun->options->beforeMatch(*this);
        requestMode(GAMEMODE_STAGE);
    }

    void onTerm() override {
        if (theMatchRun && !theMatchRun->screenshotPath.empty() && !theMatchRun->failed &&
            !m_shotSaved) {
            if (theMatchRun->options->screenshotStep >= 0)
                fail("the match ended before step " +
                     std::to_string(theMatchRun->options->screenshotStep));
            else
                saveShot();
        }
        GameApp::onTerm();
    }

    void logicStep() override {
        if (theMatchRun && theMatchRun->options->settleLoads)
            settleLoads();
        // The frame drawn after the screenshot's step has been presented by now.
        if (theMatchRun && !m_shotSaved && theMatchRun->options->screenshotStep >= 0 &&
            m_lines > theMatchRun->options->screenshotStep)
            saveShot();
        GameApp::logicStep();
        if (!theMatchRun || m_over)
            return;
        auto* mode = dynamic_cast<LGameMode_stage*>(runningBattleMode());
        if (!mode) {
            // A mode that finished within its step is gone already.
            if (m_lines > 0) {
                recordMatchEnd();
                end();
            }
            return;
        }
        if (mode->loadFailed()) {
            fail("missing content: the battle mode could not load the match's fighters");
            return;
        }
        MatchStepLine line;
        line.step = m_lines++;
        line.worldStep = mode->lastWorldStep;
        line.modeStep = mode->step;
        line.roundTimer = mode->roundTimer;
        line.roundState = mode->roundState;
        const RRef<ObjectManager> objects = objectManager();
        if (theMatchRun->options->renderObjects && objects)
            objects->render();
        line.hash = battleStateDigest(objects.get()).hash;
        m_inFight = m_inFight || mode->step == FIGHT_STEP;
        if (m_inFight && mode->step != FIGHT_STEP)
            theMatchRun->result->decided = true;
        if (*theMatchRun->afterStep)
            (*theMatchRun->afterStep)(line);
        const bool goOn =
            !theMatchRun->options->onStep || theMatchRun->options->onStep(*mode, line);
        // After onStep, which may choose this step for the screenshot: the frame after it is
        // drawn.
        if (line.step == theMatchRun->options->screenshotStep) {
            placeFighters();
            setFrameDrawing(true);
        }
        if (!goOn) {
            placeFighters();
            end();
            return;
        }
        if (mode->finishRequested) {
            recordMatchEnd();
            placeFighters();
            end();
            return;
        }
        if (m_lines >= theMatchRun->script->steps) {
            placeFighters();
            end();
        }
    }

private:
    void settleLoads() {
        const RRef<CharacterLoader> loader = characterLoader();
        for (int wait = 0; wait < LOAD_WAIT_LIMIT; ++wait) {
            if (loader)
                loader->poll();
            const bool effectsDone = pollEffectSceneLoads(nullptr);
            if (effectsDone && (!loader || !loader->busy()))
                return;
            kq::platform::sleepMilliseconds(1);
        }
    }

    void saveShot() {
        m_shotSaved = true;
        if (m_drawOnlyShots)
            setFrameDrawing(false);
        if (!saveLastFrame(adapter(), theMatchRun->screenshotPath))
            fail("could not save the screenshot to " + theMatchRun->screenshotPath);
    }

    // What the match left in the game state once the mode asked for its next mode.
    void recordMatchEnd() {
        MatchRunResult& result = *theMatchRun->result;
        GameStatManager* state = gameStatManagerInPlace();
        if (!state || result.ended)
            return;
        result.ended = true;
        result.resultCode = state->resultCode();
        for (int side = 0; side < 2; ++side)
            result.roundWins[side] = state->entry(side).roundWins;
        result.roundsPlayed = state->match().roundsPlayed;
        result.nextMode = pendingModeId() != GAMEMODE_NONE ? pendingModeId() : currentModeId();
    }

    void placeFighters() {
        // The screenshot's step keeps the places of that step.
        if (theMatchRun->options->screenshotStep >= 0 && !theMatchRun->result->fighters.empty())
            return;
        for (int side = 0; side < 2; ++side) {
            const LCharacter* fighter = battlePlayerFighter(side);
            if (!fighter)
                continue;
            const Vec3 at = battleWorldToScreen(fighter->position);
            theMatchRun->result->fighters.push_back(MatchFighterPlace{fighter->side, at.x, at.y});
        }
    }
    void end() {
        m_over = true;
        // The frame after the last step is the one saved when no step was chosen.
        setFrameDrawing(true);
        requestQuit();
        requestStopStepping();
    }
    void fail(const std::string& message) {
        theMatchRun->failed = true;
        *theMatchRun->error = message;
        end();
    }

    std::int32_t m_lines = 0;
    bool m_shotSaved = false;
    bool m_inFight = false;
    bool m_drawOnlyShots = false;
    bool m_over = false;
};

std::unique_ptr<RAppBase> createMatchProgramApp() {
    GameAppFactory factory = withMatchScreens(GameAppFactory::standard());
    if (theMatchRun && theMatchRun->options->adjustFactory)
        theMatchRun->options->adjustFactory(factory);
    return std::unique_ptr<RAppBase>(new (std::nothrow) MatchProgramApp(factory));
}

} // namespace

std::string formatMatchResultLine(const MatchRunResult& result) {
    char text[96];
    std::snprintf(text, sizeof text, "result %d wins %d %d rounds %d next %d", result.resultCode,
                  result.roundWins[0], result.roundWins[1], result.roundsPlayed, result.nextMode);
    return text;
}

std::string formatMatchStepLine(const MatchStepLine& line) {
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %016" PRIx64, line.step, line.worldStep,
                  line.modeStep, line.roundTimer, line.roundState, line.hash);
    return text;
}

int runMatchProgram(const BattleScript& script, const std::string& screenshotPath,
                    const std::function<void(const MatchStepLine&)>& afterStep,
                    MatchRunResult& result, std::string& error, const MatchRunOptions& options) {
    error.clear();
    result = MatchRunResult{};
    MatchRun run;
    run.script = &script;
    run.afterStep = &afterStep;
    run.result = &result;
    run.error = &error;
    run.screenshotPath = screenshotPath;
    run.options = &options;
    theMatchRun = &run;
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.createApplication = &createMatchProgramApp;
    if (!screenshotPath.empty())
        config.adapter = windowAdapterFactory(true);
    config.audio = options.audio;
    const int code = runProgram(0, nullptr, config);
    theMatchRun = nullptr;
    if (code != PROGRAM_EXIT_OK) {
        if (error.empty())
            error = "the program could not be started";
        return code;
    }
    return run.failed ? BATTLE_EXIT_FAILED : 0;
}
