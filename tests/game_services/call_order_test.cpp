// The battle, fighter and interface stand-ins record every call the application makes, with
// its argument where it has one, in the order made; their answers are the empty ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/call_log.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character_loader.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_manager.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/button_guide.h"
#include "tests/support/small_heaps.h"

static_assert(fitsBattleObjectBlock<char[BATTLE_OBJECT_BLOCK_SIZE]>);
// One byte over the limit must be refused, which pins the comparison as inclusive on both sides of
// the edge.
static_assert(!fitsBattleObjectBlock<char[BATTLE_OBJECT_BLOCK_SIZE + 1]>);

TEST(StandInCalls, BattleServicesRecordInOrder) {
    // The object manager comes from heap 0 while its pool is inactive.
    SmallHeaps heaps;
    // Both references are declared after the heaps, so they are destroyed first and the objects go
    // back while heap 0 still exists.
    RRef<ObjectManager> objects(new ObjectManager);
    ASSERT_TRUE(objects);
    RRef<CharacterLoader> characters(new CharacterLoader);
    // Opened only now, so that the list starts with init() and holds nothing from the construction
    // above.
    CallLog log;

    characters->init();
    objects->resetForBattle();
    resetCollisionWorld();
    // The highest slot index shows up as 255 in the expected list, so SLOT_COUNT is 256 here.
    EXPECT_FALSE(characters->findSlotByKey(CharacterLoader::SLOT_COUNT - 1));
    characters->poll();
    objects->render();
    objects->killAll();
    characters->dropRoundAssets();
    objects->releaseFighters();
    objects->destroyAll();
    characters->shutdown();

    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "CharacterLoader::init",
                               "ObjectManager::resetForBattle",
                               "resetCollisionWorld",
                               "CharacterLoader::findSlotByKey(255)",
                               "CharacterLoader::poll",
                               "ObjectManager::render",
                               "ObjectManager::killAll",
                               "CharacterLoader::dropRoundAssets",
                               "ObjectManager::releaseFighters",
                               "ObjectManager::destroyAll",
                               "CharacterLoader::shutdown",
                           }));
}

TEST(StandInCalls, InterfaceServicesRecordInOrder) {
    // The log must outlive the inner block: the two gauge destructors at the end of that block are
    // part of the expected list.
    CallLog log;
    {
        auto guide = std::make_unique<ButtonGuide>(ButtonGuide::LANGUAGE_ENGLISH);
        auto window = std::make_unique<AdvMessageWindow>();
        // The gauges are plain locals, so they die at the closing brace in reverse order of
        // declaration: bottom first, then upper, after the two delete passes.
        LBgTask_gaugeUpper upper;
        LBgTask_gaugeBottom bottom;
        window->build();
        updateNodeBehaviors();
        updateLayerBehaviors();
        updateAllLayers();
        window->update();
        upper.update();
        bottom.update();
        advanceNodeBehaviors(1.0f);
        advanceLayerBehaviors(1.0f);
        advanceAllLayers(1.0f);
        window->close();
        // Window and guide are dropped by hand so that their destructors come before the delete
        // passes; left to the end of the block they would be recorded after them.
        window.reset();
        guide.reset();
        deleteAllLayerBehaviors();
        deleteAllNodeBehaviors();
    }
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "ButtonGuide::ButtonGuide",
                               "AdvMessageWindow::build",
                               "updateNodeBehaviors",
                               "updateLayerBehaviors",
                               "updateAllLayers",
                               "AdvMessageWindow::update",
                               "LBgTask_gaugeUpper::update",
                               "LBgTask_gaugeBottom::update",
                               "advanceNodeBehaviors",
                               "advanceLayerBehaviors",
                               "advanceAllLayers",
                               "AdvMessageWindow::close",
                               "AdvMessageWindow::~AdvMessageWindow",
                               "ButtonGuide::~ButtonGuide",
                               "deleteAllLayerBehaviors",
                               "deleteAllNodeBehaviors",
                               "LBgTask_gaugeBottom::~LBgTask_gaugeBottom",
                               "LBgTask_gaugeUpper::~LBgTask_gaugeUpper",
                           }));
}
