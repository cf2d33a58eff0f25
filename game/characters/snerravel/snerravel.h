// Character 14's move set: the installer, her preload, and the functions of hers that other
// units use as they stand (the command-normal entry of action 38 and the second partner
// attack's start), with the callbacks of the summoned-double shots she fills into the shot
// factory's table.
#pragma once

#include <cstdint>
#include <span>

class LCharacter;
class LDisplay;
class LShot;
struct ShotSpawnerTable;

// Writes her hooks into a new fighter.
void snerravelInstallHooks(LCharacter& fighter);
// Loads the summoned double's animation (character asset 33) into the character cache; the
// load's result. Entry 14 of the preload table.
bool snerravelPreloadAssets();
// The assets her preload loads, in order.
std::span<const std::int32_t> snerravelPreloadAssetIds();
// Puts her shot callbacks (those of shots 30, 31 and 42 to 45) into the factory's table.
void snerravelFillShotSpawners(ShotSpawnerTable& table);

// The action hook: her moves, the common actions for every other id.
void snerravelActionUpdate(LCharacter* fighter);
// The command check: the common commands, then her per-character states in a fixed order.
void snerravelCommandCheck(LCharacter* fighter);
// The move starts.
bool snerravelTryAttack4(LCharacter* fighter);
bool snerravelTrySpecial(LCharacter* fighter);
bool snerravelTrySuper(LCharacter* fighter);

// The command normal forward + button 2 (38, also character 7's).
void snerravelEnterAction38(LCharacter* fighter);
void snerravelEnterAction39(LCharacter* fighter);

// The partner hooks (the update of attacks 1 and 2 is tovanPartnerAttack1Update).
void snerravelPartnerEnter(LCharacter* partner);
bool snerravelPartnerAttack1Start(LCharacter* partner);
bool snerravelPartnerAttack2Start(LCharacter* partner);
bool snerravelPartnerAttack3Start(LCharacter* partner);
bool snerravelPartnerAttack3Update(LCharacter* partner);
bool snerravelPartnerAttack4Start(LCharacter* partner);
bool snerravelPartnerAttack4Update(LCharacter* partner);

// The summoned-double shots' callbacks: the sync callback of shots 30, 31 and 42 to 45 and the
// move callback of shots 30 and 31.
void snerravelShotDraw(LDisplay* display);
void snerravelShotUpdate(LShot* shot);
