// The shot and effect kinds of characters 8, 10, 12 and 14: Harvo's cannon blast (62), pirate
// pistol (60) and roulette pistol (61) shots and his flying gun (effect 253); Vaskor's roar (65);
// Tobrel's three lasers (66, 67, 68); Snerravel's ice dart (40), the ice wall that sends shots
// back (41) and her attack loop (effect 106).
#pragma once

#include <cstdint>

#include "game/battle/effect_spawners.h"
#include "game/battle/shot_spawners.h"

class LEffect;
class LShot;

void othersFillShotSpawners(ShotSpawnerTable& table);
void othersFillEffectSpawners(EffectSpawnerTable& table);

LShot* spawnHarvoCannonShot(std::uint32_t* handleOut, ShotSpawnRequest& request);         // 62
LShot* spawnHarvoPiratePistolShot(std::uint32_t* handleOut, ShotSpawnRequest& request);   // 60
LShot* spawnHarvoRoulettePistolShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 61
LEffect* harvoGunEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request);      // 253
LShot* spawnVaskorHoukouShot(std::uint32_t* handleOut, ShotSpawnRequest& request);        // 65
LShot* spawnTobrelAirLaserSideShot(std::uint32_t* handleOut, ShotSpawnRequest& request);  // 66
LShot* spawnTobrelAirLaserShot(std::uint32_t* handleOut, ShotSpawnRequest& request);      // 67
LShot* spawnTobrelLaserSideShot(std::uint32_t* handleOut, ShotSpawnRequest& request);     // 68
LShot* spawnIceDartShot(std::uint32_t* handleOut, ShotSpawnRequest& request);             // 40
LShot* spawnIceWallShot(std::uint32_t* handleOut, ShotSpawnRequest& request);             // 41
LEffect* snerravelAttackLoopEffectSpawn(std::uint32_t* handleOut,
                                        EffectSpawnRequest& request); // 106

// Harvo. The blasts register (again every step outside hit-stop) while activeFrames <= 9 and go
// once it is above 59; the roulette shot goes once it is above 1.
void harvoBlastMove(LShot* shot);
void rouletteMove(LShot* shot);
// The flying gun: the fade once it has landed, the flight under gravity, the bounce, the spin.
void harvoGunBehaviour(LEffect* effect);

// Vaskor's roar: registration A from creation and again at 6, 9, 12, 15 and 18, B at 20, none
// above; ending at lifeFrames; with its owner fighter it follows it by the creation offset and
// goes once the owner leaves action 81.
void houkouMove(LShot* shot);
void registerHoukouA(LShot* shot);
void registerHoukouB(LShot* shot);

// Tobrel's lasers: ending at lifeFrames, following the owner fighter by the creation offset and
// its facing, gone once that owner is hit.
void laserSideAirMove(LShot* shot);
void laserAirMove(LShot* shot);
void laserSideMove(LShot* shot);
void registerAirLaserSide(LShot* shot);
void registerAirLaser(LShot* shot);
void registerLaserSide(LShot* shot);

// Snerravel's dart flies 0.3 a step and goes once activeFrames is above 14; the wall plays
// motions 20, 30 and 40 and counts its contacts; the loop effect goes once its owner is no live
// shot.
void iceDartMove(LShot* shot);
void iceWallMove(LShot* shot);
void iceWallHit(LShot* shot);
void attackLoopBehaviour(LEffect* effect);

// spawnerState floats 3 and 4 of the roar and the lasers: their offset from the owner fighter,
// taken at creation.
inline constexpr std::int32_t OWNER_OFFSET_X = 3;
inline constexpr std::int32_t OWNER_OFFSET_Y = 4;
// The ice wall's counted contacts (16-bit value 0); above this many it breaks.
inline constexpr std::int32_t ICE_WALL_CONTACTS = 0;
inline constexpr std::int16_t ICE_WALL_BREAK_CONTACTS = 5;
inline constexpr std::int32_t ICE_WALL_SENT_BACK_SHOT = 49;
inline constexpr std::int32_t ICE_WALL_CLASH_EFFECT = 59;
inline constexpr std::int32_t SE_ICE_WALL_CLASH = 96;
inline constexpr std::int32_t ICE_WALL_GLOW_EFFECT = 199;
inline constexpr std::uint16_t ICE_WALL_FADE_FRAME = 46;
inline constexpr std::int32_t ICE_WALL_GLOW_FADE_FRAMES = 10;
inline constexpr std::uint16_t ICE_DART_MOTION = 10;
inline constexpr std::uint16_t ICE_WALL_RISING_MOTION = 20;
inline constexpr std::uint16_t ICE_WALL_STANDING_MOTION = 30;
inline constexpr std::uint16_t ICE_WALL_BREAKING_MOTION = 40;
inline constexpr std::int32_t ICE_ANIMATION_SET = 33;
inline constexpr std::int32_t GUN_ANIMATION_SET = 32;
inline constexpr std::int32_t GUN_FADE_FRAMES = 20;
// The gun's spin per step (effectScratch float 0).
inline constexpr std::int32_t GUN_SPIN_WORD = 0;
inline constexpr float GUN_SPIN = 0.5235988f;
inline constexpr float GUN_SPEED = 0.1f;
inline constexpr float GUN_GRAVITY = 0.008f;
inline constexpr float GUN_BOUNCE = -0.4f;
inline constexpr float GUN_LANDING_DRAG = 0.4f;
inline constexpr float GUN_AIR_DRAG = 0.01f;
inline constexpr std::int16_t ATTACK_LOOP_LIFETIME = 160;
inline constexpr std::uint16_t ROAR_ACTION = 81;
