// The program's one window with its OpenGL context, on SDL2: creation, presentation, size,
// full-screen states and display modes, and the event pump that feeds its events to the loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kq::platform {

// What the context reported when it was created.
struct GlContextFacts {
    std::optional<std::string> version;                // GL_VERSION, empty when null
    std::optional<std::string> shadingLanguageVersion; // GL_SHADING_LANGUAGE_VERSION
    std::int32_t maxTextureSize = -1;                  // -1 when the query gave nothing
    bool swapControl = false;                          // the swap interval can be set
};

// Client pixels read back from a colour buffer: RGBA, 4 bytes a pixel, top row first.
struct PixelImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

enum class ColourBuffer { Front, Back };

// Told about the window's events as the event pump takes them (main thread).
class WindowListener {
public:
    virtual ~WindowListener() = default;
    // The client area now measures width x height pixels.
    virtual void onClientSizeChanged(std::int32_t width, std::int32_t height) = 0;
};

// True when a window system can be reached (an X11 or Wayland display is named).
bool hasDisplay();

// One top-level window with a double-buffered compatibility-profile GL context (24-bit colour,
// 16-bit depth), current on the creating thread. While the window exists its event pump is
// the backend of pumpPlatformEvents; a close request from the window system is a quit request.
class SdlWindow {
public:
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // A hidden, resizable window with that title (UTF-8) and client size, its context current
    // and the GL entry points loaded; text input is off. Null with the reason in error, also
    // when no display answers and SDL could start only a driver that shows nothing (unless
    // SDL_VIDEODRIVER asks for it by name).
    static std::unique_ptr<SdlWindow> create(const std::string& title, std::int32_t width,
                                             std::int32_t height, std::string& error);

    const GlContextFacts& contextFacts() const { return m_facts; }

    // Makes the window's context current on the calling thread (after another window's
    // context was); false when GL refuses.
    bool makeContextCurrent();
    // Replaces the context with a new one in its share group, made current: the GL state
    // starts afresh while programs, textures and buffers made so far stay valid. False with
    // the reason in error, the old context kept current, when the new one can't be made.
    bool renewContext(std::string& error);

    void setTitle(const std::string& title);
    void show();
    void setListener(WindowListener* listener) { m_listener = listener; }

    // Clears the colour and depth buffers of the default frame buffer.
    void clear(float red, float green, float blue, float alpha, float depth);
    void swapBuffers();
    // 1 waits for the vertical blank, 0 does not; false when the driver refuses or reads back
    // another interval than the one asked for (a driver may accept the call and ignore it).
    bool setSwapInterval(int interval);
    // Reads the whole client area of the default frame buffer; leaves the GL state as it was.
    bool readPixels(ColourBuffer buffer, PixelImage& image);

    void clientSize(std::int32_t& width, std::int32_t& height) const;
    void setClientSize(std::int32_t width, std::int32_t height);
    void position(std::int32_t& x, std::int32_t& y) const;
    void setPosition(std::int32_t x, std::int32_t y);
    bool hasInputFocus() const;
    // The bounds of the display the window is on; false when the display can't be queried.
    bool displayBounds(ScreenRect& bounds) const;
    // The desktop's mode of the window's display.
    bool desktopDisplaySize(std::int32_t& width, std::int32_t& height) const;

    // Full screen at a display mode of exactly width x height; false, with nothing changed,
    // when the display has no such mode or refuses it. Sets displayModeChanged.
    bool changeDisplayMode(std::int32_t width, std::int32_t height);
    // Leaves the changed mode for the desktop's mode; clears displayModeChanged on success.
    bool restoreDisplayMode();
    // Full screen over the display at the desktop's mode, and back to a framed window.
    bool enterDesktopFullScreen();
    bool leaveFullScreen();

    // Queues a close request as the window system would send it (the next pump reports quit).
    void postCloseRequest();
    // The SDL window, for code inside the platform layer.
    void* nativeHandle() const;

private:
    struct Handles;
    explicit SdlWindow(std::unique_ptr<Handles> handles);
    friend struct EventPumpAccess;

    std::unique_ptr<Handles> m_handles;
    GlContextFacts m_facts;
    WindowListener* m_listener = nullptr;
};

// True while the display runs in a mode set by changeDisplayMode (process-wide).
bool displayModeChanged();

} // namespace kq::platform
