// The memfs archive of shader sources and "/shader_def.json" stored in the program.
#pragma once

#include "engine/core/mem_block.h"
#include "engine/core/object.h"

// A block over the stored RSON memfs image; its bytes are never freed.
RRef<RMemBlock> builtInShaderArchive();
