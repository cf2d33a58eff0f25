// Fuzz helpers for the model readers: a graphics state whose shader registry holds the slot
// layouts (no programs are built), and the check that a built mesh names only its own vertices.
#pragma once

#include <cstdint>

#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/vertex_buffer.h"

inline void ensureFuzzGraphicsState() {
    static RGraphicsSystem* graphics = [] {
        auto* g = new RGraphicsSystem;
        g->shaderRegistry().build();
        return g;
    }();
    (void)graphics;
}

// Traps when the mesh's index storage claims more than it holds or an index names no vertex.
inline void checkMeshIndices(const RMesh& mesh) {
    const IndexStorage& indices = mesh.indexBuffer()->storage();
    const std::uint32_t vertices = mesh.vertexBuffer()->storage().vertexCount;
    if (indices.usedCount > indices.capacity)
        __builtin_trap();
    for (std::uint32_t i = 0; i < indices.usedCount; ++i) {
        if (indices.base[i] >= vertices)
            __builtin_trap();
    }
}
