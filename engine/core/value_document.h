// Data documents: the one place that chooses between the RSON image and JSON text forms.
// Loading accepts either without being told; saving writes the form the caller asks for.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"

class RFile;

// The document held in the block: an RSON image whose root is neither null nor false, else
// JSON text with its encoding taken from the byte-order mark. Null on failure, with the JSON
// reader's message in *errorText when it is given.
RVariant parseValueDocument(const RRef<RMemBlock>& block, std::u16string* errorText = nullptr);

// The value as JSON text (header line, "\r\n", compressed binaries, UTF-8 with its mark) when
// asText is set, else as an RSON image (binaries aligned to 4, UTF-16LE strings). Null on
// failure.
RRef<RMemBlock> encodeValueDocument(const RVariant& value, bool asText);

// Reads the whole file (or the archive entry, when an archive is given) and parses it; null
// on any failure.
RVariant loadValueDocument(std::u16string_view path, std::uint32_t openMode,
                           const RRef<RMemBlock>& archive = nullptr, RFile* body = nullptr);
