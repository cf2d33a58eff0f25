// The seam between the application base and the platform's window and graphics API:
// presentation, vertical sync, window size and scale, full screen, and the frame callbacks.
#pragma once

#include <cstdint>

// The base class answers as a window that is not there: nothing happens, sizes are the graphics
// state's base layout size and scales 1.0. Implementations override what their window offers;
// the callback operations have no sensible default and every implementation gives them.
class RGraphicApiAdapter {
public:
    using RenderCallback = void (*)();
    // The window's new client size in pixels.
    using ResizeCallback = void (*)(std::int32_t width, std::int32_t height);
    using TickCallback = void (*)();

    RGraphicApiAdapter() = default;
    virtual ~RGraphicApiAdapter() = default;
    RGraphicApiAdapter(const RGraphicApiAdapter&) = delete;
    RGraphicApiAdapter& operator=(const RGraphicApiAdapter&) = delete;

    // True while the window and the graphics context exist; the message loop ticks only then.
    virtual bool isActive() { return false; }
    // Shows the frame just drawn; the render callback ends with it.
    virtual void present() {}
    // True when the swap interval was applied (the frame pacing then relies on it).
    virtual bool setVSync(bool /*on*/) { return false; }
    virtual bool isVSync() { return false; }
    virtual void setSize(std::int32_t /*width*/, std::int32_t /*height*/) {}
    // Windowed with a client area of width x scaleX by height x scaleY.
    virtual void setWindowed(std::int32_t /*width*/, std::int32_t /*height*/, float /*scaleX*/,
                             float /*scaleY*/) {}
    // The base size that the window's client area is a scale of.
    virtual std::int32_t width();
    virtual std::int32_t height();
    virtual void setScale(float /*scale*/) {}
    virtual float scaleX() { return 1.0f; }
    virtual float scaleY() { return 1.0f; }
    // Full screen at that display mode; false when the display refuses it.
    virtual bool setFullScreen(std::int32_t /*width*/, std::int32_t /*height*/) {
        return setBorderless();
    }
    // Full screen over the monitor at the desktop's display mode.
    virtual bool setBorderless() { return false; }
    virtual bool isFullScreen() { return false; }
    virtual bool isDisplayModeChanged() { return false; }
    // True while the application's window is the foreground window.
    virtual bool isForeground() { return true; }

    // A callback replaces the previous one; null removes it.
    virtual void setRenderCallback(RenderCallback callback) = 0;
    virtual void setResizeCallback(ResizeCallback callback) = 0;
    virtual void setTickCallback(TickCallback callback) = 0;
    // Run the registered callback, if any. A change of the window's client size calls onResize
    // and then invokeRender, so the picture follows a frame being dragged.
    virtual void invokeRender() = 0;
    virtual void onResize(std::int32_t width, std::int32_t height) = 0;
    virtual void invokeTick() = 0;

    // The platform's window handle (to map the cursor into client coordinates); null for none.
    virtual void* nativeWindow() { return nullptr; }
};
