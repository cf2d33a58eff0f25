/*
 * Publishes the facade constructed last through an atomic pointer that does not own it. destroy
 * only withdraws and marks it, and the lobby calls are recorded rather than carried out.
 */
#include "engine/online/matchmaker.h"

#include <atomic>

#include "engine/core/call_log.h"

namespace {
std::atomic<RMatchmaker*> theMatchmaker{nullptr};
std::atomic<bool> matchmakerInitializeFails{false};
} // namespace

RMatchmaker::RMatchmaker() {
    theMatchmaker.store(this);
}

RMatchmaker::~RMatchmaker() {
    RMatchmaker* self = this;
    // Clears the pointer only if it still names this object, so a facade published later stays in
    // place.
    theMatchmaker.compare_exchange_strong(self, nullptr);
}

void RMatchmaker::destroy() {
    if (RMatchmaker* matchmaker = theMatchmaker.exchange(nullptr))
        matchmaker->m_terminated = true;
}

RMatchmaker* RMatchmaker::instance() {
    return theMatchmaker.load();
}

bool RMatchmaker::initialize(const InitParameters&) {
    recordCall("RMatchmaker::initialize");
    return !matchmakerInitializeFails.load();
}

void RMatchmaker::terminate() {
    recordCall("RMatchmaker::terminate");
    m_terminated = true;
}

void RMatchmaker::removeListener(void*) {
    recordCall("RMatchmaker::removeListener");
}

void setMatchmakerInitializeFails(bool fails) {
    matchmakerInitializeFails.store(fails);
}
