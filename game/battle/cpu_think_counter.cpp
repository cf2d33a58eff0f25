/*
 * Keeps the counter as one file-local byte, reached from outside only through these three
 * functions.
 */
#include "game/battle/cpu_think_counter.h"

namespace {

std::uint8_t theCpuThinkCounter = 0;

} // namespace

std::uint8_t cpuThinkCounter() {
    return theCpuThinkCounter;
}

void advanceCpuThinkCounter() {
    ++theCpuThinkCounter;
}

void resetCpuThinkCounter() {
    theCpuThinkCounter = 0;
}
