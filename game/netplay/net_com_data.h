// The connection record of an online match as the session sees it: the connection state, the
// step this peer reports to the other, and whether a connection is open. The session's threads
// update it, so the state and the local step are read and written under its own lock.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "platform/mutex.h"

// Local steps this peer reports.
constexpr std::int32_t NET_LOCAL_STEP_CHARA_SELECT = 9;
constexpr std::int32_t NET_LOCAL_STEP_PRE_BATTLE = 11;
constexpr std::int32_t NET_LOCAL_STEP_CHARA_DECIDED = 13;
constexpr std::int32_t NET_LOCAL_STEP_PRE_BATTLE_DONE = 15;
constexpr std::int32_t NET_LOCAL_STEP_LOADING = 16;
constexpr std::int32_t NET_LOCAL_STEP_BATTLE = 17;
constexpr std::int32_t NET_LOCAL_STEP_MATCH_END = 19;
constexpr std::int32_t NET_LOCAL_STEP_RESULT = 21;
constexpr std::int32_t NET_LOCAL_STEP_REMATCH = 23;
constexpr std::int32_t NET_LOCAL_STEP_LEAVE = 24;

class NetComData2 : public RObject {
public:
    static constexpr std::int32_t STATE_COUNT = 36;

    kq::platform::RecursiveMutex& lock() { return m_lock; }

    // The connection state 0..35.
    std::int32_t getState() {
        const kq::platform::RecursiveLock hold(m_lock);
        return m_state;
    }
    void setState(std::int32_t state) {
        const kq::platform::RecursiveLock hold(m_lock);
        m_state = state;
    }

    // The step this peer reports; 0 until one is written.
    std::int32_t localStep() {
        const kq::platform::RecursiveLock hold(m_lock);
        return m_localStep;
    }
    void setLocalStep(std::int32_t step) {
        const kq::platform::RecursiveLock hold(m_lock);
        m_localStep = step;
        ++m_localStepWrites;
    }
    // How often a local step was written, so that a caller can tell "nothing written".
    std::int32_t localStepWrites() {
        const kq::platform::RecursiveLock hold(m_lock);
        return m_localStepWrites;
    }

    // Non-zero while a connection to the peer is open.
    std::int32_t openConnection() const { return m_openConnection; }
    void setOpenConnection(std::int32_t open) { m_openConnection = open; }

private:
    kq::platform::RecursiveMutex m_lock;
    std::int32_t m_state = 0;
    std::int32_t m_localStep = 0;
    std::int32_t m_localStepWrites = 0;
    std::int32_t m_openConnection = 0;
};
