// Fuzz target: the online versus intro's handling of the peer's member records over fuzzed
// records, member counts, slots, own ids and own slots, for a bounded run of updates. Each
// update fills the room from the bytes and runs what the screen runs on it: the member-event
// rule into the remote ready values and, on some updates, the final read of step 31 into the
// ready values as well. Afterwards every ready value is 0, 1 or 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_harness.h"
#include "game/screens/online_intro_records.h"

namespace {

constexpr int FUZZ_MAX_UPDATES = 64;
constexpr std::size_t FUZZ_RECORD_BYTES = 3;

FUZZ_HARNESS_CODE void check(const std::int32_t (&values)[2]) {
    for (const std::int32_t v : values)
        if (v < 0 || v > 2)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FUZZ_MAX_UPDATES * (2 * FUZZ_RECORD_BYTES + 4))
        return 0;
    FuzzByteReader in{data, size};
    RRef<NetPlayStatus2> room(new NetPlayStatus2);
    if (!room)
        return 0;
    std::int32_t ready[2] = {};
    std::int32_t remoteReady[2] = {};
    for (int update = 0; update < FUZZ_MAX_UPDATES && in.left(); ++update) {
        {
            const kq::platform::RecursiveLock hold(room->lock());
            room->setMemberCount(in.next());
            room->setOwnMemberId(static_cast<std::int64_t>(in.next() % 4));
            room->setOwnSlot(static_cast<std::int32_t>(in.next()) - 1);
            for (int i = 0; i < NetPlayStatus2::MEMBER_CAPACITY; ++i) {
                NetMemberRecord& record = *room->memberRecord(i);
                record.memberId = static_cast<std::int64_t>(in.next() % 4);
                record.slot = in.next();
                record.openingChoice = in.next();
            }
        }
        takePeerOpeningChoices(*room, remoteReady);
        check(remoteReady);
        if (in.next() & 1) {
            std::int32_t taken[2] = {-1, -1};
            takePeerOpeningChoices(*room, taken);
            for (int side = 0; side < 2; ++side)
                if (taken[side] >= 0)
                    ready[side] = remoteReady[side] = taken[side];
            check(ready);
            check(remoteReady);
        }
    }
    return 0;
}
