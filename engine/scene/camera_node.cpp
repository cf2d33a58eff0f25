// Camera node: settings with change tracking, the look-at view, the projection kinds and the
// depth table of the 2D screens.
#include "engine/scene/camera_node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float MIN_FIELD_OF_VIEW = 0.0001f;
constexpr float MAX_FIELD_OF_VIEW = std::numbers::pi_v<float>;

Vec3 minus(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}

// A zero vector stays zero.
Vec3 normalised(const Vec3& v) {
    const float l = length(v);
    if (l == 0.0f)
        return v;
    return Vec3{v.x / l, v.y / l, v.z / l};
}

bool operator!=(const Vec3& a, const Vec3& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

void setRow(Matrix34& m, int row, const Vec3& axis, const Vec3& eye) {
    m.at(row, 0) = axis.x;
    m.at(row, 1) = axis.y;
    m.at(row, 2) = axis.z;
    m.at(row, 3) = -dot(axis, eye);
}

// The view of an eye looking toward target: rows s, u, f with f = eye - target, s = up x f and
// u = f x s, each row's translation minus its axis dotted with the eye.
Matrix34 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    const Vec3 f = normalised(minus(eye, target));
    const Vec3 s = normalised(cross(up, f));
    const Vec3 u = cross(f, s);
    Matrix34 m;
    setRow(m, 0, s, eye);
    setRow(m, 1, u, eye);
    setRow(m, 2, f, eye);
    return m;
}

// Stores value into field and reports whether it changed.
template <class T> bool assignChanged(T& field, const T& value) {
    if (!(field != value))
        return false;
    field = value;
    return true;
}
} // namespace

RMemPool& RCameraNode::pool() {
    static RMemPool instance;
    return instance;
}

RCameraNode::RCameraNode(int kind)
    : m_state(static_cast<std::uint16_t>((kind & KIND_MASK) | MATRICES_DIRTY)) {}

void RCameraNode::setProjectionKind(int kind) {
    const auto bits = static_cast<std::uint16_t>(kind & KIND_MASK);
    if ((m_state & KIND_MASK) == bits)
        return;
    m_state = static_cast<std::uint16_t>((m_state & ~KIND_MASK) | bits | MATRICES_DIRTY);
}

void RCameraNode::setPosition(const Vec3& position) {
    if (assignChanged(m_position, position))
        markMatricesDirty();
}

void RCameraNode::setTargetPoint(const Vec3& point) {
    if (assignChanged(m_targetPoint, point))
        markMatricesDirty();
}

void RCameraNode::setUp(const Vec3& up) {
    if (assignChanged(m_up, up))
        markMatricesDirty();
}

void RCameraNode::setRoll(float angle) {
    setUp(Vec3{std::sin(angle), std::cos(angle), 0.0f});
}

void RCameraNode::setViewportSize(std::int32_t width, std::int32_t height) {
    if (width == m_viewportWidth && height == m_viewportHeight)
        return;
    m_viewportWidth = width;
    m_viewportHeight = height;
    m_aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    markMatricesDirty();
}

void RCameraNode::setNearDistance(float distance) {
    if (assignChanged(m_near, distance))
        markMatricesDirty();
}

void RCameraNode::setFarDistance(float distance) {
    if (assignChanged(m_far, distance))
        markMatricesDirty();
}

void RCameraNode::setFieldOfView(float radians) {
    if (assignChanged(m_fieldOfView, radians))
        markMatricesDirty();
}

void RCameraNode::setZoom(float zoom) {
    if (assignChanged(m_zoom, zoom))
        markMatricesDirty();
}

void RCameraNode::setDepthOffset(float offset) {
    if (assignChanged(m_depthOffset, offset))
        markMatricesDirty();
}

void RCameraNode::setAutoRefresh(bool on) {
    if (assignChanged(m_autoRefresh, on))
        markMatricesDirty();
}

void RCameraNode::advanceCamera(float /*dt*/) {
    if (m_autoRefresh)
        markMatricesDirty();
}

float RCameraNode::clampedFieldOfView() const {
    return std::clamp(m_fieldOfView * m_zoom, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
}

float RCameraNode::lookAtDistance() const {
    return length(minus(m_targetPoint, m_position));
}

void RCameraNode::buildProjection(float lookDistance) {
    const float f = clampedFieldOfView();
    switch (projectionKind()) {
    case PROJECTION_ORTHO_BY_DISTANCE: {
        const float h = std::tan(f / 2.0f) * lookDistance;
        m_projection.setOrthographic(-h * m_aspect, h * m_aspect, -h, h, m_near, m_far);
        break;
    }
    case PROJECTION_ORTHO_VIEWPORT: {
        const float halfWidth = static_cast<float>(m_viewportWidth) / 2.0f;
        const float halfHeight = static_cast<float>(m_viewportHeight) / 2.0f;
        m_projection.setOrthographic(-halfWidth, halfWidth, -halfHeight, halfHeight, m_near, m_far);
        break;
    }
    default: // kinds 0 and 2, and any kind without a projection of its own
        m_projection.setPerspective(f, m_aspect, m_near, m_far);
        break;
    }
}

void RCameraNode::updateMatrices() {
    const Vec3 eye = worldPosition();
    m_view = lookAt(eye, m_targetPoint, m_up);
    buildProjection(lookAtDistance());
    m_viewProjection.multiplyAffine(m_projection, m_view);
    m_state = static_cast<std::uint16_t>(m_state & ~MATRICES_DIRTY);
}

const Matrix44& RCameraNode::projectionMatrix() {
    if (matricesDirty())
        updateMatrices();
    return m_projection;
}

const Matrix34& RCameraNode::viewMatrix() {
    if (matricesDirty())
        updateMatrices();
    return m_view;
}

const Matrix44& RCameraNode::viewProjectionMatrix() {
    if (matricesDirty())
        updateMatrices();
    return m_viewProjection;
}

RCameraNode::Extent RCameraNode::viewExtentAt(float d) const {
    const int kind = projectionKind();
    const bool orthographic =
        kind == PROJECTION_ORTHO_BY_DISTANCE || kind == PROJECTION_ORTHO_VIEWPORT;
    const float distance = orthographic ? lookAtDistance() : d;
    const float height = 2.0f * std::tan(clampedFieldOfView() / 2.0f) * distance;
    return Extent{height * m_aspect, height};
}

float RCameraNode::buildDepthTable(float from, float* table, float to) {
    markMatricesDirty();
    updateMatrices();
    if (!table)
        return 1.0f;
    for (int i = 0; i < DEPTH_TABLE_SIZE; ++i) {
        const float e = from + (to - from) * static_cast<float>(i) / 256.0f - m_near;
        table[i] = e == 0.0f ? -1.0f : (e - m_depthOffset) * m_depthScale / e;
    }
    return m_depthScale;
}
