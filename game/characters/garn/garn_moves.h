// Garn's start functions and move routines, as his hooks reach them: each start begins its
// action from its constant row, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

class LCharacter;
struct GarnSlide;

void garnStartAction70(LCharacter& fighter);
void garnStartAction71(LCharacter& fighter);
void garnStartAction72(LCharacter& fighter);
void garnStartAction73(LCharacter& fighter);
void garnStartAction74(LCharacter& fighter);
void garnStartAction75(LCharacter& fighter);
void garnStartAction76(LCharacter& fighter);
void garnStartAction77(LCharacter& fighter);
void garnStartAction78(LCharacter& fighter);
void garnStartAction87(LCharacter& fighter);
void garnStartAction95(LCharacter& fighter, std::uint16_t motion, std::uint8_t strength);
void garnStartAction197(LCharacter& fighter);
void garnStartAction198(LCharacter& fighter);
void garnStartAction208(LCharacter& fighter);
void garnStartAction209(LCharacter& fighter);

void garnMove71(LCharacter& fighter);
void garnMove74(LCharacter& fighter);
void garnMove75(LCharacter& fighter);
void garnMove76(LCharacter& fighter);
void garnMove77(LCharacter& fighter);
void garnMove78(LCharacter& fighter);
void garnMove87(LCharacter& fighter);
void garnMove95(LCharacter& fighter);
void garnMove197(LCharacter& fighter);
void garnMove198(LCharacter& fighter);
void garnMoveSuperEnd(LCharacter& fighter);
void garnMove208(LCharacter& fighter);
void garnMove209(LCharacter& fighter);

// The slide of the sliding follow-ups and of the second partner attack on one frame of its
// window: on the window's first frame the ground dust (56) and the dash (54); on every frame x
// moves by the x velocity and the brake (actionWords[3]) is added to it, both becoming 0 once
// the brake is as large as the new velocity. Nothing outside the window.
void garnSlideFrame(LCharacter& fighter, const GarnSlide& slide);
// The tornado of the first super and of the fourth partner attack: shot 32 before him into
// owned-shot slot 1, then the capture slots 0 to 3 stopped one at a time.
void garnThrowTornado(LCharacter& fighter);
// Frame 37 of the tornado: the camera shake and sound 127.
void garnTornadoShake();
// The glow of the supers.
void garnSuperGlow(LCharacter& fighter);
