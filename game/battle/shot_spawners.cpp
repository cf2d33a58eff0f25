#include "game/battle/shot_spawners.h"

#include "engine/core/object.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"

namespace {

ShotSpawnerTable theShotSpawners;

// spawnerState float 0 of the stand-in: the distance travelled so far.
constexpr std::int32_t STAND_IN_DISTANCE_FLOAT = 0;

} // namespace

void setShotSpawners(const ShotSpawnerTable& table) {
    theShotSpawners = table;
}

const ShotSpawnerTable& shotSpawners() {
    return theShotSpawners;
}

bool shotIdHasStandIn(std::int32_t shotId) {
    return shotId == 7 || (shotId >= 17 && shotId <= 26) || shotId == 40 ||
           (shotId >= 60 && shotId <= 69);
}

LShot* spawnStandInShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    if (handleOut)
        *handleOut = 0;
    const RRef<ObjectManager> manager = battleObjectManager();
    if (!manager)
        return nullptr;
    const std::uint32_t handle = manager->create(OBJTYPE_SHOT, name, &LShot::update, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    LShot* shot = LObject::asShot(objectFromHandle(handle));
    if (!shot)
        return nullptr;
    LShot::init(shot, request);
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onMove = &standInShotMove;
    if (handleOut)
        *handleOut = handle;
    return shot;
}

void standInShotMove(LShot* shot) {
    if (!shot)
        return;
    // Accelerates up to the limit; a speed the request set above it is left alone.
    if (shot->acceleration > 0.0f && shot->speed < shot->maxSpeed) {
        shot->speed += shot->acceleration;
        if (shot->speed > shot->maxSpeed)
            shot->speed = shot->maxSpeed;
    }
    shot->position.x += shot->knockDirection.x * shot->speed;
    shot->position.y += shot->knockDirection.y * shot->speed;
    shot->position.z += shot->knockDirection.z * shot->speed;
    const float travelled = shot->spawnerFloat(STAND_IN_DISTANCE_FLOAT) + shot->speed;
    shot->setSpawnerFloat(STAND_IN_DISTANCE_FLOAT, travelled);
    if (travelled >= shot->range)
        shot->lifeState = LObject::LIFE_FINISHED;
}
