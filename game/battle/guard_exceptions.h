// The defenders whose guard absorbs an attack without guard stun: by character and the action
// the defender registered its boxes in, the guard's result and hit-stop for both parties.
#pragma once

#include <cstdint>

enum class GuardExceptionStop : std::uint8_t {
    UNCHANGED,   // the hit-stop stays as the earlier rules left it
    FIXED,       // both parties get value
    FROM_ATTACK, // both parties get the attack's hitStop
};

struct GuardExceptionRow {
    std::int32_t character;
    std::uint16_t firstAction; // the registered action, firstAction..lastAction
    std::uint16_t lastAction;
    std::int32_t exceptAction;   // an action inside the range the row leaves out; -1 none
    bool setsAbsorbed;           // the defender's resultKind becomes 12
    GuardExceptionStop stop;     // the hit-stop, only when the defender takes hit-stop
    std::uint8_t value;          // for FIXED
    bool clearsCharacter15Timer; // the row of character 15 clears its timer byte
};

// The first row that matches applies. Character 15 matches every action.
inline constexpr GuardExceptionRow GUARD_EXCEPTION_ROWS[] = {
    {2, 95, 96, -1, true, GuardExceptionStop::FIXED, 20, false},
    {13, 219, 219, -1, true, GuardExceptionStop::FIXED, 20, false},
    {14, 197, 197, -1, true, GuardExceptionStop::FIXED, 0, false},
    {7, 41, 41, -1, true, GuardExceptionStop::FROM_ATTACK, 0, false},
    {7, 78, 78, -1, true, GuardExceptionStop::FIXED, 10, false},
    {11, 30, 255, 34, true, GuardExceptionStop::FROM_ATTACK, 0, false},
    {15, 0, 65535, -1, false, GuardExceptionStop::UNCHANGED, 0, true},
};

// The row for a defender, or null.
inline const GuardExceptionRow* findGuardException(std::int32_t character,
                                                   std::uint16_t registeredAction) {
    for (const GuardExceptionRow& row : GUARD_EXCEPTION_ROWS) {
        if (row.character == character && registeredAction >= row.firstAction &&
            registeredAction <= row.lastAction && registeredAction != row.exceptAction)
            return &row;
    }
    return nullptr;
}
