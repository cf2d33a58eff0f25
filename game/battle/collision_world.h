// The collision world: one global block holding every box that takes part in one logic step's
// collision pass (attack, guard, hurt, push and throw-hurt registries), filled by the hit
// objects during their update phases and emptied by runCollisionPass.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/frame_records.h"

// A record of the attack and guard registries. Every field but the owner, the box, the two
// directions and the owner's action and serial comes unchanged from the owner's attack record.
struct HitBoxRecord {
    std::uint32_t owner = 0; // the registering object's handle; 0 marks a removed record
    Vec3 centre;             // world space: frame-data box centre plus the object's position
    Vec3 halfExtents;
    std::uint8_t boxKind = 0;   // attack kind; 2 and 7 are throws
    std::uint8_t strength = 0;  // 0 to 3
    std::uint8_t attribute = 0; // 1-4, 7, 8 colour flash; 5 reflects shots; 6 unguardable
    std::uint8_t layers = 0;    // 0x07 strike layers, 0x08 guard reports, 0x70 throw classes
    std::uint8_t hitStop = 0;
    std::uint8_t groundHitKind = 0;
    std::uint8_t airHitKind = 0;
    float groundKnockSpeed = 0.0f;
    std::int16_t groundStun = 0;
    float guardPushSpeed = 0.0f;
    std::int16_t guardStun = 0;
    float airKnockSpeed = 0.0f;
    std::int16_t airStun = 0;
    Vec3 groundDirection; // (sin a, cos a, 0) of the ground knock angle; x negated facing left
    Vec3 airDirection;
    std::int16_t damage = 0;
    std::int16_t partnerDamage = 0; // a throw's damage while the thrower is in action 311
    std::int16_t gaugeGain = 0;
    std::int16_t extra = 0;           // carried, read by nothing in collision
    std::uint8_t comboStartScale = 0; // initHitBoxRecord makes it 100
    std::uint8_t hitType = 0;
    std::uint16_t ownerActionId = 0;    // the owner's effective action at registration
    std::int16_t ownerAttackSerial = 0; // the owner's attack serial at registration
};

// A record of the hurt, push and throw-hurt registries.
struct BodyBoxRecord {
    std::uint32_t owner = 0;
    Vec3 centre;
    Vec3 halfExtents;
    // Hurt and throw-hurt: the guard-layer byte (0x80 marks a shot's body). Push: PUSH_* bits.
    std::uint8_t flags = 0;
};

// BodyBoxRecord flags of push records.
constexpr std::uint8_t PUSH_SEPARATE = 0x01; // separate along the axis of least overlap
constexpr std::uint8_t PUSH_FIXED = 0x02;    // the box is not moved
constexpr std::uint8_t PUSH_NONE = 0x04;
// A shot's hurt records carry this bit beside its hurt layers.
constexpr std::uint8_t BODY_BOX_SHOT = 0x80;

constexpr std::int32_t COLLISION_REGISTRY_CAPACITY = 256;

using CollisionPassFunction = void (*)();

// Main thread only (the logic step). Appends past a registry's capacity are dropped without a
// report (the pass simply does not see those boxes); debug builds count them in droppedAppends,
// which is no battle state.
struct CollisionWorld {
    HitBoxRecord attackBuffers[2][COLLISION_REGISTRY_CAPACITY];
    std::int32_t attackCounts[2];
    HitBoxRecord guardRecords[COLLISION_REGISTRY_CAPACITY];
    std::int32_t guardCount;
    BodyBoxRecord hurtRecords[COLLISION_REGISTRY_CAPACITY];
    std::int32_t hurtCount;
    BodyBoxRecord pushRecords[COLLISION_REGISTRY_CAPACITY];
    std::int32_t pushCount;
    BodyBoxRecord throwHurtRecords[COLLISION_REGISTRY_CAPACITY];
    std::int32_t throwHurtCount;
    std::int32_t currentBuffer;         // 0 or 1: the attack buffer registration appends to
    HitBoxRecord* currentAttackRecords; // attackBuffers[currentBuffer]
    CollisionPassFunction pass;         // run by runCollisionPass; null before the first reset
    std::uint32_t droppedAppends;       // debug builds only
};

// The one block.
CollisionWorld& collisionWorld();

// Program start: every record initialised (initHitBoxRecord, clearBodyBox, clearPushBox),
// buffer 0 current and no pass. Its exit-time twin clears the records in reverse order.
// Both run on their own around main; calling them again is harmless.
void constructCollisionWorld();
void destroyCollisionWorld();

// Zeroes the whole block (records, counts, buffer index), makes buffer 0 current and installs
// collisionPass. Part of every game mode's scene set-up.
void resetCollisionWorld();
// Once per logic step after the object manager's update: the installed pass, then the flip:
// the other attack buffer becomes current and is emptied (the one just used keeps the step's
// records as the previous step's), and the guard, hurt, push and throw-hurt counts become 0.
void runCollisionPass();
// The pass resetCollisionWorld installs (collision_pass.h has its steps).
void collisionPass();

// The global attack serial: a 32-bit counter shared by the fighters' box registration and
// their action starts, whose low 16 bits number a fighter's attacks. resetCollisionWorld sets
// it to 0, so that both peers of a match start from the same value.
std::uint32_t globalAttackSerial();
void setGlobalAttackSerial(std::uint32_t value);
// Advances it by one, skipping 0 when it wraps at 32 bits, and answers the new value.
std::uint32_t advanceGlobalAttackSerial();

// Sets the owner of every record of the object (by handle) to 0 in the current attack buffer
// and in the guard, hurt, push and throw-hurt registries; the previous attack buffer keeps its
// records. Nothing for handle 0.
void removeObjectBoxes(std::uint32_t handle);

// Appends a copy to the registry; false (the record dropped) when the registry is full.
bool appendAttackRecord(const HitBoxRecord& record);
bool appendGuardRecord(const HitBoxRecord& record);
bool appendHurtRecord(const BodyBoxRecord& record);
bool appendPushRecord(const BodyBoxRecord& record);
bool appendThrowHurtRecord(const BodyBoxRecord& record);

// The attack buffer of this step and the one of the previous step, with their counts.
const HitBoxRecord* currentAttackRecords(std::int32_t& count);
const HitBoxRecord* previousAttackRecords(std::int32_t& count);

// Every field zero, comboStartScale 100.
void initHitBoxRecord(HitBoxRecord& record);
void clearBodyBox(BodyBoxRecord& record);
void clearPushBox(BodyBoxRecord& record);
// The two directions from whole-degree angles as (sin, cos, 0).
void setAttackAngles(HitBoxRecord& record, std::int16_t groundAngle, std::int16_t airAngle);
// The fields every attack box of a step copies from its owner's attack record.
void copyAttackFields(HitBoxRecord& record, const AttackRecord& attack);
