// The 2D screens' camera and the camera depth table.
#include "engine/render/screen_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/heap_table.h"

namespace {
constexpr float MIN_FIELD_OF_VIEW = 0.0001f;
// Distances from the plane z = 0 toward and away from the eye, so the near and far planes move
// with the viewport height while the slab between them stays 257 units deep.
constexpr float NEAR_BEFORE_PLANE = 48.0f;
constexpr float FAR_PAST_PLANE = 209.0f;
} // namespace

void* R2dScreenCamera::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void R2dScreenCamera::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

// For 480 x 272, h is 136: the eye stands at z = 136, near is 88, far is 345 and the aspect is
// about 1.76.
R2dScreenCamera::R2dScreenCamera(float width, float height) {
    const float h = height / 2.0f;
    // The viewport size is kept in whole pixels, and the aspect follows from those.
    const auto pixelWidth = static_cast<std::int32_t>(width);
    const auto pixelHeight = static_cast<std::int32_t>(height);
    m_aspect =
        pixelHeight != 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
    m_eye = Vec3{0.0f, 0.0f, h};
    // One unit of the plane z = 0 is one pixel; the depth range -48 .. 208 lies inside.
    m_near = h - NEAR_BEFORE_PLANE;
    m_far = h + FAR_PAST_PLANE;
    // atan2(h, h) is 45 degrees for a positive h, so the view at distance h is 2h units tall,
    // exactly the viewport height. A height of 0 gives an angle of 0, which the clamp raises to
    // the minimum.
    m_fieldOfView =
        std::clamp(2.0f * std::atan2(h, h), MIN_FIELD_OF_VIEW, std::numbers::pi_v<float>);
    m_view = Matrix34::lookAt(m_eye, Vec3{}, Vec3{0.0f, 1.0f, 0.0f});
    m_projection.setPerspective(m_fieldOfView, m_aspect, m_near, m_far);
    m_viewProjection.multiplyAffine(m_projection, m_view);
}

R2dScreenCamera::~R2dScreenCamera() = default;

float R2dScreenCamera::buildDepthTable(float from, float* table, float to) const {
    if (!table)
        return 1.0f;
    fillCameraDepthTable(table, from, to, m_near, m_depthOffset, m_depthScale);
    return m_depthScale;
}

void fillCameraDepthTable(float* table, float from, float to, float nearDistance, float depthOffset,
                          float depthScale) {
    for (int i = 0; i < R2dScreenCamera::DEPTH_TABLE_SIZE; ++i) {
        // Entry 0 falls on from and entry 256 on to. With offset 48 and scale 1, e = 48 (the plane
        // z = 0) gives 0, e = 96 gives 0.5 and e = 24 gives -1.
        const float e = from + (to - from) * static_cast<float>(i) / 256.0f - nearDistance;
        table[i] = e == 0.0f ? -1.0f : (e - depthOffset) * depthScale / e;
    }
}
