#pragma once

#include "tools/content/fighter_manifest.h"

// Character 16's motions and effects (she fires no shots).
const FighterManifest& liraeFighterManifest();
