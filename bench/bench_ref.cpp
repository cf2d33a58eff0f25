// Strong-reference copy and release under contention: RRef (one process-wide reference lock)
// against std::shared_ptr (atomic counts), four threads sharing one object.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/object.h"

namespace {

// Thread 0 fills a global with one object before the timed loop, each thread then copies and drops
// a reference to it per iteration, and thread 0 empties the global afterwards.
class Payload : public RObject {
public:
    int value = 7;
};

RRef<Payload> sharedRef;
std::shared_ptr<int> sharedPtr;

void BM_RefCopyRelease_RRef(benchmark::State& state) {
    // The library holds all threads at the loop's start and end, so this store precedes every copy
    // and the reset follows the last.
    if (state.thread_index() == 0)
        sharedRef = new Payload;
    for (auto _ : state) {
        RRef<Payload> copy = sharedRef;
        benchmark::DoNotOptimize(copy.get());
    }
    if (state.thread_index() == 0)
        sharedRef.reset();
}

void BM_RefCopyRelease_SharedPtr(benchmark::State& state) {
    if (state.thread_index() == 0)
        sharedPtr = std::make_shared<int>(7);
    for (auto _ : state) {
        std::shared_ptr<int> copy = sharedPtr;
        benchmark::DoNotOptimize(copy.get());
    }
    if (state.thread_index() == 0)
        sharedPtr.reset();
}

} // namespace

BENCHMARK(BM_RefCopyRelease_RRef)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_RefCopyRelease_SharedPtr)->Threads(1)->Threads(4)->UseRealTime();
