// The option table and the command-line reader built on it.
#include "game/main/program_options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A count from 1 to PROGRAM_MAX_COUNT; false, with a message, otherwise.
bool readCount(const char* name, std::span<char* const> arguments, int& count) {
    // end stays null when there are no arguments, so the check below must test for an empty span
    // before it reads *end.
    char* end = nullptr;
    const long value = arguments.empty() ? 0 : std::strtol(arguments[0], &end, 10);
    // Text after the digits leaves end on it, so "12x" is refused at 'x'. An empty argument
    // converts to 0 and falls below the minimum. A number too large for long needs no errno check,
    // since strtol then answers LONG_MAX, which is above the limit.
    if (arguments.empty() || *end != '\0' || value < 1 || value > PROGRAM_MAX_COUNT) {
        std::fprintf(stderr, "morvane: %s needs a count from 1 to %ld\n", name, PROGRAM_MAX_COUNT);
        return false;
    }
    // The range check above keeps the value at or below 1000000, so the narrowing to int loses
    // nothing.
    count = static_cast<int>(value);
    return true;
}

// One non-empty argument; what, naming it, otherwise.
bool readText(const char* name, std::span<char* const> arguments, const char* what,
              std::string& text) {
    // An empty argument is refused because an empty string in the options means "not given":
    // checkCombination tells whether a path option was used by testing empty().
    if (arguments.empty() || arguments[0][0] == '\0') {
        std::fprintf(stderr, "morvane: %s needs %s\n", name, what);
        return false;
    }
    text = arguments[0];
    return true;
}

// A whole decimal number within [low, high]; false, with a message naming the range, otherwise.
bool readNumber(const char* name, std::span<char* const> arguments, long long low, long long high,
                long long& value) {
    char* end = nullptr;
    // A missing argument becomes empty text, so that strtoll gets a valid string and one test
    // below covers both cases.
    const char* text = arguments.empty() ? "" : arguments[0];
    // strtoll sets errno when a number overflows but never clears it, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    value = std::strtoll(text, &end, 10);
    // The test for empty text is needed beside the range: "" converts to 0 with end on the
    // terminator, and a range that starts at 0, as that of --start-mode does, would accept it.
    // value has been overwritten even when the answer is false, so callers pass a local and copy
    // it into the options only on success.
    if (*text == '\0' || *end != '\0' || errno != 0 || value < low || value > high) {
        std::fprintf(stderr, "morvane: %s needs a number from %lld to %lld\n", name, low, high);
        return false;
    }
    return true;
}

// Shared by the three soak options, which differ only in the mode they pass. Both arguments are
// kept as text, so a STEP that is not a number gets through here. The options hold one mode and
// one pair of arguments, so a second soak option on the line replaces the first.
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

// findOption, programUsage and parseProgramOptions all work from this table, so a new entry is
// recognised and listed without further code; rules about what it may be combined with belong in
// checkCombination. argumentCount must match what the reader uses, and argumentNames must be empty
// for an option without arguments. The lambdas capture nothing, which lets them convert to the
// plain function pointer in read.
constexpr std::array OPTIONS{
    ProgramOption{"--help", 0, "", "print these options and exit",
                  [](ProgramOptions& o, const char*, std::span<char* const>) {
                      // Only a flag is set: the rest of the command line is still read and
                      // checked.
                      o.help = true;
                      return true;
                  }},
    ProgramOption{"--steps", 1, "N", "run N logic steps, report the frames and pacing, then exit",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readCount(name, a, o.stepLimit);
                  }},
    ProgramOption{"--frames", 1, "N", "run N frames, then exit",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readCount(name, a, o.frameLimit);
                  }},
    ProgramOption{"--screenshot", 1, "FILE",
                  "save the last frame as a PNG file at exit (needs a display)",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a file name", o.screenshotPath);
                  }},
    ProgramOption{"--battle", 1, "SCRIPT",
                  "play a battle script headless, one step number and hash a line",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a script file", o.battleScriptPath);
                  }},
    ProgramOption{"--battle-moves", 1, "ID",
                  "play character ID's move battles headless, exit 7 when a move fails its row",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      long long value = 0;
                      // The range starts at 1 because 0 in movesCharacter means that no move
                      // battles were asked for.
                      if (!readNumber(name, a, 1, 16, value))
                          return false;
                      o.movesCharacter = static_cast<int>(value);
                      return true;
                  }},
    ProgramOption{"--print-scripts", 1, "DIR",
                  "with --battle-moves: write each move's battle script into DIR instead",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a folder", o.printScriptsFolder);
                  }},
    ProgramOption{"--match", 1, "SCRIPT",
                  "play a match script through the battle mode to the end of the match",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a script file", o.matchScriptPath);
                  }},
    ProgramOption{"--unpaced", 0, "",
                  "with --match: one logic step a drawn frame, without waiting for the clock",
                  [](ProgramOptions& o, const char*, std::span<char* const>) {
                      o.unpaced = true;
                      return true;
                  }},
    ProgramOption{"--intro-log", 0, "",
                  "with --match: a line per line the pre-fight dialogue says, one at its end",
                  [](ProgramOptions& o, const char*, std::span<char* const>) {
                      o.introLog = true;
                      return true;
                  }},
    ProgramOption{"--screenshot-step", 1, "S",
                  "with --match --screenshot: save the frame drawn after step S instead",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      int step = 0;
                      if (!readCount(name, a, step))
                          return false;
                      // Stored only after a good read, so -1 keeps meaning "no step given" for the
                      // check in checkCombination.
                      o.screenshotStep = step;
                      return true;
                  }},
    ProgramOption{"--trace", 0, "",
                  "with --battle: after each hash line, a line per fighter and spawn",
                  [](ProgramOptions& o, const char*, std::span<char* const>) {
                      o.trace = true;
                      return true;
                  }},
    ProgramOption{"--input-script", 1, "FILE",
                  "drive the input slots from a script keyed on the game's modes and steps",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a script file", o.inputScriptPath);
                  }},
    ProgramOption{"--shots", 1, "DIR", "with --input-script: the folder its shots are saved in",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readText(name, a, "a folder", o.shotsFolder);
                  }},
    ProgramOption{"--seed", 1, "N", "seed the first generator with N (1 to 4294967295)",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      long long value = 0;
                      // 0 is left out because it stands for "no seed given" in the options. The
                      // upper end is the largest 32-bit unsigned value, so the cast below keeps
                      // every accepted number.
                      if (!readNumber(name, a, 1, 4294967295LL, value))
                          return false;
                      o.seed = static_cast<std::uint32_t>(value);
                      return true;
                  }},
    ProgramOption{"--start-mode", 1, "ID",
                  "ask for game mode ID once the game has loaded (above 6 with --play-type)",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      long long value = 0;
                      // Mode 0 can be asked for, which is why an unset startMode is -1 and the
                      // checks test for >= 0 rather than for non-zero.
                      if (!readNumber(name, a, 0, 49, value))
                          return false;
                      o.startMode = static_cast<int>(value);
                      return true;
                  }},
    ProgramOption{"--play-type", 1, "N",
                  "with --start-mode: set the game up for story (2), versus (3) or training (4)",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      long long value = 0;
                      // Every accepted play type is non-zero, so playType == 0 can stand for "not
                      // given".
                      if (!readNumber(name, a, 2, 4, value))
                          return false;
                      o.playType = static_cast<int>(value);
                      return true;
                  }},
    ProgramOption{"--soak", 2, "LIST DIR",
                  "play a soak list's scenarios headless, one hash log each into DIR",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readSoak(o, ProgramOptions::Soak::WRITE, name, a);
                  }},
    ProgramOption{"--soak-verify", 2, "LIST DIR",
                  "play them again against DIR's logs, exit 6 when one differs",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readSoak(o, ProgramOptions::Soak::VERIFY, name, a);
                  }},
    ProgramOption{"--soak-groups", 2, "SCENARIO STEP",
                  "play a scenario to STEP, print its state hash by group and object",
                  [](ProgramOptions& o, const char* name, std::span<char* const> a) {
                      return readSoak(o, ProgramOptions::Soak::GROUPS, name, a);
                  }},
};

// Compares the whole name, case included: neither "--step" nor "--steps=5" finds --steps. The
// pointer refers to the static table, so it stays valid; null means that no option has this name.
const ProgramOption* findOption(const char* argument) {
    for (const ProgramOption& option : OPTIONS) {
        if (std::strcmp(argument, option.name) == 0)
            return &option;
    }
    return nullptr;
}

// The name and its argument names as the usage shows them, such as "--soak LIST DIR". An option
// without arguments gets no trailing space, which would otherwise count towards the column width.
std::string optionSynopsis(const ProgramOption& option) {
    std::string synopsis = option.name;
    if (option.argumentNames[0] != '\0')
        synopsis += std::string(" ") + option.argumentNames;
    return synopsis;
}

// A refusal: its line, then the usage, both on standard error.
bool refuse(const std::string& message) {
    // Always answers false, so that a caller can refuse and return in one statement.
    std::fprintf(stderr, "morvane: %s\n%s", message.c_str(), programUsage().c_str());
    return false;
}

// The options that go together; false, refused, otherwise.
bool checkCombination(const ProgramOptions& options) {
    // The rules run in order and the first one broken is the only one reported. Each tells a given
    // option from an absent one by its default value: empty text, 0, false, Soak::NONE, or -1 for
    // startMode and screenshotStep.
    const bool moves = options.movesCharacter != 0;
    // True for any run that replaces the game: a battle script, a match script, a soak mode or the
    // move battles.
    const bool battle = !options.battleScriptPath.empty() || !options.matchScriptPath.empty() ||
                        options.soak != ProgramOptions::Soak::NONE || moves;
    if (battle && (options.stepLimit > 0 || options.frameLimit > 0))
        return refuse("--battle, --match and --soak take no --steps or --frames");
    // Move battles are not tested here; together with --match they are refused by the
    // --battle-moves rule further down.
    if (!options.matchScriptPath.empty() &&
        (!options.battleScriptPath.empty() || options.soak != ProgramOptions::Soak::NONE))
        return refuse("--match goes alone");
    if (options.soak != ProgramOptions::Soak::NONE && !options.screenshotPath.empty())
        return refuse("--soak takes no --screenshot");
    if (!options.battleScriptPath.empty() && options.soak != ProgramOptions::Soak::NONE)
        return refuse("--battle and --soak go alone");
    if (moves && (!options.battleScriptPath.empty() || !options.matchScriptPath.empty() ||
                  options.soak != ProgramOptions::Soak::NONE || !options.screenshotPath.empty()))
        return refuse("--battle-moves goes alone");
    // Trace is refused here as well, because the --trace rule below accepts it with
    // --battle-moves.
    if (!options.printScriptsFolder.empty() && (!moves || options.trace))
        return refuse("--print-scripts goes with --battle-moves alone");
    if (options.trace && options.battleScriptPath.empty() && !moves)
        return refuse("--trace goes with --battle or --battle-moves");
    // These four options drive the game itself, so they exclude both the runs that replace it and
    // the step and frame limits.
    const bool scripted = !options.inputScriptPath.empty() || options.seed != 0 ||
                          options.startMode >= 0 || options.playType != 0;
    if (scripted && (battle || options.stepLimit > 0 || options.frameLimit > 0))
        return refuse("--input-script, --seed, --start-mode and --play-type take no --battle, "
                      "--match, --soak, --steps or --frames");
    // A play type sets a game up for the mode asked for; the screens before the title's menu
    // (modes 0 to 6) need none, every later mode does.
    constexpr int LAST_MODE_WITHOUT_PLAY = 6;
    // Modes 0 to 6 may still be given a play type. So --start-mode 3 passes with or without one,
    // --start-mode 7 alone is refused, and so is --play-type 3 without a start mode.
    if ((options.playType != 0 && options.startMode < 0) ||
        (options.startMode > LAST_MODE_WITHOUT_PLAY && options.playType == 0))
        return refuse("--start-mode and --play-type go together");
    if (!options.shotsFolder.empty() && options.inputScriptPath.empty())
        return refuse("--shots goes with --input-script");
    if (options.unpaced && options.matchScriptPath.empty())
        return refuse("--unpaced goes with --match");
    if (options.introLog && options.matchScriptPath.empty())
        return refuse("--intro-log goes with --match");
    // Both the match script and the screenshot path are required, since the step only selects
    // which frame of that match is saved.
    if (options.screenshotStep >= 0 &&
        (options.matchScriptPath.empty() || options.screenshotPath.empty()))
        return refuse("--screenshot-step goes with --match and --screenshot");
    return true;
}

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const ProgramOption> programOptionTable() {
    return OPTIONS;
}

// Works in two passes: the first finds the widest synopsis, the second pads each one to that width
// plus two spaces. The padding cannot go below two, because column is the maximum over the same
// strings. With "--soak-groups SCENARIO STEP" as the widest at 27 characters, "--help" is followed
// by 27 + 2 - 6 = 23 spaces.
std::string programUsage() {
    std::size_t column = 0;
    for (const ProgramOption& option : OPTIONS)
        column = std::max(column, optionSynopsis(option).size());
    std::string usage = "usage: morvane [OPTION]...\n";
    for (const ProgramOption& option : OPTIONS) {
        const std::string synopsis = optionSynopsis(option);
        usage += "    " + synopsis + std::string(column + 2 - synopsis.size(), ' ') +
                 option.description + "\n";
    }
    return usage;
}

// Fills options as it goes, so after a false answer they may hold the values read before the
// refusal. Giving an option twice is no error: the later value replaces the earlier one.
bool parseProgramOptions(int argc, char** argv, ProgramOptions& options) {
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const ProgramOption* option = findOption(argv[i]);
        if (option == nullptr)
            return refuse(
                std::string(argv[i][0] == '-' ? "unknown option '" : "unexpected argument '") +
                argv[i] + "'");
        // Limited to what is left on the line, so the span below never reaches past argv. For
        // "morvane --soak list", argc is 3 and i is 1, so one argument is available where two are
        // needed, and the line is refused with "--soak needs LIST DIR".
        const int available = std::min(option->argumentCount, argc - i - 1);
        if (available < option->argumentCount)
            return refuse(std::string(option->name) + " needs " + option->argumentNames);
        // The reader prints its own line; the usage follows it.
        if (!option->read(options, option->name,
                          std::span<char* const>(argv + i + 1, static_cast<size_t>(available)))) {
            std::fputs(programUsage().c_str(), stderr);
            return false;
        }
        // Steps over the arguments just read, so they are not looked up as options. They are taken
        // whatever they look like: in "--battle --trace" the second word is the script's name.
        i += available;
    }
    // Checked only once the whole line is read, so the order in which options are given does not
    // matter.
    return checkCombination(options);
}
