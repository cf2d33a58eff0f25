// Character 16's move set: the installer, her hooks (command check, move starts, action update)
// and her partner hooks. She fires no shots: everything she spawns is an effect.
#pragma once

#include <cstdint>

class LCharacter;

// Writes her hooks into a new fighter (she has no preload).
void liraeInstallHooks(LCharacter& fighter);

// The action hook: her moves, the common actions for every other id.
void liraeActionUpdate(LCharacter* fighter);
// The command check: the common commands, then her per-character states in a fixed order.
void liraeCommandCheck(LCharacter* fighter);
// The move starts.
bool liraeTryAttack4(LCharacter* fighter);
bool liraeTrySpecial(LCharacter* fighter);
bool liraeTrySuper(LCharacter* fighter);

// Called in as the partner: where she lands by the call's variant, the landing of variant 2,
// and the partner attacks (attack 1 starts with Snerravel's motion-7110 start).
void liraePartnerEnter(LCharacter* partner);
bool liraePartnerArrive(LCharacter* partner);
bool liraePartnerAttack1Update(LCharacter* partner);
bool liraePartnerAttack2Start(LCharacter* partner);
bool liraePartnerAttack2Update(LCharacter* partner);
bool liraePartnerAttack3Start(LCharacter* partner);
bool liraePartnerAttack3Update(LCharacter* partner);
bool liraePartnerAttack4Start(LCharacter* partner);
bool liraePartnerAttack4Update(LCharacter* partner);
