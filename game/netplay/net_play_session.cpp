/*
 * Carries match data between the connection record, the room status and the local profile. The
 * local step goes into the connection record, own choices go into the own member record, and the
 * peer's values are copied from the other member record into a profile. Session methods that use a
 * member record fetch the status, take its lock and then look the record up, returning early when
 * status or record is absent. The own member id decides which record is whose, so it has to be set
 * before these calls.
 */
#include "game/netplay/net_play_session.h"

#include "engine/core/call_log.h"
#include "engine/core/random.h"
#include "game/netplay/installed_instance.h"
#include "game/profile/user_data.h"

namespace {
InstalledInstance<NetPlaySession> theNetPlaySession;
} // namespace

NetPlaySession* NetPlaySession::instance() {
    return theNetPlaySession.get();
}

void NetPlaySession::install(NetPlaySession* session) {
    recordCall("NetPlaySession::install");
    theNetPlaySession.install(session);
}

void NetPlaySession::destroyInstance() {
    recordCall("NetPlaySession::destroyInstance");
    theNetPlaySession.destroy();
}

bool NetPlaySession::frameGate() {
    recordCall("NetPlaySession::frameGate");
    return true;
}

bool NetPlaySession::isSyncActive() {
    recordCall("NetPlaySession::isSyncActive");
    return m_active && m_lockstepSync;
}

bool NetPlaySession::isLockstepSteady() {
    return m_lockstepSteady;
}

// The forced flag is only recorded; both values end the session alike. The lockstep, failure and
// end-request fields keep their values, and isSyncActive turns false through the active flag
// alone.
void NetPlaySession::endSession(bool forced) {
    recordCall("NetPlaySession::endSession", forced ? 1 : 0);
    m_active = false;
    m_status.reset();
    m_comData.reset();
}

void NetPlaySession::requestMatchEnd() {
    recordCall("NetPlaySession::requestMatchEnd");
    m_endSignal = 1;
}

// Goes through the virtual getter rather than the field, so a derived session can supply its own
// record. The local reference is held across the write.
void NetPlaySession::writeLocalStep(std::int32_t step) {
    if (const RRef<NetComData2> comData = netComData())
        comData->setLocalStep(step);
}

void NetPlaySession::setLocalStepCharaSelect() {
    writeLocalStep(NET_LOCAL_STEP_CHARA_SELECT);
}

void NetPlaySession::setLocalStepCharaDecided() {
    writeLocalStep(NET_LOCAL_STEP_CHARA_DECIDED);
}

void NetPlaySession::setLocalStepPreBattle() {
    writeLocalStep(NET_LOCAL_STEP_PRE_BATTLE);
}

void NetPlaySession::setLocalStepPreBattleDone() {
    writeLocalStep(NET_LOCAL_STEP_PRE_BATTLE_DONE);
}

void NetPlaySession::setOwnCharaChangeChoice(std::int32_t choice) {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    const RRef<NetComData2> comData = netComData();
    // Without a connection record the state counts as 0, which lies outside the resend range
    // below, so the choice is stored but not flagged.
    const std::int32_t state = comData ? comData->getState() : 0;
    const kq::platform::RecursiveLock hold(status->lock());
    NetMemberRecord* own = status->ownRecord();
    if (!own)
        return;
    own->openingChoice = static_cast<std::uint8_t>(choice);
    // Both ends count: states 8 and 27 raise the counter, 7 and 28 do not.
    if (state >= 8 && state <= 27)
        ++own->sendCount;
}

void NetPlaySession::setOwnSelection(std::int32_t progress, std::int32_t mainId,
                                     std::int32_t mainColour, std::int32_t partnerId,
                                     std::int32_t partnerColour) {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    // Held until return, because the record pointer leads into the status's own array. ownRecord
    // takes the same lock again, which works only because it is recursive.
    const kq::platform::RecursiveLock hold(status->lock());
    NetMemberRecord* own = status->ownRecord();
    if (!own)
        return;
    // Keeps the low 7 bits, which progressCode later sign-extends: -1 is stored as 127 and reads
    // back as 127 - 128 = -1.
    own->progress = progress & 0x7F;
    own->mainId = static_cast<std::uint8_t>(mainId);
    own->mainColour = static_cast<std::uint8_t>(mainColour);
    own->partnerId = static_cast<std::uint8_t>(partnerId);
    own->partnerColour = static_cast<std::uint8_t>(partnerColour);
    // Raised last, after all five fields are written and still under the lock, so another holder
    // of the lock sees the new count only with the complete selection.
    ++own->sendCount;
}

void NetPlaySession::applyPeerProfile(bool /*casual*/, std::int32_t /*side*/, UserData& profile) {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    const kq::platform::RecursiveLock hold(status->lock());
    const NetMemberRecord* peer = status->peerRecord();
    if (!peer)
        return;
    profile.setComment(peer->comment);
    // A plate number outside the table is no plate of the peer's: it shows the first plate.
    const bool plateKnown = peer->plateNo >= 0 && peer->plateNo < UserData::PLATE_COUNT;
    profile.setPlateNo(plateKnown ? peer->plateNo : 0);
    profile.setPlayerRankId(peer->rankId);
}

void NetPlaySession::applyPeerCharacterSettings(std::int32_t /*side*/, UserData& profile) {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    const kq::platform::RecursiveLock hold(status->lock());
    const NetMemberRecord* peer = status->peerRecord();
    if (!peer)
        return;
    // Character ids start at 1 and the peer's arrays at 0, hence id - 1. The setter saturates the
    // level, so 250 from a peer becomes 100. Just colours 0 and 1 are overwritten; the profile's
    // other colour flags stay as they were.
    for (int id = 1; id <= NetMemberRecord::CHARACTER_COUNT; ++id) {
        CharaStatRecord& record = profile.charaStats(id);
        record.setLevel(peer->levels[id - 1]);
        record.setColorAvailable(0, peer->colourUnlocks[id - 1][0] != 0);
        record.setColorAvailable(1, peer->colourUnlocks[id - 1][1] != 0);
    }
}

void NetPlaySession::setLocalStepBattle() {
    writeLocalStep(NET_LOCAL_STEP_BATTLE);
}

void NetPlaySession::setLocalStepResult() {
    writeLocalStep(NET_LOCAL_STEP_RESULT);
}

void NetPlaySession::setLocalStepRematch() {
    writeLocalStep(NET_LOCAL_STEP_REMATCH);
}

void NetPlaySession::setLocalStepLeave() {
    writeLocalStep(NET_LOCAL_STEP_LEAVE);
}

void NetPlaySession::applyHostRandomSeed() {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    std::uint32_t seed = 0;
    {
        // The lock covers only the copy of the seed; the generator is seeded after it is released.
        const kq::platform::RecursiveLock hold(status->lock());
        seed = status->hostRandomSeed();
    }
    if (seed != 0)
        secondGlobalRandom().seed(seed, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
}

void NetPlaySession::clearNetStatusCallbackB() {
    const RRef<NetPlayStatus2> status = netPlayStatus();
    if (!status)
        return;
    // Clears callback and context as a pair. The setter takes the callback lock itself, so the
    // status lock is not needed here.
    status->setPendingEventCallback(nullptr, nullptr);
}

void NetPlaySession::clearFrameWord() {
    recordCall("NetPlaySession::clearFrameWord");
    m_frameWord = 0;
}

// The lock taken here ends with the return, so a caller must hold lock() around both the call and
// its use of the pointer. With ids 7 and 9 and own id 7, the result is the second record.
NetMemberRecord* NetPlayStatus2::peerRecord() {
    const kq::platform::RecursiveLock hold(m_lock);
    for (NetMemberRecord& member : m_members)
        if (member.memberId != m_ownMemberId)
            return &member;
    return nullptr;
}

NetMemberRecord* NetPlayStatus2::ownRecord() {
    const kq::platform::RecursiveLock hold(m_lock);
    for (NetMemberRecord& member : m_members)
        if (member.memberId == m_ownMemberId)
            return &member;
    return nullptr;
}

// Returns a copy, which stays usable after the lock is released. A name of 15 units is cut to its
// first 12; a shorter one comes back whole.
std::u16string NetPlayStatus2::getMemberName(std::int64_t memberId) {
    const kq::platform::RecursiveLock hold(m_lock);
    for (const NetMemberRecord& member : m_members)
        if (member.memberId == memberId)
            return member.name.substr(0, NetMemberRecord::NAME_LENGTH);
    return {};
}
