// The committed select script drawn on into the face-off: the program runs it under a display
// with a shot 60 steps into the versus intro's step 25, and the picture shows side 0's main
// character (Tovan in its first colour) as the cut-in on the left in its body colour, over the
// background split in the two sides' colours; the run goes on into the battle.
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
#include "tools/content/versus_intro_content.h"

namespace versus_shot_tests {

using select_script_run::colourOf;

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
    // The cut-in has slid in and rests at its centre; its torso block, inset, is the body colour.
    const int left = VS_CUT_IN_CENTRE_X[0] - VS_CUT_IN_WIDTH / 2 + VS_TORSO_X;
    const int top = VS_CUT_IN_CENTRE_Y - VS_CUT_IN_HEIGHT / 2 + VS_TORSO_Y;
    const int inset = 12;
    const ColourRegion torso{"side 0's cut-in torso",
                             left + inset,
                             top + inset,
                             VS_TORSO_WIDTH - 2 * inset,
                             VS_TORSO_HEIGHT - 2 * inset,
                             colourOf(versusCutInColour(1, 0)),
                             8};
    const ColourRegion back0{"left background", 16, 40, 48, 100, colourOf(versusBackColour(0)), 8};
    const ColourRegion back1{"right background", 1216, 40, 48, 100, colourOf(versusBackColour(1)),
                             8};
    EXPECT_TRUE(shot->matches({torso, back0, back1}));
    fs::remove_all(work);
}

} // namespace versus_shot_tests
