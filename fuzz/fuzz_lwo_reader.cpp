// Fuzz target: LightWave LWO2 files read into model data under every flag word of the four
// switches, every group built into a mesh node; no group may pass the 16-bit vertex limit and
// every index a built mesh holds must name one of its vertices.
#include <cstddef>
#include <cstdint>

#include "engine/scene/lwo_reader.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_data.h"
#include "fuzz/fuzz_heaps.h"
#include "fuzz/fuzz_meshes.h"

namespace {

constexpr std::size_t FUZZ_LWO_MAX_BYTES = 1 << 20;

void checkLwoMesh(const RRef<RMeshNode>& node) {
    if (node)
        checkMeshIndices(*node->mesh());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureFuzzGraphicsState();
    if (size < 1 || size > FUZZ_LWO_MAX_BYTES)
        return 0;
    // The first byte picks the flag word; the rest is the file.
    const std::uint32_t flags = data[0] & 0x0F;
    ModelData model;
    RLwoReader reader(model);
    if (!reader.read(data + 1, size - 1, flags))
        return 0;
    for (std::int32_t g = 0; g < model.groupCount(); ++g) {
        const ModelData::Group& group = *model.groupAt(g);
        if (group.vertexCount() > ModelData::MAX_GROUP_VERTICES || !group.indicesInRange())
            __builtin_trap();
        checkLwoMesh(model.buildMeshNode(g, nullptr, 0, 1));
    }
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
