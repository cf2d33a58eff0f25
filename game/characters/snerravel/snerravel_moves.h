// Snerravel's entry and move routines, as her hooks reach them: each entry starts its action,
// each move routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;

// The specials' entries, variant 0 to 2 by button and 3 for the EX version, in the plain or
// the fast variant (none of them turns her to face the opponent).
void snerravelStartMove70(LCharacter& fighter, std::uint8_t variant, bool fast);
void snerravelStartMove78(LCharacter& fighter, std::uint8_t variant, bool fast);
void snerravelStartMove95(LCharacter& fighter, std::uint8_t variant, bool fast);
void snerravelStartMove101(LCharacter& fighter, bool fast);
// What follows the lunge, with the lunge's variant and its motion row by actionCounter.
void snerravelStartMove82(LCharacter& fighter, std::uint8_t variant);
// The supers: the counter stance (197), its counter attack (198) and plain end (199); the grab
// super (219), its hold (209) and finish (208).
void snerravelStartMove197(LCharacter& fighter);
void snerravelStartMove198(LCharacter& fighter);
void snerravelStartMove199(LCharacter& fighter);
void snerravelStartMove219(LCharacter& fighter);
void snerravelStartMove208(LCharacter& fighter);

// The move routines by action.
void snerravelMove38(LCharacter& fighter);
void snerravelMove39(LCharacter& fighter);
void snerravelMove70(LCharacter& fighter);
void snerravelMove78(LCharacter& fighter);
void snerravelMove82(LCharacter& fighter);
void snerravelMove95(LCharacter& fighter);
void snerravelMove101(LCharacter& fighter);
void snerravelMove102(LCharacter& fighter);
void snerravelMove103(LCharacter& fighter);
void snerravelMove197(LCharacter& fighter);
void snerravelMove198(LCharacter& fighter);
void snerravelMove208(LCharacter& fighter);
void snerravelMove209(LCharacter& fighter);
void snerravelMove219(LCharacter& fighter);

// The summoned double facing as the fighter, 1.5 before her and 0.2 below her feet' height at
// z 0, four times its size (the counter attack and the fourth partner attack).
void snerravelSpawnDouble(const LCharacter& fighter);
// An effect of hers that follows her, facing as she does.
void snerravelFollowingEffect(const LCharacter& fighter, std::int32_t effectId, float height);
