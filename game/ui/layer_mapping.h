// How a layer's state reaches the render objects it draws with, shared by every layer class:
// the picture layers copy it into their one sprite through LPictureLayer, the text, frame and
// part-animation layers apply the same rules to the sprites they build. World values (through
// the layer's group parent) are what the render objects receive.
#pragma once

#include <cstdint>

#include "engine/render/sprite.h"
#include "game/ui/layer.h"

class R2dScreen;

// The 2D screen whose id is the render group; null when no screen has it.
R2dScreen* screenOfRenderGroup(std::uint16_t renderGroup);

// The object moves to that screen, or off every screen when none has the id.
void mapRenderGroup(R2dRenderObject& object, std::uint16_t renderGroup);
// Hidden bit cleared when visible, set when hidden.
void mapVisible(R2dRenderObject& object, bool visible);
// Depth mode clamped to 0..3, draw layer to 0..15.
void mapDepthMode(R2dRenderObject& object, std::int32_t mode);
void mapDrawLayer(R2dRenderObject& object, std::int32_t layer);
// Priority field = 511 - priority clamped to 0..511: a higher priority draws earlier (behind).
void mapPriority(R2dRenderObject& object, std::int32_t priority);
// Blend field = mode AND 63.
void mapDrawMode(R2dRenderObject& object, std::int32_t mode);
// Position (world x, world y), marking the sprite dirty when it changed, then the depth
// (world z, clamped to -48..208).
void mapPlacement(RSprite& sprite, const LLayer& layer);
// World scale and world rotation; dirty when changed.
void mapScale(RSprite& sprite, const LLayer& layer);
void mapRotation(RSprite& sprite, const LLayer& layer);
// Multiply colour = each value clamped to 0..1, brighten colour = each clamped to 1..2.
void mapColor(RSprite& sprite, const float* colour);
// Brighten colour = the second colour unchanged (read at draw time, no dirty flag).
void mapColor2(RSprite& sprite, const float* colour);

// What every piece of a built layer takes: visibility, depth mode, draw layer, priority,
// colour, second colour and draw mode.
void mapLook(RSprite& sprite, const LLayer& layer);
// Everything: the screen of the render group, the look, placement, scale and rotation.
void mapLayerState(RSprite& sprite, const LLayer& layer);
