// Character 11's move set: the installer, her hooks (command check, command normals, specials
// and supers, with the simple inputs of input style 1) and her partner hooks. She has no
// projectile and no preload.
#pragma once

#include "game/characters/snerravel/snerravel.h"

class LCharacter;

// Writes her hooks into a new fighter.
void elvarineInstallHooks(LCharacter& fighter);

// The action hook: her moves, the common actions for every other id.
void elvarineActionUpdate(LCharacter* fighter);
// The command check: the common commands, then her per-character states (the 30-frame charges).
void elvarineCommandCheck(LCharacter* fighter);
// The move starts.
bool elvarineTryAttack4(LCharacter* fighter);
bool elvarineTryNeutralMove(LCharacter* fighter);
bool elvarineTrySpecial(LCharacter* fighter);
bool elvarineTrySuper(LCharacter* fighter);

// The partner hooks (the update of attacks 1 and 2 is tovanPartnerAttack1Update, the start of
// attack 1 snerravelPartnerAttack1Start).
void elvarinePartnerEnter(LCharacter* partner);
bool elvarinePartnerArrive(LCharacter* partner);
bool elvarinePartnerAttack2Start(LCharacter* partner);
bool elvarinePartnerAttack3Start(LCharacter* partner);
bool elvarinePartnerAttack3Update(LCharacter* partner);
bool elvarinePartnerAttack4Start(LCharacter* partner);
bool elvarinePartnerAttack4Update(LCharacter* partner);
