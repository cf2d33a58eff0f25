// BMP reader: uncompressed 1/4/8/16/24/32-bit, bit-field and RLE8/RLE4 files. Palette and
// run-length images decode to 16-bit R4 G4 B4 A4 pixels (code 13) with entry 0 transparent;
// 16-bit and bit-field 32-bit pixels decode to their true colours; 24-bit and plain 32-bit
// pixels are handed out straight from the file.
#pragma once

#include "engine/render/image_reader.h"

class RBmpReader : public RImageFileReader {
public:
    ~RBmpReader() override { close(); }

    bool open(const RRef<RMemBlock>& block) override;
    void close() override;
    int fileKind() const override { return IMAGE_KIND_BMP; }
    bool hasAlpha() const override { return m_bitCount == 32; }
    bool isBottomUp() const override { return m_bottomUp; }
    bool needsDecode() const override { return m_decodeKind != DecodeKind::NONE && !m_pixels; }
    int width() const override { return static_cast<int>(m_width); }
    int height() const override { return static_cast<int>(m_height); }
    int bitsPerPixel() const override { return static_cast<int>(m_bitCount); }
    int pitch() const override { return static_cast<int>(m_rowBytes); }
    std::uint32_t pixelFormat() const override { return m_format; }
    RRef<RMemBlock> getImage(ImageBuffer& out) const override;
    bool decode(int heapId) override;
    const std::uint8_t* pixels() const override { return m_pixels; }

private:
    enum class DecodeKind { NONE, PALETTE, RLE8, RLE4, BIT_FIELDS };
    struct Channel {
        std::uint32_t shift = 0;
        std::uint32_t bits = 0;
    };

    bool readMasks(const std::uint8_t* file, std::uint32_t size, std::uint32_t headerSize,
                   std::uint32_t compression);
    void buildPalette(std::uint16_t palette[256]) const;
    bool decodePalette(std::uint8_t* out, std::uint32_t outRowBytes,
                       const std::uint16_t* palette) const;
    bool decodeRle(std::uint8_t* out, std::uint32_t outRowBytes,
                   const std::uint16_t* palette) const;
    void decodeBitFields(std::uint8_t* out, std::uint32_t outRowBytes) const;
    std::uint8_t channelValue(std::uint32_t pixel, const Channel& channel) const;

    RRef<RMemBlock> m_file;
    RRef<RMemBlock> m_decoded;
    const std::uint8_t* m_colourTable = nullptr;
    const std::uint8_t* m_data = nullptr; // the file's pixel bytes at the data offset
    std::uint32_t m_dataSize = 0;
    const std::uint8_t* m_pixels = nullptr; // pixel data handed out (file or decoded)
    bool m_bottomUp = false;
    DecodeKind m_decodeKind = DecodeKind::NONE;
    std::uint32_t m_bitCount = 0;
    std::uint32_t m_width = 0, m_height = 0;
    std::uint32_t m_rowBytes = 0;     // of the file's rows, then of the decoded rows
    std::uint32_t m_fileRowBytes = 0; // of the file's rows
    std::uint32_t m_format = 0;
    std::uint32_t m_colourCount = 0;
    Channel m_red, m_green, m_blue, m_alpha;
    bool m_hasAlphaMask = false;
};
