// Fuzz target: RSON images read in place. Every reachable value is visited, shared children at
// each place they are reached; a readable tree is written again, and that image must read back
// and rewrite to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/mem_block.h"
#include "engine/core/rson.h"
#include "engine/core/variant.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/fuzz_heaps.h"

namespace {

// The reader's checks (header, offsets of every width, nesting, shared children) all show in a
// few kilobytes, the most the seeds hold. A larger image only costs more: refusing a tree that
// expands past its image walks up to rsonExpansionLimit of it, which grows with the image.
constexpr std::size_t MAX_IMAGE_BYTES = 1 << 12;

// Visits like the writer does, every value wherever shared children put it: the reader refuses
// trees that expand far past their image, so the walk needs no budget of its own. False past
// the depth limit, which the writer refuses too.
FUZZ_HARNESS_CODE bool visit(const RVariant& value, std::uint32_t depth, std::uint32_t& touched) {
    if (depth > RVARIANT_MAX_DEPTH)
        return false;
    (void)value.toString();
    (void)value.toInt();
    if (value.isBinary()) {
        const RRef<RMemBlock> bytes = value.binary();
        if (bytes && bytes->size() > 0)
            touched += bytes->data()[bytes->size() - 1]; // touch the last byte
    } else if (value.isArray()) {
        RVariant::ArrayIterator position = value.arrayBegin();
        for (std::uint32_t i = 0; i < value.arraySize(); ++i)
            if (!visit(position.next().get(), depth + 1, touched))
                return false;
    } else if (value.isTable()) {
        for (auto it = value.tableBegin(), end = value.tableEnd(); it.differs(end); it.advance()) {
            bool found = false;
            (void)value.findMember(std::u16string_view(it.key(), it.keyLength()), &found);
            if (!visit(it.value(), depth + 1, touched))
                return false;
        }
    }
    return true;
}

FUZZ_HARNESS_CODE bool sameBytes(const RRef<RMemBlock>& a, const RRef<RMemBlock>& b) {
    return a->size() == b->size() && std::memcmp(a->data(), b->data(), a->size()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    if (size > MAX_IMAGE_BYTES)
        return 0;
    const RRef<RMemBlock> block = fuzzInputBlock(data, size, 4);
    RVariant root;
    if (!block || !readRsonImage(block, root))
        return 0;
    std::uint32_t touched = 0;
    if (!visit(root, 0, touched))
        return 0;

    const TextEncoding encoding = rsonStringEncoding(block);
    const RRef<RMemBlock> first = writeRsonDocument(root, 4, encoding);
    if (!first)
        return 0; // heap 0 exhausted
    RVariant again;
    if (!readRsonImage(first, again))
        __builtin_trap(); // the writer's own image must read
    const RRef<RMemBlock> second = writeRsonDocument(again, 4, encoding);
    if (!second || !sameBytes(first, second))
        __builtin_trap(); // a written image is a fixed point of read-then-write
    return 0;
}
