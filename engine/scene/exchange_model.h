// The exchange model document ("kqlib/exchange-3d-model", version 100, ".rxmodel"): a value
// document in JSON or RSON whose materials, textures, bones and polygon groups are read into
// ModelData with the document's loose typing (numbers may be strings, missing values read 0).
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "engine/scene/model_data.h"

inline constexpr char16_t EXCHANGE_MODEL_FILE_TYPE[] = u"kqlib/exchange-3d-model";
constexpr std::int32_t EXCHANGE_MODEL_VERSION = 100;

// Parses the block (JSON or RSON) and reads it with readExchangeModelDocument. False when the
// block is no such document, or when model is not a ModelData.
bool readExchangeModel(const RRef<RMemBlock>& block, ModelDataInterface& model);

// Clears the model data and reads the document into it; true when all of it was read. False
// for another file type or version, a material without "name", a texture without "filePath",
// a bone without "boneName", a group without "info" or "info"."name", or a record that cannot
// be added; what was read before stays in the model data. Each group's vertex count is capped
// by its position stream and by ModelData::MAX_GROUP_VERTICES before anything is allocated.
bool readExchangeModelDocument(ModelData& model, const RVariant& document);
