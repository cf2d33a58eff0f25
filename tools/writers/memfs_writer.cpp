/*
 * Builds the document tree, and the separate body when asked for, in one pass over the entries,
 * then serialises the tree. Both results stay in locals until the document has been written, so a
 * failure at any step leaves the caller's image as it was.
 */
#include "tools/writers/memfs_writer.h"

#include <cstdint>
#include <limits>

#include "engine/core/rson.h"
#include "engine/core/rz_block.h"
#include "engine/core/variant.h"

namespace {

RRef<RMemBlock> storedMemfsPayload(const RRef<RMemBlock>& raw, bool compress) {
    if (compress || isRZBlock(raw))
        return deflateToRZBlock(raw->data(), raw->size());
    return raw;
}

} // namespace

bool writeMemfsArchive(std::span<const MemfsEntry> entries, bool separateBody, bool compress,
                       MemfsImage& out) {
    RVariant root, paths, bin;
    root.setEmptyTable();
    paths.setEmptyTable();
    bin.setEmptyArray();
    std::vector<std::uint8_t> body;
    for (const MemfsEntry& file : entries) {
        const RRef<RMemBlock> stored =
            file.bytes ? storedMemfsPayload(file.bytes, compress) : RRef<RMemBlock>();
        if (!stored)
            return false;
        RVariant entry;
        if (separateBody) {
            // Growing the vector zero-fills the gap: a body of 5 bytes becomes (5 + 3) / 4 * 4 =
            // 8, and the payload starts at offset 8.
            body.resize((body.size() + MEMFS_BODY_ALIGNMENT - 1) / MEMFS_BODY_ALIGNMENT *
                        MEMFS_BODY_ALIGNMENT);
            // Offset and size are stored as signed 32-bit numbers; bounding the end bounds both.
            if (body.size() + stored->size() >
                static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
                return false;
            entry.setEmptyArray();
            entry.append(RVariant(static_cast<std::int32_t>(body.size())));
            entry.append(RVariant(static_cast<std::int32_t>(stored->size())));
            body.insert(body.end(), stored->data(), stored->data() + stored->size());
        } else {
            // Taken before the append, so it is the slot this payload is about to fill.
            entry = RVariant(static_cast<std::int32_t>(bin.arraySize()));
            RVariant payload;
            payload.setBinary(stored);
            bin.append(payload);
        }
        // When a path repeats only the mapping is replaced; the earlier payload stays stored,
        // unreferenced.
        paths.set(file.path, entry);
    }
    root.set(u"@fileType", RVariant(u"kqlib/memfs"));
    root.set(u"@version", RVariant(MEMFS_WRITTEN_VERSION));
    root.set(u"hasSeparateBody", RVariant(separateBody));
    root.set(u"alignBytes", RVariant(static_cast<std::int32_t>(MEMFS_BODY_ALIGNMENT)));
    root.set(u"path", paths);
    if (!separateBody)
        root.set(u"bin", bin);
    RRef<RMemBlock> archive = writeRsonDocument(root, MEMFS_BODY_ALIGNMENT, TEXT_ENCODING_UTF16LE);
    if (!archive)
        return false;
    out.archive = archive;
    out.body = std::move(body);
    return true;
}
