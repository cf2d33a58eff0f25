// Data documents as the tools write them: one data tree, encoded in the form the caller asks
// for. The engine's loaders accept either form without being told (parseValueDocument).
#pragma once

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"

enum class DocumentForm {
    rson,     // the RSON image: binaries aligned to RSON_DOCUMENT_ALIGNMENT, UTF-16LE strings
    jsonText, // JSON text: UTF-8 with its mark, "\r\n" lines, compressed binaries
};

// The encoded document in a new heap-0 block; null when the tree is null or the encoder fails
// (a tree nested too deep, heap 0 exhausted).
RRef<RMemBlock> encodeDocument(const RVariant& tree, DocumentForm form);
