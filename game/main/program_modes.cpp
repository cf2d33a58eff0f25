// The battle-script and soak modes of the program.
#include "game/main/program_modes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/battle_trace.h"
#include "game/devtools/intro_log.h"
#include "game/devtools/match_program.h"
#include "game/devtools/move_battle_program.h"
#include "game/devtools/soak_program.h"
#include "platform/native_file.h"

// Runs the developer modes that take the place of the game: soak runs, move battles, and battle or
// match scripts. Each entry point turns the parsed options into one call of a devtools program and
// answers the process exit code. Both script modes share one reader, which prints its own
// failures, so a bad script ends the mode before anything runs. They then refuse a run that needs
// a display when there is none, and print step lines to stdout and failures to stderr.
int runSoakMode(const ProgramOptions& options) {
    const std::string* args = options.soakArguments;
    switch (options.soak) {
    case ProgramOptions::Soak::WRITE:
        return runSoakWriteProgram(args[0], args[1]);
    case ProgramOptions::Soak::VERIFY:
        return runSoakVerifyProgram(args[0], args[1]);
    case ProgramOptions::Soak::GROUPS: {
        char* end = nullptr;
        const long step = std::strtol(args[1].c_str(), &end, 10);
        // The whole text must be a number: "12x" stops at the x and is refused. A number too large
        // for long comes back as the largest long, so the range test catches it too. The limit
        // itself is excluded, hence the minus one in the message.
        if (*end != '\0' || step < 0 || step >= PROGRAM_MAX_COUNT) {
            std::fprintf(stderr, "morvane: --soak-groups needs a step from 0 to %ld\n",
                         PROGRAM_MAX_COUNT - 1);
            return PROGRAM_EXIT_BAD_OPTIONS;
        }
        return runSoakGroupsProgram(args[0], static_cast<std::int32_t>(step));
    }
    case ProgramOptions::Soak::NONE:
        break;
    }
    // Reached when no soak was asked for; runGame tests for that before calling.
    return PROGRAM_EXIT_BAD_OPTIONS;
}

int runBattleMovesMode(const ProgramOptions& options) {
    // A folder for the scripts wins over running the battles, and the trace option then has no
    // effect.
    if (!options.printScriptsFolder.empty())
        return printMoveBattleScripts(options.movesCharacter, options.printScriptsFolder);
    return runMoveBattlesProgram(options.movesCharacter, options.trace);
}

namespace {

// The script file read and parsed for use; on failure the reason is printed and the answer
// is empty.
std::optional<BattleScript> readScriptFile(const std::string& path, BattleScriptUse use) {
    std::string text;
    std::string problem;
    if (!kq::platform::readNativeInputFile(path, text, problem, SCRIPT_FILE_LIMIT)) {
        std::fprintf(stderr, "morvane: %s\n", problem.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<BattleScript> script = parseBattleScript(text, error, use);
    // A failed parse is reported here with the path in front, and the empty script is still
    // returned, so callers only pick the exit code.
    if (!script)
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.c_str());
    return script;
}

} // namespace

int runBattleScriptFile(const std::string& path, const std::string& screenshotPath, bool trace) {
    const std::optional<BattleScript> script = readScriptFile(path, BattleScriptUse::BATTLE);
    if (!script)
        return PROGRAM_EXIT_BAD_OPTIONS;
    std::string error;
    // The trace observes from before the set-up, so the set-up's spawns are step 0's.
    std::optional<BattleTrace> tracer;
    if (trace)
        tracer.emplace();
    // Holds the tracer by reference, so the tracer must outlive the run. Trace lines follow their
    // step's line, indented by two spaces.
    const auto printStep = [&tracer](const BattleRunner& runner, const BattleStepResult& step) {
        std::puts(formatBattleStepLine(step).c_str());
        if (tracer)
            for (const std::string& line : tracer->stepLines(runner))
                std::printf("  %s\n", line.c_str());
    };
    if (!screenshotPath.empty() && !windowSystemAvailable()) {
        std::fputs("morvane: --screenshot needs a display\n", stderr);
        return PROGRAM_EXIT_BAD_OPTIONS;
    }
    // Only a screenshot path selects the drawn run; both runs report through the same step printer
    // and error text.
    const int code = screenshotPath.empty()
                         ? runBattleProgram(*script, BattleRunOptions{}, printStep, error)
                         : runDrawnBattleProgram(*script, screenshotPath, printStep, error);
    // Flushed before the error is written, so that the step lines come first when both streams
    // share one output.
    std::fflush(stdout);
    if (code != PROGRAM_EXIT_OK)
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.c_str());
    return code;
}

int runMatchScriptFile(const ProgramOptions& options) {
    const std::string& path = options.matchScriptPath;
    const std::string& screenshotPath = options.screenshotPath;
    const std::optional<BattleScript> script = readScriptFile(path, BattleScriptUse::MATCH);
    if (!script)
        return PROGRAM_EXIT_BAD_OPTIONS;
    std::string error;
    // One player side is enough to need a display, even without a screenshot; when both reasons
    // apply, the message names the player side.
    const bool player = script->player[0] || script->player[1];
    if ((!screenshotPath.empty() || player) && !windowSystemAvailable()) {
        std::fputs(player ? "morvane: a 'player' side needs a display\n"
                          : "morvane: --screenshot needs a display\n",
                   stderr);
        return PROGRAM_EXIT_BAD_OPTIONS;
    }
    MatchRunOptions run;
    if (options.unpaced)
        run.pacing = MatchPacing::UNPACED;
    run.screenshotStep = options.screenshotStep;
    // Declared outside the condition because the step hook refers to it until the match run
    // returns.
    std::optional<MatchIntroLog> introLog;
    if (options.introLog) {
        introLog.emplace();
        run.onStep = [&introLog](LGameMode_stage& mode, const MatchStepLine&) {
            for (const std::string& line : introLog->takeLines(mode))
                std::puts(line.c_str());
            return true;
        };
    }
    MatchRunResult result;
    const int code = runMatchProgram(
        *script, screenshotPath,
        [](const MatchStepLine& line) { std::puts(formatMatchStepLine(line).c_str()); }, result,
        error, run);
    // A run can succeed without the match having ended; no result line is printed then.
    if (code == PROGRAM_EXIT_OK && result.ended)
        std::puts(formatMatchResultLine(result).c_str());
    // The fighters' places accompany a saved screenshot only. Side 1 at x 2.5, y 0 prints "fighter
    // 1 2.5 0.0".
    if (code == PROGRAM_EXIT_OK && !screenshotPath.empty())
        for (const MatchFighterPlace& place : result.fighters)
            std::printf("fighter %d %.1f %.1f\n", place.side, static_cast<double>(place.x),
                        static_cast<double>(place.y));
    std::fflush(stdout);
    if (code != PROGRAM_EXIT_OK)
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.c_str());
    return code;
}
