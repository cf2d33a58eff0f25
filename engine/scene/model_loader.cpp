/*
 * Loads models and scenes from files and hangs the resulting nodes in a node tree. The file
 * extension picks the path: a model document is parsed and turned into nodes directly, while
 * exchange, LightWave and OBJ files first pass through a registered reader into an in-memory
 * model. For those, textures are loaded into the model's records before the nodes are built, and
 * an OBJ file's material library has to be read earlier still, because its folder steers the
 * texture search. Scene files go to a registered scene reader and builder, which returns the root.
 * Model and scene files are read with the caller's open mode, archive and heap.
 */
#include "engine/scene/model_loader.h"

#include <set>
#include <string>

#include "engine/core/file_loader.h"
#include "engine/core/path.h"
#include "engine/core/value_document.h"
#include "engine/render/graphics_system.h"
#include "engine/render/resource_path.h"
#include "engine/render/texture_description.h"
#include "engine/render/texture_loader.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_document.h"
#include "engine/scene/model_readers.h"

namespace {

constexpr std::uint32_t MODEL_FILE_ALIGNMENT = 4;
// The preset reaches buildMeshNode as a plain int, so this value must stay equal to
// ModelData::NO_ALPHA_PRESET.
constexpr int NO_ALPHA_PRESET = 0xFF;

// Where the files of one load are read from.
struct LoadSource {
    std::uint32_t openMode;
    // Held by reference, so a LoadSource must not outlive the archive handle given to loadModel.
    const RRef<RMemBlock>& archive;
    RFile* body;
    int heapId;

    RRef<RMemBlock> read(std::u16string_view path) const {
        return loadFileToMemBlock(path, heapId, MODEL_FILE_ALIGNMENT, openMode, archive, body);
    }
};

struct TextureOptions {
    std::u16string folder; // of the model file
    std::uint32_t flags;
    int formatIndex;
    bool directDecode;
    // Of an OBJ file's material library, whose "map_Kd" paths are written relative to it;
    // empty for the other formats.
    std::u16string libraryFolder;
};

// Of the options, only the folder, format index and decode switch count here; the load flags, and
// with them the alpha presets and the ".rtx" switch, have no effect on a model document. When a
// later mesh is refused the result is false, yet nodes added before it stay under parent.
bool loadRmdl(std::u16string_view path, RNode& parent, const TextureOptions& options,
              const LoadSource& source, int forcedShaderSlot, RTextureServer* cache) {
    const RRef<RMemBlock> block = source.read(path);
    if (!block)
        return false;
    const RVariant document = parseValueDocument(block);
    if (!document)
        return false;
    // The document's texture ids index this vector, so its order matters to loadModelDocument.
    const std::vector<RRef<RTexture>> textures =
        loadTextureDescription(document, options.folder, options.formatIndex, options.directDecode,
                               source.openMode, source.archive, source.body, cache);
    return loadModelDocument(forcedShaderSlot, parent, document, textures);
}

// Runs the reader of the extension over the file into model. An unreadable ".rxmodel" or
// ".lwo" file leaves the model empty and succeeds. An OBJ file's material library leaves its
// folder in libraryFolder.
bool readForeignModel(const std::u16string& extension, std::u16string_view path,
                      std::uint32_t flags, const LoadSource& source,
                      const ModelReaderTable& readers, ModelDataInterface& model,
                      std::u16string& libraryFolder) {
    if (extension == u".rxmodel") {
        const RRef<RMemBlock> block = source.read(path);
        if (!block)
            return true;
        return readers.readExchangeModel && readers.readExchangeModel(block, model);
    }
    if (extension == u".lwo") {
        const RRef<RMemBlock> block = source.read(path);
        if (!block)
            return true;
        return readers.readLightWave &&
               readers.readLightWave(model, block->data(), block->size(), flags);
    }
    if (!readers.readObj)
        return false;
    const RRef<RMemBlock> block = source.read(path);
    if (!block)
        return false;
    // The reader returns the name of the material library, empty when there is none to read. In
    // that case the load succeeds with the geometry alone.
    const std::u16string library =
        readers.readObj(model, block->data(), block->size(), path, flags);
    if (library.empty())
        return true;
    // The library name is resolved against the OBJ file's folder. An empty result skips the read
    // and fails the load, just as an unreadable library does.
    const std::u16string libraryPath = resolveResourcePath(directoryOf(path), library);
    const RRef<RMemBlock> mtl = libraryPath.empty() ? nullptr : source.read(libraryPath);
    if (!mtl || !readers.readMtl)
        return false;
    // Has to follow readObj, since the groups carry only material names until the library is read.
    readers.readMtl(model, mtl->data(), mtl->size());
    libraryFolder = directoryOf(libraryPath);
    return true;
}

// The picture at path (or, with the ".rtx" flag, the ".rtx" file beside it); null when it
// cannot be had.
RRef<RTexture> loadTextureFile(std::u16string path, const TextureOptions& options,
                               const LoadSource& source) {
    int formatIndex = options.formatIndex;
    // The flag replaces both the extension and the caller's format index, so "wall.png" is looked
    // for as "wall.rtx" with TEXTURE_FORMAT_INDEX_OWN.
    if (options.flags & MODEL_LOAD_RTX_TEXTURES) {
        path = joinPath(directoryOf(path), fileStem(path) + u".rtx", u"/");
        formatIndex = TEXTURE_FORMAT_INDEX_OWN;
    }
    return loadTexture(path, formatIndex, options.directDecode, source.openMode, source.archive,
                       source.body);
}

// The texture of one record: black for an empty path, else its picture, looked for beside the
// material library first when there is one, then beside the model; null when it cannot be had
// or its path is refused in both.
RRef<RTexture> loadRecordTexture(const ModelTextureRecord& record, const TextureOptions& options,
                                 const LoadSource& source) {
    // Returns before the filter and wrap are applied, so a record without a path does not alter
    // the graphics system's black texture.
    if (record.path.empty()) {
        RGraphicsSystem* graphics = graphicsSystem();
        return graphics ? graphics->blackTexture() : nullptr;
    }
    RRef<RTexture> texture;
    std::u16string tried;
    if (!options.libraryFolder.empty()) {
        tried = resolveResourcePath(options.libraryFolder, record.path);
        if (!tried.empty())
            texture = loadTextureFile(tried, options, source);
    }
    if (!texture) {
        const std::u16string path = resolveResourcePath(options.folder, record.path);
        // With the library in the model's own folder both lookups resolve to the same path, and
        // the comparison saves repeating a load that has just failed. Without a library, tried is
        // empty and any non-empty path passes.
        if (!path.empty() && path != tried)
            texture = loadTextureFile(path, options, source);
    }
    if (texture) {
        std::lock_guard<kq::platform::RecursiveMutex> guard(textureLock());
        texture->setFilter(record.filter);
        texture->setWrap(record.wrap);
    }
    return texture;
}

// Loads each record a group names once, then adds every group's node under parent.
void buildForeignNodes(ModelDataInterface& model, RNode& parent, const TextureOptions& options,
                       const LoadSource& source, int forcedShaderSlot) {
    const std::int32_t groups = model.groupCount();
    std::set<const ModelTextureRecord*> tried;
    for (std::int32_t group = 0; group < groups; ++group) {
        ModelTextureRecord* record = model.groupTexture(group);
        // A loaded record is skipped by its texture, a failed one by the set. If three groups
        // share a record whose picture is missing, the first group tries it and the other two find
        // it already in the set.
        if (!record || record->texture || !tried.insert(record).second)
            continue;
        record->texture = loadRecordTexture(*record, options, source);
    }
    const int preset = alphaPresetFromFlags(options.flags);
    for (std::int32_t group = 0; group < groups; ++group) {
        // A group that yields no node is left out without failing the load, so a model can succeed
        // with fewer nodes than groups, or with none.
        RRef<RMeshNode> node = model.buildMeshNode(group, nullptr, forcedShaderSlot, preset);
        if (node)
            parent.addChild(node);
    }
}

} // namespace

// The blend flag wins when both are set: the result is then 1, not 8.
int alphaPresetFromFlags(std::uint32_t flags) {
    if (flags & MODEL_LOAD_ALPHA_BLEND)
        return 1;
    if (flags & MODEL_LOAD_ALPHA_MASK)
        return 8;
    return NO_ALPHA_PRESET;
}

bool loadModel(std::u16string_view path, std::uint32_t flags, RNode& parent, int formatIndex,
               bool directDecode, std::uint32_t openMode, const RRef<RMemBlock>& archive,
               int forcedShaderSlot, int heapId, RTextureServer* cache, RFile* body) {
    const std::u16string extension = lowerFileExtension(path);
    const LoadSource source{openMode, archive, body, heapId};
    TextureOptions options{directoryOf(path), flags, formatIndex, directDecode, {}};
    if (extension == u".rmdl")
        return loadRmdl(path, parent, options, source, forcedShaderSlot, cache);
    // readForeignModel treats whatever is not ".rxmodel" or ".lwo" as OBJ, so other extensions
    // must be turned away here.
    if (extension != u".rxmodel" && extension != u".lwo" && extension != u".obj")
        return false;
    const ModelReaderTable readers = registeredModelReaders();
    std::unique_ptr<ModelDataInterface> model =
        readers.createModelData ? readers.createModelData() : nullptr;
    // Fills options.libraryFolder as a side effect, which buildForeignNodes then reads through
    // options.
    if (!model ||
        !readForeignModel(extension, path, flags, source, readers, *model, options.libraryFolder))
        return false;
    buildForeignNodes(*model, parent, options, source, forcedShaderSlot);
    return true;
}

// An ".rscn" file is loaded by one further call, with its own bytes as the archive and no body.
// The inner name ends in ".rxscene", so the recursion stops there.
RRef<RNode> loadScene(std::u16string_view path, int formatIndex, bool directDecode,
                      std::uint32_t openMode, const RRef<RMemBlock>& archive,
                      std::uint32_t sceneFlags, int heapId, RFile* body, bool* incomplete) {
    const std::u16string extension = lowerFileExtension(path);
    if (extension != u".rxscene" && extension != u".rscn")
        return nullptr;
    const RRef<RMemBlock> block =
        loadFileToMemBlock(path, heapId, MODEL_FILE_ALIGNMENT, openMode, archive, body);
    if (!block)
        return nullptr;
    // The archive holds the scene document and everything it names.
    if (extension == u".rscn")
        return loadScene(u"/index.rxscene", formatIndex, directDecode, openMode, block, sceneFlags,
                         heapId, nullptr, incomplete);
    const RVariant document = parseValueDocument(block);
    if (!document)
        return nullptr;
    const ModelReaderTable readers = registeredModelReaders();
    std::unique_ptr<SceneDataInterface> scene =
        readers.createSceneData ? readers.createSceneData() : nullptr;
    if (!scene || !scene->read(document))
        return nullptr;
    const SceneBuildSource source{directoryOf(path), formatIndex, directDecode, sceneFlags,
                                  openMode,          archive,     heapId,       body};
    RRef<RNode> root = scene->build(source);
    // Written only once a build has run, even if that build gave no root; the earlier null returns
    // leave the caller's value untouched, so it should be initialised beforehand.
    if (incomplete)
        *incomplete = scene->buildIncomplete();
    return root;
}
