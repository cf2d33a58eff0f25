// Reader of the engine's own texture file: a 32-byte little-endian header and the texture
// grid's pixels, raw or as one "RZ" block, in any pixel format code (stored verbatim).
#pragma once

#include "engine/render/image_reader.h"

constexpr std::uint32_t RTEX_HEADER_SIZE = 32;

class RRtexReader : public RImageFileReader {
public:
    ~RRtexReader() override { close(); }

    // Besides the signature, the header must fit the block, the picture must lie inside the
    // texture grid, the pitch must cover a grid row, and the data at the offset (raw, or the
    // "RZ" block's stated size) must hold the whole grid.
    bool open(const RRef<RMemBlock>& block) override;
    void close() override;
    int fileKind() const override { return IMAGE_KIND_RTEX; }
    bool hasAlpha() const override { return m_alpha; }
    bool needsDecode() const override { return m_compressed; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int textureWidth() const override { return m_textureWidth; }
    int textureHeight() const override { return m_textureHeight; }
    int bitsPerPixel() const override { return static_cast<int>(m_bitsPerPixel); }
    int pitch() const override { return m_pitch; }
    std::uint32_t pixelFormat() const override { return m_format; }
    // Null while the pixels are still packed.
    RRef<RMemBlock> getImage(ImageBuffer& out) const override;
    // Inflates into a block from defaultHeapId (whatever heapId says); only when compressed.
    bool decode(int heapId) override;
    // Inflates into the caller's buffer, which must hold the stated size; the reader still
    // reports needsDecode afterwards (the pixels are the caller's).
    bool decodeInto(void* buffer, std::uint32_t size) override;
    const std::uint8_t* pixels() const override { return m_pixels; }

    // Bytes of the texture grid the file must hold.
    std::uint32_t gridBytes() const { return m_gridBytes; }

private:
    RRef<RMemBlock> m_file;
    RRef<RMemBlock> m_decoded;
    const std::uint8_t* m_payload = nullptr; // data at the offset
    std::uint32_t m_payloadSize = 0;
    const std::uint8_t* m_pixels = nullptr; // null while compressed
    std::uint32_t m_format = 0;
    bool m_compressed = false;
    bool m_alpha = false;
    std::uint32_t m_bitsPerPixel = 0;
    int m_width = 0, m_height = 0, m_textureWidth = 0, m_textureHeight = 0;
    int m_pitch = 0; // magnitude of the stored pitch; rows are always top-down
    std::uint32_t m_gridBytes = 0;
};
