// The shot kinds of characters 1 and 2: the black-dragon wave (2, 14) and its EX form (15),
// Tovan's dragon (47), and Belric's lightning (34), dragon (35), sinking dragon (36), dragon
// kicks (37, 38) and super dragon kick (39).
#pragma once

#include <cstdint>

#include "game/battle/shot_spawners.h"

class LShot;

// Their entries of the shot factory's table.
void tovanBelricFillShotSpawners(ShotSpawnerTable& table);

LShot* spawnKokuryuhaShot(std::uint32_t* handleOut, ShotSpawnRequest& request);             // 2, 14
LShot* spawnKokuryuhaExShot(std::uint32_t* handleOut, ShotSpawnRequest& request);           // 15
LShot* spawnBelricInazumaShot(std::uint32_t* handleOut, ShotSpawnRequest& request);         // 34
LShot* spawnBelricDragonShot(std::uint32_t* handleOut, ShotSpawnRequest& request);          // 35
LShot* spawnDragonSinkShot(std::uint32_t* handleOut, ShotSpawnRequest& request);            // 36
LShot* spawnDragonKickShot(std::uint32_t* handleOut, ShotSpawnRequest& request);            // 37
LShot* spawnDragonKickShot2(std::uint32_t* handleOut, ShotSpawnRequest& request);           // 38
LShot* spawnBelricSuperDragonKickShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 39
LShot* spawnTovanDragonShot(std::uint32_t* handleOut, ShotSpawnRequest& request);           // 47

// Their callbacks.
// The dragons follow their owner by the offset kept at creation (spawnerFloat 3 and 4) and its
// facing; the head effect on every frame showing motion frame 32 (links 1); gone with the
// motion or a hit on the owner (actions 273 to 304), their effects fading over 6 frames.
void dragonMove(LShot* shot);
void belricDragonMove(LShot* shot);
// Ending, the effects of links 0 to 3 fading.
void dragonEnd(LShot* shot);
// Gone with its motion; mirrored as its owner faces.
void dragonSinkMove(LShot* shot);
// Gone with its motion; the kick of motion 35 stays at its owner's x while the owner is in
// actions 78 to 82; gone with a hit on the owner.
void dragonKickMove(LShot* shot);
// The kick of motion 35 takes its owner's hit-stop once, when the owner's attack touched.
void dragonKickHit(LShot* shot);
// Gone with its motion; with a hit on its owner also its effect.
void superDragonKickMove(LShot* shot);
// A hit, a body contact or a clash with a live shot: effect 114 and removal.
void inazumaHit(LShot* shot);
// The bolt's own attack box 0.2 behind it by its level's values, and its body box.
void registerInazuma(LShot* shot);

// The effects of the kinds and the dragon's frames, for the tests.
inline constexpr std::int32_t DRAGON_TAIL_EFFECT = 123;
inline constexpr std::int32_t DRAGON_HEAD_EFFECT = 124;
inline constexpr std::int32_t BELRIC_DRAGON_TAIL_EFFECT = 115;
inline constexpr std::int32_t BELRIC_DRAGON_HEAD_EFFECT = 119;
inline constexpr std::int32_t SUPER_DRAGON_KICK_EFFECT = 118;
inline constexpr std::int32_t INAZUMA_HIT_EFFECT = 114;
inline constexpr std::uint16_t DRAGON_HEAD_FRAME = 32;
inline constexpr std::int32_t DRAGON_EFFECT_FADE_FRAMES = 6;
inline constexpr std::int32_t DRAGON_TAIL_SLOT = 0;
inline constexpr std::int32_t DRAGON_HEAD_SLOT = 1;
