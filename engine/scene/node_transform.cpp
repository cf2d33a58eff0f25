// Scene node base: the world-transform refresh (ordinary, billboard and camera-plane forms),
// bounds, ray tests, the sort depth and the collect pass.
#include <cmath>

#include "engine/render/graphics_system.h"
#include "engine/render/vec3_ops.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/node.h"
#include "engine/scene/node_draw_list.h"

namespace {

// The node-view mask the collect pass tests against; 1 when there is no graphics state.
std::uint32_t currentNodeViewMask() {
    const RGraphicsSystem* gs = graphicsSystem();
    return gs ? gs->sceneDrawParameters().drawPassMask : 1u;
}

// f in 0..1 (NaN as 0) as a 32-bit depth, saturating at the top. Scaling by 2^32 is exact in
// float, and below 1 the product stays below 2^32 (at most 4294967040), so it converts as is.
std::uint32_t depthFromFraction(float f) {
    if (!(f > 0.0f))
        return 0;
    if (f >= 1.0f)
        return RNode::DEPTH_MAX;
    return static_cast<std::uint32_t>(f * 4294967296.0f);
}

} // namespace

bool RNode::isTransformStale() const {
    for (const RNode* n = this; n; n = n->m_parent)
        if (n->hasFlags(FLAG_TRANSFORM_DIRTY))
            return true;
    return false;
}

const Matrix34& RNode::worldMatrix() {
    if (isTransformStale())
        updateTransform(true, nullptr);
    return m_world;
}

Vec3 RNode::worldPosition() {
    return worldMatrix().translation();
}

Vec3 RNode::worldScale() {
    const Matrix34& w = worldMatrix();
    return Vec3{vec3Length(w.column(0)), vec3Length(w.column(1)), vec3Length(w.column(2))};
}

void RNode::updateTransform(bool refreshBounds, RCameraNode* camera) {
    if (camera && hasFlags(FLAG_CAMERA_PLANE)) {
        updateTransformOnCameraPlane(*camera);
        return;
    }
    Vec3 s = m_scale;
    if (m_parent) {
        m_world = m_parent->worldMatrix();
        if (hasFlags(FLAG_NO_INHERITED_SCALE)) {
            const float lengths[3] = {vec3Length(m_world.column(0)), vec3Length(m_world.column(1)),
                                      vec3Length(m_world.column(2))};
            if (lengths[0] != 0.0f)
                s.x /= lengths[0];
            if (lengths[1] != 0.0f)
                s.y /= lengths[1];
            if (lengths[2] != 0.0f)
                s.z /= lengths[2];
        }
    } else {
        m_world.setIdentity();
    }
    const Vec3 pivoted = vec3Add(vec3Add(m_position, m_offset), m_pivot);
    m_world.setTranslationPart(m_world.transformPoint(pivoted));
    Matrix34 rotation;
    rotation.setNodeRotation(m_rotation);
    m_world.multiply3x3Right(rotation);
    m_world.setTranslationPart(m_world.transformPoint(vec3Scale(m_pivot, -1.0f)));
    m_world.scaleColumn(0, s.x);
    m_world.scaleColumn(1, s.y);
    m_world.scaleColumn(2, s.z);
    if (camera && hasFlags(FLAG_BILLBOARD_ANY))
        applyBillboard(*camera);

    m_flags &= ~FLAG_TRANSFORM_DIRTY;
    for (RNode* child = m_firstChild.get(); child; child = child->m_nextSibling.get())
        child->markTransformDirty();
    if (refreshBounds && hasFlags(FLAG_HAS_BOUNDS | FLAG_RAY_TESTABLE))
        updateBounds();
}

// Turns the node about its enabled local axes toward the camera's orientation, keeping its
// position: the camera's rotation expressed in the node's frame, limited to those axes.
void RNode::applyBillboard(RCameraNode& camera) {
    Matrix34 cameraToWorld;
    cameraToWorld.setInverse(camera.viewMatrix());
    Matrix34 cameraRotation;
    cameraRotation.setNodeRotation(cameraToWorld.toEuler());
    Matrix34 inverseWorld;
    inverseWorld.setInverse(m_world);
    Matrix34 relative;
    relative.setProduct(inverseWorld, cameraRotation);
    Vec3 turn = relative.toEuler();
    if (!hasFlags(FLAG_BILLBOARD_X))
        turn.x = 0.0f;
    if (!hasFlags(FLAG_BILLBOARD_Y))
        turn.y = 0.0f;
    if (!hasFlags(FLAG_BILLBOARD_Z))
        turn.z = 0.0f;
    Matrix34 rotation;
    rotation.setNodeRotation(turn);
    m_world.multiply3x3Right(rotation);
}

// The node fills the view at the camera's near distance. The dirty flag stays set, so the
// node is placed again at every refresh; children and bounds are left alone.
void RNode::updateTransformOnCameraPlane(RCameraNode& camera) {
    const Vec3 eye = camera.position();
    const Vec3 direction = vec3Normalised(vec3Sub(camera.targetPoint(), eye));
    const float nearDistance = camera.nearDistance();
    const RCameraNode::Extent extent = camera.viewExtentAt(nearDistance);
    m_world.setTranslation(vec3Add(eye, vec3Scale(direction, nearDistance)));
    m_world.scaleColumn(0, m_scale.x * extent.width);
    m_world.scaleColumn(1, m_scale.y * extent.height);
    m_world.scaleColumn(2, m_scale.z);
}

void RNode::updateBounds() {
    const Vec3 p = worldPosition();
    m_bounds.minimum = Vec3{p.x - 0.5f, p.y - 0.5f, p.z - 0.5f};
    m_bounds.maximum = Vec3{p.x + 0.5f, p.y + 0.5f, p.z + 0.5f};
}

bool RNode::rayTest(float& outT, const Vec3& from, const Vec3& to) {
    if (!hasFlags(FLAG_RAY_TESTABLE))
        return false;
    const float t = m_bounds.rayDistance(from, vec3Sub(to, from));
    if (!(t <= 1.0f))
        return false;
    outT = t;
    return true;
}

void RNode::computeSortKey(RCameraNode* camera, const Vec3& eye, float /*range*/,
                           float inverseRange, int mode) {
    if (hasFlags(FLAG_VERTICAL_SORT))
        mode = SORT_VERTICAL;
    if (isTransformStale() || hasFlags(FLAG_BILLBOARD_ANY | FLAG_CAMERA_PLANE))
        updateTransform(true, camera);
    const Vec3 w = m_world.translation();
    float d = 0.0f;
    switch (mode) {
    case SORT_DISTANCE:
        d = vec3Length(vec3Sub(w, eye));
        break;
    case SORT_DISTANCE_YZ:
        d = std::sqrt((w.y - eye.y) * (w.y - eye.y) + (w.z - eye.z) * (w.z - eye.z));
        break;
    case SORT_VERTICAL:
        d = std::fabs(w.y - eye.y);
        break;
    default:
        return;
    }
    std::uint32_t depth = depthFromFraction(d * inverseRange);
    // Blended nodes draw far to near, the others near to far.
    if (blendClass() == 2)
        depth = DEPTH_MAX - depth;
    setKeyBits(12, 0xFFFFFFFFull, depth);
}

void RNode::collect(RNodeDrawList& list) {
    if ((viewMask() & currentNodeViewMask()) == 0)
        return;
    list.append(this);
    for (RNode* child = m_firstChild.get(); child; child = child->m_nextSibling.get())
        child->collect(list);
}
