// Fuzz target: OBJ text and its MTL library read into model data, every group built into a
// mesh node, then compacted and built again; no group may pass the 16-bit vertex limit and
// every index a built mesh holds must name one of its vertices. Input: one flag byte, the OBJ
// text's length (2 bytes, little-endian, cut to what follows), the OBJ text, the MTL text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/mesh_node.h"
#include "engine/scene/model_data.h"
#include "engine/scene/obj_reader.h"
#include "fuzz/fuzz_heaps.h"
#include "fuzz/fuzz_meshes.h"

namespace {

constexpr std::size_t FUZZ_OBJ_READER_MAX_BYTES = 1 << 18;

void checkObjMesh(const RRef<RMeshNode>& node) {
    if (node)
        checkMeshIndices(*node->mesh());
}

void checkObjGroups(ModelData& model) {
    for (std::int32_t g = 0; g < model.groupCount(); ++g) {
        const ModelData::Group* group = model.groupAt(g);
        if (group->vertexCount() > ModelData::MAX_GROUP_VERTICES || !group->indicesInRange())
            __builtin_trap();
        checkObjMesh(model.buildMeshNode(g, nullptr, 0, 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureFuzzGraphicsState();
    if (size < 3 || size > FUZZ_OBJ_READER_MAX_BYTES)
        return 0;
    const std::uint32_t flags = data[0] & 0xF;
    const std::size_t objLength = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    // Exact-size copies, so that the sanitizer sees any read past either text.
    const std::vector<std::uint8_t> obj(data + 3, data + 3 + objLength);
    const std::vector<std::uint8_t> mtl(data + 3 + objLength, data + size);
    RObjReader reader;
    (void)reader.readObj(obj.data(), obj.size(), u"/models/fuzz.obj", flags);
    checkObjGroups(reader.modelData());
    reader.readMtl(mtl.data(), mtl.size());
    ModelData& model = reader.modelData();
    checkObjGroups(model);
    for (std::int32_t g = 0; g < model.groupCount(); ++g)
        model.groupAt(g)->compactVertices();
    checkObjGroups(model);
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
