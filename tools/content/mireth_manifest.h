// Mireth's unit manifest: the motions her move routines bind beyond the common ones, with the
// attacks her moves need, and the shot, effects and preload they use.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& mirethFighterManifest();
