#pragma once

#include "tools/content/fighter_manifest.h"

// Character 13's motions beyond the common ones. Her move set is still to come: until then the
// manifest holds what other subsystems play on her, the pre-fight dialogue's motion 7510.
const FighterManifest& yessaFighterManifest();
