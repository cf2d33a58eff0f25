// Fuzz target: binary scene index blocks pointed at by the reader, every group built under a
// root with the GL calls going to a recorder; every built mesh's indices must name its
// vertices and no texture may hold more bytes than its pixel buffer.
#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/scene_index_reader.h"
#include "fuzz/fuzz_heaps.h"
#include "tests/render/gl_recorder.h"

namespace {

constexpr std::size_t FUZZ_SCENE_INDEX_MAX_BYTES = 1 << 18;
// Small, so a record asking for a large texture costs little.
constexpr std::int32_t FUZZ_SCENE_INDEX_MAX_TEXTURE = 256;

// The slot layouts come from the shader registry (no programs are built); the context is a
// pretended GL 2.1 whose buffer calls the recorder takes.
void ensureSceneIndexGraphicsState() {
    static RGraphicsSystem* graphics = [] {
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", FUZZ_SCENE_INDEX_MAX_TEXTURE, true));
        auto* g = new RGraphicsSystem;
        g->shaderRegistry().build();
        return g;
    }();
    static GlRecorder* recorder = new GlRecorder;
    recorder->clear();
    (void)graphics;
}

void checkBuiltNode(const RRef<RMeshNode>& node) {
    if (!node)
        return;
    const RRef<RMesh>& mesh = node->mesh();
    if (!mesh)
        __builtin_trap();
    const IndexStorage& indices = mesh->indexBuffer()->storage();
    const std::uint32_t vertices = mesh->vertexBuffer()->storage().vertexCount;
    if (indices.usedCount > indices.capacity)
        __builtin_trap();
    for (std::uint32_t i = 0; i < indices.usedCount; ++i) {
        if (indices.base[i] >= vertices)
            __builtin_trap();
    }
    const RRef<RTexture>& texture = node->texture();
    if (texture &&
        (!texture->pixelBuffer() || texture->textureWidth() > FUZZ_SCENE_INDEX_MAX_TEXTURE ||
         texture->textureHeight() > FUZZ_SCENE_INDEX_MAX_TEXTURE))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureSceneIndexGraphicsState();
    if (size > FUZZ_SCENE_INDEX_MAX_BYTES)
        return 0;
    // A copy in the heap, as the stage loader hands over a file read into memory; its end is
    // where ASan catches any overread.
    const RRef<RMemBlock> block = fuzzInputBlock(data, size, 4);
    if (!block)
        return 0;
    {
        RRef<RNode> root(new RNode);
        SceneIndexReader reader;
        if (root && reader.init(block)) {
            for (std::uint32_t g = 0; g < reader.groupCount(); ++g)
                (void)reader.buildGroupNodes(root, g, true);
            for (RRef<RNode> n = root->firstChild(); n; n = n->nextSibling())
                checkBuiltNode(asMeshNode(n));
        }
        reader.clear();
    }
    releaseAllUnusedTextures();
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
