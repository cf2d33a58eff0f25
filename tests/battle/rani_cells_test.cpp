// Writing cells into textures and meshes without GL: paletted pages of formats 121 and 120,
// pages copied or inflated as they stand (each only inside the cell's part rectangles), refused
// pages that leave the picture alone, and the quads of a two-part cell.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/image_buffer.h"
#include "engine/render/shader_tables.h"
#include "tests/battle/rani_test_data.h"

namespace rani_cells_fixtures {

using namespace rani_test_data;

class RaniCells : public RaniGraphicsTest {
protected:
    // The texture's pixel (x, y) as R, G, B, A, whatever its layout.
    static std::vector<std::uint8_t> rgbaAt(const RTexture& t, std::uint32_t x, std::uint32_t y) {
        ImageBuffer image;
        EXPECT_TRUE(t.describePixels(image));
        std::uint8_t out[4] = {};
        image.readPixel(x, y, out);
        return {out[0], out[1], out[2], out[3]};
    }
    static std::vector<std::uint8_t> pixelsOf(const RTexture& t) {
        return std::vector<std::uint8_t>(t.pixelBuffer(), t.pixelBuffer() + t.bufferSize());
    }
    // Every byte 0x5A and nothing to upload, so that what a cell leaves alone shows.
    static void fill(RTexture& t) {
        std::memset(t.pixelBuffer(), 0x5A, static_cast<std::size_t>(t.bufferSize()));
        t.setUploadPending(false);
    }
};

// Whether the test character's cell 0 (part 0) or cell 1 (parts 0 and 1) writes page pixel
// (x, y): part 0 is 4 x 2 at the origin, part 1 4 x 4 at (4, 0), each with the texel around it
// that the filter samples at its edges.
bool raniCellShows(int cell, std::uint32_t x, std::uint32_t y) {
    const bool part0 = x < 5 && y < 3;
    return cell == 0 ? part0 : part0 || x >= 3;
}

std::vector<std::uint8_t> raniCellNoise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST_F(RaniCells, PalettedPagesExpandThroughTheirPalettes) {
    // Format 121: 4-byte colours alpha, blue, green, red.
    const RaniMemoryFile file(raniTestCharacter());
    ASSERT_TRUE(file.accepted);
    VOXA_RRaniLoader8888& l = *file.loader;
    const RRef<RTexture> texture = l.createPageTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), 1u);
    EXPECT_EQ(texture->textureWidth(), RANI_TEST_PAGE_W);
    fill(*texture);
    ASSERT_TRUE(l.uploadCell(texture.get(), 0, l.paletteOf(0, 0))); // palette 1 (seed 20)
    EXPECT_TRUE(texture->uploadPending());
    const std::vector<std::uint8_t> abgr = raniTestPalette(20);
    const std::vector<std::uint8_t> untouched = {0x5A, 0x5A, 0x5A, 0x5A};
    for (std::uint32_t y = 0; y < RANI_TEST_PAGE_H; ++y)
        for (std::uint32_t x = 0; x < RANI_TEST_PAGE_W; ++x) {
            const std::uint32_t k = 8 * y + x; // the page's index
            const std::vector<std::uint8_t> rgba = {abgr[4 * k + 3], abgr[4 * k + 2],
                                                    abgr[4 * k + 1], abgr[4 * k]};
            EXPECT_EQ(rgbaAt(*texture, x, y), raniCellShows(0, x, y) ? rgba : untouched)
                << x << "," << y;
        }

    // Format 120: 2-byte colours of nibbles (alpha, blue | green, red), widened x 17.
    RaniDesc d = raniTestCharacter();
    d.pixelFormat = 120;
    d.pages = {raniTestPage(120, 100)};
    std::vector<std::uint8_t> nibbles(512);
    for (std::uint32_t i = 0; i < 256; ++i) {
        nibbles[2 * i] = static_cast<std::uint8_t>((i & 15) | ((i >> 4) << 4)); // a, b
        nibbles[2 * i + 1] = static_cast<std::uint8_t>(((i + 5) & 15) | ((~i & 15) << 4));
    }
    d.palette0 = RaniPaletteTableDesc{true, {nibbles, nibbles}, 0};
    d.palette1.reset();
    const RaniMemoryFile file120(d);
    ASSERT_TRUE(file120.accepted);
    const RRef<RTexture> texture120 = file120.loader->createPageTexture();
    ASSERT_TRUE(texture120);
    fill(*texture120);
    ASSERT_TRUE(file120.loader->uploadCell(texture120.get(), 1, file120.loader->paletteOf(1, 0)));
    for (std::uint32_t y = 0; y < RANI_TEST_PAGE_H; ++y)
        for (std::uint32_t x = 0; x < RANI_TEST_PAGE_W; ++x) {
            const std::uint32_t k = 100 + 8 * y + x;
            const std::vector<std::uint8_t> rgba = {static_cast<std::uint8_t>((~k & 15) * 17),
                                                    static_cast<std::uint8_t>(((k + 5) & 15) * 17),
                                                    static_cast<std::uint8_t>((k >> 4) * 17),
                                                    static_cast<std::uint8_t>((k & 15) * 17)};
            EXPECT_EQ(rgbaAt(*texture120, x, y), raniCellShows(1, x, y) ? rgba : untouched)
                << x << "," << y;
        }
}

// Whether the test character's page, its index at (x, y) first + 8 y + x, shows through the
// colours abgr (alpha, blue, green, red) inside the cell's rectangles; the first pixel that
// does not, or "".
std::string raniCellColoursDiffer(const RTexture& t, int cell,
                                  const std::vector<std::uint8_t>& abgr, std::uint32_t first = 0) {
    ImageBuffer image;
    if (!t.describePixels(image))
        return "no pixels";
    for (std::uint32_t y = 0; y < RANI_TEST_PAGE_H; ++y)
        for (std::uint32_t x = 0; x < RANI_TEST_PAGE_W; ++x) {
            if (!raniCellShows(cell, x, y))
                continue;
            const std::uint32_t k = (first + 8 * y + x) & 255;
            std::uint8_t got[4] = {};
            image.readPixel(x, y, got);
            if (got[0] != abgr[4 * k + 3] || got[1] != abgr[4 * k + 2] ||
                got[2] != abgr[4 * k + 1] || got[3] != abgr[4 * k])
                return std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// 16-bit colours (nibbles alpha, blue | green, red) widened x 17 into alpha, blue, green, red.
std::vector<std::uint8_t> raniWidened(const std::vector<std::uint8_t>& nibbles) {
    std::vector<std::uint8_t> abgr(1024);
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint8_t lo = nibbles[2 * i], hi = nibbles[2 * i + 1];
        abgr[4 * i + 0] = static_cast<std::uint8_t>((lo & 15) * 17);
        abgr[4 * i + 1] = static_cast<std::uint8_t>((lo >> 4) * 17);
        abgr[4 * i + 2] = static_cast<std::uint8_t>((hi & 15) * 17);
        abgr[4 * i + 3] = static_cast<std::uint8_t>((hi >> 4) * 17);
    }
    return abgr;
}

// The loader keeps the last palettes in the texture's layout: each write still shows the
// colours it is given, whether they come from a buffer of the caller's that changes between
// writes, from the widened buffer of a 16-bit file taking turns between two palettes, or from
// other data the same loader took since; a palette written through again builds nothing.
TEST_F(RaniCells, EveryWriteShowsTheColoursItIsGiven) {
    const RaniMemoryFile file(raniTestCharacter());
    ASSERT_TRUE(file.accepted);
    VOXA_RRaniLoader8888& l = *file.loader;
    const RRef<RTexture> t = l.createPageTexture();
    ASSERT_TRUE(t);

    // The caller's buffer: more palettes in turn than the loader keeps, twice over.
    std::vector<std::uint8_t> buffer(1024);
    for (int round = 0; round < 2; ++round)
        for (std::uint8_t seed = 1; seed <= 6; ++seed) {
            buffer = raniTestPalette(static_cast<std::uint8_t>(7 * seed));
            fill(*t);
            ASSERT_TRUE(l.uploadCell(t.get(), 0, buffer.data()));
            EXPECT_EQ(raniCellColoursDiffer(*t, 0, buffer), "") << round << " " << int(seed);
        }

    // The file's own palettes: cell 0 through palette 1, cell 1 through palette 0, in turn;
    // the two tables are built once.
    const std::uint64_t built = l.paletteTablesBuilt();
    for (int i = 0; i < 6; ++i) {
        const int cell = i % 2;
        fill(*t);
        ASSERT_TRUE(l.uploadCell(t.get(), static_cast<std::uint16_t>(cell), l.paletteOf(cell, 0)));
        EXPECT_EQ(raniCellColoursDiffer(*t, cell, raniTestPalette(cell == 0 ? 20 : 10)), "") << i;
    }
    EXPECT_EQ(l.paletteTablesBuilt(), built + 2);

    // Format 120: both cells' palettes pass through the one widened buffer.
    RaniDesc d = raniTestCharacter();
    d.pixelFormat = 120;
    d.pages = {raniTestPage(120, 100)};
    std::vector<std::uint8_t> nibbles0(512), nibbles1(512);
    for (std::uint32_t i = 0; i < 512; ++i) {
        nibbles0[i] = static_cast<std::uint8_t>(i * 7 + 1);
        nibbles1[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    d.palette0 = RaniPaletteTableDesc{true, {nibbles0, nibbles1}, 0};
    d.palette1.reset();
    const RaniMemoryFile file120(d);
    ASSERT_TRUE(file120.accepted);
    VOXA_RRaniLoader8888& l120 = *file120.loader;
    const RRef<RTexture> t120 = l120.createPageTexture();
    ASSERT_TRUE(t120);
    for (int i = 0; i < 6; ++i) {
        const int cell = i % 2;
        fill(*t120);
        ASSERT_TRUE(
            l120.uploadCell(t120.get(), static_cast<std::uint16_t>(cell), l120.paletteOf(cell, 0)));
        EXPECT_EQ(
            raniCellColoursDiffer(*t120, cell, raniWidened(cell == 0 ? nibbles1 : nibbles0), 100),
            "")
            << i;
    }

    // Other data of the same layout taken by the same loader at the same address: its own
    // colours.
    const RRef<VOXA_RRaniLoader8888> reused(new VOXA_RRaniLoader8888);
    std::vector<std::uint8_t> place;
    for (const std::uint8_t seed : {20, 60}) {
        RaniDesc other = raniTestCharacter();
        other.palette0 =
            RaniPaletteTableDesc{false, {raniTestPalette(1), raniTestPalette(seed)}, 0};
        const std::vector<std::uint8_t> bytes = raniBytes(other);
        ASSERT_TRUE(place.empty() || place.size() == bytes.size());
        place.resize(bytes.size());
        std::memcpy(place.data(), bytes.data(), bytes.size());
        ASSERT_TRUE(reused->adoptLoadedData(
            RMemBlock_unsafe::create(place.data(), static_cast<std::uint32_t>(place.size()))));
        const RRef<RTexture> mine = reused->createPageTexture();
        ASSERT_TRUE(mine);
        fill(*mine);
        ASSERT_TRUE(reused->uploadCell(mine.get(), 0, reused->paletteOf(0, 0)));
        EXPECT_EQ(raniCellColoursDiffer(*mine, 0, raniTestPalette(seed)), "") << int(seed);
        reused->unload(); // before its bytes change
    }
}

TEST_F(RaniCells, PagesInTheTextureFormatAreCopiedOrInflatedAsTheyStand) {
    const std::vector<std::uint8_t> pixels = raniCellNoise(8 * 4 * 4, 3);
    for (const bool rz : {false, true}) {
        RaniDesc d = raniTestCharacter();
        d.pixelFormat = 1;
        RaniPageDesc page{1, RANI_TEST_PAGE_W, RANI_TEST_PAGE_H, pixels, rz};
        d.pages = {page};
        const RaniMemoryFile file(d);
        ASSERT_TRUE(file.accepted) << rz;
        VOXA_RRaniLoader8888& l = *file.loader;
        const RRef<RTexture> texture = l.createPageTexture();
        ASSERT_TRUE(texture);
        ASSERT_EQ(texture->bufferSize(), 128);
        fill(*texture);
        ASSERT_TRUE(l.uploadCell(texture.get(), 1, l.paletteOf(1, 0))) << rz;
        for (std::uint32_t y = 0; y < RANI_TEST_PAGE_H; ++y)
            for (std::uint32_t x = 0; x < RANI_TEST_PAGE_W; ++x) {
                const std::uint8_t* at = texture->pixelBuffer() + 4 * (8 * y + x);
                const std::vector<std::uint8_t> got(at, at + 4);
                const std::vector<std::uint8_t> expected =
                    raniCellShows(1, x, y) ? std::vector<std::uint8_t>(&pixels[4 * (8 * y + x)],
                                                                       &pixels[4 * (8 * y + x)] + 4)
                                           : std::vector<std::uint8_t>(4, 0x5A);
                EXPECT_EQ(got, expected) << rz << " " << x << "," << y;
            }
        EXPECT_TRUE(texture->uploadPending()) << rz;
    }
}

TEST_F(RaniCells, RefusedPagesLeaveTheTextureAsItWas) {
    // A texture of another size than the page.
    const RaniMemoryFile file(raniTestCharacter());
    ASSERT_TRUE(file.accepted);
    RRef<RTexture> wide(new RTexture);
    ASSERT_TRUE(wide->create(16, 4, 16, 4, 1, true));
    fill(*wide);
    const std::vector<std::uint8_t> before = pixelsOf(*wide);
    EXPECT_FALSE(file.loader->uploadCell(wide.get(), 0, file.loader->paletteOf(0, 0)));
    EXPECT_EQ(pixelsOf(*wide), before);
    EXPECT_FALSE(wide->uploadPending());

    // Pages whose data is shorter than their rectangle, or stored compressed in another format.
    RaniDesc shortPage = raniTestCharacter();
    shortPage.pages[0].pixels.resize(20);
    RaniDesc shortRz = raniTestCharacter();
    shortRz.pixelFormat = 1;
    shortRz.pages = {
        RaniPageDesc{1, RANI_TEST_PAGE_W, RANI_TEST_PAGE_H, raniCellNoise(200, 4), true}};
    RaniDesc otherRz = raniTestCharacter();
    otherRz.pixelFormat = 1;
    otherRz.pages = {
        RaniPageDesc{2, RANI_TEST_PAGE_W, RANI_TEST_PAGE_H, raniCellNoise(128, 5), true}};
    RaniDesc shortConverted = raniTestCharacter();
    shortConverted.pages = {
        RaniPageDesc{2, RANI_TEST_PAGE_W, RANI_TEST_PAGE_H, raniCellNoise(100, 6), false}};
    const struct Case {
        const char* what;
        const RaniDesc& desc;
    } cases[] = {{"index page of 20 bytes", shortPage},
                 {"RZ page of 200 bytes into 128", shortRz},
                 {"RZ page of format 2", otherRz},
                 {"format-2 page of 100 bytes", shortConverted}};
    for (const Case& c : cases) {
        const RaniMemoryFile f(c.desc);
        ASSERT_TRUE(f.accepted) << c.what;
        const RRef<RTexture> t = f.loader->createPageTexture();
        ASSERT_TRUE(t) << c.what;
        fill(*t);
        const std::vector<std::uint8_t> kept = pixelsOf(*t);
        EXPECT_FALSE(f.loader->uploadCell(t.get(), 0, f.loader->paletteOf(0, 0))) << c.what;
        EXPECT_EQ(pixelsOf(*t), kept) << c.what;
        EXPECT_FALSE(t->uploadPending()) << c.what;
    }
}

TEST_F(RaniCells, TwoPartCellMeshHasTheWidenedQuadsAndNarrowedTextureWindows) {
    const RaniMemoryFile file(raniTestCharacter()); // pixel scale 0.01, page 8 x 4
    ASSERT_TRUE(file.accepted);
    const RRef<RMesh> mesh = file.loader->createCellMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexBuffer()->storage().vertexCount, 8u); // largest cell: 2 parts
    EXPECT_EQ(mesh->indexBuffer()->storage().capacity, 12u);
    ASSERT_TRUE(file.loader->buildCellMesh(mesh.get(), 1)); // multipliers 2 and 1

    // sx = 0.02, sy = -0.01, du = 1/8, dv = 1/4. Part 0: (0, 0) 4 x 2 at (0, 0); part 1:
    // (4, 0) 4 x 4 at (-2, -3).
    const float positions[8][2] = {
        {-0.009f, 0.0045f}, {0.089f, -0.0245f}, {-0.009f, -0.0245f}, {0.089f, 0.0045f},
        {-0.049f, 0.0345f}, {0.049f, -0.0145f}, {-0.049f, -0.0145f}, {0.049f, 0.0345f},
    };
    const float texCoords[8][2] = {
        {0.05625f, 0.1125f}, {0.44375f, 0.3875f}, {0.05625f, 0.3875f}, {0.44375f, 0.1125f},
        {0.55625f, 0.1125f}, {0.94375f, 0.8875f}, {0.55625f, 0.8875f}, {0.94375f, 0.1125f},
    };
    const VertexStorage& v = mesh->vertexBuffer()->storage();
    for (std::uint32_t i = 0; i < 8; ++i) {
        float p[3], t[2], c[4];
        std::memcpy(p, v.attribute(USAGE_POSITION) + i * v.stride(USAGE_POSITION), sizeof p);
        std::memcpy(t, v.attribute(USAGE_TEXCOORD0) + i * v.stride(USAGE_TEXCOORD0), sizeof t);
        std::memcpy(c, v.attribute(USAGE_COLOR) + i * v.stride(USAGE_COLOR), sizeof c);
        EXPECT_NEAR(p[0], positions[i][0], 1e-6f) << i;
        EXPECT_NEAR(p[1], positions[i][1], 1e-6f) << i;
        EXPECT_EQ(p[2], 0.0f) << i;
        EXPECT_NEAR(t[0], texCoords[i][0], 1e-6f) << i;
        EXPECT_NEAR(t[1], texCoords[i][1], 1e-6f) << i;
        for (float component : c)
            EXPECT_EQ(component, 1.0f) << i;
    }
    const IndexStorage& ix = mesh->indexBuffer()->storage();
    ASSERT_EQ(ix.usedCount, 12u);
    EXPECT_EQ(std::vector<std::uint16_t>(ix.base, ix.base + 12),
              (std::vector<std::uint16_t>{0, 2, 1, 0, 1, 3, 4, 6, 5, 4, 5, 7}));
    EXPECT_TRUE(mesh->vertexBuffer()->flags() != 0);
    EXPECT_TRUE(mesh->indexBuffer()->flags() != 0);

    // A one-part cell rewrites the counts.
    ASSERT_TRUE(file.loader->buildCellMesh(mesh.get(), 0));
    EXPECT_EQ(ix.usedCount, 6u);
    EXPECT_FALSE(file.loader->buildCellMesh(mesh.get(), 2)); // empty cell
    EXPECT_FALSE(file.loader->buildCellMesh(mesh.get(), 65535));
    EXPECT_EQ(ix.usedCount, 6u);
}

} // namespace rani_cells_fixtures
