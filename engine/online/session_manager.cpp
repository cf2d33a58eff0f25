/*
 * Holds the process's one RSessionManager behind an atomic pointer, and answers the session
 * layer's start and stop with recorded calls and a settable result, whether or not the singleton
 * exists.
 */
#include "engine/online/session_manager.h"

#include <atomic>
#include <new>

#include "engine/core/call_log.h"

namespace {
std::atomic<RSessionManager*> theManager{nullptr};
std::atomic<bool> sessionStartFails{false};
} // namespace

bool RSessionManager::create() {
    if (theManager.load())
        return true;
    auto* manager = new (std::nothrow) RSessionManager;
    theManager.store(manager);
    return manager != nullptr;
}

void RSessionManager::destroy() {
    // The pointer is cleared before the object dies, so a second destroy deletes null, which does
    // nothing.
    delete theManager.exchange(nullptr);
}

RSessionManager* RSessionManager::instance() {
    return theManager.load();
}

bool RSessionManager::Impler::start(const StartParameters&) {
    recordCall("RSessionManager::Impler::start");
    return !sessionStartFails.load();
}

void RSessionManager::Impler::stop() {
    recordCall("RSessionManager::Impler::stop");
}

void setSessionManagerStartFails(bool fails) {
    sessionStartFails.store(fails);
}
