// The common base of the interface layers: the visual state every layer has (render group,
// priority, position, offset, scale, two colours, draw mode, visibility). A layer class copies
// that state into what it draws through the apply hooks; the base itself draws nothing.
// Positions are layout pixels of the 1280 x 720 screen, x to the right and y downwards; z is the
// depth, larger lies further back. The render group names the 2D screen the layer draws on:
// 0 "uiWorld0", 1 "uiWorld0_bg", 2 "uiWorld0_fg".
#pragma once

#include <cstdint>

#include "engine/core/object.h"

class LLayer : public RObject {
public:
    LLayer(std::uint16_t renderGroup, std::int32_t priority);
    ~LLayer() override;
    LLayer(const LLayer&) = delete;
    LLayer& operator=(const LLayer&) = delete;

    // Once per logic step and once per drawn frame (elapsed time in logic steps).
    virtual void update() {}
    virtual void advance(float /*elapsed*/) {}

    // Each setter stores the value and runs its apply hook only when the value changed.
    void setVisible(bool visible);
    void setPriority(std::int32_t priority);
    void setPosition(float x, float y, float z);
    // x and y; z kept.
    void setPosition(float x, float y) { setPosition(x, y, m_z); }
    void setDepth(float z) { setPosition(m_x, m_y, z); }
    void setOffset(float x, float y, float z);
    void setScale(float x, float y);
    void setRotation(float radians);
    // Values 0..2: below 1 darkens, above 1 brightens.
    void setColor(float r, float g, float b, float a);
    // The colour the alpha behaviours animate.
    void setColor2(float r, float g, float b, float a);
    // The alpha of the second colour, red, green and blue kept.
    void setAlpha(float a) { setColor2(m_color2[0], m_color2[1], m_color2[2], a); }
    void setDrawMode(std::int32_t mode);

    std::uint16_t renderGroup() const { return m_renderGroup; }
    std::int32_t priority() const { return m_priority; }
    bool isVisible() const { return m_visible; }
    float x() const { return m_x; }
    float y() const { return m_y; }
    float z() const { return m_z; }
    float offsetX() const { return m_offset[0]; }
    float offsetY() const { return m_offset[1]; }
    float offsetZ() const { return m_offset[2]; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    float rotation() const { return m_rotation; }
    const float* color() const { return m_color; }
    const float* color2() const { return m_color2; }
    std::int32_t drawMode() const { return m_drawMode; }

protected:
    virtual void applyVisible(bool) {}
    virtual void applyPriority(std::int32_t) {}
    virtual void applyPosition(float, float, float) {}
    virtual void applyOffset(float, float, float) {}
    virtual void applyScale(float, float) {}
    virtual void applyRotation(float) {}
    virtual void applyColor(float, float, float, float) {}
    virtual void applyColor2(float, float, float, float) {}
    virtual void applyDrawMode(std::int32_t) {}

private:
    std::uint16_t m_renderGroup;
    bool m_visible = true;
    std::int32_t m_priority;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_color2[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_drawMode = 1;
};
