// Quellin's unit manifest: the motions her move routines bind beyond the common ones, with the
// attacks and locator boxes her moves need, and the effects they use.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& quellinFighterManifest();
