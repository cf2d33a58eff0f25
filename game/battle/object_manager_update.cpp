// The object manager's per-step passes: the update (phases 5 to 10), the post-update (hit,
// request and sync passes, phase 13, ageing, removal) and the hit-stop step they call.
#include "game/battle/object_manager.h"

#include <initializer_list>
#include <iterator>

#include "game/battle/battle_app_access.h"
#include "game/battle/object_table.h"
#include "platform/float_environment.h"

namespace {

constexpr std::uint8_t EARLY_PASS_FIRST_PHASE = 5;
constexpr std::uint8_t EARLY_PASS_LAST_PHASE = 9;

bool phasesLocked() {
    return battleLockWord() == BATTLE_LOCK_PHASES;
}

// Whether the object holds any counter above 0 (what the hit-stop step calls "left").
bool holdsStopCounter(const LObject& object) {
    return object.freezeCount > 0 || object.hitStopCount > 0 || object.hitStopCount2 > 0;
}

// The deferred request value: one more when it is above 0.
std::int32_t requestedValue(std::int16_t request) {
    return request > 0 ? request + 1 : request;
}

// Applies one deferred request (mode 1 set, 2 keep the larger, 3 add) to counter; false when
// no request was pending.
bool applyDeferredRequest(std::uint8_t mode, std::int16_t request, std::int16_t& counter) {
    const std::int32_t v = requestedValue(request);
    std::int32_t result = counter;
    switch (mode) {
    case LObject::REQUEST_SET:
        result = v;
        break;
    case LObject::REQUEST_KEEP_LARGER:
        result = v > counter ? v : counter;
        break;
    case LObject::REQUEST_ADD:
        result = counter + v;
        break;
    default:
        return false;
    }
    // Sums stay within the counter's range instead of wrapping to a negative count.
    if (result > 32767)
        result = 32767;
    if (result < -32768)
        result = -32768;
    counter = static_cast<std::int16_t>(result);
    return true;
}

// One object's share of a hit-stop step; true when a counter is left above 0. The freeze
// counter ticks only at the end of the post-update (phase 0) and holds the hit-stop counters
// while it runs; the hit-stop counters tick when the call matches the recorded source.
bool stepObjectHitStop(LObject& object, bool freezeTicks, bool countersTick) {
    if (object.freezeCount > 0) {
        if (freezeTicks)
            --object.freezeCount;
        return object.freezeCount > 0;
    }
    bool left = false;
    for (std::int16_t* counter : {&object.hitStopCount, &object.hitStopCount2}) {
        if (*counter > 0 && countersTick)
            --*counter;
        left |= *counter > 0;
    }
    return left;
}

} // namespace

void ObjectManager::update() {
#ifndef NDEBUG
    // Every peer must compute the step with the same rounding: a library or driver that left
    // the control word changed would make this machine's battle drift from the other's.
    kq::platform::checkFloatEnvironment("battle logic step");
#endif
    if (phasesLocked())
        return;
    runEarlyPass(playerEntries);
    runEarlyPass(partnerEntries);
    if (phasesLocked())
        return;
    runGeneralPhase(&LObject::phase5, true, true);
    runGeneralPhase(&LObject::phase6, false, true);
    runGeneralPhase(&LObject::phase7, false, true);
    runGeneralPhase(&LObject::phase8, false, true);
    runGeneralPhase(&LObject::phase9, false, true);
    runGeneralPhase(&LObject::phase10, false, false);
    if (phasesLocked())
        return;
    for (std::uint32_t(*entries)[2] : {&playerEntries, &partnerEntries}) {
        for (const std::uint32_t handle : *entries) {
            if (LObject* object = objectFromHandle(handle))
                object->objectFlags &= static_cast<std::uint8_t>(~LObject::FLAG_PHASES_DONE);
        }
    }
}

// Phases 5 to 9 of the pair, each phase for both entries (frameToggle's first) before the
// next; every phase tests dead and phasesDone again, so an object killed in one phase runs no
// later one. Both objects are then marked, so the general pass skips their phases 5 to 9.
void ObjectManager::runEarlyPass(std::uint32_t (&entries)[2]) {
    static constexpr PhaseSlot SLOTS[] = {&LObject::phase5, &LObject::phase6, &LObject::phase7,
                                          &LObject::phase8, &LObject::phase9};
    static_assert(std::size(SLOTS) == EARLY_PASS_LAST_PHASE - EARLY_PASS_FIRST_PHASE + 1);
    const int first = frameToggle != 0 ? 1 : 0;
    for (std::size_t phase = 0; phase < std::size(SLOTS); ++phase) {
        currentPhase = PHASE_UPDATE;
        for (const int index : {first, 1 - first}) {
            LObject* object = objectFromHandle(entries[index]);
            if (!object || object->isDead() || object->hasPhasesDone())
                continue;
            if (phase == 0)
                stepHitStop(PHASE_UPDATE, object->handle);
            (object->*SLOTS[phase])();
        }
    }
    for (const std::uint32_t handle : entries) {
        if (LObject* object = objectFromHandle(handle))
            object->objectFlags |= LObject::FLAG_PHASES_DONE;
    }
}

void ObjectManager::runGeneralPhase(PhaseSlot slot, bool stepsHitStop, bool skipsPhasesDone) {
    currentPhase = PHASE_UPDATE;
    for (const std::uint32_t handle : objectList) {
        LObject* object = objectFromHandle(handle);
        if (!object || object->isDead() || (skipsPhasesDone && object->hasPhasesDone()))
            continue;
        if (stepsHitStop)
            stepHitStop(PHASE_UPDATE, object->handle);
        (object->*slot)();
    }
}

void ObjectManager::postUpdate() {
    currentPhase = PHASE_UPDATE;
    if (!phasesLocked()) {
        for (const std::uint32_t handle : objectList) {
            LObject* object = objectFromHandle(handle);
            if (object && !object->isDead())
                object->hitPhase();
        }
    }
    currentPhase = PHASE_REQUESTS;
    if (!phasesLocked()) {
        for (const std::uint32_t handle : objectList) {
            LObject* object = objectFromHandle(handle);
            if (object && !object->isDead()) {
                stepHitStop(PHASE_REQUESTS, object->handle);
                applyRequests(*object);
            }
        }
    }
    currentPhase = PHASE_SYNC;
    for (const std::uint32_t handle : objectList) {
        LObject* object = objectFromHandle(handle);
        if (!object || object->isDead())
            continue;
        object->syncPhase();
        if (!phasesLocked()) {
            stepHitStop(PHASE_SYNC, object->handle);
            object->phase13();
        }
        // Ages also while the phases are locked; the count wraps as a 16-bit number.
        object->age = static_cast<std::int16_t>(object->age + 1);
    }
    currentPhase = PHASE_NONE;
    stepHitStop(PHASE_NONE, 0);
    if (!hitStopSourceSet) {
        const std::int32_t next = frameToggle + 1;
        frameToggle = next < 0 ? 1 : (next >= 2 ? 0 : next);
    }
    removeDeadObjects();
    ++frameCounter;
}

// The two deferred requests become counters; each one applied records the object as the
// hit-stop source of the request pass.
void ObjectManager::applyRequests(LObject& object) {
    const bool wasStopped = holdsStopCounter(object);
    if (applyDeferredRequest(object.hitStopRequestMode(), object.hitStopRequest,
                             object.hitStopCount)) {
        object.setHitStopRequestMode(LObject::REQUEST_NONE);
        setHitStopSource(PHASE_REQUESTS, object.handle);
    }
    if (applyDeferredRequest(object.hitStopRequestMode2, object.hitStopRequest2,
                             object.hitStopCount2)) {
        object.hitStopRequestMode2 = LObject::REQUEST_NONE;
        setHitStopSource(PHASE_REQUESTS, object.handle);
    }
    const bool isStopped = holdsStopCounter(object);
    if (m_countedAtSerial == hitStopChangeSerial() && wasStopped != isStopped)
        m_stoppedObjects += isStopped ? 1 : -1;
}

void ObjectManager::setHitStopStepping(HitStopStepping stepping) {
    m_stepping = stepping;
    // Nothing was counted under the walking form.
    m_countedAtSerial = hitStopChangeSerial() - 1;
}

// The call from phase p for handle h. For every listed, live, not dead object while the lock
// word is not 3: a running freeze ticks only when p is 0 and holds the hit-stop counters; else
// each hit-stop counter above 0 ticks when p is the source's phase and h is 0 or the source's
// object. A counter still above 0 after the call, ticked or not, is "left"; when none is left
// the source is dropped. So without a source every counter ticks at the end of the
// post-update (0, 0); with one, all tick when the same phase reaches the source's object.
//
// The walking form visits the list in every call. The counted form walks only in the calls
// that can move a counter (p = 0, or (p, h) matching the source) and rebuilds its count of
// stopped objects there; every other call only reads the count, so a step costs a few walks
// instead of one per object.
void ObjectManager::stepHitStop(std::int32_t phase, std::uint32_t handle) {
    if (m_stepping == HitStopStepping::WALKING) {
        stepHitStopWalking(phase, handle);
        return;
    }
    const bool sourceRecorded =
        hitStopSourcePhase != 0 || hitStopSourceHandle != 0 || hitStopSourceSet != 0;
    if (phasesLocked()) {
        // No object takes part, so nothing is left.
        if (sourceRecorded)
            clearHitStopSource();
        return;
    }
    const bool countersTick =
        phase == hitStopSourcePhase && (handle == 0 || handle == hitStopSourceHandle);
    if (phase == PHASE_NONE || countersTick) {
        std::int32_t stopped = 0;
        for (const std::uint32_t entry : objectList) {
            LObject* object = objectFromHandle(entry);
            if (object && !object->isDead() &&
                stepObjectHitStop(*object, phase == PHASE_NONE, countersTick))
                ++stopped;
        }
        m_stoppedObjects = stopped;
        m_countedAtSerial = hitStopChangeSerial();
    } else if (!sourceRecorded) {
        return;
    } else if (m_countedAtSerial != hitStopChangeSerial()) {
        m_stoppedObjects = countStoppedObjects();
        m_countedAtSerial = hitStopChangeSerial();
    }
    if (m_stoppedObjects == 0)
        clearHitStopSource();
}

void ObjectManager::stepHitStopWalking(std::int32_t phase, std::uint32_t handle) {
    const bool locked = phasesLocked();
    const bool countersTick =
        phase == hitStopSourcePhase && (handle == 0 || handle == hitStopSourceHandle);
    bool left = false;
    for (const std::uint32_t entry : objectList) {
        LObject* object = objectFromHandle(entry);
        if (!object || object->isDead() || locked)
            continue;
        left |= stepObjectHitStop(*object, phase == PHASE_NONE, countersTick);
    }
    if (!left)
        clearHitStopSource();
}

void ObjectManager::clearHitStopSource() {
    hitStopSourcePhase = 0;
    hitStopSourceHandle = 0;
    hitStopSourceSet = 0;
}

std::int32_t ObjectManager::countStoppedObjects() const {
    std::int32_t stopped = 0;
    for (const std::uint32_t entry : objectList) {
        const LObject* object = objectFromHandle(entry);
        if (object && !object->isDead() && holdsStopCounter(*object))
            ++stopped;
    }
    return stopped;
}
