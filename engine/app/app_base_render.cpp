// Frame rendering and window mapping of the application base: the frame drawn viewport by
// viewport, and the base screen layout placed onto the window's client area.
#include <cmath>
#include <limits>

#include "engine/app/app_base.h"
#include "engine/app/screen_scale.h"
#include "engine/core/numeric.h"
#include "engine/core/platform_state.h"
#include "engine/media/movie_player.h"
#include "engine/render/graphic_api_adapter.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"

namespace {

// Adds 3 and clears the low two bits: 1278 gives 1280, and 1280 stays 1280. The top three int32
// values would overflow in the addition, so they round down to 2147483644 instead.
std::int32_t roundUpTo4(std::int32_t value) {
    return value > std::numeric_limits<std::int32_t>::max() - 3 ? value & ~3 : (value + 3) & ~3;
}

// A height of 0 counts as square, so a viewport that has no size yet gives 1 instead of a division
// by zero.
float aspectOf(std::int32_t width, std::int32_t height) {
    return height == 0 ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
}

} // namespace

void RAppBase::render() {
    RAppBase* app = instance();
    if (!isMainThread() || renderSuspended || !app || !app->m_initialised)
        return;
    app->renderFrame();
}

void RAppBase::renderFrame() {
    const std::uint64_t start = m_clock.nowMicroseconds();
    // Comes before the drawing check, so the movie player gets its tick in undrawn frames too, and
    // its cost counts into the render time of drawn ones.
    tickMoviePlayer();
    if (!m_drawFrames) {
        // Nothing is drawn or presented; what the frame stopped using is still released.
        releaseUnusedTextures();
        releaseUnusedVertexBuffers();
        releaseUnusedIndexBuffers();
        return;
    }
    clearScreen();
    if (RGraphicsSystem* graphics = graphicsSystem()) {
        // The loop walks drawing positions; viewportOrder turns each into the viewport id that the
        // calls below go by.
        for (int position = 0; position < graphics->viewportCount(); ++position) {
            const int id = graphics->viewportOrder(position);
            setWindowViewport(graphics->viewport(id).windowRect, m_windowHeight);
            graphics->beginViewport(id);
            renderViewport(id);
        }
    }
    // Splits the measured time in two: from start to here is drawing, from here on is presenting.
    const std::uint64_t drawn = m_clock.nowMicroseconds();
    m_renderTimeUs = static_cast<float>(drawn - start);
    m_loadStatistics.renderTimeUs = m_renderTimeUs;
    if (m_adapter)
        m_adapter->present();
    m_presentTimeUs = static_cast<float>(m_clock.nowMicroseconds() - drawn);

    // Only now can nothing of this frame still use them.
    releaseUnusedTextures();
    releaseUnusedVertexBuffers();
    releaseUnusedIndexBuffers();
}

void RAppBase::onWindowResized(std::int32_t width, std::int32_t height) {
    RAppBase* app = instance();
    if (!isMainThread() || !app || !app->m_initialised)
        return;
    app->mapViewports(width, height);
}

// One global scale for the base layout serves each viewport whose flags do not ask for the whole
// window or a fit of its own. The window height stored here is also what renderFrame passes along
// with each viewport's rectangle.
void RAppBase::mapViewports(std::int32_t width, std::int32_t height) {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics)
        return;
    m_baseScreenWidth = graphics->baseLayoutWidth();
    m_baseScreenHeight = graphics->baseLayoutHeight();
    m_windowWidth = width;
    m_windowHeight = height;
    graphics->setWindowClientSize(width, height);
    const ScreenScale global = computeScreenScale(m_fixedScale, width, height, m_baseScreenWidth,
                                                  m_baseScreenHeight, m_keepAspect, m_centre, true);

    for (int i = 0; i < graphics->viewportCount(); ++i) {
        const RGraphicsSystem::Viewport& viewport = graphics->viewport(i);
        const LayoutRect& layout = viewport.layoutRect;
        const ViewportOptions& options = viewport.options;
        // Copied before setWindowRect replaces the rectangle, since the hooks below are told the
        // old size next to the new one.
        const std::int32_t oldWidth = viewport.windowRect.width;
        const std::int32_t oldHeight = viewport.windowRect.height;

        WindowRect rect;
        if (options.flags & ViewportOptions::WHOLE_WINDOW) {
            rect = {0, 0, width, height};
        } else {
            // COVER and FIT scale the viewport's own layout instead of the base layout, and ignore
            // m_fixedScale. With both flags set COVER wins, as the last argument depends on cover
            // alone.
            const bool cover = (options.flags & ViewportOptions::COVER) != 0;
            ScreenScale map = global;
            if (cover || (options.flags & ViewportOptions::FIT))
                map = computeScreenScale(false, width, height, layout.width(), layout.height(),
                                         true, true, !cover);
            const float sx = std::fabs(map.xScale);
            const float sy = std::fabs(map.yScale);
            // Position and offset are truncated separately, so their fractions never add up to a
            // pixel: 10.6 and 0.6 give 10, not 11.
            rect.x = truncToInt32(static_cast<float>(layout.x0) * sx) + truncToInt32(map.xOffset) +
                     options.offsetX;
            rect.y = truncToInt32(static_cast<float>(layout.y0) * sy) + truncToInt32(map.yOffset) +
                     options.offsetY;
            rect.width = truncToInt32(static_cast<float>(layout.width()) * sx * options.scaleX);
            rect.height = truncToInt32(static_cast<float>(layout.height()) * sy * options.scaleY);
            // Sizes become multiples of 4. A covering viewport rounds up so that it does not fall
            // short of its area, the others round down: 1278 becomes 1280 or 1276.
            if (cover) {
                rect.width = roundUpTo4(rect.width);
                rect.height = roundUpTo4(rect.height);
            } else {
                rect.width &= ~3;
                rect.height &= ~3;
            }
        }
        graphics->setWindowRect(i, rect);

        // The hooks run after setWindowRect, so the graphics system has already been given the new
        // rectangle. A fixed scale suppresses only this one; onViewportChanged follows for every
        // viewport, changed or not.
        if (!m_fixedScale && (rect.width != oldWidth || rect.height != oldHeight))
            onViewportResized(i, oldWidth, oldHeight, rect.width, rect.height);
        // Halving 1280 x 720 to 640 x 360 gives the same quotient, so the exact comparison below
        // reports no change.
        const float oldAspect = aspectOf(oldWidth, oldHeight);
        const float newAspect = aspectOf(rect.width, rect.height);
        if (!m_keepAspect && oldAspect != newAspect)
            onViewportAspectChanged(i, oldAspect, newAspect);
        onViewportChanged(i);
    }
}
