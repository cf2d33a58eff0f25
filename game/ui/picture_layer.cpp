/*
 * Mirrors a layer's state into the one sprite it holds. setPictureSprite makes a full copy when a
 * sprite arrives, and the apply functions push later changes one by one. Without a sprite they do
 * nothing, because the next full copy picks up the layer's values anyway.
 */
#include "game/ui/picture_layer.h"

#include <utility>

#include "game/ui/layer_mapping.h"

LPictureLayer::LPictureLayer(std::uint16_t renderGroup, std::int32_t priority)
    : LLayer(renderGroup, priority) {}

LPictureLayer::~LPictureLayer() {
    // Dropping the reference alone is not enough: pictureSprite lets others hold the sprite, and
    // it would then stay on its screen.
    if (m_sprite)
        m_sprite->setScreen(nullptr);
    m_sprite.reset();
}

void LPictureLayer::setPictureSprite(RRef<RSprite> sprite) {
    // Installing the same sprite again leaves it on its screen and only refreshes its state.
    if (m_sprite && m_sprite != sprite)
        m_sprite->setScreen(nullptr);
    m_sprite = std::move(sprite);
    if (m_sprite)
        mapLayerState(*m_sprite, *this);
}

void LPictureLayer::applyRenderGroup(std::uint16_t group) {
    if (m_sprite)
        mapRenderGroup(*m_sprite, group);
}

void LPictureLayer::applyVisible(bool visible) {
    if (m_sprite)
        mapVisible(*m_sprite, visible);
}

void LPictureLayer::applyDepthMode(std::int32_t mode) {
    if (m_sprite)
        mapDepthMode(*m_sprite, mode);
}

void LPictureLayer::applyDrawLayer(std::int32_t layer) {
    if (m_sprite)
        mapDrawLayer(*m_sprite, layer);
}

void LPictureLayer::applyPriority(std::int32_t priority) {
    if (m_sprite)
        mapPriority(*m_sprite, priority);
}

void LPictureLayer::applyPosition(float, float, float) {
    // The arguments are ignored and world values are read back from the layer, so the layer must
    // already hold the new position when this runs. Offset, scale and rotation work the same way.
    if (m_sprite)
        mapPlacement(*m_sprite, *this);
}

void LPictureLayer::applyOffset(float, float, float) {
    if (m_sprite)
        mapPlacement(*m_sprite, *this);
}

void LPictureLayer::applyScale(float, float) {
    if (m_sprite)
        mapScale(*m_sprite, *this);
}

void LPictureLayer::applyRotation(float) {
    if (m_sprite)
        mapRotation(*m_sprite, *this);
}

void LPictureLayer::applyColor(float r, float g, float b, float a) {
    if (m_sprite) {
        const float colour[4] = {r, g, b, a};
        mapColor(*m_sprite, colour);
    }
}

void LPictureLayer::applyColor2(float r, float g, float b, float a) {
    if (m_sprite) {
        const float colour[4] = {r, g, b, a};
        mapColor2(*m_sprite, colour);
    }
}

void LPictureLayer::applyDrawMode(std::int32_t mode) {
    if (m_sprite)
        mapDrawMode(*m_sprite, mode);
}
