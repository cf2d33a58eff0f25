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

namespace {

// The ways a page reaches a texture without the cache, in the pictures their writes name.
constexpr std::uint32_t PICTURE_COPIED = 1;
constexpr std::uint32_t PICTURE_CONVERTED = 2;
// A picture kept in the page cache: named by the kept copy's serial.
constexpr std::uint32_t PICTURE_CACHED = 15;

std::uint64_t cachedPicture(const RaniCachedPage& page) {
    return (page.serial << 20) | PICTURE_CACHED;
}

// Rows top to bottom of the rectangle of an 8-bit index page (pageWidth bytes a row) replaced
// by their colours from table (pixelBytes a colour) into out (outPitch bytes a row).
void expandRect(std::uint8_t* out, std::uint64_t outPitch, const std::uint8_t* page,
                std::uint32_t pageWidth, const std::uint8_t* table, std::uint32_t pixelBytes,
                const RaniRect& r) {
    for (std::uint32_t y = r.top; y < r.bottom; ++y) {
        const std::uint8_t* in = page + std::uint64_t(y) * pageWidth;
        std::uint8_t* o = out + std::uint64_t(y) * outPitch + std::uint64_t(r.left) * pixelBytes;
        if (pixelBytes == 4) {
            for (std::uint32_t x = r.left; x < r.right; ++x, o += 4)
                std::memcpy(o, table + 4 * std::uint32_t(in[x]), 4);
        } else {
            for (std::uint32_t x = r.left; x < r.right; ++x, o += pixelBytes)
                std::memcpy(o, table + std::uint32_t(in[x]) * pixelBytes, pixelBytes);
        }
    }
}

// Whether a rectangle of one linear layout converts into another row by row, the same
// whatever else of the image is converted: neither has tiles, swizzles, blocks or flags.
bool convertsByRectangle(std::uint32_t destination, std::uint32_t source) {
    const auto linear = [](std::uint32_t code) {
        return pixelKind(code) == 0 && (code & ~PIXEL_BASE_MASK) == 0;
    };
    return linear(destination) && linear(source) &&
           findPixelConverter(pixelBase(destination), pixelBase(source)).kind !=
               ConverterChoice::REFUSED;
}

} // namespace

std::uint64_t VOXA_RRaniLoader8888::directPicture(std::uint16_t pageNumber,
                                                  std::uint32_t path) const {
    return (m_dataSerial << 20) | (std::uint64_t(pageNumber) << 4) | path;
}

void VOXA_RRaniLoader8888::collectCellRects(const std::uint8_t* record, std::uint16_t width,
                                            std::uint16_t height) {
    m_cellRects.clear();
    const std::uint32_t slots = partSlots();
    for (std::uint32_t i = 0; i < slots; ++i) {
        const std::uint16_t n = readLe16(record + RANI_CELL_PARTS + 2 * i);
        if (n == RANI_END_OF_PARTS)
            break;
        const std::uint8_t* p = part(n); // usableCell checked every listed part
        const RaniRect r = raniSampledRect(readLe16(p), readLe16(p + 2), readLe16(p + 8),
                                           readLe16(p + 10), width, height);
        if (r.left >= r.right || r.top >= r.bottom)
            continue; // an empty page
        const bool covered = std::any_of(m_cellRects.begin(), m_cellRects.end(),
                                         [&](const RaniRect& kept) { return kept.contains(r); });
        if (!covered)
            m_cellRects.push_back(r);
    }
}

// Copies the cell's rectangles from source (the texture's pixel layout, sourcePitch bytes a
// row, sourceBytes long) into the texture, each clipped to both buffers, and marks them.
void VOXA_RRaniLoader8888::copyRects(RTexture& texture, const std::uint8_t* source,
                                     std::uint64_t sourcePitch, std::uint64_t sourceBytes,
                                     std::uint64_t picture, RaniSlotPicture* held) {
    std::uint8_t* pixels = texture.pixelBuffer();
    const std::uint64_t pitch = static_cast<std::uint64_t>(texture.rowPitch());
    const std::uint64_t capacity = static_cast<std::uint64_t>(texture.bufferSize());
    const std::uint32_t pixelBytes = texture.bitsPerPixel() / 8u;
    for (const RaniRect& r : m_cellRects) {
        if (held && held->holds(pixels, picture, r))
            continue;
        bool whole = true;
        const std::uint64_t rowBytes = std::uint64_t(r.right - r.left) * pixelBytes;
        for (std::uint32_t y = r.top; y < r.bottom; ++y) {
            const std::uint64_t from = y * sourcePitch + std::uint64_t(r.left) * pixelBytes;
            const std::uint64_t to = y * pitch + std::uint64_t(r.left) * pixelBytes;
            if (from >= sourceBytes || to >= capacity) {
                whole = false;
                break;
            }
            const std::uint64_t n = std::min({rowBytes, sourceBytes - from, capacity - to});
            whole = whole && n == rowBytes;
            std::memcpy(pixels + to, source + from, n);
        }
        texture.markUploadRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (held) {
            if (whole)
                held->add(pixels, picture, r);
            else
                held->forget();
        }
    }
}

// The palette (1024 bytes, alpha, blue, green, red) in the layout of format, the unused rest
// zero, so that equal palettes give equal tables; valid until the next call.
const VOXA_RRaniLoader8888::PaletteTable&
VOXA_RRaniLoader8888::paletteTable(const std::uint8_t* palette, std::uint32_t format) {
    const std::uint8_t* key = stablePaletteKey(palette);
    const bool widened = palette == m_widePalette;
    PaletteTable* oldest = &m_paletteTables[0];
    for (PaletteTable& t : m_paletteTables) {
        if (t.lastUse != 0 && t.format == format &&
            (key ? t.key == key && t.widened == widened
                 : std::memcmp(t.colours, palette, RANI_PALETTE_BYTES) == 0)) {
            t.lastUse = ++m_paletteUse;
            return t;
        }
        if (t.lastUse < oldest->lastUse)
            oldest = &t;
    }
    PaletteTable& t = *oldest;
    std::memcpy(t.colours, palette, RANI_PALETTE_BYTES);
    std::memset(t.table, 0, sizeof t.table);
    for (std::uint32_t i = 0; i < RANI_PALETTE_COLOURS; ++i) {
        const std::uint8_t* c = palette + 4 * i;
        writePaletteEntry(t.table, i, c[3], c[2], c[1], c[0], false, format);
    }
    t.format = format;
    t.key = key;
    t.widened = widened;
    t.serial = nextRaniPictureSerial();
    t.lastUse = ++m_paletteUse;
    ++m_paletteTablesBuilt;
    return t;
}

// An 8-bit index page of width x height (its bytes checked by the caller) through the palette,
// reordered into the texture's channel layout: the cell's rectangles expanded once into the
// page cache and copied from there, or straight into the texture when the cache has no room.
bool VOXA_RRaniLoader8888::paletteUpload(RTexture& texture, std::uint16_t pageNumber,
                                         const std::uint8_t* page, std::uint32_t size,
                                         std::uint16_t width, std::uint16_t height,
                                         const std::uint8_t* palette, RaniSlotPicture* held) {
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
    const PaletteTable& colours = paletteTable(palette, format);
    const std::uint8_t* table = colours.table;
    RaniCachedPage* kept =
        m_pageCache.find(pageNumber, RaniCachedPage::KIND_PALETTE, format, table, colours.serial);
    if (!kept && rowBytes * height <= 0xFFFFFFFFu)
        kept = m_pageCache.create(pageNumber, RaniCachedPage::KIND_PALETTE, format, width, height,
                                  static_cast<std::uint32_t>(rowBytes),
                                  static_cast<std::uint32_t>(rowBytes * height), table,
                                  colours.serial);
    std::uint8_t* pixels = texture.pixelBuffer();
    if (!kept) {
        for (const RaniRect& r : m_cellRects) {
            expandRect(pixels, static_cast<std::uint64_t>(texture.rowPitch()), page, width, table,
                       pixelBytes, r);
            m_expandedPixels += r.area();
            texture.markUploadRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        if (held)
            held->forget();
        return true;
    }
    const std::uint64_t picture = cachedPicture(*kept);
    for (const RaniRect& r : m_cellRects) {
        if (held && held->holds(pixels, picture, r))
            continue;
        // The tiles under the rectangle that were never expanded are expanded now, whole.
        for (std::uint32_t row = r.top / RANI_CACHE_TILE; row * RANI_CACHE_TILE < r.bottom; ++row)
            for (std::uint32_t column = r.left / RANI_CACHE_TILE;
                 column * RANI_CACHE_TILE < r.right; ++column) {
                if (kept->tileDone(column, row))
                    continue;
                const RaniRect tile{static_cast<std::uint16_t>(column * RANI_CACHE_TILE),
                                    static_cast<std::uint16_t>(row * RANI_CACHE_TILE),
                                    static_cast<std::uint16_t>(std::min<std::uint32_t>(
                                        (column + 1) * RANI_CACHE_TILE, width)),
                                    static_cast<std::uint16_t>(std::min<std::uint32_t>(
                                        (row + 1) * RANI_CACHE_TILE, height))};
                expandRect(kept->pixels, kept->pitch, page, width, table, pixelBytes, tile);
                m_expandedPixels += tile.area();
                kept->markTile(column, row);
            }
    }
    copyRects(texture, kept->pixels, kept->pitch, kept->pixelBytes, picture, held);
    return true;
}

// A page stored as an "RZ" block of pixels in the texture's format: inflated once into the
// page cache and its rectangles copied from there (the whole of it for a block format), or
// inflated straight into the texture when the cache has no room. Only when the stored size
// fits, so a refused page leaves the picture whole.
bool VOXA_RRaniLoader8888::inflatedUpload(RTexture& texture, std::uint16_t pageNumber,
                                          const std::uint8_t* page, std::uint32_t size,
                                          std::uint32_t pageFormat, RaniSlotPicture* held) {
    const auto capacity = static_cast<std::uint32_t>(texture.bufferSize());
    const std::uint32_t stored = rzUncompressedSize(page, size);
    const std::uint32_t format = texture.pixelFormat();
    if ((pageFormat & ~RANI_PAGE_RZ_BIT) != format || stored == 0 || stored > capacity)
        return false;
    const std::uint64_t storedPixels =
        std::uint64_t(stored) * 8 / std::max(1, int(texture.bitsPerPixel()));
    RaniCachedPage* kept = m_pageCache.find(pageNumber, RaniCachedPage::KIND_INFLATED, format);
    if (!kept) {
        kept = m_pageCache.create(pageNumber, RaniCachedPage::KIND_INFLATED, format,
                                  texture.textureWidth(), texture.textureHeight(),
                                  static_cast<std::uint32_t>(texture.rowPitch()), stored);
        if (kept) {
            if (!inflateRZInto(kept->pixels, stored, page, size)) {
                m_pageCache.drop(kept);
                return false;
            }
            m_expandedPixels += storedPixels;
        }
    }
    if (!kept || texture.isCompressed()) {
        if (kept)
            std::memcpy(texture.pixelBuffer(), kept->pixels, stored);
        else if (!inflateRZInto(texture.pixelBuffer(), capacity, page, size))
            return false;
        else
            m_expandedPixels += storedPixels;
        texture.setUploadPending(true);
        if (held)
            held->forget();
        return true;
    }
    copyRects(texture, kept->pixels, kept->pitch, stored, cachedPicture(*kept), held);
    return true;
}

// Any other format through the image converter: the cell's rectangles where both layouts
// convert row by row, else the whole page.
bool VOXA_RRaniLoader8888::convertedUpload(RTexture& texture, std::uint16_t pageNumber,
                                           const std::uint8_t* page, std::uint32_t size,
                                           std::uint32_t pageFormat, std::uint16_t width,
                                           std::uint16_t height, RaniSlotPicture* held) {
    ImageBuffer source;
    const std::uint32_t bytes = source.init(pageFormat, width, height);
    if (bytes == 0 || bytes > size)
        return false;
    source.pixels = const_cast<std::uint8_t*>(page); // read only
    ImageBuffer destination;
    if (!texture.describePixels(destination))
        return false;
    if (!convertsByRectangle(texture.pixelFormat(), pageFormat)) {
        if (!convertImage(destination, 0, 0, source, 0, 0, width, height, nullptr))
            return false;
        texture.setUploadPending(true);
        if (held)
            held->forget();
        return true;
    }
    const std::uint64_t picture = directPicture(pageNumber, PICTURE_CONVERTED);
    for (const RaniRect& r : m_cellRects) {
        if (held && held->holds(texture.pixelBuffer(), picture, r))
            continue;
        const bool converted = convertImage(destination, r.left, r.top, source, r.left, r.top,
                                            r.right - r.left, r.bottom - r.top, nullptr);
        texture.markUploadRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!converted) {
            if (held)
                held->forget();
            return false;
        }
        if (held)
            held->add(texture.pixelBuffer(), picture, r);
    }
    return true;
}

bool VOXA_RRaniLoader8888::uploadCell(RTexture* texture, std::uint16_t cell,
                                      const std::uint8_t* palette, RaniSlotPicture* held) {
    if (!texture || !palette || !texture->pixelBuffer() || texture->bufferSize() <= 0)
        return false;
    const std::uint8_t* record = usableCell(cell);
    if (!record)
        return false;
    const std::uint16_t pageNumber = readLe16(record + RANI_CELL_PAGE);
    const std::uint8_t* entry = pageEntry(pageNumber);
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
    collectCellRects(record, width, height);

    RaniTextureLock guard(textureLock());
    if (pageFormat == texture->pixelFormat()) {
        const std::uint32_t bytes = std::min(size, capacity);
        if (texture->isCompressed()) {
            // Blocks of 4 x 4 pixels: the whole page, as it stands.
            std::memcpy(texture->pixelBuffer(), pixels, bytes);
            texture->setUploadPending(true);
            if (held)
                held->forget();
            return true;
        }
        copyRects(*texture, pixels, static_cast<std::uint64_t>(texture->rowPitch()), bytes,
                  directPicture(pageNumber, PICTURE_COPIED), held);
        return true;
    }
    if (pageFormat == RANI_FORMAT_PALETTE_16 || pageFormat == RANI_FORMAT_PALETTE_32)
        return paletteUpload(*texture, pageNumber, pixels, size, width, height, palette, held);
    if (pageFormat & RANI_PAGE_RZ_BIT)
        return inflatedUpload(*texture, pageNumber, pixels, size, pageFormat, held);
    return convertedUpload(*texture, pageNumber, pixels, size, pageFormat, width, height, held);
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
