// Sprites: textured quads on a 2D screen with position, scale, rotation, anchor, a UV rectangle
// in texture pixels, a vertex colour, an extended colour for the colour transform and an effect
// mode that selects the shader. The quad is rewritten only when something changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/empty_hooks.h"
#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/render/render_object_2d.h"
#include "engine/render/texture.h"

class RTexture;
struct SpriteVertexStore;

class RSprite : public R2dRenderObject {
public:
    static constexpr int EFFECT_NONE = 0;
    static constexpr int EFFECT_UNIVERSAL_TRANSITION = 1;
    static constexpr int EFFECT_RIPPLE = 2;
    static constexpr int EFFECT_DISTORT_BLEND = 3;
    static constexpr int EFFECT_DISTORT_MAP = 4;
    static constexpr int EFFECT_BLUR = 7;
    static constexpr int EFFECT_MODE_COUNT = 11; // modes 0..10
    static constexpr std::int32_t NO_INDEX_POSITION = 0x7FFFFFFF;

    // The shader slot of an effect mode; -1 outside 0..10.
    static int shaderSlotForEffect(int mode);

    explicit RSprite(std::uint16_t tag);
    ~RSprite() override;

    // Sprites come from the "RSprite" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    bool draw() override;
    int kind() const override { return KIND_SPRITE; }
    bool isBatchable() const override { return answerTrue(); }
    void invalidateIndexCache() override;
    bool prepare(float frameFactor, std::uint32_t passes) override;
    // A new screen means new index blocks.
    void onScreenChanged() override { forwardToOwn<&RSprite::invalidateIndexCache>(*this); }
    void onIdChanged() override;
    // Writes the quad (PASS_VERTICES) and places its six indices (PASS_INDICES).
    virtual bool buildGeometry(SpriteVertexStore& store, std::uint32_t passes);

    // Setters mark the geometry only when a value changes.
    void setPosition(float x, float y);
    void setScale(float x, float y);
    void setRotation(float radians);
    void setAnchor(float x, float y);
    // Values 0..2: the vertex colour takes them within 0..1, the extended colour within 1..2,
    // so a value above 1 brightens additively.
    void setColor(float r, float g, float b, float a);
    // The draw state's colour transform as it stands (not clamped).
    void setExtendedColor(float r, float g, float b, float a);
    void setUvRect(float u, float v, float w, float h);
    void setUvRectPixels(std::int16_t u, std::int16_t v, std::int16_t w, std::int16_t h);
    // A loaded texture gives an unset rectangle the full image; any other case clears the
    // rectangle, which the first update after the image arrives fills in.
    void setTexture(RRef<RTexture> texture);
    void setTextureAndUv(RRef<RTexture> texture, float u, float v, float w, float h);
    RRef<RTexture> texture() const { return m_textures[0]; }
    // Units 0..2; null for any other index.
    RRef<RTexture> textureAt(int index) const;
    void setTextureAt(int index, RRef<RTexture> texture);

    // Effects (mode 0 when the effect is off).
    void setUniversalTransition(RRef<RTexture> mask, float p0, float p1);
    void setRippleEffect(RRef<RTexture> texture, float p0, float p1, float p2);
    void setDistortMapEffect(RRef<RTexture> map, float p0, float p1, float p2, RRef<RTexture> third,
                             float p3);
    void setBlurEffect(float offsetX, float offsetY, float strength);
    void setEffectMode(int mode) { m_effectMode = mode; }
    void setEffectParameters(float p0, float p1, float p2, float p3);

    const float* vertexColor() const { return m_vertexColor; }
    const float* extendedColor() const { return m_extendedColor; }
    float positionX() const { return m_positionX; }
    float positionY() const { return m_positionY; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    float rotation() const { return m_rotation; }
    // The pivot in cell pixels from the top-left corner (unused while the quad is centred).
    float anchorX() const { return m_anchorX; }
    float anchorY() const { return m_anchorY; }
    bool uvSet() const { return m_uvSet != 0; }
    float uvU() const { return m_uv[0]; }
    float uvV() const { return m_uv[1]; }
    float uvWidth() const { return m_uv[2]; }
    float uvHeight() const { return m_uv[3]; }
    std::uint8_t vertexCount() const { return m_vertexCount; }
    std::uint8_t cachedIndexCount() const { return m_cachedIndexCount; }
    std::uint16_t vertexSlot() const { return m_vertexSlot; }
    std::int32_t cachedIndexPosition() const { return m_cachedIndexPosition; }
    // Computed by the last quad write.
    float quadWidth() const { return m_quadSize[0]; }
    float quadHeight() const { return m_quadSize[1]; }
    float quadX() const { return m_quadPosition[0]; }
    float quadY() const { return m_quadPosition[1]; }
    float uvOrigin(int i) const { return m_uvOrigin[i]; }
    float uvExtent(int i) const { return m_uvExtent[i]; }
    int effectMode() const { return m_effectMode; }
    const float* effectParameters() const { return m_effectParameters; }

private:
    bool writeQuad(SpriteVertexStore& store);
    void fillEffect(struct SpriteDrawState& state) const;
    template <class T> void setField(T& field, T value);

    float m_vertexColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_extendedColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RRef<RTexture> m_textures[3];
    float m_positionX = 0.0f;
    float m_positionY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    float m_uv[4] = {};
    std::uint8_t m_uvSet = 0;
    std::uint8_t m_vertexCount = 0;
    std::uint8_t m_cachedIndexCount = 0;
    std::uint16_t m_vertexSlot = 0xFFFF;
    std::int32_t m_cachedIndexPosition = NO_INDEX_POSITION;
    float m_quadPosition[2] = {};
    float m_quadSize[2] = {};
    float m_uvOrigin[2] = {};
    float m_uvExtent[2] = {};
    std::int32_t m_effectMode = 0;
    float m_effectParameters[4] = {};
    // The vertex pass of this frame wrote or kept the quad.
    bool m_quadReady = false;
};

// A sprite on the screen with id 0, shown: priority, texture, position, the UV rectangle when
// w and h are both non-zero, scale (s, s), extended colour = colour (as given), blend mode,
// depth, anchor (0, 0). Null when there is no screen 0 or no memory.
RRef<RSprite> createScreenSprite(int priority, RRef<RTexture> texture, std::int16_t x,
                                 std::int16_t y, std::int16_t u, std::int16_t v, std::int16_t w,
                                 std::int16_t h, float scale, int blendMode, std::uint16_t depth,
                                 const float* colour);
