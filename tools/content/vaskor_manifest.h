// Vaskor's unit manifest: the motions his move routines bind beyond the common ones, with the
// attacks his moves need, and the shot and effects they spawn.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& vaskorFighterManifest();
