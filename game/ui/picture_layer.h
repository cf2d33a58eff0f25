// The base of the layers that show one sprite (pictures and sheet frames): every apply
// operation copies the changed value into the sprite at once, through the shared mapping of
// game/ui/layer_mapping.h. A subclass makes the sprite and hands it over; the base keeps it on
// the screen of the render group and takes it off its screen when the layer goes.
#pragma once

#include <cstdint>

#include "engine/render/sprite.h"
#include "game/ui/layer.h"

class LPictureLayer : public LLayer {
public:
    const RRef<RSprite>& pictureSprite() const { return m_sprite; }

protected:
    LPictureLayer(std::uint16_t renderGroup, std::int32_t priority);
    // The sprite leaves its screen and is released.
    ~LPictureLayer() override;

    // Installs the sprite (null: none) and copies the whole layer state into it: the screen of
    // the render group (none when no screen has it), the look, placement, scale and rotation.
    void setPictureSprite(RRef<RSprite> sprite);

    void applyRenderGroup(std::uint16_t group) override;
    void applyVisible(bool visible) override;
    void applyDepthMode(std::int32_t mode) override;
    void applyDrawLayer(std::int32_t layer) override;
    void applyPriority(std::int32_t priority) override;
    void applyPosition(float x, float y, float z) override;
    void applyOffset(float x, float y, float z) override;
    void applyScale(float x, float y) override;
    void applyRotation(float radians) override;
    void applyColor(float r, float g, float b, float a) override;
    void applyColor2(float r, float g, float b, float a) override;
    void applyDrawMode(std::int32_t mode) override;

private:
    RRef<RSprite> m_sprite;
};
