/*
 * Builds a bank in one growing byte vector: the header and a zeroed entry table are sized from the
 * member count up front, then each non-empty member is appended and its offset and size are
 * written back into its entry.
 */
#include "tools/writers/sound_bank_writer.h"

#include <cstring>

namespace {

void putBankWord(SoundBytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

SoundBytes soundBankFile(const std::vector<SoundBytes>& members) {
    const auto count = static_cast<std::uint32_t>(members.size());
    SoundBytes bank(soundBankEntryOffset(count), 0);
    std::memcpy(bank.data(), "RARC", 4);
    putBankWord(bank, 16, count);
    putBankWord(bank, 20, SOUND_BANK_HEADER_SIZE);
    for (std::uint32_t i = 0; i < count; ++i) {
        const SoundBytes& member = members[i];
        if (member.empty())
            continue;
        // Rounds the end up before the offset is taken: with one member the table ends at 36, so
        // its bytes start at 64.
        bank.resize((bank.size() + SOUND_BANK_MEMBER_ALIGNMENT - 1) / SOUND_BANK_MEMBER_ALIGNMENT *
                        SOUND_BANK_MEMBER_ALIGNMENT,
                    0);
        putBankWord(bank, soundBankEntryOffset(i), static_cast<std::uint32_t>(bank.size()));
        putBankWord(bank, soundBankEntryOffset(i) + 4, static_cast<std::uint32_t>(member.size()));
        bank.insert(bank.end(), member.begin(), member.end());
    }
    putBankWord(bank, 4, static_cast<std::uint32_t>(bank.size()));
    return bank;
}
