// Part-animation files (".bin"), read in place: a header with the offsets of a draw-record
// table and of an animation list; animation records with a part table (names, picture keys) and
// a frame table whose frames list draw records by index; draw records of 18 fixed bytes and the
// optional fields their flags announce. Every value is little-endian and may be unaligned; every
// offset counts from the file's first byte. A file comes from outside, so it is checked once,
// whole, before anything is read for drawing: after SsDataFile::bind answers true every read
// below stays inside the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The byte layout, shared with the writer of tools/writers.
namespace ss_format {
constexpr std::uint32_t HEADER_BYTES = 16;
constexpr std::uint32_t HEADER_DRAW_TABLE = 8;
constexpr std::uint32_t HEADER_ANIMATION_LIST = 12;

constexpr std::uint32_t ANIMATION_BYTES = 34;
constexpr std::uint32_t ANIMATION_PART_TABLE = 16;
constexpr std::uint32_t ANIMATION_FRAME_TABLE = 20;
constexpr std::uint32_t ANIMATION_PART_COUNT = 28;
constexpr std::uint32_t ANIMATION_FRAME_COUNT = 30;
constexpr std::uint32_t ANIMATION_FPS = 32;

constexpr std::uint32_t PART_BYTES = 16;
constexpr std::uint32_t PART_NAME = 0;
constexpr std::uint32_t PART_KEY = 8;
constexpr std::uint32_t PART_HIDDEN = 10;
constexpr std::uint32_t PART_COLOUR_MODE = 12;

constexpr std::uint32_t FRAME_BYTES = 12;
constexpr std::uint32_t FRAME_DRAW_LIST = 0;
constexpr std::uint32_t FRAME_ENTRY_COUNT = 8;

// Record i of the draw-record table starts at table + RECORD_STRIDE * i.
constexpr std::uint32_t RECORD_STRIDE = 40;
constexpr std::uint32_t RECORD_FIXED_BYTES = 18;
// What the slot leaves for optional fields before the next record begins.
constexpr std::uint32_t RECORD_OPTIONAL_ROOM = RECORD_STRIDE - RECORD_FIXED_BYTES;

// Draw-record flag bits. Bits 2, 3 and 10 to 13 mean nothing and announce no field.
constexpr std::uint32_t FLAG_MIRROR_X = 0x1;
constexpr std::uint32_t FLAG_MIRROR_Y = 0x2;
constexpr std::uint32_t FLAG_PIVOT_X = 0x10;         // i16
constexpr std::uint32_t FLAG_PIVOT_Y = 0x20;         // i16, counted upwards from the bottom edge
constexpr std::uint32_t FLAG_ROTATION = 0x40;        // f32 degrees
constexpr std::uint32_t FLAG_SCALE_X = 0x80;         // f32
constexpr std::uint32_t FLAG_SCALE_Y = 0x100;        // f32
constexpr std::uint32_t FLAG_ALPHA = 0x200;          // u16 0..255
constexpr std::uint32_t FLAG_COLOUR = 0x4000;        // with the mode: u32 colour, mode becomes 0
constexpr std::uint32_t FLAG_COLOUR_BLOCK = 0x7C000; // any of these: u16 colour mode first

// The bytes a record's flags announce after its fixed part.
constexpr std::uint32_t optionalBytes(std::uint32_t flags) {
    std::uint32_t bytes = 0;
    bytes += (flags & FLAG_PIVOT_X) ? 2 : 0;
    bytes += (flags & FLAG_PIVOT_Y) ? 2 : 0;
    bytes += (flags & FLAG_ROTATION) ? 4 : 0;
    bytes += (flags & FLAG_SCALE_X) ? 4 : 0;
    bytes += (flags & FLAG_SCALE_Y) ? 4 : 0;
    bytes += (flags & FLAG_ALPHA) ? 2 : 0;
    if (flags & FLAG_COLOUR_BLOCK)
        bytes += (flags & FLAG_COLOUR) ? 6 : 2;
    return bytes;
}
} // namespace ss_format

// The most draw-list entries one frame may have: far above what any screen draws at once and
// below the capacity of every 2D screen, since a layer keeps a sprite per entry.
constexpr std::int32_t SS_MAX_FRAME_ENTRIES = 512;

struct SsAnimationInfo {
    std::uint32_t partTable = 0;
    std::uint32_t frameTable = 0;
    std::uint16_t partCount = 0;
    // The count as stored; 0 or below means an animation without frames.
    std::int16_t storedFrameCount = 0;
    std::int16_t framesPerSecond = 0;

    std::int32_t frameCount() const { return storedFrameCount > 0 ? storedFrameCount : 0; }
};

struct SsPartInfo {
    std::string_view name;
    std::uint16_t pictureKey = 0;
    std::uint16_t hidden = 0;
    std::uint16_t colourMode = 0;
};

struct SsFrameInfo {
    std::uint32_t drawList = 0;
    std::int32_t entryCount = 0;
};

// A draw record with its optional fields read; absent fields hold their defaults.
struct SsDrawRecord {
    std::uint32_t flags = 0;
    std::uint16_t part = 0;
    std::uint16_t cellX = 0;
    std::uint16_t cellY = 0;
    std::uint16_t cellWidth = 0;
    std::uint16_t cellHeight = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t pivotX = 0; // with FLAG_PIVOT_X
    std::int16_t pivotY = 0; // with FLAG_PIVOT_Y
    float rotation = 0.0f;   // degrees
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::uint16_t alpha = 255;
    std::uint16_t colourMode = 0; // with FLAG_COLOUR_BLOCK
    std::uint32_t colour = 0;     // with FLAG_COLOUR: red bits 16-23, green 8-15, blue 0-7

    bool hasPivotX() const { return (flags & ss_format::FLAG_PIVOT_X) != 0; }
    bool hasPivotY() const { return (flags & ss_format::FLAG_PIVOT_Y) != 0; }
    bool hasColourBlock() const { return (flags & ss_format::FLAG_COLOUR_BLOCK) != 0; }
    bool hasColour() const { return (flags & ss_format::FLAG_COLOUR) != 0; }
    bool zeroSize() const { return cellWidth == 0 && cellHeight == 0; }
};

// A checked view of a part-animation file's bytes; it neither copies nor owns them.
class SsDataFile {
public:
    // Checks the whole file: the header's offsets, the animation list and its 0 entry, every
    // animation record, part table, part name (ending with a zero inside the bytes), frame table
    // and draw list, every draw-list entry (a record inside the table whose part index is below
    // the animation's part count, whose optional fields end inside the bytes), and the entry
    // counts (not negative, at most SS_MAX_FRAME_ENTRIES). On failure the view stays empty and
    // failure (when given) names the check, e.g. "animation 1 frame 3: draw-list entry 2 names
    // record 40, whose fixed bytes end at 1658, past the end of the 1620-byte file".
    bool bind(const std::uint8_t* data, std::uint32_t size, std::string* failure);
    void clear();

    bool valid() const { return m_data != nullptr; }
    const std::uint8_t* data() const { return m_data; }
    std::uint32_t size() const { return m_size; }
    std::uint16_t animationCount() const { return m_animationCount; }
    std::uint16_t largestPartCount() const { return m_largestPartCount; }

    // The reads below take indices the caller has checked against the counts.
    SsAnimationInfo animation(std::int32_t index) const;
    SsPartInfo part(const SsAnimationInfo& animation, std::int32_t index) const;
    SsFrameInfo frame(const SsAnimationInfo& animation, std::int32_t index) const;
    std::uint16_t drawEntry(const SsFrameInfo& frame, std::int32_t index) const;
    SsDrawRecord record(std::uint16_t index) const;
    // The largest entry count of any frame of the animation.
    std::int32_t largestEntryCount(const SsAnimationInfo& animation) const;

private:
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_drawTable = 0;
    std::uint32_t m_animationList = 0;
    std::uint16_t m_animationCount = 0;
    std::uint16_t m_largestPartCount = 0;
};

// Reads one record at its offset without any check (the validation and the reads share it).
SsDrawRecord readSsDrawRecord(const std::uint8_t* record);
