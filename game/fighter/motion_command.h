// Motion commands: the rows of a command table, the matcher that walks the command input
// against them, the common commands every fighter checks and the handle move starts hold.
#pragma once

#include <cstdint>

#include "game/battle/command_input_record.h"
#include "game/battle/motion_match_state.h"

class LCharacter;

// One row of a command table (16 bytes); a table ends with a row of kind MOTION_KIND_END.
struct MotionCommandStep {
    std::uint8_t kind = 0;
    std::uint8_t reserved = 0;
    std::uint16_t window = 0;
    std::uint32_t condition = 0;
    std::uint32_t abort = 0;
    std::uint32_t penalty = 0;
};
static_assert(sizeof(MotionCommandStep) == 16);

inline constexpr std::uint8_t MOTION_KIND_END = 1;
inline constexpr std::uint8_t MOTION_KIND_ENTERED = 2;
inline constexpr std::uint8_t MOTION_KIND_PRESSED = 3;
inline constexpr std::uint8_t MOTION_KIND_RELEASED = 4;
inline constexpr std::uint8_t MOTION_KIND_HELD = 5;
inline constexpr std::uint8_t MOTION_KIND_NOT_HELD = 6;
inline constexpr std::uint8_t MOTION_KIND_CHARGE = 7;

// Condition, abort and penalty words: bits 0-7 a set of exact 8-way codes.
inline constexpr std::uint32_t MOTION_CODE_LEFT = 0x01;
inline constexpr std::uint32_t MOTION_CODE_RIGHT = 0x02;
inline constexpr std::uint32_t MOTION_CODE_UP = 0x04;
inline constexpr std::uint32_t MOTION_CODE_DOWN = 0x08;
inline constexpr std::uint32_t MOTION_CODE_UP_LEFT = 0x10;
inline constexpr std::uint32_t MOTION_CODE_DOWN_LEFT = 0x20;
inline constexpr std::uint32_t MOTION_CODE_UP_RIGHT = 0x40;
inline constexpr std::uint32_t MOTION_CODE_DOWN_RIGHT = 0x80;
inline constexpr std::uint32_t MOTION_CODE_MASK = 0xff;
inline constexpr std::uint32_t MOTION_NEUTRAL = 0x100; // the held code must be 0
// Direction bits (any code containing the direction) and buttons 1 to 4.
inline constexpr std::uint32_t MOTION_BIT_LEFT = 0x1000;
inline constexpr std::uint32_t MOTION_BIT_RIGHT = 0x2000;
inline constexpr std::uint32_t MOTION_BIT_UP = 0x4000;
inline constexpr std::uint32_t MOTION_BIT_DOWN = 0x8000;
inline constexpr std::uint32_t MOTION_BUTTON_1 = 0x10000;
inline constexpr std::uint32_t MOTION_BUTTON_2 = 0x20000;
inline constexpr std::uint32_t MOTION_BUTTON_3 = 0x40000;
inline constexpr std::uint32_t MOTION_BUTTON_4 = 0x80000;
inline constexpr std::uint32_t MOTION_RELEASE = 0x100000;    // some button 1-4 released
inline constexpr std::uint32_t MOTION_ABSOLUTE = 0x40000000; // the row is never mirrored
inline constexpr std::uint32_t MOTION_CHAIN = 0x80000000; // this row and the next may share a step

constexpr MotionCommandStep motionRow(std::uint8_t kind, std::uint16_t window,
                                      std::uint32_t condition, std::uint32_t abort = 0,
                                      std::uint32_t penalty = 0) {
    return MotionCommandStep{kind, 0, window, condition, abort, penalty};
}

// The game-word bits of a word's direction bits (12-15) and buttons (16-19).
constexpr std::uint32_t motionGameBits(std::uint32_t word) {
    std::uint32_t bits = (word >> 16) & 0xf;
    if (word & MOTION_BIT_LEFT)
        bits |= CommandInput::DIRECTION_LEFT;
    if (word & MOTION_BIT_RIGHT)
        bits |= CommandInput::DIRECTION_RIGHT;
    if (word & MOTION_BIT_UP)
        bits |= CommandInput::DIRECTION_UP;
    if (word & MOTION_BIT_DOWN)
        bits |= CommandInput::DIRECTION_DOWN;
    return bits;
}

// Tests one input step against the row at state.step. facingLeft is the fighter's input facing
// now; an entry recorded under the other facing is mirrored unless the row is absolute. Returns
// -1 when the match failed (the state cleared, age kept), 0 while in progress, 1 when complete.
// Backward search walks rows from the end towards row 0 and takes window, abort and penalty from
// the row after the current one; forward search takes them from the current row.
int matchCommandStep(bool facingLeft, const InputStepEntry& entry, MotionMatchState& state,
                     const MotionCommandStep* table, bool backward);

// Runs one step of matching for a command over the input's history. Tables starting with a
// charge are matched forward on the newest entry, carrying the state from step to step; the
// others are searched backward afresh every step over at most `age` entries. Under input lock
// this reports no match; with the codes-derived flag it reports the stored result unchanged.
bool matchMotionCommand(const CommandInput& input, MotionMatchState& state,
                        const MotionCommandStep* table);

// The common commands every fighter checks, rows in time order.
// clang-format off
inline constexpr std::uint32_t MOTION_ABORT_RUD = MOTION_BIT_RIGHT | MOTION_BIT_UP | MOTION_BIT_DOWN;
inline constexpr std::uint32_t MOTION_ABORT_LUD = MOTION_BIT_LEFT | MOTION_BIT_UP | MOTION_BIT_DOWN;
inline constexpr MotionCommandStep MOTION_DASH_L[] = {
    motionRow(MOTION_KIND_ENTERED, 1, MOTION_CODE_LEFT | MOTION_ABSOLUTE),
    motionRow(MOTION_KIND_HELD, 12, MOTION_NEUTRAL | MOTION_ABSOLUTE, MOTION_ABORT_RUD),
    motionRow(MOTION_KIND_ENTERED, 9, MOTION_CODE_LEFT | MOTION_ABSOLUTE, MOTION_ABORT_RUD),
    motionRow(MOTION_KIND_END, 5, MOTION_ABSOLUTE)};
inline constexpr MotionCommandStep MOTION_DASH_R[] = {
    motionRow(MOTION_KIND_ENTERED, 1, MOTION_CODE_RIGHT | MOTION_ABSOLUTE),
    motionRow(MOTION_KIND_HELD, 12, MOTION_NEUTRAL | MOTION_ABSOLUTE, MOTION_ABORT_LUD),
    motionRow(MOTION_KIND_ENTERED, 9, MOTION_CODE_RIGHT | MOTION_ABSOLUTE, MOTION_ABORT_LUD),
    motionRow(MOTION_KIND_END, 5, MOTION_ABSOLUTE)};
inline constexpr MotionCommandStep MOTION_DASH_UL_L[] = {
    motionRow(MOTION_KIND_ENTERED, 1, MOTION_CODE_UP_LEFT | MOTION_ABSOLUTE),
    motionRow(MOTION_KIND_HELD, 12, MOTION_NEUTRAL | MOTION_ABSOLUTE, MOTION_BIT_RIGHT | MOTION_BIT_DOWN),
    motionRow(MOTION_KIND_ENTERED, 9, MOTION_CODE_LEFT | MOTION_ABSOLUTE, MOTION_ABORT_RUD),
    motionRow(MOTION_KIND_END, 5, MOTION_ABSOLUTE)};
inline constexpr MotionCommandStep MOTION_DASH_UR_R[] = {
    motionRow(MOTION_KIND_ENTERED, 1, MOTION_CODE_UP_RIGHT | MOTION_ABSOLUTE),
    motionRow(MOTION_KIND_HELD, 12, MOTION_NEUTRAL | MOTION_ABSOLUTE, MOTION_BIT_LEFT | MOTION_BIT_DOWN),
    motionRow(MOTION_KIND_ENTERED, 9, MOTION_CODE_RIGHT | MOTION_ABSOLUTE, MOTION_ABORT_LUD),
    motionRow(MOTION_KIND_END, 5, MOTION_ABSOLUTE)};
inline constexpr MotionCommandStep MOTION_HIGH_JUMP[] = {
    motionRow(MOTION_KIND_ENTERED, 1, MOTION_BIT_DOWN),
    motionRow(MOTION_KIND_ENTERED, 8, MOTION_BIT_UP),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_TECH_N[] = {
    motionRow(MOTION_KIND_HELD, 8, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_PRESSED, 6, MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_TECH_DL[] = {
    motionRow(MOTION_KIND_HELD, 8, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_HELD, 6, MOTION_CODE_DOWN_LEFT | MOTION_CHAIN),
    motionRow(MOTION_KIND_PRESSED, 6, MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_TECH_D[] = {
    motionRow(MOTION_KIND_HELD, 8, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_HELD, 6, MOTION_CODE_DOWN | MOTION_CHAIN),
    motionRow(MOTION_KIND_PRESSED, 6, MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_TECH_DR[] = {
    motionRow(MOTION_KIND_HELD, 8, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_HELD, 6, MOTION_CODE_DOWN_RIGHT | MOTION_CHAIN),
    motionRow(MOTION_KIND_PRESSED, 6, MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_TECH_L[] = {
    motionRow(MOTION_KIND_HELD, 8, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_HELD, 6, MOTION_CODE_LEFT | MOTION_CHAIN),
    motionRow(MOTION_KIND_PRESSED, 6, MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_TECH_R[] = {
    motionRow(MOTION_KIND_HELD, 8, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_HELD, 6, MOTION_CODE_RIGHT | MOTION_CHAIN),
    motionRow(MOTION_KIND_PRESSED, 6, MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
inline constexpr MotionCommandStep MOTION_SUPER[] = {
    motionRow(MOTION_KIND_ENTERED, 1, MOTION_BIT_UP),
    motionRow(MOTION_KIND_HELD, 10, MOTION_NEUTRAL),
    motionRow(MOTION_KIND_ENTERED, 10, MOTION_CODE_UP | MOTION_CHAIN),
    motionRow(MOTION_KIND_ENTERED, 8, MOTION_BUTTON_1 | MOTION_BUTTON_2 | MOTION_BUTTON_3),
    motionRow(MOTION_KIND_END, 5, 0)};
// clang-format on

// The common tables in the order of common states 0 to 10.
inline constexpr const MotionCommandStep* MOTION_COMMON_TABLES[] = {
    MOTION_DASH_L,    MOTION_DASH_R, MOTION_DASH_UL_L, MOTION_DASH_UR_R,
    MOTION_HIGH_JUMP, MOTION_TECH_N, MOTION_TECH_DL,   MOTION_TECH_D,
    MOTION_TECH_DR,   MOTION_TECH_L, MOTION_TECH_R};
static_assert(sizeof(MOTION_COMMON_TABLES) / sizeof(MOTION_COMMON_TABLES[0]) == 11);

// The first per-character state of each library family's block of four (variants _1, _2, _3,
// _23), and the single states of the long motions.
inline constexpr std::uint8_t MATCH_D_N_D = 0;
inline constexpr std::uint8_t MATCH_D_N_D_FAST = 4;
inline constexpr std::uint8_t MATCH_D_DR_R = 8;
inline constexpr std::uint8_t MATCH_D_DR_R_FAST = 12;
inline constexpr std::uint8_t MATCH_D_DL_L = 16;
inline constexpr std::uint8_t MATCH_D_DL_L_FAST = 20;
inline constexpr std::uint8_t MATCH_R_DR_D = 24;
inline constexpr std::uint8_t MATCH_R_DR_D_FAST = 28;
inline constexpr std::uint8_t MATCH_L_DL_D = 32;
inline constexpr std::uint8_t MATCH_L_DL_D_FAST = 36;
inline constexpr std::uint8_t MATCH_R_D_DR = 40;
inline constexpr std::uint8_t MATCH_L_D_DL = 44;
inline constexpr std::uint8_t MATCH_CHARGE_L_R = 52; // or the long charge
inline constexpr std::uint8_t MATCH_CHARGE_R_L = 56; // or the long charge
inline constexpr std::uint8_t MATCH_CHARGE_D_U = 60; // or the long charge
inline constexpr std::uint8_t MATCH_R_D_L = 64;
inline constexpr std::uint8_t MATCH_L_D_R = 68;
inline constexpr std::uint8_t MATCH_UNIT_CHARGE = 72; // 72 to 79: further charge blocks of a unit
inline constexpr std::uint8_t MATCH_R_D_L_R_D_L_3 = 80;
inline constexpr std::uint8_t MATCH_L_D_R_L_D_R_3 = 81;
inline constexpr std::uint8_t MATCH_R_DR_D_L_R_3 = 82;
inline constexpr std::uint8_t MATCH_L_DL_D_R_L_3 = 83;
inline constexpr std::uint8_t MATCH_D_DR_R_D_R_3 = 84;
inline constexpr std::uint8_t MATCH_D_DL_L_D_L_3 = 85;
inline constexpr std::uint8_t MATCH_D_DL_L_D_DR_R_3 = 86;
inline constexpr std::uint8_t MATCH_D_DR_R_D_DL_L_3 = 87;
inline constexpr std::uint8_t MATCH_D_DR_R_D_R_13 = 88;
inline constexpr std::uint8_t MATCH_D_DR_R_D_R_23 = 89;
inline constexpr std::uint8_t MATCH_D_DL_L_D_L_13 = 90;
inline constexpr std::uint8_t MATCH_D_DL_L_D_L_23 = 91;
inline constexpr std::uint8_t MATCH_SUPER = 92;

// What a move start holds for one command: the per-character state read while the fighter's
// input faces right, and the one read while it faces left.
struct MoveCommandRef {
    LCharacter* fighter = nullptr;
    std::uint8_t stateIndex = 0;
    std::uint8_t stateIndexLeft = 0;

    // Applies a pending turn to the side-dependent states first; false without a fighter.
    bool isMatched() const;
    // Clears both states, age included, so the same inputs cannot match again.
    void reset() const;
    // reset, and marks a reversal when the fighter began the step in a hit, guard or down
    // action.
    void consume() const;
};

// The library table of the given name; null when there is none.
const MotionCommandStep* findMotionLibraryTable(const char* name);
// The library table a per-character state watches by the standard layout: the plain charges for
// 52 to 63, the long charges for the unit blocks 72 to 79, MOTION_SUPER for 92 and above; null
// for 48 to 51, which no family uses.
const MotionCommandStep* motionLibraryTableForState(int index);
