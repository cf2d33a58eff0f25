// Light node: defaults, change bits and the per-kind values the renderer uploads.
#include "engine/scene/light_node.h"

#include <cmath>
#include <numbers>

#include "engine/render/vec3_ops.h"

namespace {
constexpr float PI = std::numbers::pi_v<float>;

// Compares exactly, without a tolerance, so the smallest difference counts as a change. A NaN
// component never compares equal and so marks the light changed each time it is set.
bool sameColor(const Vec4& a, const Vec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

RMemPool& RLightNode::pool() {
    static RMemPool instance;
    return instance;
}

// Both cone angles start at PI, whose cosine is -1, so a spot light with untouched angles yields
// the same -1 values that spotParameters returns for the other kinds.
RLightNode::RLightNode(int kind)
    : m_state(static_cast<std::uint16_t>(CHANGE_BITS | (kind & KIND_MASK))), m_coneAngle1(PI),
      m_coneAngle2(PI) {
    setNodeType(TYPE_LIGHT);
    setFlags(FLAG_ENABLED, true);
    setPosition(Vec3{0.0f, 0.0f, 5.0f});
}

// The bits are ORed in because update may already have cleared them on the source; the kind bits
// come across unchanged.
RLightNode::RLightNode(const RLightNode& other)
    : RNode(other), m_state(static_cast<std::uint16_t>(other.m_state | CHANGE_BITS)),
      m_pointLight(other.m_pointLight), m_ambientColor(other.m_ambientColor),
      m_diffuseColor(other.m_diffuseColor), m_specularColor1(other.m_specularColor1),
      m_specularColor2(other.m_specularColor2), m_direction(other.m_direction),
      m_pointLightW(other.m_pointLightW), m_range(other.m_range),
      m_attenuation(other.m_attenuation), m_coneAngle1(other.m_coneAngle1),
      m_coneAngle2(other.m_coneAngle2), m_coneExponent(other.m_coneExponent) {}

RLightNode::~RLightNode() = default;

RRef<RNode> RLightNode::clone() const {
    return RRef<RNode>(new RLightNode(*this));
}

void RLightNode::update() {
    // After the cast the complement is 0x0FFF, so the kind in the low bits survives: 0x3002
    // becomes 0x0002.
    m_state &= static_cast<std::uint16_t>(~CHANGE_BITS);
}

void RLightNode::updateTransform(bool refreshBounds, RCameraNode* /*camera*/) {
    RNode::updateTransform(refreshBounds, nullptr);
}

// Compares after masking, so a value that differs only above bit 3 is no change. Turning a point
// light with cleared change bits into a spot light takes the state from 0x0001 to 0x1002.
void RLightNode::setKind(int kind) {
    const auto bits = static_cast<std::uint16_t>(kind & KIND_MASK);
    if ((m_state & KIND_MASK) == bits)
        return;
    m_state = static_cast<std::uint16_t>((m_state & ~KIND_MASK) | bits | CHANGED_SHAPE);
}

// The w value is stored apart from x, y and z but tested with them, so a new w alone also sets the
// bit.
void RLightNode::setPointLight(const Vec4& values) {
    if (vec3Equal(m_pointLight, Vec3{values.x, values.y, values.z}) && m_pointLightW == values.w)
        return;
    m_pointLight = Vec3{values.x, values.y, values.z};
    m_pointLightW = values.w;
    markChanged(CHANGED_POINT_LIGHT);
}

void RLightNode::setAmbientColor(const Vec4& color) {
    if (sameColor(m_ambientColor, color))
        return;
    m_ambientColor = color;
    markChanged(CHANGED_COLORS);
}

void RLightNode::setDiffuseColor(const Vec4& color) {
    if (sameColor(m_diffuseColor, color))
        return;
    m_diffuseColor = color;
    markChanged(CHANGED_COLORS);
}

void RLightNode::setSpecularColor1(const Vec4& color) {
    if (sameColor(m_specularColor1, color))
        return;
    m_specularColor1 = color;
    markChanged(CHANGED_COLORS);
}

void RLightNode::setSpecularColor2(const Vec4& color) {
    if (sameColor(m_specularColor2, color))
        return;
    m_specularColor2 = color;
    markChanged(CHANGED_COLORS);
}

void RLightNode::setDirection(const Vec3& direction) {
    if (vec3Equal(m_direction, direction))
        return;
    m_direction = direction;
    markChanged(CHANGED_DIRECTION);
}

// Turned on each call from the current world matrix; m_direction itself stays in the node's frame.
Vec3 RLightNode::worldDirection() {
    return worldMatrix().transformVector(m_direction);
}

void RLightNode::setRange(float range) {
    if (m_range == range)
        return;
    m_range = range;
    markChanged(CHANGED_SHAPE);
}

void RLightNode::setAttenuation(const Vec3& factors) {
    if (vec3Equal(m_attenuation, factors))
        return;
    m_attenuation = factors;
    markChanged(CHANGED_SHAPE);
}

void RLightNode::setConeAngles(float first, float second) {
    if (m_coneAngle1 == first && m_coneAngle2 == second)
        return;
    m_coneAngle1 = first;
    m_coneAngle2 = second;
    markChanged(CHANGED_SHAPE);
}

void RLightNode::setConeExponent(float exponent) {
    if (m_coneExponent == exponent)
        return;
    m_coneExponent = exponent;
    markChanged(CHANGED_SHAPE);
}

RLightValues RLightNode::lightValues() {
    return RLightValues{m_direction, pointLight(), worldPosition(), m_ambientColor, m_diffuseColor};
}

Vec4 RLightNode::attenuationParameters() const {
    // For other kinds the factors (1, 0, 0) make the usual divisor c + l*d + q*d*d equal to 1 at
    // any distance.
    if (kind() == KIND_POINT || kind() == KIND_SPOT)
        return Vec4{m_attenuation.x, m_attenuation.y, m_attenuation.z, m_range};
    return Vec4{1.0f, 0.0f, 0.0f, 0.0f};
}

// The second angle's cosine comes first. Angles 0.5 and 1.0 give about (0.540, 0.878, exponent).
Vec3 RLightNode::spotParameters() const {
    if (kind() == KIND_SPOT)
        return Vec3{std::cos(m_coneAngle2), std::cos(m_coneAngle1), m_coneExponent};
    return Vec3{-1.0f, -1.0f, 0.0f};
}
