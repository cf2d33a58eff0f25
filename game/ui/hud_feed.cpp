/*
 * Keeps one global pointer to the installed feed without owning it.
 */
#include "game/ui/hud_feed.h"

namespace {
HudFeed* g_hudFeed = nullptr;
}

HudFeed* hudFeed() {
    return g_hudFeed;
}

void setHudFeed(HudFeed* feed) {
    g_hudFeed = feed;
}
