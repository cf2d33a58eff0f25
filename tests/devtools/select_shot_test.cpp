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
    EXPECT_TRUE(shot->matches(select_script_run::partnerChosenRegions()));
    fs::remove_all(work);
}

} // namespace select_shot_tests
