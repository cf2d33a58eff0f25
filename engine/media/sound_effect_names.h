// The sound-effect name table: the name of each row of the sound-effect table, which the story
// commands compare with the names scripts give. Only the rows the game names by name have one.
#pragma once

#include <cstdint>

constexpr std::int32_t SOUND_EFFECT_NAME_ROWS = 370;

// The row's name; null for a row without one and for an id outside 0..369, so such a row
// matches no name a script gives.
const char16_t* soundEffectName(std::int32_t id);
