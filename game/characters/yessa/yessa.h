// Character 13's move set: the installer, the hooks it writes (the wall cling, the air dashes
// and the double jump, her normals, the ground and air specials, the grabbing and scattering
// supers) and her partner hooks, whose arrival is a warp. She has no preload.
#pragma once

class LCharacter;

// Writes her 26 hooks into a new fighter; the received-hit and stage-collision slots keep the
// constructor's defaults.
void yessaInstallHooks(LCharacter& fighter);

void yessaActionUpdate(LCharacter* fighter);
// The common commands, then her rows in their order.
void yessaCommandCheck(LCharacter* fighter);
// The move starts: the wall cling, the air dashes and the double jump (from the common fall
// only); button 2; forward + button 3 and air down + button 1; the specials; the supers.
bool yessaTryMovement(LCharacter* fighter);
bool yessaTryAttack2(LCharacter* fighter);
bool yessaTryAttack4(LCharacter* fighter);
bool yessaTrySpecial(LCharacter* fighter);
bool yessaTrySuper(LCharacter* fighter);

// The partner hooks: the entry behind the caller, the warp in, the default leave, the attacks.
void yessaPartnerEnter(LCharacter* partner);
bool yessaPartnerArrive(LCharacter* partner);
bool yessaPartnerLeave(LCharacter* partner);
bool yessaPartnerAttack1Update(LCharacter* partner);
bool yessaPartnerAttack2Start(LCharacter* partner);
bool yessaPartnerAttack2Update(LCharacter* partner);
bool yessaPartnerAttack3Start(LCharacter* partner);
bool yessaPartnerAttack3Update(LCharacter* partner);
bool yessaPartnerAttack4Start(LCharacter* partner);
bool yessaPartnerAttack4Update(LCharacter* partner);
