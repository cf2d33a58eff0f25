/*
 * Finds one sound in a bank and hands it out as a view of the bank's own bytes. The header gives
 * the count and the table's place, and the table entry gives the sound's place; each is checked
 * against the block size before it is used.
 */
#include "engine/media/sound_bank.h"

#include "engine/core/byte_order.h"

namespace {

constexpr std::uint32_t BANK_COUNT_OFFSET = 16;
constexpr std::uint32_t BANK_TABLE_OFFSET = 20;
constexpr std::uint32_t BANK_HEADER_END = 24;
constexpr std::uint32_t BANK_ENTRY_SIZE = 12;

std::uint32_t bankWord(const RMemBlock& bank, std::uint64_t at) {
    return readLe32(bank.data() + at);
}

} // namespace

std::uint32_t bankMemberCount(const RRef<RMemBlock>& bank) {
    if (!bank || bank->size() < BANK_HEADER_END)
        return 0;
    return bankWord(*bank, BANK_COUNT_OFFSET);
}

// All sums in 64 bits: offsets and sizes come from the file and may add past 4 GiB.
RRef<RMemBlock> bankMember(const RRef<RMemBlock>& bank, std::int64_t index) {
    // Covers a null or short bank too: its count is 0, so no index passes and the header can be
    // read below.
    if (index < 0 || static_cast<std::uint64_t>(index) >= bankMemberCount(bank))
        return nullptr;
    const std::uint64_t size = bank->size();
    const std::uint64_t entry =
        std::uint64_t{bankWord(*bank, BANK_TABLE_OFFSET)} + std::uint64_t(index) * BANK_ENTRY_SIZE;
    // With the table at 32, member 2 has its entry at 32 + 2 x 12 = 56 and needs a bank of at
    // least 68 bytes.
    if (entry + BANK_ENTRY_SIZE > size)
        return nullptr;
    const std::uint64_t offset = bankWord(*bank, entry);
    const std::uint64_t length = bankWord(*bank, entry + 4);
    if (offset == 0 || offset + length > size)
        return nullptr;
    return RMemBlock_ref::create(bank, static_cast<std::uint32_t>(offset),
                                 static_cast<std::int64_t>(length));
}
