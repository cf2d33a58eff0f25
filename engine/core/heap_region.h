// The large regions under the fixed-size heaps, taken from the system once at start-up.
#pragma once

#include <cstddef>

// A zero-filled region of size bytes, aligned to at least 128 bytes. When the system refuses,
// shows the memory-error box and ends the process with exit code -1; it never returns null.
void* allocateHeapRegion(std::size_t size);
// Gives back a region from allocateHeapRegion with the size it was asked for; null is ignored.
void releaseHeapRegion(void* region, std::size_t size);
