// Lirae's start functions and move routines, as her hooks reach them: each start begins its
// action, each routine runs one frame of it while it is current.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;

// The specials' starts, strength 0 to 2 by button and 3 for the EX.
void liraeStartMove70(LCharacter& fighter, std::uint8_t strength);
void liraeStartMove78(LCharacter& fighter, std::uint8_t strength);
// The step special's follow-ups, with the step's strength (no turn, no price, no flash).
void liraeStartMove87(LCharacter& fighter, std::uint8_t strength);
void liraeStartMove90(LCharacter& fighter, std::uint8_t strength);
void liraeStartMove92(LCharacter& fighter, std::uint8_t strength);
void liraeStartMove101(LCharacter& fighter, std::uint8_t strength);
void liraeStartMove107(LCharacter& fighter, std::uint8_t strength);
// The charging stance and the two supers.
void liraeStartMove113(LCharacter& fighter);
void liraeStartMove197(LCharacter& fighter);
void liraeStartMove208(LCharacter& fighter);

// The gravity of the dive-kick's rise and of the air dive-kick's float, by the fighter's
// strength, each held at the terminal fall.
void liraeApplyRiseGravity(Vec3& velocity, const LCharacter& fighter);
void liraeApplyAirGravity(Vec3& velocity, const LCharacter& fighter);

// The routines by the first action each serves.
void liraeMove33(LCharacter& fighter);
void liraeMove70(LCharacter& fighter);
void liraeMove78(LCharacter& fighter);
void liraeMove87(LCharacter& fighter);
void liraeMove90(LCharacter& fighter);
void liraeMove92(LCharacter& fighter);
void liraeMove101(LCharacter& fighter);
void liraeMove107(LCharacter& fighter);
void liraeMove113(LCharacter& fighter);
void liraeMove197(LCharacter& fighter);
void liraeMove208(LCharacter& fighter);

// What the partner attacks share with the moves: action 33's step forward (true once the
// motion ended), the rising follow-up's frame (true once landed with its motion ended, which
// leaves the caller to end the move), and the dash super's final dash steps.
bool liraeStepForwardFrame(LCharacter& fighter);
bool liraeRisingFrame(LCharacter& fighter, bool withFlags);
// The final dash: 0.45 forward slowing to 0 over frames, its trail effect ahead of her in
// owned-effect slot 2, with the slow speed on contact when slowOnHit.
void liraeStartFinalDash(LCharacter& fighter, std::int32_t frames, std::int32_t trailEffect,
                         bool slowOnHit);
// One frame of the final dash; true when its frames ran out (trail faded, motion not changed).
bool liraeFinalDashFrame(LCharacter& fighter, bool slowOnHit);
// The pieces the moves, supers and partner attacks share. Work slot n of a move is action word
// n; floats are kept as their bits.
inline constexpr int LIRAE_FIRST_WORD = 3;
float liraeWordFloat(const LCharacter& fighter, int n);
void setLiraeWordFloat(LCharacter& fighter, int n, float value);
// Frame n of the current motion (its frame counter plus one), and whether it lies in a range.
std::int32_t liraeFrame(const LCharacter& fighter);
bool liraeInFrames(const LCharacter& fighter, std::int32_t first, std::int32_t last);
// Her attack touched something since the action began (a guarded or a damaged target).
bool liraeContact(const LCharacter& fighter);
// The live opponent stands behind her; false without one.
bool liraeOpponentBehind(const LCharacter& fighter);
// How an effect is tied to her: not at all, following her, or also owned by her and ended
// with her action.
enum class LiraeEffectTie : std::uint8_t { NONE, FOLLOW, OWNED };
// An effect at a point facing as she does; its handle (0 when refused).
std::uint32_t liraeEffect(const LCharacter& fighter, std::int32_t effectId, const Vec3& at,
                          LiraeEffectTie tie);
Vec3 liraeBodyCentre(const LCharacter& fighter);
// The live effect of an owned-effect list slot fades out unless it already ends or fades.
void liraeFadeSlot(LCharacter& fighter, int slot, std::int32_t frames);
// The white flash of frames.
void liraeFlash(LCharacter& fighter, std::int16_t frames);
// The slide: x moves by the x speed, the change is added to it, and it is 0 once the change is
// larger than the new speed (equal keeps sliding).
void liraeSlide(LCharacter& fighter, float change);
// The stage collision run, then whether she stands on the ground.
bool liraeGroundedNow(LCharacter& fighter);
// The charging stance's sound stopped (fade 120) on its channel while that still plays it.
void liraeStopLoopSound(LCharacter& fighter);
// The super glow of every frame of a super.
void liraeSuperGlow(LCharacter& fighter);
// Effect 206 at the body centre following her, then a 12-frame white flash.
void liraeBurstAndFlash(LCharacter& fighter);
