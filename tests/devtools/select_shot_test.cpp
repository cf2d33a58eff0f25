// The committed select script drawn: the program runs it under a display with a shot 60 steps
// into the choosing, and the picture shows the 1P portrait in the colour of the character under
// the 1P cursor, the cursor's frame at that cell and the background elsewhere, all computed from
// the generator's palette and the grid table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/screens/select_chara_grid.h"
#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/select_screen_manifest.h"

namespace select_shot_tests {

using select_script_run::colourOf;
using select_script_run::runSelectScript;

TEST(SelectShot, TheShotShowsThePortraitTheCursorAndTheBackground) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(runSelectScript("morvane_select_shot", "at 16.100 +60 shot select\n", work), 0)
        << "see " << (work / "out.txt");

    SmallHeaps heaps;
    std::string error;
    const std::optional<Screenshot> shot =
        Screenshot::readFile((work / "select.png").string(), error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    // 60 steps in, side 0 has chosen main Tovan and partner Mireth: its partner cursor rests on
    // Mireth's cell (0, 2), whose portrait is drawn over the main one.
    const SelectGridCell& cell = SELECT_GRID_TEMPLATE[0][2];
    ASSERT_EQ(cell.characterId, 4);
    const Rgba8 character =
        colourOf(selectPictureColour(SELECT_KEY_FIRST_CHARACTER + cell.characterId - 1));
    const int half = static_cast<int>(SELECT_PORTRAIT_SCALE * SELECT_CELL / 2);
    const int inset = 16;
    const ColourRegion portrait{"1P portrait",
                                SELECT_PORTRAIT_CENTRE_X - half + inset,
                                SELECT_PORTRAIT_CENTRE_Y - half + inset,
                                2 * (half - inset),
                                2 * (half - inset),
                                character,
                                8};
    // The 1P cursor frame: the red outline of its 100 x 200 picture, dimmed once decided.
    const ColourRegion frame{"1P cursor frame left edge",
                             cell.cursorX,
                             cell.cursorY + 40,
                             1,
                             40,
                             Rgba8{150, 40, 40, 255},
                             60};
    const ColourRegion background{
        "background", 20, 440, 60, 60, colourOf(selectPictureColour(SELECT_KEY_BACKGROUND)), 8};
    EXPECT_TRUE(shot->matches({portrait, frame, background}));
    // The cell's own picture shows in its colour inside the frame.
    const ColourRegion picture{"Mireth's cell",
                               cell.cursorX + SELECT_GRID_CELL_OFFSET_X - 24,
                               cell.cursorY + SELECT_GRID_CELL_OFFSET_Y - 24,
                               48,
                               48,
                               character,
                               8};
    EXPECT_TRUE(shot->matches({picture}));
    fs::remove_all(work);
}

} // namespace select_shot_tests
