// Fixed-size heap against the system allocator: one block allocated and released per
// iteration, and a mixed workload that keeps a window of blocks of varied sizes alive.
//
// The mixed pair compares allocators, not the system's page handling: left alone, glibc gives
// the top of its heap back (brk) whenever a large block there is freed and asks for it again a
// few iterations later, thousands of times a run. So the malloc side runs with the trim
// threshold raised out of reach (mallopt, restored afterwards), and both sides first run the
// workload once untimed, so that each times a warm working set whose pages are already mapped.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/fixed_size_heap.h"
#include "engine/core/heap_region.h"

namespace {

constexpr std::size_t REGION_SIZE = 64 * 1024 * 1024;
constexpr std::size_t LIVE_WINDOW = 512;

class BenchHeap {
public:
    BenchHeap() : m_region(allocateHeapRegion(REGION_SIZE)) {
        m_heap.init(0, m_region, REGION_SIZE);
    }
    ~BenchHeap() {
        m_heap.term();
        releaseHeapRegion(m_region, REGION_SIZE);
    }
    RFixedSizeHeap& heap() { return m_heap; }

private:
    void* m_region;
    RFixedSizeHeap m_heap{"Bench"};
};

struct FixedHeapAllocator {
    RFixedSizeHeap& heap;
    void* alloc(std::size_t size) { return heap.alloc(size, 4); }
    void free(void* block) { heap.free(block); }
};

struct SystemAllocator {
    void* alloc(std::size_t size) { return std::malloc(size); }
    void free(void* block) { std::free(block); }
};

// Sizes mostly small with a tail of larger blocks, as engine objects and buffers are.
std::vector<std::size_t> mixedSizes() {
    std::mt19937 random(42);
    std::vector<std::size_t> sizes(4096);
    for (std::size_t& size : sizes) {
        const unsigned roll = random() % 100;
        size = roll < 70   ? 8 + random() % 120
               : roll < 95 ? 128 + random() % 896
                           : 1024 + random() % 15360;
    }
    return sizes;
}

template <typename Allocator> void allocFree(benchmark::State& state, Allocator allocator) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = allocator.alloc(size);
        benchmark::DoNotOptimize(block);
        allocator.free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Allocator> void mixed(benchmark::State& state, Allocator allocator) {
    const std::vector<std::size_t> sizes = mixedSizes();
    std::vector<void*> live(LIVE_WINDOW, nullptr);
    std::size_t next = 0;
    // The warm-up: one pass over every size, the window left full.
    for (; next < sizes.size(); ++next) {
        void*& slot = live[next % LIVE_WINDOW];
        allocator.free(slot);
        slot = allocator.alloc(sizes[next]);
        benchmark::DoNotOptimize(slot);
    }
    for (auto _ : state) {
        void*& slot = live[next % LIVE_WINDOW];
        allocator.free(slot);
        slot = allocator.alloc(sizes[next % sizes.size()]);
        benchmark::DoNotOptimize(slot);
        ++next;
    }
    for (void* block : live)
        allocator.free(block);
    state.SetItemsProcessed(state.iterations());
}

void BM_HeapFixedAllocFree(benchmark::State& state) {
    BenchHeap bench;
    allocFree(state, FixedHeapAllocator{bench.heap()});
}

void BM_HeapMallocAllocFree(benchmark::State& state) {
    allocFree(state, SystemAllocator{});
}

void BM_HeapFixedMixed(benchmark::State& state) {
    BenchHeap bench;
    mixed(state, FixedHeapAllocator{bench.heap()});
}

// glibc's trim threshold held out of reach while it lives, then set back to glibc's default
// (128 KiB). Setting it by hand also stops glibc adapting its mmap threshold for the rest of
// the process: the threshold stays where it stood (its default unless a large block was freed
// before), which the later benchmarks' few large blocks barely notice.
class NoHeapTrim {
public:
    static constexpr int GLIBC_DEFAULT_TRIM_THRESHOLD = 128 * 1024;
    NoHeapTrim() { mallopt(M_TRIM_THRESHOLD, 1 << 30); }
    ~NoHeapTrim() { mallopt(M_TRIM_THRESHOLD, GLIBC_DEFAULT_TRIM_THRESHOLD); }
    NoHeapTrim(const NoHeapTrim&) = delete;
    NoHeapTrim& operator=(const NoHeapTrim&) = delete;
};

void BM_HeapMallocMixed(benchmark::State& state) {
    NoHeapTrim noTrim;
    mixed(state, SystemAllocator{});
}

} // namespace

BENCHMARK(BM_HeapFixedAllocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(4096);
BENCHMARK(BM_HeapMallocAllocFree)->Arg(16)->Arg(64)->Arg(256)->Arg(4096);
BENCHMARK(BM_HeapFixedMixed);
BENCHMARK(BM_HeapMallocMixed);
