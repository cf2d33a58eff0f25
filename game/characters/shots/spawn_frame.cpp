// The spawner frame of the character units: merging the fillers' tables, the launch effect and
// the child shots' contact relay.
#include "game/characters/shots/spawn_frame.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/vec3.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"

namespace {

[[noreturn]] void spawnFrameFilledTwice(const char* table, const char* entry) {
    std::fprintf(stderr, "spawner fill: entry %s of the %s spawner table filled by two fillers\n",
                 entry, table);
    std::abort();
}

// Merges every entry that filled sets into result; an entry result already holds stops the
// process.
template <class Table, class ForEach>
void spawnFrameMerge(Table& result, const Table& filled, const char* tableName, ForEach forEach) {
    forEach([&](const char* entry, auto member) {
        if (!(filled.*member))
            return;
        if (result.*member)
            spawnFrameFilledTwice(tableName, entry);
        result.*member = filled.*member;
    });
}

} // namespace

ShotSpawnerTable collectShotSpawners(std::span<const ShotSpawnerFiller> fillers) {
    ShotSpawnerTable result;
    for (const ShotSpawnerFiller fill : fillers) {
        ShotSpawnerTable filled;
        fill(filled);
        spawnFrameMerge(result, filled, "shot",
                        [](auto&& visit) { forEachShotSpawnerEntry(visit); });
    }
    return result;
}

EffectSpawnerTable collectEffectSpawners(std::span<const EffectSpawnerFiller> fillers) {
    EffectSpawnerTable result;
    for (const EffectSpawnerFiller fill : fillers) {
        EffectSpawnerTable filled;
        fill(filled);
        spawnFrameMerge(result, filled, "effect",
                        [](auto&& visit) { forEachEffectSpawnerEntry(visit); });
    }
    return result;
}

void attachLaunchEffect(LShot* shot) {
    if (!shot || shot->request.launchEffectId == 0)
        return;
    const ShotSpawnRequest& request = shot->request;
    const Vec3 at{request.position.x, LAUNCH_EFFECT_HEIGHT, request.position.z};
    shot->linkedEffect = spawnEffectAt(request.launchEffectId, shot->handle, 0, at,
                                       request.facingLeft, LAUNCH_EFFECT_LIFETIME, 0.0f);
}

void relayContactToParent(LShot* child) {
    if (!child)
        return;
    LShot* parent = LObject::asShot(objectFromHandle(child->spawnerLink));
    if (!parent || parent->isDead())
        return;
    parent->clashPartner = child->clashPartner;
    parent->guardedTarget = child->guardedTarget;
    parent->damagedTarget = child->damagedTarget;
}
