// Sound banks (".rarc") as the game's sound calls read them: a 24-byte header whose member count
// sits at 16 and member-table offset at 20, the table of 12-byte entries {offset, size,
// reserved}, then each member's bytes on a 32-byte boundary. An empty member has offset 0.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/writers/sound_writer.h"

constexpr std::uint32_t SOUND_BANK_HEADER_SIZE = 24;
constexpr std::uint32_t SOUND_BANK_ENTRY_SIZE = 12;
constexpr std::uint32_t SOUND_BANK_MEMBER_ALIGNMENT = 32;

// The bank of members in order (an empty SoundBytes is an empty member). Bytes 0 to 3 read
// "RARC" and 4 to 7 the file size; readers use neither.
SoundBytes soundBankFile(const std::vector<SoundBytes>& members);

// Where the bank's member table entry index starts.
constexpr std::uint32_t soundBankEntryOffset(std::uint32_t index) {
    return SOUND_BANK_HEADER_SIZE + index * SOUND_BANK_ENTRY_SIZE;
}
