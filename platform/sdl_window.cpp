// The SDL2 window and GL context, with GLEW loading the entry points once the context is current.
#include "platform/sdl_window.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "platform/event_pump.h"
#include "platform/sdl_input.h"

namespace kq::platform {

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// SDL_GLContext is a plain pointer type.
struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};
using ContextPtr = std::unique_ptr<void, ContextDeleter>;

// One reference on SDL's video subsystem (SDL counts them).
class VideoSubsystem {
public:
    VideoSubsystem() : m_started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool started() const { return m_started; }

private:
    bool m_started;
};

std::atomic<bool> modeChanged{false};

std::optional<std::string> glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    if (!text)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text));
}

// The GL driver and its GLX vendor library stay loaded for the rest of the process once a
// context exists: a later window would load them again anyway, and the caches the driver keeps
// in its globals then stay reachable rather than being cut loose when the library goes.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa.so")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The reason to refuse the video driver SDL started, empty to take it. When no display
// answers, SDL falls back to a driver that shows nothing ("offscreen", "dummy") and a window
// opened there runs on invisibly; a window is asked for to be seen, so that fallback fails
// unless SDL_VIDEODRIVER names the driver.
std::string invisibleDriverRefusal() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return {};
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && std::strstr(asked, driver))
        return {};
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string named;
    if (display && *display)
        named += std::string(" DISPLAY=") + display;
    if (wayland && *wayland)
        named += std::string(" WAYLAND_DISPLAY=") + wayland;
    return "no window can be opened: the display" + named + " does not answer, and SDL's \"" +
           driver + "\" video driver shows nothing";
}

GLint glInteger(GLenum name, GLint fallback) {
    GLint value = fallback;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

// Declared so that destruction releases the context before its window and the window before
// the video subsystem.
struct SdlWindow::Handles {
    std::unique_ptr<VideoSubsystem> video;
    WindowPtr window;
    ContextPtr context;
    EventPumpBackend previousPump = nullptr;
};

// The window the pump reports to; only one window exists at a time.
struct EventPumpAccess {
    static inline SdlWindow* window = nullptr;

    static PlatformEvents pump() {
        PlatformEvents events;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            events.handled = true;
            forwardSdlInputEvent(event);
            if (event.type == SDL_QUIT) {
                events.quitRequested = true;
            } else if (event.type == SDL_WINDOWEVENT && window &&
                       event.window.windowID == SDL_GetWindowID(window->m_handles->window.get())) {
                dispatch(event.window, events);
            }
        }
        return events;
    }

    static void dispatch(const SDL_WindowEvent& event, PlatformEvents& events) {
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            events.quitRequested = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (window->m_listener)
                window->m_listener->onClientSizeChanged(event.data1, event.data2);
            break;
        default:
            break;
        }
    }
};

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

bool displayModeChanged() {
    return modeChanged;
}

SdlWindow::SdlWindow(std::unique_ptr<Handles> handles) : m_handles(std::move(handles)) {}

SdlWindow::~SdlWindow() {
    if (EventPumpAccess::window == this) {
        EventPumpAccess::window = nullptr;
        setEventPumpBackend(m_handles->previousPump);
    }
    // Destroying a full-screen window gives the display its desktop mode back.
    modeChanged = false;
    SDL_GL_MakeCurrent(m_handles->window.get(), nullptr);
}

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, std::int32_t width,
                                             std::int32_t height, std::string& error) {
    auto handles = std::make_unique<Handles>();
    // A display that is busy accepting many clients at once can refuse a connection now and
    // take it a moment later, and SDL then starts a driver that shows nothing: the display is
    // asked again a few times, over less than a second, before the window is refused.
    constexpr int RETRY_DELAYS_MS[] = {25, 50, 100, 200, 400};
    for (std::size_t attempt = 0;; ++attempt) {
        handles->video = std::make_unique<VideoSubsystem>();
        if (!handles->video->started()) {
            error = std::string("the video system could not start: ") + SDL_GetError();
            return nullptr;
        }
        error = invisibleDriverRefusal();
        if (error.empty())
            break;
        handles->video.reset();
        if (attempt == std::size(RETRY_DELAYS_MS))
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(RETRY_DELAYS_MS[attempt]));
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    handles->window.reset(
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (!handles->window) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    handles->context.reset(SDL_GL_CreateContext(handles->window.get()));
    if (!handles->context) {
        error = std::string("the OpenGL context could not be created: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(handles->window.get(), handles->context.get()) != 0) {
        error = std::string("the OpenGL context could not be made current: ") + SDL_GetError();
        return nullptr;
    }
    // The GL entry points are loaded before GLEW looks at GLX; a context whose GLX display GLEW
    // cannot see (SDL may hand out an EGL-backed context) still has every GL entry point, and
    // the window itself does swap control, so only the GL part has to succeed.
    const GLenum glew = glewInit();
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = std::string("the OpenGL entry points could not be loaded: ") +
                reinterpret_cast<const char*>(glewGetErrorString(glew));
        return nullptr;
    }

    keepGlDriverLoaded();

    std::unique_ptr<SdlWindow> window(new SdlWindow(std::move(handles)));
    GlContextFacts& facts = window->m_facts;
    facts.version = glText(GL_VERSION);
    facts.shadingLanguageVersion = glText(GL_SHADING_LANGUAGE_VERSION);
    facts.maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE, -1);
    // The probe leaves the interval at 0, which is where vsync starts (off).
    facts.swapControl = SDL_GL_SetSwapInterval(0) == 0;
    // Key presses are read as keys; no input method composes text.
    SDL_StopTextInput();

    window->m_handles->previousPump = setEventPumpBackend(&EventPumpAccess::pump);
    EventPumpAccess::window = window.get();
    return window;
}

bool SdlWindow::makeContextCurrent() {
    return SDL_GL_MakeCurrent(m_handles->window.get(), m_handles->context.get()) == 0;
}

bool SdlWindow::renewContext(std::string& error) {
    SDL_Window* window = m_handles->window.get();
    if (!makeContextCurrent()) {
        error = std::string("the OpenGL context could not be made current: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    ContextPtr renewed(SDL_GL_CreateContext(window));
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!renewed) {
        error = std::string("the OpenGL context could not be created: ") + SDL_GetError();
        makeContextCurrent();
        return false;
    }
    if (SDL_GL_MakeCurrent(window, renewed.get()) != 0) {
        error = std::string("the OpenGL context could not be made current: ") + SDL_GetError();
        makeContextCurrent();
        return false;
    }
    // The share group outlives the context it was made from.
    m_handles->context = std::move(renewed);
    SDL_GL_SetSwapInterval(0);
    return true;
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(m_handles->window.get(), title.c_str());
}

void SdlWindow::show() {
    SDL_ShowWindow(m_handles->window.get());
}

void SdlWindow::clear(float red, float green, float blue, float alpha, float depth) {
    glClearColor(red, green, blue, alpha);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SdlWindow::swapBuffers() {
    SDL_GL_SwapWindow(m_handles->window.get());
}

bool SdlWindow::setSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0 && SDL_GL_GetSwapInterval() == interval;
}

bool SdlWindow::readPixels(ColourBuffer buffer, PixelImage& image) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_handles->window.get(), &width, &height);
    if (width <= 0 || height <= 0)
        return false;

    // Read from the window itself, into client memory, rows packed tightly.
    const bool hasFramebuffers = GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object;
    const bool hasPackBuffers = GLEW_VERSION_2_1 || GLEW_ARB_pixel_buffer_object;
    const GLint readFramebuffer = hasFramebuffers ? glInteger(GL_READ_FRAMEBUFFER_BINDING, 0) : 0;
    const GLint packBuffer = hasPackBuffers ? glInteger(GL_PIXEL_PACK_BUFFER_BINDING, 0) : 0;
    const GLint readBuffer = glInteger(GL_READ_BUFFER, GL_BACK);
    const GLint alignment = glInteger(GL_PACK_ALIGNMENT, 4);
    const GLint rowLength = glInteger(GL_PACK_ROW_LENGTH, 0);
    if (hasFramebuffers)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (hasPackBuffers)
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glReadBuffer(buffer == ColourBuffer::Front ? GL_FRONT : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const bool ok = glGetError() == GL_NO_ERROR;

    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadBuffer(static_cast<GLenum>(readBuffer));
    if (hasPackBuffers)
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    if (hasFramebuffers)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    if (!ok)
        return false;

    image.width = width;
    image.height = height;
    image.rgba.resize(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                    rowBytes);
    }
    return true;
}

void SdlWindow::clientSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_handles->window.get(), &w, &h);
    width = w;
    height = h;
}

void SdlWindow::setClientSize(std::int32_t width, std::int32_t height) {
    SDL_SetWindowSize(m_handles->window.get(), width, height);
}

void SdlWindow::position(std::int32_t& x, std::int32_t& y) const {
    int px = 0;
    int py = 0;
    SDL_GetWindowPosition(m_handles->window.get(), &px, &py);
    x = px;
    y = py;
}

void SdlWindow::setPosition(std::int32_t x, std::int32_t y) {
    SDL_SetWindowPosition(m_handles->window.get(), x, y);
}

bool SdlWindow::hasInputFocus() const {
    return (SDL_GetWindowFlags(m_handles->window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::displayBounds(ScreenRect& bounds) const {
    const int display = SDL_GetWindowDisplayIndex(m_handles->window.get());
    SDL_Rect rect;
    if (display < 0 || SDL_GetDisplayBounds(display, &rect) != 0 || rect.w <= 0 || rect.h <= 0)
        return false;
    bounds = {rect.x, rect.y, rect.w, rect.h};
    return true;
}

bool SdlWindow::desktopDisplaySize(std::int32_t& width, std::int32_t& height) const {
    const int display = SDL_GetWindowDisplayIndex(m_handles->window.get());
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

bool SdlWindow::changeDisplayMode(std::int32_t width, std::int32_t height) {
    SDL_Window* window = m_handles->window.get();
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0)
        return false;
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != width ||
        closest.h != height)
        return false;
    if (SDL_SetWindowDisplayMode(window, &closest) != 0)
        return false;
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    modeChanged = true;
    return true;
}

bool SdlWindow::restoreDisplayMode() {
    const Uint32 flags = SDL_GetWindowFlags(m_handles->window.get());
    const bool exclusive = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN;
    if (exclusive && SDL_SetWindowFullscreen(m_handles->window.get(), 0) != 0)
        return false;
    modeChanged = false;
    return true;
}

bool SdlWindow::enterDesktopFullScreen() {
    return SDL_SetWindowFullscreen(m_handles->window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

bool SdlWindow::leaveFullScreen() {
    return SDL_SetWindowFullscreen(m_handles->window.get(), 0) == 0;
}

void SdlWindow::postCloseRequest() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(m_handles->window.get());
    SDL_PushEvent(&event);
}

void* SdlWindow::nativeHandle() const {
    return m_handles->window.get();
}

} // namespace kq::platform
