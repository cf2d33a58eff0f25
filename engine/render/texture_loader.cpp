/*
 * Reads a picture file whole and decodes it into a new texture, or decodes a block already in
 * memory to its unconverted pixels. The two paths are separate: loadTexture hands the file's bytes
 * to the texture, which does its own decoding.
 */
#include "engine/render/texture_loader.h"

#include "engine/core/file_loader.h"
#include "engine/core/heap_table.h"
#include "engine/render/graphics_system.h"

namespace {

constexpr std::uint32_t TEXTURE_FILE_ALIGNMENT = 4;

} // namespace

RRef<RMemBlock> decodeImageFromMemBlock(const RRef<RMemBlock>& block, ImageBuffer& out,
                                        RRef<RImageFileReader>* reader) {
    RRef<RImageFileReader> opened = createImageReader(block);
    if (!opened)
        return nullptr;
    // Handed over before decoding, so the caller holds the reader even when a failed decode
    // returns null.
    if (reader)
        *reader = opened;
    if (opened->needsDecode() && !opened->decode(MAIN_HEAP_ID))
        return nullptr;
    return opened->getImage(out);
}

RRef<RTexture> loadTexture(std::u16string_view path, int formatIndex, bool directDecode,
                           std::uint32_t openMode, const RRef<RMemBlock>& archive, RFile* body) {
    if (path.empty()) {
        RGraphicsSystem* graphics = graphicsSystem();
        return graphics ? graphics->blackTexture() : nullptr;
    }
    RRef<RMemBlock> block =
        loadFileToMemBlock(path, MAIN_HEAP_ID, TEXTURE_FILE_ALIGNMENT, openMode, archive, body);
    if (!block)
        return nullptr;
    RRef<RTexture> texture(new RTexture);
    if (!texture)
        return nullptr;
    texture->createFromImageData(block, formatIndex, directDecode);
    // The pixel buffer, not the result of the call above, decides whether the load succeeded.
    return texture->pixelBuffer() ? texture : nullptr;
}
