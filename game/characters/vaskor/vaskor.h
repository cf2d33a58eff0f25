// Character 8's move set: the installer and the functions of his that other units use as they
// stand (the command check, the first partner attack's update, the arrive hook and two
// command-normal entries).
#pragma once

class LCharacter;

// Writes his hooks into a new fighter.
void vaskorInstallHooks(LCharacter& fighter);

// The action hook: his moves, the common actions for every other id.
void vaskorActionUpdate(LCharacter* fighter);
// The command check: the common commands, then his per-character states in a fixed order.
void vaskorCommandCheck(LCharacter* fighter);
// The move starts.
bool vaskorTryAttack4(LCharacter* fighter);
bool vaskorTryNeutralMove(LCharacter* fighter);
bool vaskorTrySpecial(LCharacter* fighter);
bool vaskorTrySuper(LCharacter* fighter);

// The command normals' entries: forward + button 1 (35), back + button 3 (41), down-forward +
// button 3 (42).
void vaskorEnterAction35(LCharacter* fighter);
void vaskorEnterAction41(LCharacter* fighter);
void vaskorEnterAction42(LCharacter* fighter);

// The partner hooks.
void vaskorPartnerEnter(LCharacter* partner);
bool vaskorPartnerArrive(LCharacter* partner);
bool vaskorPartnerAttack1Start(LCharacter* partner);
bool vaskorPartnerAttack2Start(LCharacter* partner);
bool vaskorPartnerAttack2Update(LCharacter* partner);
bool vaskorPartnerAttack3Start(LCharacter* partner);
bool vaskorPartnerAttack3Update(LCharacter* partner);
bool vaskorPartnerAttack4Start(LCharacter* partner);
bool vaskorPartnerAttack4Update(LCharacter* partner);
