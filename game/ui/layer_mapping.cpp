/*
 * Translates layer state into setter calls on render objects and keeps no state of its own. Small
 * functions each pass on one value or one group of world values, and mapLook and mapLayerState
 * chain them. The full chain suits a sprite that has just been attached, while the small functions
 * serve later changes of a single value.
 */
#include "game/ui/layer_mapping.h"

#include "engine/render/screen_2d.h"

R2dScreen* screenOfRenderGroup(std::uint16_t renderGroup) {
    return findScreenById(renderGroup);
}

void mapRenderGroup(R2dRenderObject& object, std::uint16_t renderGroup) {
    object.setScreen(screenOfRenderGroup(renderGroup));
}

void mapVisible(R2dRenderObject& object, bool visible) {
    object.setVisible(visible);
}

void mapDepthMode(R2dRenderObject& object, std::int32_t mode) {
    object.setDepthMode(mode);
}

void mapDrawLayer(R2dRenderObject& object, std::int32_t layer) {
    object.setDrawLayer(layer);
}

void mapPriority(R2dRenderObject& object, std::int32_t priority) {
    // Priority 2 ends up as field 509 and priority 10 as field 501.
    object.setPriority(priority);
}

void mapDrawMode(R2dRenderObject& object, std::int32_t mode) {
    object.setBlendMode(mode);
}

void mapPlacement(RSprite& sprite, const LLayer& layer) {
    sprite.setPosition(layer.worldX(), layer.worldY());
    sprite.setDepth(layer.worldZ());
}

void mapScale(RSprite& sprite, const LLayer& layer) {
    sprite.setScale(layer.worldScaleX(), layer.worldScaleY());
}

void mapRotation(RSprite& sprite, const LLayer& layer) {
    sprite.setRotation(layer.worldRotation());
}

void mapColor(RSprite& sprite, const float* colour) {
    // Reads four consecutive floats, so the pointer must address at least r, g, b and a.
    sprite.setColor(colour[0], colour[1], colour[2], colour[3]);
}

void mapColor2(RSprite& sprite, const float* colour) {
    sprite.setExtendedColor(colour[0], colour[1], colour[2], colour[3]);
}

// The second colour after the first: both write the brighten colour, the second last.
void mapLook(RSprite& sprite, const LLayer& layer) {
    mapVisible(sprite, layer.isVisible());
    mapDepthMode(sprite, layer.depthMode());
    mapDrawLayer(sprite, layer.drawLayer());
    mapPriority(sprite, layer.priority());
    mapColor(sprite, layer.color());
    // With red 1.5 in the first colour, mapColor has set multiply to 1 and brighten to 1.5; this
    // call replaces the 1.5 with the red of the second colour.
    mapColor2(sprite, layer.color2());
    mapDrawMode(sprite, layer.drawMode());
}

void mapLayerState(RSprite& sprite, const LLayer& layer) {
    mapRenderGroup(sprite, layer.renderGroup());
    mapLook(sprite, layer);
    mapPlacement(sprite, layer);
    mapScale(sprite, layer);
    mapRotation(sprite, layer);
}
