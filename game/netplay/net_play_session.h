// The lockstep session: the singleton that exchanges the input words of an online match and
// decides whether the next logic step may run. The application installs it at initialisation;
// the first form installed there is never active and holds no step back.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/object.h"
#include "game/netplay/net_play_status.h"
#include "platform/mutex.h"

class NetPlaySession {
public:
    virtual ~NetPlaySession() = default;

    // Null while none is installed.
    static NetPlaySession* instance();
    // Takes ownership of session and makes it the instance; one already installed is deleted.
    static void install(NetPlaySession* session);
    // Deletes the instance and clears it; nothing without one.
    static void destroyInstance();

    // True when the next logic step may run: the peer's inputs for it have arrived. Offline
    // nothing holds a step back, so the first form answers true.
    virtual bool frameGate();
    // True while the session runs its sync phase; the first form answers false.
    virtual bool isSyncActive();

    // The room status of the match under way, as a new reference; null outside online play
    // (the first form holds none until one is set).
    virtual RRef<NetPlayStatus2> netPlayStatus() { return m_status; }
    void setNetPlayStatus(RRef<NetPlayStatus2> status) { m_status = std::move(status); }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // The session's per-frame word.
    std::uint32_t frameWord() const { return m_frameWord; }
    void setFrameWord(std::uint32_t word) { m_frameWord = word; }
    void clearFrameWord();

    // Whoever takes both takes mainLock first, then innerLock.
    kq::platform::RecursiveMutex& mainLock() { return m_mainLock; }
    kq::platform::RecursiveMutex& innerLock() { return m_innerLock; }

private:
    kq::platform::RecursiveMutex m_mainLock;
    kq::platform::RecursiveMutex m_innerLock;
    RRef<NetPlayStatus2> m_status;
    bool m_active = false;
    std::uint32_t m_frameWord = 0;
};
