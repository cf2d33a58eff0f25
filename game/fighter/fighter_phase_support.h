// What the fighter's phase callbacks share: the gate every phase begins with, the end of a
// finished fighter, the facing re-check after a turn and the tests of the battle lock word.
#pragma once

#include <cstdint>

class LCharacter;
class LObject;

// The fighter the phase works on, or null when it has nothing to do: not a fighter, a life
// state other than 0 and 1, or a fighter finished now (life state 3, or the remove bit, which
// sets 3 so that the next phase ends it).
LCharacter* fighterInPhase(LObject* object);
// A fighter in life state 3 is killed; it moves to 4 only when the kill happened (the battle
// mode's knock-out check may hold it back, and it is asked again at the next phase).
void finishFighter(LCharacter& fighter);
// Lock words 2 and 3 switch the input off; 1 only locks move starts.
bool inputSwitchedOff();
// Whether the fighter reads the facing from its opponent this step: it has an input slot and
// the input is not switched off.
bool facesThisStep(const LCharacter& fighter);
// After a facing update that turned the input side: the command input's facing, the match
// states of the input phase restored and matched again, the checked side brought up to it.
void rematchAfterTurn(LCharacter& fighter);
// Bit 0x10 of facingFlags = bit 0x08.
void markInputSideChecked(LCharacter& fighter);
// Training play (play type 4).
bool trainingPlay();
// The count of logic steps the object manager has run (0 without one): the clock of the colour
// waves, shared by both peers of a match.
std::int32_t battleStepCount();
