// The scroll-window rule of the menus' lists.
#include "game/ui/scroll_window.h"

#include <cstdlib>

std::int32_t followScrollWindow(std::int32_t cursor, std::int32_t top, std::int32_t window,
                                std::int32_t count, std::int32_t previousCursor) {
    const bool singleStep = previousCursor >= 0
                                ? std::abs(std::int64_t{cursor} - previousCursor) == 1
                                : cursor == top + window || cursor == top - 1;
    if (singleStep) {
        if (cursor < top)
            top = cursor;
        else if (cursor >= top + window)
            top = cursor - window + 1;
    } else if (window > 0) {
        // A window of no rows would never reach the cursor: only the clamp applies to it.
        while (cursor < top)
            top -= window;
        while (cursor >= top + window)
            top += window;
    }
    if (top > count - window)
        top = count - window;
    if (top < 0)
        top = 0;
    return top;
}
