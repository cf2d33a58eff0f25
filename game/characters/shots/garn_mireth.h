// The shot kinds of characters 3 and 4 whose boxes and attack come from their own frame data:
// Garn's tornado (32), and Mireth's blade gaither (13) with its flying parts (effect 237).
#pragma once

#include <cstdint>

#include "game/battle/effect_spawners.h"
#include "game/battle/shot_spawners.h"

class LEffect;
class LShot;

// Their entries of the two factory tables.
void garnMirethFillShotSpawners(ShotSpawnerTable& table);
void garnMirethFillEffectSpawners(EffectSpawnerTable& table);

LShot* spawnTornadoShot(std::uint32_t* handleOut, ShotSpawnRequest& request);      // 32
LShot* spawnBladeGaitherShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 13
LEffect* bladeGaitherPartsEffectSpawn(std::uint32_t* handleOut,
                                      EffectSpawnRequest& request); // 237

// Gone with its motion, or in the step its live owner fighter is hit; its mirror follows that
// owner's facing.
void tornadoMove(LShot* shot);
// Gone with its motion.
void bladeGaitherMove(LShot* shot);
// The parts wait for their motion's end, stay BLADE_PARTS_STAY_FRAMES, then fade from half
// alpha over BLADE_PARTS_FADE_FRAMES (endMode as the step: 0, 10, 20, 30). A fade asked from
// outside (endMode 250) runs the common fade step instead.
void bladeGaitherPartsBehaviour(LEffect* effect);

inline constexpr std::int32_t TORNADO_ANIMATION_SET = 25;
inline constexpr std::int32_t BLADE_ANIMATION_SET = 26;
inline constexpr std::uint16_t TORNADO_MOTION = 10;
inline constexpr std::uint16_t BLADE_MOTION = 10;
inline constexpr std::uint16_t BLADE_PARTS_MOTION = 20;
inline constexpr std::int32_t BLADE_PARTS_EFFECT = 237;
inline constexpr std::int32_t BLADE_FLASH_EFFECT = 108;
inline constexpr std::int32_t BLADE_PARTS_SLOT = 0;
inline constexpr std::int32_t BLADE_FLASH_SLOT = 1;
inline constexpr std::int32_t SE_BLADE_GAITHER = 126;
inline constexpr std::int32_t BLADE_PARTS_STAY_FRAMES = 60;
inline constexpr std::int32_t BLADE_PARTS_FADE_FRAMES = 20;
inline constexpr float BLADE_PARTS_FADE_FROM = 0.5f;
// effectScratch of the parts: the counter, then the alpha and its step as floats.
inline constexpr std::int32_t BLADE_PARTS_COUNTER_WORD = 0;
inline constexpr std::int32_t BLADE_PARTS_ALPHA_WORD = 1;
inline constexpr std::int32_t BLADE_PARTS_STEP_WORD = 2;
