// The option table and the command-line reader built on it.
#include "game/main/program_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A count from 1 to PROGRAM_MAX_COUNT; false, with a message, otherwise.
bool readCount(const char* name, std::span<char* const> arguments, int& count) {
    char* end = nullptr;
    const long value = arguments.empty() ? 0 : std::strtol(arguments[0], &end, 10);
    if (arguments.empty() || *end != '\0' || value < 1 || value > PROGRAM_MAX_COUNT) {
        std::fprintf(stderr, "morvane: %s needs a count from 1 to %ld\n", name, PROGRAM_MAX_COUNT);
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

// One non-empty argument; what, naming it, otherwise.
bool readText(const char* name, std::span<char* const> arguments, const char* what,
              std::string& text) {
    if (arguments.empty() || arguments[0][0] == '\0') {
        std::fprintf(stderr, "morvane: %s needs %s\n", name, what);
        return false;
    }
    text = arguments[0];
    return true;
}

bool readSoak(ProgramOptions& options, ProgramOptions::Soak soak, const char* name,
              std::span<char* const> arguments) {
    if (arguments.size() < 2 || arguments[0][0] == '\0' || arguments[1][0] == '\0') {
        std::fprintf(stderr, "morvane: %s needs two arguments\n", name);
        return false;
    }
    options.soak = soak;
    options.soakArguments[0] = arguments[0];
    options.soakArguments[1] = arguments[1];
    return true;
}

constexpr std::array OPTIONS{
    ProgramOption{"--steps", 1, "N", "run N logic steps, report the frames and pacing, then exit",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readCount(name, a, o.stepLimit);
                  }},
    ProgramOption{"--frames", 1, "N", "run N frames, then exit",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readCount(name, a, o.frameLimit);
                  }},
    ProgramOption{"--screenshot", 1, "FILE",
                  "save the last presented frame as a PNG file at exit (needs a display)",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a file name", o.screenshotPath);
                  }},
    ProgramOption{"--battle", 1, "SCRIPT",
                  "play a battle script headless and print each step's number and state hash",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a script file", o.battleScriptPath);
                  }},
    ProgramOption{"--soak", 2, "LIST DIR",
                  "play every scenario of a soak list headless and write one hash log per "
                  "scenario into DIR",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readSoak(o, ProgramOptions::Soak::WRITE, name, a);
                  }},
    ProgramOption{"--soak-verify", 2, "LIST DIR",
                  "play them again against DIR's logs and report the first differing step and "
                  "hash group of each; exits with 6 when one differs",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readSoak(o, ProgramOptions::Soak::VERIFY, name, a);
                  }},
    ProgramOption{"--soak-groups", 2, "SCENARIO STEP",
                  "play a scenario to STEP and print the state hash by group and object",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readSoak(o, ProgramOptions::Soak::GROUPS, name, a);
                  }},
};

const ProgramOption* findOption(const char* argument) {
    for (const ProgramOption& option : OPTIONS) {
        if (std::strcmp(argument, option.name) == 0)
            return &option;
    }
    return nullptr;
}

} // namespace

std::span<const ProgramOption> programOptionTable() {
    return OPTIONS;
}

bool parseProgramOptions(int argc, char** argv, ProgramOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const ProgramOption* option = findOption(argv[i]);
        if (option == nullptr)
            continue;
        const int available = std::min(option->argumentCount, argc - i - 1);
        if (!option->read(options, option->name,
                          std::span<char* const>(argv + i + 1, static_cast<size_t>(available))))
            return false;
        i += available;
    }
    const bool battle =
        !options.battleScriptPath.empty() || options.soak != ProgramOptions::Soak::NONE;
    if (battle && (options.stepLimit > 0 || options.frameLimit > 0)) {
        std::fputs("morvane: --battle and --soak take no --steps or --frames\n", stderr);
        return false;
    }
    if (options.soak != ProgramOptions::Soak::NONE && !options.screenshotPath.empty()) {
        std::fputs("morvane: --soak takes no --screenshot\n", stderr);
        return false;
    }
    if (!options.battleScriptPath.empty() && options.soak != ProgramOptions::Soak::NONE) {
        std::fputs("morvane: --battle and --soak go alone\n", stderr);
        return false;
    }
    return true;
}
