// Fuzz target: sequences of the story message, wait, picture, sound, movie, screen, stage,
// camera and trophy commands with fuzzed argument texts (slots, times near 0 and the 32-bit
// limits, negative values, names), compiled into one script and run on the real machine over a
// built story window, whose entries the host forwards to it; the host's other entries answer
// neutrally. Each input byte pair picks a command and its argument count, then each argument is
// a word of the table below or a few raw bytes. After every tick the machine's timed wait must
// lie within the longest a single command can ask for and every picture motion within the
// window's frame cap: a wait that wrapped to about 2^64 ticks, or a write outside a slot or a
// sound table, stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/utf.h"
#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_tat_source.h"
#include "game/script/script_constants.h"
#include "game/script/story_args.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "game/ui/adv_message_window.h"

namespace {

// The first byte is a flag and a command takes at least two more, so an input of 4096 bytes yields
// at most 2047 commands.
constexpr std::size_t MAX_INPUT_BYTES = 1 << 12;
constexpr std::int32_t TICKS = 400;
constexpr std::uint32_t BUDGET = 100000;
constexpr char16_t SOURCE_PATH[] = u"/fuzz.txt";
// The longest timed wait one command asks for: 2^31 - 1 + 4 ms.
const std::uint64_t LONGEST_WAIT = storyWaitFrames(std::int64_t{0x7FFFFFFF} + 4);

// clang-format off
const char* const COMMANDS[] = {
    "ImageInit",   "ImageLoad",    "ImagePos",      "ImageRate",      "ImageMove",
    "ImageFade",   "ImageShake",   "ImageShake2",   "ImagePry",       "ImageParts",
    "ImageMoveRotate", "ImageBlend", "BgInit",      "ChrInit",        "ImageRGBA",
    "ImageNegaposi", "Update",     "GuideMess",     "NameMess",       "WinFrame",
    "WinClear",    "WinFontSize",  "/WinFontSize",  "SetFontSize",    "SetTextOffset",
    "KW",          "TW",           "SoundLoad",     "SoundRun",       "SoundLoop",
    "SoundVolume", "ImageMovieLoad", "FadeOut",     "FadeOutBlack",   "FadeIn",
    "StageInit",   "StageLoad",    "StgCameraInit", "StgCameraPos2D", "StgCameraMove2D",
    "UnlockTrophy", "SceneSet"};
// These words go into the script unfiltered, so an entry must not hold a comma or an angle
// bracket, which would split the argument or end the tag. Slashes and non-ASCII text reach the
// script only from here, since plainUnit drops them from raw bytes. Only bytes below 0xE0 select a
// word, so entries past the 224th could not be picked.
const char* const WORDS[] = {
    "0",          "1",           "2",          "15",          "16",         "17",
    "31",         "32",          "-1",         "-3",          "-4",         "-5",
    "-10",        "4999",        "5000",       "2147483647",  "-2147483648", "4294967295",
    "1073741824", "-1073741825", "200",        "-200",        "70000",      "ON",
    "OFF",        "on",          "+",          "-",           "x",          "振り子",
    "角度維持",   "Play",        "Stop",       "Cross",       "Normal",     "wipe_ur_rv",
    "BLACK",      "WHITE",       "MOVIE_ED",   "MOVIE_NONE",  "STAGE_EVENT_5100", "BGM_NONE",
    "06_BGM",     "NONE",        "POS_LEFT",   "TROPHY_036",  "BLEND_ADD",  "adv/chr/temmar_01",
    "chr/buta",   "voice/a.wav", "%s%n%ls",    "1.9",         "-0.5",       ""};
// clang-format on
constexpr std::size_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
// Picks are taken modulo this count, so adding or removing a command changes what existing inputs
// compile to. With the 42 names above, pick 43 gives entry 1, "ImageLoad".
constexpr std::size_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

// The application's side of the window: the machine's run state, no input, a fade layer that
// runs its frames, no movie.
class FuzzWindowHost final : public AdvWindowHost {
public:
    // Points at the state field of the machine of the current input and is null between inputs.
    // The machine is a local of the fuzz entry, so the pointer must be cleared before that goes
    // out of scope.
    std::int32_t* runState = nullptr;
    bool skip = false;
    bool covered = false;
    bool fading = false;
    std::int32_t length = 0;
    std::int32_t counter = 0;

    std::int32_t* scriptRunState() override { return runState; }
    void resetScriptVM() override {}
    bool storySkip() const override { return skip; }
    void setStorySkipAllowed(bool) override {}
    void setStorySkipSpeed(float) override {}
    // With no press ever reported, the window cannot be moved on by input; the tick limit bounds a
    // script that waits for one.
    bool inputPressed(std::uint32_t) override { return false; }
    bool inputRepeated(std::uint32_t) override { return false; }
    void playSe(std::int32_t) override {}
    // Hands out the addresses of this object's own fields, so the window, stepFade and the story
    // host's fades all work on the same storage. The host must therefore stay at one address while
    // the window uses it.
    AdvFadeFields fadeLayer() override { return {&covered, &fading, &length, &counter, nullptr}; }
    bool moviePlaying() override { return false; }
    void requestFrameEnd() override {}
    RRef<LAnimeData> uiSheet() override { return nullptr; }
    // Counts one frame per tick and ends the fade when the counter reaches the length: with length
    // 3 the third call clears fading. The covered flag is left alone, as only a fade-in lifts it.
    FUZZ_HARNESS_CODE void stepFade() {
        if (fading && ++counter >= length)
            fading = false;
    }
};

// The story host over the window; everything else answers as the host's defaults do.
class FuzzStoryHost final : public StoryHostDefaults {
public:
    // Neither pointer is owned. Both are set in ensureState before the host is installed, because
    // most overrides use them without a null check.
    AdvMessageWindow* w = nullptr;
    FuzzWindowHost* fades = nullptr;
    bool skip = false;

    bool storySkip() override { return skip; }
    void fadeOutBlack(std::int32_t frames) override { cover(frames); }
    void fadeOutWhite(std::int32_t frames) override { cover(frames); }
    // The cover lifts at once whatever the frame count, so a script that waits for the fade-in is
    // not held by it.
    void fadeIn(std::int32_t) override { fades->covered = false; }
    // True from the moment a fade-out is asked for, not from its last frame, because cover sets
    // the flag immediately.
    bool isFadedOut() override { return fades->covered; }

    void showGuideMessage(std::u16string_view t, bool r) override { w->showGuideMessage(t, r); }
    void showNameMessage(std::u16string_view n, std::u16string_view t, bool r) override {
        w->showNameMessage(n, t, r);
    }
    void clearMessage() override { w->clearMessage(); }
    // The window may have no printer, so this and setPrinterScale do nothing in that case.
    void clearPrinter() override {
        if (w->printer())
            w->printer()->clear();
    }
    void windowFadeIn(std::int32_t frames) override { w->fadeIn(frames); }
    void setTextSizeFactor(float f) override { w->textSizeFactor = f; }
    float defaultTextScale() override { return w->defaultTextScale; }
    void setDefaultTextScale(float s) override { w->defaultTextScale = s; }
    void setPrinterScale(float s) override {
        if (w->printer())
            w->printer()->scaleX = w->printer()->scaleY = s;
    }
    void setTextOffset(std::int32_t x, std::int32_t y) override {
        w->textOffsetX = x;
        w->textOffsetY = y;
    }
    void setKeyWaitState(std::int32_t s) override { w->keyWaitState = s; }
    void setWaitIconState(std::int32_t s) override { w->waitIconState = s; }
    void setFadeWait(bool on) override { w->fadeWait = on; }
    void loadImage(std::int32_t n, std::u16string_view p) override { w->loadImage(n, p); }
    void loadImagePart(std::int32_t n, std::u16string_view p, std::int32_t x,
                       std::int32_t y) override {
        w->loadImagePart(n, p, x, y);
    }
    void clearImage(std::int32_t n) override { w->clearImage(n); }
    void setImagePriority(std::int32_t n, std::int32_t p) override { w->setImagePriority(n, p); }
    void moveImage(std::int32_t n, std::int32_t t, bool wait, float x, float y, std::int32_t ex,
                   std::int32_t ey) override {
        w->moveImage(n, t, wait, x, y, ex, ey);
    }
    void fadeImage(std::int32_t n, std::int32_t t, bool wait, bool in) override {
        w->fadeImage(n, t, wait, in);
    }
    void shakeImage(std::int32_t n, std::int32_t t, bool wait, std::int32_t ax,
                    std::int32_t ay) override {
        w->shakeImage(n, t, wait, ax, ay);
    }
    void shakeImage2(std::int32_t n, std::int32_t t, bool wait, std::int32_t ax, std::int32_t ay,
                     std::int32_t sx, std::int32_t sy) override {
        w->shakeImage2(n, t, wait, ax, ay, sx, sy);
    }
    void moveRotateImage(std::int32_t n, bool on, std::int32_t s, std::int32_t a, float x, float y,
                         bool keep) override {
        w->moveRotateImage(n, on, s, a, x, y, keep);
    }
    // A null slot means the number is out of range. Aborting here, rather than ignoring it, turns
    // a command that passes on an unchecked slot number into a reported crash.
    void setPicturePosition(std::int32_t n, float x, float y) override {
        if (AdvPictureSlot* slot = w->pictureSlot(n)) {
            slot->x = x;
            slot->y = y;
        } else {
            std::abort();
        }
    }
    void setPictureScale(std::int32_t n, float rate) override {
        if (AdvPictureSlot* slot = w->pictureSlot(n))
            slot->scale = rate;
        else
            std::abort();
    }
    // Needs both a valid slot and a loaded sprite, so the blend and depth methods below can follow
    // the sprite pointer once this is true. Without a picture their getters give 0 and their
    // setters do nothing.
    bool hasPicture(std::int32_t n) override {
        const AdvPictureSlot* slot = w->pictureSlot(n);
        return slot && slot->sprite;
    }
    std::int32_t pictureBlendMode(std::int32_t n) override {
        return hasPicture(n) ? w->pictureSlot(n)->sprite->blendMode() : 0;
    }
    void setPictureBlendMode(std::int32_t n, std::int32_t mode) override {
        if (hasPicture(n))
            w->pictureSlot(n)->sprite->setBlendMode(mode);
    }
    float pictureDepth(std::int32_t n) override {
        return hasPicture(n) ? w->pictureSlot(n)->sprite->depth() : 0.0f;
    }
    void setPictureDepth(std::int32_t n, float depth) override {
        if (hasPicture(n))
            w->pictureSlot(n)->sprite->setDepth(depth);
    }

private:
    // Black and white fades share this, as only the timing matters here. Zero or negative frames
    // cover the screen with no running fade; a new fade restarts the count even if another is
    // under way.
    FUZZ_HARNESS_CODE void cover(std::int32_t frames) {
        fades->covered = true;
        fades->fading = frames > 0;
        fades->length = frames;
        fades->counter = 0;
    }
};

struct State {
    FuzzWindowHost windowHost;
    FuzzStoryHost storyHost;
    AdvMessageWindow window;
};

// Built once, on the first accepted input, and kept for the whole process, so whatever an input
// changes in the window must be undone by its reset. The window gets its host before it is built,
// and the story host gets its pointers before it is installed.
State& ensureState() {
    static State* state = [] {
        ensureFuzzFileSystem("fuzz_story_commands");
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        new R2dScreen(0, 256);
        auto* s = new State;
        s->window.setHost(&s->windowHost);
        s->window.build();
        s->storyHost.w = &s->window;
        s->storyHost.fades = &s->windowHost;
        setTatMessageObserver([](std::u16string_view) {});
        setStoryHost(&s->storyHost);
        return s;
    }();
    return *state;
}

// A raw argument keeps only units that cannot end the tag or the argument.
FUZZ_HARNESS_CODE bool plainUnit(std::uint8_t c) {
    // The range also drops spaces, control characters and bytes from 0x7F up, so a raw argument is
    // plain printable ASCII.
    return c >= 0x21 && c < 0x7F && c != ',' && c != '<' && c != '>' && c != '[' && c != ']' &&
           c != '/' && c != '\\' && c != '"';
}

// Turns the bytes after the flag byte into tags. For example, the bytes 1, 2, 2, 4 pick command 1
// with two arguments, words 2 and 4, and give "<ImageLoad 2,16>".
FUZZ_HARNESS_CODE std::string scriptOf(const std::uint8_t* data, std::size_t size) {
    std::string source;
    std::size_t at = 1;
    // Reads past the end give 0, so a command cut short by the end of the input is still closed
    // properly, its remaining arguments becoming word 0, the text "0".
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    // A command needs its pick and count bytes; a single byte left over is ignored.
    while (at + 1 < size) {
        const std::uint8_t pick = next();
        const std::uint8_t count = next() % 8;
        source += "<";
        source += COMMANDS[pick % COMMAND_COUNT];
        for (std::uint8_t n = 0; n < count; ++n) {
            source += n == 0 ? " " : ",";
            const std::uint8_t word = next();
            if (word < 0xE0) {
                source += WORDS[word % WORD_COUNT];
                continue;
            }
            // The low three bits give the number of raw bytes: 0xE3 reads three, 0xE8 none, which
            // leaves an empty argument. Bytes that plainUnit rejects are still consumed, so the
            // text can be shorter than that.
            for (std::uint8_t length = word & 7; length > 0 && at < size; --length) {
                const std::uint8_t c = next();
                if (plainUnit(c))
                    source += static_cast<char>(c);
            }
        }
        source += ">";
    }
    return source;
}

FUZZ_HARNESS_CODE void checkBounds(const TatVM& vm, AdvMessageWindow& window) {
    // The wait is unsigned, so a negative time that wrapped shows up as a huge value and fails
    // this one comparison.
    if (vm.waitFrames() > LONGEST_WAIT)
        std::abort();
    // The index stays within the window's slot count, so the slot is used without a null check.
    for (std::int32_t n = 0; n < AdvMessageWindow::PICTURE_SLOTS; ++n) {
        const AdvPictureSlot* slot = window.pictureSlot(n);
        if (slot->frameCount < 0 || slot->frameCount > 0x7FFF)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no flag byte to read.
    if (size == 0 || size > MAX_INPUT_BYTES)
        return 0;
    State& state = ensureState();
    const std::string source = scriptOf(data, size);
    if (!fuzz_tat::holdFuzzSource(reinterpret_cast<const std::uint8_t*>(source.data()),
                                  source.size()))
        return 0;
    const bool skip = (data[0] & 1) != 0;
    state.storyHost.skip = skip;
    state.windowHost.skip = skip;
    // The window outlives the input, so pictures, messages and motions of the previous script are
    // cleared before this one starts.
    state.window.reset();
    {
        TatVM vm;
        if (vm.init()) {
            vm.setInstructionBudget(BUDGET);
            registerStoryCommands(vm);
            // Lets the window read and change the run state of this very machine, which is how its
            // update can resume a waiting script.
            state.windowHost.runState = &vm.state;
            const std::int32_t id = vm.loadScript(SOURCE_PATH);
            if (id >= 0 && vm.startScript(id)) {
                for (std::int32_t tick = 0; tick < TICKS; ++tick) {
                    // Checked before the window moves on and before a skip clears the wait, so it
                    // sees the values the previous tick's commands left behind.
                    checkBounds(vm, state.window);
                    state.window.update();
                    state.windowHost.stepFade();
                    // Tested after the window's update, which may itself have changed the state
                    // through runState.
                    if (vm.state == TATVM_IDLE)
                        break;
                    vm.processChoiceResult();
                    // Story skip drops timed waits on each tick, so such inputs get further into
                    // their script within the tick limit.
                    if (skip)
                        vm.clearWait();
                    vm.runFrame();
                }
            }
            state.windowHost.runState = nullptr;
        }
    }
    // By now the machine is gone and runState is null, so the reset cannot reach a dead machine.
    // It also drops this input's pictures before the next one.
    state.window.reset();
    fuzz_tat::releaseFuzzSource();
    return 0;
}
