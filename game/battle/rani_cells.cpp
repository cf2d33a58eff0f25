// The cell operations of the .rani loader that the frame-data player's texture slots call: a
// cell's page written into a slot texture, and its quads written into a slot mesh.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/core/rz_block.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "game/battle/rani_loader.h"

namespace {

using RaniTextureLock = std::lock_guard<kq::platform::RecursiveMutex>;

// Widening of each quad (pixels) and narrowing of its texture window (texels), so that
// neighbouring parts meet without seams and never sample beyond their rectangle.
constexpr float RANI_QUAD_BLEED = 0.45f;

} // namespace

// Expands an 8-bit index page of width x height (its bytes checked by the caller) into the
// texture through the palette, reordered into the texture's channel layout.
bool VOXA_RRaniLoader8888::paletteUpload(RTexture& texture, const std::uint8_t* page,
                                         std::uint32_t size, std::uint16_t width,
                                         std::uint16_t height, const std::uint8_t* palette) {
    const std::uint32_t format = texture.pixelFormat();
    const std::uint32_t pixelBytes = texture.bitsPerPixel() / 8;
    const std::uint32_t base = pixelBase(format);
    const bool layoutKnown = (base >= 1 && base <= 4) || (base >= 10 && base <= 13) || base == 20 ||
                             base == 21 || base == 30 || base == 31;
    if (!layoutKnown || pixelKind(format) != 0 || (format & ~PIXEL_BASE_MASK) != 0 ||
        pixelBytes * 8 != pixelFormatBitsPerPixel(base))
        return false;
    if (std::uint64_t(width) * height > size)
        return false; // a rectangle larger than its data
    const std::uint64_t rowBytes = std::uint64_t(width) * pixelBytes;
    if (texture.rowPitch() <= 0 || rowBytes > std::uint64_t(texture.rowPitch()) ||
        std::uint64_t(texture.rowPitch()) * height > std::uint64_t(texture.bufferSize()))
        return false;
    std::uint8_t table[RANI_PALETTE_COLOURS * 4];
    for (std::uint32_t i = 0; i < RANI_PALETTE_COLOURS; ++i) {
        const std::uint8_t* c = palette + 4 * i; // alpha, blue, green, red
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

bool VOXA_RRaniLoader8888::uploadCell(RTexture* texture, std::uint16_t cell,
                                      const std::uint8_t* palette) {
    if (!texture || !palette || !texture->pixelBuffer() || texture->bufferSize() <= 0)
        return false;
    const std::uint8_t* record = usableCell(cell);
    if (!record)
        return false;
    const std::uint8_t* entry = pageEntry(readLe16(record + RANI_CELL_PAGE));
    const std::uint32_t offset = readLe32(entry + RANI_PAGE_DATA_OFFSET);
    const std::uint32_t size = readLe32(entry + RANI_PAGE_DATA_SIZE);
    const std::uint32_t pageFormat = readLe32(entry + RANI_PAGE_FORMAT);
    const std::uint16_t width = readLe16(entry + RANI_PAGE_WIDTH);
    const std::uint16_t height = readLe16(entry + RANI_PAGE_HEIGHT);
    if (width != texture->textureWidth() || height != texture->textureHeight())
        return false;
    if (std::uint64_t(offset) + size > m_loadedSize)
        return false;
    const std::uint8_t* pixels = m_data + offset;
    const auto capacity = static_cast<std::uint32_t>(texture->bufferSize());

    RaniTextureLock guard(textureLock());
    if (pageFormat == texture->pixelFormat()) {
        std::memcpy(texture->pixelBuffer(), pixels, std::min(size, capacity));
    } else if (pageFormat == RANI_FORMAT_PALETTE_16 || pageFormat == RANI_FORMAT_PALETTE_32) {
        if (!paletteUpload(*texture, pixels, size, width, height, palette))
            return false;
    } else if (pageFormat & RANI_PAGE_RZ_BIT) {
        // Inflated in place only when its pixels are already in the texture's format, and only
        // when the stored size fits, so a refused page leaves the picture whole.
        const std::uint32_t stored = rzUncompressedSize(pixels, size);
        if ((pageFormat & ~RANI_PAGE_RZ_BIT) != texture->pixelFormat() || stored == 0 ||
            stored > capacity)
            return false;
        if (!inflateRZInto(texture->pixelBuffer(), capacity, pixels, size))
            return false;
    } else {
        ImageBuffer source;
        const std::uint32_t bytes = source.init(pageFormat, width, height);
        if (bytes == 0 || bytes > size)
            return false;
        source.pixels = const_cast<std::uint8_t*>(pixels); // read only
        ImageBuffer destination;
        if (!texture->describePixels(destination))
            return false;
        if (!convertImage(destination, 0, 0, source, 0, 0, width, height, nullptr))
            return false;
    }
    texture->setUploadPending(true);
    return true;
}

bool VOXA_RRaniLoader8888::buildCellMesh(RMesh* mesh, std::uint16_t cell) const {
    if (!mesh || !mesh->vertexBuffer() || !mesh->indexBuffer())
        return false;
    const std::uint8_t* record = usableCell(cell);
    if (!record)
        return false;
    const std::uint32_t vertexRoom = mesh->vertexBuffer()->storage().vertexCount / 4;
    const std::uint32_t indexRoom = mesh->indexBuffer()->storage().capacity / 6;
    const std::uint32_t room = std::min({partSlots(), vertexRoom, indexRoom});
    const std::uint8_t mx = record[RANI_CELL_MULTIPLIER_X];
    const std::uint8_t my = record[RANI_CELL_MULTIPLIER_Y];
    const float sx = static_cast<float>(mx == 0 ? 1 : mx) * m_pixelScale;
    const float sy = -static_cast<float>(my == 0 ? 1 : my) * m_pixelScale;
    const float du = m_pageWidth != 0 ? 1.0f / static_cast<float>(m_pageWidth) : 0.0f;
    const float dv = m_pageHeight != 0 ? 1.0f / static_cast<float>(m_pageHeight) : 0.0f;

    std::uint32_t quads = 0;
    for (; quads < room; ++quads) {
        const std::uint16_t n = readLe16(record + RANI_CELL_PARTS + 2 * quads);
        if (n == RANI_END_OF_PARTS)
            break;
        const std::uint8_t* p = part(n); // usableCell checked every listed part
        const float u = readLe16(p), v = readLe16(p + 2);
        const float x = static_cast<std::int16_t>(readLe16(p + 4));
        const float y = static_cast<std::int16_t>(readLe16(p + 6));
        const float w = readLe16(p + 8), h = readLe16(p + 10);
        const float x0 = x * sx - RANI_QUAD_BLEED * sx, y0 = y * sy - RANI_QUAD_BLEED * sy;
        const float x1 = (x + w) * sx + RANI_QUAD_BLEED * sx;
        const float y1 = (y + h) * sy + RANI_QUAD_BLEED * sy;
        const float u0 = u * du + RANI_QUAD_BLEED * du, v0 = v * dv + RANI_QUAD_BLEED * dv;
        const float u1 = (u + w) * du - RANI_QUAD_BLEED * du;
        const float v1 = (v + h) * dv - RANI_QUAD_BLEED * dv;
        const float positions[12] = {x0, y0, 0, x1, y1, 0, x0, y1, 0, x1, y0, 0};
        const float texCoords[8] = {u0, v0, u1, v1, u0, v1, u1, v0};
        const std::uint32_t first = 4 * quads;
        mesh->setPositions(positions, 4, first);
        mesh->setTexCoords(texCoords, 4, first);
        const auto b = static_cast<std::uint16_t>(first);
        const std::uint16_t indices[6] = {
            b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 1),
            b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 3)};
        mesh->setIndices(indices, 6, 6 * quads);
    }
    if (quads > 0)
        mesh->setVertexColors(1.0f, 1.0f, 1.0f, 1.0f, 0, 4 * quads);
    IndexStorage& indexStorage = mesh->indexBuffer()->storage();
    indexStorage.usedCount = 6 * quads;
    mesh->vertexBuffer()->markChanged();
    mesh->indexBuffer()->markChanged();
    return true;
}
