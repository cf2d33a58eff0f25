// The camera of a 2D screen: a perspective view from (0, 0, eye distance) toward the origin
// with y up, in which one unit of the plane z = 0 is one pixel, with the depth table of the
// screens' sprites. It is the renderer's own: 2D screens draw without the scene graph.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/render/camera.h"
#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"

class R2dScreenCamera : public RObject, public RCamera {
public:
    // Entries of a depth table: the range from..to in 256 equal steps, both ends included.
    static constexpr int DEPTH_TABLE_SIZE = 257;

    // The camera of a layout viewport of width x height: eye at (0, 0, height / 2), near and far
    // 48 before and 209 past the plane z = 0, a field of view of 90 degrees, aspect width /
    // height (1 for a height of 0), depth offset 48 and depth scale 1.
    R2dScreenCamera(float width, float height);
    ~R2dScreenCamera() override;

    // Screen cameras come from heap 0; null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void retain() override { RObject::retain(); }
    void release() override { RObject::release(); }
    const Matrix44& projectionMatrix() override { return m_projection; }
    const Matrix34& viewMatrix() override { return m_view; }
    const Matrix44& viewProjectionMatrix() override { return m_viewProjection; }
    Vec3 worldPosition() override { return m_eye; }

    float nearDistance() const { return m_near; }
    float farDistance() const { return m_far; }
    // Vertical, radians.
    float fieldOfView() const { return m_fieldOfView; }
    float aspect() const { return m_aspect; }
    float depthOffset() const { return m_depthOffset; }
    float depthScale() const { return m_depthScale; }

    // Fills DEPTH_TABLE_SIZE entries for eye depths from..to: (e - depth offset) x depth scale
    // / e with e the depth past the near plane, -1 where e is 0. Answers the depth scale; a
    // null table is left alone and the answer is 1.0.
    float buildDepthTable(float from, float* table, float to) const;

private:
    Vec3 m_eye{};
    float m_near = 1.0f;
    float m_far = 1000.0f;
    float m_fieldOfView = 0.0f;
    float m_aspect = 1.0f;
    float m_depthOffset = 48.0f;
    float m_depthScale = 1.0f;
    Matrix44 m_projection;
    Matrix34 m_view;
    Matrix44 m_viewProjection;
};

// The depth table of a camera (see R2dScreenCamera::buildDepthTable): DEPTH_TABLE_SIZE
// entries into table. The scene graph's camera node fills its tables with it too.
void fillCameraDepthTable(float* table, float from, float to, float nearDistance, float depthOffset,
                          float depthScale);
