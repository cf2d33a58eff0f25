/*
 * Moves input frames through a fixed ring under a lock, with a semaphore guarding the free places.
 * push claims a place before it locks, while pop and dropAll unlock before returning theirs, so
 * queued frames and free places together never exceed the ring.
 */
#include "engine/media/input_frame.h"

namespace {
int nextIndex(int index) {
    return index == InputFrameQueue::CAPACITY - 1 ? 0 : index + 1;
}
} // namespace

bool InputFrameQueue::push(const InputFrame& frame) {
    if (!m_freePlaces.try_acquire())
        return false;
    kq::platform::RecursiveLock guard(m_lock);
    m_ring[m_writeIndex] = frame;
    ++m_count;
    m_writeIndex = nextIndex(m_writeIndex);
    return true;
}

bool InputFrameQueue::pop(InputFrame& frame) {
    {
        kq::platform::RecursiveLock guard(m_lock);
        if (m_count == 0)
            return false;
        frame = m_ring[m_readIndex];
        --m_count;
        m_readIndex = nextIndex(m_readIndex);
    }
    m_freePlaces.release();
    return true;
}

bool InputFrameQueue::latest(InputFrame& frame) const {
    kq::platform::RecursiveLock guard(m_lock);
    if (m_count == 0)
        return false;
    // The write index names the next place to fill, so the newest frame is one behind it: index 0
    // gives place 4.
    frame = m_ring[m_writeIndex == 0 ? CAPACITY - 1 : m_writeIndex - 1];
    return true;
}

int InputFrameQueue::dropAll() {
    int dropped = 0;
    {
        kq::platform::RecursiveLock guard(m_lock);
        while (m_count > 0) {
            m_readIndex = nextIndex(m_readIndex);
            --m_count;
            ++dropped;
        }
    }
    if (dropped > 0)
        m_freePlaces.release(dropped);
    return dropped;
}

int InputFrameQueue::count() const {
    kq::platform::RecursiveLock guard(m_lock);
    return m_count;
}
