// The arrow kinds of character 5 beyond the plain arrows (which are the named shot): the burning
// arrows (17, 19, 21), the spiral bowler and the maelstrom's vortex (25, 27), the arrow burst
// (23) that drops an arrow from above when its first arrow vanished without touching anything,
// and the maelstrom (26), its vortex followed by a rain of ten arrows.
#pragma once

#include <cstdint>

#include "game/battle/shot_spawners.h"

class LShot;

void oswenFillShotSpawners(ShotSpawnerTable& table);

LShot* spawnArrowFireShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                          const char* name); // 17, 19, 21
LShot* spawnNamedSpinShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                          const char* name);                                     // 25, 27
LShot* spawnArrowBurstShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 23
LShot* spawnMaelstromShot(std::uint32_t* handleOut, ShotSpawnRequest& request);  // 26

// moverState 0 watching the first arrow, 1 it touched something, 2 waiting to drop, 10 dropped,
// 20 ending. The drop waits the request's spawnerParam2 steps; spawnerParam is the variant.
void arrowBurstMove(LShot* shot);
// moverState 0 the vortex runs, 10 raining, 20 ending.
void maelstromMove(LShot* shot);

// The scene effects of the arrows that end with their scene (the burning arrows, the spiral
// bowler and the vortex): a battle starts only once they are loaded, since a missing scene
// ends such an arrow at once and a peer without it would fight another fight.
inline constexpr std::int32_t SCENE_BOUND_ARROW_EFFECTS[] = {125, 129, 132, 138, 140};
// Every effect the arrows carry, end with or leave on the ground: the scenes a battle loads for
// them before its first step.
inline constexpr std::int32_t FIRST_ARROW_EFFECT = 125;
inline constexpr std::int32_t LAST_ARROW_EFFECT = 141;

inline constexpr std::uint8_t BURST_WATCHING = 0;
inline constexpr std::uint8_t BURST_TOUCHED = 1;
inline constexpr std::uint8_t BURST_WAITING = 2;
inline constexpr std::uint8_t BURST_DROPPED = 10;
inline constexpr std::uint8_t BURST_ENDING = 20;
inline constexpr std::uint8_t MAELSTROM_VORTEX = 0;
inline constexpr std::uint8_t MAELSTROM_RAINING = 10;
inline constexpr std::uint8_t MAELSTROM_ENDING = 20;

inline constexpr std::int32_t BURST_FIRST_ARROW = 22;
inline constexpr std::int32_t FALLING_ARROW = 24;
inline constexpr std::int32_t MAELSTROM_VORTEX_SHOT = 27;
inline constexpr float BURST_FIRST_ARROW_RANGE = 6.0f;
// The burst's drop: the offset ahead of where the first arrow vanished by variant (0, 1, 2);
// variant 3 drops at the owner's opponent.
inline constexpr float BURST_DROP_OFFSETS[3] = {1.2f, 2.1f, 3.0f};
inline constexpr std::int32_t BURST_OPPONENT_VARIANT = 3;
// The owner's actions that cancel a pending drop.
inline constexpr std::uint16_t BURST_OWNER_HIT_FIRST = 272;
inline constexpr std::uint16_t BURST_OWNER_HIT_LAST = 301;
inline constexpr std::int16_t VORTEX_LIFE_FRAMES = 90;
inline constexpr std::int16_t VORTEX_HARMLESS_AGE = 31;
inline constexpr std::int32_t RAIN_ARROWS = 10;
inline constexpr std::int32_t RAIN_INTERVAL = 10;
inline constexpr float RAIN_HEIGHT = 8.0f;
inline constexpr float RAIN_SPEED = 0.2f;
inline constexpr float FALLING_ARROW_RANGE = 20.0f;
inline constexpr std::int32_t SE_RAIN_ARROW = 62;
// spawnerState: the burst's last first-arrow x and y (floats 0 and 1) and drop counter (32-bit
// word 3); the maelstrom's arrows left, interval and timer (32-bit words 0 to 2) and rain centre
// x (float 3).
inline constexpr std::int32_t BURST_LAST_X = 0;
inline constexpr std::int32_t BURST_LAST_Y = 1;
inline constexpr std::int32_t BURST_DELAY = 3;
inline constexpr std::int32_t RAIN_LEFT = 0;
inline constexpr std::int32_t RAIN_EVERY = 1;
inline constexpr std::int32_t RAIN_TIMER = 2;
inline constexpr std::int32_t RAIN_CENTRE_X = 3;
