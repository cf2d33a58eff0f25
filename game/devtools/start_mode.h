// The first screen of a run asked for on the command line: the game state set up as the main
// menu sets it up for a play type, so that any screen can be reached directly.
#pragma once

#include <cstdint>

class GameStatManager;

// Play type 2 (story), 3 (versus) or 4 (training): side 0 joins on input slot 0 as the local
// side; side 1 is on slot 1 when that slot has an active device, else on no device (7), and
// joins in versus and training when it has one.
void setUpStartMode(GameStatManager& state, std::int32_t playType, bool secondSlotActive);
