// The common base of the interface layers: the visual state every layer has (render group,
// priority, depth mode, draw layer, position, offset, scale, rotation, two colours, draw mode,
// visibility), an update-group mask, an optional group parent and an optional pointer hit
// rectangle. A layer class copies that state into what it draws through the apply operations;
// the base itself draws nothing.
//
// Positions are layout pixels of the 1280 x 720 screen, x to the right and y downwards; z is the
// depth, larger lies further back. The render group names the 2D screen the layer draws on:
// 0 "uiWorld0", 1 "uiWorld0_bg", 2 "uiWorld0_fg"; it is fixed at construction.
//
// Every live layer sits in one global list in creation order, which the application runs once
// per logic step (updateAllLayers) and once per drawn frame (advanceAllLayers). A layer is owned
// through strong references (RRef): the passes take references of their own while they call it.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/weak_ref.h"
#include "engine/render/intrusive_list.h"

class LCompositeLayer;

class LLayer : public RObject, public RIntrusiveListNode<LLayer> {
public:
    // Bits of the update-group mask with a fixed meaning.
    static constexpr std::uint32_t DEFAULT_GROUP = 0x1;
    static constexpr std::uint32_t HUD_GROUP = 0x40000;
    static constexpr std::uint32_t STORY_GROUP = 0x80000;

    // The third argument is not used. The layer is appended at the tail of the list.
    LLayer(std::uint16_t renderGroup, std::int32_t priority, std::int32_t unused = 0);
    // Detaches from the parent, leaves the list and drops the parent link.
    ~LLayer() override;
    LLayer(const LLayer&) = delete;
    LLayer& operator=(const LLayer&) = delete;

    // False for every layer class.
    virtual bool reservedQuery() const { return false; }
    // Once per logic step and once per drawn frame (elapsed time in logic steps). Either may
    // release layers, its own included, and create layers (visited in the same pass).
    virtual void update() {}
    virtual void advance(float /*elapsed*/) {}

    // The virtual operations keep their slot order from the destructor to
    // onPointerRelease; the apply operations run only from the setters.
protected:
    virtual void applyRenderGroup(std::uint16_t) {}
    virtual void applyVisible(bool) {}
    virtual void applyDepthMode(std::int32_t) {}
    virtual void applyDrawLayer(std::int32_t) {}
    virtual void applyPriority(std::int32_t) {}
    virtual void applyPosition(float, float, float) {}
    virtual void applyOffset(float, float, float) {}
    virtual void applyScale(float, float) {}
    virtual void applyRotation(float) {}
    virtual void applyColor(float, float, float, float) {}
    virtual void applyColor2(float, float, float, float) {}
    virtual void applyDrawMode(std::int32_t) {}

public:
    // Re-apply the stored values (a layer whose parent moved is re-applied only this way).
    virtual void reapplyPosition();
    virtual void reapplyRotation();
    virtual void reapplyScale();

    // Pointer notifications (pointer in layout pixels). Press and release answer true when the
    // layer consumed them, which stops their walk.
    virtual void onPointerEnter(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void onPointerLeave(std::int32_t /*x*/, std::int32_t /*y*/) {}
    // False for every layer class; the pointer pass never calls it.
    virtual bool reservedPointerEvent(bool, std::int32_t, std::int32_t) { return false; }
    virtual bool onPointerPress(bool /*hover*/, std::int32_t /*x*/, std::int32_t /*y*/) {
        return false;
    }
    virtual bool onPointerRelease(bool /*inside*/, std::int32_t /*x*/, std::int32_t /*y*/) {
        return false;
    }

    // Each setter stores the value and runs its apply operation only when the value changed; a
    // comparison involving NaN counts as a change.
    void setVisible(bool visible);
    // x and y are compared and stored together; the apply operation gets the stored z.
    void setPosition(float x, float y);
    void setPositionZ(float z);
    // The offset is added to the position, x and y multiplied by the layer's scale first.
    void setOffset(float x, float y);
    void setOffsetZ(float z);
    void setScale(float x, float y);
    void setUniformScale(float scale);
    void setRotation(float radians);
    // Values 0..2: below 1 darkens, above 1 brightens.
    void setColor(float r, float g, float b, float a);
    // Written raw into the brighten colour of picture layers; the alpha behaviours animate its
    // alpha.
    void setColor2(float r, float g, float b, float a);
    void setPriority(std::int32_t priority);
    void setDepthMode(std::int32_t mode);
    void setDrawLayer(std::int32_t layer);
    void setDrawMode(std::int32_t mode);

    // Conveniences over the setters above: all three values compared together, one apply.
    void setPosition(float x, float y, float z);
    void setOffset(float x, float y, float z);
    void setDepth(float z) { setPositionZ(z); }
    // The alpha of the second colour, red, green and blue kept.
    void setAlpha(float a) { setColor2(m_color2[0], m_color2[1], m_color2[2], a); }

    // Plain fields without an apply operation.
    void setUpdateGroupMask(std::uint32_t mask) { m_updateGroupMask = mask; }
    void setDepthSort(bool on) { m_depthSort = on ? 1 : 0; }
    // Takes part in the pointer pass.
    void setInteractive(bool interactive);
    // The hit rectangle relative to the layer's own position, its size before scaling; centred
    // on (position + offset) instead of starting there when centred is set.
    void setHitRect(std::int32_t offsetX, std::int32_t offsetY, std::int32_t width,
                    std::int32_t height, bool centred = false);
    // Press and release reach the layer even when the pointer is not over it.
    void setCapture(bool capture) { m_capture = capture ? 1 : 0; }

    std::uint16_t renderGroup() const { return m_renderGroup; }
    std::int32_t priority() const { return m_priority; }
    std::int32_t depthMode() const { return m_depthMode; }
    std::int32_t drawLayer() const { return m_drawLayer; }
    bool isVisible() const { return m_visible != 0; }
    bool depthSort() const { return m_depthSort != 0; }
    float x() const { return m_position[0]; }
    float y() const { return m_position[1]; }
    float z() const { return m_position[2]; }
    float offsetX() const { return m_offset[0]; }
    float offsetY() const { return m_offset[1]; }
    float offsetZ() const { return m_offset[2]; }
    float scaleX() const { return m_scale[0]; }
    float scaleY() const { return m_scale[1]; }
    float rotation() const { return m_rotation; }
    const float* color() const { return m_color; }
    const float* color2() const { return m_color2; }
    std::int32_t drawMode() const { return m_drawMode; }
    std::uint32_t updateGroupMask() const { return m_updateGroupMask; }
    bool isInteractive() const { return m_interactive != 0; }
    bool hasCapture() const { return m_capture != 0; }
    bool isHovered() const { return m_hover != 0; }
    bool wasHovered() const { return m_previousHover != 0; }
    // The rectangle of the last pointer pass, right and bottom exclusive.
    std::int32_t hitLeft() const { return m_hitRect[0]; }
    std::int32_t hitTop() const { return m_hitRect[1]; }
    std::int32_t hitRight() const { return m_hitRect[2]; }
    std::int32_t hitBottom() const { return m_hitRect[3]; }
    // The order of creation, fixed for the layer's life: the identity order of the pointer pass.
    std::uint64_t serial() const { return m_serial; }

    // World values: the layer's own values plus those of its parent chain. Positions add up
    // along the chain (a parent's scale and rotation do not move the child); offsets x and y
    // scale with the layer's own scale only.
    float worldX() const;
    float worldY() const;
    float worldZ() const;
    float worldScaleX() const;
    float worldScaleY() const;
    float worldRotation() const;

    // The group this layer belongs to; null when none or once it is gone (callers include
    // game/ui/composite_layer.h).
    RRef<LCompositeLayer> parent() const;
    // Leaves the parent's child list (dropping the list's reference, which may destroy the
    // layer: a caller that goes on using it holds a reference) and clears the parent link.
    void detachFromParent();
    // True when this layer and every ancestor pass the update-group test.
    bool isUpdateEnabled() const;

    // The pointer pass that starts every updateAllLayers: hit rectangles, hover, enter and
    // leave for every interactive layer, press and release to at most one of them.
    static void hitTestAndDispatchPointer();
    // The pointer pass's order: interactive layers first; among them the higher render group,
    // then the higher priority, then the later-created layer first; the others by creation,
    // later first. True when a goes before b.
    static bool compareForHitTest(const LLayer* a, const LLayer* b);
    // The rectangle from the layer's own position, hit fields and scale; hover from it (only
    // while held); onPointerEnter when hover began.
    void updateHitRect(bool held, std::int32_t x, std::int32_t y);
    // Whether (x, y) lies in the stored rectangle.
    bool hitRectContains(std::int32_t x, std::int32_t y) const;

private:
    friend class LCompositeLayer;

    RWeakRef<LCompositeLayer> m_parent;
    std::uint8_t m_visible = 1;
    std::uint8_t m_depthSort = 0;
    std::uint16_t m_renderGroup;
    std::int32_t m_depthMode = 1;
    std::int32_t m_drawLayer = 7;
    std::int32_t m_priority;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
    float m_scale[2] = {1.0f, 1.0f};
    float m_rotation = 0.0f;
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_color2[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_drawMode = 1;
    std::uint32_t m_updateGroupMask = DEFAULT_GROUP;
    std::uint8_t m_interactive = 0;
    std::int32_t m_hitOffset[2] = {0, 0};
    std::int32_t m_hitSize[2] = {0, 0};
    std::uint8_t m_hitCentred = 0;
    std::uint8_t m_capture = 0;
    std::uint8_t m_hover = 0;
    std::uint8_t m_previousHover = 0;
    std::int32_t m_hitRect[4] = {0, 0, 0, 0};
    std::uint64_t m_serial;
};

// The global layer list. linkLayer appends at the tail, unlinkLayer removes from anywhere; a
// layer already linked (or not linked) is left as it is. The constructor and destructor call
// them.
void linkLayer(LLayer* layer);
void unlinkLayer(LLayer* layer);
LLayer* firstLayer();
LLayer* lastLayer();
std::size_t layerCount();
// Linked layers whose interactive flag is set.
std::size_t interactiveLayerCount();

// The last pointer position the pointer pass kept: (-1, -1) when the pointer was not held.
std::int32_t lastPointerX();
std::int32_t lastPointerY();

// How the pointer pass builds its sorted array. FULL copies and sorts the whole list every step.
// SKIP_WITHOUT_INTERACTIVE (the default) copies and sorts only the interactive layers, the
// front of the full array and the only layers it calls, so without any it only reads the
// pointer and keeps the last position; the notifications are the same.
enum class PointerPassForm { FULL, SKIP_WITHOUT_INTERACTIVE };
void setPointerPassForm(PointerPassForm form);
PointerPassForm pointerPassForm();

// Whether the passes hold a reference on each layer across its call (the default). Without
// them a layer released inside a call would be read after it was freed; the benchmark
// switches them off to measure what they cost, and nothing else should.
void setLayerPassReferences(bool on);

// Empties the list (every layer left unlinked), the interactive count and the last pointer
// position, and restores the defaults above; for test fixtures between tests.
void resetLayerList();
