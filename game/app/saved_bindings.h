// The device list's saved bindings live in the system save's settings block.
#pragma once

#include "engine/media/input_config.h"
#include "game/save/save_blocks.h"

// The binding area of a settings block: its valid flags and key-name fields.
SavedBindingArea savedBindingArea(SystemConfig& config);
// Loads the live settings' saved bindings into the active devices (after the system save has
// been read) and rebuilds their maps.
void applyLiveSavedBindings();
