// The end callbacks of the shot kinds (onEnd). LShot::defaultOnEnd stays every shot's default.
#pragma once

#include <cstdint>

class LShot;

// The ground mark's fade when the shot ends with its effect.
inline constexpr std::int32_t SHOT_END_MARK_FADE_FRAMES = 30;

// Life state ending: the object manager removes the shot at its next update.
void shotEndQuiet(LShot* shot);
// The end effect with the request's scale and angle and the shot's facing, a fade of the live
// ground mark (linkedEffect), then ending.
void shotEndWithEffect(LShot* shot);
// shotEndWithEffect with the end effect at angle 0.
void shotEndWithEffectFlat(LShot* shot);
