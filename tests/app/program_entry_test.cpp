// The program entry: the start-up and teardown order of every engine service around the
// application, the start failures with their boxes and exit codes, and the language choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_base.h"
#include "engine/app/headless_adapter.h"
#include "engine/app/program_entry.h"
#include "engine/app/program_event_log.h"
#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "engine/core/heap_table.h"
#include "engine/core/platform_state.h"
#include "engine/core/startup_report.h"
#include "engine/media/default_input.h"
#include "engine/media/input_manager.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"
#include "engine/online/invitation_box.h"
#include "engine/online/matchmaker.h"
#include "engine/online/ranking_man.h"
#include "engine/online/session_manager.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_heaps.h"
#include "game/app/language.h"
#include "platform/message_box.h"
#include "platform/online_service.h"
#include "platform/recording_audio_backend.h"
#include "tests/app/recorded_boxes.h"

namespace {

// Stands in for the language hook with a fixed answer, so the second platform-failure case gets
// the Japanese box text without changing the service language.
bool alwaysJapanese() {
    return true;
}

// Each argument is 1 << 20 = 1,048,576 bytes. The "region 1.0MB" text looked for in the start-up
// report depends on this size, so changing it breaks that check.
HeapTableConfig smallHeaps() {
    return HeapTableConfig::sized(1 << 20, 1 << 20);
}

// A window adapter stand-in: active only while its window is open, and what the factory did.
struct TestWindow {
    // These flags are static because the factory functions below receive no test object; they can
    // only reach state that is visible everywhere. A test sets a flag before runProgram and the
    // functions read it during the run.
    static inline bool factoryFails = false;
    static inline bool createFails = false;
    static inline bool activeWhenOpen = true;
    static inline bool open = false;
    static inline float scaleX = 0.0f;
    static inline float scaleY = 0.0f;
    // Borrowed, not owned: the entry holds the unique_ptr and destroys the adapter before
    // runProgram returns. Use it only for comparison while the run lasts.
    static inline RGraphicApiAdapter* adapter = nullptr;

    // Static state outlives a test, so it has to be put back before each run. activeWhenOpen is
    // the one flag whose neutral value is true; left false, initialisation would be refused.
    static void reset() {
        factoryFails = createFails = open = false;
        activeWhenOpen = true;
        scaleX = scaleY = 0.0f;
        adapter = nullptr;
    }
};

class TestAdapter : public RHeadlessAdapter {
public:
    // Both conditions count: an opened window with activeWhenOpen false gives the "init refused"
    // case, where the window exists but the application cannot start.
    bool isActive() override { return TestWindow::open && TestWindow::activeWhenOpen; }
};

// Returning null plays a factory that has no adapter to give. Otherwise the raw pointer is noted
// before ownership moves to the caller, so the probe can later tell that the application draws
// through this very object.
std::unique_ptr<RGraphicApiAdapter> createTestAdapter() {
    if (TestWindow::factoryFails)
        return nullptr;
    auto adapter = std::make_unique<TestAdapter>();
    TestWindow::adapter = adapter.get();
    return adapter;
}

// The scales are stored even when creation is made to fail. The open flag doubles as the result,
// so a failed creation leaves no window for the teardown to close.
bool createTestWindow(RGraphicApiAdapter&, float scaleX, float scaleY) {
    TestWindow::scaleX = scaleX;
    TestWindow::scaleY = scaleY;
    TestWindow::open = !TestWindow::createFails;
    return TestWindow::open;
}

void destroyTestWindow(RGraphicApiAdapter&) {
    TestWindow::open = false;
}

// The "no window" case expects this text at the end of the box, after a blank line.
std::u16string testCreationError(RGraphicApiAdapter&) {
    return u"no GL context";
}

// What the application saw of the engine: each entry names a fact that did not hold.
struct Probe {
    // The results are static because the application is created and destroyed inside runProgram;
    // by the time the test can look, the object that gathered them is gone.
    static inline int created = 0;
    static inline int stepsRun = 0;
    static inline std::vector<std::string> duringRun;
    static inline std::vector<std::string> atDestruction;
    static inline std::string report;

    static void reset() {
        created = stepsRun = 0;
        duringRun.clear();
        atDestruction.clear();
        report.clear();
    }
};

// Collects the facts that failed instead of asserting, so one run reports all of them. The text
// states what should hold, so an entry in the list means the opposite was found, and an empty list
// means success.
void expect(std::vector<std::string>& problems, bool holds, const char* fact) {
    if (!holds)
        problems.push_back(fact);
}

// Checks the services from its first step and ends the run after three steps.
class ProbeApp : public RAppBase {
public:
    ProbeApp() { ++Probe::created; }

    // Runs at the "destroyApplication" event, after the file thread has stopped but before the
    // adapter and the service objects are destroyed. The checks therefore tell two states apart:
    // the online services must be null already, while graphics, sound, input and files must still
    // exist but be stopped.
    ~ProbeApp() override {
        auto& p = Probe::atDestruction;
        expect(p, !isInitialised(), "the application has terminated");
        expect(p,
               !RSessionManager::instance() && !RMatchmaker::instance() &&
                   !RInvitationBox::instance() && !RRankingMan::instance(),
               "the online services are gone");
        expect(p, !TestWindow::open, "the window is destroyed");
        // The pointer has to be non-null here: the graphics system is destroyed only after the
        // application, so a destructor may still reach it.
        expect(p, graphicsSystem() != nullptr && !graphicsSystem()->isReady(),
               "the graphics system still exists, its ready mark cleared");
        expect(p, soundManager() && !soundManager()->isReady(), "the sound is shut down");
        expect(p, inputManager() && !inputManager()->initialised && !inputManager()->querySlot(0),
               "the inputs are terminated");
        expect(p, fileSystem() && !fileSystem()->isInitialised() && !fileSystem()->fileThread(),
               "the file thread is stopped");
        expect(p, heapTable() && heapTable()->active, "the heaps still exist");
    }

    void logicStep() override {
        // The increment comes first, so the first step sees 1 and the services are checked once
        // per run, with everything started.
        if (++Probe::stepsRun == 1)
            checkServices();
        // Steps 1 and 2 pass through and step 3 asks for the end, which is why the tests expect
        // stepsRun to be exactly 3.
        if (Probe::stepsRun >= 3) {
            requestQuit();
            requestStopStepping();
        }
    }

private:
    void checkServices() {
        auto& p = Probe::duringRun;
        expect(p, isRunning(), "the application is running");
        HeapTable* table = heapTable();
        // The null test comes first and is carried along by &&, so the slots are not read when the
        // table is missing; the fact just fails.
        bool heaps = table && table->active;
        for (int id : {0, 1, 2, 5, 15})
            heaps = heaps && table->slots[id] != nullptr;
        expect(p, heaps, "heaps 0, 1, 2, 5 and 15 are installed");
        expect(p, imageHeapId == 1 && defaultHeapId == 1, "both image heap ids are 1");
        expect(p, fileSystem() && fileSystem()->isInitialised() && fileSystem()->fileThread(),
               "the file system runs its thread");
        RInputManager* inputs = inputManager();
        bool slots = inputs && inputs->initialised;
        // The running result is part of the loop condition. A missing manager or a bad slot ends
        // the loop before anything null is dereferenced.
        for (int i = 0; slots && i < 4; ++i) {
            RDefaultInput* input =
                inputs->querySlot(i) ? inputs->querySlot(i)->asDefaultInput() : nullptr;
            // The comparison works both ways: slot 0 must have the keyboard and mouse, and slots 1
            // to 3 must not.
            slots = input && input->keyboardAndMouse() == (i == 0);
        }
        // Slot 4 is one past the last and must read as null. It is queried only when the earlier
        // checks held, so inputs is known to be non-null here.
        expect(p, slots && !inputs->querySlot(4), "four default inputs, keyboard on the first");
        RSoundManager* sounds = soundManager();
        bool channels = sounds && sounds->isReady();
        for (int i = 0; channels && i < 16; ++i)
            channels = sounds->channel(i) && sounds->channel(i)->isInitialised();
        expect(p, channels && !sounds->channel(16), "sixteen channels at 0 to 15");
        expect(p, isXAudio2Ready(), "the audio engine exists");
        RGraphicsSystem* graphics = graphicsSystem();
        expect(p,
               graphics && graphics->baseLayoutWidth() == 1280 &&
                   graphics->baseLayoutHeight() == 720,
               "the screen layout is 1280 x 720");
        expect(p, graphics && graphics->isReady(), "the graphics system is ready");
        // Comparing the pointers shows that the application was given the factory's own adapter
        // and not some other one; the open flag shows that its window was created as well.
        expect(p, adapter() && adapter() == TestWindow::adapter && TestWindow::open,
               "the application draws through the factory's open window");
        expect(p, TestWindow::scaleX == 1.0f && TestWindow::scaleY == 1.0f,
               "the window is created at scale 1");
        expect(p,
               RSessionManager::instance() && RMatchmaker::instance() &&
                   RInvitationBox::instance() && RRankingMan::instance(),
               "the online services exist");
        // Taken while the services are alive, because the heaps it describes are gone once
        // runProgram returns. The test reads the saved text afterwards.
        Probe::report = buildStartupReport();
    }
};

std::unique_ptr<RAppBase> createProbeApp() {
    return std::make_unique<ProbeApp>();
}

// The output the probe's runs create the audio engine through.
kq::platform::RecordingAudioBackend probeAudio;

// Returned by value, so each test can alter its own copy, for example by clearing the adapter or
// setting a language hook. The audio pointer refers to an object at namespace scope, which
// outlives every run.
ProgramConfig probeConfig() {
    ProgramConfig config;
    config.heaps = smallHeaps();
    config.audio = &probeAudio;
    config.hooks.createApplication = &createProbeApp;
    config.adapter = {&createTestAdapter, &createTestWindow, &destroyTestWindow,
                      &testCreationError};
    return config;
}

// True when every process-wide pointer the entry publishes is clear again.
bool nothingLeft() {
    // One pointer left behind is enough to make this false. It also covers the platform's own
    // initialised flag, so it holds only after shutdownPlatform.
    return !heapTable() && !fileSystem() && !inputManager() && !soundManager() &&
           !graphicsSystem() && !RSessionManager::instance() && !RMatchmaker::instance() &&
           !RInvitationBox::instance() && !RRankingMan::instance() && !RAppBase::instance() &&
           !platformState().initialised;
}

// Builds the 82 events of a successful start in exact order, up to and including the run itself.
// Adding, removing or moving a logged start-up step means changing this list.
std::vector<std::string> expectedStartUp() {
    std::vector<std::string> e = {"startPlatform", "HeapTableSetup::create",
                                  "RFileSystem::RFileSystem", "RFileSystem::start",
                                  "RInputManager::RInputManager"};
    for (int i = 0; i < 4; ++i)
        e.push_back("RDefaultInput::RDefaultInput");
    e.push_back("RInputManager::clear");
    e.push_back("enumerateInputDevices");
    // Only the first input is initialised with 1, which matches the probe's check that the
    // keyboard and mouse belong to slot 0.
    for (int i = 0; i < 4; ++i)
        e.push_back(i == 0 ? "RDefaultInput::init(1)" : "RDefaultInput::init(0)");
    for (int i = 0; i < 4; ++i)
        e.push_back("RInputManager::setSlot(" + std::to_string(i) + ")");
    e.push_back("RSoundManager::RSoundManager");
    for (int i = 0; i < 16; ++i)
        e.push_back("RSoundChannel::RSoundChannel(" + std::to_string(i) + ")");
    e.push_back("initXAudio2");
    e.push_back("RSoundManager::markReady");
    // Unlike the construction loop above, this one alternates: reset, assign 0, reset, assign 1,
    // and so on to 15. Two separate loops would give a different order and fail the comparison.
    for (int i = 0; i < 16; ++i) {
        e.push_back("RSoundChannel::reset");
        e.push_back("RSoundManager::assignChannel(" + std::to_string(i) + ")");
    }
    for (const char* step :
         {"installMediaHooks", "RGraphicsSystem::RGraphicsSystem",
          "RGraphicsSystem::setScreenLayout", "createAdapter", "createWindow",
          "RSessionManager::create", "RMatchmaker::RMatchmaker", "RInvitationBox::create",
          "RRankingMan::create", "createApplication", "RAppBase::init", "RAppBase::run"})
        e.push_back(step);
    return e;
}

// Builds the 42 events after the run, in two phases. The services are first stopped in reverse
// order while their objects stay alive; then the application, the adapter and the service objects
// are destroyed. The application sits between the phases so that its destructor still finds the
// stopped services.
std::vector<std::string> expectedTeardown() {
    std::vector<std::string> e = {"RAppBase::term",
                                  "RRankingMan::destroy",
                                  "RInvitationBox::destroy",
                                  "RMatchmaker::destroy",
                                  "RSessionManager::destroy",
                                  "destroyWindow",
                                  "RSoundManager::stopAll",
                                  "RSoundManager::shutdown",
                                  "RInputManager::deactivateSlots",
                                  "RInputManager::term",
                                  "RFileSystem::stop",
                                  "destroyApplication",
                                  "destroyAdapter",
                                  "RGraphicsSystem::~RGraphicsSystem"};
    for (int i = 0; i < 16; ++i)
        e.push_back("RSoundChannel::~RSoundChannel");
    // The destructor shuts down once more; the first shutdown already released the engine.
    e.push_back("RSoundManager::~RSoundManager");
    e.push_back("RSoundManager::shutdown");
    for (int i = 0; i < 4; ++i)
        e.push_back("RDefaultInput::~RDefaultInput");
    // The heap regions are released before the platform shuts down, and the heaps themselves go
    // last, after every object destroyed above.
    for (const char* step :
         {"RInputManager::~RInputManager", "RFileSystem::~RFileSystem", "releasePools",
          "HeapTableSetup::releaseRegions", "shutdownPlatform", "HeapTableSetup::destroyHeaps"})
        e.push_back(step);
    return e;
}

class ProgramEntry : public ::testing::Test {
protected:
    // The image heap ids start at 0 so that the probe's check for 1 proves that the entry set
    // them; a value left by an earlier test would hide a missing assignment.
    void SetUp() override {
        boxes.clear();
        previous_ = kq::platform::setMessageBoxBackend(&recordBox);
        TestWindow::reset();
        Probe::reset();
        imageHeapId = 0;
        defaultHeapId = 0;
    }
    // All of this is process-wide, so it is restored even after a failed assertion. Otherwise a
    // forced start failure or a changed language would leak into the next test.
    void TearDown() override {
        kq::platform::setOnlineServiceStartFails(false);
        kq::platform::setOnlineServiceLanguage("english");
        kq::platform::setMessageBoxBackend(previous_);
        imageHeapId = 1;
        defaultHeapId = 1;
    }
    kq::platform::MessageBoxBackend previous_ = nullptr;
};

TEST_F(ProgramEntry, CreatesEveryServiceInOrderAndTearsThemDownInReverse) {
    // Created before the run so that it records from the first event.
    ProgramEventLog log;
    EXPECT_EQ(runProgram(0, nullptr, probeConfig()), 0);

    std::vector<std::string> expected = expectedStartUp();
    for (const std::string& step : expectedTeardown())
        expected.push_back(step);
    // Compares the whole sequence of 82 + 42 = 124 events, so an extra or repeated step fails just
    // as a missing one does.
    EXPECT_EQ(log.events(), expected);
    EXPECT_EQ(Probe::stepsRun, 3);
    EXPECT_EQ(Probe::duringRun, std::vector<std::string>{});
    EXPECT_NE(Probe::report.find("heap  1 Device Heap      region 1.0MB"), std::string::npos)
        << Probe::report;
    EXPECT_TRUE(nothingLeft());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgramEntry, DestroysTheApplicationOnlyOnceEveryServiceHasStopped) {
    EXPECT_EQ(runProgram(0, nullptr, probeConfig()), 0);
    // Needed before the next check: without an application no destructor would run, and the empty
    // list would pass without proving anything.
    ASSERT_EQ(Probe::created, 1);
    EXPECT_EQ(Probe::atDestruction, std::vector<std::string>{});
}

TEST_F(ProgramEntry, RunsOverTheHeadlessAdapterWithoutAFactory) {
    ProgramConfig config = probeConfig();
    config.adapter = {};
    // The probe expects the test window; without it only that part of its check fails, and
    // with no GL context the graphics system is never marked ready.
    EXPECT_EQ(runProgram(0, nullptr, config), 0);
    EXPECT_EQ(Probe::stepsRun, 3);
    // The facts appear in the order checkServices tests them. The scale fact fails because
    // createTestWindow was not called, so both scales are still 0 from the reset.
    EXPECT_EQ(Probe::duringRun,
              std::vector<std::string>({"the graphics system is ready",
                                        "the application draws through the factory's open window",
                                        "the window is created at scale 1"}));
    EXPECT_TRUE(nothingLeft());
}

TEST_F(ProgramEntry, PlatformServiceFailureShowsTheBoxAndEndsBeforeAnyHeap) {
    struct Case {
        bool (*language)();
        const char* caption;
        const char* text;
    } cases[] = {
        {nullptr, "Initialization Error\n",
         "It is not able to initialize the SteamAPI.\nThe game can not be continued."},
        {&alwaysJapanese, "初期化エラー\n",
         "SteamAPIが初期化できませんでした。\nゲームが起動できません。"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        Probe::reset();
        // Stays set for both cases and is cleared in TearDown.
        kq::platform::setOnlineServiceStartFails(true);
        ProgramEventLog log;
        ProgramConfig config = probeConfig();
        config.hooks.isJapaneseLanguage = c.language;
        EXPECT_EQ(runProgram(0, nullptr, config), 1);
        // The platform is shut down even though its start failed, and no heap event lies between
        // the two.
        EXPECT_EQ(log.events(), std::vector<std::string>({"startPlatform", "shutdownPlatform"}));
        EXPECT_EQ(Probe::created, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_TRUE(nothingLeft());
    }
}

TEST_F(ProgramEntry, AWindowOrApplicationThatCannotStartEndsWithOneAfterTheTeardown) {
    struct Case {
        const char* name;
        bool factoryFails, createFails, inactive;
        const char* text;
        bool applicationCreated;
    } cases[] = {
        {"no adapter", true, false, false,
         "The game window could not be created.\nThe game can not be continued.", false},
        {"no window", false, true, false,
         "The game window could not be created.\nThe game can not be continued.\n\n"
         "no GL context",
         false},
        {"init refused", false, false, true,
         "The game could not be initialized.\nThe game can not be continued.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        Probe::reset();
        // Must come before the three assignments below, because it would overwrite them. The boxes
        // and the probe are cleared for each case too, since their counts are compared per run.
        TestWindow::reset();
        TestWindow::factoryFails = c.factoryFails;
        TestWindow::createFails = c.createFails;
        TestWindow::activeWhenOpen = !c.inactive;
        ProgramEventLog log;
        EXPECT_EQ(runProgram(0, nullptr, probeConfig()), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Initialization Error\n");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(Probe::created, c.applicationCreated ? 1 : 0);
        EXPECT_EQ(Probe::stepsRun, 0);
        // For the first two cases this is empty because no application existed. For "init refused"
        // the destructor did run, so it shows that a failed start goes through the same orderly
        // stop before the application is destroyed.
        EXPECT_EQ(Probe::atDestruction, std::vector<std::string>{});

        const std::vector<std::string> events = log.events();
        auto has = [&events](const char* event) {
            return std::find(events.begin(), events.end(), event) != events.end();
        };
        // The online services are created after the window, so only the case that gets past the
        // window has them. The same flag also decides whether their teardown is expected.
        EXPECT_EQ(has("RSessionManager::create"), c.applicationCreated);
        EXPECT_EQ(has("RSessionManager::destroy"), c.applicationCreated);
        EXPECT_EQ(has("destroyApplication"), c.applicationCreated);
        // A window is destroyed only if it was opened, which among these cases happens just in the
        // inactive one.
        EXPECT_EQ(has("destroyWindow"), c.inactive);
        EXPECT_FALSE(has("RAppBase::run"));
        // Takes the last three events, so the log must hold at least that many. They are the same
        // closing steps as in a full run, wherever the start stopped.
        const std::vector<std::string> tail(events.end() - 3, events.end());
        EXPECT_EQ(tail,
                  std::vector<std::string>({"HeapTableSetup::releaseRegions", "shutdownPlatform",
                                            "HeapTableSetup::destroyHeaps"}));
        EXPECT_TRUE(nothingLeft());
        EXPECT_FALSE(TestWindow::open);
    }
}

TEST_F(ProgramEntry, LanguageFollowsTheServiceOrTheUserLocale) {
    // While the platform service is running, its language decides. The checks after
    // shutdownPlatform rely on it being stopped, so that the environment is consulted instead.
    ASSERT_TRUE(startPlatform());
    kq::platform::setOnlineServiceLanguage("japanese");
    EXPECT_TRUE(isJapaneseLanguage());
    kq::platform::setOnlineServiceLanguage("english");
    EXPECT_FALSE(isJapaneseLanguage());
    shutdownPlatform();

    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_TRUE(isJapaneseLanguage());
    ::setenv("LC_ALL", "C", 1);
    // LANG still names Japanese here, but LC_ALL takes precedence over it, so the answer changes
    // to false.
    EXPECT_FALSE(isJapaneseLanguage());
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
}

// The exit happens in a child process, so code 255 does not end the test program. This is a plain
// TEST without the fixture, so the recording box is not installed, and the expected text is
// matched against the child's standard error.
TEST(ProgramEntryDeathTest, RefusedHeapRegionEndsWithTheMemoryErrorBox) {
    ProgramConfig config;
    config.heaps = smallHeaps();
    // 2 to the power 62 bytes is about 4.6 billion gigabytes, far more than can be reserved. The
    // shift is done in std::size_t because it would overflow an int.
    config.heaps.deviceRegionSize = std::size_t{1} << 62;
    EXPECT_EXIT(runProgram(0, nullptr, config), ::testing::ExitedWithCode(255), "MORVANE - ");
}

} // namespace
