// The regions of the character select's shot 60 steps into the choosing of the committed
// versus scripts: side 0 has chosen main Tovan and partner Mireth, so the 1P portrait shows
// Mireth's colour, the 1P cursor frame rests on Mireth's cell, whose own picture shows inside
// it, and the background is elsewhere; all computed from the generator's palette and the grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/screens/select_chara_grid.h"
#include "tests/devtools/script_run.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/select_screen_manifest.h"

namespace select_shot_regions {

// The committed flow script (a path below the project root) with the extra lines, run by the
// program under the display with its shots saved in work; the program's exit code (its output
// is kept in work/out.txt).
inline int runCommittedScript(const std::filesystem::path& work, const char* committedScript,
                              const std::string& extraLines, const std::string& arguments) {
    std::ifstream committed(script_run::projectRoot() / committedScript);
    EXPECT_TRUE(committed) << committedScript << " is missing";
    const std::string text(std::istreambuf_iterator<char>(committed), {});
    std::ofstream(work / "script.txt") << text << extraLines;
    // The GL drivers and the desktop bus leak at exit.
    const std::string command = "cd '" + script_run::projectRoot().string() +
                                "' && LSAN_OPTIONS=suppressions=tests/lsan.supp '" +
                                MORVANE_PROGRAM + "' " + arguments + " --input-script '" +
                                (work / "script.txt").string() + "' --shots '" + work.string() +
                                "' > '" + (work / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
}

inline Rgba8 colourOf(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
            static_cast<std::uint8_t>(rgba >> 16), 255};
}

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

} // namespace select_shot_regions
