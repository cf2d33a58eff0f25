// The spawner frame of the character units: merging the fillers' tables, the launch effect and
// the child shots' contact relay.
#include "game/characters/shots/spawn_frame.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/vec3.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"

namespace {

// Merges spawner tables, ties a launch effect to a shot and passes a child shot's contacts up to
// its parent. Merging visits the entries through member pointers, so one template serves both the
// shot and the effect table. An entry set by two fillers is printed to stderr with its table's
// name before the process aborts. The launch effect and the relay work on live shots and refer to
// related objects by handle.
[[noreturn]] void spawnFrameFilledTwice(const char* table, const char* entry) {
    std::fprintf(stderr, "spawner fill: entry %s of the %s spawner table filled by two fillers\n",
                 entry, table);
    std::abort();
}

// Each filler over an empty table, its entries merged into the result; an entry the result
// already holds stops the process.
template <class Table, class Filler, class ForEach>
Table spawnFrameCollect(std::span<const Filler> fillers, const char* tableName, ForEach forEach) {
    Table result;
    for (const Filler fill : fillers) {
        // A fresh table for each filler is what makes a double fill visible: on a shared table the
        // second filler would overwrite the first before anything could compare them.
        Table filled;
        fill(filled);
        forEach([&](const char* entry, auto member) {
            if (!(filled.*member))
                return;
            if (result.*member)
                spawnFrameFilledTwice(tableName, entry);
            result.*member = filled.*member;
        });
    }
    return result;
}

} // namespace

ShotSpawnerTable collectShotSpawners(std::span<const ShotSpawnerFiller> fillers) {
    return spawnFrameCollect<ShotSpawnerTable>(
        fillers, "shot", [](auto&& visit) { forEachShotSpawnerEntry(visit); });
}

EffectSpawnerTable collectEffectSpawners(std::span<const EffectSpawnerFiller> fillers) {
    return spawnFrameCollect<EffectSpawnerTable>(
        fillers, "effect", [](auto&& visit) { forEachEffectSpawnerEntry(visit); });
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
    // These are plain copies, zeros included, so the parent ends up with the child's three values
    // and not with a merge of both.
    parent->clashPartner = child->clashPartner;
    parent->guardedTarget = child->guardedTarget;
    parent->damagedTarget = child->damagedTarget;
}
