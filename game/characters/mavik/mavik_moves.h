// Mavik's start functions and move routines, as his hooks reach them, and what they share: the
// set-shot request, the bomb, the slides and the glows.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;
struct ShotParamRecord;

// Work slot k (actionWords k) as the 16-bit value his moves keep there.
std::int16_t mavikWork(const LCharacter& fighter, int k);
void setMavikWork(LCharacter& fighter, int k, std::int16_t value);

// The starts.
void mavikStartBackAttack(LCharacter& fighter);
void mavikStartHop(LCharacter& fighter);
void mavikStartPlacement(LCharacter& fighter, std::uint8_t variant);
void mavikStartAirPlacement(LCharacter& fighter, std::uint8_t variant);
void mavikStartStrike(LCharacter& fighter, std::uint8_t variant); // 78, 87, 95 or the EX rush 96
void mavikStartDownDown(LCharacter& fighter, std::uint8_t variant);
void mavikStart197(LCharacter& fighter);
void mavikStart208(LCharacter& fighter);

// The set-shot request into ownedShots slot: dark or fire by side, the record's attack, boxes
// (mirrored facing left) and clash flag, the shot's variant and launch slot, at the point
// (clamped MAVIK_SET_SHOT_WALL_MARGIN inside the walls unless unclamped). A live shot still in
// the slot is ended through its end callback first.
void mavikPlaceSetShot(LCharacter& fighter, int slot, bool fire, const ShotParamRecord& record,
                       std::int32_t variant, std::int32_t launchSlot, Vec3 at, bool clamped);
// The live shot of ownedShots slot that is neither ending nor finished; null else.
class LShot;
LShot* mavikLiveShot(const LCharacter& fighter, int slot);
// The shot of a slot ended through its end callback, when it lives.
void mavikEndShot(LCharacter& fighter, int slot);
// The bomb of super 208 and partner attack 4: hidden shot 7 at ahead (x), y + 0.8, with sound
// 126, the shake and effect 227 on the ground under it.
void mavikBomb(LCharacter& fighter, float ahead);

void mavikMove20(LCharacter& fighter);
void mavikMove38(LCharacter& fighter);
void mavikMove39(LCharacter& fighter);
void mavikMove40(LCharacter& fighter);
void mavikMove70(LCharacter& fighter);
void mavikMove78(LCharacter& fighter);
void mavikMove87(LCharacter& fighter);
void mavikMove95(LCharacter& fighter);
void mavikMove96(LCharacter& fighter);
void mavikMove97(LCharacter& fighter);
void mavikMove101(LCharacter& fighter);
void mavikMove113(LCharacter& fighter);
void mavikMove114(LCharacter& fighter);
void mavikMove197(LCharacter& fighter);
void mavikMove198(LCharacter& fighter);
void mavikMove199(LCharacter& fighter);
void mavikMove208(LCharacter& fighter);

// A slide frame: x moves max(0, 0.15 - 0.01 (m - origin)) forward within the window, with the
// dash puff on its puff frames.
struct MavikSlide;
void mavikSlideFrame(LCharacter& fighter, const MavikSlide& slide);
// The dash puff behind him at his feet.
void mavikDashPuff(const LCharacter& fighter);
// The supers' glow and the dark glow of the down-down special and the follow-up.
void mavikSuperGlow(LCharacter& fighter);
void mavikDarkGlow(LCharacter& fighter);
// An effect at a point with his facing, no owner, the table's lifetime.
std::uint32_t mavikEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                          float scale = 1.0f);
