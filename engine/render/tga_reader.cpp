/*
 * Parses a TGA file held in a memory block and hands out its pixels, without copying them when
 * they are stored raw. Opening checks the header and section sizes and records pointers into the
 * block, which the reader keeps referenced so that they stay valid. Raw images are ready at once,
 * while colour-mapped and run-length images have no pixels until decode expands them into a new
 * block. getImage then describes whichever block holds the pixels, for 24-bit and 32-bit images
 * only.
 */
#include "engine/render/tga_reader.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace {

constexpr std::uint32_t TGA_HEADER_SIZE = 18;

// Bytes of a stored pixel of depth bits (15-bit pixels take two bytes); 0 when unsupported.
std::uint32_t bytesOfDepth(std::uint32_t depth) {
    // Rounding up gives 2 bytes for 15 bits and 3 for 24.
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32 ? (depth + 7) / 8
                                                                                  : 0;
}

} // namespace

void RTgaReader::close() {
    m_decoded.reset();
    m_file.reset();
    m_data = nullptr;
    m_dataSize = 0;
    m_colourMap = nullptr;
    m_mapLength = m_indexBytes = 0;
    m_pixels = nullptr;
    m_runLength = m_mapped = m_bottomUp = m_grey = false;
    m_depth = m_width = m_height = m_rowBytes = 0;
}

// A failed open may leave the rejected file's size and flags behind, but m_file and m_pixels stay
// null, so decode and getImage refuse.
bool RTgaReader::open(const RRef<RMemBlock>& block) {
    close();
    // The size test comes first because the fixed header fields, up to byte 17, are read without
    // further checks.
    if (!block || block->size() < TGA_HEADER_SIZE || !isTgaHeader(block->data()))
        return false;
    const std::uint8_t* file = block->data();
    const std::uint32_t size = block->size();
    const std::uint32_t idLength = file[0], type = file[2];
    const std::uint32_t mapLength = readLe16(file + 5), entryBits = file[7];
    const std::uint32_t width = readLe16(file + 12), height = readLe16(file + 14);
    const std::uint32_t pixelDepth = file[16];
    // A set bit 0x20 in the descriptor byte means the top row is stored first.
    m_bottomUp = (file[17] & 0x20) == 0;
    m_mapped = type == 1;
    m_runLength = type == 10 || type == 11;
    m_grey = type == 3 || type == 11;
    m_width = width;
    m_height = height;
    if (width == 0 || height == 0)
        return false;

    const std::uint32_t entryBytes = bytesOfDepth(entryBits);
    std::uint64_t offset = TGA_HEADER_SIZE + std::uint64_t(idLength);
    if (m_mapped) {
        // Indices of 1 to 4 bytes into entries of a supported size.
        m_indexBytes = (pixelDepth + 7) / 8;
        if (entryBytes == 0 || m_indexBytes < 1 || m_indexBytes > 4 || mapLength == 0)
            return false;
        // A mapped image takes the depth of its map entries, since that is what decoding writes
        // out.
        m_depth = entryBits;
        // Only recorded here; the check of offset against size below proves that the map lies
        // inside the file before an entry is read.
        m_colourMap = file + offset;
        m_mapLength = mapLength;
    } else {
        m_depth = pixelDepth;
        if (bytesOfDepth(pixelDepth) == 0)
            return false;
    }
    // A colour map, wherever it is declared, sits between the id and the image data.
    const std::uint64_t mapBytes = std::uint64_t(mapLength) * entryBytes;
    offset += mapBytes;
    if (offset > size)
        return false;
    m_data = file + offset;
    m_dataSize = static_cast<std::uint32_t>(size - offset);
    // Rows have no padding: 3 pixels of 24 bits take 9 bytes.
    m_rowBytes = bytesOfDepth(m_depth) * width;
    // Raw and mapped sizes are known in advance and checked here. Run-length data has no
    // predictable size, so decodeRunLength checks its input packet by packet.
    if (!m_runLength && !m_mapped) {
        if (std::uint64_t(m_rowBytes) * height > m_dataSize)
            return false;
        m_pixels = m_data;
    } else if (m_mapped && std::uint64_t(m_indexBytes) * width * height > m_dataSize) {
        return false;
    }
    m_file = block;
    return true;
}

// The returned block owns the memory out.pixels points to, so the caller must hold it while using
// the pixels. For a raw image that memory is the file itself, and writing to it changes the file's
// bytes.
RRef<RMemBlock> RTgaReader::getImage(ImageBuffer& out) const {
    out = ImageBuffer{};
    if (!m_pixels || (m_depth != 24 && m_depth != 32))
        return nullptr;
    out.pixels = const_cast<std::uint8_t*>(m_pixels);
    out.format = m_depth == 24 ? 21 : 1;
    out.width = m_width;
    out.height = m_height;
    out.bitsPerPixel = m_depth;
    // The sign alone tells the row order: a bottom-up image 64 pixels wide at 24 bits gets -192,
    // while pixels still points at the first stored row.
    out.pitch =
        m_bottomUp ? -static_cast<std::int32_t>(m_rowBytes) : static_cast<std::int32_t>(m_rowBytes);
    return m_decoded ? m_decoded : m_file;
}

// Input length is not tested here because open has already matched the index bytes to width x
// height.
bool RTgaReader::decodeMapped(std::uint8_t* out, std::uint64_t outSize) const {
    const std::uint32_t entryBytes = bytesOfDepth(m_depth);
    const std::uint64_t count = outSize / entryBytes;
    const std::uint8_t* in = m_data;
    for (std::uint64_t i = 0; i < count; ++i, in += m_indexBytes) {
        // Indices are little-endian: bytes 0x02, 0x01 give 0x0102, entry 258.
        std::uint32_t index = 0;
        for (std::uint32_t b = 0; b < m_indexBytes; ++b)
            index |= std::uint32_t(in[b]) << (8 * b);
        if (index >= m_mapLength)
            return false;
        std::memcpy(out + i * entryBytes, m_colourMap + std::uint64_t(index) * entryBytes,
                    entryBytes);
    }
    return true;
}

// Packets until the output is full; a packet that would pass the end of the output ends the
// decode with what was written. Input that ends first is a truncated file.
bool RTgaReader::decodeRunLength(std::uint8_t* out, std::uint64_t outSize) const {
    const std::uint32_t p = bytesOfDepth(m_depth);
    const std::uint8_t* in = m_data;
    const std::uint8_t* const end = m_data + m_dataSize;
    std::uint64_t written = 0;
    while (written < outSize) {
        if (in == end)
            return false;
        const std::uint8_t h = *in++;
        // The low seven bits hold the count less one: 0x82 repeats one pixel 3 times, 0x02 is
        // followed by 3 literal pixels.
        const std::uint64_t n = (h & 0x7F) + 1u;
        const std::uint64_t bytes = n * p;
        if (written + bytes > outSize)
            return true;
        if (h & 0x80) {
            if (std::uint64_t(end - in) < p)
                return false;
            for (std::uint64_t k = 0; k < n; ++k)
                std::memcpy(out + written + k * p, in, p);
            in += p;
        } else {
            if (std::uint64_t(end - in) < bytes)
                return false;
            std::memcpy(out + written, in, bytes);
            in += bytes;
        }
        written += bytes;
    }
    return true;
}

// Works once per opened file, and answers false for raw images, which already have their pixels.
bool RTgaReader::decode(int heapId) {
    if (m_pixels || !m_file || !(m_runLength || m_mapped))
        return false;
    const std::uint64_t total = std::uint64_t(m_rowBytes) * m_height;
    if (total > UINT32_MAX)
        return false;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(total), 4, heapId);
    if (!block)
        return false;
    // decodeRunLength may stop early and still succeed; clearing makes the unwritten tail zero.
    std::memset(block->data(), 0, total);
    const bool decoded =
        m_mapped ? decodeMapped(block->data(), total) : decodeRunLength(block->data(), total);
    // The new block is dropped on failure and the reader stays as it was, still needing a decode.
    if (!decoded)
        return false;
    m_decoded = block;
    m_pixels = block->data();
    return true;
}
