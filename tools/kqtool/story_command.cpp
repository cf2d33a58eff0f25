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
constexpr int DEFAULT_TICKS = 600;

fs::path storyRoot;

// A script path under the root: "/a/b.txt" is root/a/b.txt (paths arrive normalised).
fs::path hostPathOf(std::u16string_view path) {
    std::u16string relative(path);
    while (!relative.empty() && relative.front() == u'/')
        relative.erase(relative.begin());
    return storyRoot / fs::path(utf16ToUtf8(relative));
}

RRef<RMemBlock> readRootSource(std::u16string_view path) {
    std::string problem;
    return readHostInput(hostPathOf(path), 4, MAIN_HEAP_ID, MAX_STORY_SOURCE_BYTES, problem);
}

class TracingHost final : public StoryHost {
public:
    TracingHost(std::ostream& out, TatVM& vm) : m_out(out), m_vm(vm) {
        for (int i = 0; i < SCRIPT_CONSTANTS; ++i)
            writeStoryConstant(m_texts[i], scriptConstantTable()[std::size_t(i)].defaultText);
    }
    std::u16string_view constantText(std::int32_t index) override {
        return index >= 0 && index < SCRIPT_CONSTANTS ? std::u16string_view(m_texts[index])
                                                      : std::u16string_view();
    }
    void setConstantText(std::int32_t index, std::u16string_view text) override {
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
        choicesShown = true;
        m_vm.suspend();
    }
    std::int32_t pickedChoice() override { return picked; }

    void line(const std::string& text) { m_out << "tick " << tick << " " << text << "\n"; }

    int tick = 0;
    bool skip = false;
    bool choicesShown = false;
    std::int32_t picked = 0;

private:
    std::ostream& m_out;
    TatVM& m_vm;
    char16_t m_texts[SCRIPT_CONSTANTS][SCRIPT_CONSTANT_UNITS] = {};
};

TracingHost* tracer = nullptr;

// Every command goes through here: the line, the command's own handler, then the jump it asked
// for, if any.
std::int32_t tracedCommand(TatVM& vm) {
    const std::uint32_t index = tatEntryIndex(vm.stack()->currentFunction);
    if (index >= STORY_COMMANDS)
        return 0;
    const StoryCommand& command = storyCommandTable()[index];
    std::string text = "<" + utf16ToUtf8(command.name);
    for (std::int32_t n = 1; n <= vm.valueCount(); ++n)
        text += (n == 1 ? " " : ",") + utf16ToUtf8(vm.valueText(n).text());
    tracer->line(text + ">");
    const std::uint8_t before = vm.jumpRequest();
    command.handler(vm);
    if (vm.jumpRequest() != before && vm.jumpRequest() != JUMP_NONE)
        tracer->line("jump " + utf16ToUtf8(vm.jumpPath()) + "," + utf16ToUtf8(vm.jumpLabel()));
    return 0;
}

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
    const fs::path scriptPath = fs::weakly_canonical(script, ec);
    storyRoot = fs::weakly_canonical(root.empty() ? scriptPath.parent_path() : root, ec);
    const fs::path relative = scriptPath.lexically_relative(storyRoot);
    if (ec || relative.empty() || *relative.begin() == "..") {
        err << "kqtool story: " << script.string() << " is not under the root folder\n";
        return 2;
    }
    const std::u16string path = normalizeScriptPath(u"/" + utf8ToUtf16(relative.generic_string()));

    auto vm = std::make_unique<TatVM>();
    TracingHost host(out, *vm);
    host.skip = skip;
    tracer = &host;
    setTatSourceReader(&readRootSource);
    setTatDiagnosticSink([&err](std::string_view text) { err << text; });
    setTatMessageObserver([&host](std::u16string_view m) {
        std::string shown = utf16ToUtf8(m);
        while (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        host.line("message " + shown);
    });
    setStoryHost(&host);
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
    for (const StoryCommand& command : storyCommandTable())
        vm->registerNative(command.name, &tracedCommand);
    resetTatErrorCount();
    const std::int32_t id = vm->loadScript(path);
    if (id < 0 || tatErrorCount() != 0)
        return finish(2);
    std::size_t nextPick = 0;
    vm->startScript(id);
    for (;;) {
        // The end of the tick: the window answers a shown list, or ends any other wait.
        if (vm->state == TATVM_WAITING) {
            if (host.choicesShown) {
                host.picked = nextPick < picks.size() ? picks[nextPick++] : 1;
                host.line("pick " + std::to_string(host.picked));
                host.choicesShown = false;
            }
            vm->resume();
        }
        if (vm->state == TATVM_IDLE && vm->jumpRequest() == JUMP_NONE) {
            host.line("end");
            return finish(0);
        }
        if (host.tick >= ticks) {
            host.line("tick limit");
            return finish(3);
        }
        ++host.tick;
        const bool choicePending = vm->choicePending();
        vm->processChoiceResult();
        if (choicePending && !vm->choicePending() && vm->jumpRequest() != JUMP_NONE)
            host.line("jump " + utf16ToUtf8(vm->jumpPath()) + "," + utf16ToUtf8(vm->jumpLabel()));
        if (skip)
            vm->clearWait();
        vm->runFrame();
    }
}
