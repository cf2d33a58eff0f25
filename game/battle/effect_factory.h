// The effect factory: turns an effect spawn request into an effect object (the table effects
// with their scenes, the special effects, the units' spawners) and answers its handle.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/spawn_requests.h"

class LEffect;

// The highest effect id the factory knows; 0 and every id above make nothing.
constexpr std::int32_t LAST_EFFECT_ID = 265;
// The ids of the special effects the factory builds itself.
constexpr std::int32_t EFFECT_TEST_ANIME_DATA = 232;
constexpr std::int32_t EFFECT_HOMING_LASER = 235;
// The status marks, each made by the status-mark spawner under its own name.
constexpr std::int32_t FIRST_STATUS_MARK_EFFECT = 254;
constexpr std::int32_t LAST_STATUS_MARK_EFFECT = 265;
// The lifetime of an effect outside the table that its request leaves at 0.
constexpr std::int16_t DEFAULT_SPECIAL_EFFECT_LIFETIME = 120;

// The new effect's handle; 0 when nothing was made (an unknown id, a spawner not installed, a
// full object table). The request is copied first, so the caller may reuse it at once. Whether
// an effect is made never depends on its scene having been built: without one it is made, plays
// its sound, follows and ends the same, only nothing of it is drawn.
std::uint32_t spawnEffect(const EffectSpawnRequest& request);
// spawnEffect with a request of scale 1, no follow mode, locator or action, and these values.
std::uint32_t spawnEffectAt(std::int32_t effectId, std::uint32_t ownerHandle,
                            std::uint32_t attachHandle, const Vec3& position,
                            std::uint8_t facingLeft, std::int32_t lifetime, float angle);
// The generic construction the factory and the units' spawners share: an effect of that name
// with the request's id, position, scale, owner, follow fields and lifetime (the table's for
// ids 1..231 and 120 for others when the request leaves it 0; below -1 taken as -1 here), the
// owner fighter's action recorded for followAction, syncNodePosition as its sync callback and
// followOwnerA as its behaviour. Null, with the output 0, when the object cannot be made;
// handleOut may be null.
LEffect* createEffectObject(std::uint32_t* handleOut, const char* name,
                            const EffectSpawnRequest& request);
