/*
 * Keeps one process-wide record of whether the service runs, how often its callbacks ran and which
 * language it reports. Every function holds the record's mutex for its whole body, so calls from
 * different threads don't interleave.
 */
#include "platform/online_service.h"

#include <mutex>

namespace kq::platform {

namespace {
struct StandInService {
    std::mutex lock;
    bool running = false;
    bool startFails = false;
    unsigned callbackRuns = 0;
    std::string language = "english";
};

StandInService& service() {
    static StandInService instance;
    return instance;
}
} // namespace

bool startOnlineService() {
    std::lock_guard guard(service().lock);
    // Tested before running, so a start fails even while the service runs; that run and its count
    // stay untouched.
    if (service().startFails)
        return false;
    if (!service().running) {
        service().running = true;
        // Reset only when going from stopped to running, so the count survives both a shutdown and
        // a repeated start.
        service().callbackRuns = 0;
    }
    return true;
}

void runOnlineServiceCallbacks() {
    std::lock_guard guard(service().lock);
    if (service().running)
        ++service().callbackRuns;
}

void shutdownOnlineService() {
    std::lock_guard guard(service().lock);
    service().running = false;
}

bool onlineServiceRunning() {
    std::lock_guard guard(service().lock);
    return service().running;
}

unsigned onlineServiceCallbackRuns() {
    std::lock_guard guard(service().lock);
    return service().callbackRuns;
}

std::string onlineServiceLanguage() {
    std::lock_guard guard(service().lock);
    return service().language;
}

void setOnlineServiceStartFails(bool fails) {
    std::lock_guard guard(service().lock);
    service().startFails = fails;
}

void setOnlineServiceLanguage(const std::string& language) {
    std::lock_guard guard(service().lock);
    service().language = language;
}

} // namespace kq::platform
