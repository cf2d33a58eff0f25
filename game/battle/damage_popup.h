// The damage popup: a number shown on the screen where a hit landed, one effect per decimal
// digit, each a picture layer that pops up, settles to its size, rises and fades.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LDisplay;
class LEffect;

// How a popup uses its effect's working words.
constexpr std::int32_t POPUP_TARGET_SCALE = 0; // float
constexpr std::int32_t POPUP_GRAVITY = 1;      // float, -0.5
constexpr std::int32_t POPUP_START_DELAY = 2;  // 16-bit signed, in its word
constexpr std::int32_t POPUP_STEP_LENGTH = 3;  // frames of the current scale step
constexpr std::int32_t POPUP_SCALE_STEP = 4;   // float, the scale added per frame while settling
constexpr std::int32_t POPUP_DIGIT = 5;        // the digit shown, 0 to 9
// The UI sprite sheet of the digit pictures; row by kind, frame by digit.
constexpr std::int32_t POPUP_DIGIT_SHEET = 6;
// Each digit stands this many layout pixels (times the scale) left of the one after it.
constexpr float POPUP_DIGIT_SPACING = 64.0f;

// Popup kinds with their own size and picture row; any other kind is the ordinary one.
constexpr std::int32_t POPUP_KIND_LARGE = 1;
constexpr std::int32_t POPUP_KIND_GREY = 10;
constexpr std::int32_t POPUP_KIND_GREY_ALT = 11;
constexpr std::int32_t POPUP_KIND_BIG = 20;
constexpr std::int32_t POPUP_KIND_BIG_ALT = 21;

// Shows value (a negative one as a single 0) at the screen point of the world position,
// least significant digit first, each digit an effect; startDelay steps pass invisibly first.
void spawnDamageEffect(std::int32_t kind, const Vec3& worldPosition, std::int32_t value,
                       std::int32_t startDelay);

// The popup's behaviour (onMove) and its sync callback, which writes the effect's scale,
// position and colour to its layer where they differ.
void damagePopupAnimate(LEffect* effect);
void damagePopupSyncLayer(LDisplay* display);
