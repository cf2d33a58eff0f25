// Running another program of this project and waiting for it, with its arguments passed as they
// are (no shell reads them, so no name or path can turn into a second command).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kq::platform {

struct ChildProcessResult {
    bool started = false; // false: the program could not be run at all (see error)
    int exitCode = -1;    // the program's exit status; -1 when it did not exit normally
    std::string error;
};

// Runs program with the given arguments, its standard output written to outputFile (created or
// truncated) and its standard error discarded, and waits for it to end.
ChildProcessResult runChildProcess(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::filesystem::path& outputFile);

} // namespace kq::platform
