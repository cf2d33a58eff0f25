// Pimsy's unit manifest: the motions her move routines bind beyond the common ones, with the
// attacks of her normals and the locator points her special starts carry, the shots and
// effects her moves spawn, and the companion's animation she preloads.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& pimsyFighterManifest();
