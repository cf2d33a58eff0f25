// The committed start script drawn: the program runs it under a display with shots of the maker
// logo, the title, the character select and the face-off, and each picture holds the regions
// computed from the generator's palette: the logo picture at the layout's origin, the title's
// foot strips and bars over its background, the select's 1P choice, side 0's cut-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/screens/title_mode.h"
#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/title_screen_manifest.h"

namespace boot_shot_tests {

using select_script_run::readShot;

TEST(BootShot, TheLogoTheTitleTheSelectAndTheFaceOffShowTheirPictures) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(
        select_script_run::runFlowScript("morvane_boot_shot", "tests/flow/boot_to_battle.txt",
                                         "at 4 +40 shot logo\nat 6.100 +50 shot title\n"
                                         "at 16.100 +60 shot select\nat 10.25 +60 shot versus\n",
                                         "--seed 7", work),
        0)
        << "see " << (work / "out.txt");

    SmallHeaps heaps;
    if (const std::optional<Screenshot> logo = readShot(work / "logo.png")) {
        EXPECT_TRUE(logo->matches(select_script_run::makerLogoRegions()));
    }
    if (const std::optional<Screenshot> title = readShot(work / "title.png")) {
        EXPECT_TRUE(title->matches(select_script_run::titleRegions()));
        EXPECT_TRUE(title->holdsPatch(select_script_run::titlePromptArea(), 3));
    }
    if (const std::optional<Screenshot> select = readShot(work / "select.png")) {
        EXPECT_TRUE(select->matches(select_script_run::partnerChosenRegions()));
    }
    if (const std::optional<Screenshot> faceOff = readShot(work / "versus.png")) {
        EXPECT_TRUE(faceOff->matches(select_script_run::faceOffRegions()));
    }
    fs::remove_all(work);
}

} // namespace boot_shot_tests
