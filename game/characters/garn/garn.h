// Character 3's move set: the installer, his preload (also character 7's), the hooks the
// installer writes and the dark double's two callbacks, which his unit fills into the shot
// factory's table (the factory builds shots 42 to 45 itself).
#pragma once

class LCharacter;
class LShot;
struct ShotSpawnerTable;

// Writes his hooks into a new fighter.
void garnInstallHooks(LCharacter& fighter);
// Loads the finishing animation of his second super (character asset 25), then, only when that
// loaded, the black double (21); false at the first failure. Entries 3 and 7 of the preload
// table.
bool garnPreloadAssets();
// Puts the dark double's callbacks into the shot factory's table.
void garnFillShotSpawners(ShotSpawnerTable& table);

// The action hook: his moves, the common actions for every other id.
void garnActionUpdate(LCharacter* fighter);
// The command check: the common commands, then the quarter circles and double quarter circles
// both ways.
void garnCommandCheck(LCharacter* fighter);
// The move starts.
bool garnTryNeutralMove(LCharacter* fighter);
bool garnTrySpecial(LCharacter* fighter);
bool garnTrySuper(LCharacter* fighter);

// The partner hooks (attacks 1 and 3 are the shared still starts of motions 7110 and 7310 with
// the leave at their ends; the arrive hook is vaskorPartnerArrive).
void garnPartnerEnter(LCharacter* partner);
bool garnPartnerAttack2Start(LCharacter* partner);
bool garnPartnerAttack2Update(LCharacter* partner);
bool garnPartnerAttack4Start(LCharacter* partner);
bool garnPartnerAttack4Update(LCharacter* partner);

// The dark double's move callbacks: kinds 0, 1, 2 and 4, and the EX double (kind 3).
void garnShotUpdate(LShot* shot);
void garnShotUpdateAlt(LShot* shot);
