// The input the move-start hooks read with the fighter's input facing: forward is right while
// the input faces right. The common hooks and every character unit read forward and back here.
#pragma once

#include <cstdint>

class LCharacter;

bool inputFacesLeft(const LCharacter& fighter);
// The exact 8-way codes (not a diagonal) of forward, back, down-forward and down-back.
std::uint8_t forwardCode(const LCharacter& fighter);
std::uint8_t backCode(const LCharacter& fighter);
std::uint8_t downForwardCode(const LCharacter& fighter);
std::uint8_t downBackCode(const LCharacter& fighter);
// The direction code is exactly code; false while the command input is locked.
bool codeHeld(const LCharacter& fighter, std::uint8_t code);
