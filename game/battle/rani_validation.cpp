/*
 * Checks that the tables of a .rani file lie inside its loaded size, working from the header to
 * the table heads, then the anime entries with their frame arrays, and last the two palette
 * tables. The order matters, since each stage reads offsets and counts through places the stage
 * before has bounded. The first failed check ends the run and describes itself in failure, which
 * is left untouched on success. Of the page, part and cell tables only the heads are examined, not
 * the entries.
 */
#include "game/battle/rani_validation.h"

#include <string>

#include "game/battle/rani_format.h"

namespace {

// Returns false in every case, so a check can report and fail in one return statement; a null
// failure just drops the text.
bool raniRefuse(std::string* failure, const std::string& why) {
    if (failure)
        *failure = why;
    return false;
}

// [offset, offset + bytes) inside the loaded size.
bool raniSpanInside(std::uint64_t offset, std::uint64_t bytes, std::uint32_t loaded) {
    // Subtracting after the first test avoids a sum that could wrap. With 1000 bytes loaded,
    // offset 990 takes 10 bytes but not 11, and offset 1000 passes only with 0 bytes.
    return offset <= loaded && bytes <= loaded - offset;
}

bool raniCheckPalette(const std::uint8_t* data, std::uint32_t loaded, std::uint32_t headerField,
                      std::uint32_t minStride, std::string* failure) {
    const std::uint32_t at = readLe32(data + headerField);
    // A zero offset means the file has no such palette table, which is accepted.
    if (at == 0)
        return true;
    const std::string name = "palette table at header " + std::to_string(headerField);
    if (!raniSpanInside(at, RANI_PALETTE_TABLE_HEAD_BYTES, loaded))
        return raniRefuse(failure, name + ": offset " + std::to_string(at) +
                                       " past the loaded size " + std::to_string(loaded));
    const std::uint16_t count = readLe16(data + at);
    const std::uint16_t stride = readLe16(data + at + 2);
    // With no palettes the stride is not looked at; this also keeps count - 1 below from going
    // negative.
    if (count == 0)
        return true;
    if (stride < minStride)
        return raniRefuse(failure, name + ": stride " + std::to_string(stride) + " below " +
                                       std::to_string(minStride));
    // The last palette needs only minStride bytes, not a whole stride: 3 palettes with stride 1040
    // and minimum 1024 need 2 * 1040 + 1024 = 3104.
    const std::uint64_t bytes = std::uint64_t(count - 1) * stride + minStride;
    if (!raniSpanInside(std::uint64_t(at) + RANI_PALETTE_TABLE_HEAD_BYTES, bytes, loaded))
        return raniRefuse(failure, name + ": " + std::to_string(count) +
                                       " palettes pass the loaded size " + std::to_string(loaded));
    return true;
}

} // namespace

bool validateRaniData(const std::uint8_t* data, std::uint32_t size, std::string* failure) {
    if (!data || size < RANI_HEADER_BYTES)
        return raniRefuse(failure, "header: " + std::to_string(size) + " bytes, below 128");
    const std::uint32_t loaded = readLe32(data + RANI_HEADER_LOADED_SIZE);
    // The loaded size may be smaller than the buffer; from here on it is the limit, so an offset
    // into the bytes after it is refused.
    if (loaded < RANI_HEADER_BYTES || loaded > size)
        return raniRefuse(failure, "header: loaded size " + std::to_string(loaded) +
                                       " outside 128.." + std::to_string(size));
    const struct Head {
        const char* name;
        std::uint32_t field;
        std::uint32_t bytes;
    } heads[] = {
        {"page table", RANI_HEADER_PAGE_TABLE, RANI_PAGE_TABLE_HEAD_BYTES},
        {"part table", RANI_HEADER_PART_TABLE, RANI_PART_TABLE_HEAD_BYTES},
        {"cell table", RANI_HEADER_CELL_TABLE, RANI_CELL_TABLE_HEAD_BYTES},
        {"anime table", RANI_HEADER_ANIME_TABLE, RANI_ANIME_TABLE_HEAD_BYTES},
    };
    // Must run before the cell and anime tables are read below, because those reads use the same
    // header offsets without testing them again.
    for (const Head& h : heads) {
        const std::uint32_t at = readLe32(data + h.field);
        if (!raniSpanInside(at, h.bytes, loaded))
            return raniRefuse(failure, std::string(h.name) + ": offset " + std::to_string(at) +
                                           " past the loaded size " + std::to_string(loaded));
    }
    const std::uint32_t cells = readLe32(data + RANI_HEADER_CELL_TABLE);
    const std::uint16_t stride = readLe16(data + cells + RANI_CELL_TABLE_STRIDE);
    if (stride < RANI_CELL_MIN_STRIDE)
        return raniRefuse(failure, "cell table: stride " + std::to_string(stride) + " below 16");
    const std::uint16_t largest = readLe16(data + cells + RANI_CELL_TABLE_LARGEST);
    if (largest > RANI_MAX_CELL_PARTS)
        return raniRefuse(failure, "cell table: largest part count " + std::to_string(largest) +
                                       " above 16384");

    const std::uint32_t animes = readLe32(data + RANI_HEADER_ANIME_TABLE);
    const std::uint16_t count = readLe16(data + animes);
    // Widened to 64 bits first, since an offset near the top of 32 bits plus the head could wrap
    // to a small value and pass.
    if (!raniSpanInside(std::uint64_t(animes) + RANI_ANIME_TABLE_HEAD_BYTES,
                        std::uint64_t(count) * RANI_ANIME_ENTRY_BYTES, loaded))
        return raniRefuse(failure, "anime table: " + std::to_string(count) +
                                       " entries pass the loaded size " + std::to_string(loaded));
    for (std::uint32_t id = 0; id < count; ++id) {
        const std::uint8_t* entry =
            data + animes + RANI_ANIME_TABLE_HEAD_BYTES + RANI_ANIME_ENTRY_BYTES * id;
        const std::uint16_t frames = readLe16(entry + RANI_ANIME_FRAME_COUNT);
        // An anime without frames may carry any frame offset, as it is skipped before that offset
        // is read.
        if (frames == 0)
            continue;
        // The entry's layer flag sets the size of one frame, so the same frame count can need a
        // different span.
        const std::uint32_t frameBytes = (entry[RANI_ANIME_FLAGS] & RANI_ANIME_TWO_LAYERS)
                                             ? RANI_TWO_LAYER_FRAME_BYTES
                                             : RANI_ONE_LAYER_FRAME_BYTES;
        // Measured from the start of the data, not from the entry or the anime table, which is why
        // it is compared with loaded directly.
        const std::uint32_t table = readLe32(entry + RANI_ANIME_FRAMES);
#ifndef MORVANE_SEEDED_FAULT_RANI_FRAME_TABLE // a fuzz build may leave this check out
        if (!raniSpanInside(table, std::uint64_t(frames) * frameBytes, loaded))
            return raniRefuse(failure, "anime " + std::to_string(id) + ": " +
                                           std::to_string(frames) + " frames at " +
                                           std::to_string(table) + " pass the loaded size " +
                                           std::to_string(loaded));
#else
        (void)table;
        (void)frameBytes;
#endif
    }

    // The normalised format, not the raw header value, picks the smallest stride that both palette
    // tables must meet.
    const std::uint32_t format =
        normaliseRaniPixelFormat(readLe32(data + RANI_HEADER_PIXEL_FORMAT));
    const std::uint32_t minStride =
        format == RANI_FORMAT_PALETTE_16 ? RANI_PALETTE_BYTES_120 : RANI_PALETTE_BYTES;
    // The second table is checked only if the first passes, so failure names the first bad one.
    return raniCheckPalette(data, loaded, RANI_HEADER_PALETTE_0, minStride, failure) &&
           raniCheckPalette(data, loaded, RANI_HEADER_PALETTE_1, minStride, failure);
}
