// The application the battle tests run against: small heaps with the "LObject" pool active, a
// published game application that was never initialised, with its game state and battle
// singletons made through the factory (the real object manager among them), and an object
// table that each fixture starts empty and leaves empty.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/small_heaps.h"

// Made and torn down once per test. Nothing of it survives into the next test: its destructor
// destroys every battle object, clears the object table and the battle-mode link, and releases
// the pools before the heaps.
class BattleApp {
public:
    static constexpr std::size_t MAIN_HEAP_SIZE = 40 << 20;
    // The device heap holds texture pixels: the upper HUD alone keeps two 512 x 256 sheets.
    static constexpr std::size_t OTHER_HEAP_SIZE = 8 << 20;
    static constexpr std::size_t LOBJECT_BLOCKS_PER_CHUNK = 64;

    // factory null: GameAppFactory::standard().
    explicit BattleApp(const GameAppFactory* factory = nullptr);
    ~BattleApp();
    BattleApp(const BattleApp&) = delete;
    BattleApp& operator=(const BattleApp&) = delete;

    GameApp& app() { return *m_app; }
    ObjectManager& objects() { return *m_objects; }
    GameStatManager& state() { return *m_state; }
    EventCamera& camera() { return *m_camera; }

private:
    // The character cache's start-up sets the process-wide default pixel scale; it comes back
    // last.
    SavedPixelScale m_savedPixelScale;
    std::optional<SmallHeaps> m_heaps;
    std::unique_ptr<GameApp> m_app;
    RRef<ObjectManager> m_objects;
    RRef<GameStatManager> m_state;
    RRef<EventCamera> m_camera;
};

// A GoogleTest fixture over a fresh BattleApp.
class BattleTest : public ::testing::Test {
protected:
    void SetUp() override { m_battle.emplace(); }
    void TearDown() override { m_battle.reset(); }

    BattleApp& battle() { return *m_battle; }
    ObjectManager& objects() { return m_battle->objects(); }
    GameStatManager& state() { return m_battle->state(); }

private:
    std::optional<BattleApp> m_battle;
};
