// The camera node: where a view stands, what it looks at and how it projects, with its
// projection, view and view-projection matrices rebuilt lazily when something changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_pool.h"
#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/core/weak_ref.h"
#include "engine/render/camera.h"
#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"
#include "engine/render/screen_camera.h"
#include "engine/scene/node.h"

// The eye is the node's world position (position (0, 0, 5) by default), so moving the camera
// or any ancestor makes the matrices stale as surely as its own setters do. The renderer sees
// the camera through RCamera.
class RCameraNode : public RNode, public RCamera {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_CAMERA;

    // Projection kinds, the low four bits of the camera state.
    static constexpr int PROJECTION_PERSPECTIVE = 0;
    // Orthographic, half height tan(fov / 2) times the distance from the eye to the target.
    static constexpr int PROJECTION_ORTHO_BY_DISTANCE = 1;
    // Perspective as kind 0; the 2D screens' cameras use it.
    static constexpr int PROJECTION_PERSPECTIVE_SCREEN = 2;
    // Orthographic over the viewport size, centred on the view axis.
    static constexpr int PROJECTION_ORTHO_VIEWPORT = 3;

    static constexpr std::uint16_t KIND_MASK = 0x000F;
    static constexpr std::uint16_t MATRICES_DIRTY = 0x8000;
    // Entries of a depth table: the range from..to in 256 equal steps, both ends included.
    static constexpr int DEPTH_TABLE_SIZE = R2dScreenCamera::DEPTH_TABLE_SIZE;

    // The kind's low four bits are kept; everything else takes its default and the matrices
    // start out of date.
    explicit RCameraNode(int kind);
    ~RCameraNode() override;

    // Camera objects come from the "RCameraNode" pool while it is active, else from heap 0;
    // new answers null when neither can supply one.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    void retain() override { RObject::retain(); }
    void release() override { RObject::release(); }

    // A copy with its own weak reference to the same target node, auto refresh off and the
    // matrices out of date.
    RRef<RNode> clone() const override;
    // The node transform, then the matrices are out of date.
    void updateTransform(bool refreshBounds, RCameraNode* camera) override;

    int projectionKind() const { return m_state & KIND_MASK; }
    void setProjectionKind(int kind);
    // The next matrix read rebuilds: the dirty bit is set, or the camera or an ancestor has
    // moved.
    bool matricesDirty() const { return (m_state & MATRICES_DIRTY) != 0 || isTransformStale(); }
    void markMatricesDirty() { m_state |= MATRICES_DIRTY; }

    // While the target node lives, the look-at point follows its world position. Setting a
    // different node (or null) takes its position at once when it lives.
    void setTargetNode(const RRef<RNode>& node);
    RRef<RNode> targetNode() const { return m_targetNode.lock(); }
    // Once per logic step: the target point takes the live target node's world position.
    virtual void followTarget();

    // Every setter below marks the matrices out of date only when the value changes.
    const Vec3& targetPoint() const { return m_targetPoint; }
    // Ignored while a target node lives.
    void setTargetPoint(const Vec3& point);
    const Vec3& up() const { return m_up; }
    void setUp(const Vec3& up);
    // up = (sin a, cos a, 0), a in radians.
    void setRoll(float angle);

    std::int32_t viewportWidth() const { return m_viewportWidth; }
    std::int32_t viewportHeight() const { return m_viewportHeight; }
    // Also sets the aspect to width / height (1.0 for a height of 0).
    void setViewportSize(std::int32_t width, std::int32_t height);
    float aspect() const { return m_aspect; }

    float nearDistance() const { return m_near; }
    void setNearDistance(float distance);
    float farDistance() const { return m_far; }
    void setFarDistance(float distance);
    // Vertical, radians. fieldOfView x zoom is kept within 0.0001..pi when projecting.
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float radians);
    float zoom() const { return m_zoom; }
    void setZoom(float zoom);

    // The two values of the 2D screens' depth table (buildDepthTable); the scale alone leaves
    // the matrices as they are.
    float depthOffset() const { return m_depthOffset; }
    void setDepthOffset(float offset);
    float depthScale() const { return m_depthScale; }
    void setDepthScale(float scale) { m_depthScale = scale; }

    // While on, the matrices are rebuilt on the first read of every frame.
    bool autoRefresh() const { return m_autoRefresh; }
    void setAutoRefresh(bool on);
    // Once per frame with the frame's time step.
    virtual void advanceCamera(float dt);

    // eye = the world position; view = look-at from eye to the target point with up; the
    // projection by kind; view-projection = projection x view. Clears the dirty bit.
    void updateMatrices();

    const Matrix44& projectionMatrix() override;
    const Matrix34& viewMatrix() override;
    const Matrix44& viewProjectionMatrix() override;
    Vec3 worldPosition() override { return RNode::worldPosition(); }

    // Width and height of the view at distance d: kinds 0 and 2 at d itself, the orthographic
    // kinds at the look-at distance from the world position.
    struct Extent {
        float width = 0.0f;
        float height = 0.0f;
    };
    Extent viewExtentAt(float d);

    // Rebuilds the matrices, then fills DEPTH_TABLE_SIZE entries for eye depths from..to:
    // (e - depth offset) x depth scale / e with e the depth past the near plane, -1 where e is 0.
    // Answers the depth scale; a null table is left alone and the answer is 1.0.
    float buildDepthTable(float from, float* table, float to);

protected:
    RCameraNode(const RCameraNode& other);

private:
    float clampedFieldOfView() const;
    float lookAtDistance();
    void buildProjection(float lookDistance);

    std::uint16_t m_state;
    std::int32_t m_viewportWidth = 320;
    std::int32_t m_viewportHeight = 240;
    float m_near = 1.0f;
    float m_far = 1000.0f;
    float m_fieldOfView = 0.5235988f; // pi / 6
    float m_zoom = 1.0f;
    float m_aspect = 320.0f / 240.0f;
    RWeakRef<RNode> m_targetNode;
    Vec3 m_targetPoint{};
    Vec3 m_up{0.0f, 1.0f, 0.0f};
    Matrix44 m_projection;
    Matrix34 m_view;
    Matrix44 m_viewProjection;
    bool m_autoRefresh = false;
    float m_depthOffset = 0.01f;
    float m_depthScale = 1.0f;
};
