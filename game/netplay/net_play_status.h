// The status of an online match's room as the session sees it: which member slot this peer
// holds. Read under its own lock, because the session's threads update it.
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

private:
    kq::platform::RecursiveMutex m_lock;
    std::int32_t m_ownSlot = 0;
};
