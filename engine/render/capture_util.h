// Screen capture: a range of each frame's 2D drawing is redirected into a ring of three
// offscreen textures and shown again by a display sprite, so the picture stays visible while it
// is also kept; capture effects animate sprites that show the current, the previous or a frozen
// capture (the default effect is a flash that zooms, blurs and fades around a random point).
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/render_target_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

class RCaptureUtil;

// What a capture effect does with its sprite each logic step.
class RCaptureEffectFunc : public RObject {
public:
    ~RCaptureEffectFunc() override = default;
    // When the effect is installed in a slot, and when it is removed.
    virtual void start() {}
    virtual void stop() {}
    // One logic step with the slot's sprite and hold flag; false when the effect has finished.
    virtual bool step(RSprite& sprite, bool hold, RCaptureUtil& capture) = 0;

    // 0 when installed; the default effect runs it from 0 past 1.
    float progress = 0.0f;
};

class RCaptureUtil {
public:
    static constexpr int SLOT_COUNT = 4;
    static constexpr int RING_SIZE = 3;
    static constexpr int ALL_SLOTS = -1;
    // Effect kinds: which capture an effect's sprite shows.
    static constexpr int KIND_NONE = 0;
    static constexpr int KIND_CURRENT = 1;
    static constexpr int KIND_PREVIOUS = 2;
    static constexpr int KIND_FREEZE_CURRENT = 3;
    static constexpr int KIND_FREEZE_PREVIOUS = 4;

    // The flash: 32 unheld steps from progress 0 past 1, growing to 1.125 times around its
    // centre while fading from alpha 0.75 to 0 under a blur.
    class DefaultCaptureEffectFunc : public RCaptureEffectFunc {
    public:
        // The centre in layout pixels.
        DefaultCaptureEffectFunc(float centreX, float centreY)
            : centreX(centreX), centreY(centreY) {}
        bool step(RSprite& sprite, bool hold, RCaptureUtil& capture) override;

        bool firstStep = true;
        float centreX;
        float centreY;
    };

    RCaptureUtil();
    // Resets when bound.
    virtual ~RCaptureUtil();
    RCaptureUtil(const RCaptureUtil&) = delete;
    RCaptureUtil& operator=(const RCaptureUtil&) = delete;

    // Binds to the viewport and builds the ring. The sprites first join the screen with that
    // id, or with a negative id the newest screen of the viewport (whose id is then kept).
    void init(int viewportIndex, int screenId);
    // Releases everything and returns to unbound.
    void reset();

    // Installs an effect in slot 0..3 (other slots are ignored); null installs the default
    // flash around a random point. Kinds 3 and 4 freeze the current or previous capture.
    void setEffect(RRef<RCaptureEffectFunc> effect, int kind, int slot);
    // Slot 0..3, or -1 for all; other slots are ignored.
    void stopEffect(int slot);
    // Sets the hold flag of slot 0..3 or of all (-1); answers the previous flag (for all,
    // whether any was set). False for any other slot.
    bool setHold(bool hold, int slot);
    // The slot (or, for -1, any slot) runs an effect.
    bool isEffectActive(int slot) const;
    // The ring texture being captured while continuous capture or a request is on, else null.
    RRef<RTexture> currentCapture() const;

    // Once per logic step: rebuilds after a scale change or a request, shows or hides the
    // capture pair and the display sprite, and steps the effects.
    void update();
    // After every drawn view: moves the ring on (skipping the frozen index) when capturing,
    // turns a request into a delivered capture, and resets the render-target stack.
    void advanceRing();

    int viewportIndex() const { return m_viewportIndex; }
    int screenId() const { return m_screenId; }
    bool continuousCapture() const { return m_continuous; }
    void setContinuousCapture(bool on) { m_continuous = on; }
    bool captureRequested() const { return m_requested; }
    void setCaptureRequested(bool on) { m_requested = on; }
    bool captureDelivered() const { return m_delivered; }
    void requestRebuild() { m_rebuildRequested = true; }
    float currentScale() const { return m_currentScale; }
    float requestedScale() const { return m_requestedScale; }
    void setRequestedScale(float scale) { m_requestedScale = scale; }
    int currentIndex() const { return m_currentIndex; }
    int previousIndex() const { return m_previousIndex; }
    int frozenIndex() const { return m_frozenIndex; }
    void setFrozenIndex(int index) { m_frozenIndex = index; }
    int effectKind(int slot) const { return validSlot(slot) ? m_slots[slot].kind : KIND_NONE; }
    bool holdFlag(int slot) const { return validSlot(slot) && m_slots[slot].hold; }

    const RRef<RTexture>& ringTexture(int i) const { return m_textures[i % RING_SIZE]; }
    const RRef<RFrameBuffer>& ringFrameBuffer(int i) const { return m_frameBuffers[i % RING_SIZE]; }
    const RRef<RRenderTargetSprite>& captureBeginSprite() const { return m_beginSprite; }
    const RRef<RRenderTargetSprite>& captureEndSprite() const { return m_endSprite; }
    const RRef<RSprite>& displaySprite() const { return m_displaySprite; }
    const RRef<RSprite>& effectSprite(int slot) const { return m_slots[slot % SLOT_COUNT].sprite; }
    const RRef<RCaptureEffectFunc>& effect(int slot) const {
        return m_slots[slot % SLOT_COUNT].effect;
    }

    // The layout size of the bound viewport, and the width the sprites' scale is relative to
    // (the window width when the window-size switch is on).
    float layoutWidth() const;
    float layoutHeight() const;
    float referenceWidth() const;

    // The default flash's own generator: visual effects seen on one side only must not draw
    // from the global generators that lockstep play keeps equal on both sides.
    RRandomXor32& effectRandom() { return m_random; }

private:
    struct Slot {
        RRef<RCaptureEffectFunc> effect;
        int kind = KIND_NONE;
        bool hold = false;
        RRef<RSprite> sprite;
    };

    static bool validSlot(int slot) { return slot >= 0 && slot < SLOT_COUNT; }
    void build();
    void placeSprite(RSprite& sprite, int priority);
    void releaseRing();
    void stopSlot(Slot& slot);

    int m_viewportIndex = -1;
    int m_screenId = 0;
    bool m_continuous = false;
    bool m_requested = false;
    bool m_delivered = false;
    bool m_rebuildRequested = false;
    float m_currentScale = 1.0f;
    float m_requestedScale = 1.0f;
    int m_currentIndex = 0;
    int m_previousIndex = 0;
    int m_frozenIndex = 0;
    RRef<RTexture> m_shown[RING_SIZE]; // at the current, previous and frozen index
    RRef<RTexture> m_textures[RING_SIZE];
    RRef<RFrameBuffer> m_frameBuffers[RING_SIZE];
    RRef<RRenderTargetSprite> m_beginSprite;
    RRef<RRenderTargetSprite> m_endSprite;
    RRef<RSprite> m_displaySprite;
    Slot m_slots[SLOT_COUNT];
    RRandomXor32 m_random{1, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z};
};
