// Character 9's move set: the installer, her preload of the companion's animation, the hooks
// the installer writes, and the spawners and callbacks of her shots (shots 49 to 59) and of her
// EX scene's effect (145), which her unit fills into the factories' tables.
#pragma once

#include <cstdint>
#include <span>

class LCharacter;
class LEffect;
class LShot;
struct EffectSpawnRequest;
struct EffectSpawnerTable;
struct ShotSpawnRequest;
struct ShotSpawnerTable;

// Writes her hooks into a new fighter.
void pimsyInstallHooks(LCharacter& fighter);
// Loads the companion's animation (character asset 22); the load's result. Entry 9 of the
// preload table.
bool pimsyPreloadAssets();
std::span<const std::int32_t> pimsyPreloadAssetIds();
// Puts her shot spawners into the shot factory's table and her effect spawner into the effect
// factory's.
void pimsyFillShotSpawners(ShotSpawnerTable& table);
void pimsyFillEffectSpawners(EffectSpawnerTable& table);

// The action hook: her moves, the common actions for every other id.
void pimsyActionUpdate(LCharacter* fighter);
// The command check: the common commands, then her per-character states in a fixed order.
void pimsyCommandCheck(LCharacter* fighter);
// The move starts.
bool pimsyTryAttack2(LCharacter* fighter);
bool pimsyTryAttack3(LCharacter* fighter);
bool pimsyTryAttack4(LCharacter* fighter);
bool pimsyTryNeutralMove(LCharacter* fighter);
bool pimsyTrySpecial(LCharacter* fighter);
bool pimsyTrySuper(LCharacter* fighter);

// Called in as the partner: the entry, the landing and the leave, each carrying her companion
// along; and the four partner attacks.
void pimsyPartnerEnter(LCharacter* partner);
bool pimsyPartnerArrive(LCharacter* partner);
bool pimsyPartnerLeave(LCharacter* partner);
bool pimsyPartnerAttack1Start(LCharacter* partner);
bool pimsyPartnerAttack1Update(LCharacter* partner);
bool pimsyPartnerAttack2Start(LCharacter* partner);
bool pimsyPartnerAttack2Update(LCharacter* partner);
bool pimsyPartnerAttack3Start(LCharacter* partner);
bool pimsyPartnerAttack3Update(LCharacter* partner);
bool pimsyPartnerAttack4Start(LCharacter* partner);
bool pimsyPartnerAttack4Update(LCharacter* partner);

// Her shots' spawners.
LShot* spawnPimsySpecialShot(std::uint32_t* handleOut, ShotSpawnRequest& request);        // 50
LShot* spawnIcicleCornIceCreamShot(std::uint32_t* handleOut, ShotSpawnRequest& request);  // 51
LShot* spawnIcicleCornStarShot(std::uint32_t* handleOut, ShotSpawnRequest& request);      // 52
LShot* spawnIcicleCornSnowmanShot(std::uint32_t* handleOut, ShotSpawnRequest& request);   // 53
LShot* spawnIcicleCornSnowSorbeShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 54
LShot* spawnIcicleCornTaraiShot(std::uint32_t* handleOut, ShotSpawnRequest& request);     // 55
LShot* spawnIcicleCorn16tShot(std::uint32_t* handleOut, ShotSpawnRequest& request);       // 56
LShot* spawnIcicleCornShot(std::uint32_t* handleOut, ShotSpawnRequest& request);          // 57
LShot* spawnIcicleCornExShot(std::uint32_t* handleOut, ShotSpawnRequest& request);        // 58
LShot* spawnIceOnIceShot(std::uint32_t* handleOut, ShotSpawnRequest& request);            // 59
// Effect 145, her EX scene's effect, named by the factory.
LEffect* pimsyExEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request,
                            const char* name);

// Their callbacks.
// The corn is gone once its sweet (links 0) is.
void icicleCornMove(LShot* shot);
// Three corns 17 and 16 runs apart at one x; gone once none of them lives.
void icicleCornExMove(LShot* shot);
// The sweets' appearance, fall, bounce and fade; the weight bounces less.
void sweetFallMove(LShot* shot);
void sweetFallMoveWeight(LShot* shot);
// The star and the wash tub on a hit or body contact: they bounce off and fade.
void starHit(LShot* shot);
void taraiHit(LShot* shot);
// The drop's boxes come down to its body box and it is gone.
void iceOnIceMove(LShot* shot);
// The rolling shot's life, fade, early end and bounce; its contact.
void pimsySpecialMove(LShot* shot);
void pimsySpecialHit(LShot* shot);
// Effect 145's sounds and fade.
void pimsyExBehaviour(LEffect* effect);
