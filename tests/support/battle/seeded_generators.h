// The two global generators for battle tests: set to given states, and asked how many draws
// each has taken since a mark. The states found at construction come back at destruction, so
// one test's draws never reach the next.
#pragma once

#include <cstdint>

#include "engine/core/random.h"

struct GeneratorState {
    std::uint32_t w = 0, x = RANDOM_SEED_X, y = RANDOM_SEED_Y, z = RANDOM_SEED_Z;

    static GeneratorState of(const RRandomXor32& generator);
    bool operator==(const GeneratorState&) const = default;
};

class SeededGenerators {
public:
    // The first global generator (effects, voices) and the second (the game generator), set
    // and marked.
    SeededGenerators(const GeneratorState& first, const GeneratorState& second);
    ~SeededGenerators();
    SeededGenerators(const SeededGenerators&) = delete;
    SeededGenerators& operator=(const SeededGenerators&) = delete;

    void set(const GeneratorState& first, const GeneratorState& second);
    // Both generators' present states become the mark.
    void mark();
    // Draws since the mark (every draw is one generator step); -1 when the present state is
    // not reached within maxDraws steps of the marked one.
    std::int64_t firstDrawsSinceMark(std::int64_t maxDraws = 1 << 20) const;
    std::int64_t secondDrawsSinceMark(std::int64_t maxDraws = 1 << 20) const;

private:
    GeneratorState m_savedFirst;
    GeneratorState m_savedSecond;
    GeneratorState m_markFirst;
    GeneratorState m_markSecond;
};
