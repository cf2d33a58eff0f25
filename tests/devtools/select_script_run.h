// What the drawn runs of the committed select script share: the script with a test's own lines
// appended, run by the program under the display with its shots saved in a work folder, and the
// generator's colours as the screenshot checks compare them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/devtools/script_run.h"
#include "tests/support/ui/screenshot_check.h"

namespace select_script_run {

// The opaque colour of a generated RGBA fill (red in the lowest byte).
inline Rgba8 colourOf(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
            static_cast<std::uint8_t>(rgba >> 16), 255};
}

// Runs tests/flow/select_versus.txt followed by the lines, from the project root, with
// `--start-mode 16 --play-type 3 --seed 3` and the shots in work, a new temporary folder named
// from the stem: a check runs both in the devtools suite and as its own CTest, maybe at once, so
// each run takes a folder of its own. The program's output goes to work/out.txt. Answers the
// program's exit status (-1 when the script is missing).
inline int runSelectScript(const std::string& stem, const std::string& lines,
                           std::filesystem::path& work) {
    namespace fs = std::filesystem;
    work = fs::temp_directory_path() / (stem + "_" + std::to_string(std::random_device{}()));
    fs::remove_all(work);
    fs::create_directories(work);
    std::ifstream committed(script_run::projectRoot() / "tests/flow/select_versus.txt");
    if (!committed)
        return -1;
    const std::string text(std::istreambuf_iterator<char>(committed), {});
    std::ofstream(work / "script.txt") << text << lines;
    // The GL drivers and the desktop bus leak at exit.
    const std::string command = "cd '" + script_run::projectRoot().string() +
                                "' && LSAN_OPTIONS=suppressions=tests/lsan.supp '" +
                                MORVANE_PROGRAM + "' --start-mode 16 --play-type 3 --seed 3" +
                                " --input-script '" + (work / "script.txt").string() +
                                "' --shots '" + work.string() + "' > '" +
                                (work / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
}

} // namespace select_script_run
