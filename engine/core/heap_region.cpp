// Heap regions: system memory reserved once, and the fatal box when the system refuses.
#include "engine/core/heap_region.h"

#include <cstdlib>
#include <string>

#include "engine/core/format.h"
#include "engine/core/platform_state.h"
#include "platform/memory_region.h"

namespace {

// The system's regions are page-aligned, which is more than the 128 bytes promised. A zero
// size still takes (and later gives back) one page so that the region is a real address.
std::size_t reservedSize(std::size_t size) {
    return size ? size : 1;
}

[[noreturn]] void reportRegionFailure(std::size_t size) {
    const std::u16string caption = formatString(u"%ls - メモリエラー", windowTitle().c_str());
    const std::u16string text =
        formatString(u"ヒープメモリの確保に失敗しました\n\n確保に失敗したヒープサイズ：%ls\n",
                     formatByteSize(size).c_str());
    showMessageBox(caption, text);
    std::exit(-1);
}

} // namespace

void* allocateHeapRegion(std::size_t size) {
    void* region = kq::platform::reserveMemoryRegion(reservedSize(size));
    if (!region)
        reportRegionFailure(size);
    return region;
}

void releaseHeapRegion(void* region, std::size_t size) {
    kq::platform::releaseMemoryRegion(region, reservedSize(size));
}
