// The three plain records that one decoded frame of box and frame data fills: the boxes of the
// frame, its attack attributes and its frame events. Battle code reads only these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One box: centre and half extents (x, y, z), relative to the object's position.
struct FrameBox {
    float centre[3] = {};
    float halfExtents[3] = {};
};

constexpr int FRAME_BOX_GROUP_COUNT = 7;
constexpr int FRAME_BOX_CAPACITY = 16;

// The box groups by number. The locator groups carry attachment points, not collision volumes.
constexpr int BOX_GROUP_ATTACK = 0;
constexpr int BOX_GROUP_HURT = 1;
constexpr int BOX_GROUP_GUARD = 2;
constexpr int BOX_GROUP_PUSH = 3;
constexpr int BOX_GROUP_THROW_HURT = 4;
constexpr int BOX_GROUP_LOCATOR_A = 5;
constexpr int BOX_GROUP_LOCATOR_B = 6;

struct FrameBoxGroup {
    std::uint16_t count = 0; // 0 to FRAME_BOX_CAPACITY valid entries of boxes
    FrameBox boxes[FRAME_BOX_CAPACITY] = {};
};

// The boxes of one frame in world units relative to the object, already scaled and mirrored.
// A cleared set has every count 0.
struct FrameBoxSet {
    FrameBoxGroup groups[FRAME_BOX_GROUP_COUNT] = {};
};

// The attack attributes of a frame, exactly as the 44 bytes of the data file hold them: it is
// filled by a plain copy, so every field sits at its byte offset and nothing pads it. A
// default-constructed record is cleared: all zero but hurtLayers.
struct AttackRecord {
    static constexpr std::uint8_t CLEARED_HURT_LAYERS = 16;

    std::uint8_t hitKind = 0;      // spark and sound family; 2 and 7 are throws
    std::uint8_t hitStrength = 0;  // 0 to 3
    std::uint8_t hitAttribute = 0; // 1-4, 7, 8 colour flash; 5 reflects shots; 6 unguardable
    std::uint8_t unread[3] = {};   // bytes 3 to 5, read by nothing
    std::uint8_t hitLayers = 0;    // 0x07 strike layers, 0x08 guard reports, 0x70 throw classes
    std::uint8_t hurtLayers = CLEARED_HURT_LAYERS; // the guard-layer byte of the own boxes
    std::uint8_t hitStop = 0;                      // frames for attacker and receiver
    std::uint8_t newAttack = 0;                    // 1 on the frame the attack counts as new
    std::uint8_t groundReaction = 0;
    std::uint8_t airReaction = 0;
    float groundKnockSpeed = 0.0f;
    float guardPushSpeed = 0.0f;
    float airKnockSpeed = 0.0f;
    std::int16_t groundStun = 0;
    std::int16_t guardStun = 0;
    std::int16_t airStun = 0;
    std::int16_t angleA = 0; // ground knock direction, whole degrees from straight up
    std::int16_t angleB = 0; // air knock direction
    std::int16_t damage = 0;
    std::int16_t altDamage = 0; // a throw's damage while the thrower is in action 311
    std::int16_t gaugeGain = 0;
    std::int16_t extra = 0; // byte 40: carried into the hit boxes, read by nothing
    std::uint8_t comboStartScale = 0;
    std::uint8_t hitType = 0;
};

static_assert(sizeof(AttackRecord) == 44);
static_assert(std::is_trivially_copyable_v<AttackRecord>);
static_assert(std::is_standard_layout_v<AttackRecord>);
static_assert(offsetof(AttackRecord, hitKind) == 0);
static_assert(offsetof(AttackRecord, hitStrength) == 1);
static_assert(offsetof(AttackRecord, hitAttribute) == 2);
static_assert(offsetof(AttackRecord, unread) == 3);
static_assert(offsetof(AttackRecord, hitLayers) == 6);
static_assert(offsetof(AttackRecord, hurtLayers) == 7);
static_assert(offsetof(AttackRecord, hitStop) == 8);
static_assert(offsetof(AttackRecord, newAttack) == 9);
static_assert(offsetof(AttackRecord, groundReaction) == 10);
static_assert(offsetof(AttackRecord, airReaction) == 11);
static_assert(offsetof(AttackRecord, groundKnockSpeed) == 12);
static_assert(offsetof(AttackRecord, guardPushSpeed) == 16);
static_assert(offsetof(AttackRecord, airKnockSpeed) == 20);
static_assert(offsetof(AttackRecord, groundStun) == 24);
static_assert(offsetof(AttackRecord, guardStun) == 26);
static_assert(offsetof(AttackRecord, airStun) == 28);
static_assert(offsetof(AttackRecord, angleA) == 30);
static_assert(offsetof(AttackRecord, angleB) == 32);
static_assert(offsetof(AttackRecord, damage) == 34);
static_assert(offsetof(AttackRecord, altDamage) == 36);
static_assert(offsetof(AttackRecord, gaugeGain) == 38);
static_assert(offsetof(AttackRecord, extra) == 40);
static_assert(offsetof(AttackRecord, comboStartScale) == 42);
static_assert(offsetof(AttackRecord, hitType) == 43);

// What the frame data says about the current frame; rewritten every step. A
// default-constructed state is cleared: all zero but holdAnime.
struct FrameEventState {
    static constexpr std::uint16_t NO_HOLD_ANIME = 65535;

    std::uint16_t frame = 0;       // the frame presented this step
    std::uint8_t endPassed = 0;    // this step's advance ran past the last frame
    std::uint8_t endReached = 0;   // this step's advance or the look-ahead reached the end
    std::uint16_t cancelMask = 0;  // bits that allow move starts
    std::uint16_t soundKind = 0;   // 0 sound effect, 1 character voice, 2 second voice call
    std::uint16_t soundNumber = 0; // 0: no frame sound
    std::uint16_t holdAnime = NO_HOLD_ANIME; // anime of a held opponent; 65535 none
    float holdOffset[3] = {};                // held opponent relative to the holder
    std::uint32_t holdArgs[3] = {};
};
