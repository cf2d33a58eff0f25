// Mireth's start functions and move routines, as her hooks reach them: each start begins its
// action from its constant row, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;
struct MirethDashWindow;
struct MirethLeapFrames;

// The specials in strength 0 to 2, or 3 for the EX version; the two supers.
void mirethStart70(LCharacter& fighter, std::uint8_t strength);
void mirethStart101(LCharacter& fighter, std::uint8_t strength);
void mirethStart125(LCharacter& fighter, std::uint8_t strength);
void mirethStart197(LCharacter& fighter);
void mirethStart219(LCharacter& fighter);

void mirethMove70(LCharacter& fighter);
void mirethMove87(LCharacter& fighter);
void mirethMove95(LCharacter& fighter);
void mirethMove101(LCharacter& fighter);
void mirethMove125(LCharacter& fighter);
void mirethMove197(LCharacter& fighter);
void mirethMove219(LCharacter& fighter);

// Effect 111 (full) or 44 at her locator point 5, or 1 above her feet without one.
void mirethSpawnChargeEffect(LCharacter& fighter, bool full);

// One frame of a dash's window: the swish on its first frame, the streak up to its last streak
// frame (with the EX trail beside it for the EX dash), then the contact slow-down and the dash
// movement. Nothing outside the window.
void mirethDashFrame(LCharacter& fighter, const MirethDashWindow& window, bool exTrail = false);
// Once per move, a fighter the push-out pass found touching her and standing in front of her
// slows her speed and its change to 40 %.
void mirethContactSlowDown(LCharacter& fighter);
// The move by the speed before the frame's change, then the change; both 0 once the speed is
// no larger than the change.
void mirethDashMovement(LCharacter& fighter);
// One frame of the leap (slide and rise, fall, landing) with its jump frame and dust limit;
// answers true on the frame the landing motion finished (the caller then ends the move).
bool mirethLeapFrame(LCharacter& fighter, const MirethLeapFrames& frames);
// The blade shot 1.4 in front of her at her own height; its handle is not kept.
void mirethThrowBlade(LCharacter& fighter);
// A camera shake of the amplitude, decaying by a sixtieth of it a frame.
void mirethShake(float amplitude);
// The supers' glow in the super colour.
void mirethSuperGlow(LCharacter& fighter);
// Effect 47 at half her height (its flash) and 49 beside her head with 48 at her feet (its
// spark), and effect 107 at half her height: the transformation's effects.
void mirethSpawnSpark(LCharacter& fighter);
void mirethSpawnChange(LCharacter& fighter);
