// Quellin's start functions and move routines, as her hooks reach them: each start begins its
// action with its per-strength values, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;

// The command normals: button 3 standing (33), forward + 2 (38), forward + 3 (41).
void quellinStart33(LCharacter& fighter);
void quellinStart38(LCharacter& fighter);
void quellinStart41(LCharacter& fighter);
// The specials by strength (0 to 2 by button, 3 the EX): the kick-off (70), the chain's stages
// (101, 107, 113), the jump (125) and its follow-ups in the air (131, 137) and on landing (143);
// the EX chain's finisher (119).
void quellinStart70(LCharacter& fighter, std::uint8_t strength);
void quellinStart101(LCharacter& fighter, std::uint8_t strength);
void quellinStart107(LCharacter& fighter, std::uint8_t strength);
void quellinStart113(LCharacter& fighter, std::uint8_t strength);
void quellinStart119(LCharacter& fighter);
void quellinStart125(LCharacter& fighter, std::uint8_t strength);
void quellinStart131(LCharacter& fighter, std::uint8_t strength);
void quellinStart137(LCharacter& fighter, std::uint8_t strength);
void quellinStart143(LCharacter& fighter, std::uint8_t strength);
// The supers: the homing strike (197) and the held sequence (208).
void quellinStart197(LCharacter& fighter);
void quellinStart208(LCharacter& fighter);

// The EX jump's aim, run by its start: the steering words, and the x speed that lands her on a
// live opponent in front of her after the simulated jump. Answers the simulated frames n
// (1 to the cap).
std::int32_t quellinAimJump(LCharacter& fighter);
// The jump's fall gravity by strength (1.6 times, the EX 1.9), held at the terminal fall.
void quellinApplyJumpGravity(const LCharacter& fighter, Vec3& velocity, std::uint8_t strength);

// The routines by the first action each serves.
void quellinMove33(LCharacter& fighter);
void quellinMove70(LCharacter& fighter);
void quellinMove101(LCharacter& fighter);
void quellinMove107(LCharacter& fighter);
void quellinMove113(LCharacter& fighter);
void quellinMove119(LCharacter& fighter);
void quellinMove125(LCharacter& fighter);
void quellinMove131(LCharacter& fighter);
void quellinMove137(LCharacter& fighter);
void quellinMove143(LCharacter& fighter);
void quellinMove197(LCharacter& fighter);
void quellinMove208(LCharacter& fighter);

// What the partner attacks share with the moves: one frame of action 41's slide (true once its
// motion ended), of the kick-off's first motion at a strength (true once it ended), of super
// 197's leap and final blow from step 20 on (true once landed with its motion ended), and the
// pieces both use.
bool quellinSlide41Frame(LCharacter& fighter);
bool quellinKickFrame(LCharacter& fighter, std::uint8_t strength);
enum class QuellinStrikeKind : std::uint8_t { SUPER, PARTNER };
bool quellinStrikeLeapFrame(LCharacter& fighter, QuellinStrikeKind kind);
// Super 197's first motion moving from a frame: its smoke every eighth frame, the contact shake.
void quellinStrikeAdvance(LCharacter& fighter, std::int16_t fromFrame);
// Motion 3020's smoke and shake on its frame 3.
void quellinStrikeSecondFrame(LCharacter& fighter);
// The leap's start once the second motion ended with a touch.
void quellinStartStrikeLeap(LCharacter& fighter, std::int16_t firstFrame);
// The super glow of every frame of a super.
void quellinSuperGlow(LCharacter& fighter);

// Work slot n of a move (action word n) as a float or an integer.
float quellinWorkFloat(const LCharacter& fighter, int n);
void setQuellinWorkFloat(LCharacter& fighter, int n, float value);
std::int32_t quellinWork(const LCharacter& fighter, int n);
void setQuellinWork(LCharacter& fighter, int n, std::int32_t value);
// The movement step: position by velocity, then the x speed lowered by the deceleration in
// work slot n (0 once it is no larger than the slot's magnitude).
void quellinMovementStep(LCharacter& fighter, int n);
// Motion frame (the frame counter as it stands) within a range.
bool quellinInFrames(const LCharacter& fighter, std::int32_t first, std::int32_t last);
// An effect at a point, her facing (or the other way), no owner; follow names the object it
// follows with the follow mode.
std::uint32_t quellinEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                            bool oppositeFacing = false, std::uint32_t follow = 0,
                            std::uint8_t followMode = 0);
// An effect at her feet on the ground line (her x and z, y -0.1), a forward offset added.
void quellinGroundEffect(const LCharacter& fighter, std::int32_t effectId, float ahead = 0.0f);
// The kick-off smoke: effect 59 0.1 behind her, 0.1 lower, 0.4 by 0.4, facing the other way.
void quellinKickSmoke(const LCharacter& fighter);
// The jump's take-off smoke: effect 28 on the ground, effect 27 at her feet following her.
void quellinJumpSmoke(const LCharacter& fighter);
// The contact shake: a damaging touch 0.06, else a guarded one 0.01, each handle cleared.
void quellinContactShake(LCharacter& fighter);
