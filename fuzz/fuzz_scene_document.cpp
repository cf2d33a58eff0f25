// Fuzz target: exchange scene documents (RSON or JSON) read and built into node trees. Models
// come from a small in-memory archive through a stand-in model reader whose groups are
// one-triangle meshes in the emitter layout, so model nodes and model particles are built from
// whatever ids and paths the document names. The build must hand back a scene node or null,
// and every name it indexed must look up safely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/mem_block.h"
#include "engine/core/value_document.h"
#include "engine/core/variant.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_readers.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/scene_node.h"
#include "fuzz/fuzz_heaps.h"

namespace {

constexpr std::size_t FUZZ_SCENE_MAX_BYTES = 1 << 18;

// Groups of one triangle each; the exchange file's first byte is the group count.
class FuzzSceneModel : public ModelDataInterface {
public:
    std::int32_t groups = 0;

    std::int32_t groupCount() const override { return groups; }
    ModelTextureRecord* groupTexture(std::int32_t) override { return nullptr; }
    RRef<RMeshNode> buildMeshNode(std::int32_t, const RRef<RTexture>&, std::int32_t, int) override {
        RRef<RMesh> mesh(new RMesh(3, 3));
        RRef<RMeshNode> node(new RMeshNode);
        if (!mesh || !node || !mesh->indexBuffer())
            return nullptr;
        const std::uint16_t indices[3] = {0, 1, 2};
        mesh->setIndices(indices, 3, 0);
        node->setMesh(mesh);
        return node;
    }
};

void ensureSceneGraph() {
    static RGraphicsSystem* graphics = [] {
        auto* g = new RGraphicsSystem;
        g->shaderRegistry().build();
        return g;
    }();
    (void)graphics;
    static const bool registered = [] {
        ModelReaderTable table;
        table.createModelData = [] { return std::make_unique<FuzzSceneModel>(); };
        table.readExchangeModel = [](const RRef<RMemBlock>& block, ModelDataInterface& model) {
            const std::uint8_t first = block->size() > 0 ? block->data()[0] : 0;
            static_cast<FuzzSceneModel&>(model).groups = first % 3;
            return first != 'x';
        };
        table.createSceneData = createSceneData;
        registerModelReaders(table);
        return true;
    }();
    (void)registered;
}

// The archive the models are read from: "/m.rxmodel" with two groups, "/fx/m.rxmodel" with
// one, "/bad.rxmodel" refused by the reader.
const RRef<RMemBlock>& modelArchive() {
    static const RRef<RMemBlock> archive = [] {
        RVariant paths, bin, document;
        paths.setEmptyTable();
        bin.setEmptyArray();
        const char* contents[] = {"2", "1", "x"};
        const char16_t* names[] = {u"/m.rxmodel", u"/fx/m.rxmodel", u"/bad.rxmodel"};
        for (int i = 0; i < 3; ++i) {
            RRef<RMemBlock> bytes = RMemBlock_heap::create(1, 4, MAIN_HEAP_ID);
            bytes->data()[0] = static_cast<std::uint8_t>(contents[i][0]);
            RVariant payload;
            payload.setBinary(bytes);
            bin.append(payload);
            paths.set(names[i], RVariant(static_cast<std::int32_t>(i)));
        }
        document.setEmptyTable();
        document.set(u"@fileType", RVariant(u"kqlib/memfs"));
        document.set(u"@version", RVariant(102));
        document.set(u"hasSeparateBody", RVariant(false));
        document.set(u"path", paths);
        document.set(u"bin", bin);
        return encodeValueDocument(document, false);
    }();
    return archive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureSceneGraph();
    if (size > FUZZ_SCENE_MAX_BYTES)
        return 0;
    const RRef<RMemBlock> block = fuzzInputBlock(data, size, 4);
    if (!block)
        return 0;
    const RVariant document = parseValueDocument(block);
    if (!document)
        return 0;
    {
        RXSceneData scene;
        if (scene.read(document)) {
            SceneBuildSource source;
            source.folder = u"/";
            source.archive = modelArchive();
            RRef<RNode> root = scene.build(source);
            if (root) {
                RRef<RSceneNode> sceneNode = asSceneNode(root);
                if (!sceneNode)
                    __builtin_trap();
                for (const RSceneNode::NamedNode& entry : builtNodesInPreOrder(*scene.root()))
                    (void)sceneNode->findNode(entry.name);
            }
            releaseNodeTree(root);
        }
    }
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
