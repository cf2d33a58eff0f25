// Story scripts run on the real machine and commands for the story-command tests: sources
// packed into an in-memory memfs archive with the project's writer and read through the source
// reader, a story host that records every call, and recorders rebound over do-nothing command
// names (only the 124 names compile) that note the frame they ran in.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "game/script/script_constants.h"
#include "game/script/story_args.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"
#include "tools/writers/memfs_writer.h"

namespace story_test {

// The archive the reader reads; null: nothing is found.
inline RRef<RMemBlock>& currentArchive() {
    static RRef<RMemBlock> archive;
    return archive;
}

inline RRef<RMemBlock> readArchiveSource(std::u16string_view path) {
    if (!currentArchive() || !memfsFileExists(currentArchive(), path))
        return nullptr;
    return loadFileToMemBlock(path, MAIN_HEAP_ID, 4, FILE_MODE_READ_DATA, currentArchive(),
                              nullptr);
}

// Records each host call as one line; the constants live here as in the application.
class RecordingHost : public StoryHost {
public:
    RecordingHost() {
        for (int i = 0; i < SCRIPT_CONSTANTS; ++i)
            writeStoryConstant(texts[i], scriptConstantTable()[std::size_t(i)].defaultText);
    }
    std::u16string_view constantText(std::int32_t index) override {
        return index >= 0 && index < SCRIPT_CONSTANTS ? std::u16string_view(texts[index])
                                                      : std::u16string_view();
    }
    void setConstantText(std::int32_t index, std::u16string_view text) override {
        note("setConstantText " + std::to_string(index) + " " + utf16ToUtf8(text));
        if (index >= 0 && index < SCRIPT_CONSTANTS)
            writeStoryConstant(texts[index], text);
    }
    void postNotice(std::u16string_view text) override { note("postNotice " + utf16ToUtf8(text)); }
    void requestMode(std::int32_t mode) override { note("requestMode " + std::to_string(mode)); }
    bool storySkip() override { return skip; }
    std::u16string resolveScriptPath(std::u16string_view path) override {
        const bool held = currentArchive() && memfsFileExists(currentArchive(), path);
        return held ? std::u16string(path) : std::u16string();
    }
    void setChoiceCount(std::int32_t count) override {
        note("setChoiceCount " + std::to_string(count));
    }
    void clearChoices() override { note("clearChoices"); }
    void addChoice(std::int32_t key, std::u16string_view text) override {
        note("addChoice " + std::to_string(key) + " " + utf16ToUtf8(text));
    }
    void runChoices() override { note("runChoices"); }
    std::int32_t pickedChoice() override { return picked; }

    void note(std::string line) { calls.push_back(std::move(line)); }

    char16_t texts[SCRIPT_CONSTANTS][SCRIPT_CONSTANT_UNITS] = {};
    std::vector<std::string> calls;
    bool skip = false;
    std::int32_t picked = 0;
};

// A machine with the story commands, the recording host installed and the sources of an
// archive; "ImageVisible" and "ImageReverse" are rebound to recorders.
class StoryRun {
public:
    StoryRun() {
        current = this;
        setTatSourceReader(&readArchiveSource);
        setTatDiagnosticSink([this](std::string_view text) { printed += text; });
        setTatMessageObserver([this](std::u16string_view m) { messages.push_back(utf16ToUtf8(m)); });
        setStoryHost(&host);
        EXPECT_TRUE(vm.init());
        registerStoryCommands(vm);
        rebindRecorders();
    }
    ~StoryRun() {
        setStoryHost(nullptr);
        setTatMessageObserver(nullptr);
        setTatDiagnosticSink(nullptr);
        setTatSourceReader(nullptr);
        currentArchive() = nullptr;
        current = nullptr;
    }
    StoryRun(const StoryRun&) = delete;
    StoryRun& operator=(const StoryRun&) = delete;

    void rebindRecorders() {
        vm.registerNative(u"ImageVisible", &record);
        vm.registerNative(u"ImageReverse", &record);
    }
    // Packs the sources (path, UTF-8 text) as the archive the reader and host see.
    void pack(const std::map<std::u16string, std::string>& sources) {
        std::vector<MemfsEntry> entries;
        for (const auto& [path, text] : sources)
            entries.push_back({path, blockOf(text)});
        MemfsImage image;
        ASSERT_TRUE(writeMemfsArchive(entries, false, false, image));
        currentArchive() = image.archive;
    }
    // Loads and starts the path in frame 0; false when it does not load or start.
    bool start(const std::u16string& path) {
        frame = 0;
        const std::int32_t id = vm.loadScript(path);
        return id >= 0 && vm.startScript(id);
    }
    // One application tick: the choice result, then the frame.
    void tick() {
        ++frame;
        vm.processChoiceResult();
        vm.runFrame();
    }
    // The recorded arguments of a frame, joined by ",".
    std::vector<std::string> recordsOf(std::int32_t f) const {
        std::vector<std::string> out;
        for (const auto& [at, text] : records)
            if (at == f)
                out.push_back(text);
        return out;
    }

    static std::int32_t record(TatVM& vm) {
        std::string text;
        for (std::int32_t n = 1; n <= vm.valueCount(); ++n)
            text += (n > 1 ? "," : "") + utf16ToUtf8(storyArgText(vm, n));
        current->records.emplace_back(current->frame, text);
        return 0;
    }

    static inline StoryRun* current = nullptr;
    SmallHeaps heaps{16 << 20};
    RecordingHost host;
    TatVM vm;
    std::int32_t frame = 0;
    std::vector<std::pair<std::int32_t, std::string>> records;
    std::vector<std::string> messages;
    std::string printed;
};

} // namespace story_test
