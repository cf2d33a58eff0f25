// The story screen commands: fades of the whole screen, which the script runs alongside, and
// the screen transitions of Update, which it waits out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class TatVM;

constexpr std::int32_t STORY_TRANSITION_COUNT = 22;
// The capture-effect slots Update stops first, every time.
constexpr std::int32_t STORY_CAPTURE_EFFECT_SLOTS = 4;
// The transition names; a name's index is the transition type it starts, "Normal" (0) none.
extern const std::array<std::u16string_view, STORY_TRANSITION_COUNT> STORY_TRANSITIONS;
// The type of a transition name, 0 for "Normal" and for a name the table does not hold.
std::int32_t storyTransitionType(std::u16string_view name);

// None of the fades suspends; each sets the window's fade wait, so the next wait that suspends
// lasts until the fade is done.
std::int32_t storyFadeOut(TatVM& vm);
std::int32_t storyFadeOutBlack(TatVM& vm);
std::int32_t storyFadeIn(TatVM& vm);
std::int32_t storyUpdate(TatVM& vm);
