#include "engine/online/ranking_man.h"

#include <atomic>
#include <new>

namespace {
std::atomic<RRankingMan*> theRankingMan{nullptr};
} // namespace

bool RRankingMan::create() {
    if (theRankingMan.load())
        return true;
    auto* manager = new (std::nothrow) RRankingMan;
    theRankingMan.store(manager);
    return manager != nullptr;
}

void RRankingMan::destroy() {
    delete theRankingMan.exchange(nullptr);
}

RRankingMan* RRankingMan::instance() {
    return theRankingMan.load();
}
