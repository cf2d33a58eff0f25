// The committed select script drawn: the program runs it under a display with a shot 60 steps
// into the choosing, and the picture shows the 1P portrait in the colour of the character under
// the 1P cursor, the cursor's frame at that cell and the background elsewhere, all computed from
// the generator's palette and the grid table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/devtools/select_shot_regions.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"

namespace select_shot_tests {

TEST(SelectShot, TheShotShowsThePortraitTheCursorAndTheBackground) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / "morvane_select_shot";
    fs::remove_all(work);
    fs::create_directories(work);
    ASSERT_EQ(select_shot_regions::runCommittedScript(work, "tests/flow/select_versus.txt",
                                                      "at 16.100 +60 shot select\n",
                                                      "--start-mode 16 --play-type 3 --seed 3"),
              0)
        << "see " << (work / "out.txt");

    SmallHeaps heaps;
    std::string error;
    const std::optional<Screenshot> shot =
        Screenshot::readFile((work / "select.png").string(), error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    EXPECT_TRUE(shot->matches(select_shot_regions::partnerChosenRegions()));
    fs::remove_all(work);
}

} // namespace select_shot_tests
