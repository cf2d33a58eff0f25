// The object manager's construction, object creation, fighter registration, hit-stop
// operations, drawing and the computer opponent's incoming-shot test.
#include "game/battle/object_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/mem_pool.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/display.h"
#include "game/battle/effect.h"
#include "game/battle/hit.h"
#include "game/battle/move.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"

namespace {

// Bumped by every operation that changes a hit-stop counter or a dead flag outside the
// manager's own passes; the counted hit-stop step counts afresh when it has moved.
std::uint32_t hitStopWriteSerial = 1;

// The window of findIncomingShot, forward and backward of the fighter's x.
constexpr float INCOMING_WINDOW_FORWARD = 1.8f;
constexpr float INCOMING_WINDOW_BACKWARD = 1.4f;
// Fighters draw with nearest filtering while the zoom lies strictly between these.
constexpr float NEAREST_FILTER_ZOOM_LOW = 0.98f;
constexpr float NEAREST_FILTER_ZOOM_HIGH = 1.02f;

// An id without a case gives null, which create takes as a refusal before any handle is allocated.
LObject* newObjectOfType(std::int32_t typeId) {
    switch (typeId) {
    case OBJTYPE_OBJECT:
        return new LObject;
    case OBJTYPE_MOVE:
        return new LMove;
    case OBJTYPE_DISPLAY:
        return new LDisplay;
    case OBJTYPE_HIT:
        return new LHit;
    case OBJTYPE_CHARACTER:
        return new LCharacter;
    case OBJTYPE_SHOT:
        return new LShot;
    case OBJTYPE_EFFECT:
        return new LEffect;
    default:
        return nullptr;
    }
}

// The fighter must not be in the pair already: addHandleToList only looks for a zero entry, so a
// second call would list the same handle twice. The flag is set only once an entry was found, so a
// refused fighter stays unmarked.
std::int32_t registerInPair(std::uint32_t (&entries)[2], LCharacter* fighter, std::uint8_t flag) {
    if (!fighter)
        return -1;
    const std::int32_t index = addHandleToList(entries, 2, fighter->handle);
    if (index >= 0)
        fighter->fighterFlags |= flag;
    return index;
}

// Handle 0 is turned away first because 0 also marks an empty entry and would match one. Only the
// entry is cleared; the fighterFlags bit set at registration stays on the fighter.
std::int32_t unregisterFromPair(std::uint32_t (&entries)[2], const LObject* object) {
    if (!object || object->handle == 0)
        return -1;
    for (std::int32_t index = 0; index < 2; ++index) {
        if (entries[index] == object->handle) {
            entries[index] = 0;
            return index;
        }
    }
    return -1;
}

// Closes gaps: entries {0, h} put h at index 0, so a position in the list is not an entry index.
// Nothing checks the bound; the four places are enough for one call per pair.
void appendNonzero(PriorityHandleList& list, const std::uint32_t (&entries)[2]) {
    for (const std::uint32_t handle : entries) {
        if (handle != 0)
            list.handles[list.count++] = handle;
    }
}

// Takes the value in 32 bits so that a sum can be limited before it is narrowed: 32760 + 20 =
// 32780 becomes 32767, where a plain cast would wrap to -32756.
std::int16_t clampedCounter(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The look-up's result goes to cast untested, so cast must accept null for an empty entry and
// answer null for an object of another kind.
template <class Kind, class Apply>
void forEachListedKind(const ObjectManager& manager, Kind* (*cast)(LObject*), Apply apply) {
    for (const std::uint32_t handle : manager.objectList) {
        if (Kind* object = cast(objectFromHandle(handle)))
            apply(*object);
    }
}

} // namespace

RMemPool& objectManagerPool() {
    // Built on first use, so an allocation made while other statics are still being constructed
    // already finds the pool.
    static RMemPool pool;
    return pool;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so whoever creates the manager must test the pointer.
void* ObjectManager::operator new(std::size_t size) noexcept {
    return objectManagerPool().allocObject(size);
}

void* ObjectManager::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return objectManagerPool().allocObject(size);
}

void ObjectManager::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

ObjectManager::ObjectManager() {
    std::fill(std::begin(objectList), std::end(objectList), 0u);
    std::fill(std::begin(playerEntries), std::end(playerEntries), 0u);
    std::fill(std::begin(partnerEntries), std::end(partnerEntries), 0u);
    std::fill(std::begin(extraHandles), std::end(extraHandles), 0u);
    // The private fields keep their own initialisers: m_countedAtSerial starts at 0 while
    // hitStopWriteSerial starts at 1, so the two differ and the first counted step counts afresh.
    battleActive = 0;
    hitStopSourceSet = 0;
    frameToggle = 0;
    frameCounter = 0;
    currentPhase = PHASE_NONE;
    hitStopSourcePhase = 0;
    hitStopSourceHandle = 0;
}

ObjectManager::~ObjectManager() {
    std::fill(std::begin(playerEntries), std::end(playerEntries), 0u);
    std::fill(std::begin(partnerEntries), std::end(partnerEntries), 0u);
    std::fill(std::begin(extraHandles), std::end(extraHandles), 0u);
}

std::uint32_t ObjectManager::create(std::int32_t typeId, const char* name, PhaseCallback onPhase8,
                                    PhaseCallback onPhase9, PhaseCallback onPhase10,
                                    PhaseCallback onPhase13, PhaseCallback onPhase5,
                                    PhaseCallback onPhase6, PhaseCallback onPhase7) {
    // An object without a list entry would never be updated or removed, so a full list
    // refuses before anything is made.
    std::uint32_t* entry = std::find(std::begin(objectList), std::end(objectList), 0u);
    // The first zero entry is taken, so a new object can reuse a removed one's place and then be
    // visited before older objects in every walk of the list.
    if (entry == std::end(objectList))
        return 0;
    LObject* object = newObjectOfType(typeId);
    if (!object)
        return 0;
    const std::uint32_t handle = allocObjectHandle(object);
    // At this point neither the table nor the list knows the object, so deleting it is all the
    // undoing needed.
    if (handle == 0) {
        delete object;
        return 0;
    }
    // The parameters arrive in the order 8, 9, 10, 13, 5, 6, 7, not in the order assigned here.
    // They share one type, so a swapped pair would compile without complaint.
    object->onPhase5 = onPhase5;
    object->onPhase6 = onPhase6;
    object->onPhase7 = onPhase7;
    object->onPhase8 = onPhase8;
    object->onPhase9 = onPhase9;
    object->onPhase10 = onPhase10;
    object->onPhase13 = onPhase13;
    object->handle = handle;
    object->setName(name);
    *entry = handle;
    // Runs last so that attach sees an object that already has its callbacks, handle, name and
    // list entry.
    object->attach();
    return handle;
}

std::int32_t ObjectManager::registerPlayer(LCharacter* fighter) {
    return registerInPair(playerEntries, fighter, FIGHTER_FLAG_PLAYER);
}

std::int32_t ObjectManager::registerPartner(LCharacter* fighter) {
    return registerInPair(partnerEntries, fighter, FIGHTER_FLAG_PARTNER);
}

std::int32_t ObjectManager::unregisterPlayer(const LObject* object) {
    return unregisterFromPair(playerEntries, object);
}

std::int32_t ObjectManager::unregisterPartner(const LObject* object) {
    return unregisterFromPair(partnerEntries, object);
}

PriorityHandleList ObjectManager::playerHandles() const {
    PriorityHandleList list;
    appendNonzero(list, playerEntries);
    return list;
}

PriorityHandleList ObjectManager::partnerHandles() const {
    PriorityHandleList list;
    appendNonzero(list, partnerEntries);
    return list;
}

PriorityHandleList ObjectManager::priorityHandles() const {
    PriorityHandleList list;
    appendNonzero(list, playerEntries);
    appendNonzero(list, partnerEntries);
    return list;
}

// With modes 4 and 5 each fighter is judged by its own counter: value 8 in mode 4 takes a fighter
// at 3 to 8 and leaves one at 0 at 0.
void ObjectManager::applyHitStopToFighters(std::int32_t value, std::int32_t mode) {
    forEachListedKind<LCharacter>(*this, &LObject::asCharacter, [&](LCharacter& fighter) {
        applyHitStopToObject(&fighter, value, mode);
    });
}

void ObjectManager::applyHitStopToShots(std::int32_t value, std::int32_t mode) {
    forEachListedKind<LShot>(*this, &LObject::asShot,
                             [&](LShot& shot) { applyHitStopToObject(&shot, value, mode); });
}

void ObjectManager::applyHitStopToEffects(std::int32_t value, std::int32_t mode) {
    forEachListedKind<LEffect>(*this, &LObject::asEffect, [&](LEffect& effect) {
        applyHitStopToObject(&effect, value, mode);
    });
}

// The count is overwritten, not added to, so a second call during a freeze starts it again at its
// full length. One serial change covers the whole walk.
void ObjectManager::freezeAll() {
    for (const std::uint32_t handle : objectList) {
        if (LObject* object = objectFromHandle(handle))
            object->freezeCount = GLOBAL_FREEZE_STEPS;
    }
    noteHitStopStateChanged();
}

void ObjectManager::setHitStopSource(std::int32_t phase, std::uint32_t handle) {
    hitStopSourcePhase = phase;
    hitStopSourceHandle = handle;
    // The flag follows the handle alone: a call with a phase but handle 0 stores the phase and
    // still counts as no source.
    hitStopSourceSet = handle != 0 ? 1 : 0;
}

// The private m_ fields stay out because they describe how stopped objects are counted, not the
// battle itself; choosing the walking or the counted form does not by itself alter the hash.
void ObjectManager::hashInto(StateHasher& hasher) const {
    hasher.addPacked(objectList);
    hasher.addPacked(playerEntries);
    hasher.addPacked(partnerEntries);
    hasher.addPacked(extraHandles);
    hasher.add(battleActive);
    hasher.add(hitStopSourceSet);
    hasher.add(frameToggle);
    hasher.add(frameCounter);
    hasher.add(currentPhase);
    hasher.add(hitStopSourcePhase);
    hasher.add(hitStopSourceHandle);
}

void ObjectManager::render() {
    recordCall("ObjectManager::render");
    const float zoom = battleCameraZoom();
    // One filter is worked out for the whole walk. The comparisons are strict, so a zoom of
    // exactly 0.98f or 1.02f already gives linear filtering.
    const std::int32_t filter = zoom > NEAREST_FILTER_ZOOM_LOW && zoom < NEAREST_FILTER_ZOOM_HIGH
                                    ? LDisplay::TEXTURE_FILTER_NEAREST
                                    : LDisplay::TEXTURE_FILTER_LINEAR;
    for (const std::uint32_t handle : objectList) {
        LObject* object = objectFromHandle(handle);
        if (LCharacter* fighter = LObject::asCharacter(object))
            fighter->textureFilter = filter;
        // Dead objects keep their list entry until the removal pass, so they have to be passed
        // over here. A dead fighter still had its filter updated above.
        if (object && !object->isDead())
            object->render();
    }
}

bool ObjectManager::findIncomingShot(const LCharacter* fighter, std::int32_t team,
                                     float shotDistance, float fighterDistance) const {
    if (!fighter)
        return false;
    const float x = fighter->position.x;
    const bool facingLeft = (fighter->facingFlags & LCharacter::FACING_LEFT) != 0;
    // The longer reach lies on the side the fighter faces: at x = 5 the window is 3.6 to 6.8
    // facing right and 3.2 to 6.4 facing left.
    const float low = x - (facingLeft ? INCOMING_WINDOW_FORWARD : INCOMING_WINDOW_BACKWARD);
    const float high = x + (facingLeft ? INCOMING_WINDOW_BACKWARD : INCOMING_WINDOW_FORWARD);
    for (const std::uint32_t handle : objectList) {
        // Most of the list is empty entries: they are passed over before any look-up.
        const LObject* object = handle != 0 ? objectFromHandle(handle) : nullptr;
        const LHit* hit = object ? LObject::asHit(object) : nullptr;
        // The team is the caller's argument, not read from the fighter, so the fighter itself is
        // left out only when its own team is passed.
        if (!hit || hit->team == team)
            continue;
        if (const LShot* shot = LObject::asShot(object)) {
            const float shotX = shot->position.x;
            // Window and distance must both hold. With shotDistance 1 the distance cuts both sides
            // to less than 1; above 1.8 only the window limits. The window includes its edges,
            // while the distance test is strict, so a shotDistance of 0 finds nothing.
            if (shot->onRegisterBoxes && shot->cpuIgnores == 0 && shotX >= low && shotX <= high &&
                std::fabs(shotX - x) < shotDistance)
                return true;
        } else if (const LCharacter* other = LObject::asCharacter(object)) {
            // The window is not used for fighters: one behind counts as much as one ahead. Both
            // action ranges include their ends, so 253 and 307 are threats while 254 to 306 are
            // not.
            const std::uint16_t action = other->actionId;
            const bool threatAction =
                (action >= 30 && action <= 253) || (action >= 307 && action <= 312);
            if ((other->throwHoldFlags & LCharacter::MELEE_THREAT) && threatAction &&
                std::fabs(other->position.x - x) < fighterDistance)
                return true;
        }
    }
    return false;
}

// The handle must not be 0: it would be written over a zero and its index returned, yet the entry
// would still count as empty. A count of 0 or less gives -1.
std::int32_t addHandleToList(std::uint32_t* array, std::int32_t count, std::uint32_t handle) {
    if (!array)
        return -1;
    for (std::int32_t index = 0; index < count; ++index) {
        if (array[index] == 0) {
            array[index] = handle;
            return index;
        }
    }
    return -1;
}

void applyHitStopToObject(LObject* object, std::int32_t value, std::int32_t mode) {
    if (!object)
        return;
    if (mode == 6)
        mode = 1;
    // For an object not stopped, the -1 keeps the result at 0 or below: from 0, mode 4 gives
    // max(0, -1) = 0 and mode 5 gives 0 - 1 = -1. This must come before the switch, which treats 4
    // like 2 and 5 like 3.
    if ((mode == 4 || mode == 5) && object->hitStopCount <= 0)
        value = -1;
    switch (mode) {
    case 1:
        // The only mode that ignores the present count, so it can also shorten a stop or end it
        // with a value of 0.
        object->hitStopCount = clampedCounter(value);
        break;
    case 2:
    case 4:
        object->hitStopCount = clampedCounter(std::max<std::int32_t>(object->hitStopCount, value));
        break;
    case 3:
    case 5:
        object->hitStopCount = clampedCounter(object->hitStopCount + value);
        break;
    default:
        // Leaves before the serial moves, since no counter changed and the stored count of stopped
        // objects still holds.
        return;
    }
    noteHitStopStateChanged();
}

// Sets the flag and nothing else: a count already running is not cleared here, and as no counter
// changes the serial is not moved.
void setIgnoresHitStop(std::uint32_t handle) {
    if (LObject* object = objectFromHandle(handle))
        object->objectFlags |= LObject::FLAG_IGNORES_HIT_STOP;
}

void cancelHitStop(std::uint32_t handle) {
    LObject* object = objectFromHandle(handle);
    if (!object)
        return;
    // Resetting the counter alone would leave the request mode standing. The -1 below counts as
    // not stopped for modes 4 and 5 of applyHitStopToObject.
    object->setHitStopRequestMode(LObject::REQUEST_NONE);
    object->hitStopCount = -1;
    noteHitStopStateChanged();
}

void noteHitStopStateChanged() {
    ++hitStopWriteSerial;
}

std::uint32_t createBattleObject(std::int32_t typeId, const char* name, PhaseCallback onPhase8) {
    const RRef<ObjectManager> manager = battleObjectManager();
    if (!manager)
        return 0;
    // onPhase8 is create's first callback parameter; the six nulls stand for phases 9, 10, 13, 5,
    // 6 and 7.
    return manager->create(typeId, name, onPhase8, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
}

std::uint32_t hitStopChangeSerial() {
    return hitStopWriteSerial;
}
