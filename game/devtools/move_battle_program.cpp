// The move-battle mode of the program: the battles played in one headless program, or their
// scripts written into a folder.
#include "game/devtools/move_battle_program.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "game/devtools/battle_program.h"
#include "game/devtools/battle_trace.h"
#include "game/devtools/move_battles.h"
#include "platform/native_file.h"

namespace {

void complain(const std::string& message) {
    std::fprintf(stderr, "morvane: %s\n", message.c_str());
}

// Both ends of the range are accepted. A refusal is reported here, so callers only have to return
// their exit code.
bool knownCharacter(std::int32_t character) {
    if (character >= ROSTER_FIRST_CHARACTER && character <= ROSTER_LAST_CHARACTER)
        return true;
    complain("--battle-moves: unknown character " + std::to_string(character) +
             " (the characters are " + std::to_string(ROSTER_FIRST_CHARACTER) + " to " +
             std::to_string(ROSTER_LAST_CHARACTER) + ")");
    return false;
}

// The text written beside path and renamed over it, so that a reader never sees half a file.
bool replaceFile(const std::string& path, const std::string& text) {
    // The text goes to a second file first, so a failed write leaves whatever stood at path
    // untouched.
    const std::string aside = kq::platform::temporaryPathBeside(path);
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing comes before the check because buffered text may reach the disk only now. A file
        // that never opened, a failed write and a failed flush all show in the one test below.
        out.close();
        if (!out) {
            kq::platform::removeNativeFile(aside);
            return false;
        }
    }
    if (!kq::platform::renameNativeFile(aside, path)) {
        kq::platform::removeNativeFile(aside);
        return false;
    }
    return true;
}

bool prepareFolder(const std::string& folder) {
    using kq::platform::NativePathKind;
    const NativePathKind kind = kq::platform::nativePathKind(folder);
    if (kind == NativePathKind::missing && !kq::platform::createNativeFolders(folder)) {
        complain(
            folder + ": cannot be made: " +
            std::error_code(kq::platform::lastNativeError(), std::generic_category()).message());
        return false;
    }
    // kind was read before the folder was made and still says missing after a successful creation,
    // so missing has to be let through here as well.
    if (kind != NativePathKind::missing && kind != NativePathKind::folder) {
        complain(kq::platform::nativeInputProblem(folder, NativePathKind::folder));
        return false;
    }
    return true;
}

} // namespace

// Plays the character's battles in order inside one headless program, printing each one's outcome
// line and step lines to stdout and complaints to stderr. A battle that could not run ends the
// program at once; one with faults only marks the run as failed.
int runMoveBattlesProgram(std::int32_t character, bool trace) {
    if (!knownCharacter(character))
        return BATTLE_EXIT_BAD_INPUT;
    const std::vector<MoveBattle> battles = moveBattlesOf(character);
    const int code = runHeadlessProgram([&](GameApp& app) {
        bool failed = false;
        for (const MoveBattle& battle : battles) {
            // The trace observes from before the set-up, so the set-up's spawns are step 0's.
            std::optional<BattleTrace> tracer;
            if (trace)
                tracer.emplace();
            std::vector<std::string> traced;
            const MoveBattleOutcome outcome =
                playMoveBattle(app, battle, BattleRunOptions{},
                               [&](const BattleRunner& runner, const BattleStepResult&) {
                                   if (!tracer)
                                       return;
                                   std::string lines;
                                   for (const std::string& line : tracer->stepLines(runner))
                                       lines += "  " + line + "\n";
                                   // One entry is stored a step, even when the tracer gave no
                                   // lines, so that entry i stays paired with line i of the
                                   // outcome below.
                                   traced.push_back(std::move(lines));
                               });
            std::puts(formatMoveOutcomeLine(battle, outcome).c_str());
            for (std::size_t i = 0; i < outcome.lines.size(); ++i) {
                std::puts(outcome.lines[i].c_str());
                // Without tracing the list is empty and only the outcome's lines are printed. The
                // check also covers an outcome with more lines than traced steps.
                if (i < traced.size())
                    std::fputs(traced[i].c_str(), stdout);
            }
            // Flushed before anything goes to stderr, so that a battle's complaints follow its own
            // output when both streams share one destination.
            std::fflush(stdout);
            if (!outcome.ran) {
                complain(moveBattleName(battle) + ": " + outcome.error);
                return BATTLE_EXIT_FAILED;
            }
            for (const std::string& fault : outcome.faults)
                complain(fault);
            // Faults don't stop the loop: if the second of three battles has faults, the third is
            // still played and the program ends with BATTLE_EXIT_MOVE_FAILED.
            failed = failed || !outcome.faults.empty();
        }
        return failed ? BATTLE_EXIT_MOVE_FAILED : 0;
    });
    // The two codes left out come from the callback, which has already said what went wrong.
    // Another nonzero code has had no message from here yet.
    if (code != 0 && code != BATTLE_EXIT_FAILED && code != BATTLE_EXIT_MOVE_FAILED)
        complain("the program could not be started");
    return code;
}

int printMoveBattleScripts(std::int32_t character, const std::string& folder) {
    // The character is checked first, so an unknown one never causes a folder to be made. Both
    // checks print their own message.
    if (!knownCharacter(character) || !prepareFolder(folder))
        return BATTLE_EXIT_BAD_INPUT;
    for (const MoveBattle& battle : moveBattlesOf(character)) {
        std::string text;
        MoveScriptLayout layout;
        std::string error;
        if (!writeMoveScript(*battle.move, battle.character, battle.side, text, layout, error)) {
            complain(moveBattleName(battle) + ": " + error);
            return BATTLE_EXIT_FAILED;
        }
        const std::string path = folder + "/" + moveBattleName(battle) + ".battle";
        if (!replaceFile(path, text)) {
            complain("cannot write " + path);
            // Stopping here leaves the scripts of earlier battles in the folder, each of them
            // complete.
            return BATTLE_EXIT_FAILED;
        }
    }
    return 0;
}
