/*
 * Runs a story script outside the game and writes a trace of what it does. The script commands are
 * registered with one shared function, tracedCommand, which prints the command and then calls its
 * real handler; what the handler asks of the game arrives at TracingHost, which prints it and
 * gives a fixed or prepared answer. The loop in runStoryCommand plays the part of the game's
 * ticks, ending waits and supplying picks. The callbacks are plain functions or global hooks, so
 * the root folder and the tracer are shared variables and only one run can be active at a time.
 */
#include "tools/kqtool/story_command.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/script_constants.h"
#include "game/script/story_args.h"
#include "game/script/story_jump.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "tools/kqtool/kqtool.h"

const char* const STORY_USAGE =
    "       kqtool story SCRIPT [--root FOLDER] [--pick N,...] [--skip] [--ticks N]\n"
    "                                  (runs a story script, one line per command, host call,\n"
    "                                  jump and pick)\n";

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MAX_STORY_SOURCE_BYTES = std::uint64_t{16} << 20;
// Bounds a script that never comes to an end, unless --ticks gives another limit.
constexpr int DEFAULT_TICKS = 600;

// Set by runStoryCommand before the script is loaded; the source reader is a plain function and
// has no other way to learn the folder.
fs::path storyRoot;

// A script path under the root: "/a/b.txt" is root/a/b.txt (paths arrive normalised).
fs::path hostPathOf(std::u16string_view path) {
    // Leading slashes must go: joining a folder with an absolute path such as "/a/b.txt" would
    // discard the folder and leave the path on its own.
    std::u16string relative(path);
    while (!relative.empty() && relative.front() == u'/')
        relative.erase(relative.begin());
    return storyRoot / fs::path(utf16ToUtf8(relative));
}

// The reason for a failed read is dropped here; the machine gets only the null block.
RRef<RMemBlock> readRootSource(std::u16string_view path) {
    std::string problem;
    return readHostInput(hostPathOf(path), 4, MAIN_HEAP_ID, MAX_STORY_SOURCE_BYTES, problem);
}

// Answers the commands' calls in place of the game. Calls that would show or play something only
// write a line. The public fields are shared with the tick loop, which advances tick, reads and
// clears choicesShown, and sets picked.
class TracingHost final : public StoryHost {
public:
    TracingHost(std::ostream& out, TatVM& vm) : m_out(out), m_vm(vm) {
        // Constants start from the game's default texts, so a script that reads one before setting
        // it gets the usual value.
        for (int i = 0; i < SCRIPT_CONSTANTS; ++i)
            writeStoryConstant(m_texts[i], scriptConstantTable()[std::size_t(i)].defaultText);
    }
    // The view points into m_texts, so a later setConstantText for the same index changes what it
    // shows. An index out of range gives an empty text.
    std::u16string_view constantText(std::int32_t index) override {
        return index >= 0 && index < SCRIPT_CONSTANTS ? std::u16string_view(m_texts[index])
                                                      : std::u16string_view();
    }
    void setConstantText(std::int32_t index, std::u16string_view text) override {
        // Traced before the range check, so an index out of range still appears in the trace
        // although nothing is stored.
        line("setConstantText " + std::to_string(index) + " " + utf16ToUtf8(text));
        if (index >= 0 && index < SCRIPT_CONSTANTS)
            writeStoryConstant(m_texts[index], text);
    }
    void postNotice(std::u16string_view text) override {
        std::string shown = utf16ToUtf8(text);
        while (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        line("postNotice " + shown);
    }
    void requestMode(std::int32_t mode) override { line("requestMode " + std::to_string(mode)); }
    bool storySkip() override { return skip; }
    // An existing file's path comes back unchanged; an empty text means there is no such file
    // under the root.
    std::u16string resolveScriptPath(std::u16string_view path) override {
        std::error_code ec;
        return fs::is_regular_file(hostPathOf(path), ec) ? std::u16string(path) : u"";
    }
    void setChoiceCount(std::int32_t count) override {
        line("setChoiceCount " + std::to_string(count));
    }
    void clearChoices() override { line("clearChoices"); }
    void addChoice(std::int32_t key, std::u16string_view text) override {
        line("addChoice " + std::to_string(key) + " " + utf16ToUtf8(text));
    }
    // The window shows the rows and the machine waits for the pick.
    void runChoices() override {
        line("runChoices");
        // Lets the tick loop tell a wait for a pick from any other wait, since both leave the
        // machine in the same waiting state.
        choicesShown = true;
        m_vm.suspend();
    }
    // Keeps answering the latest pick until the loop stores another one.
    std::int32_t pickedChoice() override { return picked; }

    // What a scene shows and plays: the window's messages and pictures, music, effects and
    // voices, the fades and the timed wait's icon.
    void showGuideMessage(std::u16string_view text, bool) override {
        line("showGuideMessage " + shown(text));
    }
    void showNameMessage(std::u16string_view name, std::u16string_view text, bool) override {
        line("showNameMessage " + utf16ToUtf8(name) + " " + shown(text));
    }
    void clearMessage() override { line("clearMessage"); }
    void loadImage(std::int32_t slot, std::u16string_view path) override {
        line("loadImage " + std::to_string(slot) + " " + utf16ToUtf8(path));
    }
    void clearImage(std::int32_t slot) override { line("clearImage " + std::to_string(slot)); }
    void setPicturePosition(std::int32_t slot, float x, float y) override {
        line("setPicturePosition " + std::to_string(slot) + " " + number(x) + " " + number(y));
    }
    void moveImage(std::int32_t slot, std::int32_t ticks, bool wait, float x, float y,
                   std::int32_t easeX, std::int32_t easeY) override {
        line("moveImage " + std::to_string(slot) + " " + std::to_string(ticks) + " " +
             std::to_string(wait) + " " + number(x) + " " + number(y) + " " +
             std::to_string(easeX) + " " + std::to_string(easeY));
    }
    void fadeImage(std::int32_t slot, std::int32_t ticks, bool wait, bool fadeIn) override {
        line("fadeImage " + std::to_string(slot) + " " + std::to_string(ticks) + " " +
             std::to_string(wait) + " " + std::to_string(fadeIn));
    }
    // A loaded picture is there for the commands that change one.
    bool hasPicture(std::int32_t) override { return true; }
    // Reports success for any id, as no music is looked up or played.
    bool playBgm(std::int32_t id) override {
        line("playBgm " + std::to_string(id));
        return true;
    }
    void stopBgm(std::uint32_t ms) override { line("stopBgm " + std::to_string(ms)); }
    std::int32_t playSe(std::int32_t id, bool loop) override {
        line("playSe " + std::to_string(id) + " " + std::to_string(loop));
        return -1;
    }
    void playSceneVoice(std::u16string_view name) override {
        line("playSceneVoice " + utf16ToUtf8(name));
    }
    void stopSceneVoice() override { line("stopSceneVoice"); }
    void fadeOutBlack(std::int32_t frames) override {
        line("fadeOutBlack " + std::to_string(frames));
    }
    void fadeOutWhite(std::int32_t frames) override {
        line("fadeOutWhite " + std::to_string(frames));
    }
    void windowFadeIn(std::int32_t frames) override {
        line("windowFadeIn " + std::to_string(frames));
    }
    void setWaitIconState(std::int32_t state) override {
        line("setWaitIconState " + std::to_string(state));
    }

    // Stamps the line with the current tick. Tick 0 covers what happens before the first frame,
    // such as messages during loading.
    void line(const std::string& text) { m_out << "tick " << tick << " " << text << "\n"; }

    int tick = 0;
    bool skip = false;
    bool choicesShown = false;
    std::int32_t picked = 0;

private:
    // A message without its trailing line feeds; a whole number without a fraction.
    static std::string shown(std::u16string_view text) {
        std::string out = utf16ToUtf8(text);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    static std::string number(float value) {
        // A stream is used because std::to_string would print 2 as 2.000000; this gives 2, and 1.5
        // stays 1.5.
        std::ostringstream out;
        out << value;
        return out.str();
    }

    std::ostream& m_out;
    TatVM& m_vm;
    char16_t m_texts[SCRIPT_CONSTANTS][SCRIPT_CONSTANT_UNITS] = {};
};

TracingHost* tracer = nullptr;

// Every command goes through here: the line, the command's own handler, then the jump it asked
// for, if any.
std::int32_t tracedCommand(TatVM& vm) {
    // One function serves the whole command table, so the running command is found from its entry
    // index. That index is used directly on storyCommandTable, which is why registration must
    // follow the table's order.
    const std::uint32_t index = tatEntryIndex(vm.stack()->currentFunction);
    if (index >= STORY_COMMANDS)
        return 0;
    const StoryCommand& command = storyCommandTable()[index];
    std::string text = "<" + utf16ToUtf8(command.name);
    for (std::int32_t n = 1; n <= vm.valueCount(); ++n) {
        // A message's line feeds are shown as "\n", so each traced command stays on one line.
        std::string argument = utf16ToUtf8(vm.valueText(n).text());
        // The search resumes two characters on, past the backslash and the n just written: in a
        // text of a, line feed, b the feed at 1 is replaced and the search goes on from 3.
        for (std::size_t at = argument.find('\n'); at != std::string::npos;
             at = argument.find('\n', at + 2))
            argument.replace(at, 1, "\\n");
        text += (n == 1 ? " " : ",") + argument;
    }
    // Written before the handler runs, so the host calls it makes are listed beneath their
    // command.
    tracer->line(text + ">");
    // Remembered so that a jump already pending is not reported again as this command's own. Only
    // a change to a real request prints a line.
    const std::uint8_t before = vm.jumpRequest();
    command.handler(vm);
    if (vm.jumpRequest() != before && vm.jumpRequest() != JUMP_NONE)
        tracer->line("jump " + utf16ToUtf8(vm.jumpPath()) + "," + utf16ToUtf8(vm.jumpLabel()));
    return 0;
}

// Accepts a whole number from 0 that fills the entire text. An empty text, "12x", "+3" and a
// number too large for int fail in the parse or the end check; "-1" parses and is then refused by
// its sign. value may already have been changed when the answer is false.
bool parseCount(const std::string& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

} // namespace

int runStoryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    const char* usage = "usage: kqtool story SCRIPT [--root FOLDER] [--pick N,...] [--skip] "
                        "[--ticks N]\n";
    if (arguments.size() < 2) {
        err << usage;
        return 2;
    }
    const fs::path script = arguments[1];
    fs::path root;
    std::vector<int> picks;
    bool skip = false;
    int ticks = DEFAULT_TICKS;
    // An option that takes a value consumes the next argument whatever it looks like. As the last
    // argument it has no value, matches no branch and ends in the usage text.
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == "--skip") {
            skip = true;
        } else if (a == "--root" && hasValue) {
            root = arguments[++i];
        } else if (a == "--ticks" && hasValue) {
            if (!parseCount(arguments[++i], ticks)) {
                err << usage;
                return 2;
            }
        } else if (a == "--pick" && hasValue) {
            std::stringstream list(arguments[++i]);
            std::string item;
            // "2,1" gives the picks 2 and 1, and a repeated --pick adds to the list. An empty item
            // between commas is refused, while a single trailing comma adds no item.
            while (std::getline(list, item, ',')) {
                int pick = 0;
                if (!parseCount(item, pick)) {
                    err << usage;
                    return 2;
                }
                picks.push_back(pick);
            }
        } else {
            err << usage;
            return 2;
        }
    }
    std::error_code ec;
    // Both paths are brought to canonical form, with links and ".." resolved where the path
    // exists, so that they can be compared name by name below.
    const fs::path scriptPath = fs::weakly_canonical(script, ec);
    storyRoot = fs::weakly_canonical(root.empty() ? scriptPath.parent_path() : root, ec);
    // With the script /w/story/a.txt, the root /w gives "story/a.txt", later turned into
    // "/story/a.txt"; the root /w/data gives "../story/a.txt" and is refused. An empty result
    // means no relative path exists, as between two drives.
    const fs::path relative = scriptPath.lexically_relative(storyRoot);
    if (ec || relative.empty() || *relative.begin() == "..") {
        err << "kqtool story: " << script.string() << " is not under the root folder\n";
        return 2;
    }
    const std::u16string path = normalizeScriptPath(u"/" + utf8ToUtf16(relative.generic_string()));

    // Held by pointer so that finish can destroy the machine at a chosen moment, while host is
    // still alive.
    auto vm = std::make_unique<TatVM>();
    TracingHost host(out, *vm);
    host.skip = skip;
    tracer = &host;
    // The hooks go in before init and loadScript, so that reading the source and reporting its
    // errors already pass through them. Diagnostics go to err, while script messages join the
    // trace on out.
    setTatSourceReader(&readRootSource);
    setTatDiagnosticSink([&err](std::string_view text) { err << text; });
    setTatMessageObserver([&host](std::u16string_view m) {
        std::string shown = utf16ToUtf8(m);
        while (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        host.line("message " + shown);
    });
    setStoryHost(&host);
    // From here on each return must go through finish. The hooks hold references to host and err,
    // which would dangle after the function returns, and the machine is destroyed only once they
    // have been removed.
    const auto finish = [&](int code) {
        setStoryHost(nullptr);
        setTatMessageObserver(nullptr);
        setTatDiagnosticSink(nullptr);
        setTatSourceReader(nullptr);
        resetTatErrorCount();
        tracer = nullptr;
        vm.reset();
        return code;
    };
    if (!vm->init())
        return finish(2);
    // Registered in table order, because tracedCommand uses a function's entry index as its index
    // into the same table.
    for (const StoryCommand& command : storyCommandTable())
        vm->registerNative(command.name, &tracedCommand);
    // Cleared so that the check after loadScript counts only errors from loading. A script with a
    // valid id but a counted error is still not started.
    resetTatErrorCount();
    const std::int32_t id = vm->loadScript(path);
    if (id < 0 || tatErrorCount() != 0)
        return finish(2);
    std::size_t nextPick = 0;
    vm->startScript(id);
    // Each pass settles the wait left by the previous frame, tests for the end and then the limit,
    // and only then runs another frame. The end is tested first, so a script that finishes on its
    // last allowed tick answers 0, not 3.
    for (;;) {
        // The end of the tick: the window answers a shown list, or ends any other wait.
        if (vm->state == TATVM_WAITING) {
            if (host.choicesShown) {
                // Picks are used in order, and 1 is chosen once they run out: with --pick 2, the
                // first list gets 2 and later ones get 1.
                host.picked = nextPick < picks.size() ? picks[nextPick++] : 1;
                host.line("pick " + std::to_string(host.picked));
                host.choicesShown = false;
            }
            vm->resume();
        }
        // Being idle is not enough: a pending jump means the story has more to run, so the loop
        // goes on.
        if (vm->state == TATVM_IDLE && vm->jumpRequest() == JUMP_NONE) {
            host.line("end");
            return finish(0);
        }
        // With --ticks N at most N frames are run; with 0 the limit is reported before the first
        // one.
        if (host.tick >= ticks) {
            host.line("tick limit");
            return finish(3);
        }
        ++host.tick;
        // Taken before the result is processed, because a jump caused by a pick does not pass
        // through tracedCommand. A choice that was pending and no longer is, together with a jump
        // request, shows that the pick caused it.
        const bool choicePending = vm->choicePending();
        vm->processChoiceResult();
        if (choicePending && !vm->choicePending() && vm->jumpRequest() != JUMP_NONE)
            host.line("jump " + utf16ToUtf8(vm->jumpPath()) + "," + utf16ToUtf8(vm->jumpLabel()));
        // Done on each tick before the frame, so a wait set by the previous frame does not hold up
        // a skipped run.
        if (skip)
            vm->clearWait();
        vm->runFrame();
    }
}
