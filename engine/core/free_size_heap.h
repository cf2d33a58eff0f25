// A heap that passes through to the system allocator; blocks remember their raw address.
#pragma once

#include <cstddef>

#include "engine/core/heap.h"

class RFreeSizeHeap final : public RHeap {
public:
    explicit RFreeSizeHeap(const char* name);

    // Sets the initialised mark (the heap needs no region).
    void init();

    // alignment is raised to a power of two of at least 8. Null when the system refuses.
    void* alloc(std::size_t size, std::size_t alignment) override;
    void free(void* block) override;
};
