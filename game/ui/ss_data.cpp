// The part-animation file's checks and reads. The checks run once when a layer binds a file;
// the reads after them need none of their own.
#include "game/ui/ss_data.h"

#include <cstring>

#include "engine/core/byte_order.h"

using namespace ss_format;

namespace {

// The cast keeps the bit pattern, so four FF bytes read as -1, which lets offsetField refuse the
// value as negative.
std::int32_t ssReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(readLe32(p));
}

std::int16_t ssReadI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(readLe16(p));
}

// readLe32 settles the byte order; memcpy then moves the bits into the float without breaking the
// aliasing rules. The bits 0x3F800000 come out as 1.0f.
float ssReadF32(const std::uint8_t* p) {
    const std::uint32_t bits = readLe32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Walks from the header down to single draw records, testing that the target of an offset fits
// before following it, and stops at the first failure. The fields gather table offsets and counts
// during the walk, so one object serves one run.
class SsValidator {
public:
    SsValidator(const std::uint8_t* data, std::uint32_t size, std::string* failure)
        : m_data(data), m_size(size), m_failure(failure) {}

    // The outputs are written after the last check, so a false answer leaves the caller's
    // variables untouched. The order matters: the list walk supplies the count for the loop, and
    // checkEntry needs m_drawTable.
    bool run(std::uint32_t& drawTable, std::uint32_t& animationList, std::uint16_t& count,
             std::uint16_t& largestParts) {
        // offsetField reads its field without testing that the field itself is inside; this test
        // covers both header fields, which end at byte 16.
        if (m_size < HEADER_BYTES)
            return fail("header", "needs " + std::to_string(HEADER_BYTES) + " bytes");
        // Room 0 lets the draw-record table start right at the end of a file whose frames draw
        // nothing. The animation list needs 4 bytes, enough for its closing 0 entry.
        if (!offsetField("header", "draw-record table", HEADER_DRAW_TABLE, 0, m_drawTable) ||
            !offsetField("header", "animation list", HEADER_ANIMATION_LIST, 4, m_animationList))
            return false;
        if (!walkAnimationList())
            return false;
        for (std::uint32_t n = 0; n < m_animationCount; ++n)
            if (!checkAnimation(n))
                return false;
        drawTable = m_drawTable;
        animationList = m_animationList;
        // The narrowing loses nothing, since walkAnimationList refuses more than 65535 entries.
        count = static_cast<std::uint16_t>(m_animationCount);
        largestParts = m_largestParts;
        return true;
    }

private:
    // Records the failure; always false.
    bool fail(const std::string& where, const std::string& what) {
        if (m_failure)
            *m_failure = where + ": " + what + " (file of " + std::to_string(m_size) + " bytes)";
        return false;
    }

    // The sum is made in 64 bits so that it cannot wrap: in 32 bits, 0xFFFFFFFF + 4 would come to
    // 3 and pass. A range that ends exactly at m_size fits.
    bool fits(std::uint64_t at, std::uint64_t length) const { return at + length <= m_size; }

    // The second number is one past the last byte: 18 bytes at 100 are given as 100 to 118.
    static std::string range(std::uint64_t at, std::uint64_t length) {
        return "bytes " + std::to_string(at) + " to " + std::to_string(at + length);
    }

    // The i32 offset at `at` (known to be inside), which must leave room for `room` bytes.
    bool offsetField(const std::string& where, const char* what, std::uint64_t at,
                     std::uint64_t room, std::uint32_t& out) {
        const std::int32_t value = ssReadI32(m_data + at);
        if (value < 0)
            return fail(where,
                        std::string(what) + " offset " + std::to_string(value) + " is negative");
        // The value is not negative here, so the cast keeps it. With room 0 an offset equal to
        // m_size is accepted, because nothing will be read there.
        if (!fits(static_cast<std::uint32_t>(value), room))
            return fail(where, std::string(what) + " offset " + std::to_string(value) + " with " +
                                   std::to_string(room) + " bytes runs past the end");
        out = static_cast<std::uint32_t>(value);
        return true;
    }

    // The list stores no length, so entries are counted until the 0 that ends it. A 0 in first
    // place makes a valid file with no animations.
    bool walkAnimationList() {
        std::uint64_t at = m_animationList;
        for (;;) {
            if (!fits(at, 4))
                return fail("animation list", "no 0 entry before the end (" +
                                                  std::to_string(m_animationCount) +
                                                  " entries read)");
            if (ssReadI32(m_data + at) == 0)
                return true;
            // Tested after the 0 check and before counting, so 65535 entries followed by a 0 still
            // pass.
            if (m_animationCount == 0xFFFF)
                return fail("animation list", "more than 65535 animations");
            ++m_animationCount;
            at += 4;
        }
    }

    std::string animationName(std::uint32_t n) const { return "animation " + std::to_string(n); }

    // Each stage reads bytes that the stage before proved to be inside: first the record, then its
    // two tables, then the part names and frames in them.
    bool checkAnimation(std::uint32_t n) {
        const std::string where = animationName(n);
        std::uint32_t record = 0;
        if (!offsetField(where, "record", std::uint64_t{m_animationList} + 4u * n, ANIMATION_BYTES,
                         record))
            return false;
        const std::uint8_t* base = m_data + record;
        const std::uint16_t parts = readLe16(base + ANIMATION_PART_COUNT);
        const std::int16_t frames = ssReadI16(base + ANIMATION_FRAME_COUNT);
        std::uint32_t partTable = 0;
        std::uint32_t frameTable = 0;
        if (!offsetField(where, "part table", record + std::uint64_t{ANIMATION_PART_TABLE},
                         std::uint64_t{PART_BYTES} * parts, partTable))
            return false;
        // A negative count must not reach the unsigned product, where it would become a huge size.
        // It counts as no frames and needs no room; 10 frames need 120 bytes.
        const std::uint64_t frameBytes = frames > 0 ? std::uint64_t{FRAME_BYTES} * frames : 0;
        if (!offsetField(where, "frame table", record + std::uint64_t{ANIMATION_FRAME_TABLE},
                         frameBytes, frameTable))
            return false;
        for (std::uint32_t p = 0; p < parts; ++p)
            if (!checkPartName(where, partTable + std::uint64_t{PART_BYTES} * p, p))
                return false;
        // Kept as the maximum over the animations, so a table of that size can be indexed by a
        // part of whichever animation is current.
        if (parts > m_largestParts)
            m_largestParts = parts;
        for (std::int32_t f = 0; f < frames; ++f)
            if (!checkFrame(where, frameTable + std::uint64_t{FRAME_BYTES} * f, f, parts))
                return false;
        return true;
    }

    bool checkPartName(const std::string& animation, std::uint64_t partRecord, std::uint32_t p) {
        const std::string where = animation + " part " + std::to_string(p);
        std::uint32_t name = 0;
        if (!offsetField(where, "name", partRecord + PART_NAME, 1, name))
            return false;
        // offsetField asked for one byte of room, so name lies below m_size and the search length
        // is at least 1.
        if (!std::memchr(m_data + name, 0, m_size - name))
            return fail(where,
                        "the name at byte " + std::to_string(name) + " has no zero before the end");
        return true;
    }

    bool checkFrame(const std::string& animation, std::uint64_t frameRecord, std::int32_t f,
                    std::uint16_t parts) {
        const std::string where = animation + " frame " + std::to_string(f);
        const std::int16_t entries = ssReadI16(m_data + frameRecord + FRAME_ENTRY_COUNT);
        // The sign is tested before the count goes into the unsigned list size below.
        if (entries < 0)
            return fail(where, "entry count " + std::to_string(entries) + " is negative");
        if (entries > SS_MAX_FRAME_ENTRIES)
            return fail(where, "entry count " + std::to_string(entries) + " is above the cap of " +
                                   std::to_string(SS_MAX_FRAME_ENTRIES));
        std::uint32_t list = 0;
        if (!offsetField(where, "draw list", frameRecord + FRAME_DRAW_LIST,
                         std::uint64_t{2} * entries, list))
            return false;
        for (std::int32_t k = 0; k < entries; ++k)
            if (!checkEntry(where, k, readLe16(m_data + list + 2u * k), parts))
                return false;
        return true;
    }

    // Checks in two stages, because the flags that give the full length lie in the fixed bytes and
    // may be read only once those are known to be inside.
    bool checkEntry(const std::string& frame, std::int32_t k, std::uint16_t index,
                    std::uint16_t parts) {
        const std::uint64_t at = m_drawTable + std::uint64_t{RECORD_STRIDE} * index;
        // A lambda, so the text is built on failure only and not for every entry that passes.
        const auto entry = [&] {
            return "draw-list entry " + std::to_string(k) + " names record " +
                   std::to_string(index) + ", whose ";
        };
        if (!fits(at, RECORD_FIXED_BYTES))
            return fail(frame,
                        entry() + "fixed " + range(at, RECORD_FIXED_BYTES) + " run past the end");
        const std::uint32_t flags = readLe32(m_data + at);
        // Flags 0x50, a horizontal pivot and a rotation, give 18 + 2 + 4 = 24 bytes.
        const std::uint64_t length = RECORD_FIXED_BYTES + optionalBytes(flags);
        if (!fits(at, length))
            return fail(frame,
                        entry() + "optional fields at " + range(at, length) + " run past the end");
        const std::uint16_t part = readLe16(m_data + at + 4);
        // The limit is that of the animation being checked, so a record shared by two animations
        // can pass in one and fail in the other.
        if (part >= parts)
            return fail(frame, entry() + "part index " + std::to_string(part) +
                                   " is not below the part count " + std::to_string(parts));
        return true;
    }

    const std::uint8_t* m_data;
    std::uint32_t m_size;
    std::string* m_failure;
    std::uint32_t m_drawTable = 0;
    std::uint32_t m_animationList = 0;
    std::uint32_t m_animationCount = 0;
    std::uint16_t m_largestParts = 0;
};

} // namespace

// Clears first, so a failed call also drops the view held before. Null data fails without writing
// to failure. The bytes stay the caller's and must outlive the view.
bool SsDataFile::bind(const std::uint8_t* data, std::uint32_t size, std::string* failure) {
    clear();
    if (!data)
        return false;
    SsValidator validator(data, size, failure);
    std::uint32_t drawTable = 0;
    std::uint32_t animationList = 0;
    std::uint16_t count = 0;
    std::uint16_t largestParts = 0;
    if (!validator.run(drawTable, animationList, count, largestParts))
        return false;
    m_data = data;
    m_size = size;
    m_drawTable = drawTable;
    m_animationList = animationList;
    m_animationCount = count;
    m_largestPartCount = largestParts;
    return true;
}

// Assigning a fresh object resets every field, including the null m_data that valid() tests.
void SsDataFile::clear() {
    *this = SsDataFile();
}

SsAnimationInfo SsDataFile::animation(std::int32_t index) const {
    // Two steps: the 4-byte list entry gives the record's offset, and the record is read there.
    // Entry 2 lies 8 bytes into the list.
    const std::uint8_t* base =
        m_data + readLe32(m_data + m_animationList + 4u * static_cast<std::uint32_t>(index));
    SsAnimationInfo info;
    info.partTable = readLe32(base + ANIMATION_PART_TABLE);
    info.frameTable = readLe32(base + ANIMATION_FRAME_TABLE);
    info.partCount = readLe16(base + ANIMATION_PART_COUNT);
    info.storedFrameCount = ssReadI16(base + ANIMATION_FRAME_COUNT);
    info.framesPerSecond = ssReadI16(base + ANIMATION_FPS);
    return info;
}

// The name is a view into the file's bytes without its closing zero, so it lasts as long as they
// do.
SsPartInfo SsDataFile::part(const SsAnimationInfo& animation, std::int32_t index) const {
    const std::uint8_t* base = m_data + animation.partTable + PART_BYTES * std::uint32_t(index);
    const std::uint32_t name = readLe32(base + PART_NAME);
    const char* text = reinterpret_cast<const char*>(m_data + name);
    // The check at binding found the zero inside the file.
    const void* end = std::memchr(text, 0, m_size - name);
    SsPartInfo info;
    info.name =
        std::string_view(text, static_cast<std::size_t>(static_cast<const char*>(end) - text));
    info.pictureKey = readLe16(base + PART_KEY);
    info.hidden = readLe16(base + PART_HIDDEN);
    info.colourMode = readLe16(base + PART_COLOUR_MODE);
    return info;
}

SsFrameInfo SsDataFile::frame(const SsAnimationInfo& animation, std::int32_t index) const {
    const std::uint8_t* base = m_data + animation.frameTable + FRAME_BYTES * std::uint32_t(index);
    SsFrameInfo info;
    info.drawList = readLe32(base + FRAME_DRAW_LIST);
    info.entryCount = ssReadI16(base + FRAME_ENTRY_COUNT);
    return info;
}

// Entries are 2 bytes each, so entry 3 lies 6 bytes into the draw list. The result is an index for
// record(), not an offset.
std::uint16_t SsDataFile::drawEntry(const SsFrameInfo& frame, std::int32_t index) const {
    return readLe16(m_data + frame.drawList + 2u * static_cast<std::uint32_t>(index));
}

// The slots have a fixed stride whatever their flags announce, so record 3 starts 120 bytes into
// the table.
SsDrawRecord SsDataFile::record(std::uint16_t index) const {
    return readSsDrawRecord(m_data + m_drawTable + RECORD_STRIDE * std::uint32_t{index});
}

// Scans all frames on each call and gives 0 for an animation without frames. LSsLayer sizes its
// sprites by it.
std::int32_t SsDataFile::largestEntryCount(const SsAnimationInfo& animation) const {
    std::int32_t largest = 0;
    for (std::int32_t f = 0; f < animation.frameCount(); ++f) {
        const std::int32_t entries = frame(animation, f).entryCount;
        if (entries > largest)
            largest = entries;
    }
    return largest;
}

// The optional fields are packed with no gaps, so p advances past those present and the order of
// the tests is the file's layout. The sizes must agree with optionalBytes, by which the validator
// measured the record. Flags 0x90 put pivotX at byte 18 and scaleX at byte 20.
SsDrawRecord readSsDrawRecord(const std::uint8_t* record) {
    SsDrawRecord out;
    out.flags = readLe32(record);
    out.part = readLe16(record + 4);
    out.cellX = readLe16(record + 6);
    out.cellY = readLe16(record + 8);
    out.cellWidth = readLe16(record + 10);
    out.cellHeight = readLe16(record + 12);
    out.x = ssReadI16(record + 14);
    out.y = ssReadI16(record + 16);
    const std::uint8_t* p = record + RECORD_FIXED_BYTES;
    if (out.flags & FLAG_PIVOT_X) {
        out.pivotX = ssReadI16(p);
        p += 2;
    }
    if (out.flags & FLAG_PIVOT_Y) {
        out.pivotY = ssReadI16(p);
        p += 2;
    }
    if (out.flags & FLAG_ROTATION) {
        out.rotation = ssReadF32(p);
        p += 4;
    }
    if (out.flags & FLAG_SCALE_X) {
        out.scaleX = ssReadF32(p);
        p += 4;
    }
    if (out.flags & FLAG_SCALE_Y) {
        out.scaleY = ssReadF32(p);
        p += 4;
    }
    if (out.flags & FLAG_ALPHA) {
        out.alpha = readLe16(p);
        p += 2;
    }
    // FLAG_COLOUR is one of the block's bits, so a record with a colour has its 2-byte mode first.
    // The colour is the last field, so p need not move past it.
    if (out.flags & FLAG_COLOUR_BLOCK) {
        out.colourMode = readLe16(p);
        p += 2;
        if (out.flags & FLAG_COLOUR)
            out.colour = readLe32(p);
    }
    return out;
}
