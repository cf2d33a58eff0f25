/*
 * Loads one animation file in steps driven by poll, then answers look-ups straight from the loaded
 * bytes. The header read decides how much body to read, a compressed body is inflated on a thread,
 * and finishLoad validates the result before it points the tables into it. A step that fails drops
 * everything and leaves the loader idle with an error code. Table pointers and the records handed
 * out point into the one data block, so they are valid only until the next open, adoptLoadedData
 * or unload.
 */
#include "game/battle/rani_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "engine/core/file_thread.h"
#include "engine/core/rz_block.h"
#include "game/battle/rani_expand_thread.h"
#include "game/battle/rani_validation.h"

float raniDefaultPixelScale = 0.0045f;

namespace {

constexpr std::uint32_t RANI_BODY_ALIGNMENT = 4;

// The built-in palette: entry i has alpha and colour i.
struct RaniGreyRamp {
    std::uint8_t bytes[RANI_PALETTE_BYTES];
    RaniGreyRamp() {
        for (std::uint32_t i = 0; i < RANI_PALETTE_COLOURS; ++i)
            std::memset(bytes + 4 * i, static_cast<int>(i), 4);
    }
};
// Its address also serves as an identity: stablePaletteKey recognises the ramp by pointer, so
// paletteOf must return this array and not a copy.
const RaniGreyRamp raniGreyRamp;

// The stored size an "RZ" file of fileSize bytes may claim: not 0, within the engine's cap and
// within what its compressed bytes can expand to.
bool raniPlausibleRZSize(std::uint32_t stored, std::uint32_t fileSize) {
    // The product is taken in 64 bits because a large file size times the ratio can pass 32 bits.
    // The claimed size comes from the file and decides an allocation, so it is bounded first.
    return stored != 0 && stored <= RZ_MAX_OUTPUT &&
           stored <= std::uint64_t(fileSize) * DEFLATE_MAX_RATIO;
}

} // namespace

VOXA_RRaniLoader8888::~VOXA_RRaniLoader8888() {
    unload();
}

bool VOXA_RRaniLoader8888::open(std::u16string_view path, int heapId) {
    // Whatever was loaded before is gone even when the new file then fails to open.
    unload();
    m_heapId = heapId;
    m_error = 0;
    if (!m_file.open(path, OPEN_MODE)) {
        // A failure without a code of its own becomes 7, so that a failed open is not mistaken for
        // error 0, which means success.
        m_error = m_file.errorCode() != 0 ? m_file.errorCode() : ERROR_BAD_DATA;
        return false;
    }
    // A compressed file may be shorter than a header; an empty one queues nothing and is
    // refused by the first poll.
    std::memset(m_header, 0, sizeof m_header);
    // A file of 50 bytes queues a read of 50, and the other 78 bytes of the header copy stay zero.
    const std::uint32_t headBytes = std::min(m_file.size(), RANI_HEADER_BYTES);
    if (headBytes != 0 && !m_file.readAsync(m_header, headBytes, 0, FILE_ORIGIN_BEGIN)) {
        fail(m_file.errorCode() != 0 ? m_file.errorCode() : ERROR_BAD_DATA);
        return false;
    }
    m_state = STATE_HEADER;
    return true;
}

// The file closed, a running inflate joined and its result dropped, the data forgotten.
void VOXA_RRaniLoader8888::stopLoad() {
    // The file is closed before the block is dropped, because a queued body read has that block as
    // its target.
    m_file.close();
    if (m_thread) {
        // An inflation cannot be cancelled, so this waits until it has run to its end.
        m_thread->join();
        m_thread.reset();
    }
    m_future.release();
    m_expecting = false;
    m_block.reset();
    forgetTables();
    m_pageCache.clear();
    m_state = STATE_IDLE;
}

void VOXA_RRaniLoader8888::fail(std::int32_t error) {
    // stopLoad leaves m_error alone, so the code set after it lasts until the next open,
    // adoptLoadedData or unload.
    stopLoad();
    m_error = error;
}

// Takes at most one step a call, so an uncompressed file needs at least three calls: header to
// body, body to expand, expand to idle. A step that fails sets the idle state itself, so the same
// call returns true with the error.
bool VOXA_RRaniLoader8888::poll(std::int32_t* error) {
    switch (m_state) {
    case STATE_HEADER:
        if (m_file.state() == RFile::STATE_OPEN) { // nothing was queued: an empty file
            startBody();
            break;
        }
        // Finished covers failure as well as success; the state tells them apart.
        if (!m_file.isFinished())
            break;
        if (m_file.state() != RFile::STATE_DONE)
            fail(m_file.errorCode() != 0 ? m_file.errorCode() : ERROR_BAD_DATA);
        else
            startBody();
        break;
    case STATE_BODY:
        if (!m_file.isFinished())
            break;
        if (m_file.state() != RFile::STATE_DONE)
            fail(m_file.errorCode() != 0 ? m_file.errorCode() : ERROR_BAD_DATA);
        else
            startExpand();
        break;
    case STATE_EXPAND:
        // For an uncompressed body nothing is expected, and the load finishes at once.
        if (m_expecting && !m_future.isReady())
            break;
        finishLoad();
        break;
    default:
        break;
    }
    if (error)
        *error = m_error;
    return m_state == STATE_IDLE;
}

bool VOXA_RRaniLoader8888::startBody() {
    const std::uint32_t fileSize = m_file.size();
    std::uint32_t readSize = 0;
    int heap = m_heapId;
    const std::uint32_t headBytes = std::min(fileSize, RANI_HEADER_BYTES);
    // A compressed file is read whole. An uncompressed one is read only up to its loaded size:
    // with 1000 bytes on disk and a loaded size of 800, the last 200 stay unread.
    if (isRZBytes(m_header, headBytes)) {
        if (!raniPlausibleRZSize(rzUncompressedSize(m_header, headBytes), fileSize)) {
            fail(ERROR_BAD_DATA);
            return false;
        }
        readSize = fileSize;
        // These compressed bytes are needed only until they are inflated; the destination made in
        // startExpand comes from the caller's heap.
        heap = 1;
    } else {
        readSize = readLe32(m_header + RANI_HEADER_LOADED_SIZE);
        // finishLoad copies a full header out of the block, so fewer than 128 bytes are refused,
        // as is a size beyond the end of the file.
        if (fileSize < RANI_HEADER_BYTES || readSize < RANI_HEADER_BYTES || readSize > fileSize) {
            fail(ERROR_BAD_DATA);
            return false;
        }
    }
    m_block = RMemBlock_heap::create(readSize, RANI_BODY_ALIGNMENT, heap);
    if (!m_block) {
        fail(ERROR_BAD_DATA);
        return false;
    }
    // The header is read again with the body, so that the table offsets, which count from the
    // start of the file, index the block directly.
    if (!m_file.readAsync(m_block->data(), readSize, 0, FILE_ORIGIN_BEGIN)) {
        fail(m_file.errorCode() != 0 ? m_file.errorCode() : ERROR_BAD_DATA);
        return false;
    }
    m_state = STATE_BODY;
    return true;
}

bool VOXA_RRaniLoader8888::startExpand() {
    m_state = STATE_EXPAND;
    if (!isRZBlock(m_block))
        return true;
    // The size is taken from the body just read and checked again, since it decides the next
    // allocation.
    const std::uint32_t stored = rzUncompressedSize(m_block->data(), m_block->size());
    if (!raniPlausibleRZSize(stored, m_block->size())) {
        fail(ERROR_BAD_DATA);
        return false;
    }
    RRef<RMemBlock> destination = RMemBlock_heap::create(stored, RANI_BODY_ALIGNMENT, m_heapId);
    if (!destination) {
        fail(ERROR_BAD_DATA);
        return false;
    }
    RPromise promise;
    // Without a state the inflate's result could never arrive and the load would wait for ever.
    if (!promise.hasState()) {
        fail(ERROR_BAD_DATA);
        return false;
    }
    m_future = promise.getFuture();
    // The thread takes over the compressed block. m_block stays empty until finishLoad stores the
    // inflated one in it.
    RRef<RaniExpandThread> thread(new (std::nothrow)
                                      RaniExpandThread(std::move(m_block), destination, promise));
    if (!thread) {
        fail(ERROR_BAD_DATA);
        return false;
    }
    m_thread = thread;
    m_expecting = true;
    thread->startDefault();
    return true;
}

void VOXA_RRaniLoader8888::finishLoad() {
    if (m_expecting) {
        // This does not wait: poll comes here with a result expected only once the future is
        // ready, and adoptLoadedData has cleared m_expecting through unload.
        const RRef<RObject> value = m_future.get();
        m_future.release();
        m_expecting = false;
        // The body has set its value; what is left of it ends at once.
        if (m_thread) {
            m_thread->join();
            m_thread.reset();
        }
        // The cast relies on RaniExpandThread::run setting nothing but an RMemBlock or null.
        m_block = RRef<RMemBlock>(static_cast<RMemBlock*>(value.get()));
        if (!m_block) {
            fail(ERROR_BAD_DATA); // the inflation failed
            return;
        }
    }
    std::string failure;
    // Must come before the table pointers are set, because the header's offsets are added to data
    // below without further checks. A null block given to adoptLoadedData is refused here too.
    if (!m_block || !validateRaniData(m_block->data(), m_block->size(), &failure)) {
        std::fprintf(stderr, "rani: refused: %s\n", failure.c_str());
        fail(ERROR_BAD_DATA);
        return;
    }
    std::uint8_t* data = m_block->data();
    // Copied before the two changes below, so header() keeps the flags and total size as they were
    // stored. For a compressed file this replaces the raw bytes that open read with the inflated
    // header.
    std::memcpy(m_header, data, RANI_HEADER_BYTES);
    m_loadedSize = readLe32(data + RANI_HEADER_LOADED_SIZE);
    data[RANI_HEADER_FLAGS] &= static_cast<std::uint8_t>(~RANI_FLAG_CLEARED_ON_LOAD);
    for (int i = 0; i < 4; ++i)
        data[RANI_HEADER_TOTAL_SIZE + i] = data[RANI_HEADER_LOADED_SIZE + i];
    m_data = data;
    m_dataSerial = nextRaniPictureSerial();
    m_pageTable = data + readLe32(data + RANI_HEADER_PAGE_TABLE);
    m_partTable = data + readLe32(data + RANI_HEADER_PART_TABLE);
    m_cellTable = data + readLe32(data + RANI_HEADER_CELL_TABLE);
    m_animeTable = data + readLe32(data + RANI_HEADER_ANIME_TABLE);
    const std::uint32_t palette0 = readLe32(data + RANI_HEADER_PALETTE_0);
    const std::uint32_t palette1 = readLe32(data + RANI_HEADER_PALETTE_1);
    m_palette0 = palette0 != 0 ? data + palette0 : nullptr;
    m_palette1 = palette1 != 0 ? data + palette1 : nullptr;
    m_pixelFormat = normaliseRaniPixelFormat(readLe32(data + RANI_HEADER_PIXEL_FORMAT));
    m_pageWidth = readLe16(data + RANI_HEADER_PAGE_WIDTH);
    m_pageHeight = readLe16(data + RANI_HEADER_PAGE_HEIGHT);
    m_pageImage = ImageBuffer{};
    m_pageImage.init(m_pixelFormat, m_pageWidth, m_pageHeight);
    const float scale = raniReadF32(data + RANI_HEADER_PIXEL_SCALE);
    // The default is taken at this moment; a later change to it does not reach data already
    // loaded.
    m_pixelScale = scale != 0.0f ? scale : raniDefaultPixelScale;
    m_file.close();
    m_error = 0;
    m_state = STATE_IDLE;
}

// The block is taken by value, so this parameter keeps it alive through unload even if the caller
// passes the loader's own dataBlock().
bool VOXA_RRaniLoader8888::adoptLoadedData(RRef<RMemBlock> block) {
    unload();
    m_block = std::move(block);
    finishLoad();
    return isLoaded();
}

void VOXA_RRaniLoader8888::unload() {
    stopLoad();
    m_error = 0;
}

void VOXA_RRaniLoader8888::forgetTables() {
    m_data = nullptr;
    m_pageTable = m_palette0 = m_palette1 = m_partTable = m_cellTable = m_animeTable = nullptr;
    m_loadedSize = 0;
    m_pixelFormat = 0;
    m_pageWidth = m_pageHeight = 0;
    m_pixelScale = 0.0f;
    m_pageImage = ImageBuffer{};
    m_widenedFrom = nullptr;
    // The keys are addresses, and a later block may land at the same address with other colours,
    // so an old key must not survive its data. The same holds for m_widenedFrom.
    for (PaletteTable& t : m_paletteTables)
        t.key = nullptr;
}

// Gives an address that stands for the palette's colours as long as the data stays loaded, or null
// when the buffer is not one the loader knows.
const std::uint8_t* VOXA_RRaniLoader8888::stablePaletteKey(const std::uint8_t* palette) const {
    if (palette == raniGreyRamp.bytes)
        return palette;
    // This buffer is overwritten for each new palette, so its own address says nothing about its
    // colours; the colours it was widened from do.
    if (palette == m_widePalette)
        return m_widenedFrom;
    // Compared as integers, because ordering pointers into unrelated buffers is unspecified in
    // C++. The subtraction follows the lower bound check, so it cannot wrap. With 5000 bytes
    // loaded, offset 3976 leaves exactly 1024 and passes; 3977 gives null.
    const auto at = reinterpret_cast<std::uintptr_t>(palette);
    const auto data = reinterpret_cast<std::uintptr_t>(m_data);
    if (m_data && at >= data && at - data <= m_loadedSize &&
        m_loadedSize - (at - data) >= RANI_PALETTE_BYTES)
        return palette;
    return nullptr;
}

const std::uint8_t* VOXA_RRaniLoader8888::animeEntry(std::uint16_t animeId) const {
    // The table begins with its count, so id 3 is valid only from a count of 4, and its entry lies
    // at byte 4 + 8 x 3 = 28.
    if (!m_animeTable || animeId >= readLe16(m_animeTable))
        return nullptr;
    return m_animeTable + RANI_ANIME_TABLE_HEAD_BYTES + RANI_ANIME_ENTRY_BYTES * animeId;
}

std::uint16_t VOXA_RRaniLoader8888::animeFrameCount(std::uint16_t animeId) const {
    const std::uint8_t* entry = animeEntry(animeId);
    return entry ? readLe16(entry + RANI_ANIME_FRAME_COUNT) : 0;
}

bool VOXA_RRaniLoader8888::animeLoops(std::uint16_t animeId) const {
    const std::uint8_t* entry = animeEntry(animeId);
    return entry && (entry[RANI_ANIME_FLAGS] & RANI_ANIME_LOOP) != 0;
}

std::uint16_t VOXA_RRaniLoader8888::cellOf(std::uint16_t animeId, std::uint16_t frame,
                                           int layer) const {
    const std::uint8_t* entry = animeEntry(animeId);
    // Validation put every frame table inside the data.
    if (!entry || frame >= readLe16(entry + RANI_ANIME_FRAME_COUNT))
        return RANI_NO_CELL;
    const std::uint8_t* frames = m_data + readLe32(entry + RANI_ANIME_FRAMES);
    // Frame 5 of a two-layer anime is read at byte 40 for layer 0 and 42 for layer 1; in a
    // one-layer anime it is at byte 10.
    if (entry[RANI_ANIME_FLAGS] & RANI_ANIME_TWO_LAYERS)
        return readLe16(frames + RANI_TWO_LAYER_FRAME_BYTES * frame + (layer == 1 ? 2 : 0));
    return readLe16(frames + RANI_ONE_LAYER_FRAME_BYTES * frame);
}

std::uint16_t VOXA_RRaniLoader8888::largestPartCount() const {
    return m_cellTable ? readLe16(m_cellTable + RANI_CELL_TABLE_LARGEST) : 0;
}

std::uint32_t VOXA_RRaniLoader8888::partSlots() const {
    if (!m_cellTable)
        return 0;
    const std::uint32_t stride = readLe16(m_cellTable + RANI_CELL_TABLE_STRIDE);
    // A stride of 30 leaves 16 bytes, so 8 part numbers, even if the largest count says 10. A
    // stride below 14 would wrap the unsigned subtraction.
    const std::uint32_t byStride = (stride - RANI_CELL_PARTS) / 2; // stride >= 16
    const std::uint32_t largest = largestPartCount();
    return largest < byStride ? largest : byStride;
}

const std::uint8_t* VOXA_RRaniLoader8888::cellRecord(std::uint16_t cell) const {
    if (!m_cellTable || cell == RANI_NO_CELL)
        return nullptr;
    const std::uint32_t stride = readLe16(m_cellTable + RANI_CELL_TABLE_STRIDE);
    // 65535 x 65534 is just below 2^32, so adding the table's offset in 32 bits could wrap and
    // pass the size check.
    const std::uint64_t at = std::uint64_t(m_cellTable - m_data) + RANI_CELL_TABLE_HEAD_BYTES +
                             std::uint64_t(stride) * cell;
    if (at + stride > m_loadedSize)
        return nullptr;
    return m_data + at;
}

const std::uint8_t* VOXA_RRaniLoader8888::pageEntry(std::uint16_t page) const {
    // Page 65535 gets no special treatment here; usableCell refuses it before asking.
    if (!m_pageTable)
        return nullptr;
    const std::uint64_t at = std::uint64_t(m_pageTable - m_data) + RANI_PAGE_TABLE_HEAD_BYTES +
                             std::uint64_t(RANI_PAGE_ENTRY_BYTES) * page;
    return at + RANI_PAGE_ENTRY_BYTES <= m_loadedSize ? m_data + at : nullptr;
}

const std::uint8_t* VOXA_RRaniLoader8888::part(std::uint16_t partNumber) const {
    if (!m_partTable)
        return nullptr;
    const std::uint64_t at = std::uint64_t(m_partTable - m_data) + RANI_PART_TABLE_HEAD_BYTES +
                             std::uint64_t(RANI_PART_BYTES) * partNumber;
    return at + RANI_PART_BYTES <= m_loadedSize ? m_data + at : nullptr;
}

// One part outside the data makes the whole cell empty, while a record whose list ends at once is
// still usable and simply has no quads.
const std::uint8_t* VOXA_RRaniLoader8888::usableCell(std::uint16_t cell) const {
    const std::uint8_t* record = cellRecord(cell);
    if (!record)
        return nullptr;
    const std::uint16_t page = readLe16(record + RANI_CELL_PAGE);
    if (page == RANI_NO_PAGE || !pageEntry(page))
        return nullptr;
    const std::uint32_t slots = partSlots();
    for (std::uint32_t i = 0; i < slots; ++i) {
        const std::uint16_t n = readLe16(record + RANI_CELL_PARTS + 2 * i);
        if (n == RANI_END_OF_PARTS)
            break;
        if (!part(n))
            return nullptr;
    }
    return record;
}

const std::uint8_t* VOXA_RRaniLoader8888::paletteOf(std::uint16_t cell, int layer) {
    const std::uint8_t* table = layer == 1 ? m_palette1 : m_palette0;
    if (!table)
        return raniGreyRamp.bytes;
    const std::uint16_t count = readLe16(table);
    if (count == 0)
        return raniGreyRamp.bytes;
    // Only the record itself is needed, so a cell without a page still gets its palette, and cell
    // 65535 gets palette 0.
    const std::uint8_t* record = cellRecord(cell);
    std::uint16_t number = record ? readLe16(record + RANI_CELL_PALETTE) : 0;
    if (number >= count)
        number = 0;
    const std::uint16_t stride = readLe16(table + 2);
    const std::uint8_t* colours =
        table + RANI_PALETTE_TABLE_HEAD_BYTES + std::uint32_t(stride) * number;
    if (m_pixelFormat != RANI_FORMAT_PALETTE_16)
        return colours;
    // The widened buffer is the loader's own, so it still holds the last colours widened.
    if (colours == m_widenedFrom)
        return m_widePalette;
    m_widenedFrom = colours;
    // Multiplying by 17 spreads 0-15 evenly over 0-255. A low byte of 0x5F gives alpha 15 x 17 =
    // 255 and blue 5 x 17 = 85.
    for (std::uint32_t i = 0; i < RANI_PALETTE_COLOURS; ++i) {
        const std::uint8_t lo = colours[2 * i], hi = colours[2 * i + 1];
        m_widePalette[4 * i + 0] = static_cast<std::uint8_t>((lo & 0x0F) * 17); // alpha
        m_widePalette[4 * i + 1] = static_cast<std::uint8_t>((lo >> 4) * 17);   // blue
        m_widePalette[4 * i + 2] = static_cast<std::uint8_t>((hi & 0x0F) * 17); // green
        m_widePalette[4 * i + 3] = static_cast<std::uint8_t>((hi >> 4) * 17);   // red
    }
    return m_widePalette;
}

RRef<RTexture> VOXA_RRaniLoader8888::createPageTexture() const {
    if (!m_data)
        return nullptr;
    RRef<RTexture> texture(new RTexture);
    if (!texture)
        return nullptr;
    // Formats 120 and 121 share no bit with the mask, so paletted pages get a texture of format
    // index 0, which holds colours and not palette numbers.
    const bool made = (m_pixelFormat & RANI_BLOCK_FORMAT_MASK)
                          ? texture->create(m_pageWidth, m_pageHeight, m_pageWidth, m_pageHeight,
                                            m_pixelFormat, true)
                          : texture->createWithFormatIndex(m_pageWidth, m_pageHeight, 0, true);
    return made ? texture : nullptr;
}

RRef<RMesh> VOXA_RRaniLoader8888::createCellMesh() const {
    if (!m_data)
        return nullptr;
    const std::uint32_t parts = partSlots();
    // A mesh of no quads still needs buffers to hold its empty index range.
    const std::uint32_t quads = parts == 0 ? 1 : parts;
    // Sized for the longest part list a record can hold, so one mesh fits any cell of this data: 8
    // slots give 32 vertices and 48 indices.
    RRef<RMesh> mesh(new RMesh(4 * quads, 6 * quads));
    if (!mesh || !mesh->vertexBuffer() || !mesh->indexBuffer())
        return nullptr;
    return mesh;
}
