/*
 * Builds the entry's adapter factory from functions that forward to RWglAdapter, and saves the
 * frame such an adapter last kept. The factory holds plain function pointers, which carry no
 * state, so the capture choice travels in a file-level flag that windowAdapterFactory sets and
 * createWglAdapter reads later.
 */
#include "engine/app/window_adapter_factory.h"

#include <new>

#include "engine/render/png_writer.h"
#include "engine/render/wgl_adapter.h"
#include "platform/sdl_message_box.h"
#include "platform/sdl_window.h"

namespace {

bool captureFrames = false;

std::unique_ptr<RGraphicApiAdapter> createWglAdapter() {
    std::unique_ptr<RWglAdapter> adapter(new (std::nothrow) RWglAdapter);
    if (adapter)
        adapter->setFrameCapture(captureFrames);
    return adapter;
}

bool createWglWindow(RGraphicApiAdapter& adapter, float scaleX, float scaleY) {
    // The cast is unchecked: the adapter must come from createWglAdapter, which the factory pairs
    // with this function.
    return static_cast<RWglAdapter&>(adapter).createWindow(scaleX, scaleY);
}

std::u16string wglCreationError(RGraphicApiAdapter& adapter) {
    return static_cast<RWglAdapter&>(adapter).creationError();
}

void destroyWglWindow(RGraphicApiAdapter& adapter) {
    static_cast<RWglAdapter&>(adapter).destroyWindow();
}

} // namespace

bool windowSystemAvailable() {
    return kq::platform::hasDisplay();
}

void installWindowMessageBox() {
    kq::platform::installDisplayMessageBox();
}

ProgramAdapterFactory windowAdapterFactory(bool frameCapture) {
    captureFrames = frameCapture;
    ProgramAdapterFactory factory;
    factory.create = &createWglAdapter;
    factory.createWindow = &createWglWindow;
    factory.destroyWindow = &destroyWglWindow;
    factory.creationError = &wglCreationError;
    return factory;
}

bool saveLastFrame(RGraphicApiAdapter* adapter, const std::string& path) {
    // Unlike the factory's functions this accepts null or another adapter type; dynamic_cast
    // answers null for both.
    RWglAdapter* wgl = dynamic_cast<RWglAdapter*>(adapter);
    if (!wgl || wgl->lastFrame().rgba.empty())
        return false;
    const kq::platform::PixelImage& frame = wgl->lastFrame();
    return writePngFile(path, frame.width, frame.height, frame.rgba);
}
