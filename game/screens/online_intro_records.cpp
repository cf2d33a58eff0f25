/*
 * Reads the peer's opening choice from the room's member records under the status lock, so one
 * pass sees consistent records.
 */
#include "game/screens/online_intro_records.h"

// A 2 stays 2, while 3 or 255 becomes 1.
std::int32_t openingChoiceOf(std::uint8_t published) {
    return published <= 2 ? published : 1;
}

void takePeerOpeningChoices(NetPlayStatus2& status, std::int32_t (&choices)[2]) {
    const kq::platform::RecursiveLock hold(status.lock());
    for (int i = 0; i < status.capacity(); ++i) {
        const NetMemberRecord* record = status.memberRecord(i);
        if (!record || record->memberId == status.ownMemberId())
            continue;
        const std::int32_t slot = record->slot;
        if ((slot != 0 && slot != 1) || slot == status.ownSlot())
            continue;
        choices[slot] = openingChoiceOf(record->openingChoice);
    }
}
