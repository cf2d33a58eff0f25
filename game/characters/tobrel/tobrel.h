// Character 12's move set: the installer, his hooks, the delayed strike's release, and the
// functions of his that other units use as they stand (the command-normal entry of action 38,
// used by characters 3 and 11, and the first super's entry, used by character 2).
#pragma once

#include <cstdint>

#include "game/characters/snerravel/snerravel.h"

class LCharacter;

// Writes his hooks into a new fighter.
void tobrelInstallHooks(LCharacter& fighter);

// The action hook: his moves, the common actions for every other id, and after either the
// strike step (every call, whatever the action).
void tobrelActionUpdate(LCharacter* fighter);
// The move starts.
bool tobrelTryAttack4(LCharacter* fighter);
bool tobrelTryNeutralMove(LCharacter* fighter);
bool tobrelTrySpecial(LCharacter* fighter);
bool tobrelTrySuper(LCharacter* fighter);

// The command normal forward + button 2: action 38, motion 1320, counterFlags 0x09.
void tobrelEnterAction38(LCharacter* fighter);
// The 1000 laser super's entry (action 197).
void tobrelStartMove197(LCharacter* fighter);

// The pending strike lands: shot 69 ahead of the recorded x toward the recorded facing (three
// for the EX version), the first kept in owned-shot slot 0; the strike is then spent.
void tobrelReleaseStrike(LCharacter& fighter);

// The partner hooks (the update of attacks 1 to 3 is tovanPartnerAttack1Update, the start of
// attack 2 snerravelPartnerAttack2Start, the arrive hook vaskorPartnerArrive). His first partner
// attack starts as hers does, in motion 7110 where he stands, so its start is her function.
void tobrelPartnerEnter(LCharacter* partner);
inline constexpr bool (&tobrelPartnerAttack1Start)(LCharacter*) = snerravelPartnerAttack1Start;
bool tobrelPartnerAttack3Start(LCharacter* partner);
bool tobrelPartnerAttack4Start(LCharacter* partner);
bool tobrelPartnerAttack4Update(LCharacter* partner);
