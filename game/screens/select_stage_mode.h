// Stage select (game mode 9): decides the stage of the next match, stores it in the game state
// and asks for the versus intro. Only training play shows the list (fifteen stages and a random
// entry, nine rows at a time, with a blinking bar behind the chosen row); every other play type
// takes a random stage at once behind a black cover. The list can only be left by a choice.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "game/app/mode.h"
#include "game/ui/frame_layer.h"
#include "game/ui/text_layer.h"

constexpr std::u16string_view SELECT_STAGE_HEADING = u"ステージを選択してください";
// A stage row: its id and its display name from the stage table.
constexpr char16_t SELECT_STAGE_ROW_FORMAT[] = u"ステージ%02d：%ls";
constexpr std::u16string_view SELECT_STAGE_RANDOM_ROW = u"ランダム選択";

class LGameMode_selectStage final : public LGameMode {
public:
    static constexpr std::int32_t STEP_START = 0;
    static constexpr std::int32_t STEP_FADE_IN = 1;
    static constexpr std::int32_t STEP_CHOOSE = 100;
    static constexpr std::int32_t STEP_CONFIRMED = 1000;
    static constexpr std::int32_t STEP_WAIT_FADE = 1001;
    static constexpr std::int32_t STEP_LEAVE = 1002;
    static constexpr std::int32_t STAGE_COUNT = 15;
    static constexpr std::int32_t VISIBLE_ROWS = 9;
    static constexpr std::int32_t LIST_X = 100;
    static constexpr std::int32_t LIST_Y = 140;
    static constexpr std::int32_t FONT = 1;
    static constexpr float FRAME_WIDTH = 700.0f;
    static constexpr std::int32_t FRAME_PRIORITY = 7;
    static constexpr std::int32_t TEXT_PRIORITY = 3;
    static constexpr std::int32_t BLINK_PERIOD = 60;
    static constexpr std::int32_t FADE_IN_STEPS = 30;
    static constexpr std::uint32_t CONFIRM = 0x1E;
    static constexpr std::uint32_t UP = 0x2000;
    static constexpr std::uint32_t DOWN = 0x4000;
    static constexpr std::uint32_t LEFT = 0x8000;
    static constexpr std::uint32_t RIGHT = 0x10000;
    static constexpr std::int32_t SE_CONFIRM = 3;
    static constexpr std::int32_t SE_CURSOR = 5;
    // The random choice draws from stages 1 to 10 only (the training stage included), though
    // the list offers all fifteen.
    static constexpr std::int32_t RANDOM_STAGE_LAST = 10;

    // The cursor the list opens on, kept for the life of the process: -1 (the random entry) at
    // program start, written by every finish.
    static std::int32_t rememberedCursor();
    static void resetClass();

    void start() override;
    bool update() override;
    void finish() override;
    // A sub-mode over the list hides only the cursor frame.
    void suspend() override;
    void resume() override;
    std::int32_t traceStep() const override { return step; }

    std::int32_t step = STEP_START;
    std::int32_t inputSlot = 0;
    // Stage ids in list order: 1 to 15, then 0 for the random choice.
    std::vector<std::int32_t> entries;
    std::int32_t cursor = -1;
    std::int32_t drawnCursor = -1;
    std::int32_t entryCount = 0;
    std::int32_t scrollTop = 0;
    std::int32_t drawnScrollTop = -1;
    std::int32_t visibleRows = 0;
    std::int32_t listX = 0;
    std::int32_t listY = 0;
    std::int32_t rowPitch = 0;
    RRef<LFrameLayer> cursorFrame;
    RRef<LTextLayer> heading;
    std::vector<RRef<LTextLayer>> rows;

private:
    void handleInput();
    void redraw();
    // The stage under the cursor, a random one for the random entry.
    std::int32_t chosenStage() const;
};
