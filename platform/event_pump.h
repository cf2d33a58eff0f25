// The window system's event queue as the message loop sees it. The default backend has no
// window and never reports an event; the window layer installs a backend that drains its queue.
#pragma once

namespace kq::platform {

// What one round of the pump found.
struct PlatformEvents {
    bool handled = false;       // at least one event was taken and dispatched
    bool quitRequested = false; // the window system asked the program to end
};

// Takes and dispatches the events that wait, without blocking.
using EventPumpBackend = PlatformEvents (*)();

PlatformEvents pumpPlatformEvents();

// Installs a backend (null restores the headless one); answers the previous backend.
EventPumpBackend setEventPumpBackend(EventPumpBackend backend);

} // namespace kq::platform
