// Tovan's start functions and move routines, as his hooks reach them: each start begins its
// action with its per-strength values, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"
#include "game/characters/unit_support.h"

class LCharacter;

// The sliding standing attack (32).
void tovanStart32(LCharacter& fighter);
// The specials by variant (0 to 2 by button, 3 the EX version): the wave (70), the rising
// special (101), the dash (125) and the air dive (149).
void tovanStart70(LCharacter& fighter, std::uint8_t variant);
void tovanStart101(LCharacter& fighter, std::uint8_t variant);
void tovanStart125(LCharacter& fighter, std::uint8_t variant);
void tovanStart149(LCharacter& fighter, std::uint8_t variant);
// The supers: the strike (197) and the dragon (208).
void tovanStart197(LCharacter& fighter);
void tovanStart208(LCharacter& fighter);

void tovanMove32(LCharacter& fighter);
void tovanMove70(LCharacter& fighter);
void tovanMove101(LCharacter& fighter);
void tovanMove125(LCharacter& fighter);
void tovanMove149(LCharacter& fighter);
void tovanMove197(LCharacter& fighter);
void tovanMove208(LCharacter& fighter);

// The rising special's frame without the EX glow; true once its landing motion has ended (the
// main fighter then stands, the partner leaves).
bool tovanRisingFrame(LCharacter& fighter);
// Shot 47 before him (x +- 0.2, y + 0.8) from a default request; the handle is not kept.
void tovanSpawnDragon(const LCharacter& fighter);
// Effect 59 at his feet and a wave of the record from the offset into owned-shot slot 0.
void tovanFireWave(LCharacter& fighter, std::int32_t shotId, const ShotParamRecord& record,
                   const Vec3& offset, float speed, std::int32_t hits);
