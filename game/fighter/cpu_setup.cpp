// The computer opponent's state block: its reset and set-up at spawn, the per-character tuning
// rows, and the tables of difficulty, level, guard rate and movement rates.
#include "game/battle/character.h"
#include "game/fighter/cpu_opponent.h"

namespace {

// A fresh block gets its start values in two layers: cpuResetState writes one set, then cpuSetUp
// replaces part of it and ends with the tuning row. Reaction chance goes from 0.5 to 0.01 and
// guard rate from 16 to 50, while levelFactor keeps the 0.5 of the reset.
constexpr std::uint8_t CPU_START_GUARD_RATE = 16;
constexpr float CPU_START_FACTOR = 0.5f;
constexpr std::uint8_t CPU_SETUP_CLEARED_FLAGS = 0x1c; // bits 2 to 4
constexpr float CPU_SETUP_REACTION_CHANCE = 0.01f;
constexpr std::uint8_t CPU_SETUP_GUARD_RATE = 50;
constexpr float CPU_DEFAULT_HALF_WIDTH = 0.25f;
constexpr float CPU_DEFAULT_HEIGHT = 1.4f;
// The mask splits a row's flags word between two fields. Row 15 holds 0x1884: 0x0084 goes into
// situation, and 0x0800 and 0x1000 become traits A and B in the flags byte.
constexpr std::uint16_t CPU_TRAIT_SITUATION_BITS = 0x07ff;
constexpr std::uint16_t CPU_TRAIT_A_BIT = 0x0800;
constexpr std::uint16_t CPU_TRAIT_B_BIT = 0x1000;

// clang-format off
constexpr CpuAiTuning CPU_TUNING[CPU_TUNING_ROWS] = {
    {0,  0.0f,  0.0f,  0x0000, 0.0f,  0.0f,  0.0f},
    {1,  0.26f, 1.30f, 0x0024, 1.00f, 0.78f, 0.70f},
    {2,  0.26f, 1.40f, 0x0020, 0.80f, 0.57f, 0.61f},
    {3,  0.30f, 1.50f, 0x0028, 1.05f, 1.00f, 0.80f},
    {4,  0.20f, 1.54f, 0x0000, 0.90f, 0.79f, 0.73f},
    {5,  0.28f, 1.52f, 0x0904, 1.20f, 0.52f, 0.52f},
    {6,  0.28f, 1.44f, 0x0024, 0.85f, 0.52f, 0.50f},
    {7,  0.30f, 1.30f, 0x0048, 0.90f, 0.74f, 0.77f},
    {8,  0.40f, 1.40f, 0x0141, 0.95f, 0.69f, 0.61f},
    {9,  0.22f, 1.40f, 0x0004, 0.82f, 0.44f, 0.44f},
    {10, 0.25f, 1.60f, 0x0040, 0.90f, 0.79f, 0.73f},
    {11, 0.30f, 1.40f, 0x0044, 1.05f, 1.00f, 0.80f},
    {12, 0.25f, 1.65f, 0x0005, 0.95f, 0.83f, 0.77f},
    {13, 0.42f, 1.45f, 0x0640, 0.80f, 0.57f, 0.61f},
    {14, 0.40f, 1.45f, 0x0038, 1.00f, 0.78f, 0.70f},
    {15, 0.24f, 1.52f, 0x1884, 2.00f, 0.52f, 0.55f},
    {16, 0.27f, 1.44f, 0x0020, 0.90f, 0.52f, 0.57f},
};

// Dash, run and jump rates of ids 0 to 16 (row 0 the rates of every other id).
constexpr CpuMovementRates CPU_MOVEMENT_RATES[CPU_TUNING_ROWS] = {
    {0.05f, 0.05f, 0.05f},
    {0.03f, 0.03f, 0.06f}, {0.06f, 0.06f, 0.06f}, {0.03f, 0.03f, 0.03f}, {0.03f, 0.03f, 0.03f},
    {0.06f, 0.06f, 0.08f}, {0.06f, 0.06f, 0.06f}, {0.04f, 0.04f, 0.06f}, {0.03f, 0.03f, 0.03f},
    {0.06f, 0.06f, 0.06f}, {0.03f, 0.03f, 0.03f}, {0.01f, 0.01f, 0.02f}, {0.01f, 0.01f, 0.01f},
    {0.04f, 0.04f, 0.08f}, {0.04f, 0.04f, 0.06f}, {0.03f, 0.04f, 0.06f}, {0.06f, 0.06f, 0.08f},
};
// clang-format on

bool cpuTunedId(std::int32_t id) {
    // One test guards the index into both 17-row tables, so negative and too large ids end at row
    // 0 instead of reading past the arrays.
    return id >= 1 && id < CPU_TUNING_ROWS;
}

} // namespace

const CpuAiTuning& cpuTuningRow(std::int32_t characterId) {
    return CPU_TUNING[cpuTunedId(characterId) ? characterId : 0];
}

// Unlike the tuning table, row 0 here holds usable rates, so an unknown id still dashes, runs and
// jumps at 0.05 each.
CpuMovementRates cpuMovementRatesOf(std::int32_t characterId) {
    return CPU_MOVEMENT_RATES[cpuTunedId(characterId) ? characterId : 0];
}

// The result scales the percentages of cpuChanceReaction. At difficulty 2 a chance of 80 becomes
// 80 x 100 x 0.16 = 1280 of 10001, about 12.8 percent.
float cpuReactionChanceOf(std::int32_t difficulty) {
    switch (difficulty) {
    case 1:
        return 0.0484f;
    case 2:
        return 0.16f;
    case 3:
        return 0.49f;
    case 4:
        return 1.0f;
    default:
        return 0.0225f;
    }
}

float cpuLevelFactorOf(std::int32_t level) {
    switch (level) {
    case 3:
        return 0.55f;
    case 4:
        return 0.6f;
    case 5:
        return 0.65f;
    case 6:
        return 0.7f;
    case 7:
        return 0.8f;
    case 8:
        return 0.9f;
    case 9:
        return 1.0f;
    default:
        return 0.5f;
    }
}

// In the formula of cpuGuardChance, a rate of 18 with both factors at 1 gives 18 x 200 = 3600
// ten-thousandths, or 36 percent, before hitTimer adds its share.
std::uint8_t cpuGuardRateOf(std::int32_t characterId) {
    switch (characterId) {
    case 6:
        return 13;
    case 1:
    case 2:
    case 8:
        return 14;
    case 7:
    case 11:
    case 14:
    case 15:
    case 16:
        return 18;
    default:
        return 15;
    }
}

void cpuResetState(LCharacter& fighter) {
    CpuAiState& cpu = fighter.cpuState;
    // The whole block is replaced first, so timers, counters and handles of an earlier use are
    // gone and the lines below set just the values that must not be zero.
    cpu = CpuAiState{};
    cpu.mode = CpuAiState::MODE_START;
    cpu.guardRate = CPU_START_GUARD_RATE;
    cpu.reactionChance = CPU_START_FACTOR;
    cpu.levelFactor = CPU_START_FACTOR;
    cpu.flags = CpuAiState::FLAG_MEASURED;
}

void cpuLoadTuning(LCharacter& fighter) {
    const CpuAiTuning& row = cpuTuningRow(fighter.characterId());
    CpuAiState& cpu = fighter.cpuState;
    cpu.halfWidth = row.halfWidth;
    cpu.height = row.height;
    cpu.reach = row.reach;
    cpu.tuningD = row.d;
    cpu.tuningE = row.e;
    // The bits are ORed in and stay until situation is cleared elsewhere, so loading another
    // character's row on top would mix both sets of traits.
    cpu.situation |= row.flags & CPU_TRAIT_SITUATION_BITS;
    // The two trait flags are cleared before the row sets them again, so a repeated load leaves no
    // stale trait, and the other flag bits keep their values.
    std::uint8_t flags = cpu.flags & static_cast<std::uint8_t>(
                                         ~(CpuAiState::FLAG_TRAIT_A | CpuAiState::FLAG_TRAIT_B));
    if (row.flags & CPU_TRAIT_A_BIT)
        flags |= CpuAiState::FLAG_TRAIT_A;
    if (row.flags & CPU_TRAIT_B_BIT)
        flags |= CpuAiState::FLAG_TRAIT_B;
    cpu.flags = flags;
}

void cpuSetUp(LCharacter& fighter) {
    cpuResetState(fighter);
    CpuAiState& cpu = fighter.cpuState;
    cpu.flags &= static_cast<std::uint8_t>(~CPU_SETUP_CLEARED_FLAGS);
    // A zero handle is what makes cpuStartUp take the opponent the battle assigned.
    cpu.targetHandle = 0;
    cpu.reactionChance = CPU_SETUP_REACTION_CHANCE;
    cpu.guardRate = CPU_SETUP_GUARD_RATE;
    cpu.gaugeAttackCooldown = -1;
    cpu.difficulty = 0;
    cpu.level = 0;
    // This must come before cpuLoadTuning, which ORs its trait bits into situation; clearing
    // afterwards would lose them.
    cpu.situation = 0;
    cpu.halfWidth = CPU_DEFAULT_HALF_WIDTH;
    cpu.height = CPU_DEFAULT_HEIGHT;
    cpu.reach = 1.0f;
    cpu.tuningD = 1.0f;
    cpu.tuningE = 1.0f;
    // Other ids skip the load because row 0 is all zero and would wipe out the default body and
    // reach just set.
    if (cpuTunedId(fighter.characterId()))
        cpuLoadTuning(fighter);
}
