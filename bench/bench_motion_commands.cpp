// Motion-command matching under adversarial input: four fighters, the stick rolling through all
// eight directions and a button pressed every step, each checking the common commands and all
// 93 per-character states; with and without the second check that follows a turn; and
// Snerravel's command check (the common commands and her 74 per-character states in her order).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "bench/bench_heaps.h"
#include "game/battle/character.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/fighter/command_input.h"
#include "game/fighter/motion_command.h"

namespace {

constexpr int MATCH_BENCH_FIGHTERS = 4;
constexpr int MATCH_BENCH_STEPS = 10000;

constexpr std::uint32_t MATCH_BENCH_ROLL[] = {
    CommandInput::DIRECTION_RIGHT, CommandInput::DIRECTION_DOWN | CommandInput::DIRECTION_RIGHT,
    CommandInput::DIRECTION_DOWN,  CommandInput::DIRECTION_DOWN | CommandInput::DIRECTION_LEFT,
    CommandInput::DIRECTION_LEFT,  CommandInput::DIRECTION_UP | CommandInput::DIRECTION_LEFT,
    CommandInput::DIRECTION_UP,    CommandInput::DIRECTION_UP | CommandInput::DIRECTION_RIGHT,
};

void matchBenchCheck(LCharacter& fighter) {
    fighter.updateFacingFlags();
    LCharacter::matchCommonCommands(&fighter);
    for (int index = 0; index < LCharacter::MOTION_SUPER; ++index)
        if (const MotionCommandStep* table = motionLibraryTableForState(index))
            matchMotionCommand(fighter.commandInput,
                               fighter.characterMatchState(static_cast<std::uint8_t>(index)),
                               table);
}

// A unit's check with the facing flags brought up to date first, as the input phase does.
void snerravelBenchCheck(LCharacter& fighter) {
    fighter.updateFacingFlags();
    snerravelCommandCheck(&fighter);
}

void runMotionMatching(benchmark::State& state, bool turnRematch,
                       void (*check)(LCharacter&) = &matchBenchCheck) {
    BenchHeaps heaps(64 << 20, 1 << 20);
    // Placed in blocks of their own: the battle object pool plays no part in matching.
    struct alignas(LCharacter) FighterBlock {
        unsigned char bytes[sizeof(LCharacter)];
    };
    const auto blocks = std::make_unique<FighterBlock[]>(MATCH_BENCH_FIGHTERS);
    LCharacter* fighters[MATCH_BENCH_FIGHTERS];
    for (int f = 0; f < MATCH_BENCH_FIGHTERS; ++f) {
        fighters[f] = ::new (static_cast<void*>(blocks[f].bytes)) LCharacter;
        fighters[f]->setFacingAll(f % 2 != 0);
    }
    std::uint32_t previous[MATCH_BENCH_FIGHTERS] = {};
    for (auto _ : state) {
        for (int step = 0; step < MATCH_BENCH_STEPS; ++step) {
            for (int f = 0; f < MATCH_BENCH_FIGHTERS; ++f) {
                LCharacter& fighter = *fighters[f];
                const std::uint32_t button = 1u << ((step + f) % 4);
                const std::uint32_t held = MATCH_BENCH_ROLL[(step + f) % 8] | button;
                const bool left = (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
                fighter.commandInput.push(held, held & ~previous[f], previous[f] & ~held, 0, left);
                previous[f] = held;
                if (turnRematch)
                    std::memcpy(fighter.savedMatchStates, fighter.matchStates,
                                sizeof fighter.matchStates);
                check(fighter);
                if (turnRematch) {
                    // The turn: the other input side, the saved states back, checked again.
                    fighter.facingFlags ^= LCharacter::FACING_INPUT_LEFT;
                    fighter.commandInput.setFacing(!left);
                    std::memcpy(fighter.matchStates, fighter.savedMatchStates,
                                sizeof fighter.matchStates);
                    check(fighter);
                }
            }
        }
        benchmark::DoNotOptimize(fighters[0]->matchStates);
    }
    // Time per fighter-step.
    state.counters["per_fighter_step"] = benchmark::Counter(
        MATCH_BENCH_FIGHTERS * MATCH_BENCH_STEPS,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (LCharacter* fighter : fighters)
        fighter->~LCharacter();
}

void BM_MotionMatching(benchmark::State& state) {
    runMotionMatching(state, false);
}
void BM_MotionMatchingWithTurnRematch(benchmark::State& state) {
    runMotionMatching(state, true);
}
void BM_SnerravelCommandCheck(benchmark::State& state) {
    runMotionMatching(state, false, &snerravelBenchCheck);
}

} // namespace

BENCHMARK(BM_MotionMatching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionMatchingWithTurnRematch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnerravelCommandCheck)->Unit(benchmark::kMillisecond);
