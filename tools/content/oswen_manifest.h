// Oswen's unit manifest: the motions her move routines bind beyond the common ones, with the
// attacks of her melee moves, and the shots and effects they spawn.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& oswenFighterManifest();
