#pragma once

#include "tools/content/fighter_manifest.h"

// Character 11's motions and effects (she has no shots and no preload).
const FighterManifest& elvarineFighterManifest();
