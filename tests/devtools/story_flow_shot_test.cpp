// The committed story flow drawn from the boot to game over: the program runs it under a display
// in a folder of its own (the project's fsroot linked, the flow's system save written by kqtool
// from the committed document) with one shot per screen, and each picture holds the regions
// computed from the generator's palette and the screens' layout: the logo, the title, the select
// with side 0's choice, the prologue scene (its background, figure, window and line), the face-off,
// the battle's lower HUD, the computer's winner page (the same character as the face-off's right
// cut-in), the continue prompt and game over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/hud_content.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/story_window_content.h"
#include "tools/content/versus_intro_content.h"

namespace story_flow_shot_tests {

namespace fs = std::filesystem;
using select_script_run::colourOf;
using select_script_run::readShot;

constexpr int COMPUTER_SIDE = 1;
constexpr std::int32_t LADDER_COLOUR = 0; // the ladder's open fights keep colour 0

const char SHOT_LINES[] = "at 4 +40 shot logo\n"
                          "at 6.100 +50 shot title\n"
                          "at 16.100 +45 shot select\n"
                          "at 7 +90 shot prologue\n"
                          "at 10.25 +60 shot versus\n"
                          "at 12.13 +300 shot fight\n"
                          "at 17.8 +150 shot winner\n"
                          "at 17.13 +60 shot continue\n"
                          "at 14.150 +60 shot game_over\n";

// The lower HUD's force-gauge frames at (0, 616) and (826, 616): their top bands, clear of the
// support stocks that stand over them, in the frame pictures' own colours.
std::vector<ColourRegion> lowerHudRegions() {
    const auto band = [](const char* name, const char16_t* path, int left, int x, int width) {
        const HudPicture* picture = hudPicture(path);
        EXPECT_TRUE(picture) << name;
        const std::uint32_t rgba = picture ? hudPicturePixel(*picture, x - left, 6) : 0;
        return ColourRegion{name, x, 616 + 2, width, 8, colourOf(rgba), 10};
    };
    return {band("left force frame",
                 u"/spec_win/ui/battle_hud/gauge2/sp_force_gauge_ver2.0_left.rtex", 0, 200, 240),
            band("right force frame",
                 u"/spec_win/ui/battle_hud/gauge2/sp_force_gauge_ver2.0_right.rtex", 826, 846,
                 230)};
}

// The prologue once its fade-in has ended: the background over the screen, the figure in its
// slot's rectangle above the window, and the window's translucent panel from y 456 over the
// background.
std::vector<ColourRegion> prologueRegions() {
    const auto rgb = [](const std::uint8_t(&c)[3]) { return Rgba8{c[0], c[1], c[2], 255}; };
    const Rgba8 background = rgb(STORY_PROLOGUE_BACKGROUND_RGB);
    Rgba8 panel = background;
    for (int c = 0; c < 3; ++c)
        panel[std::size_t(c)] =
            static_cast<std::uint8_t>((STORY_WINDOW_RGBA[c] * STORY_WINDOW_RGBA[3] +
                                       background[std::size_t(c)] * (255 - STORY_WINDOW_RGBA[3])) /
                                      255);
    const int inset = 24;
    return {{"background", 40, 40, 240, 360, background, 8},
            {"figure", STORY_PROLOGUE_FIGURE_X + inset, STORY_PROLOGUE_FIGURE_Y + inset,
             STORY_PROLOGUE_FIGURE_WIDTH - 2 * inset, 456 - STORY_PROLOGUE_FIGURE_Y - 2 * inset,
             rgb(STORY_PROLOGUE_FIGURE_RGB), 8},
            {"window panel", 880, 600, 360, 80, panel, 12}};
}

// A side's cut-in torso at the face-off, in that character's colour.
ColourRegion cutInTorso(int side, std::int32_t character, std::int32_t colour) {
    const int left = VS_CUT_IN_CENTRE_X[side] - VS_CUT_IN_WIDTH / 2 + VS_TORSO_X;
    const int top = VS_CUT_IN_CENTRE_Y - VS_CUT_IN_HEIGHT / 2 + VS_TORSO_Y;
    const int inset = 12;
    return {"cut-in torso",
            left + inset,
            top + inset,
            VS_TORSO_WIDTH - 2 * inset,
            VS_TORSO_HEIGHT - 2 * inset,
            colourOf(versusCutInColour(character, colour)),
            8};
}

// The character whose winner picture the page shows on the computer's side: the one whose torso
// colour the middle of the torso holds; 0 when none does.
std::int32_t winnerOnPage(const Screenshot& page) {
    const int x = RESULT_WINNER_CENTRE_X[COMPUTER_SIDE];
    const int y = RESULT_BAND_TOP - 60;
    for (std::int32_t character = 1; character <= 16; ++character) {
        const Rgba8 expected = colourOf(resultWinnerColour(character, LADDER_COLOUR));
        const Rgba8 seen = page.pixel(x, y);
        bool close = true;
        for (int c = 0; c < 3; ++c)
            close = close && std::abs(int(seen[c]) - int(expected[c])) <= 8;
        if (close)
            return character;
    }
    return 0;
}

TEST(StoryFlowShot, EveryScreenFromTheLogoToGameOverShowsItsPictures) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    fs::path work;
    ASSERT_EQ(select_script_run::runInSaveFolder(
                  "morvane_story_shots", "tests/flow/story_to_game_over_sys.json",
                  "tests/flow/story_to_game_over.txt", SHOT_LINES, "--seed 7", work),
              0)
        << "see " << (work / "out.txt");
    // The mode lines alone: the shots' lines fall between them.
    std::string modes;
    std::istringstream trace(select_script_run::traceOf(work));
    for (std::string line; std::getline(trace, line);)
        if (line.rfind("mode ", 0) == 0)
            modes += line + "\n";
    EXPECT_NE(modes.find("mode 11\nmode 7\nmode 11\nmode 10\n"), std::string::npos) << modes;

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
    if (const std::optional<Screenshot> prologue = readShot(work / "prologue.png")) {
        EXPECT_TRUE(prologue->matches(prologueRegions()));
        // The speaker line and the text from the text origin, in the window's first colour.
        EXPECT_TRUE(
            prologue->holdsPatch({"line glyphs", 180, 476, 420, 90, colourOf(0xFFFFFFFFu), 48}, 2));
    }
    std::optional<Screenshot> faceOff = readShot(work / "versus.png");
    if (faceOff) {
        EXPECT_TRUE(faceOff->matches(select_script_run::faceOffRegions()));
    }
    if (const std::optional<Screenshot> fight = readShot(work / "fight.png")) {
        EXPECT_TRUE(fight->matches(lowerHudRegions()));
    }
    if (const std::optional<Screenshot> winner = readShot(work / "winner.png")) {
        // The computer won: its ladder opponent, drawn when the ladder was built, is the one
        // the face-off showed on the right.
        const std::int32_t character = winnerOnPage(*winner);
        ASSERT_NE(character, 0) << "no winner picture on the computer's side";
        EXPECT_TRUE(winner->matches(
            select_script_run::winnerPageRegions(COMPUTER_SIDE, character, LADDER_COLOUR)));
        EXPECT_TRUE(winner->holdsPatch(select_script_run::quoteLineArea(), 2));
        if (faceOff) {
            EXPECT_TRUE(faceOff->matches({cutInTorso(COMPUTER_SIDE, character, LADDER_COLOUR)}));
        }
    }
    if (const std::optional<Screenshot> prompt = readShot(work / "continue.png")) {
        const int left = RESULT_PROMPT_CENTRE_X - RESULT_PROMPT_WIDTH / 2;
        const int top = RESULT_PROMPT_CENTRE_Y - RESULT_PROMPT_HEIGHT / 2;
        EXPECT_TRUE(prompt->holdsPatch({"prompt lettering", left, top, RESULT_PROMPT_WIDTH,
                                        RESULT_PROMPT_HEIGHT, colourOf(RESULT_PROMPT_LETTERS), 12},
                                       4));
        // The countdown's digit below the plate.
        EXPECT_TRUE(prompt->holdsPatch({"countdown digit", RESULT_PROMPT_CENTRE_X - 60,
                                        RESULT_PROMPT_CENTRE_Y + RESULT_PROMPT_HEIGHT / 2 + 10, 120,
                                        150, colourOf(RESULT_DIGIT_COLOUR), 12},
                                       6));
        EXPECT_TRUE(prompt->matches(
            {{"background", 40, 300, 120, 120, colourOf(RESULT_BACKGROUND_COLOUR), 8}}));
    }
    if (const std::optional<Screenshot> over = readShot(work / "game_over.png")) {
        EXPECT_TRUE(over->matches(select_script_run::gameOverRegions()));
        EXPECT_TRUE(over->holdsPatch(select_script_run::gameOverLetteringArea(), 6));
    }
    fs::remove_all(work);
}

} // namespace story_flow_shot_tests
