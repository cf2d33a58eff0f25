// Snerravel's unit manifest: the motions her move routines bind beyond the common ones, with
// the attacks and guard boxes her moves need, the shots and effects they spawn, and the
// summoned double's animation she preloads.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& snerravelFighterManifest();
