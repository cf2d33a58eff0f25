/*
 * Reads a BMP from a memory block and hands out its pixels, converting them first where the stored
 * form cannot be used directly. open checks the headers, chooses a decode kind and sets pointers
 * into the block, which the reader keeps referenced. decode then fills a second block and switches
 * the pixel pointer, bit count and row size over to it. getImage describes whichever buffer is
 * current and returns null while a decode is still due. Decoding leaves a bottom-up image
 * bottom-up in memory; the sign of the pitch reports it.
 */
#include "engine/render/bmp_reader.h"

#include <bit>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/render/pixel_format.h"

namespace {

constexpr std::uint32_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t COMPRESSION_NONE = 0;
constexpr std::uint32_t COMPRESSION_RLE8 = 1;
constexpr std::uint32_t COMPRESSION_RLE4 = 2;
constexpr std::uint32_t COMPRESSION_BIT_FIELDS = 3;

std::uint32_t alignedRow(std::uint64_t bits) {
    // Rows are padded to whole 4-byte units: five 24-bit pixels are 120 bits, which gives 16
    // bytes.
    return static_cast<std::uint32_t>((bits + 31) / 32 * 4);
}

// Writes 16-bit pixels at (x, y), y from the top, in rows of the file's orientation.
struct Rows16 {
    std::uint8_t* base;
    std::uint32_t rowBytes;
    std::uint32_t height;
    bool bottomUp;
    void put(std::uint32_t x, std::uint32_t y, std::uint16_t value) const {
        // In a bottom-up image of height 4, y = 0 lands in memory row 3 and y = 3 in row 0. The
        // value is stored low byte first on any host.
        std::uint8_t* p = base + std::uint64_t(bottomUp ? height - 1 - y : y) * rowBytes + 2 * x;
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
    }
};

} // namespace

void RBmpReader::close() {
    // The raw pointers below point into these two blocks, so they must be cleared together with
    // the references.
    m_decoded.reset();
    m_file.reset();
    m_colourTable = nullptr;
    m_data = nullptr;
    m_dataSize = 0;
    m_pixels = nullptr;
    m_bottomUp = false;
    m_decodeKind = DecodeKind::NONE;
    m_bitCount = m_width = m_height = m_rowBytes = m_fileRowBytes = m_format = 0;
    m_colourCount = 0;
    m_red = m_green = m_blue = m_alpha = Channel{};
    m_hasAlphaMask = false;
}

bool RBmpReader::readMasks(const std::uint8_t* file, std::uint32_t size, std::uint32_t headerSize,
                           std::uint32_t compression) {
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (compression != COMPRESSION_BIT_FIELDS) {
        if (m_bitCount == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0xFF00;
            masks[2] = 0xFF;
        }
    } else {
        // The three masks follow a 40-byte header, or sit inside a larger one (with alpha from
        // 56 bytes on).
        const std::uint32_t count = headerSize >= 56 ? 4 : 3;
        // The masks start at byte 54 in both layouts, so three need a file of at least 66 bytes
        // and four need 70.
        if (std::uint64_t(FILE_HEADER_SIZE) + INFO_HEADER_SIZE + 4 * count > size)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            masks[i] = readLe32(file + FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4 * i);
    }
    Channel* channels[4] = {&m_red, &m_green, &m_blue, &m_alpha};
    for (int i = 0; i < 4; ++i) {
        // A 16-bit pixel has no upper half, so mask bits up there are dropped.
        const std::uint32_t mask = m_bitCount == 16 ? masks[i] & 0xFFFF : masks[i];
        // An absent channel is recorded with zero bits. It must not reach the code below, where
        // countr_zero would give 32 and the shift by 32 would be undefined.
        if (mask == 0) {
            *channels[i] = Channel{};
            continue;
        }
        const std::uint32_t shift = static_cast<std::uint32_t>(std::countr_zero(mask));
        const std::uint32_t bits = static_cast<std::uint32_t>(std::popcount(mask));
        // Shifted down, a solid mask equals 2^bits - 1: 0x7C00 gives shift 10, 5 bits and 0x1F.
        // 0x0500 gives 5 where two bits would need 3, and is refused. The 32-bit case is separate
        // because 1u << 32 is undefined.
        if ((mask >> shift) != (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1))
            return false; // a mask with holes
        *channels[i] = Channel{shift, bits};
    }
    m_hasAlphaMask = m_alpha.bits != 0;
    return true;
}

bool RBmpReader::open(const RRef<RMemBlock>& block) {
    close();
    // These 54 bytes cover the fixed header reads below, the last of which ends at byte 50.
    if (!block || block->size() < FILE_HEADER_SIZE + INFO_HEADER_SIZE)
        return false;
    const std::uint8_t* file = block->data();
    const std::uint32_t size = block->size();
    if (file[0] != 'B' || file[1] != 'M')
        return false;
    const std::uint32_t dataOffset = readLe32(file + 10);
    const std::uint32_t headerSize = readLe32(file + 14);
    const std::int32_t width = static_cast<std::int32_t>(readLe32(file + 18));
    const std::int32_t height = static_cast<std::int32_t>(readLe32(file + 22));
    const std::uint32_t bitCount = readLe16(file + 28);
    const std::uint32_t compression = readLe32(file + 30);
    const std::uint32_t coloursUsed = readLe32(file + 46);
    // A negative height means rows run from the top down. INT32_MIN is refused because it cannot
    // be negated.
    if (headerSize < INFO_HEADER_SIZE || std::uint64_t(FILE_HEADER_SIZE) + headerSize > size ||
        dataOffset > size || width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    m_width = static_cast<std::uint32_t>(width);
    m_height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    if (m_width > IMAGE_MAX_SIDE || m_height > IMAGE_MAX_SIDE)
        return false;
    m_bottomUp = height > 0;
    // Must be set before readMasks, which picks its default masks and trims them by this depth.
    m_bitCount = bitCount;

    const bool plain = compression == COMPRESSION_NONE || compression == COMPRESSION_BIT_FIELDS;
    std::uint32_t defaultColours = 0;
    if (plain && (bitCount == 1 || bitCount == 4 || bitCount == 8)) {
        m_decodeKind = DecodeKind::PALETTE;
        m_format = bitCount == 4 ? 110 : bitCount == 8 ? 100 : 0;
        defaultColours = 1u << bitCount;
    } else if (plain && (bitCount == 16 || bitCount == 32)) {
        if (!readMasks(file, size, headerSize, compression))
            return false;
        // Blue, green and red already lie in the byte order that decodeBitFields writes, so such
        // rows are handed out straight from the file.
        const bool standard32 = bitCount == 32 && m_red.shift == 16 && m_red.bits == 8 &&
                                m_green.shift == 8 && m_green.bits == 8 && m_blue.shift == 0 &&
                                m_blue.bits == 8 && (!m_hasAlphaMask || m_alpha.shift == 24);
        m_decodeKind = standard32 ? DecodeKind::NONE : DecodeKind::BIT_FIELDS;
        m_format = bitCount == 32 ? 1 : 21;
    } else if (plain && bitCount == 24) {
        m_format = 21;
    } else if (compression == COMPRESSION_RLE8 || compression == COMPRESSION_RLE4) {
        m_decodeKind = compression == COMPRESSION_RLE8 ? DecodeKind::RLE8 : DecodeKind::RLE4;
        m_format = PIXEL_KIND_BMP_RLE;
        defaultColours = compression == COMPRESSION_RLE8 ? 256 : 16;
    } else {
        return false;
    }
    // For run-length files the compression, not the header's bit count, decides the index width.
    const std::uint32_t indexBits = compression == COMPRESSION_RLE8   ? 8
                                    : compression == COMPRESSION_RLE4 ? 4
                                                                      : bitCount;
    m_fileRowBytes = alignedRow(std::uint64_t(m_width) * indexBits);
    if (bitCount == 32 && plain)
        m_fileRowBytes = 4 * m_width;
    m_rowBytes = m_fileRowBytes;
    m_data = file + dataOffset;
    m_dataSize = size - dataOffset;
    const bool runLength = m_decodeKind == DecodeKind::RLE8 || m_decodeKind == DecodeKind::RLE4;
    // Run-length data has no size that follows from the dimensions, so decodeRle checks its bounds
    // as it reads. For the others this one check covers each row; the 64-bit product cannot wrap.
    if (!runLength && std::uint64_t(m_fileRowBytes) * m_height > m_dataSize)
        return false;

    if (defaultColours) {
        // The colour table follows the info header (and a 40-byte header's three masks).
        std::uint64_t tableStart = FILE_HEADER_SIZE + std::uint64_t(headerSize);
        if (compression == COMPRESSION_BIT_FIELDS && headerSize == INFO_HEADER_SIZE)
            tableStart += 12;
        // Zero in the header means a full table, such as 16 entries at 4 bits. The cap of 256
        // matches the palette array in decode.
        m_colourCount = coloursUsed ? coloursUsed : defaultColours;
        if (m_colourCount > 256)
            m_colourCount = 256;
        // Each entry takes four bytes. Checking the whole table here lets buildPalette read it
        // without further tests.
        if (tableStart + 4ull * m_colourCount > size)
            return false;
        m_colourTable = file + tableStart;
    }
    if (m_decodeKind == DecodeKind::NONE)
        m_pixels = m_data;
    // Taken last, once each check has passed: decode refuses to run without m_file, so an open
    // that failed halfway cannot be decoded.
    m_file = block;
    return true;
}

RRef<RMemBlock> RBmpReader::getImage(ImageBuffer& out) const {
    out = ImageBuffer{};
    std::uint32_t code = 0;
    switch (m_bitCount) {
    // Pixels at this depth exist only after a palette or run-length decode; a 16-bit file itself
    // decodes to 24 or 32 bits.
    case 16:
        code = 13;
        break;
    case 24:
        code = 21;
        break;
    case 32:
        code = 1;
        break;
    default:
        return nullptr;
    }
    if (!m_pixels)
        return nullptr;
    // Without a decode this points into the file block, so writing through it would change the
    // file's own bytes.
    out.pixels = const_cast<std::uint8_t*>(m_pixels);
    out.format = code;
    out.width = m_width;
    out.height = m_height;
    out.bitsPerPixel = m_bitCount;
    // Only the sign carries the orientation: pixels still points at the first row in memory, which
    // is the bottom of the image when the pitch is negative.
    out.pitch =
        m_bottomUp ? -static_cast<std::int32_t>(m_rowBytes) : static_cast<std::int32_t>(m_rowBytes);
    // The returned reference keeps the block behind out.pixels alive, even after the reader is
    // closed.
    return m_decoded ? m_decoded : m_file;
}

// Colour entries as R4 G4 B4 A4; entry 0 is transparent, entries past the table are too.
void RBmpReader::buildPalette(std::uint16_t palette[256]) const {
    for (std::uint32_t i = 0; i < 256; ++i) {
        palette[i] = 0;
        if (i >= m_colourCount)
            continue;
        const std::uint8_t* entry = m_colourTable + 4 * i;
        const std::uint32_t alpha = i == 0 ? 0 : 255;
        // Entries are stored blue, green, red, and each keeps its top four bits: bytes 0x20, 0x80,
        // 0xF0 at an index above 0 become 0xF82F.
        palette[i] = static_cast<std::uint16_t>((entry[2] >> 4) << 12 | (entry[1] >> 4) << 8 |
                                                (entry[0] >> 4) << 4 | alpha >> 4);
    }
}

bool RBmpReader::decodePalette(std::uint8_t* out, std::uint32_t outRowBytes,
                               const std::uint16_t* palette) const {
    const Rows16 rows{out, outRowBytes, m_height, m_bottomUp};
    const std::uint32_t bits = m_bitCount;
    for (std::uint32_t y = 0; y < m_height; ++y) {
        // The source row is mirrored just as Rows16 mirrors the target, so each row keeps its
        // place in memory.
        const std::uint8_t* row =
            m_data + std::uint64_t(m_bottomUp ? m_height - 1 - y : y) * m_fileRowBytes;
        for (std::uint32_t x = 0; x < m_width; ++x) {
            const std::uint64_t bit = std::uint64_t(x) * bits;
            // The leftmost pixel sits in the highest bits of a byte: at 4 bits, x = 3 starts at
            // bit 12, so it is byte 1 with shift 0, the low half.
            const std::uint32_t shift = 8 - bits - static_cast<std::uint32_t>(bit % 8);
            const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
            rows.put(x, y, palette[index]);
        }
    }
    return true;
}

bool RBmpReader::decodeRle(std::uint8_t* out, std::uint32_t outRowBytes,
                           const std::uint16_t* palette) const {
    const Rows16 rows{out, outRowBytes, m_height, m_bottomUp};
    // Codes may skip pixels or end a row early, so the image starts out filled with entry 0, which
    // is transparent.
    for (std::uint32_t y = 0; y < m_height; ++y)
        for (std::uint32_t x = 0; x < m_width; ++x)
            rows.put(x, y, palette[0]);
    const bool four = m_decodeKind == DecodeKind::RLE4;
    const std::uint8_t* in = m_data;
    const std::uint8_t* const end = m_data + m_dataSize;
    // Run-length data starts at the bottom row and works upwards; x and y are signed 64-bit so
    // that moves can leave the image without wrapping.
    std::int64_t x = 0, y = std::int64_t(m_height) - 1;
    // Each pixel advances x. A full row does not wrap: only the end-of-line code moves to the
    // row above, and pixels past the row's end are dropped, as encoders that pad rows with a
    // run past the width expect. A pixel above the top is a fault.
    auto put = [&](std::uint32_t index) {
        if (y < 0)
            return false;
        if (x < m_width)
            rows.put(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), palette[index]);
        ++x;
        return true;
    };
    while (end - in >= 2) {
        const std::uint32_t n = in[0], c = in[1];
        in += 2;
        if (n > 0) {
            // In 4-bit data a run alternates the two halves of its byte: n = 5 with c = 0x3A gives
            // 3, A, 3, A, 3.
            for (std::uint32_t k = 0; k < n; ++k)
                if (!put(four ? (k % 2 == 0 ? c >> 4 : c & 15) : c))
                    return false;
        } else if (c == 0) {
            x = 0;
            --y;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            if (end - in < 2)
                return false;
            // A move past the row's end stays on the row: what follows there is dropped.
            x += in[0];
            // This may take y below zero, which fails only if another pixel follows; an
            // end-of-bitmap code there is still accepted.
            y -= in[1];
            in += 2;
        } else {
            // Literal pixels: c is 3 or more here and counts pixels, not bytes. In 4-bit data c =
            // 5 takes 3 bytes, and the pad byte below makes it 4.
            const std::uint32_t bytes = four ? (c + 1) / 2 : c;
            if (std::uint64_t(end - in) < bytes)
                return false;
            for (std::uint32_t k = 0; k < c; ++k)
                if (!put(four ? (k % 2 == 0 ? in[k / 2] >> 4 : in[k / 2] & 15) : in[k]))
                    return false;
            in += bytes;
            // Literal data is padded to an even length; without this skip the next code pair would
            // be read one byte off.
            if (bytes % 2 == 1) {
                if (in == end)
                    return false;
                ++in;
            }
        }
    }
    return false; // the data ended before the end-of-bitmap code
}

std::uint8_t RBmpReader::channelValue(std::uint32_t pixel, const Channel& channel) const {
    if (channel.bits == 0)
        return 0;
    const std::uint32_t value =
        channel.bits == 32 ? pixel : (pixel >> channel.shift) & ((1u << channel.bits) - 1);
    // Wider channels keep their top eight bits, so a 10-bit value loses its lowest two.
    if (channel.bits >= 8)
        return static_cast<std::uint8_t>(value >> (channel.bits - 8));
    const std::uint32_t maximum = (1u << channel.bits) - 1;
    // Scales to 0..255 with rounding: for 5 bits, 16 gives (4080 + 15) / 31 = 132, and the full 31
    // gives 255.
    return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
}

void RBmpReader::decodeBitFields(std::uint8_t* out, std::uint32_t outRowBytes) const {
    const std::uint32_t inBytes = m_bitCount / 8;
    // Must agree with outBits in decode, which sizes the rows of the target block.
    const std::uint32_t outBytes = m_hasAlphaMask || m_bitCount == 32 ? 4 : 3;
    // Rows keep the file's order in memory, so the step's sign is unchanged.
    for (std::uint32_t row = 0; row < m_height; ++row) {
        const std::uint8_t* in = m_data + std::uint64_t(row) * m_fileRowBytes;
        std::uint8_t* p = out + std::uint64_t(row) * outRowBytes;
        for (std::uint32_t x = 0; x < m_width; ++x, in += inBytes, p += outBytes) {
            const std::uint32_t pixel = inBytes == 2 ? readLe16(in) : readLe32(in);
            p[0] = channelValue(pixel, m_blue);
            p[1] = channelValue(pixel, m_green);
            p[2] = channelValue(pixel, m_red);
            // Without an alpha mask the pixel is made opaque.
            if (outBytes == 4)
                p[3] = m_hasAlphaMask ? channelValue(pixel, m_alpha) : 255;
        }
    }
}

bool RBmpReader::decode(int heapId) {
    // A second call also returns false, because the first success sets m_pixels.
    if (m_pixels || m_decodeKind == DecodeKind::NONE || !m_file)
        return false;
    const bool trueColour = m_decodeKind == DecodeKind::BIT_FIELDS;
    const std::uint32_t outBits = trueColour ? (m_hasAlphaMask || m_bitCount == 32 ? 32 : 24) : 16;
    const std::uint32_t outRowBytes =
        outBits == 32 ? 4 * m_width : alignedRow(std::uint64_t(m_width) * outBits);
    const std::uint64_t total = std::uint64_t(outRowBytes) * m_height;
    // The block size is a 32-bit value, so a larger total is refused before the cast could cut it
    // short.
    if (total > UINT32_MAX)
        return false;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(total), 4, heapId);
    if (!block)
        return false;
    std::uint16_t palette[256];
    if (!trueColour)
        buildPalette(palette);
    bool decoded = true;
    switch (m_decodeKind) {
    case DecodeKind::PALETTE:
        decoded = decodePalette(block->data(), outRowBytes, palette);
        break;
    case DecodeKind::RLE8:
    case DecodeKind::RLE4:
        decoded = decodeRle(block->data(), outRowBytes, palette);
        break;
    default:
        decodeBitFields(block->data(), outRowBytes);
        break;
    }
    // Nothing in the reader has changed yet: the new block is dropped and the image still counts
    // as undecoded.
    if (!decoded)
        return false;
    m_decoded = block;
    m_pixels = block->data();
    // Changed only now because the decoders read the file's depth from this field. From here on it
    // describes the output, and hasAlpha follows it.
    m_bitCount = outBits;
    m_rowBytes = outRowBytes;
    return true;
}
