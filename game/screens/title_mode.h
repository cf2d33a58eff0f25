// The title screen (game mode 6): the title animations over their background, the two strips
// of the title sheet's page at the foot (the second, the prompt, blinking) and the version. Start
// or decide on any input slot leads to the main menu with that slot as the 1P device; 1980 steps
// without a press lead back to the maker logo. Without its part file or sheet the screen runs
// its steps with nothing shown.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/app/step_controller.h"
#include "game/ui/image_layer.h"
#include "game/ui/ss_layer.h"
#include "game/ui/text_layer.h"

// The version the title shows, "ver:1.01".
constexpr char16_t TITLE_VERSION_FORMAT[] = u"ver:%d.%02d";
constexpr int TITLE_VERSION_MAJOR = 1;
constexpr int TITLE_VERSION_MINOR = 1;

// The title sheet's page rectangles the two foot layers show, both centred on one point.
struct TitleStrip {
    std::int32_t x, y, width, height;
};
constexpr TitleStrip TITLE_STRIPS[2] = {{0, 622, 702, 44}, {84, 588, 540, 32}};
constexpr float TITLE_STRIP_CENTRE_X = 640.0f;
constexpr float TITLE_STRIP_CENTRE_Y = 655.0f;

class LGameMode_title final : public LGameMode, public StepController {
public:
    static constexpr std::int32_t PART_FILE = 26;
    static constexpr std::int32_t SHEET = 41;
    static constexpr std::int32_t STEP_MUSIC = 20;
    static constexpr std::int32_t STEP_SOUND = 21;
    static constexpr std::int32_t STEP_TITLE = 100;
    static constexpr std::int32_t STEP_IDLE_OUT = 40;
    static constexpr std::int32_t STEP_IDLE_LEAVE = 41;
    static constexpr std::int32_t STEP_START_OUT = 60;
    static constexpr std::int32_t STEP_START_LEAVE = 61;
    static constexpr std::int32_t IDLE_LIMIT = 1980;
    static constexpr std::int32_t MUSIC_RESUME_STEPS = 30;
    static constexpr std::uint32_t START_OR_DECIDE = 0x802;
    static constexpr std::int32_t TITLE_BGM = 16;
    static constexpr std::int32_t SE_TITLE = 341;
    static constexpr std::int32_t SE_START = 2;
    static constexpr std::int32_t LOGO_MODE = 4;
    static constexpr std::int32_t MAIN_MENU_MODE = 15;

    ~LGameMode_title() override;
    void start() override;
    bool update() override;
    std::int32_t traceStep() const override { return step; }

    std::int32_t idleCounter = 0;
    std::int32_t musicResumeCountdown = MUSIC_RESUME_STEPS;
    // Set on the update where the paused title music is resumed.
    bool musicResumed = false;
    RRef<LSsLayer> animations[3];
    RRef<LImageLayer> strips[2];
    RRef<LTextLayer> version;

private:
    void buildLayers();
    void title();
    bool fadeOutThen(std::int32_t next);
};
