#pragma once

#include "tools/content/fighter_manifest.h"

// The follower's motions (assets 22 and 24 share them) and its effect.
const FighterManifest& kalvoFighterManifest();
