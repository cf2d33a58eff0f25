// The online select's reading of member records and its colour-clash rule.
#include "game/screens/online_select_records.h"

#include "game/screens/select_chara_mode.h"

// Copies the peer's character and colour picks from the room's records into SelectChoice cells,
// dropping each pair that validPeerSelection() refuses. takeShownSelections() fills the shown
// values that the mirrored cursor follows, while takePeerChoices() fills the ids and colours that
// get stored. Both read records only under the room's lock. settleOnlineColourClash() works on the
// resulting choices and needs no room.
bool takeShownSelections(NetPlayStatus2& room, std::int32_t peerSide, SelectChoice* choices) {
    const kq::platform::RecursiveLock hold(room.lock());
    const int count = room.memberCount() < room.capacity() ? room.memberCount() : room.capacity();
    bool seen = false;
    for (int i = 0; i < count; ++i) {
        const NetMemberRecord* record = room.memberRecord(i);
        // Only the peer's record, and only for the peer's own side: a record claiming this
        // machine's side would otherwise rewrite this player's side and profile.
        if (!record || record->memberId == room.ownMemberId() ||
            static_cast<std::int32_t>(record->slot) != peerSide)
            continue;
        // Set before the values are checked, so true means a matching record was found, even if
        // both its pairs were refused.
        seen = true;
        const std::int32_t ids[2] = {record->mainId, record->partnerId};
        const std::int32_t colours[2] = {record->mainColour, record->partnerColour};
        for (int which = 0; which < 2; ++which)
            if (validPeerSelection(ids[which], colours[which])) {
                choices[which].shownId = ids[which];
                choices[which].shownColour = colours[which];
            }
    }
    return seen;
}

bool takePeerChoices(NetPlayStatus2& room, SelectChoice* choices, bool wholeOnly) {
    // The values are copied out so that the lock is released before the choices are written.
    std::int32_t ids[2] = {};
    std::int32_t colours[2] = {};
    {
        const kq::platform::RecursiveLock hold(room.lock());
        const NetMemberRecord* peer = room.peerRecord();
        if (!peer)
            return false;
        ids[0] = peer->mainId;
        ids[1] = peer->partnerId;
        colours[0] = peer->mainColour;
        colours[1] = peer->partnerColour;
    }
    // True with untouched choices: the result tells that the peer has a record, not that anything
    // was taken.
    if (wholeOnly && (ids[0] == 0 || ids[1] == 0))
        return true;
    for (int which = 0; which < 2; ++which)
        if (validPeerSelection(ids[which], colours[which])) {
            choices[which].characterId = ids[which];
            choices[which].colour = colours[which];
        }
    return true;
}

void settleOnlineColourClash(const SelectChoice* side0, SelectChoice* side1) {
    // The order matters because a raised colour is tested again by later pairs. If side 0 holds
    // character 5 in colours 0 and 1 and side 1's main is 5 in colour 0, the first pair raises it
    // to 1 and the third to 2.
    static constexpr int ORDER[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; // {side 1's, side 0's}
    for (const auto& pair : ORDER) {
        SelectChoice& giving = side1[pair[0]];
        const SelectChoice& held = side0[pair[1]];
        if (giving.characterId == held.characterId && giving.colour == held.colour)
            giving.colour = (giving.colour + 1) % 4;
    }
}
