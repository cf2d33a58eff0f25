// Character 1's move set: the installer, his preload, and the functions of his that other units
// use as they stand (the command check and the first partner attack's update). His shots and
// character 2's are in game/characters/shots/tovan_belric.h.
#pragma once

class LCharacter;

// Writes his hooks into a new fighter.
void tovanInstallHooks(LCharacter& fighter);
// Loads his supers' effect animations (character assets 30, then 31; the second not when the
// first fails). Entry 1 of the preload table.
bool tovanPreloadAssets();

// The action hook: his moves, the common actions for every other id.
void tovanActionUpdate(LCharacter* fighter);
// The command check: the common commands, then his per-character states in a fixed order (also
// the check of characters 4 and 6).
void tovanCommandCheck(LCharacter* fighter);
// The move starts.
bool tovanTryAttack2(LCharacter* fighter);
bool tovanTryAttack4(LCharacter* fighter);
bool tovanTryNeutralMove(LCharacter* fighter);
bool tovanTrySpecial(LCharacter* fighter);
bool tovanTrySuper(LCharacter* fighter);

// The partner hooks (attack 1 starts through the shared still start of motion 7110).
void tovanPartnerEnter(LCharacter* partner);
bool tovanPartnerAttack1Update(LCharacter* partner);
bool tovanPartnerAttack2Start(LCharacter* partner);
bool tovanPartnerAttack2Update(LCharacter* partner);
bool tovanPartnerAttack3Start(LCharacter* partner);
bool tovanPartnerAttack3Update(LCharacter* partner);
bool tovanPartnerAttack4Start(LCharacter* partner);
bool tovanPartnerAttack4Update(LCharacter* partner);
