// A layer showing one texture, or a rectangle of it, on one sprite: backgrounds, icons, gauges,
// portraits. The sprite's position is the picture's top-left corner in layout pixels unless the
// layer is centred.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "game/ui/picture_layer.h"

class LImageLayer : public LPictureLayer {
public:
    // Image layers come from the "LImageLayer" pool while it is active, else from heap 0; new
    // answers null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // The sprite goes to the 2D screen of the render group (none when no screen has it) and
    // shows the texture whole, or the graphics system's 8 x 8 white texture when none is given.
    LImageLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<RTexture> texture = nullptr);
    ~LImageLayer() override;

    // The whole texture at its natural size (setTextureRect from (0, 0) with its image size); a
    // null texture keeps the picture.
    void setTexture(RRef<RTexture> texture);
    void setTextureRef(const RRef<RTexture>& texture) { setTexture(texture); }
    // That rectangle of the texture (texture pixels) at its natural size times the layer scale;
    // the layer keeps the truncated width and height.
    void setTextureRect(float u, float v, RRef<RTexture> texture, float width, float height);
    // Only the sprite's rectangle changes (gauges, crops); the stored size stays.
    void setSourceRect(float u, float v, float width, float height);
    void setSourceRectI(std::int32_t u, std::int32_t v, std::int32_t width, std::int32_t height);
    // The quad centred on the position / mirrored horizontally; neither is ever cleared again.
    void setCentered();
    void setMirrorX();

    RRef<RTexture> texture() const;
    RRef<RSprite> sprite() const { return pictureSprite(); }
    // The size of the last setTextureRect.
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
