// The start-up loader (game mode 0): the first mode of a run. It loads what stays resident for
// the whole run in small steps, one a logic step, so that the now-loading animation keeps
// moving: the resident UI sheets, the sound banks, the 231 effect scenes, the trophies, the
// leaderboards, then the saved settings, which it applies. It then asks for the maker logo, or
// for the first mode the command line names. Once it has finished, a later entry goes straight
// to the maker logo.
#pragma once

#include <cstdint>

#include "game/app/mode.h"
#include "game/app/step_controller.h"

struct SystemConfig;

// The loaded settings applied: frame pacing 1 with vertical sync, else 2; borderless full
// screen when asked for, else a full-screen window goes back to a window of its scale; then the
// saved bindings and the input logs.
void applyStartupSettings(const SystemConfig& config);

class LGameMode_init final : public LGameMode, public StepController {
public:
    static constexpr std::int32_t FIRST_EFFECT_ID = 1;
    static constexpr std::int32_t LAST_EFFECT_ID = 231;
    // Refused settings loads before the loader goes on with the settings it has: the trophy
    // statistics the load waits for may never come.
    static constexpr std::int32_t SETTINGS_LOAD_LIMIT = 1800;

    static constexpr std::int32_t STEP_UI = 100;
    static constexpr std::int32_t STEP_SOUND = 200;
    static constexpr std::int32_t STEP_EFFECTS = 300;
    static constexpr std::int32_t STEP_EFFECT_EACH = 310;
    static constexpr std::int32_t STEP_EFFECT_WAIT = 320;
    static constexpr std::int32_t STEP_TROPHIES = 400;
    static constexpr std::int32_t STEP_SYSTEM_DATA = 500;
    static constexpr std::int32_t STEP_LEADERBOARDS = 600;
    static constexpr std::int32_t STEP_HIDE_ICON = 900;
    static constexpr std::int32_t STEP_IDLE = 1000;
    static constexpr std::int32_t STEP_LOAD_SETTINGS = 5000;
    static constexpr std::int32_t STEP_APPLY_SETTINGS = 5010;
    static constexpr std::int32_t STEP_LEAVE = 9000;

    void start() override;
    void finish() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    // The application-wide start-up-done flag: false at program start, set by the finish.
    static bool startupDone();
    static void setStartupDone(bool done);
    // The first mode of a run asked for on the command line: requested in place of the maker
    // logo once everything resident has loaded, with the game state set up as the main menu
    // sets it up for the play type. Taken once; a mode below 0 asks for none.
    static void setStartRequest(std::int32_t mode, std::int32_t playType);
    // The factory's class reset: the start-up-done flag back to false (the start request is
    // the program's and stays).
    static void resetClass();

    std::int32_t effectCounter = 0;
    std::int32_t failedEffectLoads = 0;
    std::int32_t firstEffectError = 0;
    std::int32_t refusedSettingsLoads = 0;

private:
    void leave();
};
