// Vaskor's entry and move routines, as his hooks reach them: each entry starts its action,
// each move routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;

// The specials' entries, variant 0 to 2 by button and 3 for the EX version (none of them turns
// him to face the opponent); the roar's entry also takes the motion of the variant.
void vaskorStartMove70(LCharacter& fighter, std::uint8_t variant);
void vaskorStartMove78(LCharacter& fighter, std::uint8_t variant, std::uint16_t motion);
void vaskorStartMove95(LCharacter& fighter, std::uint8_t variant);
// What follows the rush, with the rush's variant: the recovery (101 + variant), the EX
// version's hop back once guarded (107 + variant) and its rise once it hit (113 + variant).
void vaskorStartMove101(LCharacter& fighter, std::uint8_t variant);
void vaskorStartMove107(LCharacter& fighter, std::uint8_t variant);
void vaskorStartMove113(LCharacter& fighter, std::uint8_t variant);
// The supers: the grab (197), its beating once the grab holds (198) and the rush super (208,
// also from the air).
void vaskorStartMove197(LCharacter& fighter);
void vaskorStartMove198(LCharacter& fighter);
void vaskorStartMove208(LCharacter& fighter);

// The move routines by action: 70-73, 78-81, 95-98, the rush's recovery 101-104, 107-110,
// 113-116, 197, 198 and 208.
void vaskorMove70(LCharacter& fighter);
void vaskorMove78(LCharacter& fighter);
void vaskorMove95(LCharacter& fighter);
void vaskorMove101(LCharacter& fighter);
void vaskorMove107(LCharacter& fighter);
void vaskorMove113(LCharacter& fighter);
void vaskorMove197(LCharacter& fighter);
void vaskorMove198(LCharacter& fighter);
void vaskorMove208(LCharacter& fighter);

// One frame of a fall by his plain gravity (the hop back and the fourth partner attack's
// end): the terminal clamp, the velocity added, the stage collision once the fighter no longer
// rises (the grounded flag cleared while it does). True once he stands on the ground.
bool vaskorFallStep(LCharacter& fighter);
