/*
 * Copies the values a description holds into the game state and skips its empty optionals, so a
 * second description changes only what it names.
 */
#include "tests/support/battle/battle_game_state.h"

void applyBattleGameSetup(GameStatManager& state, const BattleGameSetup& setup) {
    if (setup.lockWord)
        setBattleLockWord(state, *setup.lockWord);
    if (setup.playType)
        state.setPlayType(*setup.playType);
    if (setup.localSide)
        state.setLocalSide(*setup.localSide);
    for (std::int32_t side = 0; side < 2; ++side) {
        if (setup.entries[side])
            state.entry(side) = *setup.entries[side];
        // This must follow the entry, whose assignment replaces the count: an entry with 0 wins
        // and a roundWins of 1 ends at 1.
        if (setup.roundWins[side])
            setRoundWins(state, side, *setup.roundWins[side]);
    }
    if (setup.arcadeStage)
        state.setArcadeStage(*setup.arcadeStage);
    if (setup.training)
        state.training() = *setup.training;
    if (setup.specialPlayCpuDifficulty)
        state.match().playCpuDifficulty = *setup.specialPlayCpuDifficulty;
}

void setBattleLockWord(GameStatManager& state, std::int32_t lockWord) {
    state.match().lockWord = lockWord;
}

void setRoundWins(GameStatManager& state, std::int32_t side, std::uint8_t wins) {
    state.entry(side).roundWins = wins;
}
