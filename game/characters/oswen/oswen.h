// Character 5's move set: the installer, the hooks it writes and the dispatch of her actions.
#pragma once

#include <cstdint>

class LCharacter;

// Writes her hooks into a new fighter.
void oswenInstallHooks(LCharacter& fighter);

// The action hook: her moves, the common actions for every other id.
void oswenActionUpdate(LCharacter* fighter);
// The move routine the action hook runs for an action; null for an action that is not hers
// (the common actions run it).
using OswenMoveRoutine = void (*)(LCharacter&);
OswenMoveRoutine oswenMoveRoutineOf(std::uint16_t actionId);
// The command check: the common commands, then her per-character states in a fixed order.
void oswenCommandCheck(LCharacter* fighter);
// The move starts.
bool oswenTryAttack3(LCharacter* fighter);
bool oswenTryAttack4(LCharacter* fighter);
bool oswenTryNeutralMove(LCharacter* fighter);
bool oswenTrySpecial(LCharacter* fighter);
bool oswenTrySuper(LCharacter* fighter);

// The partner hooks.
void oswenPartnerEnter(LCharacter* partner);
bool oswenPartnerAttack1Start(LCharacter* partner);
bool oswenPartnerAttack1Update(LCharacter* partner);
bool oswenPartnerAttack2Start(LCharacter* partner);
bool oswenPartnerAttack2Update(LCharacter* partner);
bool oswenPartnerAttack3Start(LCharacter* partner);
bool oswenPartnerAttack3Update(LCharacter* partner);
bool oswenPartnerAttack4Start(LCharacter* partner);
bool oswenPartnerAttack4Update(LCharacter* partner);
