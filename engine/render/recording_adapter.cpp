// The recording adapter: a call log, configurable answers and the registered callbacks.
#include "engine/render/recording_adapter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
// The longest name passed here, setFullScreen, with two 11-character numbers makes 38 characters,
// so the buffer holds every entry; a longer text would be cut, not overrun.
std::string withArguments(const char* name, std::int32_t a, std::int32_t b) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%d,%d)", name, a, b);
    return text;
}
} // namespace

void RRecordingAdapter::present() {
    record("present");
}

// The request is logged even when it is refused; a refusal leaves the earlier vsync state in
// place.
bool RRecordingAdapter::setVSync(bool on) {
    record(on ? "setVSync(1)" : "setVSync(0)");
    if (!m_vsyncAccepted)
        return false;
    m_vsync = on;
    return true;
}

void RRecordingAdapter::setSize(std::int32_t width, std::int32_t height) {
    record(withArguments("setSize", width, height));
    applyWindowed(width, height, m_scaleX, m_scaleY);
}

void RRecordingAdapter::setWindowed(std::int32_t width, std::int32_t height, float scaleX,
                                    float scaleY) {
    char text[96];
    // %g drops trailing zeros, so a scale of 2.0 is logged as 2 and 1.5 as 1.5; expected strings
    // in tests must match that form.
    std::snprintf(text, sizeof text, "setWindowed(%d,%d,%g,%g)", width, height, scaleX, scaleY);
    record(text);
    applyWindowed(width, height, scaleX, scaleY);
}

// A negative base size means none has been set, and the base class answers instead. Zero counts as
// a real size.
std::int32_t RRecordingAdapter::width() {
    return m_baseWidth >= 0 ? m_baseWidth : RGraphicApiAdapter::width();
}

std::int32_t RRecordingAdapter::height() {
    return m_baseHeight >= 0 ? m_baseHeight : RGraphicApiAdapter::height();
}

void RRecordingAdapter::setScale(float scale) {
    char text[48];
    std::snprintf(text, sizeof text, "setScale(%g)", scale);
    record(text);
    // Before a windowed request, width() and height() come from the base class; storing them here
    // fixes the base size, which then no longer follows that source.
    applyWindowed(width(), height(), scale, scale);
}

// The size goes into the log and nowhere else: width() and height() keep answering the windowed
// base size.
bool RRecordingAdapter::setFullScreen(std::int32_t width, std::int32_t height) {
    record(withArguments("setFullScreen", width, height));
    if (m_fullScreenAccepted)
        m_fullScreen = true;
    return m_fullScreenAccepted;
}

// Shares its acceptance switch with setFullScreen, and a refusal leaves the current mode as it
// was.
bool RRecordingAdapter::setBorderless() {
    record("setBorderless");
    if (m_fullScreenAccepted)
        m_fullScreen = true;
    return m_fullScreenAccepted;
}

void RRecordingAdapter::setRenderCallback(RenderCallback callback) {
    record("setRenderCallback");
    m_render = callback;
}

void RRecordingAdapter::setResizeCallback(ResizeCallback callback) {
    record("setResizeCallback");
    m_resize = callback;
    // This first call goes straight to the callback, so the log shows no onResize entry for it. A
    // null callback or a size that is not positive skips it.
    if (m_resize && width() > 0 && height() > 0)
        m_resize(clientWidth(), clientHeight());
}

void RRecordingAdapter::setTickCallback(TickCallback callback) {
    record("setTickCallback");
    m_tick = callback;
}

// record() has released the log lock by the time the callback runs, so the callback may call
// recorded methods itself; the mutex is not recursive.
void RRecordingAdapter::invokeRender() {
    record("invokeRender");
    if (m_render)
        m_render();
}

// The base size stays as it was too, so width() does not report the size passed here.
void RRecordingAdapter::onResize(std::int32_t width, std::int32_t height) {
    record(withArguments("onResize", width, height));
    if (m_resize)
        m_resize(width, height);
}

void RRecordingAdapter::invokeTick() {
    record("invokeTick");
    if (m_tick)
        m_tick();
}

std::int32_t RRecordingAdapter::clientWidth() {
    // The cast drops the fraction: a base width of 1281 at scale 1.5 gives 1921.5, returned as
    // 1921.
    return static_cast<std::int32_t>(static_cast<float>(width()) * m_scaleX);
}

std::int32_t RRecordingAdapter::clientHeight() {
    return static_cast<std::int32_t>(static_cast<float>(height()) * m_scaleY);
}

// The copy is made while the lock is held, so later calls cannot change what the caller received.
std::vector<std::string> RRecordingAdapter::calls() const {
    std::lock_guard guard(m_logLock);
    return m_calls;
}

// Matches whole entries, arguments included: "setSize" alone does not count "setSize(1280,720)".
int RRecordingAdapter::count(std::string_view call) const {
    std::lock_guard guard(m_logLock);
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

// Empties the log alone; callbacks, configured answers and sizes stay.
void RRecordingAdapter::clear() {
    std::lock_guard guard(m_logLock);
    m_calls.clear();
}

void RRecordingAdapter::record(std::string call) {
    std::lock_guard guard(m_logLock);
    m_calls.push_back(std::move(call));
}

// Shared by the windowed requests, which therefore also end full screen. The resize callback is
// not run.
void RRecordingAdapter::applyWindowed(std::int32_t width, std::int32_t height, float scaleX,
                                      float scaleY) {
    m_fullScreen = false;
    m_baseWidth = width;
    m_baseHeight = height;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}
