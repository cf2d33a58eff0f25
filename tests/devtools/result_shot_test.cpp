// The committed versus loop and game over drawn: the program runs them under a display in a
// folder of their own (the project's fsroot linked, the loop's system save written by kqtool
// from the committed document) and the shots hold the regions computed from the generator's
// layout and palette: the winner's picture in its character's colour on the winner's side, its
// name plates on the other half, the quote over the stopped band; game over's lettering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/devtools/select_script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/result_screen_content.h"

namespace result_shot_tests {

namespace fs = std::filesystem;
using select_script_run::colourOf;
using select_script_run::readShot;

// The side that wins the loop's match (the computer: the player stands still) and its main
// character, two cells left of Tovan's start cell (the grid wraps), in its first colour.
constexpr int WINNER_SIDE = 1;
constexpr std::int32_t WINNER_CHARACTER = 3; // Garn
constexpr std::int32_t WINNER_COLOUR = 0;

// Runs the program in a new folder with the arguments; answers its exit status, the trace in
// work/out.txt and the shots in work.
int runInFolder(const std::string& stem, const std::string& arguments, fs::path& work) {
    work = fs::temp_directory_path() / (stem + "_" + std::to_string(std::random_device{}()));
    fs::remove_all(work);
    fs::create_directories(work / "savedata" / "win_voxa");
    fs::create_directory_symlink(script_run::projectRoot() / "fsroot", work / "fsroot");
    const std::string save =
        std::string("'") + MORVANE_KQTOOL + "' save '" +
        (script_run::projectRoot() / "tests/flow/versus_loop_sys.json").string() + "' '" +
        (work / "savedata/win_voxa/voxa_sys.sav").string() + "'";
    if (std::system(save.c_str()) != 0)
        return -1;
    const std::string command = "cd '" + work.string() + "' && LSAN_OPTIONS=suppressions=" +
                                (script_run::projectRoot() / "tests/lsan.supp").string() + " '" +
                                MORVANE_PROGRAM + "' " + arguments + " --shots '" + work.string() +
                                "' > '" + (work / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
}

std::string traceOf(const fs::path& work) {
    std::ifstream out(work / "out.txt");
    return std::string(std::istreambuf_iterator<char>(out), {});
}

// The winner page 150 steps into its step 8: the torso block of the winner picture (inset, above
// the band), the first stroke of each name plate, the band's right end, the background above.
std::vector<ColourRegion> winnerPageRegions() {
    const float scale = RESULT_WINNER_SCALE;
    const int left = RESULT_WINNER_CENTRE_X[WINNER_SIDE] -
                     static_cast<int>(scale * RESULT_WINNER_WIDTH / 2) +
                     static_cast<int>(scale * RESULT_TORSO_X);
    const int top = RESULT_WINNER_CENTRE_Y - static_cast<int>(scale * RESULT_WINNER_HEIGHT / 2) +
                    static_cast<int>(scale * RESULT_TORSO_Y);
    const int inset = 12;
    const int plateLeft = RESULT_NAME_CENTRE_X[WINNER_SIDE] - RESULT_NAME_WIDTH / 2;
    const auto strokeOf = [plateLeft](const char* name, int centreY) {
        // The plate's first light stroke: plate pixels (16, 12) to (34, 36).
        return ColourRegion{name,
                            plateLeft + 18,
                            centreY - RESULT_NAME_HEIGHT / 2 + 14,
                            14,
                            20,
                            Rgba8{240, 240, 230, 255},
                            8};
    };
    return {
        {"winner's torso", left + inset, top + inset,
         static_cast<int>(scale * RESULT_TORSO_WIDTH) - 2 * inset,
         RESULT_BAND_TOP - top - 2 * inset,
         colourOf(resultWinnerColour(WINNER_CHARACTER, WINNER_COLOUR)), 8},
        strokeOf("main name plate", RESULT_MAIN_NAME_Y),
        strokeOf("partner name plate", RESULT_PARTNER_NAME_Y),
        {"quote band", 1100, RESULT_BAND_TOP + 20, 160, RESULT_BAND_HEIGHT - 40,
         colourOf(RESULT_BAND_COLOUR), 8},
        {"background", 40, 300, 120, 120, colourOf(RESULT_BACKGROUND_COLOUR), 8},
    };
}

TEST(ResultShot, TheWinnerPageShowsTheWinnerItsPlatesAndTheQuote) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    fs::path work;
    ASSERT_EQ(runInFolder("morvane_result_shot",
                          "--seed 7 --input-script '" +
                              (script_run::projectRoot() / "tests/flow/versus_loop.txt").string() +
                              "'",
                          work),
              0)
        << "see " << (work / "out.txt");
    const std::string trace = traceOf(work);
    EXPECT_NE(trace.find("mode 17\n"), std::string::npos);
    EXPECT_NE(trace.find("mode 16\n", trace.find("mode 17\n")), std::string::npos)
        << "the select follows the result screen";

    SmallHeaps heaps;
    const std::optional<Screenshot> shot = readShot(work / "result.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->matches(winnerPageRegions()));
    // The quote's first line, white over the band where the band alone would be plum.
    EXPECT_TRUE(shot->holdsPatch(
        {"quote line", 200, RESULT_BAND_TOP + 16, 400, 30, Rgba8{250, 250, 250, 255}, 30}, 2));
    fs::remove_all(work);
}

TEST(ResultShot, GameOverShowsItsLettering) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    fs::path work;
    ASSERT_EQ(runInFolder("morvane_game_over_shot",
                          "--start-mode 14 --play-type 2 --seed 7 --input-script '" +
                              (script_run::projectRoot() / "tests/flow/game_over.txt").string() +
                              "'",
                          work),
              0)
        << "see " << (work / "out.txt");
    EXPECT_NE(traceOf(work).find("mode 15\n"), std::string::npos);
    SmallHeaps heaps;
    const std::optional<Screenshot> shot = readShot(work / "game_over.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->matches({{"backdrop", 40, 40, 200, 200, colourOf(GAME_OVER_BACKGROUND), 8}}));
    EXPECT_TRUE(shot->holdsPatch(
        {"lettering", 240, GAME_OVER_LETTERS_Y - 60, 800, 120, colourOf(GAME_OVER_LETTERS), 12},
        6));
    fs::remove_all(work);
}

} // namespace result_shot_tests
