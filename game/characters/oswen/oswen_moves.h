// Oswen's entry and move routines, as her hooks reach them: each entry starts its action,
// each move routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;
struct ShotParamRecord;

// The melee-threat flag cleared: the move's danger is a shot.
void oswenClearMeleeThreat(LCharacter& fighter);

// The normals' entries. The button-3 normals take the arrow-free flag (her last arrow gone or
// off screen when the move starts), which decides on the firing frame whether an arrow or a
// flame comes out.
void oswenStartMove33(LCharacter& fighter, bool arrowFree);
void oswenStartMove46(LCharacter& fighter, bool arrowFree);
void oswenStartMove58(LCharacter& fighter, bool arrowFree);
void oswenStartMove66(LCharacter& fighter, bool arrowFree);
void oswenStartMove38(LCharacter& fighter);
void oswenStartMove53(LCharacter& fighter);
// The specials' entries, variant 0 to 2 by button and 3 for the EX version (its price paid
// here), with the gain of gauge 1 and the start effect.
void oswenStartMove70(LCharacter& fighter, std::uint8_t variant);
void oswenStartMove78(LCharacter& fighter, std::uint8_t variant);
void oswenStartMove87(LCharacter& fighter, std::uint8_t variant);
// The supers: the spiral shot (197) and the maelstrom (208).
void oswenStartMove197(LCharacter& fighter);
void oswenStartMove208(LCharacter& fighter);

// The move routines: 33 and 38, 46 and 53, the air normals 56, 58 and 66, the specials 70-73,
// 78-81 and 87-90, and the supers.
void oswenMove33(LCharacter& fighter);
void oswenMove46(LCharacter& fighter);
void oswenMove58(LCharacter& fighter);
void oswenMove70(LCharacter& fighter);
void oswenMove78(LCharacter& fighter);
void oswenMove87(LCharacter& fighter);
void oswenMove197(LCharacter& fighter);
void oswenMove208(LCharacter& fighter);

// What partner attacks share with her moves: the slide of 53 (frames 5 to 28: the dust every
// fourth action frame, the move and the slowing), the spiral's charge effect into owned effect
// slot 0, the burst, the spiral shot into shot slot 5, and a fade-out of a live owned effect that
// is not already ending.
void oswenSlideFrame(LCharacter& fighter);
void oswenSpawnSpiralCharge(LCharacter& fighter);
// The burst (shot 23 straight up from 0.2 behind, 1.6 up, with its muzzle effect) of a record
// into shot slot 4, the spawner's two values given.
void oswenFireBurst(LCharacter& fighter, const ShotParamRecord& record, std::int32_t spawnerParam,
                    std::int32_t spawnerParam2);
void oswenFireSpiral(LCharacter& fighter);
void oswenFadeOwnedEffect(LCharacter& fighter, int slot);
