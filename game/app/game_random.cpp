/*
 * Replaces the whole state of the second global generator in one call, or leaves it untouched when
 * the input is refused.
 */
#include "game/app/game_random.h"

#include "engine/core/random.h"

void seedGameRandom(std::uint32_t seed) {
    if (seed == 0)
        return;
    secondGlobalRandom().seed(seed, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
}

void setGameRandomState(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
    if (w1 == 0 || w2 == 0 || w3 == 0)
        return;
    secondGlobalRandom().seed(w0, w1, w2, w3);
}
