#include "engine/online/matchmaker.h"

#include <atomic>

namespace {
std::atomic<RMatchmaker*> theMatchmaker{nullptr};
} // namespace

RMatchmaker::RMatchmaker() {
    theMatchmaker.store(this);
}

RMatchmaker::~RMatchmaker() {
    RMatchmaker* self = this;
    theMatchmaker.compare_exchange_strong(self, nullptr);
}

void RMatchmaker::destroy() {
    if (RMatchmaker* matchmaker = theMatchmaker.exchange(nullptr))
        matchmaker->m_terminated = true;
}

RMatchmaker* RMatchmaker::instance() {
    return theMatchmaker.load();
}
