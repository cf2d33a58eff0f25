// Fuzz target: exchange model documents (JSON or RSON) read into model data, every group built
// into a mesh node under the automatic and the DT3 layout, then merged and compacted; every
// index a built mesh holds must name one of its vertices.
#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/scene/exchange_model.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_data.h"
#include "fuzz/fuzz_heaps.h"
#include "fuzz/fuzz_meshes.h"

namespace {

constexpr std::size_t FUZZ_EXCHANGE_MODEL_MAX_BYTES = 1 << 18;

void checkBuiltMesh(const RRef<RMeshNode>& node) {
    if (node)
        checkMeshIndices(*node->mesh());
}

void buildEveryGroup(ModelData& model, std::int32_t layout) {
    for (std::int32_t g = 0; g < model.groupCount(); ++g)
        checkBuiltMesh(model.buildMeshNode(g, nullptr, layout, 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureFuzzGraphicsState();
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
