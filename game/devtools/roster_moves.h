// The roster's move table: for every character id 1 to 16 the moves its hooks start (the
// specials at every strength and their EX versions, the supers, the command normals, the air
// moves, input style 1's shortcuts) and the four partner attacks, each with the inputs a player
// makes for it, the action it must reach and how it must end. The move battles (move_battles.h)
// play one battle per entry and side and check each against its row. Character 22 has no moves
// of its own: it fights beside character 9 and is checked through her entries.
#pragma once

#include <cstdint>
#include <span>

enum class RosterMoveKind : std::uint8_t { SPECIAL, SUPER, NORMAL, AIR, SIMPLE, PARTNER };

// How the move must end: back in a common action (the movement actions below 30), or in a
// common action on the ground (a move that ends only by landing).
enum class RosterMoveEnd : std::uint8_t { COMMON, LANDING };

struct RosterMove {
    const char* name; // letters, digits and '_' only (it names the move's printed script)
    RosterMoveKind kind;
    // The input style the player's option gives the side, 0 or 1.
    std::uint8_t style;
    // The move starts in the air, after a jump the entry makes itself.
    bool airborne;
    // The inputs, one step after another for the side facing right: the step's tokens in the
    // runner's format ("D R 1"), steps separated by '/', an empty step neutral, "TOKENS*N" held
    // for N steps. The writer mirrors them for a side facing left.
    const char* inputs;
    // The action the move reaches first, within ROSTER_START_WINDOW steps of its last input; for
    // a partner attack the partner's.
    std::uint16_t firstAction;
    // The steps from that start until it has ended as end says.
    std::uint16_t stepLimit;
    RosterMoveEnd end;
    // The steps its shots and effects may outlive the move by, the lifetimes their kinds give
    // them (a placed shot that stays 600 frames, a status mark of 360), added to the closing
    // settle period before the objects are counted.
    std::uint16_t lingerSteps;
    // Effects the move leaves alive on purpose past its end (a level's aura that stays).
    std::uint8_t keptEffects;
};

// The steps after the move's last input within which its first action must be reached: a
// partner first drops in.
constexpr std::int32_t ROSTER_START_WINDOW = 8;
constexpr std::int32_t ROSTER_PARTNER_START_WINDOW = 40;
// The first action that is no longer a common (movement) action, and the partner's actions.
constexpr std::uint16_t ROSTER_FIRST_MOVE_ACTION = 30;
constexpr std::uint16_t ROSTER_FIRST_PARTNER_ACTION = 305;
constexpr std::uint16_t ROSTER_LAST_PARTNER_ACTION = 314;
// The character whose fighter calls the partner (its super 197 reaches the opponent from a
// walk in, so the follow-up call of variant 3 has a landed super to follow), and the partner's
// colour when the partner is that character too.
constexpr std::int32_t ROSTER_CALLER = 7;
constexpr std::int32_t ROSTER_SAME_CALLER_COLOUR = 2;
constexpr std::int32_t ROSTER_FIRST_CHARACTER = 1;
constexpr std::int32_t ROSTER_LAST_CHARACTER = 16;

// The character's moves in table order, its partner attacks last (variants 0 to 3 as the
// caller reaches them: button 4 from neutral; buttons 2 and 4; buttons 3 and 4; button 4 during
// the caller's super after its hit landed); empty outside 1 to 16.
std::span<const RosterMove> rosterMovesOf(std::int32_t character);
