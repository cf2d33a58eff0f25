// Screen capture: binding and building the ring, the per-step update, the ring advance and
// the effect slots with the default flash.
#include "engine/render/capture_util.h"

#include <algorithm>

#include "engine/render/graphics_system.h"
#include "engine/render/post_process_passes.h"
#include "engine/render/screen_2d.h"

namespace {

// Redirects 2D drawing into a ring of three textures and feeds the pictures to a display sprite
// and four effect slots. init() binds a viewport and calls build(), which creates the textures,
// frame buffers and begin/end sprite pair. Each logic step update() aims the pair at the texture
// at m_currentIndex and steps the effects; after a drawn view advanceRing() makes that texture the
// previous one. The two share m_requested: update() raises it for running effects, advanceRing()
// clears it once the ring has moved. A new scale goes through build() again, which puts the
// indices back to 0.
constexpr int DISPLAY_PRIORITY = 511;
constexpr int EFFECT_PRIORITY = 510;
constexpr int EFFECT_PRIORITY_STEP = 8;
constexpr int CAPTURE_SORT_BIAS = 1;
constexpr float FLASH_STEP = 1.0f / 32.0f;
constexpr float FLASH_ZOOM = 1.0f / 8.0f;
constexpr float FLASH_ALPHA = 0.75f;

// Slots 0 to 3 get 510, 502, 494 and 486, all below the display sprite's 511.
int effectPriority(int slot) {
    return EFFECT_PRIORITY - EFFECT_PRIORITY_STEP * slot;
}

R2dScreen* overlayScreen() {
    return postProcessScreen(2);
}

// The unbound index -1 answers null, so the size getters read 0 before init() and after reset().
const RGraphicsSystem::Viewport* viewportOf(int index) {
    const RGraphicsSystem* gs = graphicsSystem();
    if (!gs || index < 0 || index >= RGraphicsSystem::MAX_VIEWPORTS)
        return nullptr;
    return &gs->viewport(index);
}

// The newest screen drawn in the viewport. Screens are initialised for viewport 0, the only
// one that carries 2D screens.
R2dScreen* firstScreenOfViewport(int viewportIndex) {
    return viewportIndex == 0 ? screenListHead() : nullptr;
}

} // namespace

RCaptureUtil::RCaptureUtil() = default;

RCaptureUtil::~RCaptureUtil() {
    if (m_viewportIndex >= 0)
        reset();
}

float RCaptureUtil::layoutWidth() const {
    const RGraphicsSystem::Viewport* vp = viewportOf(m_viewportIndex);
    return vp ? static_cast<float>(vp->layoutWidth) : 0.0f;
}

float RCaptureUtil::layoutHeight() const {
    const RGraphicsSystem::Viewport* vp = viewportOf(m_viewportIndex);
    return vp ? static_cast<float>(vp->layoutHeight) : 0.0f;
}

// Follows the same window-size switch as build(), so placeSprite() can undo the size the ring
// textures were given.
float RCaptureUtil::referenceWidth() const {
    const RGraphicsSystem::Viewport* vp = viewportOf(m_viewportIndex);
    if (!vp)
        return 0.0f;
    return static_cast<float>(postProcessSettings().useWindowSize ? vp->windowRect.width
                                                                  : vp->layoutWidth);
}

// The viewport index is set first because build() and the size getters look the viewport up
// through it. build() ends by moving the sprites created here to the overlay screen.
void RCaptureUtil::init(int viewportIndex, int screenId) {
    m_viewportIndex = viewportIndex;
    R2dScreen* screen = firstScreenOfViewport(viewportIndex);
    if (screenId < 0) {
        screenId = screen ? screen->screenId() : 0;
    } else {
        // Only the low 16 bits take part in the lookup, while m_screenId keeps the value as
        // passed: 65537 would look for screen 1.
        screen = findScreenById(static_cast<std::uint16_t>(screenId));
    }
    m_screenId = screenId;

    for (Slot& slot : m_slots) {
        slot.effect.reset();
        slot.kind = KIND_NONE;
        slot.hold = false;
    }
    m_continuous = m_requested = m_delivered = m_rebuildRequested = false;
    m_currentScale = m_requestedScale = 1.0f;
    m_currentIndex = m_previousIndex = m_frozenIndex = 0;
    releaseRing();

    m_displaySprite = RRef<RSprite>(new RSprite(0));
    if (m_displaySprite)
        m_displaySprite->setScreen(screen);
    for (Slot& slot : m_slots) {
        slot.sprite = RRef<RSprite>(new RSprite(0));
        if (slot.sprite)
            slot.sprite->setScreen(screen);
    }
    build();
}

// m_shown holds second references to the ring textures, so both arrays must be emptied before the
// textures can go.
void RCaptureUtil::releaseRing() {
    for (int i = 0; i < RING_SIZE; ++i) {
        m_shown[i].reset();
        m_textures[i].reset();
        m_frameBuffers[i].reset();
    }
}

void RCaptureUtil::build() {
    const RGraphicsSystem::Viewport* vp = viewportOf(m_viewportIndex);
    const bool windowSize = postProcessSettings().useWindowSize;
    const float baseWidth =
        vp ? static_cast<float>(windowSize ? vp->windowRect.width : vp->layoutWidth) : 0.0f;
    const float baseHeight =
        vp ? static_cast<float>(windowSize ? vp->windowRect.height : vp->layoutHeight) : 0.0f;
    // Truncated, and kept within what a texture can hold.
    const float w = std::min(std::max(baseWidth * m_currentScale, 0.0f), 65535.0f);
    const float h = std::min(std::max(baseHeight * m_currentScale, 0.0f), 65535.0f);
    // The clamp has to come before these casts, since converting a float that does not fit the
    // integer type is undefined. A base width of 1281 at scale 0.5 gives 640.5, hence 640.
    const auto width = static_cast<std::uint16_t>(w);
    const auto height = static_cast<std::uint16_t>(h);

    // The old pair is dropped before the new one is made, so an index whose creation fails stays
    // null instead of keeping a picture of the old size. update() checks for that null.
    for (int i = 0; i < RING_SIZE; ++i) {
        m_textures[i].reset();
        m_frameBuffers[i].reset();
        RRef<RTexture> texture(new RTexture);
        if (!texture || width == 0 || height == 0 ||
            !texture->create(width, height, width, height,
                             postProcessSettings().renderTargetPixelFormat, false))
            continue;
        // Cleared and uploaded here because a sprite may show the texture before any frame has
        // been drawn into it.
        texture->clearPixels();
        texture->upload();
        RRef<RFrameBuffer> frameBuffer(new RFrameBuffer);
        if (frameBuffer)
            frameBuffer->create(texture);
        m_textures[i] = std::move(texture);
        m_frameBuffers[i] = std::move(frameBuffer);
    }

    m_currentIndex = m_previousIndex = m_frozenIndex = 0;
    // Also lets go of the old textures, which m_shown would otherwise keep alive until the next
    // full update().
    for (RRef<RTexture>& shown : m_shown)
        shown = m_textures[0];

    if (m_displaySprite) {
        m_displaySprite->setTexture(m_textures[0]);
        placeSprite(*m_displaySprite, DISPLAY_PRIORITY);
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (!m_slots[i].sprite)
            continue;
        m_slots[i].sprite->setTexture(m_textures[0]);
        placeSprite(*m_slots[i].sprite, effectPriority(i));
    }

    const PostProcessSettings& settings = postProcessSettings();
    // The pair is made anew with each build because it is tied to frame buffer 0 of the new ring;
    // update() later aims it at the current one. Both sprites stay hidden until then.
    RenderTargetSpritePair pair = makeTargetSpritePair(
        settings.screenCaptureScreenIndex, m_frameBuffers[0], settings.screenCapturePair.depthMode,
        settings.screenCapturePair.drawLayer, true);
    m_beginSprite = std::move(pair.begin);
    m_endSprite = std::move(pair.end);
    if (m_endSprite) {
        m_endSprite->setScreen(overlayScreen());
        m_endSprite->setDepthMode(settings.screenCaptureEnd.depthMode);
        m_endSprite->setDrawLayer(settings.screenCaptureEnd.drawLayer);
        m_endSprite->setVisible(false);
    }
    if (m_beginSprite)
        m_beginSprite->setVisible(false);
}

// Puts a capture sprite into its neutral, hidden state. setEffect() calls it as well, so a new
// effect does not inherit the position, scale, colour or cleared centred-quad flag left by the one
// before.
void RCaptureUtil::placeSprite(RSprite& sprite, int priority) {
    const PostProcessSettings& settings = postProcessSettings();
    sprite.setScreen(overlayScreen());
    sprite.setDepthMode(settings.screenCaptureSprites.depthMode);
    sprite.setDrawLayer(settings.screenCaptureSprites.drawLayer);
    sprite.setSortBias(CAPTURE_SORT_BIAS);
    sprite.setPriority(priority);
    sprite.setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD |
                           R2dRenderObject::FLAG_CENTRED_COORDINATES |
                           R2dRenderObject::FLAG_MIRROR_V,
                       true);
    sprite.setVisible(false);
    const float reference = referenceWidth();
    const float ratio = reference > 0.0f ? layoutWidth() / reference : 1.0f;
    // Cancels both the capture scale and the window-size base, so the picture covers the layout
    // width. With layout 640, window 1280 and capture scale 0.5 the texture is 640 wide and the
    // scale is 2 * 0.5 = 1.
    const float scale = (1.0f / m_currentScale) * ratio;
    sprite.setScale(scale, scale);
    sprite.setPosition(0.0f, 0.0f);
    sprite.setExtendedColor(1.0f, 1.0f, 1.0f, 1.0f);
    sprite.setTextureAt(1, nullptr);
    sprite.setTextureAt(2, nullptr);
}

void RCaptureUtil::update() {
    if (m_rebuildRequested || m_requestedScale != m_currentScale) {
        // Must be taken over before build(), which sizes the textures and scales the sprites by
        // m_currentScale.
        m_currentScale = m_requestedScale;
        build();
        m_rebuildRequested = false;
    }
    // With no texture at the current index nothing is captured, and effects do not advance either.
    if (!m_textures[m_currentIndex])
        return;
    // advanceRing() clears the request after a drawn view, so a running effect has to raise it
    // again each step to keep the ring moving.
    for (const Slot& slot : m_slots)
        if (slot.kind >= KIND_CURRENT && slot.kind <= KIND_FREEZE_PREVIOUS)
            m_requested = true;

    // Hidden first, so that a step without capture leaves drawing unredirected.
    if (m_beginSprite)
        m_beginSprite->setVisible(false);
    if (m_endSprite)
        m_endSprite->setVisible(false);
    if (m_continuous || m_requested) {
        if (m_beginSprite)
            m_beginSprite->setTarget(m_frameBuffers[m_currentIndex], true);
        if (m_endSprite)
            m_endSprite->setVisible(true);
    }
    if (m_displaySprite) {
        m_displaySprite->setVisible(m_continuous || m_requested || m_delivered);
        m_displaySprite->setTexture(m_textures[m_currentIndex]);
    }

    m_shown[0] = m_textures[m_currentIndex];
    m_shown[1] = m_textures[m_previousIndex];
    m_shown[2] = m_textures[m_frozenIndex];

    bool finished = false;
    for (Slot& slot : m_slots) {
        if (!slot.effect || slot.kind == KIND_NONE || !slot.sprite)
            continue;
        // Both freeze kinds read entry 2; they differ only in which index setEffect() froze.
        const int shown = slot.kind == KIND_CURRENT ? 0 : slot.kind == KIND_PREVIOUS ? 1 : 2;
        slot.sprite->setTexture(m_shown[shown]);
        // The effect may stop slots from its step; it stays alive for the call.
        RRef<RCaptureEffectFunc> effect = slot.effect;
        if (!effect->step(*slot.sprite, slot.hold, *this))
            finished = true;
    }
    // One finished effect ends the effects in all slots, but only after the loop, so the remaining
    // slots still get their step.
    if (finished)
        stopEffect(ALL_SLOTS);
}

// A lone request moves the ring once, even if several views are drawn before the next update();
// continuous capture moves it after each view.
void RCaptureUtil::advanceRing() {
    if (m_continuous || m_requested) {
        m_previousIndex = m_currentIndex;
        m_currentIndex = (m_currentIndex + 1) % RING_SIZE;
        // Keeps a frozen picture from being overwritten. With index 0 frozen, the current index
        // runs 0, 1, 2, 1, 2. Three textures are just enough for the current, previous and frozen
        // one to differ.
        if (m_currentIndex == m_frozenIndex)
            m_currentIndex = (m_currentIndex + 1) % RING_SIZE;
        if (m_requested) {
            m_requested = false;
            m_delivered = true;
        }
    }
    resetFrameBufferStack();
}

void RCaptureUtil::setEffect(RRef<RCaptureEffectFunc> effect, int kind, int slotIndex) {
    if (!validSlot(slotIndex))
        return;
    Slot& slot = m_slots[slotIndex];
    if (!effect) {
        // Drawn in the order y, x; swapping the two lines would change the centres that a given
        // generator state produces.
        const float y = m_random.nextFloatClosed();
        const float x = m_random.nextFloatClosed();
        effect = RRef<RCaptureEffectFunc>(
            new DefaultCaptureEffectFunc(x * layoutWidth(), y * layoutHeight()));
    }
    slot.effect = effect;
    if (effect) {
        slot.kind = kind;
        if (kind == KIND_FREEZE_CURRENT) {
            m_requested = true;
            // The frame now being captured becomes the frozen one; the request makes advanceRing()
            // step off it afterwards.
            m_frozenIndex = m_currentIndex;
        } else if (kind == KIND_FREEZE_PREVIOUS) {
            m_requested = true;
            // Without continuous capture the previous index need not hold a recent picture, so the
            // capture requested here is frozen instead.
            m_frozenIndex = m_continuous ? m_previousIndex : m_currentIndex;
        }
        if (slot.sprite)
            placeSprite(*slot.sprite, effectPriority(slotIndex));
        // Reset before start(), so an effect may set its own starting progress there.
        effect->progress = 0.0f;
        effect->start();
    } else {
        slot.kind = KIND_NONE;
    }
    // Comes after start(), so a hold set from within start() does not last.
    slot.hold = false;
}

void RCaptureUtil::stopSlot(Slot& slot) {
    if (slot.effect) {
        // The local reference keeps the effect alive should its stop() empty this very slot.
        RRef<RCaptureEffectFunc> effect = slot.effect;
        effect->stop();
        if (slot.sprite)
            slot.sprite->setVisible(false);
    }
    slot.effect.reset();
    slot.hold = false;
    slot.kind = KIND_NONE;
}

void RCaptureUtil::stopEffect(int slot) {
    if (slot == ALL_SLOTS) {
        for (Slot& s : m_slots)
            stopSlot(s);
    } else if (validSlot(slot)) {
        stopSlot(m_slots[slot]);
    }
}

bool RCaptureUtil::setHold(bool hold, int slot) {
    if (slot == ALL_SLOTS) {
        // Collects the old flags while overwriting them, so each slot must be read before it is
        // written.
        bool any = false;
        for (Slot& s : m_slots) {
            any = any || s.hold;
            s.hold = hold;
        }
        return any;
    }
    if (!validSlot(slot))
        return false;
    const bool previous = m_slots[slot].hold;
    m_slots[slot].hold = hold;
    return previous;
}

// Judged by the kind alone: an effect installed with KIND_NONE counts as inactive, and update()
// does not step it.
bool RCaptureUtil::isEffectActive(int slot) const {
    if (slot == ALL_SLOTS) {
        for (const Slot& s : m_slots)
            if (s.kind != KIND_NONE)
                return true;
        return false;
    }
    return validSlot(slot) && m_slots[slot].kind != KIND_NONE;
}

// After a lone request this turns null again as soon as advanceRing() has run, so it must be read
// before that.
RRef<RTexture> RCaptureUtil::currentCapture() const {
    if (!m_continuous && !m_requested)
        return nullptr;
    return m_textures[m_currentIndex];
}

// The flash generator is left alone, so its sequence continues across a later init().
void RCaptureUtil::reset() {
    m_viewportIndex = -1;
    m_screenId = 0;
    m_currentIndex = m_previousIndex = m_frozenIndex = 0;
    m_beginSprite.reset();
    m_endSprite.reset();
    m_displaySprite.reset();
    releaseRing();
    m_continuous = m_requested = m_delivered = m_rebuildRequested = false;
    m_currentScale = m_requestedScale = 1.0f;
    for (Slot& slot : m_slots) {
        slot.effect.reset();
        slot.sprite.reset();
        slot.kind = KIND_NONE;
        slot.hold = false;
    }
}

// Progress moves by 1/32, which a float holds exactly. Step 16 has zoom 1.0625 and alpha 0.375;
// step 32 reaches exactly 1 with alpha 0 and still returns true, and step 33 ends the flash. While
// held, progress stands still and the picture stays.
bool RCaptureUtil::DefaultCaptureEffectFunc::step(RSprite& sprite, bool hold,
                                                  RCaptureUtil& capture) {
    sprite.setVisible(true);
    if (!hold)
        progress += FLASH_STEP;
    const float width = capture.layoutWidth();
    const float height = capture.layoutHeight();
    const RRef<RTexture> texture = sprite.texture();
    const float l = texture && width > 0.0f ? texture->imageWidthF() / width : 1.0f;
    // Done here because start() is not given the sprite. The anchor is in texture pixels and the
    // position is relative to the layout's middle: with layout width 640, a 320 wide texture and
    // centreX 200, l is 0.5, the anchor 100 and the position -120, so zooming leaves that point in
    // place.
    if (firstStep) {
        firstStep = false;
        sprite.setFlagBits(R2dRenderObject::FLAG_CENTRED_QUAD, false);
        sprite.setAnchor(centreX * l, centreY * l);
        sprite.setPosition(centreX - width / 2.0f, centreY - height / 2.0f);
    }
    const float reference = capture.referenceWidth();
    const float ratio = reference > 0.0f ? width / reference : 1.0f;
    const float zoom = 1.0f + progress * FLASH_ZOOM;
    const float scale = (l > 0.0f ? 1.0f / l : 1.0f) * ratio * zoom;
    sprite.setScale(scale, scale);
    sprite.setExtendedColor(1.0f, 1.0f, 1.0f, FLASH_ALPHA - FLASH_ALPHA * progress);
    sprite.setBlurEffect(width > 0.0f ? zoom / width : 0.0f, height > 0.0f ? zoom / height : 0.0f,
                         1.0f);
    sprite.setBlendMode(1);
    if (progress > 1.0f) {
        sprite.setVisible(false);
        // Progress past 1 has made the alpha negative by now, so the colour is put back before the
        // sprite is left.
        sprite.setExtendedColor(1.0f, 1.0f, 1.0f, 1.0f);
        return false;
    }
    return true;
}
