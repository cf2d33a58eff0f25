/*
 * Decodes a JPEG held in memory to packed rows through libjpeg. open allocates a JpegState and
 * parses the header, decode runs the same decompressor once into a new heap block, and getImage
 * describes that block. Library errors leave by longjmp to whichever of readHeader and
 * readScanlines is running, and both turn them into false. The source bytes must stay in place
 * from open until decode returns, as the decompressor reads them directly.
 */
#include "engine/render/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "engine/core/heap_table.h"

// The decompressor with its error manager and the jump target of library errors.
struct JpegState {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    std::jmp_buf jump;
    bool truncated;
};

namespace {

constexpr std::size_t MESSAGE_CAPACITY = 200;
// libjpeg-turbo's working memory for one image (coefficient buffers of progressive files).
constexpr long JPEG_MAX_WORKING_MEMORY = 256L << 20;

// libjpeg hands callbacks only its own structure. Its err points at the error member, so stepping
// back by that member's offset finds the enclosing JpegState.
JpegState* stateOf(j_common_ptr info) {
    return reinterpret_cast<JpegState*>(reinterpret_cast<char*>(info->err) -
                                        offsetof(JpegState, error));
}

// Messages are formatted and dropped: nothing is logged.
void jpegOutputMessage(j_common_ptr info) {
    char message[MESSAGE_CAPACITY];
    info->err->format_message(info, message);
}

// libjpeg requires that error_exit does not return. The jump runs no destructors, so the functions
// that call setjmp keep only plain locals.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    jpegOutputMessage(info);
    std::longjmp(stateOf(info)->jump, 1);
}

// Warnings are counted; the one for data that ended early marks the image truncated.
void jpegEmitMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        stateOf(info)->truncated = true;
    ++info->err->num_warnings;
}

} // namespace

void RJpegReader::close() {
    if (m_state) {
        jpeg_destroy_decompress(&m_state->info); // safe on a never-created structure
        heapFree(MAIN_HEAP_ID, m_state);
        m_state = nullptr;
    }
    m_decoded.reset();
    m_consumed = false;
    m_width = m_height = m_components = m_rowBytes = 0;
}

bool RJpegReader::readHeader(const std::uint8_t* data, std::uint32_t size) {
    JpegState* s = m_state;
    // The error manager and the jump target must be in place before jpeg_create_decompress, which
    // can already report an error.
    s->info.err = jpeg_std_error(&s->error);
    s->error.error_exit = jpegErrorExit;
    s->error.output_message = jpegOutputMessage;
    s->error.emit_message = jpegEmitMessage;
    if (setjmp(s->jump))
        return false;
    jpeg_create_decompress(&s->info);
    s->info.mem->max_memory_to_use = JPEG_MAX_WORKING_MEMORY;
    jpeg_mem_src(&s->info, data, size);
    if (jpeg_read_header(&s->info, TRUE) != JPEG_HEADER_OK || s->truncated)
        return false;
    // Files that libjpeg would deliver in another colour space, such as CMYK, are refused, which
    // leaves 1 or 3 components.
    if (s->info.out_color_space != JCS_RGB && s->info.out_color_space != JCS_GRAYSCALE)
        return false;
    if (s->info.image_width == 0 || s->info.image_height == 0 ||
        s->info.image_width > IMAGE_MAX_SIDE || s->info.image_height > IMAGE_MAX_SIDE)
        return false;
    m_width = s->info.image_width;
    m_height = s->info.image_height;
    m_components = s->info.out_color_space == JCS_GRAYSCALE ? 1 : 3;
    m_rowBytes = m_width * m_components;
    return true;
}

bool RJpegReader::open(const RRef<RMemBlock>& block) {
    close();
    if (!block || block->size() < 2)
        return false;
    m_state = static_cast<JpegState*>(heapAlloc(MAIN_HEAP_ID, sizeof(JpegState), 16));
    if (!m_state)
        return false;
    // Zeroing gives close() a null memory manager to find if creation fails, and starts truncated
    // as false.
    std::memset(static_cast<void*>(m_state), 0, sizeof(JpegState));
    if (!readHeader(block->data(), block->size())) {
        close();
        return false;
    }
    return true;
}

bool RJpegReader::readScanlines(std::uint8_t* out) {
    JpegState* s = m_state;
    // Armed again because readHeader has returned, and jumping into its finished frame would be
    // undefined.
    if (setjmp(s->jump))
        return false;
    jpeg_start_decompress(&s->info);
    // The block was sized from the header values, so larger output here would run past its end.
    if (s->info.output_width != m_width || s->info.output_height != m_height ||
        std::uint32_t(s->info.output_components) != m_components)
        return false;
    while (s->info.output_scanline < s->info.output_height) {
        JSAMPROW row = out + std::uint64_t(s->info.output_scanline) * m_rowBytes;
        if (jpeg_read_scanlines(&s->info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&s->info);
    // libjpeg makes up for missing data and carries on, so an early end shows only in this flag.
    return !s->truncated;
}

bool RJpegReader::decode(int heapId) {
    if (!m_state || m_consumed)
        return false;
    // Set before the work so that a failed attempt counts too: the decompressor has used up its
    // input, and another decode needs a new open.
    m_consumed = true;
    const std::uint64_t total = std::uint64_t(m_rowBytes) * m_height;
    if (total > UINT32_MAX)
        return false;
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(total), 4, heapId);
    if (!block || !readScanlines(block->data()))
        return false;
    m_decoded = block;
    return true;
}

RRef<RMemBlock> RJpegReader::getImage(ImageBuffer& out) const {
    out = ImageBuffer{};
    if (!m_decoded)
        return nullptr;
    out.pixels = m_decoded->data();
    out.format = m_components == 1 ? 40 : 20;
    out.width = m_width;
    out.height = m_height;
    out.bitsPerPixel = m_components * 8;
    out.pitch = static_cast<std::int32_t>(m_rowBytes);
    return m_decoded;
}
