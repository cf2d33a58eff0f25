// Fuzz target: ".rmdl" model documents (RSON or JSON) read into mesh nodes, in the document's
// own slots and converted to a lit slot, with their texture description lists; every index a
// built mesh uses must name one of its vertices.
#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/value_document.h"
#include "engine/render/resource_path.h"
#include "engine/render/texture_description.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_document.h"
#include "fuzz/fuzz_heaps.h"
#include "fuzz/fuzz_meshes.h"

namespace {

constexpr std::size_t FUZZ_RMDL_MAX_BYTES = 1 << 18;
constexpr int LIT_SLOT = 4;

void checkMeshes(const RNode& parent) {
    for (RNode* child = parent.firstChildNode(); child; child = child->nextSiblingNode()) {
        checkMeshIndices(*static_cast<RMeshNode*>(child)->mesh());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureFuzzGraphicsState();
    if (size > FUZZ_RMDL_MAX_BYTES)
        return 0;
    const RRef<RMemBlock> block = RMemBlock_unsafe::create(data, static_cast<std::uint32_t>(size));
    const RVariant document = parseValueDocument(block);
    if (!document)
        return 0;
    const RVariant list = document.get(u"texture");
    for (std::uint32_t i = 0; list.isArray() && i < list.arraySize(); ++i)
        (void)resolveResourcePath(u"/stage", readTextureDescription(list.get(i)).filePath);
    for (int forcedSlot : {0, LIT_SLOT}) {
        RRef<RNode> parent(new RNode);
        if (!parent)
            return 0;
        (void)loadModelDocument(forcedSlot, *parent, document, {});
        checkMeshes(*parent);
        releaseNodeTree(parent);
    }
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
