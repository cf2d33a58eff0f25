// Character 6's move set: the installer, her hooks (move starts and action update; her command
// check is Tovan's) and her partner hooks. She fires no shots: every window of her moves is
// timing kept in her work words.
#pragma once

class LCharacter;

// Writes her hooks into a new fighter (she has no preload).
void quellinInstallHooks(LCharacter& fighter);

// The action hook: her moves, the common actions for every other id.
void quellinActionUpdate(LCharacter* fighter);
// The move starts.
bool quellinTryAttack3(LCharacter* fighter);
bool quellinTryAttack4(LCharacter* fighter);
bool quellinTryNeutralMove(LCharacter* fighter);
bool quellinTrySpecial(LCharacter* fighter);
bool quellinTrySuper(LCharacter* fighter);

// Called in as the partner: where she enters by the call's variant, her own landing, and the
// four partner attacks.
void quellinPartnerEnter(LCharacter* partner);
bool quellinPartnerArrive(LCharacter* partner);
bool quellinPartnerAttack1Start(LCharacter* partner);
bool quellinPartnerAttack1Update(LCharacter* partner);
bool quellinPartnerAttack2Start(LCharacter* partner);
bool quellinPartnerAttack2Update(LCharacter* partner);
bool quellinPartnerAttack3Start(LCharacter* partner);
bool quellinPartnerAttack3Update(LCharacter* partner);
bool quellinPartnerAttack4Start(LCharacter* partner);
bool quellinPartnerAttack4Update(LCharacter* partner);
