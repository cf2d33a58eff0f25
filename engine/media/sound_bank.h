// Sound banks (".rarc"): one block holding many sounds. Only these fields are read, all
// little-endian: the member count (unsigned 32-bit at 16), the member-table offset (unsigned
// 32-bit at 20, from the start of the bank), and per member a 12-byte entry {offset of its bytes
// (0: empty), size, reserved}. The common sound-effect bank and the characters' voice banks
// share the format.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"

// The member count the header states; 0 for a null bank or one too short for the header.
std::uint32_t bankMemberCount(const RRef<RMemBlock>& bank);
// Member index as a sub-range block of the bank (no copy); null for an index at or past the
// count, an empty member, or a table entry or member bytes that would lie outside the bank.
RRef<RMemBlock> bankMember(const RRef<RMemBlock>& bank, std::int64_t index);
