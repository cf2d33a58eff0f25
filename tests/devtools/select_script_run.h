// What the drawn runs of the committed flow scripts share: a script with a test's own lines
// appended, run by the program under the display with its shots saved in a work folder, the
// generator's colours as the screenshot checks compare them, and the regions of the pictures
// more than one run takes (the character select with side 0's choice made, the face-off).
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
#include "tests/devtools/script_run.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/select_screen_manifest.h"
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

} // namespace select_script_run
