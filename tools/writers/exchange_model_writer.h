// Exchange model documents ("kqlib/exchange-3d-model") as data trees, for the tests and the
// content generator: a model described field by field, then encoded as JSON or RSON. Every
// record takes extra keys that replace or add to the ones written, so fixtures can give a key
// another type than the one the reader expects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "tools/writers/document_writer.h"

// Keys written after the standard ones of a table (a key written twice keeps the later value).
using ExtraKeys = std::vector<std::pair<std::u16string, RVariant>>;

struct ExchangeModelMaterial {
    std::optional<std::u16string> name = u"material"; // absent when empty
    std::vector<std::int32_t> textureIds;
    // Written as given (any length); an empty list leaves the key out.
    std::vector<float> ambient{0.5f, 0.5f, 0.5f, 1.0f};
    std::vector<float> diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> specular{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<float> emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
    ExtraKeys extra;
};

struct ExchangeModelTexture {
    std::u16string filePath;
    ExtraKeys extra;
};

struct ExchangeModelBone {
    std::u16string name;
    std::vector<float> base{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // row by row
    ExtraKeys extra;
};

// One polygon group; the streams are flat lists as the document stores them.
struct ExchangeModelGroup {
    std::optional<std::u16string> name = u"group";
    std::optional<std::int32_t> vertexCount; // absent: positions / 3
    std::int32_t materialId = 0;
    std::optional<float> alpha = 1.0f;
    std::u16string blendMode; // empty: the key is left out
    std::vector<float> positions;
    std::vector<float> normals; // empty: the key is left out, as are empty set lists
    std::vector<std::vector<float>> colorSets;
    std::vector<std::vector<float>> texCoordSets;
    std::vector<std::vector<float>> weightSets;
    std::vector<std::vector<std::int32_t>> boneIdSets;
    std::vector<std::int32_t> indices;
    ExtraKeys infoExtra;
    ExtraKeys extra;
};

struct ExchangeModel {
    std::vector<ExchangeModelMaterial> materials;
    std::vector<ExchangeModelTexture> textures;
    std::vector<ExchangeModelBone> bones;
    std::vector<ExchangeModelGroup> groups;
    ExtraKeys extra; // "@version" "100", "bone" 5 and the like
};

// The model's data tree: "@fileType", "@version" 100 and the four arrays.
RVariant exchangeModelTree(const ExchangeModel& model);
// The tree encoded in the form asked for; null when encoding fails.
RRef<RMemBlock> encodeExchangeModel(const ExchangeModel& model, DocumentForm form);
