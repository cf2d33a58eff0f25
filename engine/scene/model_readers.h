// The seam between the model and scene loaders and the readers of the exchange, LightWave and
// OBJ formats, which the scene graph provides: the loaders see the model data and the scene
// data only through the interfaces below, and call the readers through a table that the scene
// graph registers at start-up. A reader that is not registered makes its load fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"

class RFile;
class RMeshNode;
class RNode;

// A texture a model names: its path as the file gives it, the loaded texture (null until the
// model loader loads it) and the sampler settings the model asks for.
struct ModelTextureRecord {
    std::u16string path;
    RRef<RTexture> texture;
    std::uint8_t filter = RTexture::FILTER_LINEAR;
    std::uint8_t wrap = RTexture::WRAP_REPEAT;
};

// What the model loader uses of the model data that a reader fills.
class ModelDataInterface {
public:
    virtual ~ModelDataInterface() = default;
    virtual std::int32_t groupCount() const = 0;
    // The texture record of the group's material (its first texture id), or null when the
    // group, its material or the record does not exist.
    virtual ModelTextureRecord* groupTexture(std::int32_t group) = 0;
    // The mesh node of one group (its texture unless textureOverride is given), or null.
    // forcedShaderSlot 0 lets the group's content choose; alphaPreset 0xFF leaves the blend
    // preset alone, another value is set when the texture carries alpha.
    virtual RRef<RMeshNode> buildMeshNode(std::int32_t group, const RRef<RTexture>& textureOverride,
                                          std::int32_t forcedShaderSlot, int alphaPreset) = 0;
};

// Where a scene build reads the models and textures its scene names.
struct SceneBuildSource {
    std::u16string folder; // of the scene file; relative names are resolved against it
    int formatIndex = TEXTURE_FORMAT_INDEX_OWN;
    bool directDecode = true;
    std::uint32_t sceneFlags = 0;
    std::uint32_t openMode = 0;
    RRef<RMemBlock> archive;
    int heapId = 0;
    RFile* body = nullptr;
};

// What the scene loader uses of an exchange scene's data.
class SceneDataInterface {
public:
    virtual ~SceneDataInterface() = default;
    // Reads a parsed scene document; false when it is not one.
    virtual bool read(const RVariant& document) = 0;
    // The scene's root node built from what read took in, or null.
    virtual RRef<RNode> build(const SceneBuildSource& source) = 0;
    // Whether any node failed to build in the last build.
    virtual bool buildIncomplete() const = 0;
};

// The readers' entry points; an empty one is a reader that is not there.
struct ModelReaderTable {
    std::function<std::unique_ptr<ModelDataInterface>()> createModelData;
    // Parses the block as an exchange model document into the model data.
    std::function<bool(const RRef<RMemBlock>& block, ModelDataInterface& model)> readExchangeModel;
    // Reads an LWO2 file; flags are the model load flags.
    std::function<bool(ModelDataInterface& model, const std::uint8_t* data, std::size_t size,
                       std::uint32_t flags)>
        readLightWave;
    // Parses OBJ text and answers the path of the material library it names (empty for none).
    std::function<std::u16string(ModelDataInterface& model, const std::uint8_t* data,
                                 std::size_t size, std::u16string_view path, std::uint32_t flags)>
        readObj;
    // Parses MTL text into the same model data.
    std::function<void(ModelDataInterface& model, const std::uint8_t* data, std::size_t size)>
        readMtl;
    std::function<std::unique_ptr<SceneDataInterface>()> createSceneData;
};

// Installs the table (replacing the previous one); an empty table withdraws every reader.
void registerModelReaders(ModelReaderTable table);
// The readers the scene graph provides, as the program registers them at start-up; a format
// whose reader is still to come keeps an empty entry.
ModelReaderTable builtInModelReaders();
// A copy of the registered table.
ModelReaderTable registeredModelReaders();
