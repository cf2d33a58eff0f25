// The story message and wait commands: the messages the compiler makes of a script's text, the
// window's frame, printer, text scale and offset, and the waits for the player's key or a time.
#pragma once

#include <cstdint>

class TatVM;

// Both uncover a covered screen first and wait until printed.
std::int32_t storyGuideMess(TatVM& vm);
std::int32_t storyNameMess(TatVM& vm);
std::int32_t storyWinFrame(TatVM& vm);
std::int32_t storyWinClear(TatVM& vm);
std::int32_t storyWinFontSize(TatVM& vm);
std::int32_t storyWinFontSizeEnd(TatVM& vm);
std::int32_t storySetFontSize(TatVM& vm);
std::int32_t storySetTextOffset(TatVM& vm);
// Neither waits while story text is skipped.
std::int32_t storyKW(TatVM& vm);
std::int32_t storyTW(TatVM& vm);

// A timed wait longer than this many milliseconds (or negative) shows the wait icon.
constexpr std::int64_t STORY_WAIT_ICON_MS = 4999;
// The window's wait-icon and page-key states the commands set.
constexpr std::int32_t STORY_WAIT_ICON_SHOW = 1;
constexpr std::int32_t STORY_KEY_WAIT_START = 1;
