/*
 * Advances the battle world by one step in a fixed order: the stage focus follows the positions
 * left by the object phases and is ready before the collision pass, and the camera updates last.
 */
#include "game/battle/battle_world_step.h"

#include "game/battle/battle_app_access.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/collision_world.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"

void stepBattleWorld() {
    const RRef<ObjectManager> objects = battleObjectManager();
    const RRef<BGStageManager> stage = battleBgStageManager();
    const RRef<EventCamera> camera = battleEventCamera();
    if (objects)
        objects->update();
    if (stage)
        stage->update();
    runCollisionPass();
    if (objects)
        objects->postUpdate();
    if (camera)
        camera->update();
}
