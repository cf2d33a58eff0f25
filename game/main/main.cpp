// Program entry: the engine's start-up and teardown around the application. With a display the
// game window opens and the frame loop runs until it is closed; without one the program runs
// headless. The developer modes (a battle script, the soak) run instead of the game when asked
// for; program_options.cpp lists every option.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "engine/core/exit_list.h"
#include "game/app/language.h"
#include "game/app/startup_initialisers.h"
#include "game/devtools/input_script.h"
#include "game/main/program_app.h"
#include "game/main/program_modes.h"
#include "game/main/program_options.h"
#include "platform/audio_backend.h"
#include "platform/native_file.h"
#include "platform/sdl_input.h"

namespace {

constexpr int EXIT_SCREENSHOT_FAILED = 3;
constexpr int EXIT_STARTUP_FAILED = 4;

ProgramOptions options;
InputScript inputScript;

// The input script read and parsed before the run; false, having said why, when it cannot be.
bool readInputScript(const std::string& path) {
    std::string text;
    std::string problem;
    if (!kq::platform::readNativeInputFile(path, text, problem, INPUT_SCRIPT_FILE_LIMIT)) {
        std::fprintf(stderr, "morvane: %s\n", problem.c_str());
        return false;
    }
    std::string error;
    std::optional<InputScript> script = parseInputScript(text, error);
    if (!script) {
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    inputScript = std::move(*script);
    return true;
}

// The screenshot replaces a file or makes one: a folder, a FIFO or a device in its place is
// refused before the game starts rather than after its last frame.
bool screenshotTargetUsable(const std::string& path) {
    using kq::platform::NativePathKind;
    const NativePathKind kind = kq::platform::nativePathKind(path);
    if (path.empty() || kind == NativePathKind::missing || kind == NativePathKind::regular)
        return true;
    std::fprintf(stderr, "morvane: --screenshot %s\n",
                 kq::platform::nativeInputProblem(path, NativePathKind::regular).c_str());
    return false;
}

int runGame(int argc, char** argv) {
    if (!parseProgramOptions(argc, argv, options))
        return PROGRAM_EXIT_BAD_OPTIONS;
    if (options.help) {
        std::fputs(programUsage().c_str(), stdout);
        return PROGRAM_EXIT_OK;
    }
    if (!options.battleScriptPath.empty())
        return runBattleScriptFile(options.battleScriptPath, options.screenshotPath, options.trace);
    if (!options.matchScriptPath.empty())
        return runMatchScriptFile(options);
    if (options.movesCharacter != 0)
        return runBattleMovesMode(options);
    if (options.soak != ProgramOptions::Soak::NONE)
        return runSoakMode(options);
    const bool scripted = !options.inputScriptPath.empty();
    if (scripted) {
        if (!readInputScript(options.inputScriptPath))
            return PROGRAM_EXIT_BAD_OPTIONS;
        setProgramAppScript(&inputScript);
    }
    // A run that saves frames keeps a copy of each one it presents.
    const bool capture = !options.screenshotPath.empty() || scripted;
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.createApplication = &createProgramApp;
    if (windowSystemAvailable()) {
        if (!screenshotTargetUsable(options.screenshotPath))
            return PROGRAM_EXIT_BAD_OPTIONS;
        config.hooks.installMessageBox = &installWindowMessageBox;
        config.adapter = windowAdapterFactory(capture);
    } else {
        if (!options.screenshotPath.empty()) {
            std::fputs("morvane: --screenshot needs a display\n", stderr);
            return PROGRAM_EXIT_BAD_OPTIONS;
        }
        options.headless = true;
    }
    setProgramAppOptions(options);
    // Sound goes through FAudio; without a sound device the game runs silent.
    const std::unique_ptr<kq::platform::AudioBackend> audio = kq::platform::createFAudioBackend();
    config.audio = audio.get();
    // Keyboard and joysticks come through SDL; without its joystick service the game still
    // runs, reading nothing.
    std::string inputError;
    const std::unique_ptr<kq::platform::SdlInputPlatform> input =
        kq::platform::SdlInputPlatform::create(inputError);
    if (input) {
        // Captured runs under a display without a window manager may never get the focus.
        input->setAssumeFocused(capture);
        kq::platform::setInputPlatform(input.get());
    } else {
        std::fprintf(stderr, "morvane: no joystick input: %s\n", inputError.c_str());
    }
    const int code = runProgram(argc, argv, config);
    if (code == PROGRAM_EXIT_OK && programScreenshotFailed())
        return EXIT_SCREENSHOT_FAILED;
    std::string message;
    const int scriptedExit = programScriptedRunExit(message);
    if (code == PROGRAM_EXIT_OK && scriptedExit != 0) {
        std::fprintf(stderr, "morvane: %s: %s\n", options.inputScriptPath.c_str(), message.c_str());
        return scriptedExit;
    }
    return code;
}

} // namespace

// Every process-wide object gets its starting state before anything else runs, and what the
// initialisers set up is torn down in reverse once the game has shut down.
int main(int argc, char** argv) {
    const bool started = runStartupInitialisers();
    const int code = started ? runGame(argc, argv) : EXIT_STARTUP_FAILED;
    runExitList();
    return code;
}
