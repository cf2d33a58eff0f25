// The shot kinds of characters 15 and 13: Mavik's fire and dark shots (72, 75) and the set shots
// he leaves on the stage (70, 71 fire, 73, 74 dark); Yessa's scattering shuriken (64) and the
// effect of her EX stop (195). Her thrown shuriken (63) is the common named shot.
#pragma once

#include <cstdint>

#include "game/battle/effect_spawners.h"
#include "game/battle/shot_spawners.h"

class LEffect;
class LShot;

void mavikYessaFillShotSpawners(ShotSpawnerTable& table);
void mavikYessaFillEffectSpawners(EffectSpawnerTable& table);

LShot* spawnMavikFireShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 72
LShot* spawnMavikDarkShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 75
LShot* spawnMavikFireSetShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                             const char* name); // 70, 71
LShot* spawnMavikDarkSetShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                             const char* name);                                          // 73, 74
LShot* spawnYessaHappoSyurikenShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 64
LEffect* yessaExStopEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request,
                                const char* name); // 195

// The shuriken: the flight along its direction to the end of its range; with variant 1 it
// sticks at MAVIK_YESSA_STICK_HEIGHT (effect 197 fading, its end callback, nothing more this
// step); the flight's stage test, acceleration, trail and ground mark; then its own body box.
void happoSyurikenMove(LShot* shot);
// The EX stop: while fading, the alpha count / length on the scene's colour and on its model's
// vertices, one count off a step and removal once spent (at once without a length); then the
// position moves by the velocity its owner shot gave it.
void exStopBehaviour(LEffect* effect);

// spawnerState of 70 to 75: 16-bit value 0 the level (the request's spawnerParam), value 2 the
// launch slot (its spawnerParam2) that the collision pass hands back when an attack of the
// owner touches a set shot. Of 64: 32-bit word 0 the variant (1: it sticks in the ground).
inline constexpr std::int32_t MAVIK_SHOT_LEVEL_VALUE = 0;
inline constexpr std::int32_t MAVIK_SHOT_LAUNCH_SLOT_VALUE = 2;
inline constexpr std::int32_t HAPPO_VARIANT_WORD = 0;
inline constexpr std::int32_t HAPPO_STICKING_VARIANT = 1;
inline constexpr float HAPPO_STICK_HEIGHT = 0.2f;
inline constexpr std::int32_t HAPPO_SCENE_EFFECT = 194;
inline constexpr std::int32_t HAPPO_STUCK_END_EFFECT = 195;
inline constexpr std::int32_t HAPPO_LAUNCH_EFFECT = 196;
inline constexpr std::int32_t HAPPO_STUCK_GROUND_EFFECT = 197;
inline constexpr std::int32_t HAPPO_STUCK_FADE_FRAMES = 60;
inline constexpr float HAPPO_BODY_HALF_DEPTH = 10.0f;
inline constexpr std::int32_t EX_STOP_FADE_FRAMES = 60;
