// Fuzz target: exchange model documents (JSON or RSON) read into model data, every group built
// into a mesh node under the automatic and the DT3 layout, then merged and compacted; every
// index a built mesh holds must name one of its vertices.
#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/exchange_model.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_data.h"
#include "fuzz/fuzz_heaps.h"

namespace {

constexpr std::size_t FUZZ_EXCHANGE_MODEL_MAX_BYTES = 1 << 18;

// The slot layouts live in the graphics state's shader registry (no programs are built).
void ensureExchangeGraphicsState() {
    static RGraphicsSystem* graphics = [] {
        auto* g = new RGraphicsSystem;
        g->shaderRegistry().build();
        return g;
    }();
    (void)graphics;
}

void checkBuiltMesh(const RRef<RMeshNode>& node) {
    if (!node)
        return;
    const RRef<RMesh>& mesh = node->mesh();
    const IndexStorage& indices = mesh->indexBuffer()->storage();
    const std::uint32_t vertices = mesh->vertexBuffer()->storage().vertexCount;
    if (indices.usedCount > indices.capacity)
        __builtin_trap();
    for (std::uint32_t i = 0; i < indices.usedCount; ++i) {
        if (indices.base[i] >= vertices)
            __builtin_trap();
    }
}

void buildEveryGroup(ModelData& model, std::int32_t layout) {
    for (std::int32_t g = 0; g < model.groupCount(); ++g)
        checkBuiltMesh(model.buildMeshNode(g, nullptr, layout, 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureExchangeGraphicsState();
    if (size > FUZZ_EXCHANGE_MODEL_MAX_BYTES)
        return 0;
    const RRef<RMemBlock> block = RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
    ModelData model;
    (void)readExchangeModel(block, model);
    for (std::int32_t g = 0; g < model.groupCount(); ++g) {
        if (model.groupAt(g)->vertexCount() > ModelData::MAX_GROUP_VERTICES)
            __builtin_trap();
    }
    buildEveryGroup(model, 0);
    buildEveryGroup(model, ModelData::SLOT_DT3_BASIC);
    model.mergeGroups();
    for (std::int32_t g = 0; g < model.groupCount(); ++g)
        model.groupAt(g)->compactVertices();
    buildEveryGroup(model, 0);
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
