// The committed menu and guide script drawn: shots of the main menu with its first row lit and of
// the guide's first page of topic 3, each checked against the generator's colours: the lit row
// and an unlit one on the list, the page picture at its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/main_menu_manifest.h"
#include "tools/content/system_guide_content.h"

namespace menu_guide_shot_tests {

using select_script_run::colourOf;
using select_script_run::readShot;

// The inside of row r's plate, clear of its outline.
ColourRegion rowRegion(const char* name, std::int32_t row, std::uint32_t colour) {
    return {name,
            MAIN_MENU_ROW_X - MAIN_MENU_ROW_WIDTH / 2 + 8,
            MAIN_MENU_ROW_Y + row * MAIN_MENU_ROW_STEP - MAIN_MENU_ROW_HEIGHT / 2 + 6,
            MAIN_MENU_ROW_WIDTH - 16,
            MAIN_MENU_ROW_HEIGHT - 12,
            colourOf(colour),
            10};
}

TEST(MenuGuideShot, TheMenuLightsItsRowAndTheGuideShowsItsPagePicture) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(select_script_run::runFlowScript(
                  "morvane_menu_guide_shot", "tests/flow/menu_guide.txt",
                  "at 15.100 +6 shot menu\nat 18.201 +10 shot page\n", "--seed 7", work),
              0)
        << "see " << (work / "out.txt");

    SmallHeaps heaps;
    const std::optional<Screenshot> menu = readShot(work / "menu.png");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->matches({rowRegion("lit row 0", 0, mainMenuRowColour(0)),
                               rowRegion("row 3", 3, MAIN_MENU_PLATE_COLOUR)}));
    const std::optional<Screenshot> page = readShot(work / "page.png");
    ASSERT_TRUE(page);
    // Topic 3's first page shows page picture 0 at (472, 169).
    EXPECT_TRUE(page->matches(
        {{"page picture", 472 + 8, 169 + 8, GUIDE_SCREEN_PICTURE_WIDTH - 16,
          GUIDE_SCREEN_PICTURE_HEIGHT - 16, colourOf(guideScreenPictureColour(0)), 10}}));
    fs::remove_all(work);
}

} // namespace menu_guide_shot_tests
