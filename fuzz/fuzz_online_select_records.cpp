// Fuzz target: the online select's handling of the peer's member records over fuzzed records,
// member counts, slots and own ids, for a bounded run of updates. Each update fills the room
// from the bytes and runs what the screen runs on it: the member-event rule into the shown
// values, the read of start (whole selections only) and of storing into the choices, and the
// colour-clash rule of storing. Afterwards every id is 1..16 or the screen's default and every
// colour 0..3.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_harness.h"
#include "game/screens/online_select_records.h"
#include "game/screens/select_chara_mode.h"

namespace {

constexpr int FUZZ_MAX_UPDATES = 64;
constexpr std::size_t FUZZ_RECORD_BYTES = 9;

FUZZ_HARNESS_CODE void fillRecord(FuzzByteReader& in, NetMemberRecord& record) {
    record.memberId = static_cast<std::int64_t>(in.next() % 4);
    record.slot = in.next();
    record.mainId = in.next();
    record.mainColour = in.next();
    record.partnerId = in.next();
    record.partnerColour = in.next();
    record.progress = static_cast<std::int32_t>(in.next()) - 64;
    record.openingChoice = in.next();
    in.next();
}

FUZZ_HARNESS_CODE bool idInRange(std::int32_t id, std::int32_t fallback) {
    return (id >= 1 && id <= 16) || id == fallback;
}

FUZZ_HARNESS_CODE void check(const SelectChoice* choices, const SelectChoice* defaults) {
    for (int which = 0; which < 2; ++which) {
        const SelectChoice& c = choices[which];
        if (!idInRange(c.characterId, defaults[which].characterId) ||
            !idInRange(c.shownId, defaults[which].shownId) || c.colour < 0 || c.colour > 3 ||
            c.shownColour < 0 || c.shownColour > 3)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FUZZ_MAX_UPDATES * (2 * FUZZ_RECORD_BYTES + 3))
        return 0;
    FuzzByteReader in{data, size};
    RRef<NetPlayStatus2> room(new NetPlayStatus2);
    if (!room)
        return 0;
    const SelectChoice defaults[2] = {SelectChoice{0, 5, 0, 0, 0, 0}, SelectChoice{0, 4, 0, 0, 0, 0}};
    SelectChoice peer[2] = {defaults[0], defaults[1]};
    const SelectChoice own[2] = {SelectChoice{0, 1, 1, 0}, SelectChoice{0, 2, 4, 0}};
    const std::int32_t peerSide = in.next() % 3; // 2: no peer side (a room without an own slot)
    for (int update = 0; update < FUZZ_MAX_UPDATES && in.left(); ++update) {
        {
            const kq::platform::RecursiveLock hold(room->lock());
            room->setMemberCount(in.next());
            room->setOwnMemberId(static_cast<std::int64_t>(in.next() % 4));
            for (int i = 0; i < NetPlayStatus2::MEMBER_CAPACITY; ++i)
                fillRecord(in, *room->memberRecord(i));
        }
        const std::uint8_t what = in.next();
        takeShownSelections(*room, peerSide, peer);
        if (what & 1)
            takePeerChoices(*room, peer, true);
        if (what & 2)
            takePeerChoices(*room, peer, false);
        check(peer, defaults);
        SelectChoice stored[2] = {peer[0], peer[1]};
        for (SelectChoice& c : stored) {
            if (c.characterId == 0)
                c.characterId = 4;
        }
        settleOnlineColourClash(own, stored);
        check(stored, defaults);
    }
    return 0;
}
