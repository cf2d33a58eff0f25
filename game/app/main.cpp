// Program entry: the engine's start-up and teardown around the application. With a display the
// game window opens and the frame loop runs until it is closed; without one the program runs
// headless. Options:
//   --steps N          run the frame loop for N logic steps, then report its pacing and exit
//   --frames N         run N frames, then exit
//   --screenshot FILE  save the last presented frame as a PNG file at exit (needs a display)
//   --battle SCRIPT    play a battle script headless, print each step's number and state hash,
//                      then exit (game/devtools/battle_script.h describes the script)
//   --soak LIST DIR    play every scenario of a soak list headless and write one hash log per
//                      scenario into DIR (game/devtools/soak_runner.h describes the soak)
//   --soak-verify LIST DIR
//                      play them again against DIR's logs and report the first differing step
//                      and hash group of each; exits with 6 when one differs
//   --soak-groups SCENARIO STEP
//                      play a scenario to STEP and print the state hash broken down by group
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "engine/core/exit_list.h"
#include "engine/core/startup_report.h"
#include "engine/core/utf.h"
#include "game/app/game_app.h"
#include "game/app/language.h"
#include "game/app/startup_initialisers.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/soak_program.h"
#include "platform/audio_backend.h"
#include "platform/sdl_input.h"

namespace {

constexpr int EXIT_BAD_OPTIONS = 2;
constexpr int EXIT_SCREENSHOT_FAILED = 3;
constexpr int EXIT_STARTUP_FAILED = 4;
constexpr long MAX_COUNT = 1000000;

struct ProgramOptions {
    int stepLimit = 0;  // 0: no step limit
    int frameLimit = 0; // 0: no frame limit
    std::string screenshotPath;
    std::string battleScriptPath; // a battle script to play instead of the game
    // A soak mode instead of the game: its two arguments.
    enum class Soak { NONE, WRITE, VERIFY, GROUPS } soak = Soak::NONE;
    std::string soakArguments[2];
    bool headless = false; // no display: end in the first frame unless a limit is given
};

ProgramOptions options;
bool screenshotFailed = false;

// The game application with the program's options: prints the start-up report once the game
// is up, ends the loop at the step or frame limit (cutting that frame's further steps), and
// saves the screenshot before the window goes.
class ProgramApp : public GameApp {
public:
    void onInit() override {
        GameApp::onInit();
        const std::string report = buildStartupReport();
        std::fputs(report.c_str(), stdout);
        // What the application info document said (empty texts when no content was found).
        std::printf("  content version \"%s\", net-play version %d\n",
                    utf16ToUtf8(versionText()).c_str(), netPlayVersionId());
        std::fflush(stdout);
    }

    void onTerm() override {
        if (options.stepLimit > 0 || options.frameLimit > 0) {
            std::printf("run: %d logic steps in %d frames, %.2f frames per second, "
                        "average update load %.4f\n",
                        logicStepCounter(), updateCounter(),
                        static_cast<double>(frameRateMeter().framesPerSecond),
                        static_cast<double>(loadStatistics().averageUpdateLoad));
            std::fflush(stdout);
        }
        if (!options.screenshotPath.empty()) {
            if (saveLastFrame(adapter(), options.screenshotPath)) {
                std::printf("screenshot: %s\n", options.screenshotPath.c_str());
            } else {
                std::fprintf(stderr, "morvane: could not save the screenshot to %s\n",
                             options.screenshotPath.c_str());
                screenshotFailed = true;
            }
        }
        GameApp::onTerm();
    }

    void preUpdate(float scaled, float raw) override {
        const bool noLimit = options.stepLimit == 0 && options.frameLimit == 0;
        if ((noLimit && options.headless) ||
            (options.frameLimit > 0 && updateCounter() >= options.frameLimit))
            finish();
        GameApp::preUpdate(scaled, raw);
    }

    void logicStep() override {
        if (options.stepLimit > 0 && logicStepCounter() + 1 >= options.stepLimit)
            finish();
        GameApp::logicStep();
    }

private:
    void finish() {
        requestQuit();
        requestStopStepping();
    }
};

std::unique_ptr<RAppBase> createProgramApp() {
    return std::unique_ptr<RAppBase>(new (std::nothrow) ProgramApp);
}

// A count from 1 to MAX_COUNT after the option at i; false, with a message, otherwise.
bool readCount(int argc, char** argv, int i, int& count) {
    char* end = nullptr;
    const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
    if (i + 1 >= argc || *end != '\0' || value < 1 || value > MAX_COUNT) {
        std::fprintf(stderr, "morvane: %s needs a count from 1 to %ld\n", argv[i], MAX_COUNT);
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

std::optional<ProgramOptions::Soak> soakOption(const char* argument) {
    if (std::strcmp(argument, "--soak") == 0)
        return ProgramOptions::Soak::WRITE;
    if (std::strcmp(argument, "--soak-verify") == 0)
        return ProgramOptions::Soak::VERIFY;
    if (std::strcmp(argument, "--soak-groups") == 0)
        return ProgramOptions::Soak::GROUPS;
    return std::nullopt;
}

// Reads the program's own options; other arguments are left to the application.
bool parseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0) {
            if (!readCount(argc, argv, i++, options.stepLimit))
                return false;
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            if (!readCount(argc, argv, i++, options.frameLimit))
                return false;
        } else if (std::strcmp(argv[i], "--screenshot") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("morvane: --screenshot needs a file name\n", stderr);
                return false;
            }
            options.screenshotPath = argv[++i];
        } else if (std::strcmp(argv[i], "--battle") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("morvane: --battle needs a script file\n", stderr);
                return false;
            }
            options.battleScriptPath = argv[++i];
        } else if (const std::optional<ProgramOptions::Soak> soak = soakOption(argv[i])) {
            if (i + 2 >= argc || argv[i + 1][0] == '\0' || argv[i + 2][0] == '\0') {
                std::fprintf(stderr, "morvane: %s needs two arguments\n", argv[i]);
                return false;
            }
            options.soak = *soak;
            options.soakArguments[0] = argv[++i];
            options.soakArguments[1] = argv[++i];
        }
    }
    const bool battle =
        !options.battleScriptPath.empty() || options.soak != ProgramOptions::Soak::NONE;
    if (battle &&
        (options.stepLimit > 0 || options.frameLimit > 0 || !options.screenshotPath.empty())) {
        std::fputs("morvane: --battle and --soak take no --steps, --frames or --screenshot\n",
                   stderr);
        return false;
    }
    if (!options.battleScriptPath.empty() && options.soak != ProgramOptions::Soak::NONE) {
        std::fputs("morvane: --battle and --soak go alone\n", stderr);
        return false;
    }
    return true;
}

// The soak's modes: the step of --soak-groups is checked here, the rest by the soak itself.
int runSoakMode() {
    const std::string* args = options.soakArguments;
    switch (options.soak) {
    case ProgramOptions::Soak::WRITE:
        return runSoakWriteProgram(args[0], args[1]);
    case ProgramOptions::Soak::VERIFY:
        return runSoakVerifyProgram(args[0], args[1]);
    case ProgramOptions::Soak::GROUPS: {
        char* end = nullptr;
        const long step = std::strtol(args[1].c_str(), &end, 10);
        if (*end != '\0' || step < 0 || step >= MAX_COUNT) {
            std::fprintf(stderr, "morvane: --soak-groups needs a step from 0 to %ld\n",
                         MAX_COUNT - 1);
            return EXIT_BAD_OPTIONS;
        }
        return runSoakGroupsProgram(args[0], static_cast<std::int32_t>(step));
    }
    case ProgramOptions::Soak::NONE:
        break;
    }
    return EXIT_BAD_OPTIONS;
}

// The battle option: the script read and checked before anything starts, then played in the
// headless program, one line a step on standard output.
int runBattleScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "morvane: cannot read the battle script %s\n", path.c_str());
        return EXIT_BAD_OPTIONS;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(text, error);
    if (!script) {
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.c_str());
        return EXIT_BAD_OPTIONS;
    }
    const int code = runBattleProgram(
        *script, BattleRunOptions{},
        [](const BattleRunner&, const BattleStepResult& step) {
            std::puts(formatBattleStepLine(step).c_str());
        },
        error);
    std::fflush(stdout);
    if (code != PROGRAM_EXIT_OK)
        std::fprintf(stderr, "morvane: %s: %s\n", path.c_str(), error.c_str());
    return code;
}

int runGame(int argc, char** argv) {
    if (!parseOptions(argc, argv))
        return EXIT_BAD_OPTIONS;
    if (!options.battleScriptPath.empty())
        return runBattleScriptFile(options.battleScriptPath);
    if (options.soak != ProgramOptions::Soak::NONE)
        return runSoakMode();
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.createApplication = &createProgramApp;
    if (windowSystemAvailable()) {
        config.hooks.installMessageBox = &installWindowMessageBox;
        config.adapter = windowAdapterFactory(!options.screenshotPath.empty());
    } else {
        if (!options.screenshotPath.empty()) {
            std::fputs("morvane: --screenshot needs a display\n", stderr);
            return EXIT_BAD_OPTIONS;
        }
        options.headless = true;
    }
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
        input->setAssumeFocused(!options.screenshotPath.empty());
        kq::platform::setInputPlatform(input.get());
    } else {
        std::fprintf(stderr, "morvane: no joystick input: %s\n", inputError.c_str());
    }
    const int code = runProgram(argc, argv, config);
    if (code == PROGRAM_EXIT_OK && screenshotFailed)
        return EXIT_SCREENSHOT_FAILED;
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
