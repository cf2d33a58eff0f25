// Fuzz target: texture description lists loaded from an archive in memory. The input is one
// data document that is both the memfs archive holding the pictures and the model document
// whose "texture" list names them (against the folder "/stage"); every element is loaded, with
// and without a texture cache, and the textures that come back carry the element's settings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/mem_block.h"
#include "engine/core/value_document.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_description.h"
#include "engine/render/texture_server.h"
#include "fuzz/fuzz_heaps.h"

namespace {

constexpr std::size_t MAX_DOCUMENT_BYTES = 1 << 15;

// The graphics state with its default resources; GL calls are no-ops without a context.
void ensureGraphicsState() {
    static RGraphicsSystem* graphics = [] {
        auto* g = new RGraphicsSystem;
        g->setTextureReleaseDelay(1);
        g->initResources(nullptr);
        return g;
    }();
    (void)graphics;
}

// Through a cache, elements naming one picture share its texture and the last one's settings,
// so only the count is checked then.
void checkTextures(const RVariant& document, const std::vector<RRef<RTexture>>& textures,
                   bool shared) {
    const RVariant list = document.get(u"texture");
    if (textures.size() != (list.isArray() ? list.arraySize() : 0))
        __builtin_trap();
    for (std::uint32_t i = 0; !shared && i < textures.size(); ++i) {
        const TextureDescription description = readTextureDescription(list.get(i));
        if (!textures[i] || description.filePath.empty())
            continue; // the black texture keeps its own settings
        if (textures[i]->filter() != description.filter || textures[i]->wrap() != description.wrap)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureGraphicsState();
    if (size > MAX_DOCUMENT_BYTES)
        return 0;
    RRef<RMemBlock> archive = fuzzInputBlock(data, size, 4);
    if (!archive)
        return 0;
    const RVariant document = parseValueDocument(archive);
    if (!document)
        return 0;
    // The format index the caller asks for: the input's length picks one of the first few.
    const int formatIndex = static_cast<int>(size % 4);
    checkTextures(document,
                  loadTextureDescription(document, u"/stage", formatIndex, true,
                                         FILE_MODE_SOURCE_BASE, archive, nullptr, nullptr),
                  false);
    {
        RRef<RTextureServer> cache(new RTextureServer);
        if (cache)
            checkTextures(document,
                          loadTextureDescription(document, u"/stage", formatIndex, size % 8 < 4,
                                                 FILE_MODE_SOURCE_BASE, archive, nullptr,
                                                 cache.get()),
                          true);
    }
    releaseAllUnusedTextures();
    return 0;
}
