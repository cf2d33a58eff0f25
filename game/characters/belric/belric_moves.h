// Belric's start functions and move routines, as his hooks reach them: each start begins its
// action from its constant row, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;

// The starts; those given a motion bind it, the others pick theirs by strength or by the action
// they follow on from. strengthVariant is set by the caller before the start runs.
void belricStart41(LCharacter& fighter);
void belricStart70(LCharacter& fighter, std::uint16_t motion);
void belricStart74(LCharacter& fighter);
void belricStart75(LCharacter& fighter);
void belricStart76(LCharacter& fighter);
void belricStart78(LCharacter& fighter, std::uint16_t motion);
void belricStart81(LCharacter& fighter);
void belricStart87(LCharacter& fighter);
void belricStart95(LCharacter& fighter);
void belricStart96(LCharacter& fighter);
void belricStart97(LCharacter& fighter);
void belricStart98(LCharacter& fighter);
void belricStart101(LCharacter& fighter, std::uint16_t motion);
void belricStart102(LCharacter& fighter);
void belricStart208(LCharacter& fighter);

void belricMove41(LCharacter& fighter);
void belricMove70(LCharacter& fighter);
void belricMove74(LCharacter& fighter);
void belricMove78(LCharacter& fighter);
void belricMove81(LCharacter& fighter);
void belricMove87(LCharacter& fighter);
void belricMove95(LCharacter& fighter);
void belricMove96(LCharacter& fighter);
void belricMove98(LCharacter& fighter);
void belricMove101(LCharacter& fighter);
void belricMove102(LCharacter& fighter);
void belricMove197(LCharacter& fighter);
void belricMove208(LCharacter& fighter);

// Word 0 of the action words as the 16-bit count or flag his moves keep in it.
std::int16_t belricWord0(const LCharacter& fighter);
void setBelricWord0(LCharacter& fighter, std::int16_t value);

// Spawning from his position: shot id at the point with its facing (the owner and the rest at
// the request's defaults, scale as given) and effect id at the point with his facing; both
// answer the handle.
std::uint32_t belricShot(const LCharacter& fighter, std::int32_t shotId, float x, float y, float z,
                         float scale = 1.0f, bool keepFacing = true);
std::uint32_t belricEffect(const LCharacter& fighter, std::int32_t effectId, float x, float y,
                           float z);
// The two dragons of the dragon super and of the fourth partner attack: the sinking one behind
// him (facing as given) and the dragon before him.
void belricSpawnDragonSink(const LCharacter& fighter, bool keepFacing);
void belricSpawnDragon(const LCharacter& fighter);
