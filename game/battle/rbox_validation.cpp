/*
 * Proves that the loader's look-ups and the frame decoding stay inside a block before either one
 * reads it. The tables named by the header are checked first, then the walk goes from each anime
 * record through its used tracks to their keys' payloads, so each read rests on an extent already
 * checked. Tracks and payloads can be shared, so marks per number prevent repeated work. The first
 * failure stops the walk and writes one line of text. Track, payload and box numbers beyond their
 * tables are accepted, since the loader answers those with null.
 */
#include "game/battle/rbox_validation.h"

#include <algorithm>
#include <vector>

#include "game/battle/rbox_format.h"

namespace {

// Which payload bodies have been checked already, per payload number: a payload shared by many
// keys is checked once for each way it is read.
constexpr std::uint8_t RBOX_CHECKED_HEAD = 0x01;
// One bit for each body layout: a payload used by both a box track and an attack track passes both
// checks and ends with 0x01 | 0x02 | 0x04 = 0x07.
constexpr std::uint8_t RBOX_CHECKED_BOX_LIST = 0x02;
constexpr std::uint8_t RBOX_CHECKED_ATTACK = 0x04;
constexpr std::uint8_t RBOX_CHECKED_EVENT = 0x08;

// Holds the state of one pass over one block. It borrows the bytes and the failure string, so both
// must outlive it.
class RboxValidator {
public:
    RboxValidator(const std::uint8_t* data, std::uint32_t size, std::string* failure)
        : m_data(data), m_size(size), m_failure(failure) {}

    bool run() {
        // Every header field lies within these 44 bytes, so this single test covers all later
        // header reads.
        if (m_size < RBOX_HEADER_BYTES)
            return fail("header", "", "needs " + std::to_string(RBOX_HEADER_BYTES) + " bytes");
        // Both limits are read before checkTables, which sizes the track and payload offset tables
        // from them.
        m_highestTrack = readLe16(m_data + RBOX_HEADER_HIGHEST_TRACK);
        m_highestPayload = readLe16(m_data + RBOX_HEADER_HIGHEST_PAYLOAD);
        return checkTables() && checkAnimes();
    }

private:
    // Records the failure line; always false.
    bool fail(const std::string& table, const std::string& entry, const std::string& limit) {
        if (m_failure) {
            *m_failure = table;
            // Tables checked as a whole pass an empty entry, which leaves out the extra space:
            // "box table: 3 boxes at bytes 200 to 276, past the end (block of 250 bytes)".
            if (!entry.empty())
                *m_failure += " " + entry;
            *m_failure += ": " + limit + " (block of " + std::to_string(m_size) + " bytes)";
        }
        return false;
    }

    // Whether bytes [at, at + length) lie inside the block; 64-bit so no sum wraps.
    bool fits(std::uint64_t at, std::uint64_t length) const { return at + length <= m_size; }

    // The second number is the first byte after the range, not the last byte in it.
    static std::string span(std::uint64_t at, std::uint64_t length) {
        return "bytes " + std::to_string(at) + " to " + std::to_string(at + length);
    }

    // True when [at, at + length) fits; otherwise the failure, naming the entry and what ran
    // past the end. The texts are built only on failure: a block has many keys.
    template <class Entry, class What>
    bool checkExtent(const char* table, const Entry& entry, std::uint64_t at, std::uint64_t length,
                     const What& what) {
        if (fits(at, length))
            return true;
        // entry and what are callables, so their strings are built here and not on the successful
        // path.
        return fail(table, entry(), what() + " at " + span(at, length) + ", past the end");
    }
    template <class Entry>
    bool checkExtent(const char* table, const Entry& entry, std::uint64_t at, std::uint64_t length,
                     const char* what) {
        // Wraps a fixed text in a callable so that it too becomes a string just on failure.
        return checkExtent(table, entry, at, length, [what] { return std::string(what); });
    }

    std::uint32_t headerField(std::uint32_t at) const { return readLe32(m_data + at); }

    static std::string none() { return {}; }

    bool checkTables() {
        // The count must be known to fit before it is read, and the ids it announces are checked
        // afterwards. The box table follows the same two steps.
        m_animeIndex = headerField(RBOX_HEADER_ANIME_INDEX);
        if (!checkExtent("anime index", none, m_animeIndex, RBOX_TABLE_HEAD_BYTES, "its count"))
            return false;
        m_animeCount = readLe16(m_data + m_animeIndex);
        if (!checkExtent("anime index", none, m_animeIndex,
                         RBOX_TABLE_HEAD_BYTES + std::uint64_t{RBOX_ANIME_ID_BYTES} * m_animeCount,
                         [&] { return std::to_string(m_animeCount) + " ids"; }))
            return false;
        // The loader's users find an anime by binary search, so ids must rise strictly; a
        // duplicate is refused as well. An index of 0 or 1 entries skips the loop.
        for (std::uint32_t i = 1; i < m_animeCount; ++i) {
            const std::uint16_t before = animeId(i - 1);
            if (animeId(i) <= before)
                return fail("anime index", "entry " + std::to_string(i),
                            "id " + std::to_string(animeId(i)) + " does not ascend from " +
                                std::to_string(before));
        }
        // This table has no count of its own: it runs parallel to the anime index, with one offset
        // for each id.
        m_recordTable = headerField(RBOX_HEADER_RECORD_TABLE);
        if (!checkExtent("anime record offset table", none, m_recordTable,
                         std::uint64_t{RBOX_OFFSET_BYTES} * m_animeCount,
                         [&] { return std::to_string(m_animeCount) + " offsets"; }))
            return false;
        // The header gives the highest number, so the table has one entry more. At 65535 that is
        // 65536 entries, which the unsigned 32-bit addition holds, and the product is taken in 64
        // bits.
        m_trackTable = headerField(RBOX_HEADER_TRACK_TABLE);
        if (!checkExtent("track offset table", none, m_trackTable,
                         std::uint64_t{RBOX_OFFSET_BYTES} * (m_highestTrack + 1u),
                         [&] { return std::to_string(m_highestTrack + 1u) + " offsets"; }))
            return false;
        m_payloadTable = headerField(RBOX_HEADER_PAYLOAD_TABLE);
        if (!checkExtent("payload offset table", none, m_payloadTable,
                         std::uint64_t{RBOX_OFFSET_BYTES} * (m_highestPayload + 1u),
                         [&] { return std::to_string(m_highestPayload + 1u) + " offsets"; }))
            return false;
        const std::uint32_t boxTable = headerField(RBOX_HEADER_BOX_TABLE);
        if (!checkExtent("box table", none, boxTable, RBOX_TABLE_HEAD_BYTES, "its count"))
            return false;
        const std::uint16_t boxCount = readLe16(m_data + boxTable);
        // Three boxes need 4 + 3 * 24 = 76 bytes from the table's start.
        return checkExtent("box table", none, boxTable,
                           RBOX_TABLE_HEAD_BYTES + std::uint64_t{RBOX_BOX_BYTES} * boxCount,
                           [&] { return std::to_string(boxCount) + " boxes"; });
    }

    // Valid once checkTables has passed the extent of the ids, and for positions below
    // m_animeCount.
    std::uint16_t animeId(std::uint32_t position) const {
        return readLe16(m_data + m_animeIndex + RBOX_TABLE_HEAD_BYTES +
                        RBOX_ANIME_ID_BYTES * position);
    }

    // Checks every anime record and, through it, the tracks and payloads that playback can reach.
    // It must follow checkTables, whose extents make the offset reads here valid.
    bool checkAnimes() {
        // Both lists are indexed by number, so they need one entry more than the highest number.
        m_trackChecked.assign(m_highestTrack + 1u, false);
        m_payloadChecked.assign(m_highestPayload + 1u, 0);
        for (std::uint32_t i = 0; i < m_animeCount; ++i) {
            const std::uint32_t at = readLe32(m_data + m_recordTable + RBOX_OFFSET_BYTES * i);
            const auto entry = [&] {
                return std::to_string(i) + " (id " + std::to_string(animeId(i)) + ")";
            };
            if (!checkExtent("anime record", entry, at, RBOX_RECORD_HEAD_BYTES, "its head"))
                return false;
            const std::uint16_t trackCount = rboxAnimeTrackCount(m_data + at);
            // The whole track list must fit, even the part beyond the ten slots that are used.
            if (!checkExtent(
                    "anime record", entry, at, RBOX_RECORD_HEAD_BYTES + 2ull * trackCount,
                    [&] { return "its list of " + std::to_string(trackCount) + " tracks"; }))
                return false;
            // Matches the slot limit in the loader's animeTrack. Raising one without the other
            // would let playback reach tracks that were not checked.
            const int used = std::min<int>(trackCount, RBOX_MAX_ANIME_TRACKS);
            for (int slot = 0; slot < used; ++slot) {
                const std::uint16_t number =
                    rboxAnimeTrackNumber(m_data + at, static_cast<std::uint32_t>(slot));
                // A number above the highest is no failure, because the loader reports such a
                // track as absent. The range test must come first, as it guards the index into
                // m_trackChecked.
                if (number <= m_highestTrack && !m_trackChecked[number]) {
                    // Marking before the check is sound because a failing track ends the whole
                    // run.
                    m_trackChecked[number] = true;
                    if (!checkTrack(number))
                        return false;
                }
            }
        }
        return true;
    }

    // Checks the track's head, then its key list, then the payload of each key. A track without
    // keys passes with just its head checked.
    bool checkTrack(std::uint16_t number) {
        const std::uint32_t at = readLe32(m_data + m_trackTable + RBOX_OFFSET_BYTES * number);
        const auto entry = [number] { return std::to_string(number); };
        if (!checkExtent("track", entry, at, RBOX_TRACK_HEAD_BYTES, "its head"))
            return false;
        const std::uint8_t* track = m_data + at;
        const std::uint16_t keyCount = rboxTrackKeyCount(track);
        if (!checkExtent("track", entry, at, RBOX_TRACK_HEAD_BYTES + 2ull * keyCount,
                         [&] { return "its list of " + std::to_string(keyCount) + " keys"; }))
            return false;
        const std::uint8_t kind = rboxTrackKind(track);
        for (std::uint32_t k = 0; k < keyCount; ++k) {
            const std::uint16_t payload = rboxTrackPayloadNumber(track, k);
            // A payload number above the highest is passed over: the loader gives null for it,
            // which decoding treats as nothing to do and keyDuration as 0.
            if (payload <= m_highestPayload && !checkPayload(payload, kind, number, k))
                return false;
        }
        return true;
    }

    // The payload head, and the body that a track of this kind reads; the referring track and
    // key only name the entry in a failure.
    bool checkPayload(std::uint16_t number, std::uint8_t kind, std::uint16_t track,
                      std::uint32_t key) {
        // This reference stays valid because m_payloadChecked is not resized after checkAnimes has
        // set its size.
        std::uint8_t& checked = m_payloadChecked[number];
        const std::uint32_t at = readLe32(m_data + m_payloadTable + RBOX_OFFSET_BYTES * number);
        const auto entry = [&] {
            return std::to_string(number) + " (track " + std::to_string(track) + " of kind " +
                   std::to_string(kind) + ", key " + std::to_string(key) + ")";
        };
        // The head is needed whatever the track's kind, since it holds the duration and the empty
        // bit that the next test reads.
        if (!(checked & RBOX_CHECKED_HEAD)) {
            if (!checkExtent("payload", entry, at, RBOX_PAYLOAD_HEAD_BYTES, "its head"))
                return false;
            checked |= RBOX_CHECKED_HEAD;
        }
        // Decoding skips the body of an empty key, so a payload of just two bytes at the end of
        // the block is acceptable here.
        if (rboxPayloadIsEmpty(m_data + at))
            return true;
        // Kind 8 and kinds above 9 match none of the branches below, so their bodies are not
        // examined.
        if (rboxIsBoxTrackKind(kind)) {
            if (checked & RBOX_CHECKED_BOX_LIST)
                return true;
            if (!checkExtent("payload", entry, at,
                             RBOX_PAYLOAD_HEAD_BYTES + RBOX_BOX_LIST_HEAD_BYTES, "its box count"))
                return false;
            const std::uint16_t boxes = readLe16(m_data + at + RBOX_PAYLOAD_HEAD_BYTES);
#ifndef MORVANE_SEEDED_FAULT_RBOX_BOX_LIST // a fuzz build may leave this check out
            // A payload at 100 that lists 3 boxes must have its bytes up to 100 + 2 + 2 + 6 = 110
            // in the block. The box numbers are not compared with the box table, because the
            // loader's box gives null for those outside it.
            if (!checkExtent("payload", entry, at,
                             RBOX_PAYLOAD_HEAD_BYTES + RBOX_BOX_LIST_HEAD_BYTES + 2ull * boxes,
                             [&] { return "its list of " + std::to_string(boxes) + " boxes"; }))
                return false;
#else
            (void)boxes;
#endif
            checked |= RBOX_CHECKED_BOX_LIST;
        } else if (kind == RBOX_TRACK_ATTACK_RECORD) {
            if (checked & RBOX_CHECKED_ATTACK)
                return true;
            // The attack body has a fixed length: 4 bytes before the record and 44 in it, 48 in
            // all.
            if (!checkExtent("payload", entry, at, RBOX_ATTACK_PAYLOAD_BYTES, "its attack record"))
                return false;
            checked |= RBOX_CHECKED_ATTACK;
        } else if (kind == RBOX_TRACK_FRAME_EVENT) {
            if (checked & RBOX_CHECKED_EVENT)
                return true;
            // The kind byte has to be inside the block before it can be read to choose the full
            // length.
            if (!checkExtent("payload", entry, at, RBOX_EVENT_KIND_AT + 1, "its event kind"))
                return false;
            const std::uint8_t event = m_data[at + RBOX_EVENT_KIND_AT];
            // The length depends on the kind: 6 bytes for a cancel mask, 32 for a hold point, and
            // 3 for a kind without values, which the check above already covered.
            if (!checkExtent("payload", entry, at, rboxEventPayloadBytes(event),
                             [&] { return "its event of kind " + std::to_string(event); }))
                return false;
            checked |= RBOX_CHECKED_EVENT;
        }
        return true;
    }

    const std::uint8_t* m_data;
    std::uint32_t m_size;
    // May be null, in which case fail just returns false.
    std::string* m_failure;
    // This and m_highestPayload are inclusive limits, so number 0 exists even when they are 0.
    std::uint16_t m_highestTrack = 0;
    std::uint16_t m_highestPayload = 0;
    // This and the table fields below are byte offsets from the start of the block; each is used
    // for reads after its extent has passed.
    std::uint32_t m_animeIndex = 0;
    std::uint16_t m_animeCount = 0;
    std::uint32_t m_recordTable = 0;
    std::uint32_t m_trackTable = 0;
    std::uint32_t m_payloadTable = 0;
    std::vector<bool> m_trackChecked;
    // Holds the RBOX_CHECKED bits for each payload number, where a track needs just one flag
    // because its kind is fixed.
    std::vector<std::uint8_t> m_payloadChecked;
};

} // namespace

bool validateRboxBlock(const std::uint8_t* data, std::uint32_t size, std::string* failure) {
    // A null pointer becomes an empty block, which the header test refuses before any byte is
    // read.
    if (!data)
        size = 0;
    // On success the failure string is left as the caller passed it.
    return RboxValidator(data, size, failure).run();
}
