/*
 * Keeps the boxes of one logic step in fixed-size registries and hands them to the collision pass.
 * Objects append records during the step, runCollisionPass lets the installed pass read them, and
 * then the counts are emptied for the next step. Attack records alternate between two buffers, so
 * those of the step just finished stay readable while new ones are gathered. Until
 * resetCollisionWorld has run there is no pass to call, and runCollisionPass only flips and
 * empties. The global attack serial lives beside the block and is reset with it.
 */
#include "game/battle/collision_world.h"

#include <cstring>
#include <type_traits>

#include "engine/core/call_log.h"
#include "game/battle/battle_trig.h"

namespace {

// resetCollisionWorld clears the block with memset, which is only sound while the type stays
// trivially copyable.
static_assert(std::is_trivially_copyable_v<CollisionWorld>);

CollisionWorld theCollisionWorld{};
std::uint32_t theGlobalAttackSerial = 0;

// Goes over the full capacity of each registry, not just the counted part, so it does not depend
// on the counts being valid.
void collisionInitRecords(CollisionWorld& world) {
    for (auto& buffer : world.attackBuffers) {
        for (HitBoxRecord& record : buffer)
            initHitBoxRecord(record);
    }
    for (HitBoxRecord& record : world.guardRecords)
        initHitBoxRecord(record);
    for (BodyBoxRecord& record : world.hurtRecords)
        clearBodyBox(record);
    for (BodyBoxRecord& record : world.pushRecords)
        clearPushBox(record);
    for (BodyBoxRecord& record : world.throwHurtRecords)
        clearBodyBox(record);
}

void collisionNoteDropped(CollisionWorld& world) {
#ifndef NDEBUG
    ++world.droppedAppends;
#else
    (void)world;
#endif
}

// Shared by all registries. The bounds test comes before the write: a count of 255 fills the last
// slot and becomes 256, and the next append is refused with the count unchanged. A negative count
// is refused too.
template <class Record>
bool collisionAppend(Record* records, std::int32_t& count, const Record& record) {
    if (count < 0 || count >= COLLISION_REGISTRY_CAPACITY) {
        collisionNoteDropped(theCollisionWorld);
        return false;
    }
    records[count] = record;
    ++count;
    return true;
}

// The world exists from before main to after it, whatever the order of other statics.
struct CollisionWorldLifetime {
    CollisionWorldLifetime() { constructCollisionWorld(); }
    ~CollisionWorldLifetime() { destroyCollisionWorld(); }
};
// Defined after theCollisionWorld in the same file, so the block is already initialised when this
// constructor fills it.
const CollisionWorldLifetime theCollisionWorldLifetime;

} // namespace

CollisionWorld& collisionWorld() {
    return theCollisionWorld;
}

// Leaves the attack serial alone; only resetCollisionWorld and the serial's own functions change
// it.
void constructCollisionWorld() {
    CollisionWorld& world = theCollisionWorld;
    collisionInitRecords(world);
    world.attackCounts[0] = 0;
    world.attackCounts[1] = 0;
    world.guardCount = world.hurtCount = world.pushCount = world.throwHurtCount = 0;
    world.currentBuffer = 0;
    world.currentAttackRecords = world.attackBuffers[0];
    world.pass = nullptr;
    world.droppedAppends = 0;
}

void destroyCollisionWorld() {
    // Every record back to its cleared form, as at construction.
    collisionInitRecords(theCollisionWorld);
}

void resetCollisionWorld() {
    recordCall("resetCollisionWorld");
    CollisionWorld& world = theCollisionWorld;
    // Leaves every record all zero, so comboStartScale is 0 here and not the 100 that construction
    // gives. The cast to void pointer tells the compiler that overwriting a type with default
    // member values is intended.
    std::memset(static_cast<void*>(&world), 0, sizeof world);
    world.currentBuffer = 0;
    // The memset has just nulled this pointer and the pass, so both must be set after it.
    world.currentAttackRecords = world.attackBuffers[0];
    world.pass = &collisionPass;
    // The serial is not part of the block, so the memset does not reach it.
    theGlobalAttackSerial = 0;
}

std::uint32_t globalAttackSerial() {
    return theGlobalAttackSerial;
}

void setGlobalAttackSerial(std::uint32_t value) {
    theGlobalAttackSerial = value;
}

std::uint32_t advanceGlobalAttackSerial() {
    ++theGlobalAttackSerial;
    // After 0xFFFFFFFF the increment gives 0, which is replaced by 1; 0 is thus seen only after a
    // reset or an explicit set.
    if (theGlobalAttackSerial == 0)
        theGlobalAttackSerial = 1;
    return theGlobalAttackSerial;
}

void runCollisionPass() {
    CollisionWorld& world = theCollisionWorld;
    // The pass has to run before the flip and the clearing below, as these change the current
    // buffer and zero the counts it works from.
    if (world.pass)
        world.pass();
    world.currentBuffer = world.currentBuffer == 0 ? 1 : 0;
    world.currentAttackRecords = world.attackBuffers[world.currentBuffer];
    // Only the buffer about to be filled is emptied. If buffer 0 held 5 records, buffer 1 is now
    // current with 0, and previousAttackRecords still answers buffer 0 with 5.
    world.attackCounts[world.currentBuffer] = 0;
    world.guardCount = 0;
    world.hurtCount = 0;
    world.pushCount = 0;
    world.throwHurtCount = 0;
}

bool appendAttackRecord(const HitBoxRecord& record) {
    CollisionWorld& world = theCollisionWorld;
    // Any index other than 1 is taken as 0, which keeps the array access in range.
    const std::int32_t buffer = world.currentBuffer == 1 ? 1 : 0;
    return collisionAppend(world.attackBuffers[buffer], world.attackCounts[buffer], record);
}

bool appendGuardRecord(const HitBoxRecord& record) {
    return collisionAppend(theCollisionWorld.guardRecords, theCollisionWorld.guardCount, record);
}

bool appendHurtRecord(const BodyBoxRecord& record) {
    return collisionAppend(theCollisionWorld.hurtRecords, theCollisionWorld.hurtCount, record);
}

bool appendPushRecord(const BodyBoxRecord& record) {
    return collisionAppend(theCollisionWorld.pushRecords, theCollisionWorld.pushCount, record);
}

bool appendThrowHurtRecord(const BodyBoxRecord& record) {
    return collisionAppend(theCollisionWorld.throwHurtRecords, theCollisionWorld.throwHurtCount,
                           record);
}

namespace {

template <class Record>
void collisionRemoveOwner(Record* records, std::int32_t count, std::uint32_t handle) {
    const std::int32_t used = count < 0                             ? 0
                              : count > COLLISION_REGISTRY_CAPACITY ? COLLISION_REGISTRY_CAPACITY
                                                                    : count;
    // Records are marked and not closed up, so indices and counts stay as they were and a removed
    // record still takes up a slot until the registry is emptied.
    for (std::int32_t i = 0; i < used; ++i) {
        if (records[i].owner == handle)
            records[i].owner = 0;
    }
}

} // namespace

void removeObjectBoxes(std::uint32_t handle) {
    if (handle == 0)
        return;
    CollisionWorld& world = theCollisionWorld;
    const std::int32_t buffer = world.currentBuffer == 1 ? 1 : 0;
    collisionRemoveOwner(world.attackBuffers[buffer], world.attackCounts[buffer], handle);
    collisionRemoveOwner(world.guardRecords, world.guardCount, handle);
    collisionRemoveOwner(world.hurtRecords, world.hurtCount, handle);
    collisionRemoveOwner(world.pushRecords, world.pushCount, handle);
    collisionRemoveOwner(world.throwHurtRecords, world.throwHurtCount, handle);
}

const HitBoxRecord* currentAttackRecords(std::int32_t& count) {
    const std::int32_t buffer = theCollisionWorld.currentBuffer == 1 ? 1 : 0;
    count = theCollisionWorld.attackCounts[buffer];
    return theCollisionWorld.attackBuffers[buffer];
}

const HitBoxRecord* previousAttackRecords(std::int32_t& count) {
    // The mirror of the choice in currentAttackRecords, so the two never answer the same buffer.
    const std::int32_t buffer = theCollisionWorld.currentBuffer == 1 ? 0 : 1;
    count = theCollisionWorld.attackCounts[buffer];
    return theCollisionWorld.attackBuffers[buffer];
}

void initHitBoxRecord(HitBoxRecord& record) {
    record = HitBoxRecord{};
    // The member's own default is 0, so the 100 must be set after the assignment.
    record.comboStartScale = 100;
}

void clearBodyBox(BodyBoxRecord& record) {
    record = BodyBoxRecord{};
}

void clearPushBox(BodyBoxRecord& record) {
    record = BodyBoxRecord{};
}

// Angles are measured from straight up: 0 gives (0, 1, 0) and 90 gives (1, 0, 0). Facing is not
// applied here.
void setAttackAngles(HitBoxRecord& record, std::int16_t groundAngle, std::int16_t airAngle) {
    record.groundDirection = Vec3{sinDegrees(groundAngle), cosDegrees(groundAngle), 0.0f};
    record.airDirection = Vec3{sinDegrees(airAngle), cosDegrees(airAngle), 0.0f};
}

// Leaves the owner, box, directions, action and serial for the caller to fill. It overwrites the
// comboStartScale of 100 from initHitBoxRecord, so it has to come after that call.
void copyAttackFields(HitBoxRecord& record, const AttackRecord& attack) {
    record.boxKind = attack.hitKind;
    record.strength = attack.hitStrength;
    record.attribute = attack.hitAttribute;
    record.layers = attack.hitLayers;
    record.hitStop = attack.hitStop;
    record.groundHitKind = attack.groundReaction;
    record.airHitKind = attack.airReaction;
    record.groundKnockSpeed = attack.groundKnockSpeed;
    record.groundStun = attack.groundStun;
    record.guardPushSpeed = attack.guardPushSpeed;
    record.guardStun = attack.guardStun;
    record.airKnockSpeed = attack.airKnockSpeed;
    record.airStun = attack.airStun;
    record.damage = attack.damage;
    record.partnerDamage = attack.altDamage;
    record.gaugeGain = attack.gaugeGain;
    record.extra = attack.extra;
    record.comboStartScale = attack.comboStartScale;
    record.hitType = attack.hitType;
}
