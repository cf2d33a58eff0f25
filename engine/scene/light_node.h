// The light node: one light's parameters at a node position. The renderer uploads the active
// lights from the graphics state's light list with each mesh draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/vec3.h"
#include "engine/render/light.h"
#include "engine/render/vec4.h"
#include "engine/scene/node.h"

// The renderer sees the light through RLight.
class RLightNode : public RNode, public RLight {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_LIGHT;

    // Light kinds, the low four bits of the light state.
    static constexpr int KIND_DIRECTIONAL = 0;
    static constexpr int KIND_POINT = 1;
    static constexpr int KIND_SPOT = 2;

    // Change bits, bits 12-15 of the light state: set when a field of their group changes,
    // cleared by the next update. All are set on a new light.
    static constexpr std::uint16_t CHANGED_SHAPE = 0x1000; // kind, range, attenuation, cone
    static constexpr std::uint16_t CHANGED_COLORS = 0x2000;
    static constexpr std::uint16_t CHANGED_POINT_LIGHT = 0x4000;
    static constexpr std::uint16_t CHANGED_DIRECTION = 0x8000;
    static constexpr std::uint16_t CHANGE_BITS = 0xF000;
    static constexpr std::uint16_t KIND_MASK = 0x000F;

    // The kind's low four bits are kept; everything else takes its default. Node position
    // (0, 0, 5), enabled.
    explicit RLightNode(int kind = KIND_DIRECTIONAL);
    ~RLightNode() override;

    // Light objects have a "RLightNode" pool; while it is inactive (the application never
    // configures it) they come from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    void retain() override { RObject::retain(); }
    void release() override { RObject::release(); }
    // Direction, point light, world position, ambient and diffuse colours.
    RLightValues lightValues() override;

    // A copy of the light with all change bits set.
    RRef<RNode> clone() const override;
    // Clears the change bits.
    void update() override;
    // The node transform; lights never turn toward a camera or follow its plane.
    void updateTransform(bool refreshBounds, RCameraNode* camera) override;

    int kind() const { return m_state & KIND_MASK; }
    void setKind(int kind);
    std::uint16_t changeBits() const { return m_state & CHANGE_BITS; }

    // The four point-light values the renderer receives: x, y, z and w.
    Vec4 pointLight() const {
        return Vec4{m_pointLight.x, m_pointLight.y, m_pointLight.z, m_pointLightW};
    }
    void setPointLight(const Vec4& values);
    // Multiplied with the material's first colour.
    const Vec4& ambientColor() const { return m_ambientColor; }
    void setAmbientColor(const Vec4& color);
    // Multiplied with the material's second colour.
    const Vec4& diffuseColor() const { return m_diffuseColor; }
    void setDiffuseColor(const Vec4& color);
    // The two colours multiplied with the material's third colour.
    const Vec4& specularColor1() const { return m_specularColor1; }
    void setSpecularColor1(const Vec4& color);
    const Vec4& specularColor2() const { return m_specularColor2; }
    void setSpecularColor2(const Vec4& color);
    // The light vector in the node's frame, and turned by the node's world transform.
    const Vec3& direction() const { return m_direction; }
    void setDirection(const Vec3& direction);
    Vec3 worldDirection();
    float range() const { return m_range; }
    void setRange(float range);
    // Constant, linear and quadratic factors.
    const Vec3& attenuation() const { return m_attenuation; }
    void setAttenuation(const Vec3& factors);
    // Radians; a spot light's renderer values are their cosines.
    float coneAngle1() const { return m_coneAngle1; }
    float coneAngle2() const { return m_coneAngle2; }
    void setConeAngles(float first, float second);
    float coneExponent() const { return m_coneExponent; }
    void setConeExponent(float exponent);

    // What the renderer uploads by kind: attenuation (1, 0, 0, 0) for kind 0, else (constant,
    // linear, quadratic, range); spot values (cos second angle, cos first angle, exponent) for
    // kind 2, else (-1, -1, 0).
    Vec4 attenuationParameters() const;
    Vec3 spotParameters() const;

protected:
    RLightNode(const RLightNode& other);

private:
    void markChanged(std::uint16_t bits) { m_state |= bits; }

    std::uint16_t m_state;
    Vec3 m_pointLight{};
    Vec4 m_ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 m_diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 m_specularColor1{0.1f, 0.1f, 0.1f, 1.0f};
    Vec4 m_specularColor2{0.1f, 0.1f, 0.2f, 1.0f};
    Vec3 m_direction{};
    float m_pointLightW = 1.0f;
    float m_range = 0.0f;
    Vec3 m_attenuation{1.0f, 0.0f, 0.0f};
    float m_coneAngle1;
    float m_coneAngle2;
    float m_coneExponent = 0.0f;
};
