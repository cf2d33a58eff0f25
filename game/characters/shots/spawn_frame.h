// The frame every shot and effect spawner of the character units is built on: collecting the
// units' entries of the two factory tables, the launch effect a shot carries, and the contact
// relay from a child shot to its parent. The common shape of a spawner (beginShotSpawn,
// beginEffectSpawn) and the display settings the factory's own shots share with the kinds are
// in game/battle/shot_spawners.h and game/battle/effect_spawners.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/effect_spawners.h"
#include "game/battle/shot.h"
#include "game/battle/shot_spawners.h"

// A unit's (or a group of common kinds') fill of its own entries.
using ShotSpawnerFiller = void (*)(ShotSpawnerTable& table);
using EffectSpawnerFiller = void (*)(EffectSpawnerTable& table);

// Each filler runs over an empty table and its entries are merged into the result, which starts
// empty. An entry that two fillers set is a programmer error: the process stops with a message
// naming the entry, so a start-up never runs with one unit's spawner silently replaced.
ShotSpawnerTable collectShotSpawners(std::span<const ShotSpawnerFiller> fillers);
EffectSpawnerTable collectEffectSpawners(std::span<const EffectSpawnerFiller> fillers);

// The launch effect a shot carries (step 6 of the kinds that honour it): when the request the
// shot was initialised from (shot->request, so LShot::init has run) names a launchEffectId, that
// effect at (request x, LAUNCH_EFFECT_HEIGHT, request z), owned by the shot, with the request's
// facing and LAUNCH_EFFECT_LIFETIME frames, its handle in linkedEffect. Nothing without one; a
// refused spawn leaves linkedEffect 0.
inline constexpr float LAUNCH_EFFECT_HEIGHT = -0.1f;
inline constexpr std::int32_t LAUNCH_EFFECT_LIFETIME = 21600;
void attachLaunchEffect(LShot* shot);

// The contact relay of a child shot, for its contact handler: when the child's spawnerLink names
// a live shot (its parent), the child's clashPartner, guardedTarget and damagedTarget are
// copied into the parent, so the parent sees what the child touched. A parent already removed
// (its handle resolves to nothing) receives nothing.
void relayContactToParent(LShot* child);
