// Drawing a 2D screen: the sorted list walked once, each sprite's state compared with the
// batch in progress, and compatible neighbours with adjacent index blocks drawn together.
#include <cmath>

#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/material.h"
#include "engine/render/render_state.h"
#include "engine/render/screen_2d.h"
#include "engine/render/screen_camera.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

// Where the quad at the slot lands on screen: the camera units of each corner scaled back by
// its depth (the eye stands half the screen height in front of the plane z = 0).
SpriteBounds quadScreenBounds(const SpriteVertexStore& store, std::uint32_t slot, float eye) {
    SpriteBounds bounds;
    if (!store.vertices || slot + 4u > store.vertexCapacity)
        return bounds;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const Sprite2dVertex& v = store.vertices[slot + i];
        const float distance = eye - v.z;
        const float scale = eye > 0.0f && distance > 0.0f ? eye / distance : 1.0f;
        const SpriteBounds corner{v.x * scale, v.y * scale, v.x * scale, v.y * scale};
        bounds.add(corner);
    }
    return bounds;
}

void drawPendingRange(SpriteDrawState& state) {
    state.store->drawRange(state.shader, state.indexStart, state.indexCount);
}

constexpr int BLEND_NONE = 0;
constexpr int BLEND_ALPHA = 1;
// The blend word's alpha-test and depth-write bits; with an opaque sprite and depth testing off
// neither changes what is written.
constexpr int BLEND_WORD_SWITCHES = 0x18;

bool ones(const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] != 1.0f)
            return false;
    return true;
}

// True when drawing the sprite now would leave every pixel of the current target as it is, so
// it need not be drawn. The sprite must show, with its colours untouched and opaque, a texture
// that a frame buffer filled with one colour: then every pixel it writes has that colour (any
// filtering, scaling or shift of the texture coordinates reads that colour). That changes
// nothing when the target holds the same colour and no batch is still waiting to be drawn into
// it, or, whatever the target holds, when the colour is black and the sprite adds it. Targets
// with alpha are left alone: the blend modes write alpha differently from a clear.
bool leavesTargetUnchanged(const RSprite& sprite, R2dScreen& owner) {
    if (!redundantPassSkipping() || !ones(sprite.vertexColor(), 4))
        return false;
    const SpriteColorTransform transform = spriteColorTransform(sprite.extendedColor());
    if (!ones(transform.multiply, 4))
        return false;
    for (int i = 0; i < 3; ++i)
        if (transform.addColor(i) != 0.0f)
            return false;
    const bool depthTested =
        (sprite.flags() & R2dRenderObject::FLAG_NO_DEPTH_TEST) == 0 && spriteDepthTestEnabled();
    if (depthTested || currentTargetHasAlpha())
        return false;
    switch (sprite.effectMode()) {
    case RSprite::EFFECT_NONE:
        // Texture 1 masks the alpha; without one it is the white texture.
        if (sprite.textureAt(1))
            return false;
        break;
    case RSprite::EFFECT_DISTORT_MAP:
        // The map only shifts where texture 0 is read; an alpha blend of 0 leaves texture 2 out.
        if (sprite.effectParameters()[3] != 0.0f)
            return false;
        break;
    default:
        return false;
    }
    const TargetContent shown = renderedTextureContent(sprite.texture().get());
    if (!shown.known)
        return false;
    const int blend = sprite.blendMode();
    if (blend == static_cast<int>(RenderState::BLEND_PREMULTIPLIED_WORD))
        return shown.rgb == std::array<std::uint8_t, 3>{};
    const int mode = blend & ~BLEND_WORD_SWITCHES;
    if (mode != BLEND_NONE && mode != BLEND_ALPHA)
        return false;
    return owner.currentState().indexCount == 0 && currentTargetContent().holds(shown.rgb);
}

} // namespace

void RSprite::fillEffect(SpriteDrawState& state) const {
    const float* p = m_effectParameters;
    const bool mirrorV = (flags() & FLAG_MIRROR_V) != 0;
    switch (m_effectMode) {
    case EFFECT_UNIVERSAL_TRANSITION:
        makeTransitionParams(state.params, p[0], p[1], m_textures[0], mirrorV);
        break;
    case EFFECT_RIPPLE:
        makeRippleParams(state.params, p[0], p[1], p[2], m_textures[0], mirrorV);
        break;
    case EFFECT_DISTORT_BLEND:
        state.params.clear();
        state.params.kind = state.shader ? state.shader->slot() : 0;
        state.angle = m_rotation;
        break;
    case EFFECT_DISTORT_MAP:
        makeDistortMapParams(state.params, p[0], p[1], p[2], p[3]);
        break;
    case 5:
        makeDownsampleColorDepthParams(state.params);
        break;
    case 6:
        makeDownsampleDepthParams(state.params);
        break;
    case EFFECT_BLUR:
        makeGaussianBlurParams(state.params, p[0], p[1], p[2]);
        break;
    case 8:
        makeBrightPassParams(state.params, p[0], p[1], m_textures[0]);
        break;
    case 9:
        makeCompositeParams(state.params);
        break;
    default:
        state.params.clear();
        state.params.kind = state.shader ? state.shader->slot() : 0;
        break;
    }
}

bool RSprite::draw() {
    R2dScreen* owner = screen();
    if (!owner || !m_textures[0] || !m_textures[0]->pixelBuffer() || m_cachedIndexCount != 6)
        return false;
    const int slot = shaderSlotForEffect(m_effectMode);
    if (slot < 0)
        return false;
    SpriteDrawState& pending = owner->pendingState();
    SpriteDrawState& current = owner->currentState();
    RShader* shader = pending.shader;
    if (!shader || shader->slot() != slot) {
        // The registry keeps its shaders alive; a slot that was not built draws nothing.
        RRef<RShader> found = shaderForSlot(slot);
        if (!found || !found->isBuilt())
            return false;
        shader = found.get();
    }
    if (leavesTargetUnchanged(*this, *owner))
        return false;
    SpriteVertexStore& store = owner->vertexStore();
    pending.angle = 0.0f;
    for (int i = 0; i < 3; ++i)
        pending.textures[i] = m_textures[i];
    for (int i = 0; i < 4; ++i)
        pending.extendedColor[i] = m_extendedColor[i];
    pending.blendMode = blendMode();
    pending.depthTest = (flags() & FLAG_NO_DEPTH_TEST) ? 0 : 1;
    pending.store = &store;
    pending.vertexStart = m_vertexSlot;
    pending.vertexCount = m_vertexCount;
    pending.indexStart = m_cachedIndexPosition;
    pending.indexCount = m_cachedIndexCount;
    pending.backGroup = (flags() & FLAG_BACK_GROUP) != 0;
    pending.quadBounds = quadScreenBounds(store, m_vertexSlot, owner->halfHeight());
    // The program first: effects without parameters name it as their kind, so that equal
    // sprites compare equal.
    pending.setShader(shader);
    fillEffect(pending);
    pending.compare(current);
    if (current.indexCount > 0 && current.store &&
        (pending.changeMask & SpriteDrawState::CHANGE_BREAK))
        drawPendingRange(current);
    if (pending.changeMask != 0) {
        pending.applyProgram();
        pending.applyTexturesAndColor();
    }
    return true;
}

void R2dScreen::draw() {
    RRef<RShader> spriteShader = shaderForSlot(1);
    if (!spriteShader || !spriteShader->isBuilt())
        return;
    m_drawnCount = 0;
    m_batchCount = 0;
    RGraphicsSystem* gs = graphicsSystem();
    if (!m_camera || !gs || !m_store.isReady())
        return;
    gs->setCurrentCamera(RRef<RCamera>(m_camera.get()));
    m_pending.reset();
    setCurrentShaderSlot(0);
    m_pending.begin(spriteShader.get());
    m_current = m_pending;
    m_store.upload(spriteShader.get());
    for (std::uint32_t i = 0; i < m_drawListCount; ++i) {
        R2dRenderObject* object = m_drawList[i];
        if (!object)
            continue;
        if (!object->isVisible())
            break;
        if (!object->isBatchable()) {
            object->invalidateIndexCache();
            if (m_current.indexCount > 0 && m_current.store) {
                drawPendingRange(m_current);
                ++m_batchCount;
            }
            m_pending.reset();
            m_current.reset();
            // Its draw binds buffers and programs of its own.
            m_store.forgetBindings();
            object->draw();
            continue;
        }
        if (object->draw()) {
            ++m_drawnCount;
            if (m_pending.changeMask & SpriteDrawState::CHANGE_BREAK)
                ++m_batchCount;
            m_current = m_pending;
        }
    }
    if (m_drawListCount > 0 && m_current.indexCount > 0 && m_current.store) {
        drawPendingRange(m_current);
        ++m_batchCount;
    }
    m_store.forgetBindings();
    m_pending.end();
    m_pending.reset();
    m_current.reset();
    gs->setCurrentCamera(nullptr);
}
