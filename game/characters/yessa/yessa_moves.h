// Yessa's start functions and move routines, as her hooks reach them, and what they share: the
// wall position, the falls, the shuriken throws and the super opening.
#pragma once

#include <cstdint>

class LCharacter;

// The starts (the variant 0 to 2 by button, 3 the EX).
void yessaStart20(LCharacter& fighter);
void yessaStart21(LCharacter& fighter);
void yessaStart22(LCharacter& fighter);
void yessaStart32(LCharacter& fighter);
void yessaStart41(LCharacter& fighter);
void yessaStart57(LCharacter& fighter);
void yessaStart60(LCharacter& fighter);
void yessaStart70(LCharacter& fighter, std::uint8_t variant);
void yessaStart71(LCharacter& fighter);
void yessaStart72(LCharacter& fighter);
void yessaStart78(LCharacter& fighter);
void yessaStart79(LCharacter& fighter);
void yessaStart80(LCharacter& fighter, std::uint8_t variant);
void yessaStart95(LCharacter& fighter, std::uint8_t variant);
void yessaStart97(LCharacter& fighter, std::uint8_t variant);
void yessaStart101(LCharacter& fighter, std::uint8_t variant);
void yessaStart107(LCharacter& fighter, std::uint8_t variant);
void yessaStart113(LCharacter& fighter, std::uint8_t variant);
void yessaStart119(LCharacter& fighter, std::uint8_t variant);
void yessaStart125(LCharacter& fighter, std::uint8_t variant);
void yessaStart197(LCharacter& fighter);
void yessaStart208(LCharacter& fighter);
void yessaStart219(LCharacter& fighter);
void yessaStart230(LCharacter& fighter);

// Her wall positions: 0.2 inside the stage's left and right limits.
float yessaLeftWallPosition();
float yessaRightWallPosition();

void yessaMove20(LCharacter& fighter);
void yessaMove21(LCharacter& fighter);
void yessaMove22(LCharacter& fighter);
void yessaMove32(LCharacter& fighter);
void yessaMove56(LCharacter& fighter);
void yessaMove70(LCharacter& fighter);
void yessaMove71(LCharacter& fighter);
void yessaMove72(LCharacter& fighter);
void yessaMove78(LCharacter& fighter);
void yessaMove79(LCharacter& fighter);
void yessaMove80(LCharacter& fighter);
void yessaMove95(LCharacter& fighter);
void yessaMove96(LCharacter& fighter);
void yessaMove101(LCharacter& fighter);
void yessaMove107(LCharacter& fighter);
void yessaMove113(LCharacter& fighter);
void yessaMove119(LCharacter& fighter);
void yessaMove125(LCharacter& fighter);
void yessaMove197(LCharacter& fighter);
void yessaMove208(LCharacter& fighter);
void yessaMove219(LCharacter& fighter);
void yessaMove230(LCharacter& fighter);

// The air scattering shuriken of super 230 and partner attack 4 (speed by the caller), into
// ownedShots 2; then the recoil up and back.
void yessaThrowAirScatter(LCharacter& fighter, float speed, bool partnerBox);
// The air super's fall after the throw: falls with the heavy-fall factor, then x and y move.
void yessaAirScatterFall(LCharacter& fighter);
// The scattering supers' glow (also partner attack 4's).
void yessaScatterGlow(LCharacter& fighter);
// The voice line and the two effects of a scattering super's opening.
void yessaScatterVoice(const LCharacter& fighter);
// The warp's effect 198 at her position with her facing, and its sound.
void yessaWarpFlash(const LCharacter& fighter);
