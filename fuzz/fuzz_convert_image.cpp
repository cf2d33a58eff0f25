// Fuzz target: convertImage between random format pairs (base codes, block kinds, tiled and
// swizzled flags), random sizes, offsets and pixel bytes. Both images live in exact-size
// buffers, so the sanitizer sees any access outside them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/image_buffer.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "fuzz/fuzz_heaps.h"

namespace {

constexpr std::uint32_t BASES[] = {1,  2,  3,  4,  10, 11, 12, 13, 20,  21,  30,  31,  40, 41,
                                   42, 43, 50, 51, 52, 53, 60, 61, 100, 101, 110, 120, 121};
// The repeated zeros are weights: four of the ten slots leave the picked base format without a
// kind.
constexpr std::uint32_t KINDS[] = {
    0, 0, 0, 0, PIXEL_KIND_DXT1, PIXEL_KIND_DXT3, PIXEL_KIND_DXT5, 0x1000, 0x11000, 0x14000};
constexpr std::uint32_t FLAGS[] = {
    0, 0, 0, 0x100000, 0x200000, PIXEL_MORTON_YX, PIXEL_MORTON_XY, PIXEL_TILES8, PIXEL_SWAPPED_565};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Past the end every read gives 0, so a short input still yields two complete descriptors,
    // with each later pick taking its table's first entry.
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    template <class T, std::size_t N> T pick(const T (&table)[N]) { return table[byte() % N]; }
    // Hands over the unread tail without consuming it; size becomes 0 once everything has been
    // read.
    const std::uint8_t* rest(std::size_t& size) const {
        size = m_size - (m_at < m_size ? m_at : m_size);
        return m_data + (m_size - size);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// image.pixels points into bytes, so bytes must not be reallocated once makeImage has filled the
// pair.
struct FuzzImage {
    std::vector<std::uint8_t> bytes;
    ImageBuffer image;
};

// A descriptor over exactly its bytes; sides are powers of two half the time so swizzles run.
bool makeImage(Input& in, FuzzImage& out) {
    std::uint32_t format = in.pick(BASES);
    const std::uint32_t kind = in.pick(KINDS);
    // A kind replaces the picked base, of which only the lowest bit still counts: 13 is odd and
    // gives 2 | kind, 12 gives 20 | kind.
    if (kind)
        format = (format & 1 ? 2 : 20) | kind;
    format |= in.pick(FLAGS);
    const bool powers = in.byte() & 1;
    // Sides run from 1 to 64 as powers of two, otherwise from 1 to 48, so never zero.
    const std::uint32_t w = powers ? 1u << (in.byte() % 7) : 1 + in.byte() % 48;
    const std::uint32_t h = powers ? 1u << (in.byte() % 7) : 1 + in.byte() % 48;
    const std::uint32_t size = out.image.init(format, w, h);
    if (in.byte() & 1)
        out.image.pitch = -out.image.pitch; // bottom-up
    // At least one byte, so pixels is not null even when init returns 0.
    out.bytes.assign(size ? size : 1, 0);
    out.image.pixels = out.bytes.data();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > 1 << 16)
        return 0;
    Input in(data, size);
    FuzzImage source, destination;
    makeImage(in, source);
    makeImage(in, destination);
    // Division truncates toward zero, so offsets span -16 to 15: byte 0x80 is -128 and gives -16,
    // while 0xFF is -1 and gives 0.
    const auto signedByte = [&in] { return static_cast<std::int32_t>(std::int8_t(in.byte())); };
    const std::int32_t dx = signedByte() / 8, dy = signedByte() / 8;
    const std::int32_t sx = signedByte() / 8, sy = signedByte() / 8;
    // From -8 to 71, which covers empty and negative areas and ones wider than the largest side,
    // 64.
    const std::int32_t w = in.byte() % 80 - 8, h = in.byte() % 80 - 8;
    ConvertOptions options;
    options.blend = in.byte() & 1;
    std::size_t restSize = 0;
    const std::uint8_t* rest = in.rest(restSize);
    // Surplus input is dropped; source bytes the input doesn't reach keep the zeros from
    // makeImage.
    std::memcpy(source.bytes.data(), rest,
                restSize < source.bytes.size() ? restSize : source.bytes.size());
    convertImage(destination.image, dx, dy, source.image, sx, sy, w, h, &options);
    if (options.copiedWidth > destination.image.width ||
        options.copiedHeight > destination.image.height)
        __builtin_trap();
    return 0;
}
