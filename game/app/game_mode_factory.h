// The game-mode factory: what the mode driver creates a game mode with, by id.
#pragma once

#include <cstdint>

class LGameMode;

// The factory's operations.
enum : int {
    GAME_MODE_CREATE = 0,         // a new object of the id's class
    GAME_MODE_RESET_CLASS = 1,    // the class-wide state back to its start (initialisation)
    GAME_MODE_TEARDOWN_CLASS = 2, // the class-wide state released (shutdown)
};

// Operation GAME_MODE_CREATE answers a new mode of id's class, on the main heap, or null when it
// cannot be allocated; the other operations answer null. An id outside 0..49 has no class: null
// and nothing done.
LGameMode* gameModeFactory(int operation, std::int32_t id);
