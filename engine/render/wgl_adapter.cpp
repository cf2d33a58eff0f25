// The window adapter: window and context lifetime, sizing and full-screen rules, and callbacks.
#include "engine/render/wgl_adapter.h"

#include <algorithm>

#include "engine/core/platform_state.h"
#include "engine/core/utf.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/gl_capabilities.h"

namespace {

// Keeps a window whose client area follows a base size times a scale, and runs the frame callbacks
// for it. Creation fixes base and scale, attaches this object as the window's listener and
// presents a first frame before showing anything. From then on size requests flow down through
// setWindowed to the window, while size changes flow up through onClientSizeChanged, which may
// adjust the scales and then calls the resize and render callbacks. Both size requests and
// full-screen switches hold renderSuspended set while they run.
std::int32_t scaled(std::int32_t base, float scale) {
    // The fraction is dropped: 333 x 1.5 = 499.5 gives 499.
    return static_cast<std::int32_t>(static_cast<float>(base) * scale);
}

// Sets renderSuspended for its lifetime and then puts back what it was.
class RenderSuspension {
public:
    // The exchange returns the earlier value, so suspensions nest: an inner one puts back true and
    // only the outermost lets rendering resume.
    RenderSuspension() : m_was(renderSuspended.exchange(true)) {}
    ~RenderSuspension() { renderSuspended = m_was; }
    RenderSuspension(const RenderSuspension&) = delete;
    RenderSuspension& operator=(const RenderSuspension&) = delete;

private:
    bool m_was;
};

} // namespace

RWglAdapter::~RWglAdapter() {
    destroyWindow();
}

bool RWglAdapter::failCreation(const std::string& reason) {
    m_creationError = utf8ToUtf16(reason);
    m_window.reset();
    return false;
}

bool RWglAdapter::createWindow(float scaleX, float scaleY) {
    if (m_window)
        return failCreation("the window already exists");
    m_creationError.clear();
    // Callbacks registered earlier are dropped here, so they have to be registered after the
    // window is created.
    m_render = nullptr;
    m_resize = nullptr;
    m_tick = nullptr;
    m_vsync = false;
    m_fullScreen = false;
    // The base class is named explicitly because this class's own width() would answer the size
    // left from an earlier window.
    const std::int32_t baseWidth = RGraphicApiAdapter::width();
    const std::int32_t baseHeight = RGraphicApiAdapter::height();
    if (baseWidth <= 0 || baseHeight <= 0)
        return failCreation("there is no graphics state with a base layout");
    m_baseWidth = baseWidth;
    m_baseHeight = baseHeight;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    // Relies on the base size and scales stored just above. A base of 320 at scale 0.003 gives
    // 0.96, which truncates to 0 and is refused.
    if (clientWidth() <= 0 || clientHeight() <= 0)
        return failCreation("the scale leaves no client area");

    // Created at its client size: the context's buffers then have it from the first frame on.
    std::string error;
    m_window = kq::platform::SdlWindow::create(utf16ToUtf8(windowTitle()), clientWidth(),
                                               clientHeight(), error);
    if (!m_window)
        return failCreation(error);

    // setVSync consults these capabilities, so they are recorded as soon as the context exists.
    recordGlCapabilities(m_window->contextFacts());

    m_window->setListener(this);
    setWindowed(m_baseWidth, m_baseHeight, scaleX, scaleY);
    // The first picture the window shows is black.
    m_window->clear(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    present();
    m_window->show();
    m_window->position(m_savedX, m_savedY);
    return true;
}

void RWglAdapter::destroyWindow() {
    kq::platform::RecursiveLock guard(m_lock);
    if (!m_window)
        return;
    // Detached first, so that no size notification reaches this object while the window is being
    // torn down.
    m_window->setListener(nullptr);
    m_window.reset();
    m_fullScreen = false;
}

void RWglAdapter::present() {
    kq::platform::RecursiveLock guard(m_lock);
    if (!m_window)
        return;
    // The back buffer is read before the swap because its contents are undefined afterwards. A
    // failed read empties the last frame, so an older picture is not taken for this one.
    if (m_frameCapture && !m_window->readPixels(kq::platform::ColourBuffer::Back, m_lastFrame))
        m_lastFrame = {};
    m_window->swapBuffers();
    noteWindowPresented();
}

bool RWglAdapter::setVSync(bool on) {
    kq::platform::RecursiveLock guard(m_lock);
    if (!m_window || !glCapabilities().hasSwapControl || !m_window->setSwapInterval(on ? 1 : 0))
        return false;
    // Reached only once the interval was accepted, so isVSync() reports what was applied and not
    // what was asked for.
    m_vsync = on;
    return true;
}

// Keeps the current scales. Since it goes through setWindowed, it also ends full screen.
void RWglAdapter::setSize(std::int32_t width, std::int32_t height) {
    setWindowed(width, height, m_scaleX, m_scaleY);
}

void RWglAdapter::setWindowed(std::int32_t width, std::int32_t height, float scaleX, float scaleY) {
    RenderSuspension suspension;
    if (m_window && kq::platform::displayModeChanged())
        m_window->restoreDisplayMode(); // a failure leaves the flag set for the next call
    if (m_window && m_fullScreen) {
        m_fullScreen = false;
        m_window->leaveFullScreen();
        m_window->setPosition(m_savedX, m_savedY);
    }
    // Stored after leaving full screen, so scales that onResize may derive during the switch give
    // way to the requested ones.
    m_baseWidth = width;
    m_baseHeight = height;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    applyClientSize();
}

void RWglAdapter::applyClientSize() {
    if (!m_window)
        return;
    const std::int32_t width = clientWidth();
    const std::int32_t height = clientHeight();
    std::int32_t currentWidth = 0;
    std::int32_t currentHeight = 0;
    m_window->clientSize(currentWidth, currentHeight);
    // A window that already has the right size is left alone, which spares a needless resize.
    if (currentWidth != width || currentHeight != height)
        m_window->setClientSize(width, height);
}

std::int32_t RWglAdapter::width() {
    return m_baseWidth >= 0 ? m_baseWidth : RGraphicApiAdapter::width();
}

std::int32_t RWglAdapter::height() {
    return m_baseHeight >= 0 ? m_baseHeight : RGraphicApiAdapter::height();
}

void RWglAdapter::setScale(float scale) {
    setWindowed(m_baseWidth, m_baseHeight, scale, scale);
}

std::int32_t RWglAdapter::clientWidth() const {
    return scaled(m_baseWidth, m_scaleX);
}

std::int32_t RWglAdapter::clientHeight() const {
    return scaled(m_baseHeight, m_scaleY);
}

bool RWglAdapter::setFullScreen(std::int32_t width, std::int32_t height) {
    return fullScreenMode(true, width, height);
}

bool RWglAdapter::setBorderless() {
    return fullScreenMode(false, 0, 0);
}

bool RWglAdapter::fullScreenMode(bool changeMode, std::int32_t width, std::int32_t height) {
    RenderSuspension suspension;
    // Changing from one full-screen kind or mode to another therefore needs setWindowed in
    // between.
    if (m_fullScreen)
        return true;
    if (!m_window)
        return false;
    // The display is queried before anything changes, so a failed query leaves the window
    // windowed and the display in the mode it had.
    kq::platform::ScreenRect bounds;
    if (!m_window->displayBounds(bounds))
        return false;
    // Taken while still windowed; setWindowed moves the window back here later.
    m_window->position(m_savedX, m_savedY);
    if (changeMode) {
        if (!m_window->changeDisplayMode(width, height))
            return false;
    } else {
        // Borderless covers the desktop's own mode, so a mode changed earlier is undone first.
        if (kq::platform::displayModeChanged())
            m_window->restoreDisplayMode();
        if (!m_window->enterDesktopFullScreen())
            return false;
    }
    m_fullScreen = true;
    return true;
}

bool RWglAdapter::isDisplayModeChanged() {
    return kq::platform::displayModeChanged();
}

bool RWglAdapter::isForeground() {
    return m_window && (m_assumeFocused || m_window->hasInputFocus());
}

void RWglAdapter::setRenderCallback(RenderCallback callback) {
    kq::platform::RecursiveLock guard(m_lock);
    m_render = callback;
}

void RWglAdapter::setResizeCallback(ResizeCallback callback) {
    kq::platform::RecursiveLock guard(m_lock);
    m_resize = callback;
    // Runs with the lock held; as the lock is recursive, the callback may call locking methods of
    // this adapter on the same thread.
    if (m_resize && m_baseWidth != -1 && m_baseHeight != -1)
        m_resize(clientWidth(), clientHeight());
}

void RWglAdapter::setTickCallback(TickCallback callback) {
    kq::platform::RecursiveLock guard(m_lock);
    m_tick = callback;
}

void RWglAdapter::invokeRender() {
    kq::platform::RecursiveLock guard(m_lock);
    // The lock is held for the whole callback, so present() can be called from inside it while
    // other threads wait.
    if (m_render)
        m_render();
}

void RWglAdapter::onResize(std::int32_t width, std::int32_t height) {
    // A size that matches base x scale leaves the scales alone, which preserves different x and y
    // scales set through setWindowed. Full-screen sizes are ignored so the windowed scales
    // survive.
    if (!m_fullScreen && m_baseWidth > 0 && m_baseHeight > 0 &&
        (width != clientWidth() || height != clientHeight())) {
        const float ratioX = static_cast<float>(width) / static_cast<float>(m_baseWidth);
        const float ratioY = static_cast<float>(height) / static_cast<float>(m_baseHeight);
        // With a base of 320 x 240 and a client area of 800 x 480, the ratios are 2.5 and 2.0, so
        // both scales become 2.0. The callback below still gets 800 x 480, not the scaled 640 x
        // 480.
        m_scaleX = m_scaleY = std::min(ratioX, ratioY);
    }
    if (m_resize)
        m_resize(width, height);
}

void RWglAdapter::invokeTick() {
    kq::platform::RecursiveLock guard(m_lock);
    if (m_tick)
        m_tick();
}

void* RWglAdapter::nativeWindow() {
    return m_window ? m_window->nativeHandle() : nullptr;
}

// The resize comes first so that the render callback draws for the new size.
void RWglAdapter::onClientSizeChanged(std::int32_t width, std::int32_t height) {
    onResize(width, height);
    invokeRender();
}
