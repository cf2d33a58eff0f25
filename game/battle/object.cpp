/*
 * Supplies the default behaviour battle objects inherit or override: allocation, phase dispatch,
 * checked downcasts and hit-stop state. The numbered phases share one helper that tolerates an
 * unset callback, while attach, the hit and sync phases and render are empty. The downcasts rest
 * on the virtual isKindOf, so a class takes part by accepting its own id and those of its bases.
 * Killing only marks the object; its block is released later through operator delete.
 */
#include "game/battle/object.h"

#include <cstring>

#include "engine/core/mem_pool.h"
#include "game/battle/character.h"
#include "game/battle/display.h"
#include "game/battle/effect.h"
#include "game/battle/hit.h"
#include "game/battle/move.h"
#include "game/battle/object_manager.h"
#include "game/battle/shot.h"

namespace {

void runPhaseCallback(PhaseCallback callback, LObject* object) {
    if (callback)
        callback(object);
}

// The static_cast checks nothing at run time, so typeId must be the id belonging to Kind. Null is
// tested first because isKindOf is a virtual call.
template <class Kind> Kind* objectAsKind(LObject* object, std::int32_t typeId) {
    return object && object->isKindOf(typeId) ? static_cast<Kind*>(object) : nullptr;
}

template <class Kind> const Kind* objectAsKind(const LObject* object, std::int32_t typeId) {
    return object && object->isKindOf(typeId) ? static_cast<const Kind*>(object) : nullptr;
}

} // namespace

// Being noexcept makes a new expression test the result and skip the constructor when the block is
// null.
void* LObject::operator new(std::size_t size) noexcept {
    return battleObjectPool().allocObject(size);
}

// Needed because a class's own operator new hides the global nothrow form.
void* LObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return battleObjectPool().allocObject(size);
}

void LObject::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LObject::~LObject() = default;

std::int32_t LObject::typeId() const {
    return OBJTYPE_OBJECT;
}

bool LObject::isKindOf(std::int32_t id) const {
    return id == OBJTYPE_OBJECT;
}

void LObject::attach() {}

void LObject::kill() {
    objectFlags |= FLAG_DEAD;
    // A dead object no longer counts as hit-stopped for the manager's hit-stop step.
    noteHitStopStateChanged();
}

void LObject::phase5() {
    runPhaseCallback(onPhase5, this);
}

void LObject::phase6() {
    runPhaseCallback(onPhase6, this);
}

void LObject::phase7() {
    runPhaseCallback(onPhase7, this);
}

void LObject::phase8() {
    runPhaseCallback(onPhase8, this);
}

void LObject::phase9() {
    runPhaseCallback(onPhase9, this);
}

void LObject::phase10() {
    runPhaseCallback(onPhase10, this);
}

void LObject::hitPhase() {}

void LObject::syncPhase() {}

void LObject::phase13() {
    runPhaseCallback(onPhase13, this);
}

void LObject::render() {}

LMove* LObject::asMove(LObject* object) {
    return objectAsKind<LMove>(object, OBJTYPE_MOVE);
}
LDisplay* LObject::asDisplay(LObject* object) {
    return objectAsKind<LDisplay>(object, OBJTYPE_DISPLAY);
}
LHit* LObject::asHit(LObject* object) {
    return objectAsKind<LHit>(object, OBJTYPE_HIT);
}
LCharacter* LObject::asCharacter(LObject* object) {
    return objectAsKind<LCharacter>(object, OBJTYPE_CHARACTER);
}
LShot* LObject::asShot(LObject* object) {
    return objectAsKind<LShot>(object, OBJTYPE_SHOT);
}
LEffect* LObject::asEffect(LObject* object) {
    return objectAsKind<LEffect>(object, OBJTYPE_EFFECT);
}
const LMove* LObject::asMove(const LObject* object) {
    return objectAsKind<LMove>(object, OBJTYPE_MOVE);
}
const LDisplay* LObject::asDisplay(const LObject* object) {
    return objectAsKind<LDisplay>(object, OBJTYPE_DISPLAY);
}
const LHit* LObject::asHit(const LObject* object) {
    return objectAsKind<LHit>(object, OBJTYPE_HIT);
}
const LCharacter* LObject::asCharacter(const LObject* object) {
    return objectAsKind<LCharacter>(object, OBJTYPE_CHARACTER);
}
const LShot* LObject::asShot(const LObject* object) {
    return objectAsKind<LShot>(object, OBJTYPE_SHOT);
}
const LEffect* LObject::asEffect(const LObject* object) {
    return objectAsKind<LEffect>(object, OBJTYPE_EFFECT);
}

bool LObject::isHitStopped() const {
    if (ignoresHitStop())
        return false;
    // The counters start at -1, so the test is for above 0; a nonzero test would stop every fresh
    // object.
    return freezeCount > 0 || hitStopCount > 0 || hitStopCount2 > 0;
}

void LObject::setName(const char* text) {
    // Clearing the whole array also supplies the terminator: the loop's last index is 14, so
    // name[15] stays zero. text must not point into name, which is wiped before the copy.
    std::memset(name, 0, sizeof name);
    if (!text)
        return;
    for (std::size_t i = 0; i + 1 < NAME_CAPACITY && text[i] != '\0'; ++i)
        name[i] = text[i];
}

void LObject::setHitStopRequestMode(std::uint8_t mode) {
    // The final mask keeps an oversized mode out of bit 7. Flags 0x34 with mode 2 become 0x14,
    // then 0x54; mode 5 shifts to 0xA0 and is stored as 0x20, mode 1.
    objectFlags = static_cast<std::uint8_t>(
        (objectFlags & ~HIT_STOP_REQUEST_MODE_MASK) |
        ((mode << HIT_STOP_REQUEST_MODE_SHIFT) & HIT_STOP_REQUEST_MODE_MASK));
}
