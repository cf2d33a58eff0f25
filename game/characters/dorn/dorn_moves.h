// Dorn's start functions and move routines, as his hooks reach them: each start begins its
// action from its constant row, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;
struct DornNormalStart;
struct DornSpecialStart;
struct DornSuperStart;
struct DornWakeUpSet;

// Work slots 0 to 2 (actionWords 0 to 2) as the 16-bit counters his moves keep there.
std::int16_t dornWork(const LCharacter& fighter, int k);
void setDornWork(LCharacter& fighter, int k, std::int16_t value);

// A normal's start: beginAction (restart, new attack), applyFacing, its counterFlags bits, its
// action and motion (the level-4 one at level 4), its work slots cleared.
void dornStartNormal(LCharacter& fighter, const DornNormalStart& start);
// A special's start in the variant (2, or 3 for the EX): the wake-up rule, then the special's
// entry, its velocity and work slots, and effect 58 at its point.
void dornStartSpecial(LCharacter& fighter, const DornSpecialStart (&starts)[2],
                      std::uint8_t variant, const DornWakeUpSet& wakeUp);
// A super's start: the wake-up rule where it has one, beginAction (restart, new attack),
// velocity 0, 1000 of gauge 1 spent, its counterFlags bits, facing the opponent by position,
// action and motion; the air super also notes it began in the air.
void dornStartSuper(LCharacter& fighter, const DornSuperStart& start);
// The reversal mark when the start comes within 5 action frames of a hit or knock-down action.
void dornApplyWakeUpRule(LCharacter& fighter, const DornWakeUpSet& set);

// The aura slot of level 1 to 4 holds a live effect (not ending or fading).
bool dornAuraLives(const LCharacter& fighter, int slot);
// The reflected blade (shot 49) from the point at the speed, with effect 59 at effectAt and
// sound 96; the reflect report is cleared. Nothing while no shot was taken over.
void dornAnswerReflect(LCharacter& fighter, const Vec3& bladeAt, const Vec3& effectAt, float speed);

void dornMove38(LCharacter& fighter);
void dornMove41(LCharacter& fighter);
void dornMove44(LCharacter& fighter);
void dornMove46(LCharacter& fighter);
void dornMove71(LCharacter& fighter);
void dornMove72(LCharacter& fighter);
void dornMove73(LCharacter& fighter);
void dornMove74(LCharacter& fighter);
void dornMove75(LCharacter& fighter);
void dornMove76(LCharacter& fighter);
void dornMove80(LCharacter& fighter);
void dornMove87(LCharacter& fighter);
void dornMove88(LCharacter& fighter);
void dornMove89(LCharacter& fighter);
void dornMove90(LCharacter& fighter);
void dornMove197(LCharacter& fighter);
void dornMove208(LCharacter& fighter);
void dornMove209(LCharacter& fighter);
void dornMove210(LCharacter& fighter);
void dornMove211(LCharacter& fighter);
void dornMove212(LCharacter& fighter);

// The glows: red (level 4 and the supers) and dark.
void dornRedGlow(LCharacter& fighter);
void dornDarkGlow(LCharacter& fighter);
