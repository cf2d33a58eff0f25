/*
 * Keeps one process-wide function pointer and forwards each pump to it.
 */
#include "platform/event_pump.h"

#include <atomic>

namespace kq::platform {

namespace {

PlatformEvents noEvents() {
    return {};
}

std::atomic<EventPumpBackend> theEventPumpBackend{&noEvents};

} // namespace

PlatformEvents pumpPlatformEvents() {
    return theEventPumpBackend.load()();
}

EventPumpBackend setEventPumpBackend(EventPumpBackend backend) {
    // Replacing null with noEvents keeps the pointer callable, so the pump needs no check. The
    // exchange is atomic, and the returned backend can be installed again later.
    return theEventPumpBackend.exchange(backend ? backend : &noEvents);
}

} // namespace kq::platform
