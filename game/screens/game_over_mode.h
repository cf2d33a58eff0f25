// Game over (game mode 14): the short screen that closes every run without a way on. It plays
// its part animation with its music for 480 steps between a fade-in and a fade-out and then
// asks for the main menu; Start on the first active input skips it at any time.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/ui/ss_layer.h"

class LGameMode_gameOver final : public LGameMode {
public:
    static constexpr std::int32_t PART_FILE = 32;
    static constexpr std::int32_t SHEET = 47;
    static constexpr std::int32_t ANIMATION = 1;
    static constexpr std::int32_t STEP_FADE_IN = 0;
    static constexpr std::int32_t STEP_HOLD = 150;
    static constexpr std::int32_t STEP_FADE_OUT = 200;
    static constexpr std::int32_t FADE_STEPS = 30;
    static constexpr std::int32_t HOLD_STEPS = 480;
    static constexpr std::uint32_t START_MASK = 0x800;
    static constexpr std::int32_t GAME_OVER_BGM = 42;
    static constexpr std::int32_t SE_GAME_OVER = 343;
    static constexpr std::uint32_t SKIP_MUSIC_FADE_MS = 33;
    static constexpr std::uint32_t END_MUSIC_FADE_MS = 450;

    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    // The played layer (priority 149); null when the data was missing.
    LSsLayer* animationLayer() const { return layers[1].get(); }
    bool dataMissing() const { return m_dataMissing; }

    std::int32_t step = 0;
    std::int32_t requestedStep = 0;
    std::int32_t previousStep = 0;
    std::int8_t firstFrameCounter = 0;
    std::int32_t countdown = 0;
    // Priority 150 (never played) and 149.
    RRef<LSsLayer> layers[2];

private:
    bool m_dataMissing = false;
};
