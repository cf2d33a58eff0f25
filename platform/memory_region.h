// Large memory regions taken from the system once, for the fixed-size heaps.
#pragma once

#include <cstddef>

namespace kq::platform {

// Reserves and commits a zero-filled, page-aligned region of size bytes; null when the system
// refuses. Pages are backed lazily, so an untouched region costs address space only.
void* reserveMemoryRegion(std::size_t size);

// Gives back a region from reserveMemoryRegion with the size it was asked for.
void releaseMemoryRegion(void* region, std::size_t size);

} // namespace kq::platform
