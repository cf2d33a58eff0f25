// Story scripts run on the real machine and commands for the story-command tests: sources
// packed into an in-memory memfs archive with the project's writer and read through the source
// reader, a story host that records every call, and recorders rebound over do-nothing command
// names (only the 124 names compile) that note the frame they ran in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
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
#include "game/script/story_picture_commands.h"
#include "game/script/story_sound_commands.h"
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
    // One archive serves the whole test program: a static inside an inline function is a single
    // object however many test files include this header. StoryRun::pack fills it, and the
    // StoryRun destructor empties it again.
    static RRef<RMemBlock> archive;
    return archive;
}

// Installed as the machine's source reader by StoryRun. A null result stands for a source that is
// not there.
inline RRef<RMemBlock> readArchiveSource(std::u16string_view path) {
    // The null test comes first, so memfsFileExists is only asked about an archive that has been
    // packed.
    if (!currentArchive() || !memfsFileExists(currentArchive(), path))
        return nullptr;
    return loadFileToMemBlock(path, MAIN_HEAP_ID, 4, FILE_MODE_READ_DATA, currentArchive(),
                              nullptr);
}

// Records each host call as one line; the constants live here as in the application.
class RecordingHost : public StoryHost {
public:
    // Each host starts from the default texts, so a constant changed by one test is back at its
    // default in the next StoryRun.
    RecordingHost() {
        for (int i = 0; i < SCRIPT_CONSTANTS; ++i)
            writeStoryConstant(texts[i], scriptConstantTable()[std::size_t(i)].defaultText);
    }
    // The view points into texts, so it shows a later setConstantText on the same index. An index
    // outside the table gives an empty view.
    std::u16string_view constantText(std::int32_t index) override {
        return index >= 0 && index < SCRIPT_CONSTANTS ? std::u16string_view(texts[index])
                                                      : std::u16string_view();
    }
    // The call is noted before the range check: an index outside the table leaves a line in calls
    // but changes no text.
    void setConstantText(std::int32_t index, std::u16string_view text) override {
        note("setConstantText " + std::to_string(index) + " " + utf16ToUtf8(text));
        if (index >= 0 && index < SCRIPT_CONSTANTS)
            writeStoryConstant(texts[index], text);
    }
    void postNotice(std::u16string_view text) override { note("postNotice " + utf16ToUtf8(text)); }
    void requestMode(std::int32_t mode) override { note("requestMode " + std::to_string(mode)); }
    // Queries such as this one add no line to calls. Tests compare the whole list, so noting a
    // query would break their expectations.
    bool storySkip() override { return skip; }
    // A path resolves to itself when the packed archive holds it; otherwise, or with no archive,
    // the result is empty.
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
    // The answer is whatever the test put in picked; runChoices does not change it.
    std::int32_t pickedChoice() override { return picked; }

    // Music, effects and voices: an effect plays on the next channel of seChannels (-1 when
    // they run out).
    bool playBgm(std::int32_t id) override {
        // Starting music succeeds for whatever id is given, so the failure path of a caller is not
        // reached through this host.
        note("playBgm " + std::to_string(id));
        return true;
    }
    void stopBgm(std::uint32_t ms) override { note("stopBgm " + std::to_string(ms)); }
    std::int32_t playSe(std::int32_t id, bool loop) override {
        // Channels are handed out in list order and not reused. With seChannels {3, 5} the first
        // effect gets 3, the second 5 and a third -1.
        const std::int32_t channel =
            nextSeChannel < seChannels.size() ? seChannels[nextSeChannel++] : -1;
        // The line carries the channel too, so a looped effect 7 placed on channel 3 reads "playSe
        // 7 1 -> 3".
        note("playSe " + std::to_string(id) + " " + std::to_string(loop) + " -> " +
             std::to_string(channel));
        return channel;
    }
    void stopSeChannel(std::int32_t channel, std::uint32_t ms) override {
        note("stopSeChannel " + std::to_string(channel) + " " + std::to_string(ms));
    }
    // One channel at most counts as protected. The default of -1 matches no channel numbered from
    // zero up, so a test has to set protectedChannel to see the protected case.
    bool isChannelPlayingProtectedSe(std::int32_t channel) override {
        return channel == protectedChannel;
    }
    void stopChannel(std::int32_t channel, std::uint32_t ms) override {
        note("stopChannel " + std::to_string(channel) + " " + std::to_string(ms));
    }
    void playSceneVoice(std::u16string_view name) override {
        note("playSceneVoice " + utf16ToUtf8(name));
    }
    void stopSceneVoice() override { note("stopSceneVoice"); }
    bool playMovieById(std::int32_t id, std::uint32_t mask) override {
        note("playMovieById " + std::to_string(id) + " " + std::to_string(mask));
        return true;
    }
    // Stage, camera, trophies and fades.
    void loadStage(std::u16string_view path) override { note("loadStage " + utf16ToUtf8(path)); }
    void unloadStage() override { note("unloadStage"); }
    // One stage key is known, enough to test a stage that is found; other keys give an empty path
    // for the case where it is not.
    std::u16string stageScenePath(std::u16string_view key) override {
        return key == u"STAGE_EVENT_5100" ? u"/spec_win/map/m5100.rscn" : u"";
    }
    void applyCamera() override { note("applyCamera"); }
    void setCameraTarget2d(float x, float y) override {
        note("setCameraTarget2d " + real(x) + " " + real(y));
    }
    void startCameraGlide(float ms, float x, float y) override {
        note("startCameraGlide " + real(ms) + " " + real(x) + " " + real(y));
    }
    // The line says "unlockTrophy", shorter than the method's name, and expectations have to use
    // that text.
    void unlockTrophyByStoryCommand(std::int32_t id) override {
        note("unlockTrophy " + std::to_string(id));
    }
    // Fading out is noted only and leaves fadedOut as it was. A test that needs a covered screen
    // sets the flag itself before the run.
    void fadeOutBlack(std::int32_t frames) override {
        note("fadeOutBlack " + std::to_string(frames));
    }
    void fadeOutWhite(std::int32_t frames) override {
        note("fadeOutWhite " + std::to_string(frames));
    }
    void fadeIn(std::int32_t frames) override {
        note("fadeIn " + std::to_string(frames));
        // Clearing the flag lets the commands that follow in the same run see an uncovered screen.
        fadedOut = false;
    }
    bool isFadedOut() override { return fadedOut; }

    // The window's messages and values.
    void showGuideMessage(std::u16string_view text, bool read) override {
        // Flags are written as 1 or 0, so an unread message "hello" gives "showGuideMessage hello
        // 0".
        note("showGuideMessage " + utf16ToUtf8(text) + " " + std::to_string(read));
    }
    void showNameMessage(std::u16string_view name, std::u16string_view text, bool read) override {
        note("showNameMessage " + utf16ToUtf8(name) + " " + utf16ToUtf8(text) + " " +
             std::to_string(read));
    }
    void clearMessage() override { note("clearMessage"); }
    void clearPrinter() override { note("clearPrinter"); }
    void windowFadeIn(std::int32_t frames) override {
        note("windowFadeIn " + std::to_string(frames));
    }
    void setTextSizeFactor(float f) override { note("setTextSizeFactor " + real(f)); }
    float defaultTextScale() override { return defaultScale; }
    // Unlike the other text settings this one is kept as well as noted, so a later
    // defaultTextScale returns the new value instead of the initial 0.85.
    void setDefaultTextScale(float s) override {
        note("setDefaultTextScale " + real(s));
        defaultScale = s;
    }
    void setPrinterScale(float s) override { note("setPrinterScale " + real(s)); }
    void setTextOffset(std::int32_t x, std::int32_t y) override {
        note("setTextOffset " + std::to_string(x) + " " + std::to_string(y));
    }
    void setKeyWaitState(std::int32_t s) override { note("setKeyWaitState " + std::to_string(s)); }
    void setWaitIconState(std::int32_t s) override {
        note("setWaitIconState " + std::to_string(s));
    }
    void setFadeWait(bool on) override { note("setFadeWait " + std::to_string(on)); }

    // The picture slots: a load fills the slot (blend 1, depth 0), a clear empties it.
    struct Picture {
        // Only this flag decides hasPicture. The other fields can still hold values from an
        // earlier picture while the slot is empty.
        bool held = false;
        float x = 0, y = 0, scale = 1;
        std::int32_t blend = 0;
        float depth = 0;
    };
    void loadImage(std::int32_t slot, std::u16string_view path) override {
        note("loadImage " + std::to_string(slot) + " " + utf16ToUtf8(path));
        // The whole record is replaced, so position and blend of an earlier picture in the slot
        // are lost. A slot outside the table is noted but stores nothing, which lets a test notice
        // a command that should have refused it.
        if (Picture* p = picture(slot))
            *p = Picture{true, 0, 0, 1, 1, 0};
    }
    // Loading a part leaves the slot's record alone; it does not make an empty slot count as held.
    void loadImagePart(std::int32_t slot, std::u16string_view path, std::int32_t x,
                       std::int32_t y) override {
        note("loadImagePart " + std::to_string(slot) + " " + utf16ToUtf8(path) + " " +
             std::to_string(x) + " " + std::to_string(y));
    }
    void clearImage(std::int32_t slot) override {
        note("clearImage " + std::to_string(slot));
        // Clearing drops the held flag only, so pictureBlendMode goes on returning the old mode
        // until the next load resets it to 1.
        if (Picture* p = picture(slot))
            p->held = false;
    }
    void setImagePriority(std::int32_t slot, std::int32_t value) override {
        note("setImagePriority " + std::to_string(slot) + " " + std::to_string(value));
    }
    // A move is noted but not carried out: the slot's stored position stays where
    // setPicturePosition last put it.
    void moveImage(std::int32_t slot, std::int32_t ticks, bool wait, float x, float y,
                   std::int32_t ex, std::int32_t ey) override {
        note("moveImage " + std::to_string(slot) + " " + std::to_string(ticks) + " " +
             std::to_string(wait) + " " + real(x) + " " + real(y) + " " + std::to_string(ex) + " " +
             std::to_string(ey));
    }
    // The line gives the wait flag before the direction, so "fadeImage 1 10 0 1" is a fade in over
    // 10 ticks that does not wait.
    void fadeImage(std::int32_t slot, std::int32_t ticks, bool wait, bool in) override {
        note("fadeImage " + std::to_string(slot) + " " + std::to_string(ticks) + " " +
             std::to_string(wait) + " " + std::to_string(in));
    }
    void shakeImage(std::int32_t slot, std::int32_t ticks, bool wait, std::int32_t ax,
                    std::int32_t ay) override {
        note("shakeImage " + std::to_string(slot) + " " + std::to_string(ticks) + " " +
             std::to_string(wait) + " " + std::to_string(ax) + " " + std::to_string(ay));
    }
    void shakeImage2(std::int32_t slot, std::int32_t ticks, bool wait, std::int32_t ax,
                     std::int32_t ay, std::int32_t sx, std::int32_t sy) override {
        note("shakeImage2 " + std::to_string(slot) + " " + std::to_string(ticks) + " " +
             std::to_string(wait) + " " + std::to_string(ax) + " " + std::to_string(ay) + " " +
             std::to_string(sx) + " " + std::to_string(sy));
    }
    void moveRotateImage(std::int32_t slot, bool on, std::int32_t speed, std::int32_t amplitude,
                         float x, float y, bool keep) override {
        note("moveRotateImage " + std::to_string(slot) + " " + std::to_string(on) + " " +
             std::to_string(speed) + " " + std::to_string(amplitude) + " " + real(x) + " " +
             real(y) + " " + std::to_string(keep));
    }
    void setPicturePosition(std::int32_t slot, float x, float y) override {
        note("setPicturePosition " + std::to_string(slot) + " " + real(x) + " " + real(y));
        // The position is stored whether or not the slot holds a picture, since picture() checks
        // the range and not the held flag.
        if (Picture* p = picture(slot)) {
            p->x = x;
            p->y = y;
        }
    }
    // The rate is noted and not stored; scale in the record remains 1.
    void setPictureScale(std::int32_t slot, float rate) override {
        note("setPictureScale " + std::to_string(slot) + " " + real(rate));
    }
    bool hasPicture(std::int32_t slot) override {
        const Picture* p = picture(slot);
        return p && p->held;
    }
    std::int32_t pictureBlendMode(std::int32_t slot) override {
        const Picture* p = picture(slot);
        return p ? p->blend : 0;
    }
    // The mode is stored so that the next pictureBlendMode returns it. Commands that compare the
    // old mode with the new one depend on this within a run.
    void setPictureBlendMode(std::int32_t slot, std::int32_t mode) override {
        note("setPictureBlendMode " + std::to_string(slot) + " " + std::to_string(mode));
        if (Picture* p = picture(slot))
            p->blend = mode;
    }
    float pictureDepth(std::int32_t slot) override {
        const Picture* p = picture(slot);
        return p ? p->depth : 0.0f;
    }
    // The depth is noted without being stored, so pictureDepth keeps answering 0. That is why the
    // blend test expects "setPictureDepth 1 0" each time.
    void setPictureDepth(std::int32_t slot, float depth) override {
        note("setPictureDepth " + std::to_string(slot) + " " + real(depth));
    }
    void stopCaptureEffect(std::int32_t slot) override {
        note("stopCaptureEffect " + std::to_string(slot));
    }
    void startScreenTransition(std::int32_t type, std::int32_t ms) override {
        note("startScreenTransition " + std::to_string(type) + " " + std::to_string(ms));
    }

    // A real as the lines show it: up to three decimals, trailing zeros dropped.
    static std::string real(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
        std::string out = text;
        // Three decimals are printed first, so the zeros end at the point at the latest and the
        // zeros of a whole number survive: "10.000" becomes "10." and then "10", while "1.500"
        // becomes "1.5". A negative value that rounds to zero gives "-0".
        while (out.back() == '0')
            out.pop_back();
        // The point goes only when no decimal is left, as in "0.000", which ends as "0".
        if (out.back() == '.')
            out.pop_back();
        return out;
    }
    // The one range check for the slot methods: a slot outside 0 to 15 gives null, and callers
    // test for it before they touch the record. The limit has to stay equal to the size of
    // pictures.
    Picture* picture(std::int32_t slot) {
        return slot >= 0 && slot < 16 ? &pictures[std::size_t(slot)] : nullptr;
    }

    // Lines are kept in the order of the calls, so comparing the list checks the order of a
    // command's calls as well as their arguments.
    void note(std::string line) { calls.push_back(std::move(line)); }

    char16_t texts[SCRIPT_CONSTANTS][SCRIPT_CONSTANT_UNITS] = {};
    std::vector<std::string> calls;
    // The plain fields from here on are the test's controls: set them after the StoryRun is built
    // and before its script starts, because a command may ask for them in frame 0.
    bool skip = false;
    std::int32_t picked = 0;
    bool fadedOut = false;
    float defaultScale = 0.85f;
    std::vector<std::int32_t> seChannels;
    // The position in seChannels moves forward over the life of the host and is not reset by
    // starting another script.
    std::size_t nextSeChannel = 0;
    std::int32_t protectedChannel = -1;
    std::array<Picture, 16> pictures{};
};

// A machine with the story commands, the recording host installed and the sources of an
// archive; "ImageVisible" and "ImageReverse" are rebound to recorders.
class StoryRun {
public:
    // Only one StoryRun may live at a time. The reader, sink, observer and host are installed
    // globally, so a second run would take them over and its destructor would then remove them
    // from under the first.
    StoryRun() {
        // record is a plain function with no object of its own and finds its run through this
        // pointer, so it is set before any script can run.
        current = this;
        setTatSourceReader(&readArchiveSource);
        // This lambda and the next hold this, which is why the destructor has to remove both.
        setTatDiagnosticSink([this](std::string_view text) { printed += text; });
        setTatMessageObserver([this](std::u16string_view m) { messages.push_back(utf16ToUtf8(m)); });
        setStoryHost(&host);
        // The sound slots and picture offsets lie outside the machine and outlive a run. Without
        // these resets an offset set in one test would shift the positions expected in the next.
        resetStorySoundSlots();
        storyPictureOffsets().fill(0);
        // EXPECT is used because the ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(vm.init());
        registerStoryCommands(vm);
        // This follows registerStoryCommands so that the recorders are the last registration under
        // their two names.
        rebindRecorders();
    }
    ~StoryRun() {
        // The hooks are removed in the destructor's body, while the members they refer to still
        // exist; members are destroyed only afterwards. The archive reference is dropped here too,
        // before heaps goes.
        setStoryHost(nullptr);
        setTatMessageObserver(nullptr);
        setTatDiagnosticSink(nullptr);
        setTatSourceReader(nullptr);
        currentArchive() = nullptr;
        current = nullptr;
    }
    // A copy would not own the hooks, which would go on pointing at the first object, yet its
    // destructor would remove them.
    StoryRun(const StoryRun&) = delete;
    StoryRun& operator=(const StoryRun&) = delete;

    void rebindRecorders() {
        // A script marks a point with a tag such as <ImageVisible after>; the test then asks
        // frameOf("after") for the frame in which that point was reached.
        vm.registerNative(u"ImageVisible", &record);
        vm.registerNative(u"ImageReverse", &record);
    }
    // Packs the sources (path, UTF-8 text) as the archive the reader and host see.
    void pack(const std::map<std::u16string, std::string>& sources) {
        // Each call builds a complete new archive, so sources from an earlier pack are gone unless
        // they are passed again.
        std::vector<MemfsEntry> entries;
        for (const auto& [path, text] : sources)
            entries.push_back({path, blockOf(text)});
        MemfsImage image;
        // A failed ASSERT returns from pack alone. The caller runs on with whatever archive was
        // there before, and the test is marked as failed.
        ASSERT_TRUE(writeMemfsArchive(entries, false, false, image));
        currentArchive() = image.archive;
    }
    // Loads and starts the path in frame 0; false when it does not load or start.
    bool start(const std::u16string& path) {
        // The script already runs inside startScript up to its first wait, so what it records
        // there belongs to frame 0. The counter must be reset before that.
        frame = 0;
        const std::int32_t id = vm.loadScript(path);
        // A negative id means the load failed, and the machine is then not asked to start it.
        return id >= 0 && vm.startScript(id);
    }
    // One application tick: the choice result, then the frame.
    void tick() {
        // The count goes up first, so records made during a tick carry that tick's number and the
        // first tick after start is frame 1.
        ++frame;
        // The picked choice is handed over before the frame runs, so the script can go on with it
        // in the same tick.
        vm.processChoiceResult();
        vm.runFrame();
    }
    // Runs source from /s.txt; then, up to maxTicks, ticks with a waiting machine resumed as a
    // window with nothing pending resumes it. False when it does not start.
    bool runToEnd(const std::string& source, std::int32_t maxTicks = 400) {
        pack({{u"/s.txt", source}});
        if (!start(u"/s.txt"))
            return false;
        // Reaching maxTicks also ends the loop and still returns true; a test that must know the
        // script finished checks vm.state or a record. The default of 400 leaves room for the 300
        // ticks of <TW 5000>.
        for (std::int32_t i = 0; i < maxTicks && vm.state != TATVM_IDLE; ++i) {
            // Resuming on each tick releases commands that wait for the window, such as KW. Timed
            // waits keep their length: the message tests expect <TW 1000> to last 60 ticks under
            // this loop.
            vm.resume();
            tick();
        }
        return true;
    }
    // The frame the first record with this text was made in; -1 for none.
    std::int32_t frameOf(const std::string& text) const {
        // Records are appended as they are made, so the first match is also the earliest. The text
        // must equal the whole joined argument list.
        for (const auto& [at, recorded] : records)
            if (recorded == text)
                return at;
        return -1;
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
        // Arguments are counted from 1. Two arguments a and b become "a,b", and a call without
        // arguments records an empty text.
        for (std::int32_t n = 1; n <= vm.valueCount(); ++n)
            text += (n > 1 ? "," : "") + utf16ToUtf8(storyArgText(vm, n));
        current->records.emplace_back(current->frame, text);
        return 0;
    }

    // Inline lets the header define the pointer itself, with one object shared by the test files
    // that include it.
    static inline StoryRun* current = nullptr;
    // Declared first so that the heaps exist before the host and the machine are built and are
    // destroyed after them. Keep it above the other members.
    SmallHeaps heaps{16 << 20};
    RecordingHost host;
    TatVM vm;
    std::int32_t frame = 0;
    std::vector<std::pair<std::int32_t, std::string>> records;
    std::vector<std::string> messages;
    // Diagnostics are collected across the whole run; tests print them with a failed assertion to
    // show why a script did not load.
    std::string printed;
};

} // namespace story_test
