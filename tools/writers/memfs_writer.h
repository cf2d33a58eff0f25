// Memfs archives as the engine's file loaders read them: a data document of type "kqlib/memfs"
// mapping '/'-rooted paths to payloads, held in the document itself or in a separate body.
// kqtool's pack and the content generator share this one writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"

// The archive version written; readers take versions below MEMFS_MAX_VERSION.
constexpr std::int32_t MEMFS_WRITTEN_VERSION = 102;
// Payloads of a separate body start on multiples of this.
constexpr std::uint32_t MEMFS_BODY_ALIGNMENT = 4;

struct MemfsEntry {
    std::u16string path; // "/adv/line.wav"
    RRef<RMemBlock> bytes;
};

struct MemfsImage {
    RRef<RMemBlock> archive;        // the ".memfs" document (RSON, UTF-16 strings)
    std::vector<std::uint8_t> body; // the ".membody" bytes; empty without a separate body
};

// Builds the archive of entries (a later entry of the same path replaces an earlier one). A
// payload is stored RZ-wrapped when compress is set, and always when its raw bytes would be
// taken for an RZ block on reading. With separateBody the payloads go to out.body, each as an
// [offset, size] pair in the document. False, out unchanged, for a null entry, a body past
// 2 GiB or a heap that cannot hold the document.
bool writeMemfsArchive(std::span<const MemfsEntry> entries, bool separateBody, bool compress,
                       MemfsImage& out);
