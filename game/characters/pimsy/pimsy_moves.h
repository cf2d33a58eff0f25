// Pimsy's start functions and move routines, shared by her hooks, her specials' file and her
// partner file.
#pragma once

#include <cstdint>

class LCharacter;

// The normals' starts.
void pimsyStartAttack32(LCharacter& fighter);
void pimsyStartAttack33(LCharacter& fighter);
void pimsyStartAction38(LCharacter& fighter);
void pimsyStartAction41(LCharacter& fighter);
void pimsyStartAction46(LCharacter& fighter);
// The specials' starts by strength (3 the EX version), with the EX price or the gauge gain and
// the start effect.
void pimsyStartIcicleCorn(LCharacter& fighter, std::uint8_t strength);
void pimsyStartReflector(LCharacter& fighter, std::uint8_t strength);
void pimsyStartCapture(LCharacter& fighter, std::uint8_t strength);
// The supers' starts: ice on ice pays at once; the capture super (strength 3 its first form)
// pays when its pause begins.
void pimsyStartSuper197(LCharacter& fighter);
void pimsyStartSuper208(LCharacter& fighter, std::uint8_t strength);

// The step a move of hers starts on: its frame data still describes the previous motion (its
// frame and end flag say nothing about the new one), so her routines act from the next step,
// on the first presented frame of their motion.
bool pimsyOnStartStep(const LCharacter& fighter);

// The normals' routines: 32, 33, 38 and 41, and 46.
void pimsyMoveNormals(LCharacter& fighter);
void pimsyMove46(LCharacter& fighter);

// The specials' and supers' routines.
void pimsyMoveIcicleCorn(LCharacter& fighter);
void pimsyMoveReflector(LCharacter& fighter);
void pimsyMoveCapture(LCharacter& fighter);
void pimsyMoveSuper197(LCharacter& fighter);
void pimsyMoveSuper208(LCharacter& fighter);

// The common stand once the motion has ended.
void pimsyStandAtMotionEnd(LCharacter& fighter);
// The companion (followerHandle, when it names a live fighter) put where she is.
void pimsyBringCompanion(const LCharacter& fighter);
