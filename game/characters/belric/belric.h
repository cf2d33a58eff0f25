// Character 2's move set: the installer, his preload, and the functions of his that other units
// use as they stand (the fourth partner attack's start, also character 7's). His shots are in
// game/characters/shots/tovan_belric.h.
#pragma once

#include <cstdint>

class LCharacter;

// The character assets his preload loads, in order.
inline constexpr std::int32_t BELRIC_PRELOAD_ASSETS[] = {27, 28, 29};

// Writes his hooks into a new fighter.
void belricInstallHooks(LCharacter& fighter);
// Loads his supers' effect animations (character assets 27, 28, then 29; none after the first
// that fails). Entry 2 of the preload table.
bool belricPreloadAssets();

// The action hook: his moves, the common actions for every other id.
void belricActionUpdate(LCharacter* fighter);
// The move starts.
bool belricTryAttack4(LCharacter* fighter);
bool belricTrySpecial(LCharacter* fighter);
bool belricTrySuper(LCharacter* fighter);

// The partner hooks (attacks 1 and 2 play the shared still starts of motions 7210 and 7110 and
// leave at their ends; the arrive hook is vaskorPartnerArrive).
void belricPartnerEnter(LCharacter* partner);
bool belricPartnerAttack3Start(LCharacter* partner);
bool belricPartnerAttack3Update(LCharacter* partner);
bool belricPartnerAttack4Start(LCharacter* partner);
bool belricPartnerAttack4Update(LCharacter* partner);
