#include "platform/event_pump.h"

#include <atomic>

namespace kq::platform {

namespace {

PlatformEvents noEvents() {
    return {};
}

std::atomic<EventPumpBackend> currentBackend{&noEvents};

} // namespace

PlatformEvents pumpPlatformEvents() {
    return currentBackend.load()();
}

EventPumpBackend setEventPumpBackend(EventPumpBackend backend) {
    return currentBackend.exchange(backend ? backend : &noEvents);
}

} // namespace kq::platform
