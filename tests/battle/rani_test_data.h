// Test helpers for .rani animation data: a small writer-made character (pages, parts, cells,
// one- and two-layer animes, palettes) and loaders over exact-size copies of written files, so
// that any read past the data is an AddressSanitizer fault.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_tables.h"
#include "engine/render/vertex_buffer.h"
#include "game/battle/rani_format.h"
#include "game/battle/rani_loader.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/rani_writer.h"

namespace rani_test_data {

constexpr std::uint16_t RANI_TEST_PAGE_W = 8;
constexpr std::uint16_t RANI_TEST_PAGE_H = 4;

// A palette of 256 colours in the stored form (alpha, blue, green, red): entry i is
// (a, b, g, r) = (255 - i, i + seed, 2i, 3i) with 8-bit wrap.
inline std::vector<std::uint8_t> raniTestPalette(std::uint8_t seed) {
    std::vector<std::uint8_t> p(1024);
    for (std::uint32_t i = 0; i < 256; ++i) {
        p[4 * i + 0] = static_cast<std::uint8_t>(255 - i);
        p[4 * i + 1] = static_cast<std::uint8_t>(i + seed);
        p[4 * i + 2] = static_cast<std::uint8_t>(2 * i);
        p[4 * i + 3] = static_cast<std::uint8_t>(3 * i);
    }
    return p;
}

// An 8 x 4 index page whose pixel at (x, y) is 8y + x + first.
inline RaniPageDesc raniTestPage(std::uint32_t format = 121, std::uint8_t first = 0) {
    RaniPageDesc page;
    page.format = format;
    page.width = RANI_TEST_PAGE_W;
    page.height = RANI_TEST_PAGE_H;
    for (std::uint32_t i = 0; i < 32u; ++i)
        page.pixels.push_back(static_cast<std::uint8_t>(i + first));
    return page;
}

// One 8 x 4 page of format 121; parts 0 (4 x 2 at the origin) and 1 (4 x 4 at (4, 0) drawn at
// (-2, -3)); cell 0 = part 0 with palette 1, cell 1 = parts 0 and 1 with multipliers 2 and 1,
// cell 2 empty (page 65535). Animes: 0 one layer, looping, cells 0, 1, 0; 1 two layers, frames
// (0, 1) and (1, 65535); 2 with no frames; 3 one layer, cells 1 and 65535. Layer 0 has two
// palettes (seeds 10 and 20), layer 1 one (seed 30).
inline RaniDesc raniTestCharacter() {
    RaniDesc d;
    d.pageWidth = RANI_TEST_PAGE_W;
    d.pageHeight = RANI_TEST_PAGE_H;
    d.pixelFormat = 121;
    d.pixelScale = 0.01f;
    d.pages = {raniTestPage()};
    d.parts = {RaniPartDesc{0, 0, 0, 0, 4, 2}, RaniPartDesc{4, 0, -2, -3, 4, 4}};
    d.cells = {RaniCellDesc{0, 1, 0, 0, {0}}, RaniCellDesc{0, 0, 2, 1, {0, 1}},
               RaniCellDesc{RANI_NO_PAGE, 0, 0, 0, {}}};
    d.animes = {RaniAnimeDesc{true, false, {0, 1, 0}, {}},
                RaniAnimeDesc{false, true, {0, 1}, {1, RANI_NO_CELL}},
                RaniAnimeDesc{false, false, {}, {}},
                RaniAnimeDesc{false, false, {1, RANI_NO_CELL}, {}}};
    d.palette0 = RaniPaletteTableDesc{false, {raniTestPalette(10), raniTestPalette(20)}, 0};
    d.palette1 = RaniPaletteTableDesc{false, {raniTestPalette(30)}, 0};
    return d;
}

inline std::vector<std::uint8_t> raniBytes(const RaniDesc& desc, RaniLayout* layout = nullptr) {
    const RRef<RMemBlock> block = encodeRani(desc, layout);
    EXPECT_TRUE(block);
    if (!block)
        return {};
    return std::vector<std::uint8_t>(block->data(), block->data() + block->size());
}

// A loader over an exact-size copy of a written (uncompressed) file, adopted as a load's data
// step would; the copy lives as long as this does.
class RaniMemoryFile {
public:
    explicit RaniMemoryFile(const RaniDesc& desc,
                            RRef<VOXA_RRaniLoader8888> into = RRef<VOXA_RRaniLoader8888>())
        : loader(into ? into : RRef<VOXA_RRaniLoader8888>(new VOXA_RRaniLoader8888)) {
        const std::vector<std::uint8_t> written = raniBytes(desc, &layout);
        size = static_cast<std::uint32_t>(written.size());
        bytes.reset(new std::uint8_t[size == 0 ? 1 : size]);
        if (size != 0)
            std::memcpy(bytes.get(), written.data(), size);
        accepted = loader->adoptLoadedData(RMemBlock_unsafe::create(bytes.get(), size));
    }
    RaniMemoryFile(const RaniMemoryFile&) = delete;
    RaniMemoryFile& operator=(const RaniMemoryFile&) = delete;

    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
    RaniLayout layout;
    RRef<VOXA_RRaniLoader8888> loader;
    bool accepted = false;
};

// What a mesh draws, as bytes: its used indices, then the position, texture coordinates and
// colour of the vertex each names.
inline std::vector<std::uint8_t> raniDrawnQuads(const RMesh& mesh) {
    if (!mesh.vertexBuffer() || !mesh.indexBuffer())
        return {};
    const VertexStorage& v = mesh.vertexBuffer()->storage();
    const IndexStorage& ix = mesh.indexBuffer()->storage();
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(ix.base),
                                    reinterpret_cast<const std::uint8_t*>(ix.base + ix.usedCount));
    for (std::uint32_t k = 0; k < ix.usedCount; ++k) {
        for (const int usage : {USAGE_POSITION, USAGE_TEXCOORD0, USAGE_COLOR}) {
            const std::uint8_t* at = v.attribute(usage) + ix.base[k] * v.stride(usage);
            bytes.insert(bytes.end(), at, at + v.attributeSize(usage));
        }
    }
    return bytes;
}

// Textures and meshes without a GL context: their CPU pixels and vertices are what the tests
// read; the buffers' GL calls go to a recorder.
class RaniGraphicsTest : public testing::Test {
protected:
    void SetUp() override {
        m_savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        graphics.setTextureReleaseDelay(1);
        graphics.shaderRegistry().build();
    }
    void TearDown() override {
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        recordGlCapabilities(m_savedCapabilities);
    }

    SmallHeaps heaps{16 << 20, 16 << 20};
    RGraphicsSystem graphics;
    GlRecorder recorder;

private:
    GlCapabilities m_savedCapabilities;
};

// A loader over an exact-size copy of bytes as they stand (damaged ones included).
class RaniRawBytes {
public:
    explicit RaniRawBytes(const std::vector<std::uint8_t>& written)
        : size(static_cast<std::uint32_t>(written.size())), loader(new VOXA_RRaniLoader8888) {
        bytes.reset(new std::uint8_t[size == 0 ? 1 : size]);
        if (size != 0)
            std::memcpy(bytes.get(), written.data(), size);
        accepted = loader->adoptLoadedData(RMemBlock_unsafe::create(bytes.get(), size));
    }
    RaniRawBytes(const RaniRawBytes&) = delete;
    RaniRawBytes& operator=(const RaniRawBytes&) = delete;

    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
    RRef<VOXA_RRaniLoader8888> loader;
    bool accepted = false;
};

} // namespace rani_test_data
