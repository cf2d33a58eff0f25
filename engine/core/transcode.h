// Transcoding into a memory block: the form the data readers and shader loader take.
#pragma once

#include <cstddef>

#include "engine/core/mem_block.h"
#include "engine/core/text_encoding.h"

// A new heap-0 block holding exactly the encoded bytes; null when either encoding is not one
// of 0-5 or the block cannot be allocated.
RRef<RMemBlock> transcode(TextEncoding from, const void* bytes, std::size_t length,
                          TextEncoding to);
