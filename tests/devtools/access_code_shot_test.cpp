// The access-code screen drawn: `morvane --start-mode 3` under a display over the committed
// script, and the shot holds the regions its layout gives: the generated background at the
// bottom centre with black above it, the white prompt at (300, 240) and the green timer at
// (540, 150).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/access_code_content.h"

namespace access_code_shot_tests {

using select_script_run::colourOf;
using select_script_run::readShot;

constexpr Rgba8 BLACK{0, 0, 0, 255};
constexpr Rgba8 WHITE{250, 250, 250, 255};
// The timer's letters: white glyphs in (0.5, 1.0, 0.5).
constexpr Rgba8 GREEN{125, 250, 125, 255};
constexpr int LEFT = 640 - ACCESS_CODE_BACKGROUND_WIDTH / 2;
constexpr int TOP = 720 - ACCESS_CODE_BACKGROUND_HEIGHT;

TEST(AccessCodeShot, TheBackgroundPromptAndTimerStandWhereTheLayoutPutsThem) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(select_script_run::runFlowScript("morvane_access_code_shot",
                                               "tests/flow/access_code.txt", "", "--start-mode 3",
                                               work),
              0)
        << "see " << (work / "out.txt");
    SmallHeaps heaps;
    const std::optional<Screenshot> shot = readShot(work / "access_code.png");
    ASSERT_TRUE(shot);
    const Rgba8 fill = colourOf(ACCESS_CODE_BACKGROUND_FILL);
    EXPECT_TRUE(shot->matches({
        {"above the background", 40, 20, 1200, TOP - 80, BLACK, 6},
        {"left of the background", 20, TOP + 20, LEFT - 40, 500, BLACK, 6},
        {"right of the background", LEFT + ACCESS_CODE_BACKGROUND_WIDTH + 20, TOP + 20, LEFT - 40,
         500, BLACK, 6},
        {"the background's lower left", LEFT + 20, 620, 300, 60, fill, 6},
        {"the background's lower right", LEFT + ACCESS_CODE_BACKGROUND_WIDTH - 320, 620, 300, 60,
         fill, 6},
    }));
    EXPECT_TRUE(shot->holdsPatch({"the prompt", 300, 240, 500, 24, WHITE, 60}, 2));
    EXPECT_TRUE(shot->holdsPatch({"the timer", 540, 150, 140, 30, GREEN, 60}, 2));
    fs::remove_all(work);
}

} // namespace access_code_shot_tests
