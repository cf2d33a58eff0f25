// The net-play manager: the singleton that drives the online match flow (quick match, room
// search, the way into a lockstep session). The application installs it at initialisation; the
// first form installed there records its calls and starts nothing.
#pragma once

#include <cstdint>

#include "platform/mutex.h"

class NetPlayManager {
public:
    virtual ~NetPlayManager() = default;

    // Null while none is installed.
    static NetPlayManager* instance();
    // Takes ownership of manager and makes it the instance; one already installed is deleted.
    static void install(NetPlayManager* manager);
    // Deletes the instance and clears it; nothing without one.
    static void destroyInstance();

    // Guards the match flow; recursive, so a holder may call back into the manager.
    kq::platform::RecursiveMutex& lock() { return m_lock; }

    // Set once update has run in the current frame, so that it runs at most once a frame.
    bool updatedThisFrame() const { return m_updatedThisFrame; }
    void setUpdatedThisFrame(bool updated) { m_updatedThisFrame = updated; }
    // Once a frame on the main thread: the match flow, then the room status's pending
    // member-event callback (run under the status's callback lock).
    virtual void update();
    void runPendingEventCallback();

    bool quickMatchRunning() const { return m_quickMatchRunning; }
    void setQuickMatchRunning(bool running) { m_quickMatchRunning = running; }
    // Steps the quick match has been searching.
    std::int32_t quickMatchTimer() const { return m_quickMatchTimer; }
    void setQuickMatchTimer(std::int32_t steps) { m_quickMatchTimer = steps; }
    virtual void updateQuickMatch();
    // Starts the quick-match search again with the own profile; this form only marks it
    // running.
    virtual void startQuickMatch() { m_quickMatchRunning = true; }
    // The result the last search reported (0 a room was found); -1 before any.
    std::int32_t lastQuickMatchResult() const { return m_lastQuickMatchResult; }
    void setLastQuickMatchResult(std::int32_t result) { m_lastQuickMatchResult = result; }
    // The profile value a new search carries (the local player's, refreshed before a restart).
    std::int32_t quickMatchProfileValue() const { return m_quickMatchProfileValue; }
    void setQuickMatchProfileValue(std::int32_t value) { m_quickMatchProfileValue = value; }

    // The two pending requests (lobby and session work), each an id; negative for none.
    std::int32_t pendingRequest(int index) const { return m_pendingRequests[index & 1]; }
    void setPendingRequest(int index, std::int32_t id) { m_pendingRequests[index & 1] = id; }
    // True while the peer-to-peer session of a match is open; the first form answers what
    // setSessionOpen set.
    virtual bool isSessionOpen();
    void setSessionOpen(bool open) { m_sessionOpen = open; }
    // Closes the peer-to-peer session under the manager's lock.
    virtual void closeSessionLocked();
    // True while the manager holds a room.
    bool holdsRoom() const { return m_holdsRoom; }
    void setHoldsRoom(bool holds) { m_holdsRoom = holds; }
    // The state of the room's first member entry.
    std::int32_t firstMemberState() const { return m_firstMemberState; }
    void setFirstMemberState(std::int32_t state) { m_firstMemberState = state; }
    // Leaves the room held.
    virtual void leaveRoom();
    // Set by the online flow while an online match runs; the battle mode hands such a match
    // to the online result screen.
    bool onlineMatch() const { return m_onlineMatch; }
    void setOnlineMatch(bool on) { m_onlineMatch = on; }

private:
    kq::platform::RecursiveMutex m_lock;
    bool m_updatedThisFrame = false;
    bool m_quickMatchRunning = false;
    std::int32_t m_quickMatchTimer = 0;
    std::int32_t m_lastQuickMatchResult = -1;
    std::int32_t m_quickMatchProfileValue = 0;
    std::int32_t m_pendingRequests[2] = {-1, -1};
    bool m_sessionOpen = false;
    bool m_onlineMatch = false;
    bool m_holdsRoom = false;
    std::int32_t m_firstMemberState = 0;
};
