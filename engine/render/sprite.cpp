// Sprites: state, setters and the per-frame quad and index placement.
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite_vertex_store.h"
#include "engine/render/texture.h"

namespace {
// Indexed by effect mode: mode 0 draws with slot 1 and EFFECT_BLUR (7) with slot 9. Reordering
// entries changes the program that draw() picks, while fillEffect() still chooses parameters by
// mode.
constexpr int EFFECT_SHADER_SLOTS[RSprite::EFFECT_MODE_COUNT] = {1,  17, 14, 15, 16, 11,
                                                                 12, 9,  10, 13, 18};
// Storage sizes are divisors in writeQuad(), so a size at or below this bound is refused there.
constexpr float MIN_STORAGE_SIZE = 0.001f;

// A texture object can exist before its image has arrived; its sizes are used for a default UV
// rectangle once there is a pixel buffer.
bool loaded(const RRef<RTexture>& texture) {
    return texture && texture->pixelBuffer() != nullptr;
}

// Null when there is no graphics system, in which case the effect setters leave the texture unit
// empty.
RRef<RTexture> whiteTexture() {
    RGraphicsSystem* gs = graphicsSystem();
    return gs ? gs->whiteTexture() : nullptr;
}
} // namespace

// setEffectMode() stores any number, so the range is checked here; draw() takes -1 as a reason to
// draw nothing.
int RSprite::shaderSlotForEffect(int mode) {
    return mode >= 0 && mode < EFFECT_MODE_COUNT ? EFFECT_SHADER_SLOTS[mode] : -1;
}

// Being local to the function, the pool is constructed on first use, so it exists before the first
// sprite is allocated.
RMemPool& RSprite::pool() {
    static RMemPool instance;
    return instance;
}

RSprite::RSprite(std::uint16_t tag) : R2dRenderObject(tag) {
    setBlendMode(1);
}

RSprite::~RSprite() = default;

// Writing an equal value leaves the flags alone, so a setter called every frame with the same
// numbers causes no quad rewrite.
template <class T> void RSprite::setField(T& field, T value) {
    if (field != value) {
        field = value;
        markFlags(FLAG_GEOMETRY_DIRTY);
    }
}

// draw() requires a cached count of exactly 6, so after this the sprite is not drawn until
// buildGeometry() has placed its indices again.
void RSprite::invalidateIndexCache() {
    m_cachedIndexCount = 0;
    m_cachedIndexPosition = NO_INDEX_POSITION;
}

// Each id owns four consecutive vertices: id 3 has vertices 12 to 15. Without an id the vertex
// count is 0, which makes the vertex pass of buildGeometry() stop before it touches the store.
void RSprite::onIdChanged() {
    if (objectId() == NO_ID) {
        m_vertexSlot = 0xFFFF;
        m_vertexCount = 0;
    } else {
        m_vertexSlot = static_cast<std::uint16_t>(objectId() * 4u);
        m_vertexCount = 4;
    }
    // Cached indices name the old vertex slot; the quad must go to the new one.
    invalidateIndexCache();
    markFlags(FLAG_GEOMETRY_DIRTY);
}

void RSprite::setPosition(float x, float y) {
    setField(m_positionX, x);
    setField(m_positionY, y);
}

void RSprite::setScale(float x, float y) {
    setField(m_scaleX, x);
    setField(m_scaleY, y);
}

void RSprite::setRotation(float radians) {
    setField(m_rotation, radians);
}

void RSprite::setAnchor(float x, float y) {
    setField(m_anchorX, x);
    setField(m_anchorY, y);
}

void RSprite::setColor(float r, float g, float b, float a) {
    const float values[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        setField(m_vertexColor[i], std::clamp(values[i], 0.0f, 1.0f));
        m_extendedColor[i] = std::clamp(values[i], 1.0f, 2.0f);
    }
}

// No dirty flag is needed, because the extended colour is not part of the quad; draw() copies it
// into the pending state each time.
void RSprite::setExtendedColor(float r, float g, float b, float a) {
    m_extendedColor[0] = r;
    m_extendedColor[1] = g;
    m_extendedColor[2] = b;
    m_extendedColor[3] = a;
}

void RSprite::setUvRect(float u, float v, float w, float h) {
    setField(m_uv[0], u);
    setField(m_uv[1], v);
    setField(m_uv[2], w);
    setField(m_uv[3], h);
    m_uvSet = 1;
}

void RSprite::setUvRectPixels(std::int16_t u, std::int16_t v, std::int16_t w, std::int16_t h) {
    setUvRect(u, v, w, h);
}

// Call this before setting a UV rectangle, not after: if a rectangle is already set, it is cleared
// even when the new texture is loaded, and the next vertex pass replaces it with the full image.
void RSprite::setTexture(RRef<RTexture> texture) {
    if (texture.get() != m_textures[0].get()) {
        m_textures[0] = std::move(texture);
        markFlags(FLAG_TEXTURE_DIRTY);
    }
    if (loaded(m_textures[0]) && !m_uvSet) {
        setUvRect(0.0f, 0.0f, m_textures[0]->imageWidthF(), m_textures[0]->imageHeightF());
        return;
    }
    for (float& value : m_uv)
        setField(value, 0.0f);
    m_uvSet = 0;
    // Marked even if the texture and the zeros were already there, so that the vertex pass takes
    // its rewrite path and looks again for a loaded image.
    markFlags(FLAG_TEXTURE_DIRTY);
}

// Unlike setTexture(), this keeps the given rectangle even while the image is still loading. With
// a null texture the rectangle counts as unset, so a loaded texture set later gets its full image.
void RSprite::setTextureAndUv(RRef<RTexture> texture, float u, float v, float w, float h) {
    if (texture.get() != m_textures[0].get()) {
        m_textures[0] = std::move(texture);
        markFlags(FLAG_TEXTURE_DIRTY);
    }
    setUvRect(u, v, w, h);
    if (!m_textures[0])
        m_uvSet = 0;
}

RRef<RTexture> RSprite::textureAt(int index) const {
    return index >= 0 && index < 3 ? m_textures[index] : nullptr;
}

// Unit 0 goes through setTexture() because the UV rectangle depends on it. Units 1 and 2 do not
// affect the quad, so they set no dirty flag; other indices are ignored.
void RSprite::setTextureAt(int index, RRef<RTexture> texture) {
    if (index == 0)
        setTexture(std::move(texture));
    else if (index > 0 && index < 3)
        m_textures[index] = std::move(texture);
}

void RSprite::setEffectParameters(float p0, float p1, float p2, float p3) {
    m_effectParameters[0] = p0;
    m_effectParameters[1] = p1;
    m_effectParameters[2] = p2;
    m_effectParameters[3] = p3;
}

void RSprite::setUniversalTransition(RRef<RTexture> mask, float p0, float p1) {
    // The mode is chosen before the mask is moved from below; afterwards the test could no longer
    // be relied on.
    m_effectMode = mask ? EFFECT_UNIVERSAL_TRANSITION : EFFECT_NONE;
    m_effectParameters[0] = p0;
    m_effectParameters[1] = p1;
    m_textures[1] = std::move(mask);
    m_textures[2].reset();
}

// A p0 of zero switches the effect off, though the parameters and textures are still stored. The
// fourth parameter is passed back unchanged.
void RSprite::setRippleEffect(RRef<RTexture> texture, float p0, float p1, float p2) {
    m_effectMode = p0 != 0.0f ? EFFECT_RIPPLE : EFFECT_NONE;
    setEffectParameters(p0, p1, p2, m_effectParameters[3]);
    m_textures[1] = texture ? std::move(texture) : whiteTexture();
    m_textures[2].reset();
}

void RSprite::setDistortMapEffect(RRef<RTexture> map, float p0, float p1, float p2,
                                  RRef<RTexture> third, float p3) {
    m_effectMode = map ? EFFECT_DISTORT_MAP : EFFECT_NONE;
    setEffectParameters(p0, p1, p2, p3);
    m_textures[1] = map ? std::move(map) : whiteTexture();
    m_textures[2] = third ? std::move(third) : whiteTexture();
}

void RSprite::setBlurEffect(float offsetX, float offsetY, float strength) {
    m_effectMode = offsetX != 0.0f || offsetY != 0.0f ? EFFECT_BLUR : EFFECT_NONE;
    setEffectParameters(offsetX, offsetY, strength, m_effectParameters[3]);
    m_textures[1].reset();
    m_textures[2].reset();
}

// A sprite refused here marks no vertices and takes no index space in this call.
bool RSprite::prepare(float /*frameFactor*/, std::uint32_t passes) {
    R2dScreen* owner = screen();
    if (!owner || !isVisible() || !m_textures[0])
        return false;
    return buildGeometry(owner->vertexStore(), passes);
}

// Needs a screen, which buildGeometry() has checked. Each refusal returns before the dirty flags
// are cleared, so the next vertex pass tries again.
bool RSprite::writeQuad(SpriteVertexStore& store) {
    R2dScreen* owner = screen();
    const RTexture* texture = m_textures[0].get();
    const float e = -depth();
    const float imageWidth = texture ? texture->imageWidthF() : std::fabs(m_uv[2]);
    const float imageHeight = texture ? texture->imageHeightF() : std::fabs(m_uv[3]);
    // Written as a negated comparison so that NaN is refused too.
    if (!(imageWidth >= 1.0f) || !(imageHeight >= 1.0f))
        return false;
    float width = m_uv[2] * m_scaleX;
    float height = m_uv[3] * m_scaleY;
    if (width < 0.0f || height < 0.0f)
        return false;
    const float halfW = owner->halfWidth();
    const float halfH = owner->halfHeight();
    // Positions count y downwards, the camera upwards. With half sizes 640 and 360, position (100,
    // 50) becomes (-540, 310), or (100, -50) when coordinates are centred.
    float x = m_positionX;
    float y = -m_positionY;
    if (!(flags() & FLAG_CENTRED_COORDINATES)) {
        x = m_positionX - halfW;
        y = halfH - m_positionY;
    }
    // Sprites off the screen plane keep their on-screen size.
    if (e != 0.0f && halfH != 0.0f) {
        // The eye stands halfH in front of the plane. With halfH 360 and depth 360, e is -360 and
        // the factor is 2, which cancels the halving by perspective.
        const float scale = (halfH - e) / halfH;
        x *= scale;
        y *= scale;
        width *= scale;
        height *= scale;
    }
    const float storageWidth = texture ? texture->textureWidthF() : std::fabs(m_uv[2]);
    const float storageHeight = texture ? texture->textureHeightF() : std::fabs(m_uv[3]);
    if (!(storageWidth > MIN_STORAGE_SIZE) || !(storageHeight > MIN_STORAGE_SIZE))
        return false;
    // The rectangle is in pixels but is divided by the storage size, which may exceed the image
    // size: 256 pixels of a 512-pixel storage give an extent of 0.5.
    m_uvOrigin[0] = m_uv[0] / storageWidth;
    m_uvOrigin[1] = m_uv[1] / storageHeight;
    m_uvExtent[0] = m_uv[2] / storageWidth;
    m_uvExtent[1] = m_uv[3] / storageHeight;
    // Starts at the far edge and runs backwards: origin 0.25 with extent 0.5 becomes 0.75 with
    // -0.5, covering the same texels.
    if (flags() & FLAG_MIRROR_U) {
        m_uvOrigin[0] += m_uvExtent[0];
        m_uvExtent[0] = -m_uvExtent[0];
    }
    if (flags() & FLAG_MIRROR_V) {
        m_uvOrigin[1] += m_uvExtent[1];
        m_uvExtent[1] = -m_uvExtent[1];
    }
    m_quadPosition[0] = x;
    m_quadPosition[1] = y;
    m_quadSize[0] = width;
    m_quadSize[1] = height;

    const bool back = (flags() & FLAG_BACK_GROUP) != 0;
    store.markVertices(m_vertexSlot, back);
    SpriteQuad quad;
    quad.x = x;
    quad.y = y;
    quad.width = width;
    quad.height = height;
    quad.u0 = m_uvOrigin[0];
    quad.v0 = m_uvOrigin[1];
    quad.du = m_uvExtent[0];
    quad.dv = m_uvExtent[1];
    quad.color = m_vertexColor;
    quad.z = e;
    quad.rotation = m_rotation;
    if (flags() & FLAG_CENTRED_QUAD) {
        store.writeCentredQuad(m_vertexSlot, quad);
    } else {
        // The anchor becomes a fraction of the unscaled cell, so 16 in a 64-pixel cell is 0.25 at
        // any scale. An empty cell gives 0 instead of a division by zero.
        const float ax = m_uv[2] != 0.0f ? m_anchorX / m_uv[2] : 0.0f;
        const float ay = m_uv[3] != 0.0f ? m_anchorY / m_uv[3] : 0.0f;
        store.writeAnchoredQuad(m_vertexSlot, quad, ax, ay);
    }
    clearFlags(FLAG_GEOMETRY_DIRTY | FLAG_TEXTURE_DIRTY);
    return true;
}

// The vertex pass keeps or rewrites the quad and records success in m_quadReady; the index pass
// relies on that, so it must come later or in the same call. The results feed draw(), which needs
// the cached index position and count.
bool RSprite::buildGeometry(SpriteVertexStore& store, std::uint32_t passes) {
    if (!screen()) {
        invalidateIndexCache();
        return false;
    }
    const bool back = (flags() & FLAG_BACK_GROUP) != 0;
    if (passes & PASS_VERTICES) {
        // Without an id there is no quad to write (and its slot lies outside the store).
        m_quadReady = false;
        if (m_vertexCount == 0)
            return false;
        // An unchanged quad is not rewritten but must still be marked for this frame, as
        // writeQuad() does for a new one.
        if (!(flags() & (FLAG_GEOMETRY_DIRTY | FLAG_TEXTURE_DIRTY))) {
            store.markVertices(m_vertexSlot, back);
        } else {
            // Dropped before anything can fail, so a sprite whose quad is refused below is not
            // drawn with old indices.
            invalidateIndexCache();
            // The image may have arrived since the texture was set; setting the same texture again
            // fills in the full-image rectangle.
            if (loaded(m_textures[0]) && !m_uvSet)
                setTexture(m_textures[0]);
            if (!m_uvSet)
                return false;
            // A new texture may have another storage size: its UV fractions are derived
            // again as well.
            if (!writeQuad(store))
                return false;
        }
        m_quadReady = true;
    }
    if (passes & PASS_INDICES) {
        // Indices only for a quad that this frame's vertex pass wrote or kept.
        if (!m_quadReady) {
            invalidateIndexCache();
            return false;
        }
        // Front blocks start at their cursor, back blocks six below theirs: a back cursor of 600
        // gives 594. It is read before takeIndices() claims the block.
        const std::uint32_t wanted = back ? store.backIndexCursor - 6u : store.frontIndexCursor;
        // If the block falls where it did last time, its six indices are still right and are
        // claimed without rewriting. The room check comes first because the result of
        // takeIndices() is not tested on this path.
        if (m_cachedIndexCount == 6 && m_cachedIndexPosition == static_cast<std::int32_t>(wanted) &&
            store.backIndexCursor >= store.frontIndexCursor + 6u) {
            store.takeIndices(back);
            return true;
        }
        invalidateIndexCache();
        if (m_vertexCount == 0)
            return true;
        if (!store.takeIndices(back))
            return false;
        // Recorded after the block is claimed, so a full store leaves the count at 0 and draw()
        // skips the sprite.
        m_cachedIndexPosition = static_cast<std::int32_t>(wanted);
        m_cachedIndexCount = 6;
        store.writeQuadIndices(wanted, m_vertexSlot);
    }
    return true;
}

RRef<RSprite> createScreenSprite(int priority, RRef<RTexture> texture, std::int16_t x,
                                 std::int16_t y, std::int16_t u, std::int16_t v, std::int16_t w,
                                 std::int16_t h, float scale, int blendMode, std::uint16_t depth,
                                 const float* colour) {
    R2dScreen* screen = findScreenById(0);
    if (!screen)
        return nullptr;
    RRef<RSprite> sprite(new RSprite(0));
    // The class's operator new is noexcept, so a failed allocation yields null without running the
    // constructor.
    if (!sprite)
        return nullptr;
    sprite->setScreen(screen);
    sprite->setPriority(priority);
    sprite->setTexture(std::move(texture));
    sprite->setPosition(x, y);
    // Must follow setTexture(), which could clear the rectangle. If w or h is zero, the full image
    // is used once it is loaded.
    if (w != 0 && h != 0)
        sprite->setUvRectPixels(u, v, w, h);
    sprite->setScale(scale, scale);
    if (colour)
        sprite->setExtendedColor(colour[0], colour[1], colour[2], colour[3]);
    sprite->setBlendMode(blendMode);
    sprite->setVisible(true);
    sprite->setDepth(depth);
    sprite->setAnchor(0.0f, 0.0f);
    return sprite;
}
