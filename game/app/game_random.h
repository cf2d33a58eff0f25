// Seeding the game generator (the second global generator), which serves battle logic and so
// must be in the same state on both peers of an online match.
#pragma once

#include <cstdint>

// Seeds it with (seed, 123456789, 362436069, 521288629); nothing for a seed of 0.
void seedGameRandom(std::uint32_t seed);
// Sets its four state words as given; nothing when any of w1, w2 and w3 is 0 (a state the
// generator could not have reached).
void setGameRandomState(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3);
