// Tobrel's entry and move routines, as his hooks reach them: each entry starts its action, each
// move routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;

// The specials' entries, variant 0 to 2 by button and 3 for the EX version (none turns him).
void tobrelStartMove78(LCharacter& fighter, std::uint8_t variant);
void tobrelStartMove87(LCharacter& fighter, std::uint8_t variant);
void tobrelStartMove70(LCharacter& fighter, std::uint8_t variant);
// The end of the dash family: action 89 with its motion by variant.
void tobrelStartMove89(LCharacter& fighter);
// The supers' entries: 198 (the 3000 super), 208 (209 with flag 1), 219 and the rise 220.
void tobrelStartMove198(LCharacter& fighter);
void tobrelStartMove208(LCharacter& fighter, bool back);
void tobrelStartMove219(LCharacter& fighter);
void tobrelStartMove220(LCharacter& fighter);

// The move routines by action.
void tobrelMove38(LCharacter& fighter);
void tobrelMove70(LCharacter& fighter);
void tobrelMove78(LCharacter& fighter);
void tobrelMove80(LCharacter& fighter);
void tobrelMove81(LCharacter& fighter);
void tobrelMove82(LCharacter& fighter);
void tobrelMove87(LCharacter& fighter);
void tobrelMove91(LCharacter& fighter);
void tobrelMove92(LCharacter& fighter);
void tobrelMove197(LCharacter& fighter);
void tobrelMove198(LCharacter& fighter);
void tobrelMove208(LCharacter& fighter);
void tobrelMove219(LCharacter& fighter);
void tobrelMove220(LCharacter& fighter);
void tobrelMove221(LCharacter& fighter);

// The fall of partner attack 4: true once landed.
bool tobrelFallStep(LCharacter& fighter);
