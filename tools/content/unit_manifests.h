// The motion manifests of the character units: per character id the motions its routines bind
// beyond (or in place of) the common ones, with the shots, effects and preloads they use. The
// generated fighter of an id with a unit manifest is made from the common manifest merged with
// it.
#pragma once

#include "tools/content/fighter_manifest.h"

// The unit manifest of a character id; null for an id without one.
const FighterManifest* unitFighterManifest(int characterId);
