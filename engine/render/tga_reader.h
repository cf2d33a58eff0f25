// TGA reader: true-colour (2), grey (3), colour-mapped (1) and their run-length forms (10,
// 11). Pixels keep the file's byte order (B, G, R or B, G, R, A) and row orientation.
#pragma once

#include "engine/render/image_reader.h"

class RTgaReader : public RImageFileReader {
public:
    ~RTgaReader() override { close(); }

    bool open(const RRef<RMemBlock>& block) override;
    void close() override;
    int fileKind() const override { return IMAGE_KIND_TGA; }
    bool hasAlpha() const override { return m_depth == 32; }
    bool isBottomUp() const override { return m_bottomUp; }
    bool needsDecode() const override { return (m_runLength || m_mapped) && !m_pixels; }
    int width() const override { return static_cast<int>(m_width); }
    int height() const override { return static_cast<int>(m_height); }
    int bitsPerPixel() const override { return static_cast<int>(m_depth); }
    int pitch() const override { return static_cast<int>(m_rowBytes); }
    std::uint32_t pixelFormat() const override { return m_grey ? 40 : 2; }
    RRef<RMemBlock> getImage(ImageBuffer& out) const override;
    bool decode(int heapId) override;
    const std::uint8_t* pixels() const override { return m_pixels; }

private:
    bool decodeMapped(std::uint8_t* out, std::uint64_t outSize) const;
    bool decodeRunLength(std::uint8_t* out, std::uint64_t outSize) const;

    RRef<RMemBlock> m_file;
    RRef<RMemBlock> m_decoded;
    const std::uint8_t* m_data = nullptr; // image data (after the id and any colour map)
    std::uint32_t m_dataSize = 0;
    const std::uint8_t* m_colourMap = nullptr;
    std::uint32_t m_mapLength = 0;
    std::uint32_t m_indexBytes = 0;
    const std::uint8_t* m_pixels = nullptr;
    bool m_runLength = false;
    bool m_mapped = false;
    bool m_bottomUp = false;
    bool m_grey = false;
    std::uint32_t m_depth = 0; // bits per stored pixel (the map's entry size for type 1)
    std::uint32_t m_width = 0, m_height = 0;
    std::uint32_t m_rowBytes = 0;
};
