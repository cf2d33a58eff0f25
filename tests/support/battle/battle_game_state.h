// Game-state set-up for battle tests: the values battle code reads of the game state, written
// in one call from a description that leaves everything it does not name alone.
#pragma once

#include <cstdint>
#include <optional>

#include "game/app/game_stat_manager.h"
#include "game/app/player_entry.h"

struct BattleGameSetup {
    std::optional<std::int32_t> lockWord;
    std::optional<std::int32_t> playType;
    std::optional<std::int32_t> localSide;
    std::optional<PlayerEntry> entries[2];
    // Written into the live entries after entries (so they win over an entry's own count).
    std::optional<std::uint8_t> roundWins[2];
    std::optional<std::int32_t> arcadeStage;
    std::optional<TrainingState> training;
    // The CPU difficulty of play type 5 (the game state's own value); the other play types
    // read the system settings.
    std::optional<std::int32_t> specialPlayCpuDifficulty;
};

void applyBattleGameSetup(GameStatManager& state, const BattleGameSetup& setup);

// The single values.
void setBattleLockWord(GameStatManager& state, std::int32_t lockWord);
void setRoundWins(GameStatManager& state, std::int32_t side, std::uint8_t wins);
