// The move battle's script: one entry of the roster's move table turned into a battle script of
// the runner's format, with the character on side 0 or side 1, in training play with full
// gauges (training play's gauge presets, which a player sets in its menu), a settle period in
// the neutral stance before the move and one after the step limit, so that one battle per move
// gives each move the set-up a player's match gives it.
//
// Side 0 is the player's own side. With the character on side 1 the player drives side 1's
// fighter as a training player drives the dummy: the recorder is armed before the first step,
// so the inputs on the player's slot move the dummy while they are recorded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/devtools/roster_moves.h"

// Where a written script's move lies: the step of its first input and that of its last, and
// the script's last step. Holds the side whose fighter plays the move.
struct MoveScriptLayout {
    std::int32_t side = 0;
    std::int32_t firstInputStep = 0;
    std::int32_t lastInputStep = 0;
    std::int32_t steps = 0;
};

// The steps of the neutral stance before the move (the fighters exist from step 2, a partner is
// parked by then) and after its step limit (what it spawned has run out).
constexpr std::int32_t MOVE_SCRIPT_SETTLE_BEFORE = 60;
constexpr std::int32_t MOVE_SCRIPT_SETTLE_AFTER = 150;
// The steps from the jump's press to the air move's first input.
constexpr std::int32_t MOVE_SCRIPT_JUMP_STEPS = 10;
// The opponent of a character's move battles (another when the character is that one).
constexpr std::int32_t MOVE_SCRIPT_OPPONENT = 1;
constexpr std::int32_t MOVE_SCRIPT_OTHER_OPPONENT = 2;

// The tokens of one step mirrored for a fighter facing left: L and R exchanged.
std::string mirrorMoveTokens(std::string_view tokens);

// The entry's inputs as the tokens of each step, for a fighter facing right or (mirrored) left.
// Empty, with the reason in error, for inputs that are not of the table's form.
bool expandMoveInputs(std::string_view inputs, bool facingLeft, std::vector<std::string>& steps,
                      std::string& error);

// The battle script of the character's move on the side (0 or 1), and its layout. The move is
// one of rosterMovesOf(character) (played with the character as the side's
// partner: PARTNER rows). False, with the reason, for inputs that do not expand.
bool writeMoveScript(const RosterMove& move, std::int32_t character, std::int32_t side,
                     std::string& text, MoveScriptLayout& layout, std::string& error);
