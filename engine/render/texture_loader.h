// Textures loaded by path: the whole file is read and decoded into a new texture on every call.
// Sharing between models is the texture cache's business (RTextureServer), not this loader's.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/image_buffer.h"
#include "engine/render/image_reader.h"
#include "engine/render/texture.h"

class RFile;

// Decodes an encoded picture (RTEX, BMP, TGA, PNG or JPEG, told by its first bytes) without
// converting its pixels: the block that owns them, with out describing them; the reader used
// goes to *reader when given. Null when no reader takes the block or decoding fails.
RRef<RMemBlock> decodeImageFromMemBlock(const RRef<RMemBlock>& block, ImageBuffer& out,
                                        RRef<RImageFileReader>* reader = nullptr);

// A new texture from the picture at path (an entry of archive when one is given), its kind
// told by its first bytes whatever the extension. formatIndex is a texture format index
// (TEXTURE_FORMAT_INDEX_OWN for the file's own format); the open mode's access bits are
// replaced by read. An empty path answers the graphics state's black texture (shared, not
// new). Null when the file cannot be read or decoded.
RRef<RTexture> loadTexture(std::u16string_view path, int formatIndex, bool directDecode,
                           std::uint32_t openMode, const RRef<RMemBlock>& archive = nullptr,
                           RFile* body = nullptr);
