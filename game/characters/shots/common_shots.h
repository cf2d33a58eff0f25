// The shot kinds that belong to no single character: the named shot most projectiles fly as,
// the magic circle, the hidden shots of the link attacks and of the common gauge attack, the
// link attacks' ground, poison and thunder shots, the high-cost shot and the finish of the
// common finishing move.
#pragma once

#include <cstdint>

#include "game/battle/shot_spawners.h"

class LShot;

// The common kinds' entries of the shot factory's table.
void commonFillShotSpawners(ShotSpawnerTable& table);

// The named shot (18, 20, 22, 24, 28, 49, 63): the plain flight registering every frame, hits
// counted down and relayed to a parent, the end effect, and the launch effect.
LShot* spawnNamedShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name);

LShot* spawnMagicCircleShot(std::uint32_t* handleOut, ShotSpawnRequest& request);   // 1
LShot* spawnLinkHiddenShot(std::uint32_t* handleOut, ShotSpawnRequest& request);    // 3
LShot* spawnLinkGroundShot(std::uint32_t* handleOut, ShotSpawnRequest& request);    // 4
LShot* spawnLinkThunderShot(std::uint32_t* handleOut, ShotSpawnRequest& request);   // 5
LShot* spawnLinkPoisonShot(std::uint32_t* handleOut, ShotSpawnRequest& request);    // 6
LShot* spawnHiddenShot(std::uint32_t* handleOut, ShotSpawnRequest& request);        // 7
LShot* spawnHiCostShot(std::uint32_t* handleOut, ShotSpawnRequest& request);        // 29
LShot* spawnKokugaZessoFinishShot(std::uint32_t* handleOut, ShotSpawnRequest& request); // 48
LShot* spawnLinkThunderShot2(std::uint32_t* handleOut, ShotSpawnRequest& request);  // 69

// Their callbacks.
// The circle is gone once it is 54 frames old.
void magicCircleMove(LShot* shot);
// Ending once activeFrames reaches lifeFrames.
void hiddenShotMove(LShot* shot);
// A hit or body contact gives the owner fighter the request's hit-stop, is relayed to a parent
// and counted down as hitCountDown does.
void hiddenShotHit(LShot* shot);
// Gone once it is 60 frames old.
void linkGroundMove(LShot* shot);
// Gone once it clashed with a live shot.
void linkPoisonShotMove(LShot* shot);
// No registration after 40 frames, ending after 60.
void linkThunderMove(LShot* shot);
// A hit or body contact ends the registration, shows effect 19 and clears both handles.
void linkThunderHit(LShot* shot);
// The bolt's own attack box from activeFrames 4, its values by the reduced-power flag.
void registerLinkThunder(LShot* shot);
void registerLinkThunder2(LShot* shot);
// The high-cost shot's fade-in and activation.
void hiCostMove(LShot* shot);
// The appearance the high-cost shot and the falling sweets share: on its first frame effect 153
// 0.3 below it and sound 169; the scene's alpha held at most activeFrames / the fade-in frames
// (16-bit value fadeInValue); once activeFrames reaches the activation age (16-bit value
// activationValue) alpha 1, LShot::registerBoxes as its registration and sound 184, and true.
bool shotAppearStep(LShot& shot, std::int32_t activationValue, std::int32_t fadeInValue);

// spawnerState of the kinds: 16-bit value 0 the facing (the owner's, or -1 without a fighter
// owner, for the ground and poison shots), value 2 the thunder's reduced-power flag, values 4
// and 6 the high-cost shot's activation age and fade-in frames.
inline constexpr std::int32_t COMMON_SHOT_FACING_VALUE = 0;
inline constexpr std::int32_t LINK_THUNDER_REDUCED_VALUE = 2;
inline constexpr std::int32_t HI_COST_ACTIVATION_VALUE = 4;
inline constexpr std::int32_t HI_COST_FADE_IN_VALUE = 6;
// The thunder's registration starts at this age; the owner character whose partner bolt is weak.
inline constexpr std::int16_t LINK_THUNDER_FIRST_FRAME = 4;
inline constexpr std::int32_t LINK_THUNDER_WEAK_PARTNER = 12;
inline constexpr std::int32_t LINK_THUNDER_HIT_EFFECT = 19;
