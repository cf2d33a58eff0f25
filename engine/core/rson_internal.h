// Byte-level helpers shared by the sources of the RSON reader (rson_reader.cpp and
// rson_expansion.cpp): loads, bounds checks and the layouts of arrays and tables. Internal to
// them; everyone else uses rson.h.
#pragma once

#include <cstdint>

#include "engine/core/rson.h"
#include "engine/core/variant.h"

namespace rson_internal {

inline constexpr std::uint32_t CLASS_BYTES[4] = {0, 1, 2, 4};

inline std::uint32_t typeOf(std::uint8_t tag) {
    return tag >> 5;
}
inline std::uint32_t classOf(std::uint8_t tag) {
    return (tag >> 3) & 3;
}

inline std::uint16_t loadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t loadU24Big(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
inline std::uint32_t loadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint32_t loadU32Big(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// True when count items of itemSize bytes from position lie inside the image.
inline bool fits(const RsonImageView& image, std::uint32_t position, std::uint64_t count,
                 std::uint64_t itemSize) {
    return position <= image.size && count * itemSize <= image.size - position;
}

// rsonPayload, inline for the element routines.
inline bool payloadAt(const RsonImageView& image, std::uint32_t position, RsonPayload& out) {
    if (position >= image.size)
        return false;
    const std::uint8_t tag = image.data[position];
    const std::uint32_t extra = CLASS_BYTES[classOf(tag)];
    if (!fits(image, position + 1, extra, 1))
        return false;
    const std::uint8_t* bytes = image.data + position + 1;
    const std::uint32_t high = tag & 7;
    switch (classOf(tag)) {
    case 0:
        out.count = 0;
        break;
    case 1:
        out.count = (high << 8) | bytes[0];
        break;
    case 2:
        out.count = (high << 16) | (std::uint32_t(bytes[0]) << 8) | bytes[1];
        break;
    default:
        out.count = loadU32Big(bytes);
        break;
    }
    out.position = position + 1 + extra;
    return true;
}

// The element a stored offset designates from the container at position; 0 when the offset is
// 0 (null) or reaches into the header.
inline std::uint32_t childPosition(std::uint32_t container, std::uint32_t offset) {
    if (offset == 0 || offset > container - RSON_HEADER_SIZE)
        return 0;
    return container - offset;
}

// Where an array's entries are: descriptor kind and widths, checked to fit the image.
struct ArrayLayout {
    std::uint32_t count = 0;
    std::uint32_t kind = 0;
    std::uint32_t width = 0; // bytes per entry
    bool bigEndian24 = false;
    std::uint32_t list = 0;
};

inline bool arrayLayout(const RsonImageView& image, std::uint32_t array, ArrayLayout& out) {
    RsonPayload payload;
    if (typeOf(image.data[array]) != RVariant::TYPE_ARRAY || !payloadAt(image, array, payload))
        return false;
    if (payload.count == 0 || payload.position >= image.size)
        return false;
    const std::uint8_t descriptor = image.data[payload.position];
    out.count = payload.count;
    out.kind = descriptor >> 4;
    out.list = payload.position + 1;
    static constexpr std::uint32_t TYPED_WIDTHS[5] = {0, 4, 4, 2, 1};
    if (out.kind > 4)
        return false;
    if (out.kind == 0) {
        out.width = (descriptor & 1) ? 2 : (descriptor & 2) ? 3 : 4;
        out.bigEndian24 = out.width == 3;
    } else {
        out.width = TYPED_WIDTHS[out.kind];
    }
    return fits(image, out.list, out.count, out.width);
}

struct TableLayout {
    std::uint32_t count = 0;
    std::uint32_t valueWidth = 2;
    std::uint32_t keyWidth = 2;
    std::uint32_t values = 0;
    std::uint32_t keys = 0;
    std::uint32_t hashes = 0;
};

inline bool tableLayout(const RsonImageView& image, std::uint32_t table, TableLayout& out) {
    RsonPayload payload;
    if (typeOf(image.data[table]) != RVariant::TYPE_TABLE || !payloadAt(image, table, payload))
        return false;
    if (payload.count == 0 || payload.position >= image.size)
        return false;
    const std::uint8_t flags = image.data[payload.position];
    out.count = payload.count;
    out.valueWidth = (flags & 1) ? 4 : 2;
    out.keyWidth = (flags & 2) ? 4 : 2;
    out.values = payload.position + 1;
    if (!fits(image, out.values, out.count, out.valueWidth + out.keyWidth + 2))
        return false;
    out.keys = out.values + out.count * out.valueWidth;
    out.hashes = out.keys + out.count * out.keyWidth;
    return true;
}

inline std::uint32_t loadOffset(const std::uint8_t* at, std::uint32_t width) {
    return width == 2 ? loadU16(at) : loadU32(at);
}

// True when the tree under root, with every shared child counted at each place it is reached
// from, holds at most limit stored bytes (rson_expansion.cpp, which says how).
bool rsonExpansionWithin(const RsonImageView& image, std::uint32_t root, std::uint64_t limit);

} // namespace rson_internal
