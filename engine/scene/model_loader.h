// Models and scenes loaded by path, the reader chosen by the lower-cased extension: ".rmdl"
// documents are read here; exchange models (".rxmodel"), LightWave objects (".lwo"), OBJ files
// with their MTL library (".obj") and exchange scenes (".rxscene", or a ".rscn" archive holding
// "/index.rxscene") go to the registered readers (model_readers.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"

class RFile;
class RNode;
class RTextureServer;

// Model load flags.
// Each texture an exchange, LightWave or OBJ model names is replaced by the ".rtx" file of the
// same stem in the same folder, read in its own format.
constexpr std::uint32_t MODEL_LOAD_RTX_TEXTURES = 0x10;
// Meshes whose texture carries alpha get blend preset 1; without it, MODEL_LOAD_ALPHA_MASK
// gives preset 8 instead.
constexpr std::uint32_t MODEL_LOAD_ALPHA_BLEND = 0x20;
constexpr std::uint32_t MODEL_LOAD_ALPHA_MASK = 0x40;

// The blend preset the flags ask for on alpha textures, 0xFF for none.
int alphaPresetFromFlags(std::uint32_t flags);

// Adds the model's mesh nodes under parent. Paths are virtual paths, or entries of archive
// when one is given; the file bytes go to heapId. Texture paths inside a model are resolved
// against the model file's folder (resolveResourcePath); those of an OBJ file's material
// library against the library's folder first, then the model's. Only ".rmdl" texture
// descriptions share textures through cache (may be null). False for an unknown extension, a
// missing ".rmdl" or ".obj" file (or its material library), a document that is not one, a
// reader that refuses the file or is not registered; an ".rxmodel" or ".lwo" file that cannot
// be read loads nothing and answers true.
bool loadModel(std::u16string_view path, std::uint32_t flags, RNode& parent, int formatIndex,
               bool directDecode, std::uint32_t openMode, const RRef<RMemBlock>& archive,
               int forcedShaderSlot, int heapId, RTextureServer* cache, RFile* body = nullptr);

// The root node of the scene at path, or null. *incomplete (when given) tells whether any node
// of the scene failed to build.
RRef<RNode> loadScene(std::u16string_view path, int formatIndex, bool directDecode,
                      std::uint32_t openMode, const RRef<RMemBlock>& archive,
                      std::uint32_t sceneFlags, int heapId, RFile* body = nullptr,
                      bool* incomplete = nullptr);
