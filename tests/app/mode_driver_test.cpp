// The mode driver over simulated frames: fake game modes and sub-modes log every hook they get,
// and each scenario compares the log frame by frame. Also the attract test, the start-up and
// shutdown of the driver, and the program's own mode classes run through it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/online/session_manager.h"
#include "game/app/game_mode_classes.h"
#include "game/app/game_mode_factory.h"
#include "game/app/game_stat_manager.h"
#include "game/app/mode.h"
#include "game/battle/battle_mode_link.h"
#include "tests/app/game_app_fixture.h"

namespace {

// Checks the order in which the mode driver calls its modes, by running it over fake modes that
// write each hook into one log. A ModeScript holds that log and the behaviour for each mode id;
// scriptedModeFactory reaches it through activeModeScript and builds the fakes when the driver
// asks for a mode. The fixture installs that factory before the app starts, and runFrame plays one
// frame at a time. The script has to outlive the app, since the fakes hold a reference to it and
// log their own destruction. The last two tests run the application's own factory instead.
struct ModeScript;

// A mode of either kind that logs "tag:hook" for every hook the driver calls.
template <class Base> class LoggedMode : public Base {
public:
    LoggedMode(ModeScript& script, std::string tag) : tag(std::move(tag)), m_script(script) {}
    ~LoggedMode() override;

    void start() override;
    void finish() override;
    void suspend() override { log("suspend"); }
    void resume() override { log("resume"); }
    bool update() override;
    void onFrameBegin() override { log("begin"); }
    void onLateUpdate() override { log("late"); }

    const std::string tag;
    std::function<void(LoggedMode&)> onStart;
    std::function<void(LoggedMode&)> onFinish;
    // Given the mode after its update count went up; unset: the default update.
    std::function<bool(LoggedMode&)> onUpdate;
    int updates = 0;

private:
    void log(const char* hook);
    ModeScript& m_script;
};

using FakeGameMode = LoggedMode<LGameMode>;
using FakeSubMode = LoggedMode<LSubMode>;

// What the fake modes of one scenario do, and the log they write.
struct ModeScript {
    // By mode id: what every object of that id does in its start and update.
    std::map<int, std::function<void(FakeGameMode&)>> starts;
    std::map<int, std::function<bool(FakeGameMode&)>> updates;
    // Run before the frame of that number (from 1) begins.
    std::function<void(int frame)> beforeFrame;
    // Creations that fail (the factory answers null) before one succeeds.
    int failedCreations = 0;
    int classResets = 0;
    int classTeardowns = 0;
    // Objects made so far by id. A failed creation does not count, so after two nulls the first
    // object of id 0 is still 0a.
    std::map<int, int> created;
    std::vector<std::string> log;

    // A sub-mode tagged tag whose update is update (unset: the default).
    FakeSubMode* sub(const char* tag, std::function<bool(FakeSubMode&)> update = {}) {
        // Ownership goes to the driver with pushSubMode, which destroys the sub-mode when it is
        // removed; nothing is kept here.
        auto* mode = new FakeSubMode(*this, tag);
        mode->onUpdate = std::move(update);
        return mode;
    }
};

template <class Base> LoggedMode<Base>::~LoggedMode() {
    log("destroyed");
}

// The entry is written before the callback runs, so calls that the callback causes come after it
// in the log. A push inside an update therefore reads 0a:update 0a:suspend S1:start.
template <class Base> void LoggedMode<Base>::start() {
    log("start");
    if (onStart)
        onStart(*this);
}

template <class Base> void LoggedMode<Base>::finish() {
    log("finish");
    if (onFinish)
        onFinish(*this);
}

template <class Base> bool LoggedMode<Base>::update() {
    log("update");
    ++updates;
    // Without a script function the base class decides when the mode ends. That is how sub-modes
    // without a script close after a request.
    return onUpdate ? onUpdate(*this) : Base::update();
}

template <class Base> void LoggedMode<Base>::log(const char* hook) {
    m_script.log.push_back(tag + ":" + hook);
}

// The factory receives just an operation and an id, so the script has to come from a global. It
// must be set before the app starts, because start-up already asks for the class resets.
ModeScript* activeModeScript = nullptr;

// Objects of id 6 are tagged "6a", "6b", ... in the order of their creation.
LGameMode* scriptedModeFactory(int operation, std::int32_t id) {
    ModeScript& script = *activeModeScript;
    if (operation == GAME_MODE_RESET_CLASS) {
        ++script.classResets;
        return nullptr;
    }
    if (operation == GAME_MODE_TEARDOWN_CLASS) {
        ++script.classTeardowns;
        return nullptr;
    }
    // An id without a class gives null silently: it writes no log entry and does not use up one of
    // the planned failures.
    if (!isGameModeId(id))
        return nullptr;
    if (script.failedCreations > 0) {
        --script.failedCreations;
        script.log.push_back(std::to_string(id) + ":null");
        return nullptr;
    }
    // The counter goes up after use, so the first object gets a and the second b. The cast back to
    // char is needed for the tag, since a string cannot be joined to an int.
    const char serial = static_cast<char>('a' + script.created[id]++);
    auto* mode = new FakeGameMode(script, std::to_string(id) + serial);
    if (const auto it = script.starts.find(id); it != script.starts.end())
        mode->onStart = it->second;
    if (const auto it = script.updates.find(id); it != script.updates.end())
        mode->onUpdate = it->second;
    return mode;
}

// A lockstep session whose sync phase a test switches on.
class SyncingSession : public NetPlaySession {
public:
    // Static, because the session is created through the factory and the test holds no pointer to
    // it. The value outlives a test, so SetUp lowers it again.
    static inline bool syncing = false;
    bool isSyncActive() override { return syncing; }
};

// Lets lambdas without captures reach the app; they need this because a scenario's arrange is a
// plain function pointer. The app must exist when it is called.
GameApp& theApp() {
    return *GameApp::instance();
}

// Splits at runs of white space, so line ends and spacing in the expected logs do not matter and a
// frame mark counts as a word like a hook entry.
std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class ModeDriverTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        activeModeScript = &script;
        SyncingSession::syncing = false;
        factory.gameMode = &scriptedModeFactory;
        factory.netPlaySession = [] { return static_cast<NetPlaySession*>(new SyncingSession); };
    }
    void TearDown() override {
        GameAppTest::TearDown();
        setRunningBattleMode(nullptr);
        setSessionManagerStartFails(false);
        // Cleared last, so that class teardowns asked for while the base fixture goes down still
        // find the script.
        activeModeScript = nullptr;
    }

    // One frame: its begin, steps logic steps, the net-play update and the late update, after a
    // "|n|" mark in the log.
    void runFrame(int steps) {
        ++frame;
        script.log.push_back("|" + std::to_string(frame) + "|");
        if (script.beforeFrame)
            script.beforeFrame(frame);
        app->preUpdate(1.0f, 1.0f);
        for (int i = 0; i < steps; ++i)
            app->logicStep();
        app->postUpdate(1.0f);
        app->lateUpdate(1.0f);
    }
    // Frames until id is the current mode; false when it is not within 8 frames.
    bool runUntilCurrent(std::int32_t id) {
        // A change of mode starts the new one three frames after the old one ends, so 8 frames
        // leave room to spare. If id is current already, no frame runs.
        for (int i = 0; i < 8 && app->currentModeId() != id; ++i)
            runFrame(1);
        return app->currentModeId() == id;
    }

    ModeScript script;
    int frame = 0;
};

// Requests the id and ends in the same update when the tag matches (the first object only, so
// that the mode that follows runs on).
std::function<bool(FakeGameMode&)> requestInFirstUpdate(const char* tag, std::int32_t id) {
    return [tag, id](FakeGameMode& mode) {
        if (mode.tag == tag && mode.updates == 1)
            theApp().requestMode(id);
        // The request above has raised finishRequested by now, so the same update returns true.
        // Objects with another tag return false until somebody requests a mode.
        return mode.finishRequested;
    };
}

// The first update of "0a" opens S1 and registers the mode as the running battle mode; S1 ends
// in its second update and the mode returns true from its second update on.
void openPauseMenuInBattle(ModeScript& s) {
    s.starts[0] = [](FakeGameMode& mode) {
        setRunningBattleMode(&mode);
        mode.onFinish = [](FakeGameMode&) { setRunningBattleMode(nullptr); };
    };
    // s is itself a reference, so the capture refers to the fixture's script and stays valid after
    // this function returns.
    s.updates[0] = [&s](FakeGameMode& mode) {
        if (mode.updates == 1) {
            theApp().pushSubMode(s.sub("S1", [](FakeSubMode& sub) { return sub.updates == 2; }));
            return false;
        }
        // In the lockstep scenario this is true in frame 2 under S1 and again in frame 3 just
        // after S1 has closed, and both are ignored. The mode ends with its normal step in frame
        // 4.
        return true;
    };
}

struct DriverScenario {
    const char* name;
    void (*arrange)(ModeScript&);
    // Logic steps of frames 1, 2, ...
    std::vector<int> steps;
    // The log, frame by frame.
    const char* expected;
    std::int32_t openSubModes = 0;
    bool syncing = false;
    bool offline = false;
};

// Shared by the three scenarios that each lack one condition for updating under a sub-mode: the
// sync phase, the net session or the registered battle mode. Mode 0a gets no update in frames 2
// and 3, so its second update, the one that returns true, comes in frame 4.
const char* const WAIT_THEN_SUB_MENU_CLOSES =
    "|1| 0a:start 0a:update 0a:suspend S1:start S1:late "
    "|2| S1:begin S1:update S1:late "
    "|3| S1:begin S1:update S1:finish S1:destroyed 0a:resume 0a:late "
    "|4| 0a:begin 0a:update 0a:finish 0a:destroyed";

// A frame mark with nothing behind it is a frame in which no fake was called. Each row runs in an
// app of its own, so no row depends on the one before it.
const DriverScenario DRIVER_SCENARIOS[] = {
    {"a new mode updates in its creation frame and gets onFrameBegin from the next",
     [](ModeScript&) {},
     {2, 1},
     "|1| 0a:start 0a:update 0a:update 0a:late |2| 0a:begin 0a:update 0a:late"},
    {"of two requests before the mode ends the last wins",
     [](ModeScript& s) {
         s.updates[0] = [](FakeGameMode& mode) {
             if (mode.updates == 1) {
                 theApp().requestMode(GAMEMODE_TITLE);
                 theApp().requestMode(GAMEMODE_SELECT_CHARA);
                 // Returning false keeps the mode alive past both requests. It ends in frame 2 on
                 // finishRequested, so 8a starts in frame 2 + 3 = 5.
                 return false;
             }
             return mode.finishRequested;
         };
     },
     {1, 1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:late |2| 0a:begin 0a:update 0a:finish 0a:destroyed |3| |4| "
     "|5| 8a:start 8a:update 8a:late"},
    {"a request of the current id creates a fresh object after the delay",
     [](ModeScript& s) { s.updates[0] = requestInFirstUpdate("0a", GAMEMODE_INIT); },
     {1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:finish 0a:destroyed |2| |3| |4| 0b:start 0b:update 0b:late"},
    {"a request while no mode is current changes the pending id, not the delay",
     [](ModeScript& s) {
         s.updates[0] = requestInFirstUpdate("0a", GAMEMODE_TITLE);
         // Frame 3 is the second frame without a mode. The id changes from 6 to 8, but the start
         // stays at frame 1 + 3 = 4.
         s.beforeFrame = [](int frame) {
             if (frame == 3)
                 theApp().requestMode(GAMEMODE_SELECT_CHARA);
         };
     },
     {1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:finish 0a:destroyed |2| |3| |4| 8a:start 8a:update 8a:late"},
    {"a mode that ends in frame F leaves F+1 and F+2 without a mode; the next starts F+3",
     [](ModeScript& s) {
         // With three steps a frame, update 5 is the second step of frame 2. The third step finds
         // no mode and logs nothing, and no request was made, so GAMEMODE_INIT follows in frame 2
         // + 3 = 5.
         s.updates[0] = [](FakeGameMode& mode) { return mode.tag == "0a" && mode.updates == 5; };
     },
     {3, 3, 3, 3, 3},
     "|1| 0a:start 0a:update 0a:update 0a:update 0a:late "
     "|2| 0a:begin 0a:update 0a:update 0a:finish 0a:destroyed |3| |4| "
     "|5| 0b:start 0b:update 0b:update 0b:update 0b:late"},
    {"a mode that ends by itself in its first update: start and finish in one frame, then "
     "GAMEMODE_INIT",
     [](ModeScript& s) {
         s.updates[0] = requestInFirstUpdate("0a", GAMEMODE_TITLE);
         s.updates[6] = [](FakeGameMode&) { return true; };
     },
     {1, 1, 1, 1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:finish 0a:destroyed |2| |3| "
     "|4| 6a:start 6a:update 6a:finish 6a:destroyed |5| |6| |7| 0b:start 0b:update 0b:late"},
    {"a request of id 50 is followed by GAMEMODE_INIT",
     [](ModeScript& s) { s.updates[0] = requestInFirstUpdate("0a", GAMEMODE_NONE); },
     {1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:finish 0a:destroyed |2| |3| |4| 0b:start 0b:update 0b:late"},
    {"a request of an id without a class is followed by GAMEMODE_INIT",
     [](ModeScript& s) { s.updates[0] = requestInFirstUpdate("0a", 77); },
     {1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:finish 0a:destroyed |2| |3| |4| 0b:start 0b:update 0b:late"},
    {"a mode created by a request in the start of the one before it",
     [](ModeScript& s) {
         // The arcade stage control: its start requests the next mode, the default update ends
         // it at once.
         s.starts[11] = [](FakeGameMode&) { theApp().requestMode(GAMEMODE_STAGE); };
         s.updates[0] = requestInFirstUpdate("0a", GAMEMODE_ARCADE_STGCTRL);
     },
     {1, 1, 1, 1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:finish 0a:destroyed |2| |3| "
     "|4| 11a:start 11a:update 11a:finish 11a:destroyed |5| |6| |7| 12a:start 12a:update "
     "12a:late"},
    {"a sub-mode that pushes another and ends in the same update is removed from below it",
     [](ModeScript& s) {
         // S2 is on top when S1 returns true, so the driver has to remove S1 from under it and not
         // simply pop the top. S2 then gets a resume although it was not suspended.
         s.updates[0] = [&s](FakeGameMode& mode) {
             if (mode.updates == 1) {
                 theApp().pushSubMode(s.sub("S1", [&s](FakeSubMode&) {
                     theApp().pushSubMode(s.sub("S2"));
                     return true;
                 }));
             }
             return false;
         };
     },
     {1, 1, 1},
     "|1| 0a:start 0a:update 0a:suspend S1:start S1:late "
     "|2| S1:begin S1:update S1:suspend S2:start S1:finish S1:destroyed S2:resume S2:late "
     "|3| S2:begin S2:update S2:late",
     1},
    {"after a request three sub-modes close one per step from the top, then the mode ends",
     [](ModeScript& s) {
         s.updates[0] = [&s](FakeGameMode& mode) {
             if (mode.updates == 1) {
                 // Each push suspends the one below and starts the new one at once, so S1 and S2
                 // are started and suspended within this update and just S3 gets the late update.
                 for (const char* tag : {"S1", "S2", "S3"})
                     theApp().pushSubMode(s.sub(tag));
             }
             return mode.finishRequested;
         };
         // The request comes before frame 2, whose two steps close S3 and S2. Frame 3 closes S1,
         // frame 4 ends the mode, and 6a starts in frame 4 + 3 = 7.
         s.beforeFrame = [](int frame) {
             if (frame == 2)
                 theApp().requestMode(GAMEMODE_TITLE);
         };
     },
     {1, 2, 1, 1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:suspend S1:start S1:suspend S2:start S2:suspend S3:start "
     "S3:late "
     "|2| S3:begin S3:update S3:finish S3:destroyed S2:resume S2:update S2:finish S2:destroyed "
     "S1:resume S1:late "
     "|3| S1:begin S1:update S1:finish S1:destroyed 0a:resume 0a:late "
     "|4| 0a:begin 0a:update 0a:finish 0a:destroyed |5| |6| |7| 6a:start 6a:update 6a:late"},
    {"a sub-mode stacked with no game mode: no mode is created until the stack empties",
     [](ModeScript& s) {
         s.updates[0] = [&s](FakeGameMode& mode) {
             if (mode.tag != "0a")
                 return false;
             // S1 outlives the mode that pushed it. The stack empties in frame 3, and the two
             // frames without a mode are counted from there: 0b starts in frame 3 + 3 = 6, not in
             // frame 1 + 3 = 4.
             theApp().pushSubMode(s.sub("S1", [](FakeSubMode& sub) { return sub.updates == 2; }));
             return true;
         };
     },
     {1, 1, 1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:suspend S1:start 0a:finish 0a:destroyed S1:late "
     "|2| S1:begin S1:update S1:late |3| S1:begin S1:update S1:finish S1:destroyed |4| |5| "
     "|6| 0b:start 0b:update 0b:late"},
    {"in a lockstep online battle the mode also updates under a sub-mode, its result ignored",
     openPauseMenuInBattle,
     {1, 1, 1, 1},
     "|1| 0a:start 0a:update 0a:suspend S1:start S1:late "
     "|2| S1:begin S1:update 0a:update S1:late "
     "|3| S1:begin S1:update S1:finish S1:destroyed 0a:resume 0a:update 0a:late "
     "|4| 0a:begin 0a:update 0a:finish 0a:destroyed",
     0,
     true},
    {"without the lockstep sync the mode waits under the sub-mode",
     openPauseMenuInBattle,
     {1, 1, 1, 1},
     WAIT_THEN_SUB_MENU_CLOSES},
    {"without online play the mode waits under the sub-mode even in sync",
     openPauseMenuInBattle,
     {1, 1, 1, 1},
     WAIT_THEN_SUB_MENU_CLOSES,
     0,
     true,
     true},
    {"without a running battle mode the mode waits under the sub-mode even in sync",
     [](ModeScript& s) {
         openPauseMenuInBattle(s);
         s.starts.erase(0);
     },
     {1, 1, 1, 1},
     WAIT_THEN_SUB_MENU_CLOSES,
     0,
     true},
    {"a factory that answers null is asked again at the next frame begin",
     [](ModeScript& s) { s.failedCreations = 2; },
     {1, 1, 1},
     "|1| 0:null |2| 0:null |3| 0a:start 0a:update 0a:late"},
};

TEST_F(ModeDriverTest, ScenariosOverSimulatedFrames) {
    for (const DriverScenario& c : DRIVER_SCENARIOS) {
        // Assigned in place, so activeModeScript and the factory keep pointing at the right
        // object. The previous app has to be gone by then, as its fakes log into this script.
        script = ModeScript{};
        frame = 0;
        c.arrange(script);
        SyncingSession::syncing = c.syncing;
        setSessionManagerStartFails(c.offline);
        startApp();
        ASSERT_EQ(app->noNetSession(), c.offline) << c.name;
        for (const int steps : c.steps)
            runFrame(steps);
        EXPECT_EQ(script.log, splitWords(c.expected)) << c.name;
        EXPECT_EQ(app->openSubModeCount(), c.openSubModes) << c.name;
        EXPECT_EQ(app->subModes().size(), static_cast<std::size_t>(c.openSubModes)) << c.name;
        app->term();
        app.reset();
        setSessionManagerStartFails(false);
        EXPECT_EQ(runningBattleMode(), nullptr) << c.name;
    }
}

TEST_F(ModeDriverTest, AModeEndingSetsTheIdsAndTheDelayAndTheNextStartHidesTheNewHud) {
    script.updates[0] = requestInFirstUpdate("0a", GAMEMODE_TITLE);
    startApp();
    EXPECT_EQ(script.classResets, GAMEMODE_COUNT);
    EXPECT_EQ(app->currentModeId(), GAMEMODE_NONE);
    EXPECT_EQ(app->previousModeId(), GAMEMODE_NONE);
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_INIT);
    EXPECT_EQ(app->creationDelay(), 0);
    EXPECT_EQ(app->modeStartCount(), 0u);

    // This is the fixture's event log and not script.log; clearing it drops the start-up calls, so
    // takeEvents returns frame 1 alone.
    log->clear();
    runFrame(1);
    const std::vector<std::string> frameOne = takeEvents();
    EXPECT_EQ(app->currentModeId(), GAMEMODE_NONE);
    EXPECT_EQ(app->previousModeId(), GAMEMODE_INIT);
    // A mode that ended in the step it began still counts as begun, under its id.
    EXPECT_EQ(app->modeStartCount(), 1u);
    EXPECT_EQ(app->lastStartedModeId(), GAMEMODE_INIT);
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_TITLE);
    EXPECT_EQ(app->creationDelay(), 2); // the frame latency 1, plus 1
    // The mode's construction made the HUD tasks; its creation reset and hid them; its end tore
    // its scene down and cleared the button guide.
    std::vector<std::string> driverCalls;
    for (const std::string& call : frameOne) {
        if ((call.starts_with("LBgTask_") && !call.ends_with("::update")) ||
            call.starts_with("GameApp::setUpModeScene") ||
            call.starts_with("GameApp::tearDownModeScene") || call == "ButtonGuide::clear")
            driverCalls.push_back(call);
    }
    const std::vector<std::string> expected = {
        "GameApp::setUpModeScene",
        "LBgTask_gaugeUpper::reset",
        "LBgTask_gaugeUpper::setVisible(0)",
        "LBgTask_gaugeBottom::reset",
        "LBgTask_gaugeBottom::setVisible(0)",
        "GameApp::tearDownModeScene",
        "LBgTask_gaugeUpper::~LBgTask_gaugeUpper",
        "LBgTask_gaugeBottom::~LBgTask_gaugeBottom",
        "ButtonGuide::clear",
    };
    EXPECT_EQ(driverCalls, expected);
    // The delay falls by one per frame, 2 to 1 to 0, and the frame after that creates the mode:
    // frame 4 for a mode that ended in frame 1.
    runFrame(1);
    EXPECT_EQ(app->creationDelay(), 1);
    runFrame(1);
    EXPECT_EQ(app->creationDelay(), 0);
    runFrame(1);
    ASSERT_NE(app->currentMode(), nullptr);
    EXPECT_EQ(app->currentMode()->modeId, GAMEMODE_TITLE);
    EXPECT_EQ(app->currentModeId(), GAMEMODE_TITLE);
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_NONE);
    EXPECT_EQ(app->modeStartCount(), 2u);
    EXPECT_EQ(app->lastStartedModeId(), GAMEMODE_TITLE);
}

TEST_F(ModeDriverTest, ShutdownFinishesTheSubModesBottomUpThenTheMode) {
    script.updates[0] = [this](FakeGameMode& mode) {
        if (mode.updates == 1) {
            app->pushSubMode(script.sub("S1"));
            app->pushSubMode(script.sub("S2"));
        }
        return false;
    };
    startApp();
    // A null sub-mode is refused and not counted: the counter at the end is 2 for the two real
    // pushes.
    EXPECT_FALSE(app->pushSubMode(nullptr));
    runFrame(1);
    script.log.clear();
    // Shutdown goes from S1 upwards, the reverse of the order in which a request closes sub-modes,
    // and calls neither suspend nor resume on the way.
    app->term();
    EXPECT_EQ(script.log, splitWords("S1:finish S1:destroyed S2:finish S2:destroyed 0a:finish "
                                     "0a:destroyed"));
    EXPECT_EQ(script.classTeardowns, GAMEMODE_COUNT);
    EXPECT_EQ(app->currentMode(), nullptr);
    EXPECT_TRUE(app->subModes().empty());
    // Shutdown does not count the removals.
    EXPECT_EQ(app->openSubModeCount(), 2);
}

TEST_F(ModeDriverTest, AttractModeIsTheBootLogoToTitleStretchAndTheDemoBattle) {
    struct Case {
        const char* name;
        std::int32_t current;
        std::int32_t pending; // requested from GAMEMODE_INIT; GAMEMODE_NONE: none
        std::int32_t playType;
        bool attract;
    };
    // Play type 1 counts as attract just when GAMEMODE_STAGE is the current mode: the same play
    // type gives false in the character select and while the battle is still pending.
    const Case cases[] = {
        {"the access-code screen", GAMEMODE_TESK_ACCESSCODE, GAMEMODE_NONE, 0, true},
        {"the boot logo", GAMEMODE_BOOT_LOGO, GAMEMODE_NONE, 0, true},
        {"the opening movie", GAMEMODE_OP_MOVIE, GAMEMODE_NONE, 0, true},
        {"the title", GAMEMODE_TITLE, GAMEMODE_NONE, 0, true},
        {"the demo battle", GAMEMODE_STAGE, GAMEMODE_NONE, 1, true},
        {"a versus battle", GAMEMODE_STAGE, GAMEMODE_NONE, 3, false},
        {"the character select in demo play", GAMEMODE_SELECT_CHARA, GAMEMODE_NONE, 1, false},
        {"GAMEMODE_INIT", GAMEMODE_INIT, GAMEMODE_NONE, 0, false},
        {"between the boot logo and the title", GAMEMODE_NONE, GAMEMODE_TITLE, 0, true},
        {"on the way to the boot logo", GAMEMODE_NONE, GAMEMODE_BOOT_LOGO, 0, true},
        {"on the way to the character select", GAMEMODE_NONE, GAMEMODE_SELECT_CHARA, 0, false},
        {"on the way to a demo battle", GAMEMODE_NONE, GAMEMODE_STAGE, 1, false},
    };
    for (const Case& c : cases) {
        script = ModeScript{};
        startApp();
        if (c.current != GAMEMODE_NONE) {
            // Before the first frame the pending id is GAMEMODE_INIT, and the request replaces it,
            // so the wanted mode is the first one created.
            app->requestMode(c.current);
            ASSERT_TRUE(runUntilCurrent(c.current)) << c.name;
        } else {
            ASSERT_TRUE(runUntilCurrent(GAMEMODE_INIT)) << c.name;
            // The default update ends GAMEMODE_INIT in the next frame. One frame is enough to
            // leave no current mode with the id still pending, because the delay has yet to run
            // out.
            app->requestMode(c.pending);
            runFrame(1);
            ASSERT_EQ(app->currentModeId(), GAMEMODE_NONE) << c.name;
            ASSERT_EQ(app->pendingModeId(), c.pending) << c.name;
        }
        app->gameStatManager()->setPlayType(c.playType);
        EXPECT_EQ(app->isAttractMode(), c.attract) << c.name;
        app->term();
        app.reset();
    }
}

// The application's own mode classes: every id's object, its table row, and the remembered
// cursor the class reset clears.
TEST_F(GameAppTest, EveryModeIdRunsItsOwnClassThroughTheDriver) {
    // Set before the app starts, so that the -1 below shows the class reset at start-up and not an
    // untouched default.
    LGameMode_test_scenario::setRememberedCursor(7);
    startApp();
    EXPECT_EQ(LGameMode_test_scenario::rememberedCursor(), -1);
    for (std::int32_t id = 0; id < GAMEMODE_COUNT; ++id) {
        const std::int32_t before = app->currentModeId();
        app->requestMode(id);
        for (int frame = 0; frame < 8 && app->currentModeId() != id; ++frame)
            app->update(1.0f);
        ASSERT_EQ(app->currentModeId(), id);
        const LGameMode* mode = app->currentMode();
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->modeId, id);
        EXPECT_EQ(mode->name(), gameModeName(id));
        EXPECT_EQ(mode->description(), u"-");
        if (before != GAMEMODE_NONE) {
            EXPECT_EQ(app->previousModeId(), before);
        }
        // The application's own factory makes the battle mode's placeholder, which does not
        // register: the battle mode is a class of the match screens.
        EXPECT_EQ(runningBattleMode(), nullptr) << id;
        EXPECT_EQ(battleModeLink(), nullptr) << id;
        // The classes that take dialog results, and the two with class-wide parts.
        const bool listens = id == GAMEMODE_STM_OPTION || id == GAMEMODE_CS_ONLINE_ROOM ||
                             id == GAMEMODE_TESTVIEW_PARTICLE_WORLD0_FG;
        EXPECT_EQ(dynamic_cast<const LDialogListener*>(mode) != nullptr, listens) << id;
        EXPECT_EQ(dynamic_cast<const LGameMode_stagePlaceholder*>(mode) != nullptr,
                  id == GAMEMODE_STAGE);
        EXPECT_EQ(dynamic_cast<const LGameMode_test_scenario*>(mode) != nullptr,
                  id == GAMEMODE_TEST_SCENARIO);
    }
    EXPECT_EQ(battleAnnouncementLayer().get(), nullptr);
}

TEST_F(GameAppTest, TheFactoryCreatesOnlyForIdsWithAClass) {
    startApp();
    struct Case {
        int operation;
        std::int32_t id;
    };
    // Null is also the normal answer of the two class operations, so it does not tell a failure
    // from a reset that was done.
    for (const Case c :
         {Case{GAME_MODE_CREATE, GAMEMODE_NONE}, Case{GAME_MODE_CREATE, -1},
          Case{GAME_MODE_CREATE, 1000}, Case{GAME_MODE_RESET_CLASS, GAMEMODE_TITLE},
          Case{GAME_MODE_TEARDOWN_CLASS, GAMEMODE_TEST_SCENARIO}, Case{3, GAMEMODE_TITLE}})
        EXPECT_EQ(gameModeFactory(c.operation, c.id), nullptr) << c.operation << " " << c.id;
    // The teardown is called first and must leave the 3 alone; the reset after it is what brings
    // back -1.
    LGameMode_test_scenario::setRememberedCursor(3);
    EXPECT_EQ(gameModeFactory(GAME_MODE_TEARDOWN_CLASS, GAMEMODE_TEST_SCENARIO), nullptr);
    EXPECT_EQ(LGameMode_test_scenario::rememberedCursor(), 3);
    EXPECT_EQ(gameModeFactory(GAME_MODE_RESET_CLASS, GAMEMODE_TEST_SCENARIO), nullptr);
    EXPECT_EQ(LGameMode_test_scenario::rememberedCursor(), -1);
}

} // namespace
