// The status of an online match's room as the session sees it: which member slot this peer
// holds, the phase of the match flow, whether the room is being left and how many members are
// present. Read under its own lock, because the session's threads update it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "platform/mutex.h"

// A member's record in the room as the session keeps it: who it is, which side it plays, its
// published selections and progress, and the profile values it showed the room. The peer's
// record is outside input: readers check every value they take from it.
struct NetMemberRecord {
    static constexpr std::uint8_t NO_SLOT = 255;
    static constexpr int NAME_LENGTH = 12;
    static constexpr int CHARACTER_COUNT = 16;

    std::int64_t memberId = 0;
    std::uint8_t slot = NO_SLOT; // the side 0 or 1
    std::uint8_t openingChoice = 0;
    std::uint8_t mainId = 0;
    std::uint8_t mainColour = 0;
    std::uint8_t partnerId = 0;
    std::uint8_t partnerColour = 0;
    // The selection progress: the low 7 bits (signed), 0..4 as the select screens publish it.
    std::int32_t progress = 0;
    std::u16string name; // at most NAME_LENGTH units are shown
    // The profile values the member showed the room.
    std::u16string comment;
    std::int32_t plateNo = 0;
    std::int32_t rankId = 0;
    // Per character 1..16: the level and the two colour unlocks.
    std::int32_t levels[CHARACTER_COUNT] = {};
    std::uint8_t colourUnlocks[CHARACTER_COUNT][2] = {};
    // Raised each time the member's own selection was written for sending.
    std::int32_t sendCount = 0;

    // The progress code as the low 7 bits, sign-extended.
    std::int32_t progressCode() const {
        const std::int32_t low = progress & 0x7F;
        return low >= 0x40 ? low - 0x80 : low;
    }
};

class NetPlayStatus2 : public RObject {
public:
    static constexpr int MEMBER_CAPACITY = 2;

    kq::platform::RecursiveMutex& lock() { return m_lock; }

    // This peer's slot in the room (0 or 1); read and written under lock().
    std::int32_t ownSlot() const { return m_ownSlot; }
    void setOwnSlot(std::int32_t slot) { m_ownSlot = slot; }

    // The phase of the match flow (17 loading, 18 and 19 in the fight, ...); taken under lock().
    std::int32_t getPhase() {
        const kq::platform::RecursiveLock hold(m_lock);
        return m_phase;
    }
    void setPhase(std::int32_t phase) {
        const kq::platform::RecursiveLock hold(m_lock);
        m_phase = phase;
    }
    // True while the room is being left.
    bool isLeaving() const { return m_leaving; }
    void setLeaving(bool leaving) { m_leaving = leaving; }
    std::uint8_t memberCount() const { return m_memberCount; }
    void setMemberCount(std::uint8_t count) { m_memberCount = count; }
    // The rounds a side needs to win, as the room agreed them (1..5 when set); under lock().
    std::int32_t roundsSetting() const { return m_roundsSetting; }
    void setRoundsSetting(std::int32_t rounds) { m_roundsSetting = rounds; }
    // The random seed the host's member record carries, the same on both peers; under lock().
    std::uint32_t hostRandomSeed() const { return m_hostRandomSeed; }
    void setHostRandomSeed(std::uint32_t seed) { m_hostRandomSeed = seed; }
    // This peer's member id; under lock().
    std::int64_t ownMemberId() const { return m_ownMemberId; }
    void setOwnMemberId(std::int64_t id) { m_ownMemberId = id; }
    // The members the room holds at most (2).
    std::uint8_t capacity() const { return MEMBER_CAPACITY; }
    // The member record of index 0 or 1, else null; read and written under lock().
    NetMemberRecord* memberRecord(int index) {
        return index >= 0 && index < MEMBER_CAPACITY ? &m_members[index] : nullptr;
    }
    // The record whose id is not the own one (the peer's); null when none.
    NetMemberRecord* peerRecord();
    NetMemberRecord* ownRecord();
    // The member's name, at most 12 units; empty for an unknown id. Under lock().
    std::u16string getMemberName(std::int64_t memberId);

    // The member-event callback the match flow runs from the net-play manager's update, with
    // its context: (context, the status, member id, message); the pending call passes -1, -1.
    // Set, cleared and run under callbackLock(), on the main thread.
    using EventCallback = void (*)(void* context, const RRef<NetPlayStatus2>& status,
                                   std::int64_t memberId, std::int32_t message);
    kq::platform::RecursiveMutex& callbackLock() { return m_callbackLock; }
    EventCallback pendingEventCallback() const { return m_eventCallback; }
    void* pendingEventContext() const { return m_eventContext; }
    void setPendingEventCallback(EventCallback callback, void* context) {
        const kq::platform::RecursiveLock hold(m_callbackLock);
        m_eventCallback = callback;
        m_eventContext = context;
    }

private:
    kq::platform::RecursiveMutex m_lock;
    kq::platform::RecursiveMutex m_callbackLock;
    std::int64_t m_ownMemberId = 0;
    NetMemberRecord m_members[MEMBER_CAPACITY];
    std::int32_t m_ownSlot = 0;
    std::int32_t m_phase = 0;
    bool m_leaving = false;
    std::uint8_t m_memberCount = 0;
    std::int32_t m_roundsSetting = 0;
    std::uint32_t m_hostRandomSeed = 0;
    EventCallback m_eventCallback = nullptr;
    void* m_eventContext = nullptr;
};
