// JPEG reader over libjpeg-turbo, reading from memory. RGB and grey images come out as R, G, B
// or grey bytes; CMYK and YCCK files are refused at open, and truncated data fails the decode.
// libjpeg-turbo allocates through its own memory manager. The reader does not keep the file's
// block: the caller holds it until decoding is done.
#pragma once

#include "engine/render/image_reader.h"

struct JpegState;

class RJpegReader : public RImageFileReader {
public:
    ~RJpegReader() override { close(); }

    bool open(const RRef<RMemBlock>& block) override;
    void close() override;
    int fileKind() const override { return IMAGE_KIND_JPEG; }
    bool needsDecode() const override { return true; }
    int width() const override { return static_cast<int>(m_width); }
    int height() const override { return static_cast<int>(m_height); }
    int pitch() const override { return static_cast<int>(m_rowBytes); }
    // The layout getImage hands out: 20 for colour, 40 for grey.
    std::uint32_t pixelFormat() const override { return m_components == 1 ? 40 : 20; }
    RRef<RMemBlock> getImage(ImageBuffer& out) const override;
    // One decode per open.
    bool decode(int heapId) override;

private:
    bool readHeader(const std::uint8_t* data, std::uint32_t size);
    bool readScanlines(std::uint8_t* out);

    JpegState* m_state = nullptr;
    RRef<RMemBlock> m_decoded;
    bool m_consumed = false;
    std::uint32_t m_width = 0, m_height = 0;
    std::uint32_t m_components = 0;
    std::uint32_t m_rowBytes = 0;
};
