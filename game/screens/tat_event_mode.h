// The script-event mode (game mode 7): plays the one story scene its starter stored
// (GameApp::startTatEvent) with the story window, and once the script machine is idle again
// cleans up after the scene and asks for the mode the starter stored. The script itself runs in
// the application's script step after the mode's update; the mode builds no layers of its own.
#pragma once

#include <cstdint>
#include <string>

#include "game/app/mode.h"

class LGameMode_tat_event final : public LGameMode {
public:
    static constexpr std::int32_t STEP_PLAYING = 0;
    static constexpr std::int32_t STEP_RETURNING = 1;
    static constexpr std::int32_t CAMERA_PRESET = 4;
    static constexpr std::uint32_t MUSIC_FADE_MS = 30;

    // The fixed scene camera, the sounds faded, a clean window, then the stored script loaded
    // and started on an idle machine.
    void start() override;
    // Once the machine is idle: the scene's music, sounds, voice, scripts, stage and window
    // cleared, and the stored return mode asked for.
    bool update() override;
    // Whatever ended the mode, no script, window state or stage outlives it.
    void finish() override;
    std::int32_t traceStep() const override { return step; }

    std::int32_t step = STEP_PLAYING;
    // What the starter stored, read at start.
    std::u16string scriptPath;
    std::int32_t returnMode = GAMEMODE_NONE;
    // The loaded script's id; -1 when it did not load.
    std::int32_t scriptId = -1;
};
