// The layout of .rbox box and frame data: header fields, table and record sizes, track and
// event kinds, and the little-endian field reads over a block that has been validated.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/core/byte_order.h"

// Header (44 bytes). Bytes 0-11, 20-25 and 30-31 are not read; the writer puts a signature
// and a version there.
constexpr std::uint32_t RBOX_HEADER_BYTES = 44;
constexpr std::uint32_t RBOX_HEADER_ANIME_INDEX = 12;     // u32 offset
constexpr std::uint32_t RBOX_HEADER_BOX_TABLE = 16;       // u32 offset
constexpr std::uint32_t RBOX_HEADER_HIGHEST_TRACK = 26;   // u16: track numbers 0..this exist
constexpr std::uint32_t RBOX_HEADER_HIGHEST_PAYLOAD = 28; // u16: payload numbers 0..this exist
constexpr std::uint32_t RBOX_HEADER_RECORD_TABLE = 32;    // u32 offset: anime record offsets
constexpr std::uint32_t RBOX_HEADER_TRACK_TABLE = 36;     // u32 offset: track offsets
constexpr std::uint32_t RBOX_HEADER_PAYLOAD_TABLE = 40;   // u32 offset: payload offsets

// Anime index and box table: u16 count, u16 not read, then the entries.
constexpr std::uint32_t RBOX_TABLE_HEAD_BYTES = 4;
constexpr std::uint32_t RBOX_ANIME_ID_BYTES = 2;
constexpr std::uint32_t RBOX_BOX_BYTES = 24; // six f32: centre x, y, z, half extent x, y, z
constexpr std::uint32_t RBOX_OFFSET_BYTES = 4;

// Anime record: u16 frame count, u16 track count, then one u16 track number per track.
constexpr std::uint32_t RBOX_RECORD_HEAD_BYTES = 4;
constexpr int RBOX_MAX_ANIME_TRACKS = 10; // further track numbers of a record are ignored

// Track: byte kind, byte not read, u16 key count, then one u16 payload number per key.
constexpr std::uint32_t RBOX_TRACK_HEAD_BYTES = 4;

// Payload: u16 head (bits 0-14 duration in frames, bit 15 an empty key), then the body the
// referring track's kind reads.
constexpr std::uint32_t RBOX_PAYLOAD_HEAD_BYTES = 2;
constexpr std::uint16_t RBOX_PAYLOAD_EMPTY_BIT = 0x8000;
constexpr std::uint16_t RBOX_PAYLOAD_DURATION_MASK = 0x7FFF;
// Box list body: u16 box count, then one u16 box number per box; the first 16 are used.
constexpr std::uint32_t RBOX_BOX_LIST_HEAD_BYTES = 2;
// Attack body: 2 bytes not read, then the 44-byte attack record (payload bytes 4 to 47).
constexpr std::uint32_t RBOX_ATTACK_RECORD_AT = 4;
constexpr std::uint32_t RBOX_ATTACK_RECORD_BYTES = 44;
constexpr std::uint32_t RBOX_ATTACK_PAYLOAD_BYTES =
    RBOX_ATTACK_RECORD_AT + RBOX_ATTACK_RECORD_BYTES;
// Frame event body: byte event kind at payload byte 2, byte not read, then the kind's values.
constexpr std::uint32_t RBOX_EVENT_KIND_AT = 2;
constexpr std::uint32_t RBOX_EVENT_VALUES_AT = 4;

// Track kinds. The box kinds name the box group they fill in the frame box set.
constexpr std::uint8_t RBOX_TRACK_ATTACK_BOXES = 0;  // group 0, attack
constexpr std::uint8_t RBOX_TRACK_GUARD_BOXES = 1;   // group 2, guard
constexpr std::uint8_t RBOX_TRACK_HURT_BOXES = 2;    // group 1, hurt
constexpr std::uint8_t RBOX_TRACK_PUSH_BOXES = 3;    // group 3
constexpr std::uint8_t RBOX_TRACK_THROW_HURT = 4;    // group 4
constexpr std::uint8_t RBOX_TRACK_ATTACK_RECORD = 5; // the attack record
constexpr std::uint8_t RBOX_TRACK_LOCATOR_A = 6;     // group 5
constexpr std::uint8_t RBOX_TRACK_LOCATOR_B = 7;     // group 6
constexpr std::uint8_t RBOX_TRACK_IGNORED = 8;       // any body, never read
constexpr std::uint8_t RBOX_TRACK_FRAME_EVENT = 9;   // kinds above 9 are ignored too

// Frame event kinds and the bytes of values each reads from payload byte 4.
constexpr std::uint8_t RBOX_EVENT_CANCEL_MASK = 1; // u16 mask
constexpr std::uint8_t RBOX_EVENT_FRAME_SOUND = 2; // u16 sound kind, u16 sound number
constexpr std::uint8_t RBOX_EVENT_REARM = 3;       // none
constexpr std::uint8_t RBOX_EVENT_HOLD_POINT = 5;  // f32 anime id, f32 x, y, z, 3 x 32 bits
constexpr std::uint32_t RBOX_EVENT_CANCEL_MASK_BYTES = 2;
constexpr std::uint32_t RBOX_EVENT_FRAME_SOUND_BYTES = 4;
constexpr std::uint32_t RBOX_EVENT_HOLD_POINT_BYTES = 28;

// The box group a track kind fills, or -1 for the kinds that fill none (5, 8 and above).
constexpr int rboxBoxGroupOfTrackKind(std::uint8_t kind) {
    constexpr int groups[8] = {0, 2, 1, 3, 4, -1, 5, 6};
    return kind < 8 ? groups[kind] : -1;
}

// A track kind whose payload bodies are box lists.
constexpr bool rboxIsBoxTrackKind(std::uint8_t kind) {
    return rboxBoxGroupOfTrackKind(kind) >= 0;
}

// The payload bytes an event of this kind reads (head and kind bytes included).
constexpr std::uint32_t rboxEventPayloadBytes(std::uint8_t eventKind) {
    switch (eventKind) {
    case RBOX_EVENT_CANCEL_MASK:
        return RBOX_EVENT_VALUES_AT + RBOX_EVENT_CANCEL_MASK_BYTES;
    case RBOX_EVENT_FRAME_SOUND:
        return RBOX_EVENT_VALUES_AT + RBOX_EVENT_FRAME_SOUND_BYTES;
    case RBOX_EVENT_HOLD_POINT:
        return RBOX_EVENT_VALUES_AT + RBOX_EVENT_HOLD_POINT_BYTES;
    default:
        return RBOX_EVENT_KIND_AT + 1;
    }
}

// Field reads at a pointer into a validated block (no alignment is assumed).
inline float rboxReadF32(const std::uint8_t* p) {
    return std::bit_cast<float>(readLe32(p));
}

inline std::uint16_t rboxAnimeFrameCount(const std::uint8_t* record) {
    return readLe16(record);
}
inline std::uint16_t rboxAnimeTrackCount(const std::uint8_t* record) {
    return readLe16(record + 2);
}
// The track number at position i (below the record's track count).
inline std::uint16_t rboxAnimeTrackNumber(const std::uint8_t* record, std::uint32_t i) {
    return readLe16(record + RBOX_RECORD_HEAD_BYTES + 2 * i);
}

inline std::uint8_t rboxTrackKind(const std::uint8_t* track) {
    return track[0];
}
inline std::uint16_t rboxTrackKeyCount(const std::uint8_t* track) {
    return readLe16(track + 2);
}
// The payload number of key k (below the track's key count).
inline std::uint16_t rboxTrackPayloadNumber(const std::uint8_t* track, std::uint32_t k) {
    return readLe16(track + RBOX_TRACK_HEAD_BYTES + 2 * k);
}

inline std::uint16_t rboxPayloadDuration(const std::uint8_t* payload) {
    return readLe16(payload) & RBOX_PAYLOAD_DURATION_MASK;
}
inline bool rboxPayloadIsEmpty(const std::uint8_t* payload) {
    return (readLe16(payload) & RBOX_PAYLOAD_EMPTY_BIT) != 0;
}
