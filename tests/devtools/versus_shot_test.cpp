// The committed select script drawn on into the face-off: the program runs it under a display
// with a shot 60 steps into the versus intro's step 25, and the picture shows side 0's main
// character as the cut-in on the left in its body colour, over the background split in the two
// sides' colours; the run goes on into the battle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"

namespace versus_shot_tests {

TEST(VersusShot, TheFaceOffShowsSideZerosCutInOverTheSplitBackground) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(select_script_run::runSelectScript("morvane_versus_shot", "at 10.25 +60 shot versus\n",
                                                 work),
              0)
        << "see " << (work / "out.txt");
    std::ifstream out(work / "out.txt");
    const std::string trace(std::istreambuf_iterator<char>(out), {});
    EXPECT_NE(trace.find("mode 10\n"), std::string::npos);
    EXPECT_NE(trace.find("mode 12\n"), std::string::npos) << "the battle follows the face-off";

    SmallHeaps heaps;
    std::string error;
    const std::optional<Screenshot> shot =
        Screenshot::readFile((work / "versus.png").string(), error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    EXPECT_TRUE(shot->matches(select_script_run::faceOffRegions()));
    fs::remove_all(work);
}

} // namespace versus_shot_tests
