// Cells written as the rectangles their parts show: inside those rectangles the slot textures
// hold exactly what writing the whole page gave (the whole-page writer is kept here as the
// reference), for every cell of every generated fighter, through the loader and through the
// player's slots (whose meshes hold the cell's quads); a cell change uploads only its rectangle and
// a reused page expands nothing; the page cache keeps to its bound, oldest first, and gives its
// heap back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/core/rz_block.h"
#include "engine/render/image_buffer.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "game/battle/character_assets.h"
#include "game/battle/frame_data_player.h"
#include "tests/battle/rani_test_data.h"
#include "tools/content/fighter_content.h"

namespace rani_cell_rects_tests {

using namespace rani_test_data;

// The whole-page writer the slots used before cells were written by their rectangles: the
// page's whole data through the palette, copied, inflated or converted into the texture.
bool referencePaletteUpload(RTexture& texture, const std::uint8_t* page, std::uint32_t size,
                            std::uint16_t width, std::uint16_t height,
                            const std::uint8_t* palette) {
    const std::uint32_t format = texture.pixelFormat();
    const std::uint32_t pixelBytes = texture.bitsPerPixel() / 8;
    if (std::uint64_t(width) * height > size)
        return false;
    std::uint8_t table[RANI_PALETTE_COLOURS * 4];
    for (std::uint32_t i = 0; i < RANI_PALETTE_COLOURS; ++i) {
        const std::uint8_t* c = palette + 4 * i;
        writePaletteEntry(table, i, c[3], c[2], c[1], c[0], false, format);
    }
    std::uint8_t* pixels = texture.pixelBuffer();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = page + std::uint64_t(y) * width;
        std::uint8_t* out = pixels + std::uint64_t(y) * texture.rowPitch();
        for (std::uint32_t x = 0; x < width; ++x, out += pixelBytes)
            std::memcpy(out, table + std::uint32_t(in[x]) * pixelBytes, pixelBytes);
    }
    return true;
}

bool referenceUploadCell(const VOXA_RRaniLoader8888& l, RTexture& texture, std::uint16_t cell,
                         const std::uint8_t* palette) {
    const std::uint8_t* record = l.usableCell(cell);
    if (!record)
        return false;
    const std::uint8_t* entry = l.pageEntry(readLe16(record + RANI_CELL_PAGE));
    const std::uint32_t offset = readLe32(entry + RANI_PAGE_DATA_OFFSET);
    const std::uint32_t size = readLe32(entry + RANI_PAGE_DATA_SIZE);
    const std::uint32_t pageFormat = readLe32(entry + RANI_PAGE_FORMAT);
    const std::uint16_t width = readLe16(entry + RANI_PAGE_WIDTH);
    const std::uint16_t height = readLe16(entry + RANI_PAGE_HEIGHT);
    if (width != texture.textureWidth() || height != texture.textureHeight() ||
        std::uint64_t(offset) + size > l.loadedSize())
        return false;
    const std::uint8_t* pixels = l.data() + offset;
    const auto capacity = static_cast<std::uint32_t>(texture.bufferSize());
    if (pageFormat == texture.pixelFormat()) {
        std::memcpy(texture.pixelBuffer(), pixels, std::min(size, capacity));
    } else if (pageFormat == RANI_FORMAT_PALETTE_16 || pageFormat == RANI_FORMAT_PALETTE_32) {
        return referencePaletteUpload(texture, pixels, size, width, height, palette);
    } else if (pageFormat & RANI_PAGE_RZ_BIT) {
        const std::uint32_t stored = rzUncompressedSize(pixels, size);
        if ((pageFormat & ~RANI_PAGE_RZ_BIT) != texture.pixelFormat() || stored == 0 ||
            stored > capacity)
            return false;
        return inflateRZInto(texture.pixelBuffer(), capacity, pixels, size);
    } else {
        ImageBuffer source;
        const std::uint32_t bytes = source.init(pageFormat, width, height);
        if (bytes == 0 || bytes > size)
            return false;
        source.pixels = const_cast<std::uint8_t*>(pixels);
        ImageBuffer destination;
        return texture.describePixels(destination) &&
               convertImage(destination, 0, 0, source, 0, 0, width, height, nullptr);
    }
    return true;
}

// The page texels a cell's quads sample: each part's rectangle and, since the linear filter
// weighs in the texel past each edge of the narrowed texture window, the texel around it,
// clipped to the page (a part off the page samples the clamped edge).
std::vector<RaniRect> cellRects(const VOXA_RRaniLoader8888& l, std::uint16_t cell) {
    std::vector<RaniRect> rects;
    const std::uint8_t* record = l.usableCell(cell);
    if (!record)
        return rects;
    const auto clamp = [](std::int64_t v, std::int64_t low, std::int64_t high) {
        return static_cast<std::uint16_t>(std::max(low, std::min(v, high)));
    };
    for (std::uint32_t i = 0; i < l.partSlots(); ++i) {
        const std::uint16_t n = readLe16(record + RANI_CELL_PARTS + 2 * i);
        if (n == RANI_END_OF_PARTS)
            break;
        const std::uint8_t* p = l.part(n);
        const std::int64_t u = readLe16(p), v = readLe16(p + 2);
        const std::int64_t w = readLe16(p + 8), h = readLe16(p + 10);
        const std::int64_t pw = l.pageWidth(), ph = l.pageHeight();
        RaniRect r;
        r.left = clamp(u - 1, 0, pw - 1);
        r.top = clamp(v - 1, 0, ph - 1);
        r.right = clamp(u + w + 1, r.left + 1, pw);
        r.bottom = clamp(v + h + 1, r.top + 1, ph);
        rects.push_back(r);
    }
    return rects;
}

// The first pixel (x, y) inside the cell's rectangles where the two textures differ; empty
// when they agree everywhere there.
std::string firstDifference(const VOXA_RRaniLoader8888& l, std::uint16_t cell, const RTexture& got,
                            const RTexture& expected) {
    const std::uint32_t pixelBytes = got.bitsPerPixel() / 8;
    for (const RaniRect& r : cellRects(l, cell))
        for (std::uint32_t y = r.top; y < r.bottom; ++y) {
            const std::size_t at =
                std::size_t(y) * got.rowPitch() + std::size_t(r.left) * pixelBytes;
            const std::size_t n = std::size_t(r.right - r.left) * pixelBytes;
            if (std::memcmp(got.pixelBuffer() + at, expected.pixelBuffer() + at, n) == 0)
                continue;
            for (std::uint32_t x = r.left; x < r.right; ++x) {
                const std::size_t p = std::size_t(y) * got.rowPitch() + std::size_t(x) * pixelBytes;
                if (std::memcmp(got.pixelBuffer() + p, expected.pixelBuffer() + p, pixelBytes))
                    return "cell " + std::to_string(cell) + " pixel " + std::to_string(x) + "," +
                           std::to_string(y);
            }
        }
    return {};
}

// Every cell an anime frame names on either layer, in anime order, each once.
std::vector<std::uint16_t> cellsShown(const VOXA_RRaniLoader8888& l) {
    const std::uint8_t* animes = l.data() + readLe32(l.header() + RANI_HEADER_ANIME_TABLE);
    std::vector<std::uint16_t> cells;
    for (std::uint16_t id = 0; id < readLe16(animes); ++id)
        for (std::uint16_t f = 0; f < l.animeFrameCount(id); ++f)
            for (int layer = 0; layer < 2; ++layer) {
                const std::uint16_t c = l.cellOf(id, f, layer);
                if (c != RANI_NO_CELL && std::find(cells.begin(), cells.end(), c) == cells.end())
                    cells.push_back(c);
            }
    return cells;
}

// The distinct .rani files of the generated fighters (every asset, every colour with a file of
// its own), with where they came from.
struct GeneratedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool firstOfAsset = false; // the other colours differ only in their palettes
};

std::vector<GeneratedFile> generatedFighterFiles() {
    std::vector<GeneratedFile> files;
    for (const int asset : generatedFighterAssets()) {
        for (int colour = 0; colour < CharacterAssetRecord::COLOUR_COUNT; ++colour) {
            const RRef<RMemBlock> block = makeFighterFile(asset, colour);
            if (!block)
                continue;
            std::vector<std::uint8_t> bytes(block->data(), block->data() + block->size());
            const bool seen = std::any_of(files.begin(), files.end(),
                                          [&](const GeneratedFile& f) { return f.bytes == bytes; });
            if (!seen)
                files.push_back(
                    {"asset " + std::to_string(asset) + " colour " + std::to_string(colour),
                     std::move(bytes), colour == 0});
        }
    }
    return files;
}

class RaniCellRects : public RaniGraphicsTest {
protected:
    static std::size_t animeHeapUsed() {
        return heapTable()->slots[ANIME_HEAP_ID]->getStats().usedBytes;
    }
    // Every byte 0x5A and nothing to upload.
    static void fill(RTexture& t) {
        std::memset(t.pixelBuffer(), 0x5A, static_cast<std::size_t>(t.bufferSize()));
        t.setUploadPending(false);
    }
    // The whole-page picture of the cell on the layer: written into a texture of the test's
    // own once for each page and palette (freed textures wait for their delay, and the whole
    // page is slow to write), for as long as the loader stays the same.
    const RTexture& reference(VOXA_RRaniLoader8888& l, std::uint16_t cell, int layer) {
        if (&l != m_referenceLoader) {
            m_references.clear();
            m_referenceLoader = &l;
        }
        const std::uint8_t* record = l.usableCell(cell);
        const std::uint16_t page = record ? readLe16(record + RANI_CELL_PAGE) : RANI_NO_PAGE;
        const std::uint8_t* palette = l.paletteOf(cell, layer);
        for (const Reference& r : m_references)
            if (r.page == page && std::memcmp(r.palette.data(), palette, RANI_PALETTE_BYTES) == 0)
                return *r.texture;
        Reference r{page, std::vector<std::uint8_t>(palette, palette + RANI_PALETTE_BYTES),
                    l.createPageTexture()};
        EXPECT_TRUE(r.texture && referenceUploadCell(l, *r.texture, cell, palette));
        m_references.push_back(std::move(r));
        return *m_references.back().texture;
    }
    void TearDown() override {
        forgetReferences();
        RaniGraphicsTest::TearDown();
    }

    // Before the loader of the references goes (another may take its address).
    void forgetReferences() {
        m_references.clear();
        m_referenceLoader = nullptr;
    }

    struct Reference {
        std::uint16_t page;
        std::vector<std::uint8_t> palette;
        RRef<RTexture> texture;
    };
    const VOXA_RRaniLoader8888* m_referenceLoader = nullptr;
    std::vector<Reference> m_references;
};

TEST_F(RaniCellRects, GeneratedFightersShowWhatTheWholePageGave) {
    const std::vector<GeneratedFile> files = generatedFighterFiles();
    ASSERT_GE(files.size(), generatedFighterAssets().size());
    const std::int8_t tints[] = {0, -8, 5};
    for (const GeneratedFile& file : files) {
        const RaniRawBytes raw(file.bytes);
        ASSERT_TRUE(raw.accepted) << file.name;
        VOXA_RRaniLoader8888& l = *raw.loader;
        const std::vector<std::uint16_t> cells = cellsShown(l);
        ASSERT_FALSE(cells.empty()) << file.name;

        // Through the loader: one texture and its record take every cell in turn.
        for (int layer = 0; layer < 2; ++layer) {
            const RRef<RTexture> t = l.createPageTexture();
            ASSERT_TRUE(t);
            RaniSlotPicture held;
            for (const std::uint16_t cell : cells) {
                ASSERT_TRUE(l.uploadCell(t.get(), cell, l.paletteOf(cell, layer), &held));
                ASSERT_EQ(firstDifference(l, cell, *t, reference(l, cell, layer)), "")
                    << file.name << " layer " << layer;
            }
        }

        // Through the slots of a fighter's player: every anime played through under each
        // palette number and tint, both layers' current pictures checked after every update;
        // once per asset, since its colour files share their cells.
        if (!file.firstOfAsset) {
            forgetReferences();
            releaseAllUnusedTextures();
            continue;
        }
        FrameDataPlayer player;
        player.bind(raw.loader, nullptr, 6);
        const RRef<RMesh> fresh = l.createCellMesh();
        ASSERT_TRUE(fresh);
        const std::uint8_t* animes = l.data() + readLe32(l.header() + RANI_HEADER_ANIME_TABLE);
        int step = 0;
        for (std::uint16_t id = 0; id < readLe16(animes); ++id) {
            if (l.animeFrameCount(id) == 0)
                continue;
            player.animeId = id;
            for (std::uint16_t f = 0; f < l.animeFrameCount(id); ++f, ++step) {
                player.shownFrame = f;
                player.paletteNumber = static_cast<std::uint8_t>(step % 3);
                player.tintCode = tints[(step / 3) % 3];
                player.updateCells();
                player.pushSlotHistory();
                player.snapshotSlotHistory();
                // Without a layer-0 cell neither layer is written: the pictures stay.
                for (int layer = 0; layer < 2 && l.cellOf(id, f, 0) != RANI_NO_CELL; ++layer) {
                    const std::uint16_t cell = l.cellOf(id, f, layer);
                    if (cell == RANI_NO_CELL)
                        continue;
                    ASSERT_EQ(firstDifference(l, cell, *player.currentTexture(layer),
                                              reference(l, cell, layer)),
                              "")
                        << file.name << " anime " << id << " frame " << f << " layer " << layer;
                    // And the quads of the cell, as building its mesh anew gives them.
                    ASSERT_TRUE(l.buildCellMesh(fresh.get(), cell));
                    ASSERT_EQ(raniDrawnQuads(*player.currentMesh(layer)), raniDrawnQuads(*fresh))
                        << file.name << " anime " << id << " frame " << f << " layer " << layer;
                }
            }
        }
        player.releaseCells();
        forgetReferences();
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
    }
}

// A 256 x 256 page in a 4 x 4 grid of 64-pixel parts and a second page like it; cell k shows
// parts k and k + 8 of page 0 (two tiles a column apart), cell 8 part 5 of page 1, cell 9 part
// 0 of page 0 through palette 1, cell 10 a part reaching past the page's corner.
RaniDesc gridCharacter() {
    RaniDesc d;
    d.pageWidth = 256;
    d.pageHeight = 256;
    d.pixelFormat = 121;
    for (std::uint8_t first : {0, 77}) {
        RaniPageDesc page;
        page.width = 256;
        page.height = 256;
        for (std::uint32_t i = 0; i < 256u * 256u; ++i)
            page.pixels.push_back(static_cast<std::uint8_t>(i * 7 + i / 256 + first));
        d.pages.push_back(page);
    }
    for (std::uint16_t y = 0; y < 4; ++y)
        for (std::uint16_t x = 0; x < 4; ++x)
            d.parts.push_back(RaniPartDesc{static_cast<std::uint16_t>(x * 64),
                                           static_cast<std::uint16_t>(y * 64), 0, 0, 64, 64});
    d.parts.push_back(RaniPartDesc{200, 220, 0, 0, 100, 90}); // part 16: past the corner
    for (std::uint16_t k = 0; k < 8; ++k)
        d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {k, static_cast<std::uint16_t>(k + 8)}});
    d.cells.push_back(RaniCellDesc{1, 0, 0, 0, {5}});
    d.cells.push_back(RaniCellDesc{0, 1, 0, 0, {0}});
    d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {16}});
    RaniAnimeDesc anime;
    anime.loop = true;
    for (std::uint16_t k = 0; k < 11; ++k)
        anime.layer0.push_back(k);
    d.animes = {anime};
    d.palette0 = RaniPaletteTableDesc{false, {raniTestPalette(3), raniTestPalette(90)}, 0};
    return d;
}

TEST_F(RaniCellRects, ACellChangeUploadsItsRectangleAndAReusedPageExpandsNothing) {
    const RaniMemoryFile file(gridCharacter());
    ASSERT_TRUE(file.accepted);
    VOXA_RRaniLoader8888& l = *file.loader;
    const RRef<RTexture> t = l.createPageTexture();
    ASSERT_TRUE(t);
    t->upload(); // the texture's first, whole upload
    const std::uint64_t pageBytes = 256u * 256u * 4u;
    ASSERT_EQ(t->uploadedBytes(), pageBytes);

    // Cell 1: parts 1 and 9, (64, 0) to (128, 64) and (64, 128) to (128, 192), each with the
    // texel around it; the rectangle around them goes, and only the 64-pixel tiles under them
    // are expanded.
    RaniSlotPicture held;
    ASSERT_TRUE(l.uploadCell(t.get(), 1, l.paletteOf(1, 0), &held));
    const ImageRect pending = t->pendingUploadRect();
    EXPECT_EQ(std::vector<std::int32_t>({pending.left, pending.top, pending.right, pending.bottom}),
              std::vector<std::int32_t>({63, 0, 129, 193}));
    t->upload();
    EXPECT_EQ(t->uploadedBytes() - pageBytes, 66u * 193u * 4u);
    EXPECT_EQ(l.expandedPixels(), 12u * 64u * 64u) << "three tile columns, four rows";
    EXPECT_EQ(l.pageCache().count(), 1u);

    // Cell 1 into another texture: copied from the expanded page; cell 2 beside it expands
    // only the tile column it adds; and nothing at all is written when a slot holds the cell.
    const RRef<RTexture> other = l.createPageTexture();
    ASSERT_TRUE(other);
    ASSERT_TRUE(l.uploadCell(other.get(), 1, l.paletteOf(1, 0)));
    EXPECT_EQ(l.expandedPixels(), 12u * 64u * 64u) << "a reused page expands no pixel";
    ASSERT_TRUE(l.uploadCell(t.get(), 2, l.paletteOf(2, 0), &held));
    EXPECT_EQ(l.expandedPixels(), 16u * 64u * 64u);
    t->setUploadPending(false);
    ASSERT_TRUE(l.uploadCell(t.get(), 1, l.paletteOf(1, 0), &held));
    EXPECT_FALSE(t->uploadPending()) << "the slot holds cell 1 already";
    EXPECT_EQ(l.pageCache().count(), 1u);
    EXPECT_EQ(firstDifference(l, 1, *other, reference(l, 1, 0)), "");
    EXPECT_EQ(firstDifference(l, 2, *t, reference(l, 2, 0)), "");

    // The other palette of the same page is another expanded copy; and a part reaching past
    // the page writes only what lies on it.
    ASSERT_TRUE(l.uploadCell(t.get(), 9, l.paletteOf(9, 0), &held));
    EXPECT_EQ(l.pageCache().count(), 2u);
    EXPECT_EQ(firstDifference(l, 9, *t, reference(l, 9, 0)), "");
    ASSERT_TRUE(l.uploadCell(t.get(), 10, l.paletteOf(10, 0), &held));
    const ImageRect corner = t->pendingUploadRect();
    EXPECT_EQ(std::vector<std::int32_t>({corner.right, corner.bottom}),
              std::vector<std::int32_t>({256, 256}));
    EXPECT_EQ(firstDifference(l, 10, *t, reference(l, 10, 0)), "");
}

TEST_F(RaniCellRects, TheCacheFreesTheOldestPageFirstAndGivesItsHeapBack) {
    const std::size_t savedLimit = raniPageCacheLimit;
    const std::size_t heapBefore = animeHeapUsed();
    {
        // Room for two expanded pages of 256 x 256, not three.
        raniPageCacheLimit = 2 * (256u * 256u * 4u + 4096u);
        const RaniMemoryFile file(gridCharacter());
        ASSERT_TRUE(file.accepted);
        VOXA_RRaniLoader8888& l = *file.loader;
        const RRef<RTexture> t = l.createPageTexture();
        ASSERT_TRUE(t);
        const auto expandsOn = [&](std::uint16_t cell) {
            const std::uint64_t before = l.expandedPixels();
            EXPECT_TRUE(l.uploadCell(t.get(), cell, l.paletteOf(cell, 0)));
            EXPECT_EQ(firstDifference(l, cell, *t, reference(l, cell, 0)), "") << cell;
            return l.expandedPixels() != before;
        };
        // Page 0 in palette 0, page 1, page 0 in palette 1: the third pushes the first out.
        EXPECT_TRUE(expandsOn(0));
        EXPECT_TRUE(expandsOn(8));
        EXPECT_TRUE(expandsOn(9));
        EXPECT_EQ(l.pageCache().count(), 2u);
        EXPECT_LE(RaniPageCache::totalBytes(), raniPageCacheLimit);
        EXPECT_FALSE(expandsOn(8)) << "page 1 is kept";
        EXPECT_TRUE(expandsOn(0)) << "page 0 in palette 0 went first and is built again";
        EXPECT_FALSE(expandsOn(8));
        EXPECT_TRUE(expandsOn(9)) << "then page 0 in palette 1 was the oldest";
        EXPECT_GT(animeHeapUsed(), heapBefore);

        // A bound no page fits: the cell is expanded straight into the texture.
        raniPageCacheLimit = 1024;
        EXPECT_TRUE(expandsOn(3));
        EXPECT_EQ(l.pageCache().count(), 0u) << "the new bound emptied the cache";
    }
    raniPageCacheLimit = savedLimit;
    EXPECT_EQ(animeHeapUsed(), heapBefore);
    EXPECT_EQ(RaniPageCache::totalBytes(), 0u);
}

TEST_F(RaniCellRects, SlotsRewriteACellAfterTheirPictureWasCleared) {
    // The test character's anime 1: layer 1 shows cell 1 in frame 0 and nothing in frame 1.
    // With n = 0 the two slots alternate; a new look (palette number) writes both layers
    // again, so slot 1 takes cell 1, is cleared for an empty frame, and later takes cell 1
    // again: it must be written then, not taken for a slot that still holds it.
    const RaniMemoryFile file(raniTestCharacter());
    ASSERT_TRUE(file.accepted);
    VOXA_RRaniLoader8888& l = *file.loader;
    FrameDataPlayer player;
    player.bind(file.loader, nullptr, 0);
    player.animeId = 1;
    const std::uint16_t frames[] = {0, 1, 1, 0, 0, 1, 0};
    const std::uint8_t looks[] = {0, 0, 1, 1, 2, 2, 2};
    for (std::size_t step = 0; step < std::size(frames); ++step) {
        player.shownFrame = frames[step];
        player.paletteNumber = looks[step];
        player.updateCells();
        for (int layer = 0; layer < 2; ++layer) {
            const std::uint16_t cell = l.cellOf(1, player.shownFrame, layer);
            const RTexture& shown = *player.currentTexture(layer);
            if (cell == RANI_NO_CELL) {
                const std::vector<std::uint8_t> zeros(shown.bufferSize(), 0);
                EXPECT_EQ(std::memcmp(shown.pixelBuffer(), zeros.data(), zeros.size()), 0) << step;
                continue;
            }
            EXPECT_EQ(firstDifference(l, cell, shown, reference(l, cell, layer)), "")
                << "step " << step << " layer " << layer;
        }
    }
}

} // namespace rani_cell_rects_tests
