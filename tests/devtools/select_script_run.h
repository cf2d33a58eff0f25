// What the drawn runs of the committed flow scripts share: a script with a test's own lines
// appended, run by the program under the display with its shots saved in a work folder (from
// the project root, or from a folder of its own with a system save written by kqtool), the
// generator's colours as the screenshot checks compare them, and the regions of the pictures
// more than one run takes (the maker logo, the title, the character select with side 0's choice
// made, the face-off, the result screen's winner page, game over).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/screens/select_chara_grid.h"
#include "game/screens/title_mode.h"
#include "tests/devtools/script_run.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/result_screen_content.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/title_screen_manifest.h"
#include "tools/content/versus_intro_content.h"

namespace select_script_run {

// The opaque colour of a generated RGBA fill (red in the lowest byte).
inline Rgba8 colourOf(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
            static_cast<std::uint8_t>(rgba >> 16), 255};
}

// Runs the committed script (a path below the project root) followed by the lines, from the
// project root, with the arguments and the shots in work, a new temporary folder named from the
// stem: a check runs both in the devtools suite and as its own CTest, maybe at once, so each run
// takes a folder of its own. The program's output goes to work/out.txt. Answers the program's
// exit status (-1 when the script is missing).
inline int runFlowScript(const std::string& stem, const char* committedScript,
                         const std::string& lines, const std::string& arguments,
                         std::filesystem::path& work) {
    namespace fs = std::filesystem;
    work = fs::temp_directory_path() / (stem + "_" + std::to_string(std::random_device{}()));
    fs::remove_all(work);
    fs::create_directories(work);
    std::ifstream committed(script_run::projectRoot() / committedScript);
    if (!committed)
        return -1;
    const std::string text(std::istreambuf_iterator<char>(committed), {});
    std::ofstream(work / "script.txt") << text << lines;
    // The GL drivers and the desktop bus leak at exit.
    const std::string command = "cd '" + script_run::projectRoot().string() +
                                "' && LSAN_OPTIONS=suppressions=tests/lsan.supp '" +
                                MORVANE_PROGRAM + "' " + arguments + " --input-script '" +
                                (work / "script.txt").string() + "' --shots '" + work.string() +
                                "' > '" + (work / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
}

// As runFlowScript, but from a new folder of its own whose fsroot links the project's and whose
// savedata/win_voxa/voxa_sys.sav kqtool writes from the committed system document (a path below
// the project root). Answers the program's exit status (-1 when the save or the script cannot
// be made).
inline int runInSaveFolder(const std::string& stem, const char* systemDocument,
                           const char* committedScript, const std::string& lines,
                           const std::string& arguments, std::filesystem::path& work) {
    namespace fs = std::filesystem;
    work = fs::temp_directory_path() / (stem + "_" + std::to_string(std::random_device{}()));
    fs::remove_all(work);
    fs::create_directories(work / "savedata" / "win_voxa");
    fs::create_directory_symlink(script_run::projectRoot() / "fsroot", work / "fsroot");
    const std::string save = std::string("'") + MORVANE_KQTOOL + "' save '" +
                             (script_run::projectRoot() / systemDocument).string() + "' '" +
                             (work / "savedata/win_voxa/voxa_sys.sav").string() + "'";
    if (std::system(save.c_str()) != 0)
        return -1;
    std::ifstream committed(script_run::projectRoot() / committedScript);
    if (!committed)
        return -1;
    const std::string text(std::istreambuf_iterator<char>(committed), {});
    std::ofstream(work / "script.txt") << text << lines;
    const std::string command = "cd '" + work.string() + "' && LSAN_OPTIONS=suppressions=" +
                                (script_run::projectRoot() / "tests/lsan.supp").string() + " '" +
                                MORVANE_PROGRAM + "' " + arguments + " --input-script '" +
                                (work / "script.txt").string() + "' --shots '" + work.string() +
                                "' > '" + (work / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
}

// The program's output of a run (work/out.txt).
inline std::string traceOf(const std::filesystem::path& work) {
    std::ifstream out(work / "out.txt");
    return std::string(std::istreambuf_iterator<char>(out), {});
}

// A shot of the run, read with the engine's reader (heaps must exist); a test failure when it
// does not decode or is not of the layout's size.
inline std::optional<Screenshot> readShot(const std::filesystem::path& path) {
    std::string error;
    std::optional<Screenshot> shot = Screenshot::readFile(path.string(), error);
    EXPECT_TRUE(shot) << path << ": " << error;
    if (shot) {
        EXPECT_EQ(shot->width(), 1280);
        EXPECT_EQ(shot->height(), 720);
    }
    return shot;
}

// tests/flow/select_versus.txt with `--start-mode 16 --play-type 3 --seed 3`.
inline int runSelectScript(const std::string& stem, const std::string& lines,
                           std::filesystem::path& work) {
    return runFlowScript(stem, "tests/flow/select_versus.txt", lines,
                         "--start-mode 16 --play-type 3 --seed 3", work);
}

// The character select 60 steps into the choosing of the committed versus scripts: side 0 has
// chosen main Tovan and partner Mireth, so the 1P portrait shows Mireth's colour, the 1P cursor
// frame rests on Mireth's cell (0, 2), whose own picture shows inside it, and the background is
// elsewhere; all computed from the generator's palette and the grid.
inline std::vector<ColourRegion> partnerChosenRegions() {
    const SelectGridCell& cell = SELECT_GRID_TEMPLATE[0][2];
    EXPECT_EQ(cell.characterId, 4);
    const Rgba8 character =
        colourOf(selectPictureColour(SELECT_KEY_FIRST_CHARACTER + cell.characterId - 1));
    const int half = static_cast<int>(SELECT_PORTRAIT_SCALE * SELECT_CELL / 2);
    const int inset = 16;
    return {
        {"1P portrait", SELECT_PORTRAIT_CENTRE_X - half + inset,
         SELECT_PORTRAIT_CENTRE_Y - half + inset, 2 * (half - inset), 2 * (half - inset), character,
         8},
        // The 1P cursor frame: the red outline of its 100 x 200 picture, dimmed once decided.
        {"1P cursor frame left edge", cell.cursorX, cell.cursorY + 40, 1, 40,
         Rgba8{150, 40, 40, 255}, 60},
        {"background", 20, 440, 60, 60, colourOf(selectPictureColour(SELECT_KEY_BACKGROUND)), 8},
        {"Mireth's cell", cell.cursorX + SELECT_GRID_CELL_OFFSET_X - 24,
         cell.cursorY + SELECT_GRID_CELL_OFFSET_Y - 24, 48, 48, character, 8},
    };
}

// The face-off 60 steps into the versus intro's step 25 of those scripts: side 0's main
// character (Tovan in its first colour) rests as the cut-in on the left, its torso block, inset,
// in its body colour, over the background split in the two sides' colours.
inline std::vector<ColourRegion> faceOffRegions() {
    const int left = VS_CUT_IN_CENTRE_X[0] - VS_CUT_IN_WIDTH / 2 + VS_TORSO_X;
    const int top = VS_CUT_IN_CENTRE_Y - VS_CUT_IN_HEIGHT / 2 + VS_TORSO_Y;
    const int inset = 12;
    return {
        {"side 0's cut-in torso", left + inset, top + inset, VS_TORSO_WIDTH - 2 * inset,
         VS_TORSO_HEIGHT - 2 * inset, colourOf(versusCutInColour(1, 0)), 8},
        {"left background", 16, 40, 48, 100, colourOf(versusBackColour(0)), 8},
        {"right background", 1216, 40, 48, 100, colourOf(versusBackColour(1)), 8},
    };
}

// The maker logo faded in: the emblem's ring where the picture has it, the background in the
// corner.
inline std::vector<ColourRegion> makerLogoRegions() {
    const int half = MAKER_LOGO_EMBLEM_SIZE / 2;
    return {{"emblem ring", MAKER_LOGO_EMBLEM_X - half + 6, MAKER_LOGO_EMBLEM_Y - half + 6, 26,
             MAKER_LOGO_EMBLEM_SIZE - 12, colourOf(MAKER_LOGO_EMBLEM), 8},
            {"background", 10, 10, 200, 120, colourOf(MAKER_LOGO_BACKGROUND), 6}};
}

// The title: the band strip centred at its point, the gold bar under the lettering and the
// background in the corner.
inline std::vector<ColourRegion> titleRegions() {
    const TitleStrip& band = TITLE_STRIPS[0];
    const int left = static_cast<int>(TITLE_STRIP_CENTRE_X) - band.width / 2;
    const int top = static_cast<int>(TITLE_STRIP_CENTRE_Y) - band.height / 2;
    return {{"band", left + 4, top + 4, 100, band.height - 8, colourOf(TITLE_BAND_COLOUR), 10},
            {"band", left + band.width - 104, top + 4, 100, band.height - 8,
             colourOf(TITLE_BAND_COLOUR), 10},
            {"title bar", 480, TITLE_BAR_Y - 2, 320, 4, colourOf(TITLE_LETTER_COLOUR), 12},
            {"background", 1120, 60, 120, 60, colourOf(TITLE_BACKGROUND_COLOUR), 8}};
}

// The title's prompt over the band: its letters blink between alphas 0.33 and 0.99, so whatever
// the phase a solid piece of a letter lies within a third of the way of the middle mix (a patch
// of 3).
inline ColourRegion titlePromptArea() {
    const TitleStrip& band = TITLE_STRIPS[0];
    const int left = static_cast<int>(TITLE_STRIP_CENTRE_X) - band.width / 2;
    const int top = static_cast<int>(TITLE_STRIP_CENTRE_Y) - band.height / 2;
    const Rgba8 lit = colourOf(TITLE_PROMPT_COLOUR);
    const Rgba8 dark = colourOf(TITLE_BAND_COLOUR);
    Rgba8 middle{};
    for (int c = 0; c < 4; ++c)
        middle[c] = static_cast<std::uint8_t>((dark[c] * 34 + lit[c] * 66) / 100);
    return {"prompt",
            left + 120,
            top + 6,
            band.width - 240,
            band.height - 12,
            middle,
            (lit[0] - dark[0]) / 3 + 6};
}

// The result screen's winner page 150 steps into its step 8: the torso block of the winner
// picture (inset, above the band) of that character and colour on the winner's side, the first
// stroke of each name plate on the other half, the band's right end, the background above.
inline std::vector<ColourRegion> winnerPageRegions(int winnerSide, std::int32_t character,
                                                   std::int32_t colour) {
    const float scale = RESULT_WINNER_SCALE;
    const int left = RESULT_WINNER_CENTRE_X[winnerSide] -
                     static_cast<int>(scale * RESULT_WINNER_WIDTH / 2) +
                     static_cast<int>(scale * RESULT_TORSO_X);
    const int top = RESULT_WINNER_CENTRE_Y - static_cast<int>(scale * RESULT_WINNER_HEIGHT / 2) +
                    static_cast<int>(scale * RESULT_TORSO_Y);
    const int inset = 12;
    const int plateLeft = RESULT_NAME_CENTRE_X[winnerSide] - RESULT_NAME_WIDTH / 2;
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
         RESULT_BAND_TOP - top - 2 * inset, colourOf(resultWinnerColour(character, colour)), 8},
        strokeOf("main name plate", RESULT_MAIN_NAME_Y),
        strokeOf("partner name plate", RESULT_PARTNER_NAME_Y),
        {"quote band", 1100, RESULT_BAND_TOP + 20, 160, RESULT_BAND_HEIGHT - 40,
         colourOf(RESULT_BAND_COLOUR), 8},
        {"background", 40, 300, 120, 120, colourOf(RESULT_BACKGROUND_COLOUR), 8},
    };
}

// The win quote's first line, white over the band where the band alone would be plum (a patch
// of 2).
inline ColourRegion quoteLineArea() {
    return {"quote line", 200, RESULT_BAND_TOP + 16, 400, 30, Rgba8{250, 250, 250, 255}, 30};
}

// Game over's backdrop, and the area of its lettering (a patch of 6).
inline std::vector<ColourRegion> gameOverRegions() {
    return {{"backdrop", 40, 40, 200, 200, colourOf(GAME_OVER_BACKGROUND), 8}};
}
inline ColourRegion gameOverLetteringArea() {
    return {"lettering", 240, GAME_OVER_LETTERS_Y - 60, 800, 120, colourOf(GAME_OVER_LETTERS), 12};
}

} // namespace select_script_run
