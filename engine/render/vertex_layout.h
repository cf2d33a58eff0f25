// The interleaved vertex layout of one shader slot, built from its descriptor list: attribute
// offsets are the running sum of their sizes, with nothing between them.
#pragma once

#include <cstdint>

#include "engine/render/shader_tables.h"

struct VertexAttribute {
    const char* name;         // bound to the program's attribute of that location
    std::uint32_t offset;     // bytes from the start of a vertex
    std::uint32_t byteSize;   // count x elementSize
    std::uint8_t usage;       // VertexUsage
    std::uint8_t type;        // component type code
    std::uint8_t elementSize; // bytes of one component
    std::uint8_t count;       // components
};

// One block from heap 0: the header, then attributeCount records.
struct VertexLayout {
    std::uint32_t stride = 0;
    std::uint32_t attributeCount = 0;

    const VertexAttribute& attribute(std::uint32_t i) const { return attributes()[i]; }
    const VertexAttribute* attributes() const {
        return reinterpret_cast<const VertexAttribute*>(this + 1);
    }

    // The layout of a descriptor list (up to its USAGE_NONE record, at most
    // MAX_VERTEX_ATTRIBUTES); null for an empty list or when heap 0 cannot supply the block.
    static VertexLayout* create(const VertexAttribDesc* descriptors);
    // Returns the block to heap 0; null is ignored.
    static void destroy(VertexLayout* layout);
};

// The number of descriptors before the list's end (0 for a null list).
int countVertexDescriptors(const VertexAttribDesc* descriptors);
