// Character 7's move set: the installer, the hooks it writes, the power level his third chain
// hits raise and his action hook lets decay, and his partner hooks. His preload is Garn's
// (garnPreloadAssets); his reflected blade is shot 49, whose spawner is the common one.
#pragma once

class LCharacter;

// Writes his hooks into a new fighter and clears his chain count, crouch-chain mark, power
// level and level countdown.
void dornInstallHooks(LCharacter& fighter);

// The action hook: the level-4 glow and the level's decay, then his moves, the common actions
// for every other id.
void dornActionUpdate(LCharacter* fighter);
// The command check: the common commands, then the catalogue's rows he keeps matched; the
// follow-up request of the dive and the buffered air super.
void dornCommandCheck(LCharacter* fighter);
// The move starts: the counted chains of buttons 1 to 3, button 4 alone (nothing; also
// character 4's), the forward attack, the specials and the supers.
bool dornTryAttack1(LCharacter* fighter);
bool dornTryAttack2(LCharacter* fighter);
bool dornTryAttack3(LCharacter* fighter);
bool dornTryAttack4(LCharacter* fighter);
bool dornTryNeutralMove(LCharacter* fighter);
bool dornTrySpecial(LCharacter* fighter);
bool dornTrySuper(LCharacter* fighter);

// Called on every step of the third chain hits (72, 74, 76): once per action, each of the two
// contact handles set raises the level by 1 (at most 4) with the countdown at 240; then the
// level's aura is spawned unless it lives, the others faded, with sound 89.
void dornRaisePowerLevel(LCharacter& fighter);
// The decay the action hook runs first: the level-4 glow; the countdown (counting on at 0
// through a super, wrapping to 255); at 0 outside a super the live auras step the level down (at
// level 0 they fade: a round start clears the level, not the effects).
void dornDecayPowerLevel(LCharacter& fighter);

// The partner hooks (attack 1 is the shared still start of motion 7110 with the leave at its
// end; attack 4's start is Belric's own).
void dornPartnerEnter(LCharacter* partner);
bool dornPartnerArrive(LCharacter* partner);
bool dornPartnerAttack2Start(LCharacter* partner);
bool dornPartnerAttack2Update(LCharacter* partner);
bool dornPartnerAttack3Start(LCharacter* partner);
bool dornPartnerAttack3Update(LCharacter* partner);
bool dornPartnerAttack4Update(LCharacter* partner);
