// The maker logo (game mode 4): fades in over black, holds, fades out and asks for the title. A
// decide press after the first 44 steps of the hold cuts it short. Without its picture the screen
// stays black for the same time and still goes on to the title.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/ui/image_layer.h"

constexpr char16_t MAKER_LOGO_PATH[] = u"/spec_win/rtex/logo_hxt.rtex";

class LGameMode_boot_logo final : public LGameMode, public StepController {
public:
    static constexpr std::int32_t STEP_SHOW = 1000;
    static constexpr std::int32_t STEP_HOLD = 1210;
    static constexpr std::int32_t STEP_LEAVE = 3000;
    // The hold's counts: presses count from SKIP_FIRST to SKIP_LAST, the fade-out starts at
    // FADE_OUT_AT and the screen ends at HOLD_END.
    static constexpr std::int32_t SKIP_FIRST = 45;
    static constexpr std::int32_t SKIP_LAST = 299;
    static constexpr std::int32_t FADE_OUT_AT = 300;
    static constexpr std::int32_t HOLD_END = 360;
    static constexpr std::int32_t FADE_STEPS = 30;
    static constexpr std::uint32_t DECIDE = 0x2;
    static constexpr std::int32_t TITLE_MODE = 6;

    ~LGameMode_boot_logo() override;
    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    std::int32_t holdCounter = 0;
    RRef<RTexture> logoTexture;
    RRef<RTexture> blackTexture;
    RRef<LImageLayer> logoLayer;

private:
    void hold();
};
