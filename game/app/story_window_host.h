// The story window's seam onto the application: the script machine's run state, story
// skipping, the first active input device, the common sound effects, fade layer 0, the movie
// player, the frame-end request and the UI sheet, all read from GameApp::instance() at the
// time of each call.
#pragma once

#include "game/ui/adv_window_host.h"

// The one instance; the application hands it to its story window before building it.
AdvWindowHost& storyWindowHost();
