/*
 * Decodes a PNG held in memory through libpng into one heap block, either as pixels or as 8-bit
 * indices behind a colour table. Opening checks the signature and reads the chunks before the
 * image data; one decode then requests the transformations, sizes the block from the updated row
 * length and reads the rows. The getters describe that block and give null until a decode has
 * succeeded. A libpng error jumps to the setjmp of the running step, which returns false.
 */
#include "engine/render/png_reader.h"

#include <cstring>
#include <png.h>

#include "engine/core/heap_table.h"

namespace {

// libpng's structures hold pointers and a jump buffer: 16-byte alignment on 64-bit.
constexpr std::size_t PNG_ALIGNMENT = 16;
// The colour table sits in front of the indices in a paletted block, so the indices start at byte
// 1024.
constexpr std::uint32_t PALETTE_BYTES = 256 * 4;

// A null result is libpng's sign for out of memory. pngFree has to name the same heap.
png_voidp pngAlloc(png_structp, png_alloc_size_t size) {
    return heapAlloc(MAIN_HEAP_ID, size ? size : 1, PNG_ALIGNMENT);
}

void pngFree(png_structp, png_voidp block) {
    heapFree(MAIN_HEAP_ID, block);
}

// libpng requires that an error handler does not return. The jump needs a live frame, so
// readHeader, prepareRows and readRows each call setjmp anew: the frame of the step before has
// already returned.
[[noreturn]] void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints to stderr; decoding goes on after a warning.
void pngWarning(png_structp, png_const_charp) {}

// Copies from the cursor; a request past the end of the data is a libpng error.
void pngReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<RPngReader::Source*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when the whole length is available.
    if (!source || length > static_cast<size_t>(source->end - source->at))
        png_error(png, "read past the end of the data");
    std::memcpy(out, source->at, length);
    source->at += length;
}

} // namespace

void RPngReader::close() {
    // The palette and tRNS pointers refer to memory libpng owns, so they are cleared below
    // together with the structures. Null pointers afterwards make a second close harmless.
    if (m_png)
        png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr,
                                m_endInfo ? &m_endInfo : nullptr);
    m_png = nullptr;
    m_info = m_endInfo = nullptr;
    m_source = {};
    m_decoded.reset();
    m_consumed = m_paletted = false;
    m_width = m_height = 0;
    m_fileBitDepth = m_fileColourType = m_interlace = 0;
    m_bitDepth = m_colourType = m_channels = 0;
    m_rowBytes = 0;
    m_alpha = m_grey = m_palettePresent = false;
    m_palette = nullptr;
    m_paletteCount = 0;
    m_transAlpha = nullptr;
    m_transCount = 0;
    m_transAlphaPresent = m_transparentColour = false;
    m_transparentIndex = 0;
    m_format = 0;
}

// Runs once on the file's own layout and again after the transformations, so these fields change
// in between. A 4-bit palette row 10 pixels wide has 5 bytes at first and 10 once unpacked.
void RPngReader::refreshInfo() {
    m_bitDepth = png_get_bit_depth(m_png, m_info);
    m_colourType = png_get_color_type(m_png, m_info);
    m_channels = png_get_channels(m_png, m_info);
    const png_size_t rowBytes = png_get_rowbytes(m_png, m_info);
    // A row length beyond 32 bits is stored as 0, which prepareRows reports as failure.
    m_rowBytes = rowBytes > UINT32_MAX ? 0 : static_cast<std::uint32_t>(rowBytes);
    m_alpha = (m_colourType & PNG_COLOR_MASK_ALPHA) != 0;
    m_grey = (m_colourType & PNG_COLOR_MASK_COLOR) == 0;
}

// Everything up to the image data. Only plain values live in this frame: a libpng error
// jumps back to its setjmp.
bool RPngReader::readHeader() {
    m_png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr,
                                     pngAlloc, pngFree);
    if (!m_png)
        return false;
    m_info = png_create_info_struct(m_png);
    if (!m_info)
        return false;
    // The jump buffer lives in the read structure, so this has to follow its creation. What was
    // allocated by then is held in members, and open() releases it through close().
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    // Set before the header is read, so that an image with a longer side fails in png_read_info,
    // before a block is sized for it.
    png_set_user_limits(m_png, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE);
    png_set_read_fn(m_png, &m_source, pngReadFromMemory);
    png_read_info(m_png, m_info);
    png_uint_32 width = 0, height = 0;
    int compression = 0, filter = 0;
    png_get_IHDR(m_png, m_info, &width, &height, &m_fileBitDepth, &m_fileColourType, &m_interlace,
                 &compression, &filter);
    m_width = width;
    m_height = height;
    // libpng 1.6 applies the transformations at its one info update, so the first refresh
    // reads the file's own layout and the update waits for the decode.
    refreshInfo();
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(m_png, m_info, &palette, &count) == PNG_INFO_PLTE) {
        m_palettePresent = true;
        m_palette = palette;
        m_paletteCount = count;
    }
    png_bytep alpha = nullptr;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(m_png, m_info, &alpha, &m_transCount, &colour) == PNG_INFO_tRNS) {
        // In a palette file the tRNS chunk holds alpha bytes for the palette entries; in other
        // files it holds a single transparent colour.
        if (m_fileColourType == PNG_COLOR_TYPE_PALETTE) {
            m_transAlphaPresent = alpha != nullptr;
            m_transAlpha = alpha;
        } else if (colour) {
            m_transparentColour = true;
            m_transparentIndex = colour->index;
        }
    }
    return true;
}

bool RPngReader::open(const RRef<RMemBlock>& block) {
    close();
    if (!block || block->size() < 8 || png_sig_cmp(block->data(), 0, 8) != 0)
        return false;
    // Starts at the signature again, because libpng is not told that it was checked and reads
    // those 8 bytes itself.
    m_source = {block->data(), block->data() + block->size()};
    if (!readHeader()) {
        close();
        return false;
    }
    return true;
}

// Requests the transformations and updates the info; paletted keeps the indices.
bool RPngReader::prepareRows(bool paletted) {
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const bool hasTransparency = m_transAlphaPresent || m_transparentColour;
    if (paletted) {
        // Indices stay as they are and are only spread to one per byte.
        if (m_fileBitDepth < 8)
            png_set_packing(m_png);
    } else {
        if (m_fileColourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(m_png);
        // Grey with alpha becomes four channels, as getImage has no code for 16-bit pixels.
        if (m_fileColourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(m_png);
        if (hasTransparency)
            png_set_tRNS_to_alpha(m_png);
        if (m_fileBitDepth == 16)
            png_set_strip_16(m_png);
        if (m_fileBitDepth < 8) {
            // Grey samples are scaled to the full range, a 1-bit 1 becoming 255; packing alone
            // would leave it at 1.
            if ((m_fileColourType & PNG_COLOR_MASK_COLOR) == 0)
                png_set_expand_gray_1_2_4_to_8(m_png);
            else
                png_set_packing(m_png);
        }
        png_set_bgr(m_png);
    }
    // Has to be requested before the info update. png_read_image then runs the interlace passes
    // over the same full-size rows.
    png_set_interlace_handling(m_png);
    png_read_update_info(m_png, m_info);
    refreshInfo();
    return m_rowBytes != 0;
}

bool RPngReader::readRows(std::uint8_t** rows) {
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_image(m_png, rows);
    m_endInfo = png_create_info_struct(m_png);
    if (!m_endInfo)
        return false;
    // Reads on through the closing chunks, so data that ends after the pixels but before the end
    // chunk fails the decode too.
    png_read_end(m_png, m_endInfo);
    return true;
}

// The row table and the block are owned in this frame, outside readRows, so a jump out of libpng
// cannot skip their destructors. The result is published after the rows are in, which leaves
// m_decoded null on failure.
bool RPngReader::finishDecode(RRef<RMemBlock> block, bool paletted) {
    const std::uint32_t start = paletted ? PALETTE_BYTES : 0;
    RRef<RMemBlock> rows =
        RMemBlock_heap::create(static_cast<std::uint32_t>(m_height * sizeof(std::uint8_t*)),
                               alignof(std::uint8_t*), MAIN_HEAP_ID);
    if (!rows)
        return false;
    auto** pointers = reinterpret_cast<std::uint8_t**>(rows->data());
    // With 10-byte rows, row 2 of a paletted image starts at 1024 + 2 x 10 = 1044.
    for (std::uint32_t i = 0; i < m_height; ++i)
        pointers[i] = block->data() + start + std::uint64_t(i) * m_rowBytes;
    if (!readRows(pointers))
        return false;
    if (paletted)
        buildPalette(block->data());
    m_decoded = block;
    m_paletted = paletted;
    return true;
}

bool RPngReader::decode(int heapId) {
    if (!m_png || m_consumed)
        return false;
    // Set before the work starts: even a failed attempt has changed the libpng state, so another
    // try needs a new open().
    m_consumed = true;
    if (!prepareRows(false))
        return false;
    if (m_colourType == PNG_COLOR_TYPE_GRAY)
        m_format = 40;
    else if (m_colourType == PNG_COLOR_TYPE_RGB)
        m_format = 20;
    else if (m_colourType == PNG_COLOR_TYPE_PALETTE)
        m_format = 100;
    else if (m_colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        m_format = 50;
    else
        m_format = 2;
    // Multiplied in 64 bits, since a wrapped 32-bit product would give a block too small for its
    // rows.
    const std::uint64_t total = std::uint64_t(m_rowBytes) * m_height;
    if (total > UINT32_MAX)
        return false;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(total), 4, heapId);
    return block && finishDecode(block, false);
}

bool RPngReader::decodePaletted(int heapId) {
    // A truecolour file may carry a palette as well; at 3 x 8 = 24 bits it is refused here, before
    // the one read is used up, so decode() still works.
    if (!m_png || m_consumed || !m_palettePresent ||
        png_get_channels(m_png, m_info) * m_fileBitDepth > 8)
        return false;
    m_consumed = true;
    if (!prepareRows(true))
        return false;
    m_format = 100;
    const std::uint64_t total = std::uint64_t(m_rowBytes) * m_height + PALETTE_BYTES;
    if (total > UINT32_MAX)
        return false;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(total), 4, heapId);
    return block && finishDecode(block, true);
}

// 256 entries R, G, B, A: the palette opaque, alpha from the tRNS chunk, the rest (0, 0, 0, 0).
void RPngReader::buildPalette(std::uint8_t* table) const {
    std::uint8_t entries[256][4] = {};
    const auto* palette = static_cast<const png_color*>(m_palette);
    for (int i = 0; i < m_paletteCount && i < 256; ++i) {
        entries[i][0] = palette[i].red;
        entries[i][1] = palette[i].green;
        entries[i][2] = palette[i].blue;
        entries[i][3] = 255;
    }
    // Follows the opaque fill because the chunk may be shorter than the palette: with 16 colours
    // and 3 alpha bytes, entries 3 to 15 keep 255.
    if (m_transAlphaPresent)
        for (int i = 0; i < m_transCount && i < 256; ++i)
            entries[i][3] = m_transAlpha[i];
    if (m_transparentColour && m_transparentIndex < 256)
        entries[m_transparentIndex][3] = 0;
    for (std::uint32_t i = 0; i < 256; ++i)
        writePaletteEntry(table, i, entries[i][0], entries[i][1], entries[i][2], entries[i][3],
                          false, 2);
}

RRef<RMemBlock> RPngReader::getImage(ImageBuffer& out) const {
    out = ImageBuffer{};
    if (!m_decoded)
        return nullptr;
    const int bits = m_channels * m_bitDepth;
    std::uint32_t code = 0;
    // Grey and indices both have 8 bits. The palette colour type includes the colour bit, so
    // m_grey is false for indices and they get 100.
    if (bits == 8)
        code = m_grey ? 40 : 100;
    else if (bits == 24)
        code = 21;
    else if (bits == 32)
        code = 1;
    else
        return nullptr;
    out.pixels = m_decoded->data() + (m_paletted ? PALETTE_BYTES : 0);
    out.format = code;
    out.width = m_width;
    out.height = m_height;
    out.bitsPerPixel = static_cast<std::uint32_t>(bits);
    out.pitch = static_cast<std::int32_t>(m_rowBytes);
    return m_decoded;
}

// The indices and the colour table both point into the returned block, so the caller has to hold
// it while using them.
RRef<RMemBlock> RPngReader::getPalettedImage(PalettedImage& out) const {
    out = PalettedImage{};
    if (!m_decoded || !m_paletted || m_channels * m_bitDepth != 8)
        return nullptr;
    out.indices = m_decoded->data() + PALETTE_BYTES;
    out.width = m_width;
    out.height = m_height;
    out.bitsPerPixel = 8;
    out.pitch = m_rowBytes;
    out.colourTable = m_decoded->data();
    return m_decoded;
}

const std::uint8_t* RPngReader::pixels() const {
    return m_decoded ? m_decoded->data() : nullptr;
}
