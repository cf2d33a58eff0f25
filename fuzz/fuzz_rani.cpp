// Fuzz target: arbitrary bytes, raw and (when they are an "RZ" block) inflated, through the
// animation data's validation; an accepted file has every cell that a frame of an anime names
// looked up, its palettes taken, uploaded into a small texture (twice, the second time mostly
// finding it there) and built into a mesh, with a page cache small enough to keep evicting. The
// data lives in an exact-size buffer, so any read past it is an AddressSanitizer fault.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/mem_block.h"
#include "engine/core/rz_block.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"
#include "fuzz/fuzz_meshes.h"
#include "game/battle/rani_format.h"
#include "game/battle/rani_loader.h"

namespace {

constexpr std::size_t FUZZ_RANI_MAX_BYTES = 1 << 18;
constexpr std::uint32_t FUZZ_RANI_MAX_ANIMES = 256;
constexpr std::uint32_t FUZZ_RANI_MAX_FRAMES = 128;
// Pages of at most this many pixels get a texture of their own size.
constexpr std::uint32_t FUZZ_RANI_MAX_PAGE_PIXELS = 64 * 64;

FUZZ_HARNESS_CODE void checkFuzzedPalette(const std::uint8_t* palette) {
    if (!palette)
        __builtin_trap();
    volatile std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < RANI_PALETTE_BYTES; ++i)
        sum = static_cast<std::uint8_t>(sum + palette[i]);
    (void)sum;
}

void fuzzRaniData(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy: the loader writes two header fields into its data, as a load does.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size == 0 ? 1 : size]);
    if (size != 0)
        std::memcpy(copy.get(), data, size);
    const RRef<VOXA_RRaniLoader8888> loader(new VOXA_RRaniLoader8888);
    if (!loader->adoptLoadedData(
            RMemBlock_unsafe::create(copy.get(), static_cast<std::uint32_t>(size)))) {
        if (loader->isLoaded() || loader->errorCode() != VOXA_RRaniLoader8888::ERROR_BAD_DATA)
            __builtin_trap();
        return;
    }
    RRef<RTexture> texture;
    if (std::uint32_t(loader->pageWidth()) * loader->pageHeight() <= FUZZ_RANI_MAX_PAGE_PIXELS)
        texture = loader->createPageTexture();
    // What the page texture holds, as a slot keeps it.
    RaniSlotPicture held;
    RRef<RTexture> fixed(new RTexture);
    if (fixed && !fixed->create(16, 16, 16, 16, 1, true))
        fixed.reset();
    const RRef<RMesh> mesh = loader->createCellMesh();

    std::uint32_t animes = 0;
    if (loader->data()) {
        const std::uint32_t table = readLe32(loader->data() + RANI_HEADER_ANIME_TABLE);
        animes = readLe16(loader->data() + table);
    }
    if (animes > FUZZ_RANI_MAX_ANIMES)
        animes = FUZZ_RANI_MAX_ANIMES;
    // What a cell does on a layer (its palette, upload and mesh) depends on the cell, the layer
    // and the data alone, and the frames of a file name the same few cells again and again: each
    // cell is taken once a layer.
    static std::bitset<2 * 65536>* const taken = new std::bitset<2 * 65536>;
    taken->reset();
    for (std::uint32_t id = 0; id <= animes; ++id) { // one past the table too
        const std::uint32_t count = loader->animeFrameCount(static_cast<std::uint16_t>(id));
        const std::uint32_t frames = count < FUZZ_RANI_MAX_FRAMES ? count : FUZZ_RANI_MAX_FRAMES;
        for (std::uint32_t f = 0; f <= frames; ++f) {
            for (int layer = 0; layer < 2; ++layer) {
                const std::uint16_t cell = loader->cellOf(static_cast<std::uint16_t>(id),
                                                          static_cast<std::uint16_t>(f), layer);
                if (f == count && cell != RANI_NO_CELL)
                    __builtin_trap(); // past the last frame
                const std::size_t key = std::size_t(layer) << 16 | cell;
                if (taken->test(key))
                    continue;
                taken->set(key);
                const std::uint8_t* palette = loader->paletteOf(cell, layer);
                checkFuzzedPalette(palette);
                const bool usable = loader->usableCell(cell) != nullptr;
                // The same cell again, its rectangles (mostly) found there already.
                if (texture && loader->uploadCell(texture.get(), cell, palette, &held) &&
                    !loader->uploadCell(texture.get(), cell, palette, &held))
                    __builtin_trap();
                if (fixed)
                    loader->uploadCell(fixed.get(), cell, palette);
                if (mesh) {
                    if (loader->buildCellMesh(mesh.get(), cell) != usable)
                        __builtin_trap();
                    checkMeshIndices(*mesh);
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    ensureFuzzGraphicsState();
    // A bound of a few small pages, so that the page cache keeps evicting.
    raniPageCacheLimit = 48 << 10;
    if (size > FUZZ_RANI_MAX_BYTES)
        return 0;
    fuzzRaniData(data, size);
    // Wrapped as one "RZ" block, as a whole compressed file arrives: inflated, then the same.
    if (isRZBytes(data, size)) {
        const std::uint32_t stored = rzUncompressedSize(data, size);
        if (stored != 0 && stored <= FUZZ_RANI_MAX_BYTES * 4) {
            std::unique_ptr<std::uint8_t[]> inflated(new std::uint8_t[stored]);
            if (inflateRZInto(inflated.get(), stored, data, size))
                fuzzRaniData(inflated.get(), stored);
        }
    }
    releaseAllUnusedTextures();
    purgeUnusedVertexBuffers();
    purgeUnusedIndexBuffers();
    return 0;
}
