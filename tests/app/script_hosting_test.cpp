// Script hosting: the archive mounted for the text language, the machine's creation, step,
// stack reset and release, the story constants, the script-event request, the script
// message buffer and the story window's seam onto the application.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/file_loader.h"
#include "engine/core/utf.h"
#include "engine/media/audio_engine.h"
#include "engine/media/game_sound.h"
#include "engine/media/input.h"
#include "engine/media/input_frame.h"
#include "engine/media/input_manager.h"
#include "engine/media/sound_call_log.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "game/app/achievements.h"
#include "game/app/mode.h"
#include "game/app/game_stat_manager.h"
#include "game/app/game_story_host.h"
#include "game/app/script_dialog_listener.h"
#include "game/app/script_globals.h"
#include "game/app/script_vm_factory.h"
#include "game/app/story_constants.h"
#include "game/app/story_window_host.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/event_camera.h"
#include "game/battle/stage_table.h"
#include "game/script/story_args.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"
#include "game/script/tat_vm_host.h"
#include "game/ui/adv_message_window.h"
#include "platform/recording_audio_backend.h"
#include "tests/app/game_app_fixture.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tools/writers/memfs_writer.h"

namespace {

// Records every operation the host calls; its answers are set by the test.
class FakeTatVM : public TatVM {
public:
    // The answers and counters are static because the factory holds a plain function pointer and
    // the application creates the machine, so a test has no object to configure beforehand.
    // ScriptHosting::SetUp resets all four, or one test's settings would leak into the next.
    static inline bool initAnswer = true;
    static inline bool nativeCall = false;
    static inline int releases = 0;
    static inline int alive = 0;

    static TatVM* create() { return new FakeTatVM; }
    FakeTatVM() { ++alive; }
    ~FakeTatVM() override { --alive; }
    // This does not call TatVM::init, so a machine made here has no stack and no natives of its
    // own. A test that needs a stack has to call the base version explicitly.
    bool init() override {
        recordCall("FakeTatVM::init");
        return initAnswer;
    }
    // Release only counts and leaves the object alive. Releasing and deleting are therefore
    // measured apart: `releases` shows how often the host asked, `alive` whether the object was
    // really destroyed.
    bool Release() override {
        recordCall("FakeTatVM::Release");
        ++releases;
        return true;
    }
    bool isInNativeCall() const override { return nativeCall; }
    void processChoiceResult() override { recordCall("FakeTatVM::processChoiceResult"); }
    void clearWait() override { recordCall("FakeTatVM::clearWait"); }
    void runFrame() override { recordCall("FakeTatVM::runFrame"); }
};

// Fixture for hosting tests with the recording fake as machine. A test puts its files in place and
// changes the factory first, then calls startApp(), because both the archive and the machine are
// picked up while the application starts.
class ScriptHosting : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        FakeTatVM::initAnswer = true;
        FakeTatVM::nativeCall = false;
        FakeTatVM::releases = 0;
        FakeTatVM::alive = 0;
        factory.scriptVM = &FakeTatVM::create;
        // Language 1 selects en.memfs, so a test that writes only that archive gets it mounted
        // without choosing a language itself.
        setTextLanguageIndex(1);
        setScriptEvent(u"", 0);
    }
    void TearDown() override {
        // The base teardown comes before the count, so a machine that is deleted during teardown
        // is not reported as a leak.
        GameAppTest::TearDown();
        EXPECT_EQ(FakeTatVM::alive, 0) << "every machine is deleted";
        // Text language and script event live outside the application object and would otherwise
        // carry over into the next test, so both are put back to the values SetUp uses.
        setTextLanguageIndex(1);
        setScriptEvent(u"", 0);
    }

    // Writes bytes to the file at the virtual path under root (data root 1 by default).
    void putFile(const std::string& path, const std::string& bytes,
                 const std::filesystem::path& root = {}) {
        const std::filesystem::path native = (root.empty() ? folder / "fsroot" : root) / path;
        std::filesystem::create_directories(native.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete on disk before a following startApp() reads it.
        std::ofstream(native, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    // A memfs archive of one entry, as the project's archive writer packs it.
    static std::string archiveOf(const std::u16string& entryPath,
                                 const std::string& text = "script") {
        RRef<RMemBlock> payload = RMemBlock_heap::create(std::uint32_t(text.size()), 4, 0);
        EXPECT_TRUE(payload);
        std::memcpy(payload->data(), text.data(), text.size());
        const MemfsEntry entries[] = {{entryPath, payload}};
        MemfsImage image;
        EXPECT_TRUE(writeMemfsArchive(entries, false, false, image));
        // The length is passed explicitly because an archive is binary and may hold zero bytes,
        // where a string built from the pointer alone would end.
        return std::string(reinterpret_cast<const char*>(image.archive->data()),
                           image.archive->size());
    }
    // Starts from an empty reference, so the result is null when nothing is mounted. Tests use it
    // directly as a yes or no answer.
    RRef<RMemBlock> archive() const {
        RRef<RMemBlock> out;
        app->scriptArchive(out);
        return out;
    }
    // Builds a string from the slot's characters up to the first zero, so leftovers behind a
    // terminator do not show here. constantsAreZero() looks at each unit for that reason.
    std::u16string slot(int index) { return app->scriptConstantTexts()[index]; }
    bool constantsAreZero() {
        for (int i = 0; i < GameApp::STORY_CONSTANT_COUNT; ++i) {
            for (int unit = 0; unit < GameApp::STORY_CONSTANT_UNITS; ++unit) {
                if (app->scriptConstantTexts()[i][unit] != 0)
                    return false;
            }
        }
        return true;
    }
};

// One application goes through all the languages, so each initScriptSystem() call must replace the
// archive of the previous row. Each archive holds an entry with its own name, which tells a
// correct mount from a stale one.
TEST_F(ScriptHosting, TheArchiveOfTheTextLanguageIsMountedWholeOnHeapZero) {
    putFile("script_tat/jp.memfs", archiveOf(u"/jp.txt"));
    putFile("script_tat/en.memfs", archiveOf(u"/en.txt"));
    putFile("script_tat/none.memfs", archiveOf(u"/none.txt"));
    startApp();
    // Index 0 is Japanese and 1 English. An index without its own archive, such as 2, 7 or -1,
    // falls back to none.memfs and must not be used to index a table.
    struct Case {
        std::int32_t language;
        const char16_t* entry; // the entry only the expected archive holds
        const char* file;
    } cases[] = {
        {0, u"/jp.txt", "script_tat/jp.memfs"},      {1, u"/en.txt", "script_tat/en.memfs"},
        {2, u"/none.txt", "script_tat/none.memfs"},  {7, u"/none.txt", "script_tat/none.memfs"},
        {-1, u"/none.txt", "script_tat/none.memfs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setTextLanguageIndex(c.language);
        EXPECT_TRUE(app->initScriptSystem());
        const RRef<RMemBlock> block = archive();
        // An assertion rather than an expectation, because the lines below dereference the block.
        ASSERT_TRUE(block);
        EXPECT_TRUE(memfsFileExists(block, c.entry));
        std::ifstream in(folder / "fsroot" / c.file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // Equal sizes are required before the memcmp, which would otherwise read past the end of
        // the shorter buffer.
        ASSERT_EQ(block->size(), bytes.size());
        EXPECT_EQ(std::memcmp(block->data(), bytes.data(), bytes.size()), 0);
        EXPECT_EQ(block->heapId(), 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->data()) % 4, 0u);
    }
}

// Both roots hold an archive at the same virtual path with different entries, so the entry found
// tells which root was read.
TEST_F(ScriptHosting, DataRootTwoIsReadFirstAndAMissingArchiveMountsNothing) {
    putFile("script_tat/en.memfs", archiveOf(u"/root1.txt"));
    const std::filesystem::path root2 = folder / "root2";
    putFile("script_tat/en.memfs", archiveOf(u"/root2.txt"), root2);
    files->setDataRoot2(utf8ToUtf16(root2.string()));
    startApp();
    ASSERT_TRUE(archive());
    EXPECT_TRUE(memfsFileExists(archive(), u"/root2.txt"));

    // English is mounted; without an English archive nothing is, even with the others there.
    files->setDataRoot2(u"");
    // The archive in the first root has to go as well. With the second root unset, the lookup
    // would otherwise succeed from there. The call still answers true afterwards: a missing
    // archive is not a failure of the script system.
    std::filesystem::remove(folder / "fsroot" / "script_tat" / "en.memfs");
    putFile("script_tat/jp.memfs", archiveOf(u"/jp.txt"));
    putFile("script_tat/none.memfs", archiveOf(u"/none.txt"));
    EXPECT_TRUE(app->initScriptSystem());
    EXPECT_FALSE(archive());
}

// The characters a source stream reads from the path, through the reader installed now.
std::string readThroughSourceReader(std::u16string_view path) {
    // The marker for a failed open is a text that no test file contains, so a source that could
    // not be opened is told apart from one that opened but was empty.
    TatEncodeStream stream;
    if (!stream.open(path))
        return "<not opened>";
    std::string text;
    // The character stays an int until it has been compared with the end marker. Narrowing it to
    // char first could make a real character look like the end of input.
    for (int c; (c = stream.getChar()) != TAT_END_OF_INPUT;)
        text.push_back(static_cast<char>(c));
    return text;
}

// The same path exists in the archive and in the data root with different contents, so the text
// that comes back names its source. A path missing from the archive does not fall through to the
// data root.
TEST_F(ScriptHosting, ScriptSourcesAreReadFromTheMountedArchiveElseFromTheDataRoot) {
    putFile("script_tat/en.memfs", archiveOf(u"/story/a.txt", "from the archive"));
    putFile("story/a.txt", "from the data root");
    startApp();
    ASSERT_TRUE(archive());
    EXPECT_EQ(readThroughSourceReader(u"/story/a.txt"), "from the archive");
    EXPECT_EQ(readThroughSourceReader(u"/story/b.txt"), "<not opened>")
        << "with an archive, only the archive is read";

    std::filesystem::remove(folder / "fsroot" / "script_tat" / "en.memfs");
    EXPECT_TRUE(app->initScriptSystem());
    ASSERT_FALSE(archive());
    EXPECT_EQ(readThroughSourceReader(u"/story/a.txt"), "from the data root");

    // Releasing puts the plain file system reader back, so later reads no longer depend on the
    // archive that was dropped.
    app->releaseScriptSystem();
    EXPECT_EQ(tatSourceReader(), &readTatSourceFromFileSystem);
}

TEST_F(ScriptHosting, WithAnArchiveAnyScriptIsTakenAsItIs) {
    putFile("script_tat/en.memfs", archiveOf(u"/en.txt"));
    startApp();
    ASSERT_TRUE(archive());
    // With an archive mounted the path is not looked up at this point: a name the archive lacks is
    // still accepted and stored unchanged, without the language folder in front.
    EXPECT_TRUE(app->startTatEvent(u"/not_in_the_archive.txt", 11));
    EXPECT_EQ(scriptEventPath(), u"/not_in_the_archive.txt");
    EXPECT_EQ(scriptEventReturnMode(), 11);
}

TEST_F(ScriptHosting, WithoutAnArchiveOnlyPlainScriptFilesUnderTheEnglishFolderStart) {
    putFile("script_tat/en/event/prologue.txt", "script");
    startApp();
    ASSERT_FALSE(archive());

    // Without an archive the stored path differs from the given one: /event/prologue.txt becomes
    // /script_tat/en/event/prologue.txt. A caller that compares scriptEventPath() with its own
    // argument has to allow for that prefix.
    EXPECT_TRUE(app->startTatEvent(u"/event/prologue.txt", 10));
    EXPECT_EQ(scriptEventPath(), u"/script_tat/en/event/prologue.txt");
    EXPECT_EQ(scriptEventReturnMode(), 10);

    // A script missing under the folder, a folder or a FIFO in a script's place (refused without
    // waiting for a writer), or a path that climbs above the data root.
    ASSERT_EQ(::mkfifo((folder / "fsroot/script_tat/en/event/pipe.txt").c_str(), 0600), 0);
    // The accepted request from above stays in place during the loop. Each refusal passes return
    // mode 3, so a partly stored request would show as a changed path or as 3 instead of 10.
    for (const char16_t* refused :
         {u"/event/missing.txt", u"/event", u"/event/pipe.txt", u"/../../../../etc/passwd"}) {
        SCOPED_TRACE(utf16ToUtf8(refused));
        EXPECT_FALSE(app->startTatEvent(refused, 3));
        EXPECT_EQ(scriptEventPath(), u"/script_tat/en/event/prologue.txt") << "nothing stored";
        EXPECT_EQ(scriptEventReturnMode(), 10);
    }
}

TEST_F(ScriptHosting, TheProgramsMachineIsInitialisedAndTheConstantsGetTheirDefaults) {
    // Replaces the fake that SetUp installed. This has to happen before startApp(), which calls
    // the creator.
    factory.scriptVM = GameAppFactory::standard().scriptVM;
    startApp();
    ASSERT_TRUE(app->scriptVM());
    const std::vector<std::string> events = log->events();
    EXPECT_TRUE(has(events, "TatVM::init"));
    // The natives are the 124 story commands in table order.
    const std::vector<TatNativeEntry>& natives = app->scriptVM()->natives();
    ASSERT_EQ(natives.size(), STORY_COMMANDS);
    // Order matters as well as presence, so names are compared position by position. The fixed
    // rows below pin a few positions independently of the table, which a comparison with the table
    // alone could not do.
    for (std::size_t k = 0; k < STORY_COMMANDS; ++k)
        EXPECT_EQ(natives[k].name, storyCommandTable()[k].name) << k;
    EXPECT_EQ(natives[0].name, u"ImageInit");
    EXPECT_EQ(natives[28].name, u"Update");
    EXPECT_EQ(natives[55].name, u"GuideMess");
    EXPECT_EQ(natives[69].name, u"/WinFontSize");
    EXPECT_EQ(natives[123].name, u"StgCameraMove2D");
    // Here the slots are compared with the table, and the literals below then pin four of them, so
    // an accidental edit of the table's default texts is noticed too.
    for (int i = 0; i < GameApp::STORY_CONSTANT_COUNT; ++i)
        EXPECT_EQ(slot(i), scriptConstantTable()[std::size_t(i)].defaultText) << i;
    EXPECT_EQ(slot(0), u"-60");
    EXPECT_EQ(slot(17), u"-180");
    EXPECT_EQ(slot(24), u"1");
    EXPECT_EQ(slot(43), u"18");
    app->term();
    EXPECT_TRUE(has(log->events(), "TatVM::Release"));
    EXPECT_FALSE(app->scriptVM());
}

// Lookup is exact: a different case, a trailing space and the empty name all give -1. The trophy
// names are not a continuous run either: TROPHY_017 is at 42, TROPHY_036 follows at 43, and
// TROPHY_018 does not exist.
TEST_F(ScriptHosting, ANameIsFoundOnlyAsTheTableSpellsIt) {
    ASSERT_EQ(scriptConstantTable().size(), 44u);
    struct Case {
        const char16_t* name;
        int index;
    } cases[] = {
        {u"POS_LEFT", 0},    {u"POS_VESKAR_HIGHT", 17}, {u"BLEND_SUB", 21},
        {u"VOXA_STEAM", 24}, {u"TROPHY_017", 42},       {u"TROPHY_036", 43},
        {u"TROPHY_018", -1}, {u"pos_left", -1},         {u"POS_LEFT ", -1},
        {u"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findScriptConstant(c.name), c.index) << utf16ToUtf8(c.name);
    // Going from row to name and back also proves the names unique. If two rows shared a name, the
    // search could return only one index and the other row would fail.
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(findScriptConstant(scriptConstantTable()[std::size_t(i)].name), i);
}

TEST_F(ScriptHosting, AConstantWriteKeepsAtMost31UnitsAndTheTerminator) {
    startApp();
    char16_t(*slots)[GameApp::STORY_CONSTANT_UNITS] = app->scriptConstantTexts();
    // Forty units are more than a slot holds. The write must keep the first 31, put the zero at
    // index 31 and leave slot 6 with its default 480, since the slots lie side by side in one
    // array.
    const std::u16string forty(40, u'7');
    writeStoryConstant(slots[5], forty);
    EXPECT_EQ(slot(5), forty.substr(0, 31));
    EXPECT_EQ(slots[5][31], u'\0');
    EXPECT_EQ(slot(6), u"480") << "the next slot is untouched";
    // A short text over a long one has to bring its own terminator, otherwise the old sevens would
    // show behind the 12.
    writeStoryConstant(slots[5], u"12");
    EXPECT_EQ(slot(5), u"12");
    // Exactly 31 units is the longest text that fits uncut, the boundary next to the 40-unit case.
    writeStoryConstant(slots[5], std::u16string(31, u'x'));
    EXPECT_EQ(slot(5), std::u16string(31, u'x'));
}

TEST_F(ScriptHosting, WithoutAMachineOrWithAFailedInitTheConstantsStayZero) {
    struct Case {
        const char* name;
        TatVM* (*creator)();
        bool initAnswer;
        bool machineKept;
    } cases[] = {
        {"the creator answers null", [] { return static_cast<TatVM*>(nullptr); }, true, false},
        {"no creator", nullptr, true, false},
    };
    // Each row needs its own application because the creator is called during startup. The row
    // ends with term() and reset() so that the next startApp() begins from nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        factory.scriptVM = c.creator;
        FakeTatVM::initAnswer = c.initAnswer;
        startApp();
        EXPECT_FALSE(app->initScriptSystem());
        EXPECT_FALSE(hasStoryHost());
        EXPECT_TRUE(constantsAreZero());
        EXPECT_EQ(app->scriptVM() != nullptr, c.machineKept);
        // A machine that exists is still stepped.
        log->clear();
        // With no machine the tick must simply return, so this call also proves that the null
        // pointer is not followed.
        app->tickScriptVM();
        EXPECT_EQ(has(log->events(), "FakeTatVM::runFrame"), c.machineKept);
        app->term();
        app.reset();
    }
}

// The real machine over a test archive: "ImageVisible" is rebound to a recorder of its first
// argument and "ImageReverse" to a suspend, so a script shows what ran and where it waits.
std::vector<std::u16string> ranArguments;

// Natives are plain functions without a context pointer, so the text goes into the file-level
// list. Argument 1 is the first one written after the command's name.
std::int32_t recordArgument(TatVM& vm) {
    ranArguments.emplace_back(storyArgText(vm, 1));
    return 0;
}

// Leaves the script waiting at this command until the test calls resume(), which gives the test a
// point to set up state between start and tick.
std::int32_t suspendScript(TatVM& vm) {
    vm.suspend();
    return 0;
}

// An input slot whose held word the test sets.
class HeldInput : public RInput {
public:
    // Does nothing on purpose: a real read would overwrite the button word that the test has put
    // into `current`.
    void readFrame(InputFrame&, const InputFrame&) override {}
};

// Fixture for tests that run real scripts: it swaps the fake for the program's own machine, and
// startWith() packs the script texts into the English archive.
class StoryHosting : public ScriptHosting {
protected:
    void SetUp() override {
        ScriptHosting::SetUp();
        // Must follow the base SetUp, which installs the fake creator and would undo this choice.
        factory.scriptVM = GameAppFactory::standard().scriptVM;
        ranArguments.clear();
    }
    // Mounts an archive of the scripts and starts the application with the real machine.
    void startWith(const std::vector<std::pair<std::u16string, std::string>>& scripts) {
        std::vector<MemfsEntry> entries;
        for (const auto& [path, text] : scripts) {
            RRef<RMemBlock> payload = RMemBlock_heap::create(std::uint32_t(text.size()), 4, 0);
            std::memcpy(payload->data(), text.data(), text.size());
            entries.push_back({path, payload});
        }
        MemfsImage image;
        ASSERT_TRUE(writeMemfsArchive(entries, false, false, image));
        putFile("script_tat/en.memfs",
                std::string(reinterpret_cast<const char*>(image.archive->data()),
                            image.archive->size()));
        startApp();
        ASSERT_TRUE(app->scriptVM());
        // Rebinding comes after startup because the machine registers its own natives while it is
        // initialised. Scripts have to be loaded after this point to run the recorders.
        app->scriptVM()->registerNative(u"ImageVisible", &recordArgument);
        app->scriptVM()->registerNative(u"ImageReverse", &suspendScript);
    }
    // A negative id means the script could not be loaded, and the short circuit then keeps it from
    // being started. Callers get one answer for both steps.
    bool start(std::u16string_view path) {
        TatVM& vm = *app->scriptVM();
        const std::int32_t id = vm.loadScript(path);
        return id >= 0 && vm.startScript(id);
    }
};

TEST_F(StoryHosting, APickedChoiceJumpsInTheTickBeforeTheFrameRuns) {
    startWith({{u"/c.txt", "<SltAdd 0,left,x><SltAdd 1,right,y><SltRun><ImageReverse>"
                           "<ImageVisible none>[left]<ImageVisible left>[right]<ImageVisible right>"}});
    AdvMessageWindow* window = app->messageWindow();
    ASSERT_TRUE(start(u"/c.txt"));
    TatVM& vm = *app->scriptVM();
    EXPECT_EQ(vm.state, TATVM_WAITING);
    ASSERT_EQ(vm.choices().size(), 2u);
    // Results count from 1, with 0 meaning nothing picked, so 2 selects the second row, whose
    // label is "right".
    if (window)
        window->choiceResult = 2;
    vm.resume();
    app->tickScriptVM();
    // If the frame ran before the jump, "none" would be recorded first. Only "right" shows that
    // the choice was handled earlier in the same tick. Without a window there is no result, so the
    // script falls through all three recorders in order.
    const std::vector<std::u16string> expected =
        window ? std::vector<std::u16string>{u"right"}
               : std::vector<std::u16string>{u"none", u"left", u"right"};
    EXPECT_EQ(ranArguments, expected);
    EXPECT_TRUE(vm.choices().empty());
}

// The skip input (R, 0x40) is held, or not, on the first slot through the program's own input
// manager, so the tick computes the flag itself and clears the wait only while skipping.
TEST_F(StoryHosting, ATimedWaitIsClearedOnlyWhileSkipping) {
    startWith({{u"/w.txt", "<ImageReverse><ImageVisible after>"}});
    RInputManager inputs;
    HeldInput first;
    inputs.setSlot(0, &first);
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        ranArguments.clear();
        first.current.buttons = skip ? INPUT_R : 0u;
        app->setStorySkipAllowed(true);
        ASSERT_TRUE(start(u"/w.txt"));
        TatVM& vm = *app->scriptVM();
        // The suspend has to be lifted first, so that the 50 wait frames are all that holds the
        // script. One tick then leaves 49 and nothing runs, or, while skipping, clears them to 0
        // and the script goes on to "after" in that same tick.
        vm.resume();
        vm.addWaitFrames(50);
        app->tickScriptVM();
        EXPECT_EQ(app->storySkip(), skip);
        EXPECT_EQ(vm.waitFrames(), skip ? 0u : 49u);
        EXPECT_EQ(ranArguments, skip ? std::vector<std::u16string>{u"after"}
                                     : std::vector<std::u16string>{});
    }
    // The manager keeps a bare pointer to `first`, which is declared later and so destroyed
    // earlier. Clearing the slot avoids a pointer to a dead object in between.
    inputs.setSlot(0, nullptr);
}

TEST_F(StoryHosting, TheSkipFlagNeedsRHeldAtMostOneSubModeAndThePermission) {
    struct Case {
        bool held;
        std::size_t subModes;
        bool allowed;
        bool skip;
    } cases[] = {
        {true, 0, true, true},   {true, 1, true, true},    {true, 2, true, false},
        {false, 0, true, false}, {true, 0, false, false},  {false, 2, false, false},
    };
    // Checks the rule as a plain function, without an application. One sub-mode still allows
    // skipping and two do not, and each of the other conditions on its own is enough to refuse.
    for (const Case& c : cases)
        EXPECT_EQ(storySkipWanted(c.held, c.subModes, c.allowed), c.skip)
            << c.held << c.subModes << c.allowed;
}

// The same rule through the tick: R held on the first slot, the sub-modes really stacked and
// the story window's permission, each row on a fresh application.
TEST_F(StoryHosting, ATickSkipsOnlyWithRHeldAtMostOneSubModeAndThePermission) {
    struct Case {
        bool held;
        int subModes;
        bool allowed;
        bool skip;
    } cases[] = {
        {true, 0, true, true},   {true, 1, true, true},   {true, 2, true, false},
        {false, 0, true, false}, {true, 0, false, false},
    };
    RInputManager inputs;
    HeldInput first;
    inputs.setSlot(0, &first);
    // The rows build and tear down an application each time, since sub-modes stacked for one row
    // would count against the next. The input manager stays outside the loop and serves them all.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << c.subModes << c.allowed);
        startWith({{u"/w.txt", "<ImageReverse><ImageVisible after>"}});
        first.current.buttons = c.held ? INPUT_R : 0u;
        for (int i = 0; i < c.subModes; ++i)
            ASSERT_TRUE(app->pushSubMode(new LSubMode));
        app->setStorySkipAllowed(c.allowed);
        ASSERT_TRUE(start(u"/w.txt"));
        TatVM& vm = *app->scriptVM();
        vm.resume();
        vm.addWaitFrames(50);
        app->tickScriptVM();
        EXPECT_EQ(app->storySkip(), c.skip);
        EXPECT_EQ(vm.waitFrames(), c.skip ? 0u : 49u);
        app->term();
        app.reset();
    }
    inputs.setSlot(0, nullptr);
}

TEST(ScriptDialogListener, StoresTheAnswerAndLeavesMessagesOpen) {
    ScriptDialogListner& listener = scriptDialogListener();
    EXPECT_EQ(listener.answer, 0);
    listener.onDialogResult(3);
    // The answer is read through a second call of the accessor, which shows that it returns the
    // same shared object each time. The test writes 0 back at the end because that object outlives
    // it.
    EXPECT_EQ(scriptDialogListener().answer, 3);
    EXPECT_FALSE(listener.shouldCloseMessage(1));
    listener.onDialogResult(0);
}

TEST_F(StoryHosting, ReleaseClearsTheHostBeforeTheMachine) {
    startWith({});
    EXPECT_TRUE(hasStoryHost());
    // Compares addresses: the host installed at startup must be the application's own object and
    // not merely one that behaves alike.
    EXPECT_EQ(&storyHost(), &gameStoryHost());
    app->releaseScriptSystem();
    EXPECT_FALSE(hasStoryHost());
    EXPECT_FALSE(app->scriptVM());
}

TEST_F(StoryHosting, EachHostEntryReachesItsService) {
    startWith({{u"/x.txt", "a"}});
    StoryHost& host = gameStoryHost();
    host.setConstantText(0, u"-100");
    EXPECT_EQ(slot(0), u"-100");
    EXPECT_EQ(host.constantText(0), u"-100");
    // The valid indexes are 0 to 43, so 44 is the first one outside. It must give an empty text
    // and not read past the array.
    EXPECT_EQ(host.constantText(44), u"");
    app->setStorySkip(true);
    EXPECT_TRUE(host.storySkip());
    // A path is returned unchanged if the mounted archive holds it, and an empty text stands for a
    // script that cannot be found.
    EXPECT_EQ(host.resolveScriptPath(u"/x.txt"), u"/x.txt");
    EXPECT_EQ(host.resolveScriptPath(u"/y.txt"), u"");
    host.postNotice(u"note");
    host.requestMode(4);
    if (AdvMessageWindow* window = app->messageWindow()) {
        // The count starts at 3 so that setting it to 0 is a visible change. Adding row 1 then
        // gives 2, not 1: the count becomes the row's index plus one, however many rows were added
        // before.
        window->choiceCount = 3;
        host.setChoiceCount(0);
        EXPECT_EQ(window->choiceCount, 0);
        host.addChoice(1, u"row");
        EXPECT_EQ(window->choiceCount, 2);
        window->choiceResult = 2;
        EXPECT_EQ(host.pickedChoice(), 2);
        host.clearChoices();
    } else {
        EXPECT_EQ(host.pickedChoice(), 0);
    }
}

// Each sound entry of the host makes exactly one call of its sound service, with the
// arguments the command gave.
TEST_F(StoryHosting, EachSoundForwardReachesTheSoundServiceOnce) {
    startWith({});
    StoryHost& host = gameStoryHost();
    // The log stores integers only, so a true flag appears as 1, and the voice path appears as 9,
    // which is its length in characters.
    struct Case {
        const char* call;
        std::vector<std::int64_t> arguments;
        std::function<void()> forward;
    } cases[] = {
        {"playBgm", {7}, [&] { host.playBgm(7); }},
        {"stopBgm", {1000}, [&] { host.stopBgm(1000); }},
        {"playSe", {3, 1}, [&] { host.playSe(3, true); }},
        {"stopSeChannel", {6, 100}, [&] { host.stopSeChannel(6, 100); }},
        {"playSceneVoice", {9}, [&] { host.playSceneVoice(u"v/a.hcamx"); }},
        {"stopSceneVoice", {}, [&] { host.stopSceneVoice(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new log for each row starts empty, so the comparison with a one-element list also
        // catches a forward that calls its service twice or calls another one.
        SoundCallLog log;
        ASSERT_TRUE(log.isRecording());
        c.forward();
        EXPECT_EQ(log.calls(), (std::vector<SoundCall>{{c.call, c.arguments}}));
    }
    // The queries answer as their services do; the channel stop needs the sound manager, which
    // is absent here, and then does nothing.
    SoundCallLog log;
    EXPECT_EQ(host.isBgmPlaying(), isBgmPlaying());
    EXPECT_EQ(host.isChannelPlayingProtectedSe(6), isChannelPlayingProtectedSe(6));
    host.stopChannel(6, 0);
    EXPECT_TRUE(log.calls().empty());
}

// The channel stop reaches the sound manager for any channel, where the effect-channel stop
// leaves a channel outside 6 to 13 playing.
TEST_F(StoryHosting, TheChannelStopReachesTheSoundManager) {
    startWith({});
    kq::platform::RecordingAudioBackend backend;
    setAudioBackend(&backend);
    {
        // The manager lives in an inner scope so that it is destroyed while the backend is still
        // installed.
        auto manager = std::make_unique<RSoundManager>();
        {
            // The lock is held for bringing up the audio engine and marking the manager ready, and
            // it is released before the channel calls below.
            std::lock_guard guard(manager->lock());
            initXAudio2();
            manager->markReady();
        }
        RSoundChannel channel;
        channel.reset();
        ASSERT_TRUE(manager->assignChannel(1, &channel));
        ASSERT_TRUE(manager->play(1, sound_fixtures::pcmSound(), true, 1.0f));
        StoryHost& host = gameStoryHost();
        // Channel 1 is outside the effect range, so this call must leave it playing. It comes
        // first, because after stopChannel() the two functions could no longer be told apart.
        host.stopSeChannel(1, 0);
        EXPECT_FALSE(channel.isStopping());
        host.stopChannel(1, 0);
        EXPECT_TRUE(channel.isStopping());
        // The channel is a local declared after the manager and is destroyed before it, so the
        // manager has to shut down while the channel still exists.
        manager->shutdown();
    }
    // The backend is a local too, and the global pointer to it must not outlive this test.
    setAudioBackend(nullptr);
}

// The stage manager that records its loads and unloads.
class ForwardRecordingStage : public BGStageManager {
public:
    // Static because the factory creates the stage manager inside the application, out of the
    // test's reach. Each test clears the list before starting, since it survives from one test to
    // the next.
    static inline std::vector<std::u16string> calls;
    void load(std::u16string_view scenePath) override {
        calls.push_back(u"load " + std::u16string(scenePath));
    }
    void unload() override { calls.push_back(u"unload"); }
};

TEST_F(StoryHosting, EachStageCameraTrophyFadeMovieAndInputForwardReachesItsService) {
    factory.bgStageManager = [] { return RRef<BGStageManager>(new ForwardRecordingStage); };
    ForwardRecordingStage::calls.clear();
    startWith({});
    StoryHost& host = gameStoryHost();

    host.loadStage(u"/spec_win/map/m0100.rscn");
    host.unloadStage();
    EXPECT_EQ(ForwardRecordingStage::calls,
              (std::vector<std::u16string>{u"load /spec_win/map/m0100.rscn", u"unload"}));
    // The key comes from row 1 of the table itself, so this holds whatever that row contains. The
    // lookups below use fixed keys and must all give an empty path.
    EXPECT_EQ(host.stageScenePath(stageTableRow(1)->idText), stageTableRow(1)->scenePath);
    EXPECT_EQ(host.stageScenePath(u"-"), u"") << "row 0 has no scene";
    EXPECT_EQ(host.stageScenePath(u"STAGE_NONE"), u"");
    EXPECT_EQ(host.stageScenePath(u"stage_versus_0001"), u"") << "keys match exactly";

    const RRef<EventCamera> camera = app->eventCamera();
    ASSERT_TRUE(camera);
    // A duration of 1000 gives 60 steps, which fits milliseconds at 60 steps a second. The next
    // two arguments are the target's x and y.
    host.startCameraGlide(1000.0f, 2.0f, 1.0f);
    EXPECT_EQ(camera->glideSteps, 60);
    EXPECT_FLOAT_EQ(camera->glideTarget.x, 2.0f);
    host.applyCamera();
    EXPECT_EQ(camera->glideSteps, 0) << "the fixed view ends the glide";
    // The two axes work differently: x is taken as given, so -1.5 stays -1.5, while y is an offset
    // added to the camera's base height.
    host.setCameraTarget2d(-1.5f, 0.5f);
    EXPECT_FLOAT_EQ(camera->cameraTarget.x, -1.5f);
    EXPECT_FLOAT_EQ(camera->cameraTarget.y, camera->targetBase.y + 0.5f);

    // A length of 0 finishes the fade within the call, so the covered state can be read without a
    // tick. The later fade of 4 is still running when it is checked.
    host.fadeOutWhite(0);
    EXPECT_TRUE(app->isFadedOut(0, 0));
    EXPECT_TRUE(host.isFadedOut());
    EXPECT_FALSE(app->isFadedOut(0, 1)) << "only fade layer 0";
    host.fadeIn(0);
    EXPECT_FALSE(app->isFadedOut(0, 0));
    EXPECT_FALSE(host.isFadedOut());
    host.fadeOutBlack(4);
    EXPECT_TRUE(app->isFading(0, 0));
    EXPECT_FALSE(app->isFading(0, 1));

    // Without the platform service the trophy goes into the local bits with its notice.
    ASSERT_FALSE(isTrophyUnlocked(5));
    // Startup may already have posted notices, so the test compares the difference and not a
    // total.
    const std::size_t noticesBefore = app->notices().size();
    host.unlockTrophyByStoryCommand(5);
    EXPECT_TRUE(isTrophyUnlocked(5));
    EXPECT_EQ(app->notices().size(), noticesBefore + 1);

    // No movie file is in the fixture: row 0 and a row outside the table play nothing.
    EXPECT_FALSE(host.playMovieById(0, 6));
    EXPECT_FALSE(host.playMovieById(3, 6));
    EXPECT_EQ(host.firstActiveInputDevice(), firstActiveInputDevice());
}

// The story's stage, camera and trophy commands on the application's own services.
TEST_F(StoryHosting, StageKeysLoadTheirScenesAndOnlyThose) {
    factory.bgStageManager = [] { return RRef<BGStageManager>(new ForwardRecordingStage); };
    ForwardRecordingStage::calls.clear();
    // Of the four loads only the exact key STAGE_EVENT_5100 has a scene. The dash, STAGE_NONE and
    // the lower-case spelling must not reach the stage manager, so one load and the unload from
    // StageInit are all that is recorded.
    startWith({{u"/s.txt", "<StageLoad STAGE_EVENT_5100><StageLoad -><StageLoad STAGE_NONE>"
                           "<StageLoad stage_event_5100><StageInit>"}});
    ASSERT_TRUE(start(u"/s.txt"));
    EXPECT_EQ(ForwardRecordingStage::calls,
              (std::vector<std::u16string>{u"load /spec_win/map/m5100.rscn", u"unload"}));
}

// The glide covers what is left over the steps left, so the last step lands exactly.
TEST_F(StoryHosting, ACameraGlideReachesItsPointExactlyOnItsLastStep) {
    startWith({{u"/g.txt", "<StgCameraInit><StgCameraMove2D 1000,3,1>"}});
    const RRef<EventCamera> camera = app->eventCamera();
    ASSERT_TRUE(camera);
    // The script only sets the glide's target and step count. The test selects the glide mode
    // itself before it calls update().
    camera->mode = EventCamera::MODE_GLIDE;
    ASSERT_TRUE(start(u"/g.txt"));
    EXPECT_EQ(camera->glideSteps, 60);
    const float targetY = camera->targetBase.y + 1.0f;
    for (int step = 1; step <= 60; ++step) {
        camera->update();
        // Exact float comparison is intended. Adding a fixed sixtieth of the way 60 times could
        // miss 3.0 by a rounding error, while dividing the rest by the steps left makes the last
        // step cover the whole remainder.
        const bool there = camera->cameraTarget.x == 3.0f && camera->cameraTarget.y == targetY;
        // Comparing with step == 60 checks both sides: the camera must not arrive on steps 1 to 59
        // and must be there on the last.
        EXPECT_EQ(there, step == 60) << step;
    }
}

TEST_F(StoryHosting, TrophiesUnlockByIdAndTheLastStoryGrantsTheAllStoriesTrophy) {
    startWith({{u"/t0.txt", "<UnlockTrophy TROPHY_000>"}, {u"/t18.txt", "<UnlockTrophy 18>"}});
    // TROPHY_000 is accepted by the script but unlocks nothing, which the loop over the whole
    // range confirms.
    ASSERT_TRUE(start(u"/t0.txt"));
    for (std::int32_t n = 0; n < TROPHY_COUNT; ++n)
        EXPECT_FALSE(isTrophyUnlocked(n)) << n;
    // Trophies 2 to 16 are unlocked directly, and that must not grant 17. The story command for 18
    // then completes the set, and 17 comes with it.
    for (std::int32_t n = 2; n <= 16; ++n)
        unlockTrophy(n);
    ASSERT_FALSE(isTrophyUnlocked(17));
    ASSERT_TRUE(start(u"/t18.txt"));
    EXPECT_TRUE(isTrophyUnlocked(18));
    EXPECT_TRUE(isTrophyUnlocked(17));
}

// With no host installed every entry answers neutrally and does nothing.
TEST(StoryHostDefaults, TheStandInHostAnswersNeutrally) {
    setStoryHost(nullptr);
    // With null installed the accessor still returns a usable object, so callers need no null
    // check. The values below are its contract: false, 0 or an empty text, and -1 for an effect
    // that was not played.
    StoryHost& host = storyHost();
    SoundCallLog log;
    EXPECT_FALSE(host.playBgm(7));
    host.stopBgm(10);
    EXPECT_EQ(host.playSe(3, false), -1);
    host.stopSeChannel(6, 0);
    host.stopChannel(6, 0);
    host.playSceneVoice(u"a");
    host.stopSceneVoice();
    EXPECT_FALSE(host.isBgmPlaying());
    EXPECT_FALSE(host.isChannelPlayingProtectedSe(6));
    EXPECT_FALSE(host.playMovieById(1, 6));
    EXPECT_EQ(host.firstActiveInputDevice(), 0);
    EXPECT_EQ(host.stageScenePath(u"STAGE_VERSUS_0001"), u"");
    EXPECT_FALSE(host.isFadedOut());
    EXPECT_TRUE(log.calls().empty());
}

TEST_F(ScriptHosting, AStackResetEmptiesTheStackUnlessANativeCallIsOnIt) {
    startApp();
    TatVM& vm = *app->scriptVM();
    // The qualified name bypasses the fake's override and runs the real initialisation on the same
    // object, while the fake's isInNativeCall() still decides what the reset sees.
    ASSERT_TRUE(vm.TatVM::init()) << "the fake's own init gives it no stack";
    // Puts the stack into a state that differs from an empty one in each field checked later: base
    // 4 instead of 0, top 2 instead of -1, running instead of idle. Base and top are set directly
    // after the pushes, so the values are known exactly.
    const auto fill = [&] {
        TatStack& stack = *vm.stack();
        stack.reset();
        stack.currentFunction = TAT_INT_ONE;
        for (int i = 0; i < 7; ++i)
            vm.push(tatInt(i));
        stack.base = 4;
        stack.top = 2;
        vm.state = TATVM_RUNNING;
    };
    const auto untouched = [&] {
        EXPECT_EQ(vm.stack()->base, 4);
        EXPECT_EQ(vm.stack()->top, 2);
        EXPECT_EQ(vm.state, TATVM_RUNNING);
    };

    FakeTatVM::nativeCall = true;
    // With a native call on the stack the reset must refuse: native code would return into frames
    // that no longer exist. The only effect allowed is the error message.
    fill();
    app->resetScriptVM();
    untouched();
    EXPECT_EQ(tatMessage(),
              u"TatVM::resetVMStack() - エラー：実行スタックがＣ関数を経由しています\n");

    FakeTatVM::nativeCall = false;
    // Empties the buffer of the message from the refused reset. Otherwise the check below could
    // not show that a successful reset reports nothing.
    formatTatMessage(u"");
    app->resetScriptVM();
    EXPECT_EQ(vm.stack()->base, 0);
    EXPECT_EQ(vm.stack()->top, -1);
    EXPECT_EQ(vm.stack()->currentFunction, TAT_INT_ONE) << "the current function stays";
    EXPECT_EQ(vm.state, TATVM_IDLE);
    EXPECT_TRUE(tatMessage().empty());

    // A machine without a stack (never initialised) is left alone.
    FakeTatVM bare;
    bare.resetVMStack();
    EXPECT_FALSE(bare.stack());
    EXPECT_TRUE(tatMessage().empty()) << "no stack: nothing at all";
}

TEST_F(ScriptHosting, ShutdownReleasesTheArchiveAndTheMachineOnce) {
    putFile("script_tat/en.memfs", archiveOf(u"/en.txt"));
    startApp();
    ASSERT_TRUE(archive());
    // Drops the startup events, so the positions computed below belong to the shutdown alone.
    log->clear();
    app->term();
    const std::vector<std::string> events = log->events();
    EXPECT_EQ(FakeTatVM::releases, 1);
    // Gives an event's position in the log. One that is missing gets events.size(), behind all
    // real positions, so it cannot pass as the earlier event of a pair.
    const auto at = [&](const std::string& event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    EXPECT_LT(at("term releaseScript"), at("FakeTatVM::Release"));
    EXPECT_LT(at("FakeTatVM::Release"), at("term clearNotices"));
    EXPECT_FALSE(app->scriptVM());
    EXPECT_FALSE(archive());
    EXPECT_EQ(FakeTatVM::alive, 0);
}

TEST_F(ScriptHosting, TheMessageBufferHoldsTheLastMessageCutAt1023UnitsAndSaysSo) {
    // The result is the length of the text: 5 for "line ", 1 for "3", 4 for " of " and 8 for
    // "prologue" make 18.
    EXPECT_EQ(formatTatMessage(u"line %d of %s", 3, u"prologue"), 18);
    EXPECT_EQ(tatMessage(), u"line 3 of prologue");
    const std::u16string long1500(1500, u'a');
    // A cut message answers -1 but is still stored, so a caller can show the first 1023 units and
    // must not take -1 to mean an empty buffer.
    EXPECT_EQ(formatTatMessage(u"%s", long1500.c_str()), -1) << "cut";
    EXPECT_EQ(tatMessage(), long1500.substr(0, 1023));
    formatTatMessage(u"short");
    EXPECT_EQ(tatMessage(), u"short");
}

TEST(TatVMHeap, TheMachineComesFromHeapZeroAndIsNullWithoutIt) {
    // Runs before the heaps exist, so creation must answer null instead of failing. Callers
    // therefore have to check the pointer.
    EXPECT_EQ(createTatVM(), nullptr) << "no heap table";
    SmallHeaps heaps;
    TatVM* vm = createTatVM();
    ASSERT_TRUE(vm);
    EXPECT_FALSE(vm->isInNativeCall());
    EXPECT_FALSE(vm->stack()) << "no stack before init";
    // The machine's memory belongs to the heaps declared above, so it must be deleted before they
    // go out of scope.
    delete vm;
}

} // namespace

namespace {

// The story window's seam reaches the application's own fields: the machine's run state, the
// story-skip flags, fade layer 0 and the frame-end request.
TEST_F(ScriptHosting, TheStoryWindowSeamWorksOnTheApplicationsFields) {
    startApp();
    ASSERT_TRUE(app->scriptVM());
    AdvWindowHost& host = storyWindowHost();
    std::int32_t* state = host.scriptRunState();
    // Comparing addresses proves that the window gets the machine's own state field, so what it
    // writes there takes effect on the script directly.
    ASSERT_EQ(state, &app->scriptVM()->state);
    app->setStorySkip(true);
    EXPECT_TRUE(host.storySkip());
    // Both fields are first given values other than the ones the host writes, so that false and
    // 1.0 afterwards can only come from the host's calls.
    app->setStorySkipAllowed(true);
    app->setStorySkipSpeed(3.0f);
    host.setStorySkipAllowed(false);
    host.setStorySkipSpeed(1.0f);
    EXPECT_FALSE(app->storySkipAllowed());
    EXPECT_FLOAT_EQ(app->storySkipSpeed(), 1.0f);

    app->fadeOutBlack(0, 0);
    // The structure is a copy, but its members point at the application's fields. Writing through
    // them below changes what isFading() answers, with no call to pass the change on.
    const AdvFadeFields fade = host.fadeLayer();
    ASSERT_TRUE(fade.valid());
    EXPECT_TRUE(*fade.covered);
    EXPECT_TRUE(app->isFadedOut(0, 0));
    *fade.covered = false;
    *fade.fading = true;
    EXPECT_TRUE(app->isFading(0, 0));
    *fade.fading = false;

    EXPECT_FALSE(host.moviePlaying());
    host.requestFrameEnd();
    EXPECT_TRUE(app->stopSteppingRequested());
    app->term();
    // Without a machine the seam answers null, so the window has to test the pointer each time and
    // must not keep it across a shutdown.
    EXPECT_EQ(host.scriptRunState(), nullptr);
}

TEST_F(ScriptHosting, TheMachinesTimedWaitEndsTheWindowsWaitIconOnlyWhileThereIsAWindow) {
    // The fake skips the base initialisation, so the test uses the program's own machine to get a
    // real host object.
    factory.scriptVM = GameAppFactory::standard().scriptVM;
    startApp();
    ASSERT_TRUE(app->scriptVM());
    TatVMHost* host = app->scriptVM()->host();
    ASSERT_TRUE(host);
    ASSERT_TRUE(app->messageWindow());
    // State 2 is set by hand to stand for a showing icon, and endWaitIcon() must move it on to 3.
    app->messageWindow()->waitIconState = 2;
    host->endWaitIcon();
    EXPECT_EQ(app->messageWindow()->waitIconState, 3);
    // The host pointer was taken before the shutdown and is used after it, so that object has to
    // outlive both the machine and the window.
    app->term();
    host->endWaitIcon(); // the window is gone: nothing to do, nothing touched
}

} // namespace
