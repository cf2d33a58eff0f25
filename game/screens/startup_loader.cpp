// The start-up loader: one piece of the resident data a logic step, then the saved settings.
#include "game/screens/startup_loader.h"

#include <cstdio>

#include "engine/media/game_sound.h"
#include "game/app/achievements.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/leaderboards.h"
#include "game/app/save_data.h"
#include "game/app/saved_bindings.h"
#include "game/battle/effect_loader.h"
#include "game/battle/effect_table.h"
#include "game/screens/main_menu.h"
#include "game/screens/select_controller.h"
#include "game/screens/sub_mode_save_data.h"

namespace {

constexpr std::uint32_t LOADER_BGM_STOP_MS = 30;
constexpr std::int32_t FIRST_STAGE = 1;
constexpr std::int32_t PACING_VSYNC = 1;
constexpr std::int32_t PACING_SLEEP = 2;

// Kept outside the mode object so that a later entry, which is a new start of the mode, still sees
// that the resident data is loaded.
bool startupDoneFlag = false;
// Below 0 means that no first mode is asked for.
std::int32_t startRequestMode = -1;
std::int32_t startRequestPlayType = 0;

} // namespace

void applyStartupSettings(const SystemConfig& config) {
    GameApp& app = *GameApp::instance();
    app.setFramePacing(config.verticalSync != 0 ? PACING_VSYNC : PACING_SLEEP);
    if (config.fullscreen != 0)
        app.setBorderlessFullScreen();
    else if (app.isFullScreen())
        app.setWindowedMode(app.windowScale());
    applyLiveSavedBindings();
    app.createInputLogs();
}

bool LGameMode_init::startupDone() {
    return startupDoneFlag;
}

void LGameMode_init::setStartupDone(bool done) {
    startupDoneFlag = done;
}

void LGameMode_init::setStartRequest(std::int32_t mode, std::int32_t playType) {
    startRequestMode = mode;
    startRequestPlayType = playType;
}

void LGameMode_init::resetClass() {
    startupDoneFlag = false;
}

// Resets the step and the counters, silences all sound and puts the game state into a neutral
// form: no net match, no local side, no play type. leave fills it in again when a first mode was
// asked for.
void LGameMode_init::start() {
    reset(0);
    effectCounter = 0;
    failedEffectLoads = 0;
    firstEffectError = 0;
    refusedSettingsLoads = 0;
    stopBgm(LOADER_BGM_STOP_MS);
    stopAllSe();
    GameStatManager* state = GameApp::instance()->gameStatManagerInPlace();
    // The steps and counters are already reset here, so loading still runs without a game state.
    if (!state)
        return;
    state->match().netMatch = 0;
    state->match().netWord = 0;
    state->setLocalSide(SIDE_NONE);
    state->setPlayType(PLAY_TYPE_NONE);
    state->setInputDevice(0, 0);
    state->setInputDevice(1, 1);
    resetPlayerSlots(*state);
    state->match().selectedStage = FIRST_STAGE;
}

void LGameMode_init::finish() {
    startupDoneFlag = true;
}

// The mode the command line asks for, taken once, with the game state the menu would give it;
// else the maker logo.
void LGameMode_init::leave() {
    GameApp& app = *GameApp::instance();
    const std::int32_t asked = startRequestMode;
    // Cleared before it is acted on, so a later entry goes to the logo. Without a game state the
    // request is dropped and the logo is asked for as well.
    startRequestMode = -1;
    GameStatManager* state = app.gameStatManagerInPlace();
    if (asked >= 0 && state) {
        // As the title's Start on slot 0 and the menu's decide would leave it.
        state->setLocalSide(0);
        state->setInputDevice(0, 0);
        state->setInputDevice(SIDE_NONE, 0);
        state->entry(0).inputDevice = 0;
        // The controller choice by the active slots, then the menu's own set-up of the item.
        state->setPlayType(startRequestPlayType);
        chooseControllersFrom(*state, 0);
        setUpMainMenuGame(*state, mainMenuKindOfPlayType(startRequestPlayType), 0);
        app.requestMode(asked);
        return;
    }
    app.requestMode(GAMEMODE_BOOT_LOGO);
}

// Each case names its successor in requestedStep, and advance takes it over at the top of the next
// update, so one case runs per call. Work added to a case therefore holds up a whole logic step.
bool LGameMode_init::update() {
    // Ends the loader without calling leave, so no next mode is asked for here.
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    advance();
    switch (step) {
    case 0:
        if (startupDoneFlag) {
            requestedStep = STEP_LEAVE;
            // A later entry asks for the logo on its first update.
            leave();
            return true;
        }
        // Comes before the loads, so that the animation is already up when the first of them
        // starts.
        app.showNowLoading();
        requestedStep = STEP_UI;
        break;
    case STEP_UI:
        app.preloadResidentUiResources();
        requestedStep = STEP_SOUND;
        break;
    case STEP_SOUND:
        loadSoundBanks();
        requestedStep = STEP_EFFECTS;
        break;
    case STEP_EFFECTS:
        effectCounter = FIRST_EFFECT_ID;
        requestedStep = STEP_EFFECT_EACH;
        break;
    case STEP_EFFECT_EACH:
        // One scene per update, so the 231 scenes take 231 updates. With the last one the counter
        // becomes 232, and the test below moves on in the same update.
        if (effectCounter <= LAST_EFFECT_ID) {
            // The counter goes up even without a loader, otherwise this step would never end.
            if (const RRef<EffectLoader> effects = app.effectLoader()) {
                // Unloading first clears what the id may still hold before its scene is loaded
                // again.
                effects->unloadScene(effectCounter);
                effects->loadScene(effectCounter, effectScenePath(effectCounter));
            }
            ++effectCounter;
        }
        if (effectCounter > LAST_EFFECT_ID)
            requestedStep = STEP_EFFECT_WAIT;
        break;
    case STEP_EFFECT_WAIT: {
        // Each failed load is handed out once and holds nothing; they are told in one line.
        std::int32_t error = 0;
        // Polled once per update until it returns true; a false result may carry the error of one
        // failed load.
        if (app.pollEffectSceneLoads(&error)) {
            if (failedEffectLoads > 0)
                std::fprintf(stderr, "start-up: %d effect scenes did not load (first error %d)\n",
                             failedEffectLoads, firstEffectError);
            // Failed scenes are only reported; start-up goes on without them.
            requestedStep = STEP_TROPHIES;
        } else if (error != 0 && failedEffectLoads++ == 0) {
            // Only the failure that finds the count at 0 is kept: errors 5 and then 7 leave a
            // count of 2 and a first error of 5.
            firstEffectError = error;
        }
        break;
    }
    case STEP_TROPHIES:
        initAchievements();
        requestedStep = STEP_SYSTEM_DATA;
        break;
    case STEP_SYSTEM_DATA: {
        // The ready flag is set under the system data lock, which the guard releases at the end of
        // this block.
        kq::platform::RecursiveLock guard(systemDataLock());
        setSystemDataReady(true);
        requestedStep = STEP_LEADERBOARDS;
        break;
    }
    case STEP_LEADERBOARDS:
        registerLeaderboards();
        requestedStep = STEP_HIDE_ICON;
        break;
    case STEP_HIDE_ICON:
        app.hideLoadingIcon();
        requestedStep = STEP_IDLE;
        break;
    case STEP_IDLE:
        requestedStep = STEP_LOAD_SETTINGS;
        break;
    case STEP_LOAD_SETTINGS:
        // Tried again each update while it is refused. The 1800th refusal gives up, so missing
        // statistics can't hold the start for ever.
        if (LSubMode_saveData_confData::startLoad()) {
            requestedStep = STEP_APPLY_SETTINGS;
        } else if (++refusedSettingsLoads >= SETTINGS_LOAD_LIMIT) {
            std::fprintf(stderr,
                         "start-up: the saved settings were not loaded (the trophy statistics "
                         "did not arrive); the defaults stay\n");
            requestedStep = STEP_APPLY_SETTINGS;
        }
        break;
    case STEP_APPLY_SETTINGS:
        // Reached after a load and after giving up alike, so it applies whatever the live
        // configuration holds by then.
        applyStartupSettings(liveSystemConfig());
        requestedStep = STEP_LEAVE;
        break;
    case STEP_LEAVE:
        leave();
        return true;
    default:
        break;
    }
    return false;
}
