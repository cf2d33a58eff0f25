// The countdown of the timed selects (arcade and online): two digit sprites of the select
// screens' slots, white while ten or more seconds are left of forty, reddening with the last
// 2400 frames, and a tick sound each of the last ten seconds.
#pragma once

#include <cstdint>

#include "game/screens/select_sprite_slots.h"

constexpr std::int32_t SELECT_TIMER_FRAMES = 3600; // 60 shown seconds
constexpr std::int32_t SELECT_TIMER_TENS_SLOT = 20;
constexpr std::int32_t SELECT_TIMER_ONES_SLOT = 21;
constexpr std::int32_t SELECT_TIMER_TEXTURE = 8;
constexpr std::int32_t SELECT_TIMER_PRIORITY = 99;
constexpr std::int16_t SELECT_TIMER_Y = 80;
// Digit d of the strip is the source rectangle (64 d, 352, 64, 48).
constexpr std::int16_t SELECT_TIMER_DIGIT_V = 352;
constexpr std::int16_t SELECT_TIMER_DIGIT_WIDTH = 64;
constexpr std::int16_t SELECT_TIMER_DIGIT_HEIGHT = 48;
// Below this many frames the digits' green and blue fall with the countdown.
constexpr std::int32_t SELECT_TIMER_REDDEN_FRAMES = 2400;
constexpr std::int32_t SELECT_TIMER_TICK_SE = 8;

// Draws the countdown (in frames) on slots 20 and 21; plays the tick when due.
void drawSelectTimer(SelectSpriteSlots& sprites, std::int32_t countdown);
