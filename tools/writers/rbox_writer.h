// .rbox box and frame data for the tests and the content generator: animes with their frame
// counts and tracks, tracks of keys, shared payloads (box lists, attack records, frame events)
// and the box table. Raw overrides write what a reader must survive; the layout of what was
// written is reported so a fixture can damage one field.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/vec3.h"

// Numbers in the descriptions are written as they stand: a track, payload or box number may
// name nothing, and a list may hold any number of entries.
struct RboxAnimeDesc {
    std::uint16_t id = 0;
    std::uint16_t frameCount = 0;
    std::vector<std::uint16_t> tracks; // track numbers
};

struct RboxTrackDesc {
    std::uint8_t kind = 0;
    std::vector<std::uint16_t> keys; // payload numbers in time order
};

// What a payload holds after its head.
enum class RboxBody : std::uint8_t {
    NONE,     // the head alone
    BOX_LIST, // u16 count, then the box numbers
    ATTACK,   // 2 zero bytes, then the 44 attack record bytes
    EVENT,    // event kind, a zero byte, then that kind's values
    RAW,      // the raw bytes as given
};

struct RboxEventDesc {
    std::uint8_t kind = 0;
    std::uint16_t cancelMask = 0;               // kind 1
    std::uint16_t soundKind = 0;                // kind 2
    std::uint16_t soundNumber = 0;              // kind 2
    float holdAnime = 0.0f;                     // kind 5
    Vec3 holdOffset;                            // kind 5
    std::array<std::uint32_t, 3> holdArgs = {}; // kind 5
};

struct RboxPayloadDesc {
    std::uint16_t duration = 1; // head bits 0-14 (higher bits are dropped)
    bool empty = false;         // head bit 15
    RboxBody body = RboxBody::NONE;
    std::vector<std::uint16_t> boxes;      // BOX_LIST
    std::array<std::uint8_t, 44> attack{}; // ATTACK
    RboxEventDesc event;                   // EVENT
    std::vector<std::uint8_t> raw;         // RAW
};

struct RboxBoxDesc {
    Vec3 centre;
    Vec3 halfExtents;
};

// A part of the file that the raw overrides can move to the very end.
enum class RboxPart : std::uint8_t {
    NONE,
    ANIME_INDEX,
    RECORD_TABLE,
    TRACK_TABLE,
    PAYLOAD_TABLE,
    BOX_TABLE,
    ANIME_RECORD, // partIndex: position in the written index
    TRACK,        // partIndex: track number
    PAYLOAD,      // partIndex: payload number
};

struct RboxRawOverrides {
    // Header fields written in place of the true ones.
    std::optional<std::uint32_t> animeIndexOffset;
    std::optional<std::uint32_t> boxTableOffset;
    std::optional<std::uint32_t> recordTableOffset;
    std::optional<std::uint32_t> trackTableOffset;
    std::optional<std::uint32_t> payloadTableOffset;
    // Highest valid numbers written in place of table size - 1 (the tables keep their size).
    std::optional<std::uint16_t> highestTrack;
    std::optional<std::uint16_t> highestPayload;
    // The anime index in the order given instead of sorted by id.
    bool keepAnimeOrder = false;
    // One part written last, with nothing after it, so that cutBytes cuts into it.
    RboxPart lastPart = RboxPart::NONE;
    std::uint32_t partIndex = 0;
    // Bytes removed from the end of the finished block.
    std::uint32_t cutBytes = 0;
};

struct RboxDesc {
    std::vector<RboxAnimeDesc> animes;
    std::vector<RboxTrackDesc> tracks;     // by track number
    std::vector<RboxPayloadDesc> payloads; // by payload number
    std::vector<RboxBoxDesc> boxes;        // by box number
    RboxRawOverrides raw;
};

// Where the writer put things (offsets from the start of the block).
struct RboxLayout {
    std::uint32_t animeIndex = 0;
    std::uint32_t recordTable = 0;
    std::uint32_t trackTable = 0;
    std::uint32_t payloadTable = 0;
    std::uint32_t boxTable = 0;
    std::vector<std::uint32_t> animeRecords; // per position in the written index
    std::vector<std::uint32_t> tracks;       // per track number
    std::vector<std::uint32_t> payloads;     // per payload number
    std::uint32_t size = 0;                  // after the cut
};

constexpr std::uint32_t RBOX_WRITER_VERSION = 1;

// The block: the 44-byte header (bytes 0-3 "RBOX", 4-7 the writer's version, the rest of the
// unread bytes zero), the anime index, the record, track and payload offset tables, the box
// table, then the anime records, tracks and payloads, each table 4-byte aligned and each record
// 2-byte aligned. An empty track or payload list still has a one-entry offset table (highest
// number 0) whose entry is 0. The same description always gives the same bytes. Null when the
// block cannot be allocated.
RRef<RMemBlock> encodeRbox(const RboxDesc& desc, RboxLayout* layout = nullptr);
