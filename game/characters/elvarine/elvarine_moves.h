// Elvarine's entry and move routines, as her hooks reach them: each start begins its action,
// each move routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;

// The starts by strength (0 to 2 by button, 3 the EX version); the others read strengthVariant.
void elvarineStartAction70(LCharacter& fighter, std::uint8_t strength);
void elvarineStartAction78(LCharacter& fighter);
void elvarineStartAction87(LCharacter& fighter);
void elvarineStartAction95(LCharacter& fighter);
void elvarineStartAction101(LCharacter& fighter, std::uint8_t strength);
void elvarineStartAction105(LCharacter& fighter);
void elvarineStartAction107(LCharacter& fighter, std::uint8_t strength);
void elvarineStartAction113(LCharacter& fighter);
void elvarineStartAction119(LCharacter& fighter);
void elvarineStartAction197(LCharacter& fighter);
void elvarineStartAction198(LCharacter& fighter);
void elvarineStartAction208(LCharacter& fighter);

// The move routines by action.
void elvarineMove38(LCharacter& fighter);
void elvarineMove41(LCharacter& fighter);
void elvarineMove70(LCharacter& fighter);
void elvarineMove78(LCharacter& fighter);
void elvarineMove87(LCharacter& fighter);
void elvarineMove101(LCharacter& fighter);
void elvarineMove107(LCharacter& fighter);
void elvarineMove113(LCharacter& fighter);
void elvarineMove119(LCharacter& fighter);
void elvarineMove197(LCharacter& fighter);
void elvarineMove198(LCharacter& fighter);
void elvarineMove199(LCharacter& fighter);
void elvarineMove208(LCharacter& fighter);

// The super glow of every frame of a super; her voice line; the defence-up status (owned-effect
// slot 2, mask 4, for 360 steps) with its sound.
void elvarineSuperGlow(LCharacter& fighter);
void elvarineVoice(const LCharacter& fighter, std::int32_t line);
void elvarineGrantDefenceUp(LCharacter& fighter);
// The EX glow of every frame while the strength is the EX version.
void elvarineExGlow(LCharacter& fighter);
// Her friction: the x speed stops once the change (work word 3) is at least as large, else the
// change is added; then the position moves by the whole velocity.
void elvarineFriction(LCharacter& fighter);
// A contact handle that still names a hit object (a fighter or a shot); a stale one is none.
bool elvarineNamesHit(std::uint32_t handle);
// Work words 0 to 2 as the 16-bit counts and flags her moves keep there.
std::int16_t elvarineCount(const LCharacter& fighter, int k);
void setElvarineCount(LCharacter& fighter, int k, std::int16_t value);
