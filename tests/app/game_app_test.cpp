// The game application: the initialisation and shutdown sequences, the window operations and
// pacing, the offline fallback, and the application info document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "engine/online/session_manager.h"
#include "engine/render/graphics_system.h"
#include "game/app/game_stat_manager.h"
#include "game/app/object_pools.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/effect_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "platform/online_service.h"
#include "tests/app/game_app_fixture.h"
#include "tools/writers/app_info_writer.h"

namespace {

// Starts a GameApp over the fixture's fakes, shuts it down, and judges both by the log and by what
// the application reports in between. The start-up and shutdown steps log themselves as "init ..."
// and "term ...", and these lists hold the names without the prefix. Tests with several cases
// build, terminate and destroy one application per case, and startApp() begins a new log each
// time. Whatever a case changes, such as a failure switch, an adapter or a document, has to be in
// place before startApp(), because initialisation reads it.
const std::vector<std::string> INIT_ORDER = {
    "RAppBase::onInit",
    "netPlayVersionId",
    "readApplicationInfo",
    "frameLatency",
    "configureObjectPools",
    "RGraphicsSystem::initResources",
    "setVSync",
    "setScreenQuadColor",
    "createWorlds",
    "setUpScreenEffects",
    "loadFonts",
    "createFadeLayers",
    "createSystemMessage",
    "reserveNotices",
    "initScriptSystem",
    "deviceInputMode",
    "resetRemoteSave",
    "enableShaderPrograms",
    "createRootFileSystem",
    "initSoundLevels",
    "noNetSession",
    "startSessionManager",
    "initializeMatchmaker",
    "createNetPlay",
    "createMessageWindow",
    "createButtonGuide",
    "setSaveDefaults",
    "seedRandom",
    "clearBattleHud",
    "createGameStatManager",
    "createBGStageManager",
    "createEffectLoader",
    "createCharacterLoader",
    "createObjectManager",
    "createEventCamera",
    "createStatusTexts",
    "initModes",
    "reserveSubModes",
    "nominalFrameRate",
};

// Users go before what they use: the modes end first, fonts and worlds are released before the
// graphics resources, and the adapter is forgotten last.
const std::vector<std::string> TERM_ORDER = {
    "endModes",
    "destroyButtonGuide",
    "destroyMessageWindow",
    "clearRecording",
    "releaseStatusTexts",
    "cancelEffectSceneLoads",
    "releaseManagers",
    "clearSaveBlockPointers",
    "shutdownOnlineTables",
    "destroyInputLogs",
    "deleteBehaviors",
    "stopNetPlay",
    "releaseSoundAndDevices",
    "stopRemoteSave",
    "clearFades",
    "resetCapture",
    "releaseLoadingIcon",
    "releaseScript",
    "clearNotices",
    "releaseOverlaysAndCaches",
    "releaseScreenEffects",
    "releaseFontsAndWorlds",
    "RGraphicsSystem::releaseResources",
    "clearWeakCaches",
    "forgetAdapter",
};

// Where event stands in events; events.size() when it is not there.
std::size_t indexOf(const std::vector<std::string>& events, const std::string& event) {
    // Finds the first occurrence, so an event logged twice is judged by its earlier place.
    return static_cast<std::size_t>(std::find(events.begin(), events.end(), event) -
                                    events.begin());
}

TEST_F(GameAppTest, InitialisationAndShutdownRunTheirStepsInOrder) {
    startApp();
    // Comparing whole lists catches an extra or missing step as well as a swapped one.
    EXPECT_EQ(eventsWithPrefix("init "), INIT_ORDER);
    app->term();
    EXPECT_EQ(eventsWithPrefix("term "), TERM_ORDER);

    // What the steps call lands inside them, in the order of the steps.
    const std::vector<std::string> events = log->events();
    const std::vector<std::pair<const char*, const char*>> inside = {
        {"init startSessionManager", "RSessionManager::Impler::start"},
        {"init initializeMatchmaker", "RMatchmaker::initialize"},
        {"init createMessageWindow", "AdvMessageWindow::build"},
        {"init setSaveDefaults", "setPlayDataDefaults"},
        {"init createGameStatManager", "GameStatManager::initialize"},
        {"init createEffectLoader", "EffectLoader::releaseAll"},
        {"init createCharacterLoader", "CharacterLoader::init"},
        {"init createEventCamera", "EventCamera::init(2)"},
        {"term endModes", "GameApp::termModes"},
        {"term releaseManagers", "ObjectManager::killAll"},
        {"term releaseManagers", "CharacterLoader::shutdown"},
        {"term stopNetPlay", "RMatchmaker::terminate"},
        {"term stopNetPlay", "RSessionManager::Impler::stop"},
        {"term releaseSoundAndDevices", "releaseRootFileSystem"},
        {"term clearWeakCaches", "GameApp::clearWeakCaches"},
    };
    // Each call has to fall between its step's event and the next step's. If the call is missing,
    // called equals events.size(), which passes the first comparison but fails the last one, since
    // next can be no later than the end.
    for (const auto& [step, call] : inside) {
        const std::size_t at = indexOf(events, step);
        const std::size_t called = indexOf(events, call);
        ASSERT_LT(at, events.size()) << step;
        EXPECT_GT(called, at) << call << " after " << step;
        // Before the next step starts.
        const auto next =
            std::find_if(events.begin() + static_cast<std::ptrdiff_t>(at) + 1, events.end(),
                         [](const std::string& e) {
                             return e.rfind("init ", 0) == 0 || e.rfind("term ", 0) == 0;
                         });
        EXPECT_LT(called, static_cast<std::size_t>(next - events.begin())) << call;
    }
    EXPECT_EQ(app->adapter(), nullptr);
    EXPECT_FALSE(app->gameStatManager());
}

TEST_F(GameAppTest, TheManagersExistBetweenInitialisationAndShutdown) {
    startApp();
    EXPECT_TRUE(app->gameStatManager());
    EXPECT_TRUE(app->bgStageManager());
    EXPECT_TRUE(app->effectLoader());
    EXPECT_TRUE(app->characterLoader());
    EXPECT_TRUE(app->objectManager());
    EXPECT_TRUE(app->eventCamera());
    EXPECT_EQ(GameApp::instance(), app.get());
    EXPECT_EQ(graphics->textureReleaseDelay(), 1);
    EXPECT_EQ(app->targetRate(), 60);
    // The pools that exist are carved; the battle objects get their fixed block.
    EXPECT_TRUE(battleObjectPool().isActive());
    EXPECT_EQ(std::string(battleObjectPool().name()), "LObject");
    // The pool may use larger blocks than asked for, but not smaller ones.
    EXPECT_GE(battleObjectPool().blockSize(), BATTLE_OBJECT_BLOCK_SIZE);
    EXPECT_EQ(objectPoolConfigs().size(), 32u);

    // A manager whose allocation fails stays null, and the run goes on.
    app->term();
    app.reset();
    // An empty reference plays the part of a failed allocation. The factory is changed while no
    // application exists, and the next startApp() builds one from it. The event camera is created
    // after the object manager, so finding it shows that initialisation went past the failure.
    factory.objectManager = [] { return RRef<ObjectManager>(); };
    startApp();
    EXPECT_FALSE(app->objectManager());
    EXPECT_TRUE(app->eventCamera());
}

TEST_F(GameAppTest, WithoutAnAdapterTheWindowOperationsDoNothing) {
    startApp();
    EXPECT_EQ(app->windowScale(), 1.0f);
    EXPECT_FALSE(app->isFullScreen());
    app->setWindowedMode(2.0f);
    // Having no adapter is a state of its own, apart from an adapter that refuses vertical sync,
    // which gives PACING_SLEEP in the next test.
    EXPECT_EQ(app->framePacing(), RAppBase::PACING_NONE);
    EXPECT_FALSE(has(log->events(), "init setVSync") && app->framePacing() != 0);
}

TEST_F(GameAppTest, VerticalSyncDecidesThePacing) {
    struct Case {
        bool accepted;
        std::int32_t pacing;
    };
    for (const Case c : {Case{true, RAppBase::PACING_VSYNC}, Case{false, RAppBase::PACING_SLEEP}}) {
        RRecordingAdapter adapter;
        // The answer has to be set before startApp(), since vertical sync is requested during
        // initialisation.
        adapter.setVSyncAccepted(c.accepted);
        startApp(&adapter);
        EXPECT_EQ(app->framePacing(), c.pacing) << c.accepted;
        app->setWindowedMode(1.5f);
        // The size stays at 1280x720, the same as the fixture's layout; the scale of 1.5 is passed
        // beside it, once per axis, and not multiplied in.
        EXPECT_EQ(adapter.count("setWindowed(1280,720,1.5,1.5)"), 1);
        EXPECT_EQ(app->windowScale(), 1.5f);
        // The adapter is local to this pass of the loop, so the application must let go of it
        // before the pass ends, or it would hold a dangling pointer.
        app->term();
        app.reset();
    }
}

TEST_F(GameAppTest, AFailedSessionManagerOrMatchmakerStartLeavesTheGameOffline) {
    struct Case {
        const char* name;
        bool sessionFails;
        bool matchmakerFails;
        bool offline;
    };
    const Case cases[] = {
        {"everything starts", false, false, false},
        {"the session manager fails", true, false, true},
        {"the matchmaker fails", false, true, true},
    };
    for (const Case& c : cases) {
        // Both switches are set in each case, so a failure asked for in one does not carry over
        // into the next.
        setSessionManagerStartFails(c.sessionFails);
        setMatchmakerInitializeFails(c.matchmakerFails);
        startApp();
        EXPECT_EQ(app->noNetSession(), c.offline) << c.name;
        // The run goes on: every later step ran.
        EXPECT_EQ(eventsWithPrefix("init ").size(), INIT_ORDER.size()) << c.name;
        app->term();
        app.reset();
    }
    // The switches live outside the fixture; left on, they would put later tests offline.
    setSessionManagerStartFails(false);
    setMatchmakerInitializeFails(false);
}

// Started while the platform service is down.
class OfflineGameAppTest : public GameAppTest {
protected:
    // The switch comes before the base set-up because the platform is started there; set
    // afterwards, it would come too late.
    void SetUp() override {
        kq::platform::setOnlineServiceStartFails(true);
        GameAppTest::SetUp();
    }
    // The service is restored after the base teardown, so it stays down for the whole life of the
    // application and is back for the next test.
    void TearDown() override {
        GameAppTest::TearDown();
        kq::platform::setOnlineServiceStartFails(false);
    }
};

TEST_F(OfflineGameAppTest, NoPlatformServiceMeansNoNetSessionAndNoRemoteSave) {
    // Guards the premise: with the service up, the checks below would say nothing about running
    // without it.
    ASSERT_FALSE(platformState().platformServiceUp);
    startApp();
    EXPECT_TRUE(app->noNetSession());
    // Shutdown is run here and not left to TearDown(), which discards the log, so that the events
    // below cover it too.
    app->term();
    const std::vector<std::string> events = log->events();
    EXPECT_FALSE(has(events, "savedata_steam::resetState"));
    EXPECT_FALSE(has(events, "savedata_steam::stopThread"));
}

// The document under the data root, as the writers make it.
class AppInfoDocument : public GameAppTest {
protected:
    // Both document forms go under the same .rson name, so the reader cannot tell JSON from RSON
    // by the extension. Binary mode keeps the bytes as encoded, and the temporary stream closes at
    // the end of the statement, so the file is complete when put() returns.
    void put(const RRef<RMemBlock>& block) {
        ASSERT_TRUE(block);
        const std::filesystem::path path = folder / "fsroot" / "common" / "app_info.rson";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(block->data()), block->size());
    }
};

TEST_F(AppInfoDocument, TheThreeValuesAreReadWhateverFormTheDocumentTakes) {
    const AppInfo full{u"1.02", u"3.4.5", 77};
    struct Case {
        const char* name;
        std::function<RRef<RMemBlock>()> document; // null: no file
        std::u16string version;
        std::u16string kqlib;
        std::int32_t id;
    };
    // A missing document and one holding a plain false give the same result: empty texts and the
    // id 65535. A table that merely lacks the id gives 0 instead, and its absent library version
    // reads as empty text. An id stored as the text "123" is converted to the number 123.
    const Case cases[] = {
        {"missing", nullptr, u"", u"", 65535},
        {"the boolean false", [] { return encodeDocument(RVariant(false), DocumentForm::rson); },
         u"", u"", 65535},
        {"without the id",
         [] {
             RVariant tree;
             tree.setEmptyTable();
             tree.set(u"version", RVariant(u"2.0"));
             return encodeDocument(tree, DocumentForm::rson);
         },
         u"2.0", u"", 0},
        {"the id as digits",
         [] {
             RVariant tree = appInfoTree(AppInfo{u"2.1", u"k", 0});
             tree.set(u"netPlayVersionId", RVariant(u"123"));
             return encodeDocument(tree, DocumentForm::rson);
         },
         u"2.1", u"k", 123},
        {"full in RSON", [&] { return writeAppInfoDocument(full, DocumentForm::rson); }, u"1.02",
         u"3.4.5", 77},
        {"full in JSON", [&] { return writeAppInfoDocument(full, DocumentForm::jsonText); },
         u"1.02", u"3.4.5", 77},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so the previous document is removed first; otherwise a case
        // without a file would read the one before it.
        std::filesystem::remove_all(folder / "fsroot" / "common");
        if (c.document)
            put(c.document());
        // The document is read during initialisation, so each case needs a new application to see
        // its own file.
        startApp();
        EXPECT_EQ(app->versionText(), c.version) << c.name;
        EXPECT_EQ(app->kqlibVersionText(), c.kqlib) << c.name;
        EXPECT_EQ(app->netPlayVersionId(), c.id) << c.name;
        app->term();
        app.reset();
    }
}

} // namespace
