// The graphics state: screen layout, viewport transforms, the published pointer and the
// world-to-screen mappings through the current layout.
#include "engine/render/graphics_system.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/render/fog.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/gl_calls.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/vec4.h"

namespace {
// Written by the constructor and destructor below. The atomic covers the pointer alone, so whoever
// loads it must still not outlive the object.
std::atomic<RGraphicsSystem*> theGraphicsSystem{nullptr};

bool validViewport(int i) {
    return i >= 0 && i < RGraphicsSystem::MAX_VIEWPORTS;
}

// For accessors that return a value or reference and so have no way to refuse; the setters test
// validViewport and return instead.
void requireViewport(int i) {
    if (!validViewport(i)) {
        std::fprintf(stderr, "RGraphicsSystem: viewport index %d outside 0..%d\n", i,
                     RGraphicsSystem::MAX_VIEWPORTS - 1);
        std::abort();
    }
}

// Corners (10, 20, 4, 5) become (4, 5, 10, 20), so width and height never come out negative from
// swapped corners.
LayoutRect normalised(const LayoutRect& rect) {
    return LayoutRect{std::min(rect.x0, rect.x1), std::min(rect.y0, rect.y1),
                      std::max(rect.x0, rect.x1), std::max(rect.y0, rect.y1)};
}

// Normalised device coordinates to pixels of a w x h area at (x, y): x = -1..1 maps to x..x+w and
// y = 1..-1 to y..y+h (y down); z passes through.
Matrix44 ndcToPixels(float x, float y, float w, float h) {
    // Only the x and y rows are written, so z passes through because a new Matrix44 starts as the
    // identity. With w = 1280 and x = 0, -1 gives -640 + 640 = 0 and 1 gives 1280.
    Matrix44 m;
    m.at(0, 0) = w / 2.0f;
    m.at(0, 3) = w / 2.0f + x;
    m.at(1, 1) = -h / 2.0f;
    m.at(1, 3) = h / 2.0f + y;
    return m;
}

// An empty area has no inverse mapping; the identity keeps later arithmetic finite.
void storeWithInverse(const Matrix44& m, Matrix44& forward, Matrix44& inverse) {
    // With a zero width or height a scale entry is 0 and the matrix is singular. The forward
    // matrix is kept even then, so the pair are not inverses of each other in that case.
    forward = m;
    if (!inverse.setInverse(m))
        inverse.setIdentity();
}

Vec3 dividedByW(const Vec4& p) {
    if (p.w == 0.0f)
        return Vec3{};
    return Vec3{p.x / p.w, p.y / p.w, p.z / p.w};
}
} // namespace

bool unionRect(LayoutRect& result, const LayoutRect& a, const LayoutRect& b) {
    // The whole rectangle is built before the assignment, which is what lets result be a or b.
    // Empty inputs still count: (0, 0, 0, 0) with (100, 50, 300, 200) gives (0, 0, 300, 200).
    result = LayoutRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                        std::max(a.y1, b.y1)};
    return result.width() >= 1 && result.height() >= 1;
}

RGraphicsSystem* graphicsSystem() {
    return theGraphicsSystem.load();
}

bool shaderProgramsSwitchedOn() {
    // Loaded once, so the null test and the call use the same pointer.
    const RGraphicsSystem* gs = graphicsSystem();
    return gs && gs->shaderProgramsEnabled();
}

RGraphicsSystem::RGraphicsSystem() {
    theGraphicsSystem.store(this);
}

RGraphicsSystem::~RGraphicsSystem() {
    // While still published: what the nodes and the chain's objects do as they go may ask for
    // the state.
    if (m_nodeResources)
        m_nodeResources->release();
    m_nodeResources.reset();
    // A failed compare_exchange_strong overwrites its expected value, so it gets a copy of this.
    // If a later object has published itself, the exchange fails and that object stays published.
    RGraphicsSystem* self = this;
    theGraphicsSystem.compare_exchange_strong(self, nullptr);
    m_currentCamera.reset();
}

bool RGraphicsSystem::setScreenLayout(std::span<const LayoutRect> rectangles) {
    // Tested before any member is written, so a refused layout leaves the old one whole.
    if (rectangles.empty() || rectangles.size() > MAX_VIEWPORTS)
        return false;
    m_viewportCount = static_cast<int>(rectangles.size());
    // Runs over all the slots, not just the given rectangles, so a smaller layout leaves nothing
    // behind from a larger one.
    for (int i = 0; i < MAX_VIEWPORTS; ++i) {
        m_viewportOrder[i] = i;
        Viewport& v = m_viewports[i];
        if (i >= m_viewportCount) {
            v = Viewport{};
            continue;
        }
        v.options = ViewportOptions{};
        v.layoutRect = normalised(rectangles[i]);
        const std::int32_t width = v.layoutRect.width();
        const std::int32_t height = v.layoutRect.height();
        // Must precede updateViewportTransform, which reads the window rectangle; likewise the
        // layout size is stored before updateLayoutTransform.
        v.windowRect = WindowRect{v.layoutRect.x0, v.layoutRect.y0, width, height};
        updateViewportTransform(i);
        v.layoutWidth = width;
        v.layoutHeight = height;
        // A flat viewport counts as square rather than dividing by zero.
        v.aspectRatio = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        updateLayoutTransform(i);
    }
    // Waits for the loop because it reads every counted viewport's rectangle and options.
    recomputeBaseLayoutRect();
    m_layoutSet = true;
    return true;
}

const RGraphicsSystem::Viewport& RGraphicsSystem::viewport(int i) const {
    requireViewport(i);
    return m_viewports[i];
}

int RGraphicsSystem::viewportOrder(int position) const {
    requireViewport(position);
    return m_viewportOrder[position];
}

void RGraphicsSystem::updateLayoutTransform(int i) {
    if (!validViewport(i))
        return;
    Viewport& v = m_viewports[i];
    // The origin is (0, 0), not the layout rectangle's corner, so layout pixels are relative to
    // the viewport itself. The window transform below does include its rectangle's origin.
    storeWithInverse(ndcToPixels(0.0f, 0.0f, static_cast<float>(v.layoutWidth),
                                 static_cast<float>(v.layoutHeight)),
                     v.layoutTransform, v.inverseLayoutTransform);
}

void RGraphicsSystem::updateViewportTransform(int i) {
    if (!validViewport(i))
        return;
    Viewport& v = m_viewports[i];
    const WindowRect& r = v.windowRect;
    storeWithInverse(ndcToPixels(static_cast<float>(r.x), static_cast<float>(r.y),
                                 static_cast<float>(r.width), static_cast<float>(r.height)),
                     v.windowTransform, v.inverseWindowTransform);
}

void RGraphicsSystem::setWindowRect(int i, const WindowRect& rect) {
    if (!validViewport(i))
        return;
    m_viewports[i].windowRect = rect;
    updateViewportTransform(i);
}

void RGraphicsSystem::setViewportOptions(int i, const ViewportOptions& options) {
    if (!validViewport(i))
        return;
    m_viewports[i].options = options;
    recomputeBaseLayoutRect();
}

void RGraphicsSystem::recomputeBaseLayoutRect() {
    // Starting from the empty rectangle at the origin keeps (0, 0) inside the result, whatever the
    // viewports cover.
    m_baseLayoutRect = LayoutRect{};
    for (int i = 0; i < m_viewportCount; ++i) {
        const Viewport& v = m_viewports[i];
        if (!(v.options.flags & ViewportOptions::NOT_IN_BASE_LAYOUT))
            unionRect(m_baseLayoutRect, m_baseLayoutRect, v.layoutRect);
    }
}

void RGraphicsSystem::incrementDrawCounter() {
    // Stops at the limit, since one more increment would wrap the unsigned count to 0.
    if (m_drawCounter != DRAW_COUNTER_LIMIT)
        ++m_drawCounter;
}

Vec3 RGraphicsSystem::worldToScreen(RCamera& camera, const Vec3& point) const {
    const Vec4 clip =
        camera.viewProjectionMatrix().transform(Vec4{point.x, point.y, point.z, 1.0f});
    if (clip.w == 0.0f)
        return Vec3{0.0f, 0.0f, -1.0f};
    // Clip (2, 1, 5, 4) in a 1280 x 720 layout divides to (0.5, 0.25), giving pixel (960, 270)
    // with z still 5.
    const Vec4 screen = m_viewports[0].layoutTransform.transform(
        Vec4{clip.x / clip.w, clip.y / clip.w, clip.z, 1.0f});
    return Vec3{screen.x, screen.y, screen.z};
}

bool RGraphicsSystem::screenToWorld(RCamera& camera, float x, float y, Vec3& nearPoint,
                                    Vec3& farPoint) const {
    nearPoint = Vec3{};
    farPoint = Vec3{};
    Matrix44 toWorld;
    if (!toWorld.setInverse(camera.viewProjectionMatrix()))
        return false;
    const Matrix44& toNdc = m_viewports[0].inverseLayoutTransform;
    // The pixel goes back to device coordinates, then through the inverse view-projection, and
    // needs its own divide by w. In a 1280 x 720 layout, pixel (960, 270) becomes (0.5, 0.25).
    nearPoint = dividedByW(toWorld.transform(toNdc.transform(Vec4{x, y, 0.0f, 1.0f})));
    farPoint = dividedByW(toWorld.transform(toNdc.transform(Vec4{x, y, 1.0f, 1.0f})));
    return true;
}

void setWindowViewport(const WindowRect& rect, std::int32_t clientHeight) {
    // Flips to GL's bottom-left origin: in a client height of 720, a rectangle at y = 100 and 200
    // high starts at 720 - 100 - 200 = 420.
    const GLint y = clientHeight - rect.y - rect.height;
    glViewport(rect.x, y, rect.width, rect.height);
    // glClear ignores the viewport but obeys an enabled scissor test, so the box has to match for
    // clears to stay inside the rectangle.
    glScissor(rect.x, y, rect.width, rect.height);
}

void clearScreen() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float black[3] = {0.0f, 0.0f, 0.0f};
    noteTargetFilled(black);
}

void clearDepthBuffer() {
    // The cache sends no depth writes while depth testing is off, so the mask is set here.
    glCalls().depthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (RGraphicsSystem* gs = graphicsSystem()) {
        // The mask was set directly above, so the cached value is brought into line and marked for
        // sending; otherwise the cache and GL could disagree.
        gs->renderState().setDepthWriteOff(0);
        gs->renderState().markDirty(RenderState::DIRTY_DEPTH);
    }
}
