/*
 * Takes ownership of one block of box data once validation accepts it, then answers look-ups with
 * pointers straight into that block. Look-ups go from the anime index to a record, from there to
 * tracks, and from a track's keys to payloads and boxes, following offsets counted from the start
 * of the block. The returned pointers last as long as the block does, so replacing or freeing the
 * data invalidates them. Numbers that may exceed their table give null or 0, while positions and
 * keys guarded by an assert are the caller's duty.
 */
#include "game/battle/rbox_loader.h"

#include <cassert>
#include <cstdio>
#include <string>
#include <utility>

#include "game/battle/rbox_format.h"
#include "game/battle/rbox_validation.h"

bool VOXA_RRboxLoader::adoptData(RRef<RMemBlock> block) {
    // Clearing first also resets the error, so a refusal below leaves no earlier data behind.
    freeData();
    if (!block)
        return false;
    std::string failure;
    if (!validateRboxBlock(block->data(), block->size(), &failure)) {
        m_error = ERROR_BAD_DATA;
        std::fprintf(stderr, "rbox: refused: %s\n", failure.c_str());
        return false;
    }
    // The pointer and size are taken before the move, after which block should no longer be used;
    // m_block then keeps the bytes alive.
    m_data = block->data();
    m_size = block->size();
    m_block = std::move(block);
    return true;
}

void VOXA_RRboxLoader::freeData() {
    m_block.reset();
    // The look-ups test this pointer, so it must be cleared together with the block.
    m_data = nullptr;
    m_size = 0;
    m_error = 0;
}

// Needs data to be present; callers test m_data or a count first.
std::uint32_t VOXA_RRboxLoader::headerField(std::uint32_t at) const {
    return readLe32(m_data + at);
}

std::uint16_t VOXA_RRboxLoader::animeCount() const {
    if (!m_data)
        return 0;
    return readLe16(m_data + headerField(RBOX_HEADER_ANIME_INDEX));
}

std::uint16_t VOXA_RRboxLoader::animeIdAt(std::uint16_t position) const {
    assert(position < animeCount());
    return readLe16(m_data + headerField(RBOX_HEADER_ANIME_INDEX) + RBOX_TABLE_HEAD_BYTES +
                    RBOX_ANIME_ID_BYTES * position);
}

const std::uint8_t* VOXA_RRboxLoader::animeRecordAt(std::uint16_t position) const {
    // Absent data has a count of 0, so this test also covers a null m_data.
    if (position >= animeCount())
        return nullptr;
    const std::uint8_t* entry =
        m_data + headerField(RBOX_HEADER_RECORD_TABLE) + RBOX_OFFSET_BYTES * position;
    return m_data + readLe32(entry);
}

const std::uint8_t* VOXA_RRboxLoader::animeTrack(const std::uint8_t* record, int slot) const {
    // The limit of ten slots must match the validator, which follows no track numbers beyond it.
    if (!record || slot < 0 || slot >= RBOX_MAX_ANIME_TRACKS || slot >= rboxAnimeTrackCount(record))
        return nullptr;
    const std::uint8_t* t = track(rboxAnimeTrackNumber(record, static_cast<std::uint32_t>(slot)));
    return t && rboxTrackKeyCount(t) > 0 ? t : nullptr;
}

const std::uint8_t* VOXA_RRboxLoader::track(std::uint16_t trackNumber) const {
    // The header holds the highest number, not a count, so equality is valid: a value of 7 means
    // eight tracks.
    if (!m_data || trackNumber > readLe16(m_data + RBOX_HEADER_HIGHEST_TRACK))
        return nullptr;
    const std::uint8_t* entry =
        m_data + headerField(RBOX_HEADER_TRACK_TABLE) + RBOX_OFFSET_BYTES * trackNumber;
    return m_data + readLe32(entry);
}

const std::uint8_t* VOXA_RRboxLoader::payload(std::uint16_t payloadNumber) const {
    if (!m_data || payloadNumber > readLe16(m_data + RBOX_HEADER_HIGHEST_PAYLOAD))
        return nullptr;
    const std::uint8_t* entry =
        m_data + headerField(RBOX_HEADER_PAYLOAD_TABLE) + RBOX_OFFSET_BYTES * payloadNumber;
    return m_data + readLe32(entry);
}

std::uint16_t VOXA_RRboxLoader::boxCount() const {
    if (!m_data)
        return 0;
    return readLe16(m_data + headerField(RBOX_HEADER_BOX_TABLE));
}

const std::uint8_t* VOXA_RRboxLoader::box(std::uint16_t boxNumber) const {
    if (boxNumber >= boxCount())
        return nullptr;
    // With the table at offset 100, box 2 starts at 100 + 4 + 2 * 24 = 152.
    return m_data + headerField(RBOX_HEADER_BOX_TABLE) + RBOX_TABLE_HEAD_BYTES +
           RBOX_BOX_BYTES * boxNumber;
}

std::uint16_t VOXA_RRboxLoader::keyDuration(const std::uint8_t* track, std::uint32_t key) const {
    assert(key < rboxTrackKeyCount(track));
    const std::uint8_t* p = payload(rboxTrackPayloadNumber(track, key));
    // An empty key still reports its duration, because the mask drops the empty bit: a head of
    // 0x8005 gives 5.
    return p ? rboxPayloadDuration(p) : 0;
}
