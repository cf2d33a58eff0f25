// Test fixture for the game application: the platform, heaps large enough for the object pools,
// a file system over a fresh working folder, the graphics state, a matchmaker, a call log, and
// a game application over recording fakes of the worlds, screens and net play.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/app/program_event_log.h"
#include "engine/core/call_log.h"
#include "engine/core/file_system.h"
#include "engine/core/mem_pool.h"
#include "engine/core/platform_state.h"
#include "engine/core/utf.h"
#include "engine/online/matchmaker.h"
#include "engine/render/graphics_system.h"
#include "engine/render/recording_adapter.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/netplay/net_play_session.h"
#include "tests/support/small_heaps.h"

// Records every pass as "drawWorld(1)", "updateScreen(2)", "setDepthTest(0)", ...
class RecordingPasses : public FrameDrawPasses {
public:
    bool backgroundHasObjects = false;

    void updateWorld(int world) override { recordCall("updateWorld", world); }
    void collectWorld(int world, float) override { recordCall("collectWorld", world); }
    void drawWorld(int world) override { recordCall("drawWorld", world); }
    bool screenHasObjects(int screen) override {
        return screen != BACKGROUND_SCREEN || backgroundHasObjects;
    }
    void updateScreen(int screen, float) override { recordCall("updateScreen", screen); }
    void drawScreen(int screen) override { recordCall("drawScreen", screen); }
    void beginDistortionPass() override { recordCall("beginDistortionPass"); }
    void setDepthTest(bool on) override { recordCall("setDepthTest", on ? 1 : 0); }
    void clearDepth() override { recordCall("clearDepth"); }
};

// A session whose gate a test opens and closes.
class GatedSession : public NetPlaySession {
public:
    static inline bool open = true;
    bool frameGate() override {
        NetPlaySession::frameGate();
        return open;
    }
};

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        heaps.emplace(40 << 20, 4 << 20);
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("game_app_test." + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder / "fsroot");
        files.emplace();
        publishFileSystem(&*files);
        ASSERT_TRUE(files->start(utf8ToUtf16(folder.string())));
        graphics.emplace();
        const LayoutRect layout{0, 0, 1280, 720};
        graphics->setScreenLayout(std::span(&layout, 1));
        matchmaker.emplace();
        GatedSession::open = true;
        factory = GameAppFactory::standard();
        factory.netPlaySession = [] { return static_cast<NetPlaySession*>(new GatedSession); };
    }

    void TearDown() override {
        if (app && app->isInitialised())
            app->term();
        app.reset();
        log.reset();
        matchmaker.reset();
        graphics.reset();
        files.reset();
        publishFileSystem(nullptr);
        releaseAllPools();
        heaps.reset();
        shutdownPlatform();
        std::filesystem::remove_all(folder);
    }

    // A game application made with the factory, initialised over the adapter (none: null).
    void startApp(RGraphicApiAdapter* adapter = nullptr) {
        log.emplace();
        app = std::make_unique<GameApp>(factory);
        app->setFrameDrawPasses(&passes);
        app->setSeedClock([] { return std::uint32_t{4242}; });
        ASSERT_TRUE(app->init(0, nullptr, adapter));
    }

    // The recorded events with the given prefix, prefix removed.
    std::vector<std::string> eventsWithPrefix(const std::string& prefix) const {
        std::vector<std::string> kept;
        for (const std::string& event : log->events()) {
            if (event.rfind(prefix, 0) == 0)
                kept.push_back(event.substr(prefix.size()));
        }
        return kept;
    }
    // Whether event occurs in events at all.
    static bool has(const std::vector<std::string>& events, const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // The events recorded since the log was last cleared, then clears it.
    std::vector<std::string> takeEvents() {
        std::vector<std::string> events = log->events();
        log->clear();
        return events;
    }

    std::optional<SmallHeaps> heaps;
    std::filesystem::path folder;
    std::optional<RFileSystem> files;
    std::optional<RGraphicsSystem> graphics;
    std::optional<RMatchmaker> matchmaker;
    std::optional<ProgramEventLog> log;
    RecordingPasses passes;
    GameAppFactory factory;
    std::unique_ptr<GameApp> app;
};
