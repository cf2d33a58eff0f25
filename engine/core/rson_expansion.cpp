// The expansion check of RSON images: the stored bytes of the tree an image describes, every
// shared child counted wherever it is reached, added up without building anything, so an image
// that would expand far beyond its size is refused before any value is read from it.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/rson_internal.h"

namespace rson_internal {

namespace {

// The stored bytes of the element at position (tag known) read as a leaf: tag, count bytes and,
// for strings and binaries, the payload; 1 for a damaged element, which reads as null.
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

// The array or table whose tag at position is known: its own stored bytes and the frame of the
// offsets it holds (none for a typed array). False for an empty or damaged one, which counts as
// a leaf, as it reads as an empty ordinary container or null. The checks are those of
// arrayLayout and tableLayout.
inline bool containerAt(const RsonImageView& image, std::uint32_t position, std::uint8_t tag,
                        std::uint64_t& bytes, ExpansionWalkFrame& frame) {
    const std::uint32_t sizeClass = classOf(tag);
    const std::uint32_t extra = CLASS_BYTES[sizeClass];
    if (sizeClass == 0 || extra >= image.size - position - 1)
        return false; // no count, or no room for the descriptor after it
    const std::uint8_t* at = image.data + position + 1;
    const std::uint32_t high = tag & 7;
    const std::uint32_t count = sizeClass == 1   ? (high << 8) | at[0]
                                : sizeClass == 2 ? (high << 16) | (std::uint32_t(at[0]) << 8) | at[1]
                                                 : loadU32Big(at);
    if (count == 0)
        return false;
    const std::uint8_t descriptor = at[extra];
    const std::uint32_t list = position + 2 + extra;
    if (typeOf(tag) == RVariant::TYPE_ARRAY) {
        static constexpr std::uint32_t TYPED_WIDTHS[5] = {0, 4, 4, 2, 1};
        const std::uint32_t kind = descriptor >> 4;
        if (kind > 4)
            return false;
        const std::uint32_t width = kind != 0         ? TYPED_WIDTHS[kind]
                                    : (descriptor & 1) ? 2
                                    : (descriptor & 2) ? 3
                                                       : 4;
        if (!fits(image, list, count, width))
            return false;
        bytes = std::uint64_t(list - position) + std::uint64_t(count) * width;
        frame = {position, list, kind == 0 ? count : 0, width, 0, 0, 0};
        return true;
    }
    const std::uint32_t valueWidth = (descriptor & 1) ? 4 : 2;
    const std::uint32_t keyWidth = (descriptor & 2) ? 4 : 2;
    if (!fits(image, list, count, valueWidth + keyWidth + 2))
        return false;
    bytes = std::uint64_t(list - position) + std::uint64_t(count) * (valueWidth + keyWidth + 2);
    frame = {position, list, count, valueWidth, list + count * valueWidth, count, keyWidth};
    return true;
}

template <std::uint32_t Width> std::uint32_t offsetAt(const std::uint8_t* at) {
    if constexpr (Width == 2)
        return loadU16(at);
    else if constexpr (Width == 3)
        return loadU24Big(at);
    else
        return loadU32(at);
}

// Adds up the leaves of a list of offsets of Width bytes each from at, up to the first container
// with offsets of its own (its frame goes to child, and true is answered) or the end of the
// list; left and at are moved past what was read.
template <std::uint32_t Width>
bool scanList(const RsonImageView& image, std::uint32_t position, const std::uint8_t*& at,
              std::uint32_t& left, std::uint64_t& total, ExpansionWalkFrame& child) {
    std::uint64_t sum = 0;
    const std::uint8_t* p = at;
    const std::uint32_t farthest = position - RSON_HEADER_SIZE; // childPosition's bound
    bool found = false;
    while (left > 0) {
        const std::uint32_t offset = offsetAt<Width>(p);
        p += Width;
        --left;
        if (offset == 0 || offset > farthest)
            continue;
        const std::uint32_t element = position - offset;
        const std::uint8_t tag = image.data[element];
        std::uint64_t bytes = 0;
        if (tag < 0xC0 || !containerAt(image, element, tag, bytes, child)) {
            sum += leafBytes(image, element, tag);
            continue;
        }
        sum += bytes;
        if (child.left > 0) {
            found = true;
            break;
        }
    }
    total += sum;
    at = p;
    return found;
}

// total plus the stored bytes of the tree under root, or at least a sum past limit once it
// passes limit. Its stack is explicit, because a hostile image may nest as deep as its size
// allows, and needs no allocation up to a depth real documents never pass.
std::uint64_t stackWalk(const RsonImageView& image, std::uint32_t root, std::uint64_t limit,
                        std::uint64_t total) {
    constexpr std::size_t LOCAL_DEPTH = 64;
    ExpansionWalkFrame local[LOCAL_DEPTH];
    std::vector<ExpansionWalkFrame> deeper;
    std::size_t depth = 0;
    const auto frameAt = [&](std::size_t index) -> ExpansionWalkFrame& {
        return index < LOCAL_DEPTH ? local[index] : deeper[index - LOCAL_DEPTH];
    };
    const auto push = [&](const ExpansionWalkFrame& frame) {
        if (depth >= LOCAL_DEPTH)
            deeper.resize(depth + 1 - LOCAL_DEPTH);
        frameAt(depth++) = frame;
    };
    {
        const std::uint8_t tag = image.data[root];
        std::uint64_t bytes = 0;
        ExpansionWalkFrame frame;
        if (tag >= 0xC0 && containerAt(image, root, tag, bytes, frame)) {
            total += bytes;
            if (frame.left > 0)
                push(frame);
        } else {
            total += leafBytes(image, root, tag);
        }
    }
    while (depth > 0 && total <= limit) {
        ExpansionWalkFrame* top = &frameAt(depth - 1);
        if (top->left == 0) {
            if (top->secondLeft == 0) {
                --depth;
                continue;
            }
            top->list = top->secondList;
            top->left = std::exchange(top->secondLeft, 0);
            top->width = top->secondWidth;
        }
        // Leaves are added here; the first container found goes on the stack.
        const std::uint8_t* at = image.data + top->list;
        std::uint32_t left = top->left;
        ExpansionWalkFrame child;
        bool found = false;
        if (top->width == 2)
            found = scanList<2>(image, top->position, at, left, total, child);
        else if (top->width == 3)
            found = scanList<3>(image, top->position, at, left, total, child);
        else
            found = scanList<4>(image, top->position, at, left, total, child);
        top->left = left;
        top->list = static_cast<std::uint32_t>(at - image.data);
        if (found)
            push(child); // may grow the stack: top is not used after this
    }
    return total;
}

// The walk for the nesting real documents have: each container's lists read by a call of its
// own, so what a level needs stays in registers and on the machine stack. Subtrees below
// RECURSIVE_DEPTH go to stackWalk.
class ExpansionCounter {
public:
    ExpansionCounter(const RsonImageView& image, std::uint64_t limit)
        : m_image(image), m_limit(limit) {}

    std::uint64_t total() const { return m_total; }

    // Adds the element at position and everything below it.
    void addElement(std::uint32_t position, std::uint32_t depth) {
        if (m_total > m_limit)
            return;
        if (depth >= RECURSIVE_DEPTH) {
            m_total = stackWalk(m_image, position, m_limit, m_total);
            return;
        }
        const std::uint8_t tag = m_image.data[position];
        std::uint64_t bytes = 0;
        ExpansionWalkFrame frame;
        if (tag < 0xC0 || !containerAt(m_image, position, tag, bytes, frame)) {
            m_total += leafBytes(m_image, position, tag);
            return;
        }
        m_total += bytes;
        addList(frame.position, frame.list, frame.left, frame.width, depth + 1);
        addList(frame.position, frame.secondList, frame.secondLeft, frame.secondWidth, depth + 1);
    }

private:
    static constexpr std::uint32_t RECURSIVE_DEPTH = 64;

    void addList(std::uint32_t container, std::uint32_t list, std::uint32_t count,
                 std::uint32_t width, std::uint32_t depth) {
        if (count == 0)
            return;
        if (width == 2)
            addOffsets<2>(container, list, count, depth);
        else if (width == 3)
            addOffsets<3>(container, list, count, depth);
        else
            addOffsets<4>(container, list, count, depth);
    }

    template <std::uint32_t Width>
    void addOffsets(std::uint32_t container, std::uint32_t list, std::uint32_t count,
                    std::uint32_t depth) {
        const std::uint8_t* at = m_image.data + list;
        const std::uint32_t farthest = container - RSON_HEADER_SIZE; // childPosition's bound
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < count; ++i, at += Width) {
            const std::uint32_t offset = offsetAt<Width>(at);
            if (offset == 0 || offset > farthest)
                continue;
            const std::uint32_t element = container - offset;
            const std::uint8_t tag = m_image.data[element];
            if (tag < 0xC0) {
                sum += leafBytes(m_image, element, tag);
                continue;
            }
            m_total += sum;
            sum = 0;
            addElement(element, depth);
            if (m_total > m_limit)
                return;
        }
        m_total += sum;
    }

    const RsonImageView m_image; // a copy: no store of the walk can change it
    const std::uint64_t m_limit;
    std::uint64_t m_total = 0;
};

} // namespace

// True when the tree under root, with every shared child counted at each place it is reached
// from, holds at most limit stored bytes. The walk adds up what it reaches (in any order: only
// the sum matters, and it only grows) and stops soon after the sum passes limit, so it costs one
// step per child in a tree within the limit (every image our writer makes, which shares strings
// only) and about limit steps at most otherwise. Offsets point backwards only, so it ends.
bool rsonExpansionWithin(const RsonImageView& image, std::uint32_t root, std::uint64_t limit) {
    ExpansionCounter counter(image, limit);
    counter.addElement(root, 0);
    return counter.total() <= limit;
}

} // namespace rson_internal
