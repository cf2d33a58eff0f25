// What fighter code reads and writes of the application above it (the training start values,
// the player entries' fighter handles), through entries the application installs when it is
// constructed, so that game/fighter never includes game/app.
#pragma once

#include <cstdint>

// An entry not installed answers its default.
struct FighterAppAccess {
    // The training start settings of side 0 or 1: the gauge-1 choice (0 to 6), the gauge-2
    // choice (0 to 4) and the gauge-3 value. Null: -1, -1 (no preset) and 100.
    std::int32_t (*trainingGauge1Choice)(std::int32_t side) = nullptr;
    std::int32_t (*trainingGauge2Choice)(std::int32_t side) = nullptr;
    std::int32_t (*trainingGauge3Value)(std::int32_t side) = nullptr;
    // Stores a fighter's handle in side 0 or 1's player entry, at the side's active character
    // index or at the other one. Null: nothing is stored.
    void (*storeSideFighter)(std::int32_t side, bool active, std::uint32_t handle) = nullptr;
};

void setFighterAppAccess(const FighterAppAccess& access);
const FighterAppAccess& fighterAppAccess();
std::int32_t fighterTrainingGauge1Choice(std::int32_t side);
std::int32_t fighterTrainingGauge2Choice(std::int32_t side);
std::int32_t fighterTrainingGauge3Value(std::int32_t side);
void fighterStoreSideFighter(std::int32_t side, bool active, std::uint32_t handle);
