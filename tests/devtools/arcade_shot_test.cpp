// The committed arcade select script drawn: the program runs it under a display with a shot at
// 20 seconds left, and the picture shows the two timer digits in the timer's colour at that
// count, the 1P panel's plate and rank emblem in the generator's colours, and the level digits
// over the 1P portrait on their strip's ground; the trace shows the stage select and the versus
// intro following.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/screens/select_timer.h"
#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/hud_icon_content.h"
#include "tools/content/select_screen_manifest.h"

namespace arcade_shot_tests {

using select_script_run::colourOf;

TEST(ArcadeShot, TheShotShowsTheTimerThePanelAndTheLevelDigits) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    constexpr int LEFT_FRAMES = 20 * 60;
    const std::string shot =
        "at 8.100 +" + std::to_string(SELECT_TIMER_FRAMES - LEFT_FRAMES) + " shot arcade\n";
    ASSERT_EQ(select_script_run::runFlowScript("morvane_arcade_shot",
                                               "tests/flow/arcade_select.txt", shot,
                                               "--start-mode 8 --play-type 3 --seed 3", work),
              0)
        << "see " << (work / "out.txt");
    std::ifstream out(work / "out.txt");
    const std::string trace(std::istreambuf_iterator<char>(out), {});
    // The select hands over to the stage select, which in versus takes its stage at once and
    // asks for the versus intro; the script quits at the face-off. The program's diagnostics
    // share the file, so only the mode lines are compared.
    std::vector<std::string> modes;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("mode ", 0) == 0)
            modes.push_back(line);
    EXPECT_EQ(modes, (std::vector<std::string>{"mode 0", "mode 8", "mode 9", "mode 10"}))
        << trace;
    EXPECT_NE(trace.find("\nend mode 10 step 25 after "), std::string::npos) << trace;

    SmallHeaps heaps;
    const std::optional<Screenshot> picture = select_script_run::readShot(work / "arcade.png");
    ASSERT_TRUE(picture);
    // Twenty seconds left: the digits 1 and 9 (the shot is of the update that shows 1199
    // frames), below 40 seconds reddened to (1, c / 2400, c / 2400).
    const auto fall = static_cast<std::uint8_t>(255 * (LEFT_FRAMES - 1) / 2400);
    const Rgba8 timer{255, fall, fall, 255};
    const int glyphTop = SELECT_TIMER_Y + 3;
    // The overlay's breath lightens everything by up to an eighth of white.
    const int breath = 36;
    EXPECT_TRUE(picture->holdsPatch({"timer tens digit", 615, glyphTop, 64, 42, timer, breath}, 5));
    EXPECT_TRUE(picture->holdsPatch({"timer ones digit", 665, glyphTop, 64, 42, timer, breath}, 5));
    const Rgba8 white{255, 255, 255, 255};
    EXPECT_TRUE(picture->holdsPatch({"1P tens level digit", SELECT_LEVEL_TENS_X - 16,
                                     SELECT_LEVEL_DIGITS_Y - 20, 32, 40, white, 40},
                                    2));
    EXPECT_TRUE(picture->holdsPatch({"1P ones level digit", SELECT_LEVEL_ONES_X - 16,
                                     SELECT_LEVEL_DIGITS_Y - 20, 32, 40, white, 40},
                                    2));
    EXPECT_TRUE(picture->matches({
        {"1P plate", SELECT_PLATE_CENTRE_X - SELECT_PLATE_WIDTH / 2 + 4,
         SELECT_PLATE_CENTRE_Y - SELECT_PLATE_HEIGHT / 2 + 4, SELECT_PLATE_WIDTH - 8,
         SELECT_PLATE_HEIGHT - 8, colourOf(FIRST_PLATE_FILL), breath},
        // Rank 0's emblem, at half size left of the plate.
        {"1P emblem", SELECT_PLATE_CENTRE_X - 120 - 6, SELECT_PLATE_CENTRE_Y - 5, 16, 16,
         Rgba8{40, 160, 120, 255}, breath},
        {"1P level digits' ground", SELECT_LEVEL_TENS_X - 15, SELECT_LEVEL_DIGITS_Y - 19, 3, 38,
         colourOf(selectPictureColour(SELECT_KEY_LEVEL_DIGITS)), breath},
    }));
    fs::remove_all(work);
}

} // namespace arcade_shot_tests
