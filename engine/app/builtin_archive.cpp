/*
 * Builds a memory block from the stored archive bytes on request.
 */
#include "engine/app/builtin_archive.h"

#include "engine/app/builtin_archive_data.h"

RRef<RMemBlock> builtInShaderArchive() {
    return RMemBlock_unsafe::create(BUILTIN_ARCHIVE_BYTES, BUILTIN_ARCHIVE_SIZE);
}
