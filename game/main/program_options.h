// The program's command-line options: what a run asks for, and the one table every option is
// read from (its name, its arguments and the line that describes it).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// A count option's largest value (steps, frames), and one past the largest soak step.
constexpr long PROGRAM_MAX_COUNT = 1000000;

struct ProgramOptions {
    int stepLimit = 0;  // 0: no step limit
    int frameLimit = 0; // 0: no frame limit
    std::string screenshotPath;
    std::string battleScriptPath;   // a battle script to play instead of the game
    std::string matchScriptPath;    // a match script to play through the battle mode
    bool trace = false;             // with the battle: its trace lines after every hash line
    int movesCharacter = 0;         // a character's move battles to play instead of the game
    std::string printScriptsFolder; // with the move battles: their scripts written there instead
    bool introLog = false;          // with the match: the first round's dialogue, line by line
    bool unpaced = false;           // with the match: one logic step a frame, no waiting
    int screenshotStep = -1;        // with the match's screenshot: the step whose frame is saved
    // A soak mode instead of the game: its two arguments.
    enum class Soak { NONE, WRITE, VERIFY, GROUPS } soak = Soak::NONE;
    std::string soakArguments[2];
    // A scripted run: its input script, the folder its shots go to, the first generator's seed
    // (0: the clock's), and the first mode asked for with the play type it is set up for.
    std::string inputScriptPath;
    std::string shotsFolder;
    std::uint32_t seed = 0;
    int startMode = -1;
    int playType = 0;
    bool headless = false; // no display: end in the first frame unless a limit is given
    bool help = false;     // print the options and exit instead of running
};

// One option of the table. read gets the option's name and the argumentCount arguments that
// follow it on the command line (a line that ends before them is refused before read is
// called), stores what they say and answers false, having printed its one-line refusal, when
// they do not fit.
struct ProgramOption {
    const char* name;
    int argumentCount;
    const char* argumentNames; // "N", "LIST DIR", "" for none
    const char* description;
    bool (*read)(ProgramOptions& options, const char* name, std::span<char* const> arguments);
};

// Every option the program reads, in the order a usage text lists them.
std::span<const ProgramOption> programOptionTable();

// The usage text from the table: a first line, then one line an option, "    NAME ARGUMENTS",
// the descriptions in one column.
std::string programUsage();

// Reads the command line into options; every argument belongs to an option of the table.
// False, with a one-line message and the usage on standard error, for an unknown option or
// argument, an option whose arguments are missing or wrong, or two options that do not go
// together.
bool parseProgramOptions(int argc, char** argv, ProgramOptions& options);
