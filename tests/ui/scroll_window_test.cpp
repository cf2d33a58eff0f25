// The menus' scroll-window rule: a move of one row scrolls row by row, any other move pages by
// whole windows, and the top always ends within the list.
#include <gtest/gtest.h>

#include "game/ui/scroll_window.h"

namespace {

TEST(FollowScrollWindow, MovesOfOneRowScrollByRowsAndOthersPage) {
    struct Case {
        const char* name;
        std::int32_t cursor, top, window, count, previous;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"one row down past the window", 8, 0, 8, 20, 7, 1},
        {"one row up past the window", 3, 4, 8, 20, 4, 3},
        {"one row inside the window keeps it", 5, 0, 8, 20, 4, 0},
        {"a wrap to the first row pages back", 0, 12, 8, 20, 19, 0},
        {"a wrap to the last row pages forward, clamped", 19, 0, 8, 20, 0, 12},
        {"a page jump down pages by whole windows", 17, 0, 8, 40, 8, 16},
        {"a page jump inside the window keeps it", 6, 0, 8, 20, 3, 0},
        {"a list shorter than the window", 3, 0, 8, 5, 2, 0},
        {"a list shorter than the window after a wrap", 4, 0, 8, 5, 0, 0},
        // Without a previous cursor only the row just below or above the window is one row.
        {"untracked: the row below the window", 8, 0, 8, 20, -1, 1},
        {"untracked: the row above the window", 11, 12, 8, 20, -1, 11},
        {"untracked: two rows below pages", 9, 0, 8, 20, -1, 8},
        {"untracked: far below pages and clamps", 15, 0, 9, 16, -1, 7},
        {"untracked: inside the window", 3, 0, 8, 20, -1, 0},
        {"one row above a window past the list", 2, 30, 8, 20, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(followScrollWindow(c.cursor, c.top, c.window, c.count, c.previous), c.expected)
            << c.name;
}

} // namespace
