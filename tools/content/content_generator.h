// morvane_content: writes the generated content tree below an output folder, one file per
// entry of contentFiles(). The same bytes on every run: nothing comes from the clock, the
// environment or the machine.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// Runs the generator (arguments without the program name: the output folder). Answers 0 with
// nothing written to err, 1 when the engine services cannot start or a file cannot be made or
// saved (err says which and why), 2 for a bad command line. Files saved before a failure stay;
// the failing one is never left partly written.
int runContentGenerator(const std::vector<std::string>& arguments, std::ostream& err);

// Writes every content file below folder, creating the folders they need; needs a started
// WriterRuntime. False, with the reason on err, at the first file that fails.
bool writeContentTree(const std::filesystem::path& folder, std::ostream& err);
