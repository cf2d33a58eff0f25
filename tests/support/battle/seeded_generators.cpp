/*
 * Sets the two global generators to known states and counts draws by replaying them. The
 * constructor saves the states it finds, then seeds and marks; a draw count steps a private
 * generator from the mark until it meets the present state. The destructor seeds the saved states
 * back.
 */
#include "tests/support/battle/seeded_generators.h"

namespace {

void seedGenerator(RRandomXor32& generator, const GeneratorState& state) {
    generator.seed(state.w, state.x, state.y, state.z);
}

std::int64_t stepsBetween(const GeneratorState& from, const RRandomXor32& now,
                          std::int64_t maxDraws) {
    const GeneratorState target = GeneratorState::of(now);
    // A local generator does the walking, so counting does not advance the global one.
    RRandomXor32 walker(from.w, from.x, from.y, from.z);
    // The comparison comes before the step, so no draws gives 0, and the bound is inclusive: with
    // maxDraws 2, the states after 0, 1 and 2 steps are compared.
    for (std::int64_t draws = 0; draws <= maxDraws; ++draws) {
        if (GeneratorState::of(walker) == target)
            return draws;
        walker.nextInt();
    }
    return -1;
}

} // namespace

GeneratorState GeneratorState::of(const RRandomXor32& generator) {
    GeneratorState state;
    generator.getState(state.w, state.x, state.y, state.z);
    return state;
}

// The initialisers must read the present states before set overwrites them.
SeededGenerators::SeededGenerators(const GeneratorState& first, const GeneratorState& second)
    : m_savedFirst(GeneratorState::of(firstGlobalRandom())),
      m_savedSecond(GeneratorState::of(secondGlobalRandom())) {
    set(first, second);
}

SeededGenerators::~SeededGenerators() {
    seedGenerator(firstGlobalRandom(), m_savedFirst);
    seedGenerator(secondGlobalRandom(), m_savedSecond);
}

void SeededGenerators::set(const GeneratorState& first, const GeneratorState& second) {
    seedGenerator(firstGlobalRandom(), first);
    seedGenerator(secondGlobalRandom(), second);
    mark();
}

void SeededGenerators::mark() {
    m_markFirst = GeneratorState::of(firstGlobalRandom());
    m_markSecond = GeneratorState::of(secondGlobalRandom());
}

std::int64_t SeededGenerators::firstDrawsSinceMark(std::int64_t maxDraws) const {
    return stepsBetween(m_markFirst, firstGlobalRandom(), maxDraws);
}

std::int64_t SeededGenerators::secondDrawsSinceMark(std::int64_t maxDraws) const {
    return stepsBetween(m_markSecond, secondGlobalRandom(), maxDraws);
}
