/*
 * Builds the surroundings of a battle in order of dependence and takes them down the other way
 * round. The heaps and the battle-object pool come first, then the application, which makes the
 * singletons that the fixture holds references to. Those references are dropped before the
 * application and the heaps.
 */
#include "tests/support/battle/battle_app_fixture.h"

#include <cstdlib>

#include "engine/core/heap_table.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/object_table.h"
#include "game/screens/screen_factory.h"

BattleApp::BattleApp(const GameAppFactory* factory) {
    m_heaps.emplace(MAIN_HEAP_SIZE, OTHER_HEAP_SIZE);
    battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                            BATTLE_OBJECT_BLOCK_SIZE, LOBJECT_BLOCKS_PER_CHUNK);
    clearObjectTable();
    setBattleModeLink(nullptr);
    m_app = std::make_unique<GameApp>(factory ? *factory
                                              : withMatchScreens(GameAppFactory::standard()));
    m_app->createBattleSingletons();
    m_objects = m_app->objectManager();
    m_state = m_app->gameStatManager();
    m_camera = m_app->eventCamera();
    // The accessors dereference these three unchecked, and a constructor cannot end the test with
    // a fatal assertion, so it aborts.
    if (!m_objects || !m_state || !m_camera) {
        ADD_FAILURE() << "the factory made no object manager, game state or camera";
        std::abort();
    }
    m_objects->resetForBattle();
}

BattleApp::~BattleApp() {
    setBattleModeLink(nullptr);
    m_objects->destroyAll();
    clearObjectTable();
    m_objects.reset();
    m_state.reset();
    m_camera.reset();
    m_app.reset();
    // SmallHeaps releases every pool, then the heaps.
    m_heaps.reset();
}
