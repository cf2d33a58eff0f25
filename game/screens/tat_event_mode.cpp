// The script-event mode's start, step and clean-up.
#include "game/screens/tat_event_mode.h"

#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/script_globals.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/event_camera.h"
#include "game/script/tat_vm.h"
#include "game/ui/adv_message_window.h"

namespace {

bool machineIdle(const TatVM* vm) {
    return !vm || vm->state == TATVM_IDLE;
}

void resetWindow(GameApp& app) {
    if (AdvMessageWindow* window = app.messageWindow())
        window->reset();
}

void unloadStage(GameApp& app) {
    if (const RRef<BGStageManager> stage = app.bgStageManager())
        stage->unload();
}

} // namespace

void LGameMode_tat_event::start() {
    GameApp& app = *GameApp::instance();
    scriptPath = scriptEventPath();
    returnMode = scriptEventReturnMode();
    step = STEP_PLAYING;
    // A scene films from the fixed story preset, not from the fighters.
    if (const RRef<EventCamera> camera = app.eventCamera()) {
        camera->resetTracking();
        camera->presetIndex = CAMERA_PRESET;
        camera->mode = EventCamera::MODE_GLIDE;
        app.applyBackWorldCameraPreset(CAMERA_PRESET);
        app.applyMiddleWorldCameraPreset(CAMERA_PRESET);
        camera->update();
        camera->apply();
    }
    fadeOutAllChannels();
    resetWindow(app);
    TatVM* vm = app.scriptVM();
    if (!vm)
        return;
    if (!machineIdle(vm))
        vm->resetVMStack();
    if (machineIdle(vm)) {
        scriptId = vm->loadScript(scriptPath);
        vm->startScript(scriptId);
    }
}

bool LGameMode_tat_event::update() {
    if (finishRequested)
        return true;
    GameApp& app = *GameApp::instance();
    TatVM* vm = app.scriptVM();
    // Holding the skip button skips a scene's text and waits: the permission holds for this
    // step's tick of the machine, and the story window withdraws it after its update.
    if (step == STEP_PLAYING)
        app.setStorySkipAllowed(true);
    if (step == STEP_PLAYING && machineIdle(vm)) {
        stopBgm(MUSIC_FADE_MS);
        stopAllSe();
        stopSceneVoice();
        if (vm)
            vm->unloadScripts();
        unloadStage(app);
        resetWindow(app);
        step = STEP_RETURNING;
        app.requestMode(returnMode);
    }
    if (const RRef<EventCamera> camera = app.eventCamera())
        camera->update();
    return false;
}

void LGameMode_tat_event::finish() {
    GameApp& app = *GameApp::instance();
    app.resetScriptVM();
    if (TatVM* vm = app.scriptVM())
        vm->unloadScripts();
    resetWindow(app);
    unloadStage(app);
}
