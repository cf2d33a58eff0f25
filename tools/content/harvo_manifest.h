// Harvo's unit manifest: the motions his move routines bind beyond the common ones, with the
// attacks, throws and hold points his moves need, and the shot, effects and preload they use.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& harvoFighterManifest();
