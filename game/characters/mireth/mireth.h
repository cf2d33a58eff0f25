// Character 4's move set: the installer, her preload (the blade shot's data), the hooks the
// installer writes and her partner hooks. Her command check is Tovan's, button 4 alone Dorn's,
// her neutral move the common universal technique and her first partner update the shared leave
// at the motion's end.
#pragma once

class LCharacter;

// Writes her hooks into a new fighter; the received-hit, arrive, fallback, leave and
// stage-collision slots keep the constructor's defaults.
void mirethInstallHooks(LCharacter& fighter);
// Loads character asset 26 (the blade shot's animation and boxes) and answers the load's
// result. Entry 4 of the preload table.
bool mirethPreloadAssets();

// The action hook: her moves, the common actions for every other id.
void mirethActionUpdate(LCharacter* fighter);
// The move starts: the twelve specials (input style 1's button-3 shortcuts among them, never an
// EX) on the ground, and the two supers.
bool mirethTrySpecial(LCharacter* fighter);
bool mirethTrySuper(LCharacter* fighter);

// The partner hooks (attack 1 is the shared still start of motion 7110 with the leave at its
// end).
void mirethPartnerEnter(LCharacter* partner);
bool mirethPartnerAttack2Start(LCharacter* partner);
bool mirethPartnerAttack2Update(LCharacter* partner);
bool mirethPartnerAttack3Start(LCharacter* partner);
bool mirethPartnerAttack3Update(LCharacter* partner);
bool mirethPartnerAttack4Start(LCharacter* partner);
bool mirethPartnerAttack4Update(LCharacter* partner);
