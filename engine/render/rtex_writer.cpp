#include "engine/render/rtex_writer.h"

#include <cstring>

#include "engine/core/rz_block.h"
#include "engine/render/image_buffer.h"
#include "engine/render/rtex_reader.h"

namespace {

// The word at offset 4: the file layout's version.
constexpr std::uint32_t RTEX_VERSION = 1;

void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

} // namespace

RRef<RMemBlock> writeRtexFile(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                              std::uint32_t textureWidth, std::uint32_t textureHeight,
                              const void* grid, std::uint32_t gridSize, bool compress) {
    ImageBuffer layout;
    const std::uint32_t expected = layout.init(format, textureWidth, textureHeight);
    // A pitch of 32768 is stored as 0x8000; the reader takes the magnitude.
    if (textureWidth > 0xFFFF || textureHeight > 0xFFFF || width > textureWidth ||
        height > textureHeight || layout.pitch > 32768 || gridSize != expected ||
        (gridSize && !grid))
        return nullptr;
    RRef<RMemBlock> packed;
    const void* payload = grid;
    std::uint32_t payloadSize = gridSize;
    // Raw bytes that begin like an "RZ" block would be taken for one; they are stored packed.
    if (compress || isRZBytes(grid, gridSize)) {
        packed = deflateToRZBlock(grid, gridSize);
        if (!packed)
            return nullptr;
        payload = packed->data();
        payloadSize = packed->size();
    }
    if (payloadSize > UINT32_MAX - RTEX_HEADER_SIZE)
        return nullptr;
    RRef<RMemBlock> file = RMemBlock_heap::create(RTEX_HEADER_SIZE + payloadSize, 4, 0);
    if (!file)
        return nullptr;
    std::uint8_t* p = file->data();
    std::memset(p, 0, RTEX_HEADER_SIZE);
    std::memcpy(p, "RTEX", 4);
    put32(p + 4, RTEX_VERSION);
    put16(p + 8, width);
    put16(p + 10, height);
    put16(p + 12, textureWidth);
    put16(p + 14, textureHeight);
    put32(p + 16, RTEX_HEADER_SIZE);
    put32(p + 20, gridSize); // the raw grid's size, compressed or not
    put32(p + 24, format);
    put16(p + 28, static_cast<std::uint32_t>(layout.pitch));
    if (payloadSize)
        std::memcpy(p + RTEX_HEADER_SIZE, payload, payloadSize);
    return file;
}
