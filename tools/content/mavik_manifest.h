// Mavik's unit manifest: the motions his move routines bind beyond the common ones, with the
// attacks that reach his set shots, and the shots and effects they use.
#pragma once

#include "tools/content/fighter_manifest.h"

const FighterManifest& mavikFighterManifest();
