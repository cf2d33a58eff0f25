// Camera node: settings with change tracking, the look-at view, the projection kinds and the
// depth table of the 2D screens.
#include "engine/scene/camera_node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/screen_camera.h"
#include "engine/render/vec3_ops.h"

namespace {
// Holds a camera's settings and derives the view, the projection and their product from them on
// demand. A changed setting only raises a dirty bit, which shares m_state with the projection
// kind; the matrix getters rebuild all three together when that bit is set or the node's transform
// is stale. The look-at point is a copy: followTarget refreshes it from a live target node, and
// the matrix code reads nothing but the copy, so a moving target has no effect until followTarget
// runs.
constexpr float MIN_FIELD_OF_VIEW = 0.0001f;
constexpr float MAX_FIELD_OF_VIEW = std::numbers::pi_v<float>;

// Declared ahead of assignChanged so that the template's name lookup finds it for Vec3. A new
// value that vec3Equal takes as equal is not stored.
bool operator!=(const Vec3& a, const Vec3& b) {
    return !vec3Equal(a, b);
}

// Stores value into field and reports whether it changed.
template <class T> bool assignChanged(T& field, const T& value) {
    // For floats, a NaN on either side compares as different, so it counts as a change on every
    // call.
    if (!(field != value))
        return false;
    field = value;
    return true;
}
} // namespace

RMemPool& RCameraNode::pool() {
    // Constructed on first use, so the pool exists whenever the first camera is allocated.
    static RMemPool instance;
    return instance;
}

// Masking keeps a stray high bit of kind out of the rest of the state.
RCameraNode::RCameraNode(int kind)
    : m_state(static_cast<std::uint16_t>((kind & KIND_MASK) | MATRICES_DIRTY)) {
    setNodeType(TYPE_CAMERA);
    setFlags(FLAG_ENABLED, true);
    setPosition(Vec3{0.0f, 0.0f, 5.0f});
}

// The matrices are not copied; the dirty bit makes the first read build them.
RCameraNode::RCameraNode(const RCameraNode& other)
    : RNode(other), m_state(static_cast<std::uint16_t>(other.projectionKind() | MATRICES_DIRTY)),
      m_viewportWidth(other.m_viewportWidth), m_viewportHeight(other.m_viewportHeight),
      m_near(other.m_near), m_far(other.m_far), m_fieldOfView(other.m_fieldOfView),
      m_zoom(other.m_zoom), m_targetNode(other.m_targetNode), m_targetPoint(other.m_targetPoint),
      m_up(other.m_up), m_autoRefresh(false), m_depthOffset(other.m_depthOffset),
      m_depthScale(other.m_depthScale) {
    m_aspect = m_viewportHeight != 0
                   ? static_cast<float>(m_viewportWidth) / static_cast<float>(m_viewportHeight)
                   : 1.0f;
}

RCameraNode::~RCameraNode() = default;

RRef<RNode> RCameraNode::clone() const {
    return RRef<RNode>(new RCameraNode(*this));
}

void RCameraNode::updateTransform(bool refreshBounds, RCameraNode* camera) {
    RNode::updateTransform(refreshBounds, camera);
    // Keeps the move on record once the transform itself is up to date and no longer reports as
    // stale.
    markMatricesDirty();
}

void RCameraNode::setTargetNode(const RRef<RNode>& node) {
    // An expired target compares equal to null, so setting null then returns here and the look-at
    // point keeps its last value.
    if (m_targetNode.lock().get() == node.get())
        return;
    m_targetNode = RWeakRef<RNode>(node);
    if (node)
        m_targetPoint = node->worldPosition();
    markMatricesDirty();
}

void RCameraNode::followTarget() {
    if (RRef<RNode> target = m_targetNode.lock()) {
        m_targetPoint = target->worldPosition();
        // Marked even if the target has not moved, so a camera with a live target rebuilds after
        // each call.
        markMatricesDirty();
    }
}

void RCameraNode::setProjectionKind(int kind) {
    // Only the low four bits count: kind 17 is stored as 1.
    const auto bits = static_cast<std::uint16_t>(kind & KIND_MASK);
    if ((m_state & KIND_MASK) == bits)
        return;
    m_state = static_cast<std::uint16_t>((m_state & ~KIND_MASK) | bits | MATRICES_DIRTY);
}

void RCameraNode::setTargetPoint(const Vec3& point) {
    if (m_targetNode.lock())
        return;
    if (assignChanged(m_targetPoint, point))
        markMatricesDirty();
}

void RCameraNode::setUp(const Vec3& up) {
    if (assignChanged(m_up, up))
        markMatricesDirty();
}

// Replaces the up vector instead of turning the present one, so rolls do not add up. Angle 0 gives
// (0, 1, 0) and pi / 2 gives about (1, 0, 0).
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
    // Zoom multiplies the angle, so a value above 1 widens the view: pi / 6 at zoom 2 becomes pi /
    // 3. A zero or negative product is raised to the minimum.
    return std::clamp(m_fieldOfView * m_zoom, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
}

float RCameraNode::lookAtDistance() {
    return vec3Length(vec3Sub(m_targetPoint, worldPosition()));
}

void RCameraNode::buildProjection(float lookDistance) {
    const float f = clampedFieldOfView();
    switch (projectionKind()) {
    case PROJECTION_ORTHO_BY_DISTANCE: {
        // With the default settings the eye is 5 from the target, so h = tan(pi / 12) x 5, about
        // 1.34, and the half width is about 1.79.
        const float h = std::tan(f / 2.0f) * lookDistance;
        m_projection.setOrthographic(-h * m_aspect, h * m_aspect, -h, h, m_near, m_far);
        break;
    }
    case PROJECTION_ORTHO_VIEWPORT: {
        // Field of view, zoom and target distance play no part here. A 320 x 240 viewport spans
        // -160..160 by -120..120, and the float division keeps the half unit of an odd size.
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
    m_view = Matrix34::lookAt(eye, m_targetPoint, m_up);
    buildProjection(vec3Length(vec3Sub(m_targetPoint, eye)));
    // Needs both the new view and the new projection, so it comes after them.
    m_viewProjection.multiplyAffine(m_projection, m_view);
    m_state = static_cast<std::uint16_t>(m_state & ~MATRICES_DIRTY);
}

// The reference is to a member that later rebuilds overwrite in place; copy the matrix to keep a
// snapshot.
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

RCameraNode::Extent RCameraNode::viewExtentAt(float d) {
    const int kind = projectionKind();
    const bool orthographic =
        kind == PROJECTION_ORTHO_BY_DISTANCE || kind == PROJECTION_ORTHO_VIEWPORT;
    const float distance = orthographic ? lookAtDistance() : d;
    // For a perspective kind with default settings, d = 10 gives a height of about 5.36 and a
    // width of about 7.15.
    const float height = 2.0f * std::tan(clampedFieldOfView() / 2.0f) * distance;
    return Extent{height * m_aspect, height};
}

float RCameraNode::buildDepthTable(float from, float* table, float to) {
    markMatricesDirty();
    updateMatrices();
    // Tested after the rebuild, so a call without a table still refreshes the matrices.
    if (!table)
        return 1.0f;
    fillCameraDepthTable(table, from, to, m_near, m_depthOffset, m_depthScale);
    return m_depthScale;
}
