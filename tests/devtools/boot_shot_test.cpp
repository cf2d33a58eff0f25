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

using select_script_run::colourOf;
using select_script_run::readShot;

TEST(BootShot, TheLogoTheTitleTheSelectAndTheFaceOffShowTheirPictures) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    namespace fs = std::filesystem;
    fs::path work;
    ASSERT_EQ(select_script_run::runFlowScript("morvane_boot_shot", "tests/flow/boot_to_battle.txt",
                                               "at 4 +40 shot logo\nat 6.100 +50 shot title\n"
                                               "at 16.100 +60 shot select\nat 10.25 +60 shot versus\n",
                                               "--seed 7", work),
              0)
        << "see " << (work / "out.txt");

    SmallHeaps heaps;
    // The logo, faded in: its picture at the origin, the emblem's ring where the picture has it.
    if (const std::optional<Screenshot> logo = readShot(work / "logo.png")) {
        const int half = MAKER_LOGO_EMBLEM_SIZE / 2;
        const ColourRegion ring{"emblem ring",        MAKER_LOGO_EMBLEM_X - half + 6,
                                MAKER_LOGO_EMBLEM_Y - half + 6,
                                26,                   MAKER_LOGO_EMBLEM_SIZE - 12,
                                colourOf(MAKER_LOGO_EMBLEM), 8};
        const ColourRegion corner{"background", 10, 10, 200, 120,
                                  colourOf(MAKER_LOGO_BACKGROUND), 6};
        EXPECT_TRUE(logo->matches({ring, corner}));
    }
    // The title: the band strip centred at its point with the prompt over its middle, the gold
    // bar under the lettering and the background in the corner.
    if (const std::optional<Screenshot> title = readShot(work / "title.png")) {
        const TitleStrip& band = TITLE_STRIPS[0];
        const int left = static_cast<int>(TITLE_STRIP_CENTRE_X) - band.width / 2;
        const int top = static_cast<int>(TITLE_STRIP_CENTRE_Y) - band.height / 2;
        const ColourRegion bandLeft{"band", left + 4, top + 4, 100, band.height - 8,
                                    colourOf(TITLE_BAND_COLOUR), 10};
        const ColourRegion bandRight{"band", left + band.width - 104, top + 4, 100,
                                     band.height - 8, colourOf(TITLE_BAND_COLOUR), 10};
        const ColourRegion bar{"title bar", 480, TITLE_BAR_Y - 2, 320, 4,
                               colourOf(TITLE_LETTER_COLOUR), 12};
        const ColourRegion corner{"background", 1120, 60, 120, 60,
                                  colourOf(TITLE_BACKGROUND_COLOUR), 8};
        EXPECT_TRUE(title->matches({bandLeft, bandRight, bar, corner}));
        // The prompt's letters blink between alphas 0.33 and 0.99 over the band: whatever the
        // phase, a solid piece of a letter lies within a third of the way of the middle mix.
        const Rgba8 lit = colourOf(TITLE_PROMPT_COLOUR);
        const Rgba8 dark = colourOf(TITLE_BAND_COLOUR);
        Rgba8 middle{};
        for (int c = 0; c < 4; ++c)
            middle[c] = static_cast<std::uint8_t>((dark[c] * 34 + lit[c] * 66) / 100);
        const ColourRegion prompt{"prompt", left + 120, top + 6, band.width - 240,
                                  band.height - 12, middle, (lit[0] - dark[0]) / 3 + 6};
        EXPECT_TRUE(title->holdsPatch(prompt, 3));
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
