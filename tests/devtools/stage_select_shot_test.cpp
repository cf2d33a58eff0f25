// Stage select drawn: `morvane --start-mode 9 --play-type 4` under a display over the committed
// script, and the shot holds the regions computed from the screen's layout (font 1's 28-pixel
// cells, a pitch of 38) and the generator's palette: the heading, the nine rows with black
// between and beside them, and the blinking bar (frames 21 to 23 of the UI sheet in the bar's
// colour) behind the last row, the random entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/screens/select_stage_mode.h"
#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/ui_sheet_content.h"

namespace stage_select_shot_tests {

using Mode = LGameMode_selectStage;
using select_script_run::colourOf;
using select_script_run::readShot;

constexpr int FONT_HEIGHT = 28; // the generated message font's cells
constexpr int PITCH = FONT_HEIGHT + 10;
constexpr Rgba8 BLACK{0, 0, 0, 255};
constexpr Rgba8 WHITE{250, 250, 250, 255};
// The thinner strokes of the rows' letters, smoothed: light grey to white.
constexpr Rgba8 LETTER{200, 200, 200, 255};
constexpr float BAR_TINT[3] = {236.0f / 255.0f, 215.0f / 255.0f, 158.0f / 255.0f};

int rowY(int k) {
    return Mode::LIST_Y + k * PITCH;
}

// A bar piece's colour as drawn: the sheet cell's fill in the bar's colour, at the middle of the
// blink between alphas 1.0 and 0.2 over black, and a tolerance that covers the whole swing.
ColourRegion barPiece(const char* name, int frame, int x, int width) {
    const Rgba8 fill = colourOf(uiSheetContent(0)->rows[0][static_cast<std::size_t>(frame)].fill);
    Rgba8 middle{0, 0, 0, 255};
    int swing = 0;
    for (int c = 0; c < 3; ++c) {
        const float lit = static_cast<float>(fill[c]) * BAR_TINT[c];
        middle[c] = static_cast<std::uint8_t>(lit * 0.6f);
        swing = std::max(swing, static_cast<int>(lit * 0.4f) + 6);
    }
    const int top = rowY(8) - 4;
    return {name, x, top + 8, width, PITCH - 16, middle, swing};
}

TEST(StageSelectShot, TheListShowsItsHeadingNineRowsAndTheBarOnTheRandomEntry) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(select_script_run::runFlowScript("morvane_stage_shot", "tests/flow/stage_select.txt",
                                               "", "--start-mode 9 --play-type 4 --seed 7", work),
              0)
        << "see " << (work / "out.txt");
    SmallHeaps heaps;
    const std::optional<Screenshot> shot = readShot(work / "stage_list.png");
    ASSERT_TRUE(shot);

    // The heading's letters, white, on the two font heights above the list.
    EXPECT_TRUE(shot->holdsPatch(
        {"heading", Mode::LIST_X, Mode::LIST_Y - 2 * FONT_HEIGHT, 360, FONT_HEIGHT, WHITE, 40}, 2));
    EXPECT_TRUE(shot->matches({{"above the heading", 40, 20, 600, 50, BLACK, 6},
                               {"left of the list", 20, 130, 70, 300, BLACK, 6},
                               {"below the list", 40, rowY(9) + 10, 1200, 120, BLACK, 6}}));
    for (int k = 0; k < Mode::VISIBLE_ROWS; ++k) {
        const std::string name = "row " + std::to_string(k);
        // Each row's text starts 20 right of the list: the stage rows' "ステージ", the last row's
        // "ランダム選択" over the bar.
        EXPECT_TRUE(shot->holdsPatch(
            {name.c_str(), Mode::LIST_X + 20, rowY(k), 120, FONT_HEIGHT, LETTER, 56}, 2))
            << name;
        if (k < 8) {
            // Beyond its text the row is black: no bar behind it.
            EXPECT_TRUE(
                shot->matches({{name.c_str(), 620, rowY(k) + 2, 300, FONT_HEIGHT - 4, BLACK, 6}}));
        }
    }
    // The bar: 700 wide from 10 right of the list, a pitch high, 4 above the last row.
    const int left = Mode::LIST_X + 10;
    const int right = left + static_cast<int>(Mode::FRAME_WIDTH);
    EXPECT_TRUE(shot->matches({barPiece("bar's left end", 21, left + 3, 10),
                               barPiece("bar's right end", 23, right - 13, 10)}));
    EXPECT_TRUE(shot->holdsPatch(barPiece("bar's middle", 22, left + 300, 300), 8));
    EXPECT_TRUE(
        shot->matches({{"right of the bar", right + 20, rowY(8), 300, PITCH - 8, BLACK, 6}}));
    fs::remove_all(work);
}

} // namespace stage_select_shot_tests
