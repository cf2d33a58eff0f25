// The object manager's ends of objects: the kills (with the knock-out question), the removal of
// dead objects, the battle's reset and teardown, and the round's end for the fighters.
#include "game/battle/object_manager.h"

#include <algorithm>

#include "engine/core/call_log.h"
#include "engine/media/game_sound.h"
#include "engine/scene/node.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/cpu_think_counter.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// Takes the object's own reference, not a copy, so the release acts on the field itself. The scene
// is stopped first, while the reference still leads to it; an empty reference skips only the stop.
void stopAndReleaseScene(RRef<RSceneNode>& scene) {
    if (scene)
        scene->stop();
    releaseNodeTree(scene);
}

} // namespace

void killObject(LObject* object) {
    if (!object)
        return;
    if (RunningBattleMode* mode = battleModeLink()) {
        if (LCharacter* fighter = LObject::asCharacter(object)) {
            // A refusal leaves the fighter as it was and the serial unmoved, so after
            // killEverything or killAll a fighter may still be alive while the link is set.
            if (!mode->checkKnockOut(fighter))
                return;
        }
    }
    object->kill();
    noteHitStopStateChanged();
}

void ObjectManager::killEffects() {
    for (const std::uint32_t handle : objectList) {
        LEffect* effect = LObject::asEffect(objectFromHandle(handle));
        if (!effect)
            continue;
        // stopSe leaves the protected ids playing.
        stopSe(effect->soundId);
        stopAndReleaseScene(effect->attachedScene);
        // The handle keeps its list entry, so the walk is not disturbed; removeDeadObjects clears
        // the entry later.
        killObject(effect);
    }
}

void ObjectManager::killShots() {
    for (const std::uint32_t handle : objectList) {
        LShot* shot = LObject::asShot(objectFromHandle(handle));
        if (!shot)
            continue;
        stopAndReleaseScene(shot->attachedScene);
        killObject(shot);
    }
}

// Goes by table slot to reach objects that have no list entry. Empty slots give null, which
// killObject ignores.
void ObjectManager::killEverything() {
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        killObject(objectInSlot(slot));
}

void ObjectManager::killAll() {
    recordCall("ObjectManager::killAll");
    killAllUnrecorded();
}

// Shared by killAll and destroyAllUnrecorded so that the call log gets only the outer call.
// Effects and shots still hold their table slots when killEverything runs, so kill() must bear a
// second call on the same object.
void ObjectManager::killAllUnrecorded() {
    killEffects();
    killShots();
    killEverything();
    clearPriorityAndSource();
}

// Leaves objectList alone: after a kill of everything, the list is the only way by which
// removeDeadObjects can still find the dead objects.
void ObjectManager::clearPriorityAndSource() {
    std::fill(std::begin(playerEntries), std::end(playerEntries), 0u);
    std::fill(std::begin(partnerEntries), std::end(partnerEntries), 0u);
    std::fill(std::begin(extraHandles), std::end(extraHandles), 0u);
    hitStopSourceSet = 0;
    frameToggle = 0;
    currentPhase = PHASE_NONE;
    hitStopSourcePhase = 0;
    hitStopSourceHandle = 0;
}

// Deletes the entry's object when it is live and dead. An object found through a priority or
// extra entry also leaves the list, so that its list entry can be reused.
void ObjectManager::removeDeadEntry(std::uint32_t& entry, bool clearsListEntry) {
    // Copied because entry is zeroed below, while the search through the list still needs the old
    // value.
    const std::uint32_t handle = entry;
    LObject* object = objectFromHandle(handle);
    if (!object || !object->isDead())
        return;
    // The handle is given up before the delete, so by the time the destructor runs it no longer
    // leads to the object.
    freeObjectHandle(handle);
    object->handle = 0;
    delete object;
    entry = 0;
    if (clearsListEntry)
        std::replace(std::begin(objectList), std::end(objectList), handle, 0u);
}

bool ObjectManager::removeObjectNow(LObject* object) {
    // The handle has to lead back to this very object; otherwise the clearing below could strike
    // out entries that belong to another one.
    if (!object || object->handle == 0 || objectFromHandle(object->handle) != object)
        return false;
    const std::uint32_t handle = object->handle;
    std::replace(std::begin(objectList), std::end(objectList), handle, 0u);
    for (std::uint32_t(*entries)[2] : {&playerEntries, &partnerEntries})
        std::replace(std::begin(*entries), std::end(*entries), handle, 0u);
    std::replace(std::begin(extraHandles), std::end(extraHandles), handle, 0u);
    if (hitStopSourceSet && hitStopSourceHandle == handle)
        clearHitStopSource();
    // Slot 4 directly: killObject would ask the battle mode about a fighter that never fought.
    object->kill();
    // Follows kill() so that the handle still resolves while the nodes are being detached.
    freeObjectHandle(handle);
    object->handle = 0;
    delete object;
    // The object may have been counted as stopped; without this, m_stoppedObjects would stay one
    // too high. removeDeadEntry needs no such call, because dead objects are not part of that
    // count.
    noteHitStopStateChanged();
    return true;
}

// The list comes last. Were it first, a dead player would be deleted through its list entry and
// playerEntries would keep a handle already freed.
void ObjectManager::removeDeadObjects() {
    for (std::uint32_t(*entries)[2] : {&playerEntries, &partnerEntries}) {
        for (std::uint32_t& entry : *entries)
            removeDeadEntry(entry, true);
    }
    for (std::uint32_t& entry : extraHandles)
        removeDeadEntry(entry, true);
    for (std::uint32_t& entry : objectList)
        removeDeadEntry(entry, false);
}

void ObjectManager::destroyAll() {
    recordCall("ObjectManager::destroyAll");
    destroyAllUnrecorded();
}

// With the link unset no fighter's removal reaches the knock-out check.
void ObjectManager::destroyAllUnrecorded() {
    // Saved and put back afterwards, so the teardown leaves the battle-mode link as it found it.
    RunningBattleMode* const link = battleModeLink();
    setBattleModeLink(nullptr);
    killAllUnrecorded();
    removeDeadObjects();
    setBattleModeLink(link);
    std::fill(std::begin(objectList), std::end(objectList), 0u);
    clearPriorityAndSource();
    battleActive = 0;
    frameCounter = 0;
    m_stoppedObjects = 0;
    // Taken after the kills, since each of them moves the serial. The count of 0 set above is then
    // valid for this serial and the next counted step can use it.
    m_countedAtSerial = hitStopChangeSerial();
}

void ObjectManager::resetForBattle() {
    recordCall("ObjectManager::resetForBattle");
    // Objects made outside an active battle are destroyed too: zeroing the table alone would
    // lose them.
    const bool holdsObjects = std::any_of(std::begin(objectList), std::end(objectList),
                                          [](std::uint32_t handle) { return handle != 0; });
    if (battleActive || holdsObjects)
        destroyAllUnrecorded();
    // Must follow the teardown, which finds the objects through their handles in this table.
    clearObjectTable();
    resetCpuThinkCounter();
    std::fill(std::begin(objectList), std::end(objectList), 0u);
    clearPriorityAndSource();
    frameCounter = 0;
    battleActive = 1;
    m_stoppedObjects = 0;
    m_countedAtSerial = hitStopChangeSerial();
}

void ObjectManager::releaseFighters() {
    recordCall("ObjectManager::releaseFighters");
    for (std::uint32_t(*entries)[2] : {&playerEntries, &partnerEntries}) {
        for (std::uint32_t& entry : *entries) {
            LCharacter* fighter = LObject::asCharacter(objectFromHandle(entry));
            // A fighter at 0 HP is not sent into the round-end state but loses its entry all the
            // same. The entry is cleared after the call, so the fighter is still registered while
            // it changes state.
            if (fighter && fighter->hp > 0)
                fighterEnterRoundEndState(*fighter);
            entry = 0;
        }
    }
}

void ObjectManager::refaceFighters() {
    // Walks a copy of the entries, so a state change that touched them would not disturb the loop.
    // After releaseFighters the copy is empty and nothing happens.
    for (const std::uint32_t handle : priorityHandles()) {
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        if (!fighter)
            continue;
        // The choice rests on fighterKind, not on which pair of entries the handle came from.
        if (fighter->fighterKind == LCharacter::KIND_PARTNER)
            fighterEnterStandAsPartner(*fighter);
        else
            fighterEnterStand(*fighter);
    }
}
