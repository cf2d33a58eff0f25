#include "game/ui/layer.h"

#include "game/ui/layer_pools.h"

RMemPool& textLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& animeLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& frameLayerPool() {
    static RMemPool instance;
    return instance;
}

RMemPool& ssLayerPool() {
    static RMemPool instance;
    return instance;
}

LLayer::LLayer(std::uint16_t renderGroup, std::int32_t priority)
    : m_renderGroup(renderGroup), m_priority(priority) {}

LLayer::~LLayer() = default;

void LLayer::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    applyVisible(visible);
}

void LLayer::setPriority(std::int32_t priority) {
    if (priority == m_priority)
        return;
    m_priority = priority;
    applyPriority(priority);
}

void LLayer::setPosition(float x, float y, float z) {
    if (x == m_x && y == m_y && z == m_z)
        return;
    m_x = x;
    m_y = y;
    m_z = z;
    applyPosition(x, y, z);
}

void LLayer::setOffset(float x, float y, float z) {
    if (x == m_offset[0] && y == m_offset[1] && z == m_offset[2])
        return;
    m_offset[0] = x;
    m_offset[1] = y;
    m_offset[2] = z;
    applyOffset(x, y, z);
}

void LLayer::setScale(float x, float y) {
    if (x == m_scaleX && y == m_scaleY)
        return;
    m_scaleX = x;
    m_scaleY = y;
    applyScale(x, y);
}

void LLayer::setRotation(float radians) {
    if (radians == m_rotation)
        return;
    m_rotation = radians;
    applyRotation(radians);
}

namespace {

// Stores the colour; true when it changed.
bool storeColour(float* into, float r, float g, float b, float a) {
    if (into[0] == r && into[1] == g && into[2] == b && into[3] == a)
        return false;
    into[0] = r;
    into[1] = g;
    into[2] = b;
    into[3] = a;
    return true;
}

} // namespace

void LLayer::setColor(float r, float g, float b, float a) {
    if (storeColour(m_color, r, g, b, a))
        applyColor(r, g, b, a);
}

void LLayer::setColor2(float r, float g, float b, float a) {
    if (storeColour(m_color2, r, g, b, a))
        applyColor2(r, g, b, a);
}

void LLayer::setDrawMode(std::int32_t mode) {
    if (mode == m_drawMode)
        return;
    m_drawMode = mode;
    applyDrawMode(mode);
}
