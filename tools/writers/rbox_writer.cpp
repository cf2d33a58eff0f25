/*
 * Encodes a box and frame data description as one .rbox block. The header is written first because
 * offsets count from its start, then RboxPartWriter appends the parts, notes each position in a
 * RboxLayout and fills the offset tables from it. The remaining header fields are patched from
 * that layout or from the raw overrides, so a false header offset does not disturb the tables. The
 * end is cut last, and the result is copied into a heap block.
 */
#include "tools/writers/rbox_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "tools/writers/little_endian_bytes.h"

namespace {

constexpr std::uint32_t RBOX_WRITER_HEADER_BYTES = 44;

// Writes what follows the 2-byte payload head, which the caller has already put out. The body kind
// alone selects the fields used; values set for other kinds are ignored.
void putRboxPayloadBody(LittleEndianBytes& out, const RboxPayloadDesc& p) {
    switch (p.body) {
    case RboxBody::NONE:
        break;
    case RboxBody::BOX_LIST:
        out.le16(static_cast<std::uint32_t>(p.boxes.size()));
        for (std::uint16_t b : p.boxes)
            out.le16(b);
        break;
    case RboxBody::ATTACK:
        // With the head, these two bytes place the attack record 4 bytes from the payload's start.
        out.zeros(2);
        out.bytes(p.attack.data(), p.attack.size());
        break;
    case RboxBody::EVENT:
        out.u8(p.event.kind);
        out.u8(0);
        // Kinds 1, 2 and 5 add values; another kind ends after its two bytes. Kind 5 adds 28
        // bytes: four floats and three 32-bit numbers.
        if (p.event.kind == 1) {
            out.le16(p.event.cancelMask);
        } else if (p.event.kind == 2) {
            out.le16(p.event.soundKind);
            out.le16(p.event.soundNumber);
        } else if (p.event.kind == 5) {
            out.f32(p.event.holdAnime);
            out.f32(p.event.holdOffset.x);
            out.f32(p.event.holdOffset.y);
            out.f32(p.event.holdOffset.z);
            for (std::uint32_t v : p.event.holdArgs)
                out.le32(v);
        }
        break;
    case RboxBody::RAW:
        // An odd length is allowed here, because the next part aligns itself before it is written.
        out.bytes(p.raw.data(), p.raw.size());
        break;
    }
}

// Writes the parts in file order, holding back the one the overrides move to the end.
class RboxPartWriter {
public:
    // Works out the written order without touching the description. Ids 30, 10, 20 give m_order 1,
    // 2, 0, and the stable sort leaves animes with equal ids in their given order. The layout
    // lists get their full size here because write() stores offsets by index, and the held-back
    // part is stored out of turn.
    RboxPartWriter(const RboxDesc& desc, LittleEndianBytes& out, RboxLayout& where)
        : m_desc(desc), m_out(out), m_where(where) {
        m_order.resize(desc.animes.size());
        std::iota(m_order.begin(), m_order.end(), std::size_t{0});
        if (!desc.raw.keepAnimeOrder)
            std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) {
                return desc.animes[a].id < desc.animes[b].id;
            });
        m_where.animeRecords.assign(m_order.size(), 0);
        m_where.tracks.assign(desc.tracks.size(), 0);
        m_where.payloads.assign(desc.payloads.size(), 0);
    }

    // Writes the single tables, then the records, skipping the held-back part until the end. The
    // offset tables can be patched only after that, when the last position is known. Patching adds
    // no bytes, so the held-back part remains at the end.
    void writeAll() {
        for (RboxPart part : {RboxPart::ANIME_INDEX, RboxPart::RECORD_TABLE, RboxPart::TRACK_TABLE,
                              RboxPart::PAYLOAD_TABLE, RboxPart::BOX_TABLE}) {
            if (!isLast(part, 0))
                write(part, 0);
        }
        for (RboxPart part : {RboxPart::ANIME_RECORD, RboxPart::TRACK, RboxPart::PAYLOAD}) {
            for (std::uint32_t i = 0; i < countOf(part); ++i) {
                if (!isLast(part, i))
                    write(part, i);
            }
        }
        // An index beyond the count matches nothing in the loops above and is stopped here, so the
        // file then keeps its normal order. A single table is moved only with partIndex 0.
        if (m_desc.raw.lastPart != RboxPart::NONE &&
            m_desc.raw.partIndex < countOf(m_desc.raw.lastPart))
            write(m_desc.raw.lastPart, m_desc.raw.partIndex);
        patchOffsetTables();
    }

private:
    std::uint32_t countOf(RboxPart part) const {
        switch (part) {
        case RboxPart::ANIME_RECORD:
            return static_cast<std::uint32_t>(m_order.size());
        case RboxPart::TRACK:
            return static_cast<std::uint32_t>(m_desc.tracks.size());
        case RboxPart::PAYLOAD:
            return static_cast<std::uint32_t>(m_desc.payloads.size());
        case RboxPart::NONE:
            return 0;
        default:
            return 1;
        }
    }

    bool isLast(RboxPart part, std::uint32_t index) const {
        return m_desc.raw.lastPart == part && m_desc.raw.partIndex == index;
    }

    // Reserves one entry for an empty list, to agree with highestOf(), which gives 0 as the
    // highest number both for no items and for one.
    static std::uint32_t entriesOf(std::size_t count) {
        return count == 0 ? 1 : static_cast<std::uint32_t>(count);
    }

    // The index counts within the kind of part and is not used for the single tables. The position
    // is noted after aligning, so offsets point at the part and not at its padding.
    void write(RboxPart part, std::uint32_t i) {
        switch (part) {
        case RboxPart::ANIME_INDEX:
            m_out.align(4);
            m_where.animeIndex = m_out.size();
            m_out.le16(static_cast<std::uint32_t>(m_order.size()));
            m_out.le16(0);
            // The ids follow m_order, as the anime records do, so position i in this index belongs
            // to entry i of the record table.
            for (std::size_t a : m_order)
                m_out.le16(m_desc.animes[a].id);
            break;
        case RboxPart::RECORD_TABLE:
            m_out.align(4);
            m_where.recordTable = m_out.size();
            // Zeros hold the place until patchOffsetTables() runs, since the records are not
            // placed yet.
            m_out.zeros(4 * static_cast<std::uint32_t>(m_order.size()));
            break;
        case RboxPart::TRACK_TABLE:
            m_out.align(4);
            m_where.trackTable = m_out.size();
            m_out.zeros(4 * entriesOf(m_desc.tracks.size()));
            break;
        case RboxPart::PAYLOAD_TABLE:
            m_out.align(4);
            m_where.payloadTable = m_out.size();
            m_out.zeros(4 * entriesOf(m_desc.payloads.size()));
            break;
        case RboxPart::BOX_TABLE:
            m_out.align(4);
            m_where.boxTable = m_out.size();
            m_out.le16(static_cast<std::uint32_t>(m_desc.boxes.size()));
            m_out.le16(0);
            // A box takes six floats, 24 bytes, after the 4-byte head: box 2 starts at 4 + 2 x 24
            // = 52 from the table.
            for (const RboxBoxDesc& b : m_desc.boxes) {
                for (float v : {b.centre.x, b.centre.y, b.centre.z, b.halfExtents.x,
                                b.halfExtents.y, b.halfExtents.z})
                    m_out.f32(v);
            }
            break;
        case RboxPart::ANIME_RECORD: {
            // Here i is a position in the written index, so the anime is looked up through
            // m_order; tracks and payloads use their numbers directly.
            const RboxAnimeDesc& a = m_desc.animes[m_order[i]];
            m_out.align(2);
            m_where.animeRecords[i] = m_out.size();
            m_out.le16(a.frameCount);
            m_out.le16(static_cast<std::uint32_t>(a.tracks.size()));
            for (std::uint16_t t : a.tracks)
                m_out.le16(t);
            break;
        }
        case RboxPart::TRACK: {
            const RboxTrackDesc& t = m_desc.tracks[i];
            m_out.align(2);
            m_where.tracks[i] = m_out.size();
            m_out.u8(t.kind);
            m_out.u8(0);
            m_out.le16(static_cast<std::uint32_t>(t.keys.size()));
            for (std::uint16_t k : t.keys)
                m_out.le16(k);
            break;
        }
        case RboxPart::PAYLOAD: {
            const RboxPayloadDesc& p = m_desc.payloads[i];
            m_out.align(2);
            m_where.payloads[i] = m_out.size();
            // The mask keeps a large duration from setting the empty flag: 0x8005 without the flag
            // is written as 5, while duration 5 with it becomes 0x8005.
            m_out.le16((p.duration & 0x7FFFu) | (p.empty ? 0x8000u : 0u));
            putRboxPayloadBody(m_out, p);
            break;
        }
        case RboxPart::NONE:
            break;
        }
    }

    // Walks the real items only, so the reserved entry of an empty track or payload list stays 0.
    // Track 2 goes to trackTable + 8. It needs both the table positions and the item positions,
    // hence its place after all writes.
    void patchOffsetTables() {
        for (std::size_t i = 0; i < m_where.animeRecords.size(); ++i)
            m_out.patch32(m_where.recordTable + 4 * static_cast<std::uint32_t>(i),
                          m_where.animeRecords[i]);
        for (std::size_t i = 0; i < m_where.tracks.size(); ++i)
            m_out.patch32(m_where.trackTable + 4 * static_cast<std::uint32_t>(i),
                          m_where.tracks[i]);
        for (std::size_t i = 0; i < m_where.payloads.size(); ++i)
            m_out.patch32(m_where.payloadTable + 4 * static_cast<std::uint32_t>(i),
                          m_where.payloads[i]);
    }

    // References to the caller's objects, which must outlive this writer.
    const RboxDesc& m_desc;
    LittleEndianBytes& m_out;
    RboxLayout& m_where;
    std::vector<std::size_t> m_order; // written index position -> description anime
};

// Zero is handled apart because count - 1 would wrap and be written as 65535. Three tracks give 2.
std::uint16_t highestOf(std::size_t count) {
    return count == 0 ? 0 : static_cast<std::uint16_t>(count - 1);
}

} // namespace

RRef<RMemBlock> encodeRbox(const RboxDesc& desc, RboxLayout* layout) {
    RboxLayout where;
    LittleEndianBytes out;
    out.bytes(reinterpret_cast<const std::uint8_t*>("RBOX"), 4);
    out.le32(RBOX_WRITER_VERSION);
    // Brings the header to 44 bytes. Bytes 8-11, 20-25 and 30-31 are not patched below and stay
    // zero.
    out.zeros(RBOX_WRITER_HEADER_BYTES - 8);
    RboxPartWriter(desc, out, where).writeAll();

    const RboxRawOverrides& raw = desc.raw;
    out.patch32(12, raw.animeIndexOffset.value_or(where.animeIndex));
    out.patch32(16, raw.boxTableOffset.value_or(where.boxTable));
    out.patch16(26, raw.highestTrack.value_or(highestOf(desc.tracks.size())));
    out.patch16(28, raw.highestPayload.value_or(highestOf(desc.payloads.size())));
    out.patch32(32, raw.recordTableOffset.value_or(where.recordTable));
    out.patch32(36, raw.trackTableOffset.value_or(where.trackTable));
    out.patch32(40, raw.payloadTableOffset.value_or(where.payloadTable));
    // Cut after the patches, since a long cut can take away bytes they write. The layout's offsets
    // are not adjusted and may point beyond the new end.
    out.cut(raw.cutBytes);
    where.size = out.size();

    RRef<RMemBlock> block = RMemBlock_heap::create(out.size(), 4, 0);
    if (!block)
        return nullptr;
    if (out.size() > 0)
        std::memcpy(block->data(), out.data().data(), out.size());
    // Handed over only on success, so a failed allocation leaves the caller's layout as it was.
    if (layout)
        *layout = std::move(where);
    return block;
}
