/*
 * Checks an RTEX header against its block and then exposes the pixels. Raw pixels are used in
 * place inside the file block, whereas compressed ones stay unavailable until decode has inflated
 * them into a block of their own. The members are set only after every check in open has passed,
 * so a refused file leaves the reader closed.
 */
#include "engine/render/rtex_reader.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/rz_block.h"
#include "engine/render/image_heaps.h"
#include "engine/render/pixel_format.h"

void RRtexReader::close() {
    m_decoded.reset();
    m_file.reset();
    // This and m_pixels point into the blocks released above and must not outlive them.
    m_payload = nullptr;
    m_payloadSize = 0;
    m_pixels = nullptr;
    m_compressed = false;
    m_format = 0;
    m_alpha = false;
    m_bitsPerPixel = 0;
    m_width = m_height = m_textureWidth = m_textureHeight = m_pitch = 0;
    m_gridBytes = 0;
}

bool RRtexReader::open(const RRef<RMemBlock>& block) {
    close();
    if (!block || block->size() < RTEX_HEADER_SIZE)
        return false;
    const std::uint8_t* file = block->data();
    if (std::memcmp(file, "RTEX", 4) != 0)
        return false;
    const std::uint32_t width = readLe16(file + 8), height = readLe16(file + 10);
    const std::uint32_t textureWidth = readLe16(file + 12), textureHeight = readLe16(file + 14);
    const std::uint32_t offset = readLe32(file + 16);
    const std::uint32_t format = readLe32(file + 24);
    // The stored 16 bits are read as signed: 0x8000 becomes -32768, whose magnitude 32768 is the
    // pitch.
    const std::int32_t storedPitch = static_cast<std::int16_t>(readLe16(file + 28));
    const std::uint32_t pitch =
        static_cast<std::uint32_t>(storedPitch < 0 ? -storedPitch : storedPitch);
    // An offset equal to the block size passes here and leaves an empty payload, which the size
    // check below accepts only if the grid needs no bytes.
    if (offset > block->size() || width > textureWidth || height > textureHeight)
        return false;

    // The grid as a texture of that format lays it out, and as the stored pitch walks it.
    ImageBuffer grid;
    const std::uint64_t packed = grid.init(format, textureWidth, textureHeight);
    // A format with no known bit count, or an empty grid, skips this test.
    if (grid.bitsPerPixel != 0 && textureWidth != 0 && textureHeight != 0 &&
        (packed == 0 || pitch < std::uint32_t(grid.pitch)))
        return false; // a grid too large to address, or rows that overlap
    // The grid must be covered both as the stored pitch walks it and as the format packs it, so
    // the larger size counts.
    std::uint64_t needed = std::uint64_t(pitch) * textureHeight;
    if (packed > needed)
        needed = packed;

    const std::uint8_t* payload = file + offset;
    const std::uint32_t payloadSize = block->size() - offset;
    const bool compressed = isRZBytes(payload, payloadSize);
    // Compressed data is judged by the size it states; decode checks the size it really inflates
    // to.
    if (compressed ? rzUncompressedSize(payload, payloadSize) < needed : payloadSize < needed)
        return false;

    m_file = block;
    m_payload = payload;
    m_payloadSize = payloadSize;
    m_compressed = compressed;
    m_pixels = compressed ? nullptr : payload;
    m_format = format;
    m_bitsPerPixel = pixelFormatBitsPerPixel(format);
    m_alpha = pixelFormatHasAlpha(format);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_textureWidth = static_cast<int>(textureWidth);
    m_textureHeight = static_cast<int>(textureHeight);
    m_pitch = static_cast<int>(pitch);
    m_gridBytes = static_cast<std::uint32_t>(needed);
    return true;
}

RRef<RMemBlock> RRtexReader::getImage(ImageBuffer& out) const {
    out = ImageBuffer{};
    // Packed pixels cannot be described until they are decoded.
    if (!m_pixels)
        return nullptr;
    out.pixels = const_cast<std::uint8_t*>(m_pixels);
    out.format = m_format;
    out.width = static_cast<std::uint32_t>(m_width);
    out.height = static_cast<std::uint32_t>(m_height);
    out.bitsPerPixel = m_bitsPerPixel;
    out.pitch = m_pitch;
    // The returned block owns the memory behind out.pixels, so the caller has to hold it for as
    // long as it uses them.
    return m_decoded ? m_decoded : m_file;
}

bool RRtexReader::decode(int) {
    // Also false after a successful decode, which clears the flag. A failed one changes no member,
    // so the reader still reports packed pixels.
    if (!m_compressed)
        return false;
    RRef<RMemBlock> inflated =
        inflateToMemBlock(m_payload, m_payloadSize, true, 0, defaultHeapId, 4);
    // A stream that ends short of the grid is as bad as a corrupt one.
    if (!inflated || inflated->size() < m_gridBytes)
        return false;
    m_decoded = inflated;
    m_pixels = inflated->data();
    m_compressed = false;
    return true;
}

bool RRtexReader::decodeInto(void* buffer, std::uint32_t size) {
    // Once decode has succeeded this refuses too, because the flag is then clear.
    if (!m_compressed || !buffer || size < rzUncompressedSize(m_payload, m_payloadSize))
        return false;
    return inflateRZInto(buffer, size, m_payload, m_payloadSize);
}
