// The name tables of scene and model documents: node types, blend presets and texture wrap
// modes. Names compare exactly (case-sensitive).
#pragma once

#include <cstdint>
#include <string_view>

// "NULL" 1, "MESH" 2, "MODEL" 3, "BONE_MODEL" 4, "PARTICLE_EMITTER" 5, "CAMERA" 6,
// "LIGHT" 7, "SCENE" 8; anything else 0.
std::uint8_t nodeTypeFromName(std::u16string_view name);
std::uint8_t nodeTypeFromName(std::string_view name);

// A preset number 0..31: base mode ("NONE", "ALPHA", "ADD", "SUB", "MUL", "INVERT", "SCREEN",
// "XOR") plus 8 for "ATEST_", 16 for "DEPTH_", 24 for "ATEST_DEPTH_"; the bare prefixes
// "ATEST" (or "ALPHA_MASK"), "DEPTH" and "ATEST_DEPTH" name the variant over "NONE".
// Anything else 0.
std::uint8_t blendModeFromName(std::u16string_view name);
std::uint8_t blendModeFromName(std::string_view name);

// "REPEAT" 0, "CLAMP" 1, "MIRROR" 2; anything else 0.
std::uint8_t wrapModeFromName(std::u16string_view name);
std::uint8_t wrapModeFromName(std::string_view name);
