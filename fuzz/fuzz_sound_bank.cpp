// Fuzzes the sound-bank reader as the effect table and the voice lines use it: every member the
// table names is a window inside the bank, and each is parsed as a sound with hint 0.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/media/sound_bank.h"
#include "engine/media/sound_data.h"
#include "fuzz/fuzz_heaps.h"

namespace {

// Past the effect table's 370 and any voice bank's lines: enough to reach the table's end.
constexpr std::uint32_t MEMBERS_TRIED = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureFuzzHeaps();
    RRef<RMemBlock> bank = fuzzInputBlock(data, size, 32);
    if (!bank)
        return 0;
    const std::uint32_t count = bankMemberCount(bank);
    if (size < 24 && count != 0)
        __builtin_trap();
    const std::uint8_t* begin = bank->data();
    const std::uint8_t* end = begin + bank->size();
    for (std::uint32_t i = 0; i < std::min(count, MEMBERS_TRIED); ++i) {
        const RRef<RMemBlock> member = bankMember(bank, i);
        if (!member)
            continue;
        if (member->data() < begin || member->data() + member->size() > end)
            __builtin_trap();
        RRef<RSoundData> sound(new RSoundData);
        if (sound)
            sound->loadFromMemBlock(member, 0);
    }
    if (bankMember(bank, count) || bankMember(bank, -1))
        __builtin_trap();
    return 0;
}
