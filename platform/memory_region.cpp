/*
 * Maps private anonymous pages for large regions and unmaps them again.
 */
#include "platform/memory_region.h"

#include <sys/mman.h>

namespace kq::platform {

void* reserveMemoryRegion(std::size_t size) {
    if (size == 0)
        return nullptr;
    void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null, so it is converted here.
    return region == MAP_FAILED ? nullptr : region;
}

void releaseMemoryRegion(void* region, std::size_t size) {
    if (region)
        munmap(region, size);
}

} // namespace kq::platform
