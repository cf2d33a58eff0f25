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
using select_script_run::readShot;
using select_script_run::runInSaveFolder;
using select_script_run::traceOf;
using select_script_run::winnerPageRegions;

// The side that wins the loop's match (the computer: the player stands still) and its main
// character, two cells left of Tovan's start cell (the grid wraps), in its first colour.
constexpr int WINNER_SIDE = 1;
constexpr std::int32_t WINNER_CHARACTER = 3; // Garn
constexpr std::int32_t WINNER_COLOUR = 0;

TEST(ResultShot, TheWinnerPageShowsTheWinnerItsPlatesAndTheQuote) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    fs::path work;
    ASSERT_EQ(runInSaveFolder("morvane_result_shot", "tests/flow/versus_loop_sys.json",
                              "tests/flow/versus_loop.txt", "", "--seed 7", work),
              0)
        << "see " << (work / "out.txt");
    const std::string trace = traceOf(work);
    EXPECT_NE(trace.find("mode 17\n"), std::string::npos);
    EXPECT_NE(trace.find("mode 16\n", trace.find("mode 17\n")), std::string::npos)
        << "the select follows the result screen";

    SmallHeaps heaps;
    const std::optional<Screenshot> shot = readShot(work / "result.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->matches(winnerPageRegions(WINNER_SIDE, WINNER_CHARACTER, WINNER_COLOUR)));
    EXPECT_TRUE(shot->holdsPatch(select_script_run::quoteLineArea(), 2));
    fs::remove_all(work);
}

TEST(ResultShot, GameOverShowsItsLettering) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    fs::path work;
    ASSERT_EQ(runInSaveFolder("morvane_game_over_shot", "tests/flow/versus_loop_sys.json",
                              "tests/flow/game_over.txt", "",
                              "--start-mode 14 --play-type 2 --seed 7", work),
              0)
        << "see " << (work / "out.txt");
    EXPECT_NE(traceOf(work).find("mode 15\n"), std::string::npos);
    SmallHeaps heaps;
    const std::optional<Screenshot> shot = readShot(work / "game_over.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->matches(select_script_run::gameOverRegions()));
    EXPECT_TRUE(shot->holdsPatch(select_script_run::gameOverLetteringArea(), 6));
    fs::remove_all(work);
}

} // namespace result_shot_tests
