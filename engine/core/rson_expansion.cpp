// The expansion check of RSON images: the stored bytes of the tree an image describes, every
// shared child counted wherever it is reached, added up without building anything, so an image
// that would expand far beyond its size is refused before any value is read from it.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/rson_internal.h"

namespace rson_internal {

namespace {

// Where a container's children are, for the expansion walk; bytes are its own stored bytes.
struct ExpansionFrame {
    std::uint32_t position = 0;
    std::uint32_t children = 0; // offsets to follow: array elements, or table values then keys
    std::uint64_t bytes = 0;    // its own stored bytes
    std::uint32_t firstList = 0;
    std::uint32_t firstWidth = 0;
    std::uint32_t secondList = 0;
    std::uint32_t secondWidth = 0;
    std::uint32_t half = 0; // children before the second list
};

// Sets frame up for an array of offsets or a non-empty table; false for every other element.
bool openContainer(const RsonImageView& image, std::uint32_t position, ExpansionFrame& frame) {
    const std::uint32_t type = typeOf(image.data[position]);
    ArrayLayout array;
    TableLayout table;
    frame.position = position;
    if (type == RVariant::TYPE_ARRAY && arrayLayout(image, position, array)) {
        frame.bytes =
            std::uint64_t(array.list - position) + std::uint64_t(array.count) * array.width;
        if (array.kind != 0)
            return true; // typed values, no children
        frame.children = frame.half = array.count;
        frame.firstList = array.list;
        frame.firstWidth = array.width;
        return true;
    }
    if (type == RVariant::TYPE_TABLE && tableLayout(image, position, table)) {
        frame.bytes = std::uint64_t(table.hashes - position) + std::uint64_t(table.count) * 2;
        frame.children = 2 * table.count;
        frame.half = table.count;
        frame.firstList = table.values;
        frame.firstWidth = table.valueWidth;
        frame.secondList = table.keys;
        frame.secondWidth = table.keyWidth;
        return true;
    }
    return false;
}

// The stored bytes of one element read as a leaf: tag, count bytes and, for strings and
// binaries, the payload; 1 for a damaged element, which reads as null.
std::uint64_t childLeafBytes(const RsonImageView& image, std::uint32_t position) {
    const std::uint8_t tag = image.data[position];
    const std::uint32_t extra = CLASS_BYTES[classOf(tag)];
    if (!fits(image, position + 1, extra, 1))
        return 1;
    const std::uint32_t type = typeOf(tag);
    if (type != RVariant::TYPE_STRING && type != RVariant::TYPE_BINARY)
        return 1 + extra;
    const std::uint8_t* bytes = image.data + position + 1;
    const std::uint32_t high = tag & 7;
    std::uint32_t count = 0;
    switch (classOf(tag)) {
    case 0:
        break;
    case 1:
        count = (high << 8) | bytes[0];
        break;
    case 2:
        count = (high << 16) | (std::uint32_t(bytes[0]) << 8) | bytes[1];
        break;
    default:
        count = loadU32Big(bytes);
        break;
    }
    return 1 + extra + (fits(image, position + 1 + extra, count, 1) ? count : 0);
}

// childLeafBytes for the element at position whose tag is known, inline for the expansion walk.
inline std::uint64_t leafBytes(const RsonImageView& image, std::uint32_t position,
                               std::uint8_t tag) {
    const std::uint32_t sizeClass = classOf(tag);
    const std::uint32_t extra = CLASS_BYTES[sizeClass];
    const std::uint32_t room = image.size - position - 1; // bytes after the tag
    if (extra > room)
        return 1;
    const std::uint32_t type = typeOf(tag);
    if (type != RVariant::TYPE_STRING && type != RVariant::TYPE_BINARY)
        return 1 + extra;
    const std::uint8_t* bytes = image.data + position + 1;
    const std::uint32_t high = tag & 7;
    std::uint32_t count = 0;
    if (sizeClass == 1)
        count = (high << 8) | bytes[0];
    else if (sizeClass == 2)
        count = (high << 16) | (std::uint32_t(bytes[0]) << 8) | bytes[1];
    else if (sizeClass == 3)
        count = loadU32Big(bytes);
    return 1 + extra + (count <= room - extra ? count : 0);
}

// The offsets of a container still to be followed by the expansion walk: the rest of its
// current list, then (for a table, whose values come first) its key list.
struct ExpansionWalkFrame {
    std::uint32_t position;
    std::uint32_t list;
    std::uint32_t left;
    std::uint32_t width;
    std::uint32_t secondList;
    std::uint32_t secondLeft;
    std::uint32_t secondWidth;
};

} // namespace

// True when the tree under root, with every shared child counted at each place it is reached
// from, holds at most limit stored bytes. The walk adds up what it reaches (in any order: only
// the sum matters) and stops as soon as the sum passes limit, so it costs one step per child in
// a tree within the limit (every image our writer makes, which shares strings only) and at most
// about limit steps otherwise. Offsets point backwards only, so it ends; its stack is explicit
// because a hostile image may nest as deep as its size allows, and needs no allocation up to a
// depth real documents never pass.
bool rsonExpansionWithin(const RsonImageView& image, std::uint32_t root, std::uint64_t limit) {
    constexpr std::size_t LOCAL_DEPTH = 64;
    ExpansionWalkFrame local[LOCAL_DEPTH];
    std::vector<ExpansionWalkFrame> deeper;
    std::size_t depth = 0;
    std::uint64_t total = 0;
    const auto frameAt = [&](std::size_t index) -> ExpansionWalkFrame& {
        return index < LOCAL_DEPTH ? local[index] : deeper[index - LOCAL_DEPTH];
    };
    // Adds the element at position: a container's own bytes (its children go on the stack),
    // or a leaf's.
    const auto reach = [&](std::uint32_t position) {
        const std::uint32_t type = typeOf(image.data[position]);
        ExpansionFrame frame;
        if ((type != RVariant::TYPE_ARRAY && type != RVariant::TYPE_TABLE) ||
            !openContainer(image, position, frame)) {
            total += childLeafBytes(image, position);
            return;
        }
        total += frame.bytes;
        if (frame.children == 0)
            return;
        if (depth >= LOCAL_DEPTH)
            deeper.resize(depth + 1 - LOCAL_DEPTH);
        frameAt(depth++) = {position,         frame.firstList,  frame.half,
                            frame.firstWidth, frame.secondList, frame.children - frame.half,
                            frame.secondWidth};
    };
    reach(root);
    while (depth > 0 && total <= limit) {
        ExpansionWalkFrame& top = frameAt(depth - 1);
        if (top.left == 0) {
            if (top.secondLeft == 0) {
                --depth;
                continue;
            }
            top.list = top.secondList;
            top.left = std::exchange(top.secondLeft, 0);
            top.width = top.secondWidth;
        }
        // Leaves are added here; the first container found goes on the stack.
        const std::uint32_t position = top.position;
        const std::uint8_t* at = image.data + top.list;
        std::uint32_t left = top.left;
        std::uint32_t container = 0;
        const auto scan = [&](auto load, std::uint32_t width) {
            std::uint64_t sum = 0;
            while (left > 0) {
                const std::uint32_t child = childPosition(position, load(at));
                at += width;
                --left;
                if (!child)
                    continue;
                const std::uint8_t tag = image.data[child];
                if (tag >= 0xC0) { // an array or a table
                    container = child;
                    break;
                }
                sum += leafBytes(image, child, tag);
            }
            total += sum;
        };
        if (top.width == 2)
            scan(loadU16, 2);
        else if (top.width == 3)
            scan(loadU24Big, 3);
        else
            scan(loadU32, 4);
        top.left = left;
        top.list = static_cast<std::uint32_t>(at - image.data);
        if (container)
            reach(container); // may grow the stack: top is not used after this
    }
    return total <= limit;
}

} // namespace rson_internal
