// The motion-command catalogue by number: which table of the shared library a per-character match
// state watches, so that a unit names its commands by number and its check's rows come from one
// place. Numbers are read for a fighter whose input faces right; a mirrored command is the other
// number of its pair (8 and 16, 52 and 56, ...), and the move starts' MoveCommandRef holds both.
#pragma once

#include <array>
#include <cstdint>

#include "game/characters/unit_support.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"

// The charge patterns of 52 to 63: the 50-frame charges every unit matches unless it says it
// uses the 30-frame ones. 72 to 79 are the 50-frame down-then-up charges in either set.
enum class UnitChargeSet : std::uint8_t { LONG, SHORT };

namespace unit_commands_detail {

using Block = std::array<const MotionCommandStep*, 4>;

// The blocks of four (buttons 1, 2, 3, then 2 and 3 together) by the first number / 4; a block
// without a pattern is empty.
inline constexpr Block BLOCKS[] = {
    {MOTION_D_N_D_1, MOTION_D_N_D_2, MOTION_D_N_D_3, MOTION_D_N_D_23},
    {MOTION_D_N_D_FAST_1, MOTION_D_N_D_FAST_2, MOTION_D_N_D_FAST_3, MOTION_D_N_D_FAST_23},
    {MOTION_D_DR_R_1, MOTION_D_DR_R_2, MOTION_D_DR_R_3, MOTION_D_DR_R_23},
    {MOTION_D_DR_R_FAST_1, MOTION_D_DR_R_FAST_2, MOTION_D_DR_R_FAST_3, MOTION_D_DR_R_FAST_23},
    {MOTION_D_DL_L_1, MOTION_D_DL_L_2, MOTION_D_DL_L_3, MOTION_D_DL_L_23},
    {MOTION_D_DL_L_FAST_1, MOTION_D_DL_L_FAST_2, MOTION_D_DL_L_FAST_3, MOTION_D_DL_L_FAST_23},
    {MOTION_R_DR_D_1, MOTION_R_DR_D_2, MOTION_R_DR_D_3, MOTION_R_DR_D_23},
    {MOTION_R_DR_D_FAST_1, MOTION_R_DR_D_FAST_2, MOTION_R_DR_D_FAST_3, MOTION_R_DR_D_FAST_23},
    {MOTION_L_DL_D_1, MOTION_L_DL_D_2, MOTION_L_DL_D_3, MOTION_L_DL_D_23},
    {MOTION_L_DL_D_FAST_1, MOTION_L_DL_D_FAST_2, MOTION_L_DL_D_FAST_3, MOTION_L_DL_D_FAST_23},
    {MOTION_R_D_DR_1, MOTION_R_D_DR_2, MOTION_R_D_DR_3, MOTION_R_D_DR_23},
    {MOTION_L_D_DL_1, MOTION_L_D_DL_2, MOTION_L_D_DL_3, MOTION_L_D_DL_23},
    {nullptr, nullptr, nullptr, nullptr}, // 48 to 51: no pattern
    {MOTION_LONGCHARGE_L_R_1, MOTION_LONGCHARGE_L_R_2, MOTION_LONGCHARGE_L_R_3,
     MOTION_LONGCHARGE_L_R_23},
    {MOTION_LONGCHARGE_R_L_1, MOTION_LONGCHARGE_R_L_2, MOTION_LONGCHARGE_R_L_3,
     MOTION_LONGCHARGE_R_L_23},
    {MOTION_LONGCHARGE_D_U_1, MOTION_LONGCHARGE_D_U_2, MOTION_LONGCHARGE_D_U_3,
     MOTION_LONGCHARGE_D_U_23},
    {MOTION_R_D_L_1, MOTION_R_D_L_2, MOTION_R_D_L_3, MOTION_R_D_L_23},
    {MOTION_L_D_R_1, MOTION_L_D_R_2, MOTION_L_D_R_3, MOTION_L_D_R_23},
    {MOTION_LONGCHARGE_D_U_1, MOTION_LONGCHARGE_D_U_2, MOTION_LONGCHARGE_D_U_3,
     MOTION_LONGCHARGE_D_U_23},
    {MOTION_LONGCHARGE_D_U_1, MOTION_LONGCHARGE_D_U_2, MOTION_LONGCHARGE_D_U_3,
     MOTION_LONGCHARGE_D_U_23},
};
// The 30-frame charges that replace blocks 13 to 15 (52 to 63) in the short set.
inline constexpr Block SHORT_CHARGE_BLOCKS[] = {
    {MOTION_CHARGE_L_R_1, MOTION_CHARGE_L_R_2, MOTION_CHARGE_L_R_3, MOTION_CHARGE_L_R_23},
    {MOTION_CHARGE_R_L_1, MOTION_CHARGE_R_L_2, MOTION_CHARGE_R_L_3, MOTION_CHARGE_R_L_23},
    {MOTION_CHARGE_D_U_1, MOTION_CHARGE_D_U_2, MOTION_CHARGE_D_U_3, MOTION_CHARGE_D_U_23},
};
inline constexpr int FIRST_CHARGE_BLOCK = 13;
inline constexpr int FIRST_DOUBLE = 80;
// 80 to 91: the double motions, one number each, the mirrored command beside it (88 and 89 pair
// with 90 and 91).
inline constexpr const MotionCommandStep* DOUBLES[] = {
    MOTION_R_D_L_R_D_L_3, MOTION_L_D_R_L_D_R_3, MOTION_R_DR_D_L_R_3,    MOTION_L_DL_D_R_L_3,
    MOTION_D_DR_R_D_R_3,  MOTION_D_DL_L_D_L_3,  MOTION_D_DL_L_D_DR_R_3, MOTION_D_DR_R_D_DL_L_3,
    MOTION_D_DR_R_D_R_13, MOTION_D_DR_R_D_R_23, MOTION_D_DL_L_D_L_13,   MOTION_D_DL_L_D_L_23,
};
inline constexpr int COMMAND_NUMBER_END = FIRST_DOUBLE + 12; // 92 is the common super input

} // namespace unit_commands_detail

// Whether a command number has a pattern: 0 to 47 and 52 to 91 (48 to 51 none; 92, the super
// input, is the common check's).
constexpr bool commandHasPattern(int number) {
    return number >= 0 && number < unit_commands_detail::COMMAND_NUMBER_END &&
           (number < 48 || number >= 52);
}

// The library table command number watches in the charge set; null for a number without a
// pattern.
constexpr const MotionCommandStep* commandCatalogue(int number,
                                                    UnitChargeSet charges = UnitChargeSet::LONG) {
    using namespace unit_commands_detail;
    if (!commandHasPattern(number))
        return nullptr;
    if (number >= FIRST_DOUBLE)
        return DOUBLES[number - FIRST_DOUBLE];
    const int block = number / 4;
    if (charges == UnitChargeSet::SHORT && block >= FIRST_CHARGE_BLOCK &&
        block < FIRST_CHARGE_BLOCK + 3)
        return SHORT_CHARGE_BLOCKS[block - FIRST_CHARGE_BLOCK][number % 4];
    return BLOCKS[block][number % 4];
}

// The mirrored command of a number: the number a MoveCommandRef reads while the input faces
// left. 0 to 7, 60 to 63 and 72 to 79 serve both sides; -1 for a number without a pattern.
constexpr int commandMirror(int number) {
    if (!commandHasPattern(number))
        return -1;
    if (number < 8 || (number >= 60 && number < 64) || (number >= 72 && number < 80))
        return number;
    if (number >= 88)
        return number < 90 ? number + 2 : number - 2;
    if (number >= 80)
        return number % 2 == 0 ? number + 1 : number - 1;
    // The pairs of blocks: 8/16, 12/20, 24/32, 28/36, 40/44, 52/56, 64/68.
    const int block = number / 4;
    if (block <= 9)
        return (block - 2) / 2 % 2 == 0 ? number + 8 : number - 8;
    return block == 10 || block == 13 || block == 16 ? number + 4 : number - 4;
}

// A command check's rows made from command numbers, in the order given, each watching its
// catalogue table in the charge set; a number without a pattern does not compile. The check
// that runs them calls LCharacter::matchCommonCommands first, then unitMatchCommandRows.
template <UnitChargeSet Charges, std::uint8_t... Numbers>
constexpr std::array<UnitCommandRow, sizeof...(Numbers)> unitCommandRows() {
    static_assert((commandHasPattern(Numbers) && ...),
                  "a command number without a pattern (48 to 51, or 92 and above)");
    return {{UnitCommandRow{Numbers, commandCatalogue(Numbers, Charges)}...}};
}
