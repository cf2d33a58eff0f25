// The rule every scrolling list of the menus keeps its cursor visible by: the window of rows
// follows a cursor that moved by one row row by row, and any other move (a wrap, a page jump) by
// whole windows.
#pragma once

#include <cstdint>

// The new top row of a window of `window` rows over `count` rows (numbered from 0) after the
// cursor moved to `cursor`; top is the window's first row before the move, previousCursor the
// cursor before it or -1 when the caller does not track it (then a move onto the row just below
// or above the window counts as one row). The answer lies within 0 .. count - window, and is 0
// when the list is no longer than the window.
std::int32_t followScrollWindow(std::int32_t cursor, std::int32_t top, std::int32_t window,
                                std::int32_t count, std::int32_t previousCursor);
