// A graphics adapter without a window, for tests: it records the calls that change something,
// answers what the test configures, and runs the registered callbacks when a test drives a
// frame through invokeTick, invokeRender or onResize.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/graphic_api_adapter.h"

class RRecordingAdapter : public RGraphicApiAdapter {
public:
    // Recorded as "present", "setVSync(1)", "setSize(1280,720)", "setWindowed(1280,720,1.5,1.5)",
    // "setScale(2)", "setFullScreen(1920,1080)", "setBorderless", "setRenderCallback",
    // "setResizeCallback", "setTickCallback", "invokeRender", "onResize(1920,1080)",
    // "invokeTick". Queries are not recorded.
    bool isActive() override { return m_active; }
    void present() override;
    // Applied, and true, while vsync is accepted.
    bool setVSync(bool on) override;
    bool isVSync() override { return m_vsync; }
    // Windowed at that base size with the current scales.
    void setSize(std::int32_t width, std::int32_t height) override;
    void setWindowed(std::int32_t width, std::int32_t height, float scaleX, float scaleY) override;
    // The base size of the last windowed request, else the graphics state's base layout size.
    std::int32_t width() override;
    std::int32_t height() override;
    // Windowed at the current base size, both scales set.
    void setScale(float scale) override;
    float scaleX() override { return m_scaleX; }
    float scaleY() override { return m_scaleY; }
    // Full screen, and true, while full screen is accepted.
    bool setFullScreen(std::int32_t width, std::int32_t height) override;
    bool setBorderless() override;
    bool isFullScreen() override { return m_fullScreen; }
    bool isDisplayModeChanged() override { return m_displayModeChanged; }
    bool isForeground() override { return m_foreground; }

    void setRenderCallback(RenderCallback callback) override;
    // Like the window adapter, calls the new callback at once with the client size when the
    // base size is known (a graphics state with a layout exists).
    void setResizeCallback(ResizeCallback callback) override;
    void setTickCallback(TickCallback callback) override;
    void invokeRender() override;
    // Passes the size to the resize callback; the scales are left as they are.
    void onResize(std::int32_t width, std::int32_t height) override;
    void invokeTick() override;

    // What the adapter answers; a new one is active, accepts vsync and full screen, and is in
    // the foreground.
    void setActive(bool active) { m_active = active; }
    void setVSyncAccepted(bool accepted) { m_vsyncAccepted = accepted; }
    void setFullScreenAccepted(bool accepted) { m_fullScreenAccepted = accepted; }
    void setForeground(bool foreground) { m_foreground = foreground; }
    void setDisplayModeChanged(bool changed) { m_displayModeChanged = changed; }

    // Base size times scale, truncated, as a window's client area would be.
    std::int32_t clientWidth();
    std::int32_t clientHeight();

    std::vector<std::string> calls() const;
    int count(std::string_view call) const;
    void clear();

private:
    void record(std::string call);
    void applyWindowed(std::int32_t width, std::int32_t height, float scaleX, float scaleY);

    mutable std::mutex m_logLock;
    std::vector<std::string> m_calls;
    RenderCallback m_render = nullptr;
    ResizeCallback m_resize = nullptr;
    TickCallback m_tick = nullptr;
    bool m_active = true;
    bool m_vsyncAccepted = true;
    bool m_fullScreenAccepted = true;
    bool m_foreground = true;
    bool m_displayModeChanged = false;
    bool m_vsync = false;
    bool m_fullScreen = false;
    std::int32_t m_baseWidth = -1; // -1 until a windowed request
    std::int32_t m_baseHeight = -1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
