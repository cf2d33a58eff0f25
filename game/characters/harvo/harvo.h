// Character 10's move set: the installer, the preload of the gun twirl's animation, and the
// hooks the installer writes (his partner hooks in harvo_partner.cpp).
#pragma once

#include <cstdint>

class LCharacter;

// Writes his hooks into a new fighter.
void harvoInstallHooks(LCharacter& fighter);

// The character assets his preload loads: the gun twirl's animation (effect 253).
inline constexpr std::int32_t HARVO_PRELOAD_ASSETS[] = {32};
// Loads them through the battle's character loader; false at the first that fails.
bool harvoPreloadAssets();

// The action hook: his moves, the common actions for every other id.
void harvoActionUpdate(LCharacter* fighter);
// The command check: the common commands, then his per-character states in a fixed order.
void harvoCommandCheck(LCharacter* fighter);
// The move starts.
bool harvoTryAttack2(LCharacter* fighter);
bool harvoTryAttack3(LCharacter* fighter);
bool harvoTryAttack4(LCharacter* fighter);
// Only the universal techniques; any unit without command normals of its own can install it.
bool harvoTryNeutralMove(LCharacter* fighter);
bool harvoTrySpecial(LCharacter* fighter);
bool harvoTrySuper(LCharacter* fighter);

// Called in as the partner: the arrival by the call's arrival mode, and the partner attacks
// (attacks 2 and 3 share one pair).
void harvoPartnerEnter(LCharacter* partner);
bool harvoPartnerAttack1Start(LCharacter* partner);
bool harvoPartnerAttack1Update(LCharacter* partner);
bool harvoPartnerAttack2Start(LCharacter* partner);
bool harvoPartnerAttack2Update(LCharacter* partner);
bool harvoPartnerAttack4Start(LCharacter* partner);
bool harvoPartnerAttack4Update(LCharacter* partner);
