// The effect kinds that belong to no single character: the no-damage aura, the link attacks'
// defence-down mark and poison, the ice block around a frozen fighter, the finish of the common
// finishing move, and the status marks (status_marks.h).
#pragma once

#include <cstdint>

#include "game/battle/effect_spawners.h"

class LEffect;

// The common kinds' entries of the effect factory's table.
void commonFillEffectSpawners(EffectSpawnerTable& table);

// The spawners keep their kinds' names in a namespace of their own: the same names outside it
// are the factory's calls through the table (game/battle/effect_spawners.h).
namespace effect_kinds {

LEffect* spawnNoDamageEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);     // 53
LEffect* spawnLinkDownDefEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);  // 101
LEffect* spawnLinkPoisonEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);   // 102
LEffect* spawnHitIceBlockEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);  // 233
LEffect* spawnKokugaZessoFinishEffect(std::uint32_t* handleOut,
                                      EffectSpawnRequest& request); // 251
LEffect* spawnStatusMarkEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                               const char* name); // 254 to 265, status_marks.cpp
} // namespace effect_kinds

// Their behaviours and end.
// The aura fades out over 15 frames once its owner leaves the no-damage action (291), and
// follows it.
void noDamageBehaviour(LEffect* effect);
// The mark is stopped once its owner is hit or knocked down (actions 273 to 304).
void linkDownDefBehaviour(LEffect* effect);
// Unless stopped: the thunder (69 for selector not 0, else 5) on the ground under the mark.
void linkDownDefEnd(LEffect* effect);
// Every 100th frame the poisoned fighter loses 200 HP and 200 of its recoverable limit, or all
// but its last point when it has 200 or fewer.
void linkPoisonBehaviour(LEffect* effect);
// The block follows its fighter, grows (motion 0), holds while the fighter stays frozen
// (motion 1) and breaks (motion 2).
void iceBlockBehaviour(LEffect* effect);

// The kinds' values.
inline constexpr std::int32_t NO_DAMAGE_ACTION = 291;
inline constexpr std::int32_t NO_DAMAGE_FADE_FRAMES = 15;
inline constexpr std::int32_t LINK_DOWN_DEF_SHOWN_EFFECT = 48;
inline constexpr std::int16_t LINK_DOWN_DEF_LIFETIME = 50;
// effectScratch of effect 101: the shot selector and the stop flag; of 102 its frame counter.
inline constexpr std::int32_t LINK_DOWN_DEF_SELECTOR_WORD = 0;
inline constexpr std::int32_t LINK_DOWN_DEF_STOP_WORD = 1;
inline constexpr std::int32_t LINK_POISON_COUNTER_WORD = 0;
inline constexpr std::int32_t LINK_POISON_EVERY = 100;
inline constexpr std::int32_t LINK_POISON_DOSE = 200;
// The ice block's frozen actions, lifetimes and extra time.
inline constexpr std::uint16_t ICE_BLOCK_FROZEN_ACTION_A = 278;
inline constexpr std::uint16_t ICE_BLOCK_FROZEN_ACTION_B = 279;
inline constexpr std::int16_t ICE_BLOCK_HOLD_LIFETIME = 2;
inline constexpr std::int16_t ICE_BLOCK_BREAK_LIFETIME = 20;
inline constexpr std::int16_t ICE_BLOCK_DEFAULT_LIFETIME = 150;
inline constexpr std::int32_t ICE_BLOCK_EXTRA_LIFETIME = 30;
