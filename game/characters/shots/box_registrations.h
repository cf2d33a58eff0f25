// The box registrations of the shot kinds (onRegisterBoxes), each LShot::registerBoxes with the
// differences its kinds need, and the registration of the kinds that build their own attack box.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/battle/frame_records.h"

class LShot;

// The body box the wave kinds register in place of group 1: box 0's half height doubled and
// raised by this, and this thin.
inline constexpr float SHOT_BODY_EXTRA_HALF_HEIGHT = 0.05f;
inline constexpr float SHOT_BODY_HALF_DEPTH = 0.05f;
// The level (spawnerValue16 0) beyond which the dark and fire shots' boxes shift, and how far.
inline constexpr std::int16_t SHOT_LEVEL_SHIFT_LIMIT = 9;
inline constexpr float SHOT_LEVEL_SHIFT = 0.3f;
// The set shots' low body box: its half height divided by this while spawnerState word 0 is 0.
inline constexpr float SHOT_LOW_BODY_DIVISOR = 1.5f;

// The targets may be hit again on every frame out of the pause after a hit.
void registerBoxesRehit(LShot* shot);
// One body box from box 0 (SHOT_BODY_EXTRA_HALF_HEIGHT, SHOT_BODY_HALF_DEPTH) for group 1.
void registerBoxesWithBody(LShot* shot);
// registerBoxesWithBody; the attack class goes in only while more than two hits are left.
void registerBoxesWithBodyEx(LShot* shot);
// registerBoxesRehit with the attack boxes raised by the fall offset (spawnerFloat 0).
void registerBoxesFallOffset(LShot* shot);
// The body box of registerBoxesWithBody; every box lowered by SHOT_LEVEL_SHIFT above level 9
// and raised by it below level -9.
void registerBoxesLevelShift(LShot* shot);
// registerBoxesLevelShift; with one hit left the reactions (bytes 10 and 11) go in as 0.
void registerBoxesLevelShiftFire(LShot* shot);
// Only a body box at the shot from box 0 (half height doubled; divided by 1.5 while word 0 is
// 0), whatever hitsLeft is.
void registerBodyBoxOnly(LShot* shot);

// A kind's own attack box: the hit mask refilled, then, while the attack registry has room, one
// record of the shot with this centre, these half extents (depth 10 for 0), the attack's values
// and both directions from its angles, mirrored while the shot flies left (knockDirection x
// below 0), carrying the owner's action and attack serial as every shot box does.
void registerOwnAttackBox(LShot& shot, const Vec3& centre, const Vec3& halfExtents,
                          const AttackRecord& attack);
