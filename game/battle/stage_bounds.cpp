#include "game/battle/stage_bounds.h"

bool stageBoundsLoaded = false;
