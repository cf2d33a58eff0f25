/*
 * Shows a texture on a single sprite held by the picture layer base. The constructor hands the
 * sprite to the base before it sets the texture, because the setters reach the sprite through
 * pictureSprite(). They skip a missing sprite, so a failed allocation leaves a layer without a
 * picture. Of the setters only setTextureRect changes the stored size.
 */
#include "game/ui/image_layer.h"

#include <utility>

#include "engine/render/graphics_system.h"
#include "game/ui/layer_pools.h"

// Pool blocks are aligned to this much only; a member with a stricter alignment must stop the
// build here.
static_assert(alignof(LImageLayer) <= RMemPool::ALIGNMENT);

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers test the pointer.
void* LImageLayer::operator new(std::size_t size) noexcept {
    return imageLayerPool().allocObject(size);
}

void LImageLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LImageLayer::LImageLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<RTexture> texture)
    : LPictureLayer(renderGroup, priority) {
    RRef<RSprite> quad(new RSprite(0));
    if (quad)
        quad->setFlagBits(
            R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES, false);
    setPictureSprite(std::move(quad));
    // If there is no graphics system either, the texture stays null, setTexture returns at once
    // and the stored size remains 0 x 0.
    if (!texture)
        if (const RGraphicsSystem* graphics = graphicsSystem())
            texture = graphics->whiteTexture();
    setTexture(std::move(texture));
}

LImageLayer::~LImageLayer() = default;

void LImageLayer::setTexture(RRef<RTexture> texture) {
    if (!texture)
        return;
    // The size is read before the call, since the move in its argument list could empty the
    // reference first.
    const float width = texture->imageWidthF();
    const float height = texture->imageHeightF();
    setTextureRect(0.0f, 0.0f, std::move(texture), width, height);
}

void LImageLayer::setTextureRect(float u, float v, RRef<RTexture> texture, float width,
                                 float height) {
    // The stored size is truncated while the sprite gets the exact values: a width of 100.7 is
    // kept as 100.
    m_width = static_cast<std::int32_t>(width);
    m_height = static_cast<std::int32_t>(height);
    if (RSprite* quad = pictureSprite().get())
        quad->setTextureAndUv(std::move(texture), u, v, width, height);
}

void LImageLayer::setSourceRect(float u, float v, float width, float height) {
    if (RSprite* quad = pictureSprite().get())
        quad->setUvRect(u, v, width, height);
}

void LImageLayer::setSourceRectI(std::int32_t u, std::int32_t v, std::int32_t width,
                                 std::int32_t height) {
    setSourceRect(static_cast<float>(u), static_cast<float>(v), static_cast<float>(width),
                  static_cast<float>(height));
}

void LImageLayer::setCentered() {
    if (RSprite* quad = pictureSprite().get())
        quad->setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, true);
}

void LImageLayer::setMirrorX() {
    if (RSprite* quad = pictureSprite().get())
        quad->setFlagBits(R2dRenderObject::FLAG_MIRROR_U, true);
}

RRef<RTexture> LImageLayer::texture() const {
    const RRef<RSprite>& quad = pictureSprite();
    return quad ? quad->texture() : nullptr;
}
