// PNG reader over libpng, reading from memory. Images come out as B, G, R(, A) or grey; palette
// images can also be read as indices with a 256-entry colour table. The reader does not keep
// the file's block: the caller holds it until decoding is done.
#pragma once

#include "engine/render/image_reader.h"

struct png_struct_def;
struct png_info_def;

class RPngReader : public RImageFileReader {
public:
    ~RPngReader() override { close(); }

    bool open(const RRef<RMemBlock>& block) override;
    void close() override;
    int fileKind() const override { return IMAGE_KIND_PNG; }
    bool hasAlpha() const override { return m_alpha || m_palettePresent || m_transparentColour; }
    bool needsDecode() const override { return true; }
    bool hasPalette() const override { return m_palettePresent; }
    int width() const override { return static_cast<int>(m_width); }
    int height() const override { return static_cast<int>(m_height); }
    int bitsPerPixel() const override { return static_cast<int>(m_channels * m_bitDepth); }
    int pitch() const override { return static_cast<int>(m_rowBytes); }
    std::uint32_t pixelFormat() const override { return m_format; }
    RRef<RMemBlock> getImage(ImageBuffer& out) const override;
    // One decode per open: the file is read once, as pixels or as indices.
    bool decode(int heapId) override;
    RRef<RMemBlock> getPalettedImage(PalettedImage& out) const override;
    bool decodePaletted(int heapId) override;
    const std::uint8_t* pixels() const override;

    // The libpng input: the unread part of the file's bytes.
    struct Source {
        const std::uint8_t* at = nullptr;
        const std::uint8_t* end = nullptr;
    };

private:
    bool readHeader();
    bool prepareRows(bool paletted);
    bool readRows(std::uint8_t** rows);
    void refreshInfo();
    void buildPalette(std::uint8_t* table) const;
    bool finishDecode(RRef<RMemBlock> block, bool paletted);

    png_struct_def* m_png = nullptr;
    png_info_def* m_info = nullptr;
    png_info_def* m_endInfo = nullptr;
    Source m_source;
    RRef<RMemBlock> m_decoded;
    bool m_consumed = false;
    bool m_paletted = false;
    std::uint32_t m_width = 0, m_height = 0;
    int m_fileBitDepth = 0, m_fileColourType = 0, m_interlace = 0;
    // From the last info refresh.
    int m_bitDepth = 0, m_colourType = 0, m_channels = 0;
    std::uint32_t m_rowBytes = 0;
    bool m_alpha = false, m_grey = false;
    bool m_palettePresent = false;
    const void* m_palette = nullptr; // png_color entries
    int m_paletteCount = 0;
    const std::uint8_t* m_transAlpha = nullptr;
    int m_transCount = 0;
    bool m_transAlphaPresent = false;
    bool m_transparentColour = false;
    std::uint32_t m_transparentIndex = 0;
    std::uint32_t m_format = 0;
};
