// The layer base: construction into the global list, the change-only setters, the world values
// through the group parent, and the hit rectangle of the pointer pass.
#include "game/ui/layer.h"

#include <cmath>
#include <limits>

#include "engine/core/numeric.h"
#include "engine/scene/update_mask.h"
#include "game/ui/composite_layer.h"

namespace {

// Grows with each layer made, so a higher serial means a newer layer; compareForHitTest uses it as
// the last tie-break.
std::uint64_t g_nextLayerSerial = 1;

// True when a value differs from the stored one; NaN on either side counts as a difference.
bool differs(float stored, float value) {
    // A setter given NaN therefore calls its hook every time, while 0.0 and -0.0 count as equal.
    return !(stored == value);
}

// Writes all four components when any one differs and returns whether it did, so the caller runs
// its hook only on a change.
bool storeColour(float* into, float r, float g, float b, float a) {
    if (!differs(into[0], r) && !differs(into[1], g) && !differs(into[2], b) &&
        !differs(into[3], a))
        return false;
    into[0] = r;
    into[1] = g;
    into[2] = b;
    into[3] = a;
    return true;
}

} // namespace

LLayer::LLayer(std::uint16_t renderGroup, std::int32_t priority, std::int32_t /*unused*/)
    : m_renderGroup(renderGroup), m_priority(priority), m_serial(g_nextLayerSerial++) {
    // Linked while only the base part exists: a virtual call made from here would not reach a
    // derived class's override.
    linkLayer(this);
}

LLayer::~LLayer() {
    detachFromParent();
    unlinkLayer(this);
    // detachFromParent leaves the reference in place when the group did not list this layer, so it
    // is dropped here in any case.
    m_parent.reset();
}

// The pattern of the setters below: an unchanged value returns early, and a new one is stored
// before the hook runs, so a hook that reads the layer sees the new state. The early return spares
// derived classes work, such as a new layout in LFrameLayer.
void LLayer::setVisible(bool visible) {
    const std::uint8_t value = visible ? 1 : 0;
    if (value == m_visible)
        return;
    m_visible = value;
    applyVisible(visible);
}

void LLayer::setPosition(float x, float y) {
    if (!differs(m_position[0], x) && !differs(m_position[1], y))
        return;
    m_position[0] = x;
    m_position[1] = y;
    // The hook takes the full position, so the stored z goes along unchanged.
    applyPosition(x, y, m_position[2]);
}

void LLayer::setPositionZ(float z) {
    if (!differs(m_position[2], z))
        return;
    m_position[2] = z;
    applyPosition(m_position[0], m_position[1], z);
}

void LLayer::setPosition(float x, float y, float z) {
    if (!differs(m_position[0], x) && !differs(m_position[1], y) && !differs(m_position[2], z))
        return;
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    applyPosition(x, y, z);
}

void LLayer::setOffset(float x, float y) {
    if (!differs(m_offset[0], x) && !differs(m_offset[1], y))
        return;
    m_offset[0] = x;
    m_offset[1] = y;
    applyOffset(x, y, m_offset[2]);
}

void LLayer::setOffsetZ(float z) {
    if (!differs(m_offset[2], z))
        return;
    m_offset[2] = z;
    applyOffset(m_offset[0], m_offset[1], z);
}

void LLayer::setOffset(float x, float y, float z) {
    if (!differs(m_offset[0], x) && !differs(m_offset[1], y) && !differs(m_offset[2], z))
        return;
    m_offset[0] = x;
    m_offset[1] = y;
    m_offset[2] = z;
    applyOffset(x, y, z);
}

void LLayer::setScale(float x, float y) {
    if (!differs(m_scale[0], x) && !differs(m_scale[1], y))
        return;
    m_scale[0] = x;
    m_scale[1] = y;
    applyScale(x, y);
}

void LLayer::setUniformScale(float scale) {
    setScale(scale, scale);
}

void LLayer::setRotation(float radians) {
    if (!differs(m_rotation, radians))
        return;
    m_rotation = radians;
    applyRotation(radians);
}

void LLayer::setColor(float r, float g, float b, float a) {
    if (storeColour(m_color, r, g, b, a))
        applyColor(r, g, b, a);
}

void LLayer::setColor2(float r, float g, float b, float a) {
    if (storeColour(m_color2, r, g, b, a))
        applyColor2(r, g, b, a);
}

void LLayer::setPriority(std::int32_t priority) {
    if (priority == m_priority)
        return;
    m_priority = priority;
    applyPriority(priority);
}

void LLayer::setDepthMode(std::int32_t mode) {
    if (mode == m_depthMode)
        return;
    m_depthMode = mode;
    applyDepthMode(mode);
}

void LLayer::setDrawLayer(std::int32_t layer) {
    if (layer == m_drawLayer)
        return;
    m_drawLayer = layer;
    applyDrawLayer(layer);
}

void LLayer::setDrawMode(std::int32_t mode) {
    if (mode == m_drawMode)
        return;
    m_drawMode = mode;
    applyDrawMode(mode);
}

// Only stores the values and calls no hook; the rectangle used for hit tests changes at the next
// updateHitRect.
void LLayer::setHitRect(std::int32_t offsetX, std::int32_t offsetY, std::int32_t width,
                        std::int32_t height, bool centred) {
    m_hitOffset[0] = offsetX;
    m_hitOffset[1] = offsetY;
    m_hitSize[0] = width;
    m_hitSize[1] = height;
    m_hitCentred = centred ? 1 : 0;
}

// Runs the hook without the change test, for when the layer's own value is the same but a world
// value that also depends on its group has changed.
void LLayer::reapplyPosition() {
    applyPosition(m_position[0], m_position[1], m_position[2]);
}

void LLayer::reapplyRotation() {
    applyRotation(m_rotation);
}

void LLayer::reapplyScale() {
    applyScale(m_scale[0], m_scale[1]);
}

// The layer holds its group weakly, so this is null without a group or once the group is gone. The
// returned reference keeps the group alive while the caller uses it.
RRef<LCompositeLayer> LLayer::parent() const {
    return m_parent.lock();
}

float LLayer::worldX() const {
    // The offset is scaled by the layer's own scale, the position is not: position 100, offset 10
    // and scale 2 give 120, and a group at world x 50 makes it 170. The group's scale and rotation
    // do not enter.
    const float own = m_position[0] + m_offset[0] * m_scale[0];
    const RRef<LCompositeLayer> group = parent();
    return group ? own + group->worldX() : own;
}

float LLayer::worldY() const {
    const float own = m_position[1] + m_offset[1] * m_scale[1];
    const RRef<LCompositeLayer> group = parent();
    return group ? own + group->worldY() : own;
}

float LLayer::worldZ() const {
    // Scale has only x and y, so the z offset is added as it is.
    const float own = m_position[2] + m_offset[2];
    const RRef<LCompositeLayer> group = parent();
    return group ? own + group->worldZ() : own;
}

float LLayer::worldScaleX() const {
    const RRef<LCompositeLayer> group = parent();
    // Scales multiply up the chain of groups, whereas positions and rotations add: 2 inside a
    // group of 0.5 gives 1.
    return group ? m_scale[0] * group->worldScaleX() : m_scale[0];
}

float LLayer::worldScaleY() const {
    const RRef<LCompositeLayer> group = parent();
    return group ? m_scale[1] * group->worldScaleY() : m_scale[1];
}

float LLayer::worldRotation() const {
    const RRef<LCompositeLayer> group = parent();
    return group ? m_rotation + group->worldRotation() : m_rotation;
}

void LLayer::detachFromParent() {
    const RRef<LCompositeLayer> group = parent();
    if (!group)
        return;
    // The list's reference goes last: it may be the one that keeps this layer alive.
    RRef<LLayer> entry = group->takeChild(this);
    if (!entry)
        return;
    // Cleared before entry is released at the end of the function. If that release destroys the
    // layer, the destructor's own detach finds no parent and stops. A caller without its own
    // reference must not touch the layer afterwards.
    m_parent.reset();
}

// The layer's own mask and those of all its groups must pass, so one disabled group stops
// everything beneath it.
bool LLayer::isUpdateEnabled() const {
    if (!passesUpdateGroupTest(m_updateGroupMask))
        return false;
    const RRef<LCompositeLayer> group = parent();
    return !group || group->isUpdateEnabled();
}

void LLayer::updateHitRect(bool held, std::int32_t x, std::int32_t y) {
    // Saved before m_hover is overwritten; the pair is what tells an entry from a continued hover.
    m_previousHover = m_hover;
    // The scale applies to the size but not to the hit offset. Position 100, offset 10, width 50
    // and scale 2 give 110 to 210, or 60 to 160 when centred.
    float left = static_cast<float>(m_hitOffset[0]) + m_position[0];
    float top = static_cast<float>(m_hitOffset[1]) + m_position[1];
    const float width = static_cast<float>(m_hitSize[0]) * m_scale[0];
    const float height = static_cast<float>(m_hitSize[1]) * m_scale[1];
    if (m_hitCentred) {
        left -= width / 2.0f;
        top -= height / 2.0f;
    }
    m_hitRect[0] = truncToInt32(left);
    m_hitRect[1] = truncToInt32(top);
    m_hitRect[2] = truncToInt32(left + width);
    m_hitRect[3] = truncToInt32(top + height);
    // Hover needs the held flag as well as the position, so a pass without it clears the hover and
    // the next held pass inside counts as a new entry.
    m_hover = held && hitRectContains(x, y) ? 1 : 0;
    if (m_hover && !m_previousHover)
        onPointerEnter(x, y);
}

bool LLayer::hitRectContains(std::int32_t x, std::int32_t y) const {
    // The right and bottom edges are excluded: 110 to 210 contains 110 but not 210. Adjoining
    // rectangles thus never share a pixel, and a zero or negative size contains nothing.
    return m_hitRect[0] <= x && x < m_hitRect[2] && m_hitRect[1] <= y && y < m_hitRect[3];
}

// True when a sorts before b: interactive layers first, among them the higher render group, then
// the higher priority, and finally the newer layer. Serials differ between layers, so two distinct
// layers never tie.
bool LLayer::compareForHitTest(const LLayer* a, const LLayer* b) {
    if (a->m_interactive != b->m_interactive)
        return a->m_interactive > b->m_interactive;
    if (a->m_interactive) {
        if (a->m_renderGroup != b->m_renderGroup)
            return a->m_renderGroup > b->m_renderGroup;
        if (a->m_priority != b->m_priority)
            return a->m_priority > b->m_priority;
    }
    return a->m_serial > b->m_serial;
}
