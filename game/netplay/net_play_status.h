// The status of an online match's room as the session sees it: which member slot this peer
// holds, the phase of the match flow, whether the room is being left and how many members are
// present. Read under its own lock, because the session's threads update it.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "platform/mutex.h"

class NetPlayStatus2 : public RObject {
public:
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
    // The pending event callback the match flow leaves for the next frame, with its context;
    // set and cleared under lock().
    using EventCallback = void (*)(void* context);
    EventCallback pendingEventCallback() const { return m_eventCallback; }
    void setPendingEventCallback(EventCallback callback, void* context) {
        m_eventCallback = callback;
        m_eventContext = context;
    }

private:
    kq::platform::RecursiveMutex m_lock;
    std::int32_t m_ownSlot = 0;
    std::int32_t m_phase = 0;
    bool m_leaving = false;
    std::uint8_t m_memberCount = 0;
    std::int32_t m_roundsSetting = 0;
    std::uint32_t m_hostRandomSeed = 0;
    EventCallback m_eventCallback = nullptr;
    void* m_eventContext = nullptr;
};
