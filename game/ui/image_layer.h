// A layer showing one rectangle of a texture (render group 0): the battle's damage numbers and
// other single pictures. Its first form keeps what it shows; drawing comes with the 2D screens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "game/ui/layer.h"

class LImageLayer : public LLayer {
public:
    static constexpr std::uint16_t RENDER_GROUP = 0;

    // Image layers come from the "LImageLayer" pool while it is active, else from heap 0; new
    // answers null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    explicit LImageLayer(std::int32_t priority = 0);

    // The texture shown; null shows nothing.
    void setTexture(RRef<RTexture> texture);
    // The rectangle of the texture shown, in texels.
    void setSourceRectI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    const RRef<RTexture>& texture() const { return m_texture; }
    std::int32_t sourceX() const { return m_source[0]; }
    std::int32_t sourceY() const { return m_source[1]; }
    std::int32_t sourceWidth() const { return m_source[2]; }
    std::int32_t sourceHeight() const { return m_source[3]; }

private:
    RRef<RTexture> m_texture;
    std::int32_t m_source[4] = {0, 0, 0, 0};
};
