// Texture description lists: the "texture" member of a model document, an array of tables
// {"filePath", "filter", "wrap"} naming the pictures that the document's meshes use by index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"

class RFile;
class RTextureServer;

// One element of a description list as written: a missing value reads as the text "null".
struct TextureDescription {
    std::u16string filePath;
    std::uint8_t filter = RTexture::FILTER_LINEAR;
    std::uint8_t wrap = RTexture::WRAP_REPEAT;
};

// "NEAREST" -> nearest, any other text linear; "REPEAT" -> 0, "CLAMP" -> 1, "MIRROR" -> 2, any
// other text 0. Names are compared exactly.
std::uint8_t textureFilterFromName(std::u16string_view name);
std::uint8_t textureWrapFromName(std::u16string_view name);
TextureDescription readTextureDescription(const RVariant& element);

// TEXTURE_FORMAT_INDEX_OWN for a path whose lower-cased extension is ".rtex" or ".rtx", else
// the caller's format index.
int textureFormatIndexForPath(std::u16string_view path, int formatIndex);

// One texture per element of document["texture"], in order; an entry is null where its picture
// cannot be found, read or decoded, or its path is refused (see resolveResourcePath). An empty
// "filePath" gives the graphics state's black texture, left as it is; every other texture gets
// the element's filter and wrap. With a cache, a path already cached (by its 8-bit narrowed
// form) shares that texture and a freshly loaded one is added. Not an array: no entries.
std::vector<RRef<RTexture>> loadTextureDescription(const RVariant& document,
                                                   std::u16string_view folder, int formatIndex,
                                                   bool directDecode, std::uint32_t openMode,
                                                   const RRef<RMemBlock>& archive, RFile* body,
                                                   RTextureServer* cache);
