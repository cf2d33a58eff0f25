// Part-animation files (".bin") for the tests and the content generator: animations with their
// frame rate, parts (name, picture key, hidden mark, default colour mode), frames of draw
// records in drawing order, and draw records at the 40-byte stride whose optional fields are
// chosen by their values. The layout of what was written is reported, so that a test can damage
// one field of a well-formed file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"

namespace ss_writer {

// The flag bits that mean nothing; a record may carry them to show that they announce no field.
constexpr std::uint32_t IGNORED_FLAG_BITS = 0x4 | 0x8 | 0x3C00;

struct DrawRecord {
    std::uint16_t part = 0;
    std::uint16_t cellX = 0;
    std::uint16_t cellY = 0;
    std::uint16_t cellWidth = 0;
    std::uint16_t cellHeight = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    // Written when given; the reader's defaults are width / 2 and height / 2, pivot y counted
    // upwards from the cell's bottom edge.
    std::optional<std::int16_t> pivotX;
    std::optional<std::int16_t> pivotY;
    float rotation = 0.0f; // degrees; written when not 0
    float scaleX = 1.0f;   // written when not 1
    float scaleY = 1.0f;
    std::uint16_t alpha = 255; // written when not 255
    // The colour block: a colour (red bits 16-23, green 8-15, blue 0-7; bits 24-31 are written
    // as given and not read), which the reader takes with colour mode 0, or a colour mode alone.
    std::optional<std::uint32_t> colour;
    std::optional<std::uint16_t> colourMode;
    std::uint32_t ignoredFlags = 0; // only IGNORED_FLAG_BITS
};

struct Part {
    std::string name;
    std::uint16_t pictureKey = 0;
    bool hidden = false;
    std::uint16_t colourMode = 0;
};

struct Frame {
    std::vector<DrawRecord> records;
};

struct Animation {
    std::int16_t framesPerSecond = 60;
    std::vector<Part> parts;
    std::vector<Frame> frames;
};

struct File {
    std::vector<Animation> animations;
};

// Where each piece was written (byte offsets from the file's start).
struct AnimationLayout {
    std::uint32_t record = 0;
    std::uint32_t partTable = 0;
    std::uint32_t frameTable = 0;
    std::vector<std::uint32_t> names;       // per part
    std::vector<std::uint32_t> drawLists;   // per frame
    std::vector<std::uint32_t> firstRecord; // per frame: the index of its first draw record
};

struct Layout {
    std::uint32_t animationList = 0;
    std::uint32_t drawTable = 0;
    std::uint32_t recordCount = 0;
    std::vector<AnimationLayout> animations;
};

struct Written {
    RRef<RMemBlock> bytes; // a heap-0 block; null when refused
    Layout layout;
    std::string error; // why the file was refused
};

// The flags the writer gives the record.
std::uint32_t recordFlags(const DrawRecord& record);
// The bytes of the record's optional fields.
std::uint32_t optionalFieldBytes(const DrawRecord& record);

// The file: a 16-byte header ("SSDATA01", the draw-record table's offset, the animation list's
// offset, 4 zero bytes), the animation list ended by 0, each animation's 34-byte record (padded
// to 36) with its part table, frame table, part names and draw lists, then the draw-record table
// (each frame's records in order, one slot each). Unread bytes are zero; the same description
// always gives the same bytes. Refused (null bytes, the reason in error) when a record's optional
// fields need more than the 22 bytes its slot leaves, when a record carries flag bits other than
// the ignored ones, when a record's part index is not below its animation's part count, when a
// name holds a zero byte, or when a count exceeds its field (32767 frames, 32767 records a frame,
// 65535 parts or animations, 65536 records).
Written writeSsData(const File& file);

} // namespace ss_writer
