/*
 * Packs bytes into RZ blocks and unpacks them again, running zlib in a single call over whole
 * buffers. Compression writes the stream behind space kept for the header, then fills the header
 * in once the stream is complete. The inflating entry points take the size from that header or
 * from the caller, and both the block-returning and the in-place path end in inflateAll, which
 * treats anything but a finished stream as failure. No state outlives a call.
 */
#include "engine/core/rz_block.h"

#include <cstring>
#include <zlib.h>

#include "engine/core/heap_table.h"

namespace {

voidpf zlibAlloc(voidpf, uInt items, uInt size) {
    // Widened before multiplying, since 65536 items of 65536 bytes would wrap to 0 in uInt.
    const std::size_t bytes = static_cast<std::size_t>(items) * size;
    return heapAlloc(0, bytes, 4);
}

void zlibFree(voidpf, voidpf block) {
    heapFree(0, block);
}

z_stream makeStream(const void* in, std::size_t inLength, void* out, std::size_t outCapacity) {
    z_stream stream{};
    stream.zalloc = &zlibAlloc;
    stream.zfree = &zlibFree;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(in));
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = static_cast<Bytef*>(out);
    stream.avail_out = static_cast<uInt>(outCapacity);
    return stream;
}

// Inflates the whole stream into out; answers the bytes produced, or -1 when the stream is
// corrupt, truncated, or would not fit.
std::int64_t inflateAll(const void* in, std::size_t inLength, void* out, std::size_t capacity) {
    // makeStream narrows both lengths to uInt, so a longer buffer would be silently cut.
    if (inLength > UINT32_MAX || capacity > UINT32_MAX)
        return -1;
    z_stream stream = makeStream(in, inLength, out, capacity);
    if (inflateInit(&stream) != Z_OK)
        return -1;
    // With Z_FINISH, only a stream that ended within the output space gives Z_STREAM_END; cut-off
    // input or a full buffer gives another status.
    const int status = inflate(&stream, Z_FINISH);
    const std::int64_t produced = static_cast<std::int64_t>(stream.total_out);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? produced : -1;
}

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

std::uint32_t cappedOutputSize(std::uint32_t claimed, std::size_t compressedLength) {
    // Multiplied in 64 bits. For example, 100 compressed bytes claiming 1000000 are capped at
    // 103200.
    const std::uint64_t expandable =
        static_cast<std::uint64_t>(compressedLength) * DEFLATE_MAX_RATIO;
    std::uint64_t cap = expandable < RZ_MAX_OUTPUT ? expandable : RZ_MAX_OUTPUT;
    return claimed < cap ? claimed : static_cast<std::uint32_t>(cap);
}

} // namespace

bool isRZBytes(const void* bytes, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return p && length >= RZ_HEADER_SIZE && p[0] == 'R' && p[1] == 'Z';
}

bool isRZBlock(const RRef<RMemBlock>& block) {
    return block && isRZBytes(block->data(), block->size());
}

std::uint32_t rzUncompressedSize(const void* bytes, std::size_t length) {
    if (!isRZBytes(bytes, length))
        return 0;
    // A result of 0 can also come from a real RZ block whose header claims an empty payload.
    return readBigEndian32(static_cast<const std::uint8_t*>(bytes) + 2);
}

RRef<RMemBlock> deflateToRZBlock(const void* bytes, std::size_t length) {
    // Keeps header plus bound within the 32-bit size given to create.
    if (length > UINT32_MAX / 2)
        return nullptr;
    // Worst-case stream size for these deflate settings, so one deflate call can finish: 1000000
    // bytes give 1000000 + 244 + 61 + 0 + 13 = 1000318.
    const std::size_t bound = length + length / 4096 + length / 16384 + length / 33554432 + 13;
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(RZ_HEADER_SIZE + bound), 4, 0);
    if (!block)
        return nullptr;
    z_stream stream = makeStream(bytes, length, block->data() + RZ_HEADER_SIZE, bound);
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return nullptr;
    const int status = deflate(&stream, Z_FINISH);
    const std::size_t compressed = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return nullptr;
    std::uint8_t* header = block->data();
    header[0] = 'R';
    header[1] = 'Z';
    // Highest byte first, with shifts of 24, 16, 8 and 0: length 0x00012345 is stored as 00 01 23
    // 45.
    for (int i = 0; i < 4; ++i)
        header[2 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return RMemBlock_ref::create(block, 0, static_cast<std::int64_t>(RZ_HEADER_SIZE + compressed));
}

RRef<RMemBlock> inflateToMemBlock(const void* bytes, std::size_t length, bool hasHeader,
                                  std::uint32_t rawSize, int heapId, std::uint32_t alignment) {
    const auto* stream = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t claimed = rawSize;
    if (hasHeader) {
        if (!isRZBytes(bytes, length))
            return nullptr;
        claimed = rzUncompressedSize(bytes, length);
        stream += RZ_HEADER_SIZE;
        length -= RZ_HEADER_SIZE;
    }
    // Runs after the header is taken off length, so the ratio applies to the stream alone.
    const std::uint32_t outputSize = cappedOutputSize(claimed, length);
    RRef<RMemBlock> block = RMemBlock_heap::create(outputSize, alignment, heapId);
    if (!block)
        return nullptr;
    const std::int64_t produced = inflateAll(stream, length, block->data(), outputSize);
    if (produced < 0)
        return nullptr;
    if (produced == outputSize)
        return block;
    // A stream that claims 1000 bytes but yields 600 gives a 600-byte window over the 1000-byte
    // block.
    return RMemBlock_ref::create(block, 0, produced);
}

RRef<RMemBlock> inflateRZBlock(const RRef<RMemBlock>& block, bool hasHeader, std::uint32_t rawSize,
                               int heapId, std::uint32_t alignment) {
    if (!block)
        return nullptr;
    return inflateToMemBlock(block->data(), block->size(), hasHeader, rawSize, heapId, alignment);
}

bool inflateRZInto(void* out, std::size_t capacity, const void* bytes, std::size_t length) {
    if (length <= 5 || !isRZBytes(bytes, length))
        return false;
    if (capacity < rzUncompressedSize(bytes, length))
        return false;
    const auto* stream = static_cast<const std::uint8_t*>(bytes) + RZ_HEADER_SIZE;
    // The limit is capacity, not the header's size, so a stream longer than claimed still succeeds
    // if it fits. After a failure here, out may hold part of the payload.
    return inflateAll(stream, length - RZ_HEADER_SIZE, out, capacity) >= 0;
}
