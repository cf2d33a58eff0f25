#include "engine/online/session_manager.h"

#include <atomic>
#include <new>

namespace {
std::atomic<RSessionManager*> theManager{nullptr};
} // namespace

bool RSessionManager::create() {
    if (theManager.load())
        return true;
    auto* manager = new (std::nothrow) RSessionManager;
    theManager.store(manager);
    return manager != nullptr;
}

void RSessionManager::destroy() {
    delete theManager.exchange(nullptr);
}

RSessionManager* RSessionManager::instance() {
    return theManager.load();
}
