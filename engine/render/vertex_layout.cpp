// Vertex layouts in heap 0.
#include "engine/render/vertex_layout.h"

#include <new>

#include "engine/core/heap_table.h"

// Turns a descriptor list into one heap block, a header followed by its attribute records. The
// list is counted first because that count sizes the block, and the records are then filled in
// order.
static_assert(sizeof(VertexLayout) % alignof(VertexAttribute) == 0,
              "the attribute records follow the header without padding");

int countVertexDescriptors(const VertexAttribDesc* descriptors) {
    int n = 0;
    // The bound is tested before the record is read, so a full list needs no end record.
    while (descriptors && n < MAX_VERTEX_ATTRIBUTES && descriptors[n].usage != USAGE_NONE)
        ++n;
    return n;
}

VertexLayout* VertexLayout::create(const VertexAttribDesc* descriptors) {
    const int n = countVertexDescriptors(descriptors);
    if (n == 0)
        return nullptr;
    void* block = heapAlloc(MAIN_HEAP_ID, sizeof(VertexLayout) + n * sizeof(VertexAttribute),
                            alignof(VertexAttribute));
    if (!block)
        return nullptr;
    auto* layout = new (block) VertexLayout;
    auto* records = reinterpret_cast<VertexAttribute*>(layout + 1);
    std::uint32_t offset = 0;
    for (int i = 0; i < n; ++i) {
        const VertexAttribDesc& d = descriptors[i];
        const std::uint32_t elementSize = componentSize(d.type);
        const std::uint32_t byteSize = d.count * elementSize;
        // Only the name pointer is stored, so the string must outlive the layout.
        new (&records[i]) VertexAttribute{d.name,  offset, byteSize,
                                          d.usage, d.type, static_cast<std::uint8_t>(elementSize),
                                          d.count};
        // With 4-byte components, counts of 3 and 2 give offsets 0 and 12 and a stride of 20.
        offset += byteSize;
    }
    layout->stride = offset;
    layout->attributeCount = static_cast<std::uint32_t>(n);
    return layout;
}

void VertexLayout::destroy(VertexLayout* layout) {
    if (layout)
        heapFree(MAIN_HEAP_ID, layout);
}
