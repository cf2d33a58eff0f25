// The request records that game code fills on its stack and hands to the effect and shot
// factories; the factories copy them first, so a caller may reuse or drop a request at once.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/frame_records.h"

// An effect to spawn. Every field has its default after construction, the position (0, 0, 0)
// included.
struct EffectSpawnRequest {
    EffectSpawnRequest() = default;

    std::int32_t effectId = 0;     // 1-231 table rows, 232-265 special effects; others make nothing
    std::uint32_t ownerHandle = 0; // a fighter owner enables followAction
    Vec3 position;                 // world position
    float scaleX = 1.0f;           // also the scale of the effect's scene
    float scaleY = 1.0f;           // the z scale is always 1
    std::uint8_t facingLeft = 0;   // 1 mirrors the effect
    float angle = 0.0f;            // scene rotation about the depth axis, degrees
    // Frames until the effect ends: 0 takes the effect table's value, -1 is endless, other
    // negative values end the effect in its first running frame.
    std::int32_t lifetime = 0;
    std::uint32_t attachHandle = 0; // object the effect follows; 0 none
    std::uint8_t followMode = 0;    // 1 x only, 2 y only, other values all three axes
    std::uint8_t followLocator = 0; // follow the attached object's first locator point
    std::uint8_t followAction = 0;  // fade out once the owner fighter's action changes
};

// A shot to spawn. Construction clears ownerHandle, shotParam and actionOwnerHandle and then
// runs reset; callers that reuse a request run reset alone.
struct ShotSpawnRequest {
    static constexpr int BOX_CAPACITY = FRAME_BOX_CAPACITY;

    ShotSpawnRequest();

    // Every field but ownerHandle, shotParam and actionOwnerHandle back to its default: the
    // attack record's defaults below (its other bytes 0), 16 boxes at centre 0 with half
    // extents 0.05 of which the first counts, one hit, range 12 at speed 0.1.
    void reset();
    // Copies the request source field by field into destination.
    static void copy(ShotSpawnRequest& destination, const ShotSpawnRequest& source);

    std::int32_t shotId = 0; // 1 to 75
    std::uint32_t ownerHandle = 0;
    std::int32_t shotParam = 0; // handed to the shot for its spawner and callbacks
    std::uint8_t facingLeft = 0;
    Vec3 position; // start position
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f; // flight direction, degrees counterclockwise from +x (facing right)
    float speed = 0.1f; // units per frame
    float maxSpeed = 0.1f;
    float acceleration = 0.0f;
    float range = 12.0f;               // distance the shot may travel
    AttackRecord attack;               // copied whole into the shot's attack record
    std::uint16_t boxCount = 1;        // valid entries of boxes, 0 to 16
    FrameBox boxes[BOX_CAPACITY] = {}; // relative to the shot's position
    std::int32_t hits = 1;             // contacts the shot survives
    std::int32_t sceneEffectId = 0;    // 1-231: the effect scene the shot carries; its kind
    std::int32_t endEffectId = 0;
    std::int32_t trailEffectId = 0;
    std::int32_t launchEffectId = 0;
    std::uint32_t actionOwnerHandle = 0; // whose action and attack serial the boxes carry
    std::uint8_t reflectable = 0;
    std::uint8_t breaksOnClash = 0;
    std::uint8_t cpuIgnores = 0;
    std::int32_t spawnerParam = 0;
    std::int32_t spawnerParam2 = 0;
    std::uint8_t keepOwner = 0; // the factory also keeps the owner in the shot
    std::uint8_t altTable = 0;  // selects a spawner's second parameter table
};

// The attack defaults of ShotSpawnRequest::reset.
constexpr std::uint8_t SHOT_REQUEST_HIT_LAYERS = 1;
constexpr std::uint8_t SHOT_REQUEST_HURT_LAYERS = 0x87;
constexpr std::uint8_t SHOT_REQUEST_HIT_STOP = 10;
constexpr float SHOT_REQUEST_KNOCK_SPEED = 0.1f;
constexpr std::int16_t SHOT_REQUEST_STUN = 15;
constexpr std::int16_t SHOT_REQUEST_DAMAGE = 30;
constexpr std::int16_t SHOT_REQUEST_GAUGE_GAIN = 20;
constexpr std::int16_t SHOT_REQUEST_EXTRA = 75;
constexpr std::uint8_t SHOT_REQUEST_COMBO_START_SCALE = 90;
constexpr std::uint8_t SHOT_REQUEST_HIT_TYPE = 1;
constexpr float SHOT_REQUEST_BOX_HALF_EXTENT = 0.05f;
