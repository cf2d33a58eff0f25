// Dorn's unit manifest: the motions his move routines bind beyond the common ones, with the
// attacks his moves need, and the shot, effects and preloads they use.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& dornFighterManifest();
