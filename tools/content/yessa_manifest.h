// Yessa's unit manifest: the motions her move routines bind beyond the common ones, with the
// attacks her strikes and grab supers carry, and the shots and effects they use.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& yessaFighterManifest();
