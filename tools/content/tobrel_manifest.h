#pragma once

#include "tools/content/fighter_manifest.h"

// Character 12's motions, shots and effects.
const FighterManifest& tobrelFighterManifest();
