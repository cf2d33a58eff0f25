// The graphics adapter over the program's window and GL context: presentation, swap control,
// the client size as base layout size times scale, full-screen states and the frame callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/graphic_api_adapter.h"
#include "platform/mutex.h"
#include "platform/sdl_window.h"

class RWglAdapter : public RGraphicApiAdapter, private kq::platform::WindowListener {
public:
    RWglAdapter() = default;
    // Destroys the window first.
    ~RWglAdapter() override;

    // Creates the window and its context with a client area of the graphics state's base
    // layout size times the scales, presents one black frame, then shows the window. False
    // when the window or context can't be made (creationError says why); nothing is left.
    bool createWindow(float scaleX, float scaleY);
    // Releases the context and the window; does nothing while inactive. Under the lock.
    void destroyWindow();
    // Why the last createWindow failed (empty after a success).
    const std::u16string& creationError() const { return m_creationError; }

    bool isActive() override { return m_window != nullptr; }
    // Swaps the buffers under the lock (after keeping a copy of the frame when asked to).
    void present() override;
    // True when the swap interval was applied; false, with nothing changed, without swap
    // control.
    bool setVSync(bool on) override;
    bool isVSync() override { return m_vsync; }
    void setSize(std::int32_t width, std::int32_t height) override;
    // Leaves either full-screen state (and a changed display mode), then sizes the client area
    // to trunc(width x scaleX) by trunc(height x scaleY).
    void setWindowed(std::int32_t width, std::int32_t height, float scaleX, float scaleY) override;
    // The base size; the graphics state's base layout size until the window is created.
    std::int32_t width() override;
    std::int32_t height() override;
    void setScale(float scale) override;
    float scaleX() override { return m_scaleX; }
    float scaleY() override { return m_scaleY; }
    // Full screen at a display mode of width x height; false, with the window and the mode as
    // they were, when the display refuses the mode or can't be queried.
    bool setFullScreen(std::int32_t width, std::int32_t height) override;
    // Full screen over the display at the desktop's mode; false when the display can't be
    // queried or refuses. A request while full screen changes nothing and answers true.
    bool setBorderless() override;
    bool isFullScreen() override { return m_fullScreen; }
    bool isDisplayModeChanged() override;
    // While the window has the input focus, or always while assumeFocused is set (tests, and
    // virtual displays without a window manager, never give a window the focus).
    bool isForeground() override;
    void setAssumeFocused(bool on) { m_assumeFocused = on; }

    void setRenderCallback(RenderCallback callback) override;
    // Also calls the new callback at once with the client size (base x scale) once the base
    // size is known, so a late registration learns the size without a resize event.
    void setResizeCallback(ResizeCallback callback) override;
    void setTickCallback(TickCallback callback) override;
    void invokeRender() override;
    // The client area now measures width x height. Windowed, a size other than base x scale
    // sets both scales to the smaller of the two ratios; then the resize callback runs.
    void onResize(std::int32_t width, std::int32_t height) override;
    void invokeTick() override;
    // The SDL window; null while inactive.
    void* nativeWindow() override;

    // The client size that base x scale asks for, each truncated toward zero.
    std::int32_t clientWidth() const;
    std::int32_t clientHeight() const;

    // While on (it may be set before createWindow), every present first copies the frame into
    // lastFrame, for screenshots and tests. A read costs a full-frame transfer.
    void setFrameCapture(bool on) { m_frameCapture = on; }
    const kq::platform::PixelImage& lastFrame() const { return m_lastFrame; }
    // The platform window, null while inactive.
    kq::platform::SdlWindow* window() { return m_window.get(); }

private:
    void onClientSizeChanged(std::int32_t width, std::int32_t height) override;
    bool fullScreenMode(bool changeMode, std::int32_t width, std::int32_t height);
    void applyClientSize();
    bool failCreation(const std::string& reason);

    kq::platform::RecursiveMutex m_lock;
    std::unique_ptr<kq::platform::SdlWindow> m_window;
    RenderCallback m_render = nullptr;
    ResizeCallback m_resize = nullptr;
    TickCallback m_tick = nullptr;
    bool m_vsync = false;
    bool m_fullScreen = false;
    std::int32_t m_baseWidth = -1; // -1 until the window is created
    std::int32_t m_baseHeight = -1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    std::int32_t m_savedX = 0; // the windowed position, restored on leaving full screen
    std::int32_t m_savedY = 0;
    bool m_frameCapture = false;
    bool m_assumeFocused = false;
    kq::platform::PixelImage m_lastFrame;
    std::u16string m_creationError;
};
