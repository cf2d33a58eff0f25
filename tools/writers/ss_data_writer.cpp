/*
 * Writes an animation file after checking that its description fits the format. Behind the header
 * come a list of animation offsets, then each animation's record with its part and frame tables,
 * names and draw lists, and finally one table of the draw records of all animations. Draw lists
 * refer to that table by index, so the lists and the table must be written in the same order. The
 * record flags decide which optional fields are measured and written. Failures are reported in the
 * result's error text.
 */
#include "tools/writers/ss_data_writer.h"

#include <cstring>

#include "engine/core/heap_table.h"
#include "tools/writers/little_endian_bytes.h"

namespace ss_writer {

namespace {

constexpr std::uint32_t HEADER_BYTES = 16;
constexpr std::uint32_t ANIMATION_BYTES = 36; // 34 read, padded to 4
constexpr std::uint32_t PART_BYTES = 16;
constexpr std::uint32_t FRAME_BYTES = 12;
constexpr std::uint32_t RECORD_STRIDE = 40;
constexpr std::uint32_t RECORD_FIXED_BYTES = 18;
// 22 bytes: the fixed part is a 4-byte flag word and seven 16-bit fields, 18 in all, out of 40.
constexpr std::uint32_t RECORD_OPTIONAL_ROOM = RECORD_STRIDE - RECORD_FIXED_BYTES;
constexpr char HEADER_TAG[8] = {'S', 'S', 'D', 'A', 'T', 'A', '0', '1'};

constexpr std::uint32_t FLAG_MIRROR_X = 0x1;
constexpr std::uint32_t FLAG_MIRROR_Y = 0x2;
constexpr std::uint32_t FLAG_PIVOT_X = 0x10;
constexpr std::uint32_t FLAG_PIVOT_Y = 0x20;
constexpr std::uint32_t FLAG_ROTATION = 0x40;
constexpr std::uint32_t FLAG_SCALE_X = 0x80;
constexpr std::uint32_t FLAG_SCALE_Y = 0x100;
constexpr std::uint32_t FLAG_ALPHA = 0x200;
constexpr std::uint32_t FLAG_COLOUR = 0x4000;
constexpr std::uint32_t FLAG_COLOUR_MODE = 0x8000;

std::string recordName(std::size_t a, std::size_t f, std::size_t r) {
    return "animation " + std::to_string(a) + " frame " + std::to_string(f) + " record " +
           std::to_string(r);
}

// The description's limits, checked before anything is laid out.
bool check(const File& file, std::string& error) {
    // Counts are stored in 16 bits, so a larger one would be cut without notice when patched in.
    if (file.animations.size() > 0xFFFF) {
        error = "more than 65535 animations";
        return false;
    }
    std::size_t records = 0;
    for (std::size_t a = 0; a < file.animations.size(); ++a) {
        const Animation& animation = file.animations[a];
        const std::string where = "animation " + std::to_string(a);
        if (animation.parts.size() > 0xFFFF || animation.frames.size() > 0x7FFF) {
            error = where + ": more than 65535 parts or 32767 frames";
            return false;
        }
        // Names are stored with a closing zero byte, so one inside the name would end it early for
        // a reader.
        for (const Part& part : animation.parts)
            if (part.name.find('\0') != std::string::npos) {
                error = where + ": part name with a zero byte";
                return false;
            }
        for (std::size_t f = 0; f < animation.frames.size(); ++f) {
            const std::vector<DrawRecord>& list = animation.frames[f].records;
            if (list.size() > 0x7FFF) {
                error = where + " frame " + std::to_string(f) + ": more than 32767 records";
                return false;
            }
            for (std::size_t r = 0; r < list.size(); ++r) {
                const DrawRecord& record = list[r];
                // recordFlags takes these bits over unchanged and writeRecord goes by the result:
                // a stray FLAG_PIVOT_X would make it read a pivotX that is not set.
                if (record.ignoredFlags & ~IGNORED_FLAG_BITS) {
                    error = recordName(a, f, r) + ": flag bits that announce fields";
                    return false;
                }
                // This also refuses a record in an animation without parts, as no index is below
                // 0.
                if (record.part >= animation.parts.size()) {
                    error = recordName(a, f, r) + ": part index " + std::to_string(record.part) +
                            " not below the part count " + std::to_string(animation.parts.size());
                    return false;
                }
                const std::uint32_t optional = optionalFieldBytes(record);
                // All optional fields together need 24 bytes and are refused; leaving out one
                // pivot makes it 22, which just fits.
                if (optional > RECORD_OPTIONAL_ROOM) {
                    error = recordName(a, f, r) + ": optional fields of " +
                            std::to_string(optional) + " bytes, more than the " +
                            std::to_string(RECORD_OPTIONAL_ROOM) + " its slot leaves";
                    return false;
                }
            }
            records += list.size();
        }
    }
    // The total runs over all animations because they share one table, and draw lists hold 16-bit
    // indices: 65536 records use up 0 to 65535.
    if (records > 0x10000) {
        error = "more than 65536 draw records";
        return false;
    }
    return true;
}

// Writes one slot of the draw table. Optional fields are packed without gaps in a fixed order, so
// a reader finds each by walking the flags. Changing the order or a size here means changing
// optionalFieldBytes as well.
void writeRecord(LittleEndianBytes& out, const DrawRecord& record) {
    const std::uint32_t start = out.size();
    const std::uint32_t flags = recordFlags(record);
    out.le32(flags);
    out.le16(record.part);
    out.le16(record.cellX);
    out.le16(record.cellY);
    out.le16(record.cellWidth);
    out.le16(record.cellHeight);
    out.le16(static_cast<std::uint16_t>(record.x));
    out.le16(static_cast<std::uint16_t>(record.y));
    if (flags & FLAG_PIVOT_X)
        out.le16(static_cast<std::uint16_t>(*record.pivotX));
    if (flags & FLAG_PIVOT_Y)
        out.le16(static_cast<std::uint16_t>(*record.pivotY));
    if (flags & FLAG_ROTATION)
        out.f32(record.rotation);
    if (flags & FLAG_SCALE_X)
        out.f32(record.scaleX);
    if (flags & FLAG_SCALE_Y)
        out.f32(record.scaleY);
    if (flags & FLAG_ALPHA)
        out.le16(record.alpha);
    // A colour is preceded by its mode word even when no mode was given, in which case 0 is
    // written; a mode alone takes just the word.
    if (flags & (FLAG_COLOUR | FLAG_COLOUR_MODE)) {
        out.le16(record.colourMode.value_or(0));
        if (flags & FLAG_COLOUR)
            out.le32(*record.colour);
    }
    // Fills the slot to 40 bytes so records can be found by index. The difference is unsigned and
    // would wrap if the fields overran the slot, which check has ruled out.
    out.zeros(RECORD_STRIDE - (out.size() - start));
}

} // namespace

// Rotation, scale and alpha are left out when they equal their defaults of 0, 1 and 255. Pivots go
// by presence, so a pivot of 0 is still written. A colour takes precedence over a mode alone,
// whose value then travels with the colour.
std::uint32_t recordFlags(const DrawRecord& record) {
    std::uint32_t flags = record.ignoredFlags;
    flags |= record.mirrorX ? FLAG_MIRROR_X : 0;
    flags |= record.mirrorY ? FLAG_MIRROR_Y : 0;
    flags |= record.pivotX ? FLAG_PIVOT_X : 0;
    flags |= record.pivotY ? FLAG_PIVOT_Y : 0;
    flags |= record.rotation != 0.0f ? FLAG_ROTATION : 0;
    flags |= record.scaleX != 1.0f ? FLAG_SCALE_X : 0;
    flags |= record.scaleY != 1.0f ? FLAG_SCALE_Y : 0;
    flags |= record.alpha != 255 ? FLAG_ALPHA : 0;
    if (record.colour)
        flags |= FLAG_COLOUR;
    else if (record.colourMode)
        flags |= FLAG_COLOUR_MODE;
    return flags;
}

// Adds up what writeRecord will emit after the fixed part: a rotated record with alpha 128 needs 4
// + 2 = 6 bytes.
std::uint32_t optionalFieldBytes(const DrawRecord& record) {
    const std::uint32_t flags = recordFlags(record);
    std::uint32_t bytes = 0;
    bytes += (flags & FLAG_PIVOT_X) ? 2 : 0;
    bytes += (flags & FLAG_PIVOT_Y) ? 2 : 0;
    bytes += (flags & FLAG_ROTATION) ? 4 : 0;
    bytes += (flags & FLAG_SCALE_X) ? 4 : 0;
    bytes += (flags & FLAG_SCALE_Y) ? 4 : 0;
    bytes += (flags & FLAG_ALPHA) ? 2 : 0;
    if (flags & (FLAG_COLOUR | FLAG_COLOUR_MODE))
        bytes += (flags & FLAG_COLOUR) ? 6 : 2;
    return bytes;
}

Written writeSsData(const File& file) {
    Written written;
    if (!check(file, written.error))
        return written;
    LittleEndianBytes out;
    out.bytes(reinterpret_cast<const std::uint8_t*>(HEADER_TAG), sizeof HEADER_TAG);
    // Leaves 8 zero bytes for the two offsets patched in at 8 and 12 once the draw table's place
    // is known.
    out.zeros(HEADER_BYTES - sizeof HEADER_TAG);
    Layout& layout = written.layout;
    layout.animationList = out.size();
    // One slot more than there are animations: the last stays zero, so two animations take 12
    // bytes.
    out.zeros(4 * static_cast<std::uint32_t>(file.animations.size() + 1));

    // Records go to the table in the order their frames list them.
    std::uint32_t nextRecord = 0;
    for (std::size_t a = 0; a < file.animations.size(); ++a) {
        const Animation& animation = file.animations[a];
        AnimationLayout at;
        at.record = out.size();
        out.patch32(layout.animationList + 4 * static_cast<std::uint32_t>(a), at.record);
        // The record and both tables are reserved before any name or list is appended, so their
        // entries lie side by side and are patched as the data behind them gets its offset.
        out.zeros(ANIMATION_BYTES);
        at.partTable = out.size();
        out.zeros(PART_BYTES * static_cast<std::uint32_t>(animation.parts.size()));
        at.frameTable = out.size();
        out.zeros(FRAME_BYTES * static_cast<std::uint32_t>(animation.frames.size()));
        out.patch32(at.record + 16, at.partTable);
        out.patch32(at.record + 20, at.frameTable);
        out.patch16(at.record + 28, static_cast<std::uint32_t>(animation.parts.size()));
        out.patch16(at.record + 30, static_cast<std::uint32_t>(animation.frames.size()));
        out.patch16(at.record + 32, static_cast<std::uint16_t>(animation.framesPerSecond));
        for (std::size_t p = 0; p < animation.parts.size(); ++p) {
            const Part& part = animation.parts[p];
            const std::uint32_t entry = at.partTable + PART_BYTES * static_cast<std::uint32_t>(p);
            at.names.push_back(out.size());
            out.patch32(entry, out.size());
            out.bytes(reinterpret_cast<const std::uint8_t*>(part.name.data()), part.name.size());
            out.u8(0);
            out.patch16(entry + 8, part.pictureKey);
            out.patch16(entry + 10, part.hidden ? 1 : 0);
            out.patch16(entry + 12, part.colourMode);
        }
        // Names can end on an odd offset, and the draw lists are 16-bit values.
        out.align(2);
        for (std::size_t f = 0; f < animation.frames.size(); ++f) {
            const std::vector<DrawRecord>& list = animation.frames[f].records;
            const std::uint32_t entry = at.frameTable + FRAME_BYTES * static_cast<std::uint32_t>(f);
            at.drawLists.push_back(out.size());
            at.firstRecord.push_back(nextRecord);
            out.patch32(entry, out.size());
            out.patch16(entry + 8, static_cast<std::uint32_t>(list.size()));
            // The index runs on across frames and animations: frames of 2 and 3 records list 0, 1
            // and then 2, 3, 4. A frame without records still gets an offset, with a count of 0.
            for (std::size_t r = 0; r < list.size(); ++r)
                out.le16(nextRecord++);
        }
        out.align(4);
        layout.animations.push_back(std::move(at));
    }

    layout.drawTable = out.size();
    layout.recordCount = nextRecord;
    out.patch32(8, layout.drawTable);
    out.patch32(12, layout.animationList);
    // Must visit records in the same nesting as the draw lists above, since record k is found at
    // drawTable + 40 * k.
    for (const Animation& animation : file.animations)
        for (const Frame& frame : animation.frames)
            for (const DrawRecord& record : frame.records)
                writeRecord(out, record);

    written.bytes = RMemBlock_heap::create(out.size(), 4, MAIN_HEAP_ID);
    // The layout is already filled in at this point, so callers should look at bytes or error
    // first.
    if (!written.bytes) {
        written.error = "no memory for " + std::to_string(out.size()) + " bytes";
        return written;
    }
    if (out.size() > 0)
        std::memcpy(written.bytes->data(), out.data().data(), out.size());
    return written;
}

} // namespace ss_writer
