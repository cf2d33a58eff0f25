// The deferred release shared by vertex and index buffers: a buffer holds a reference to itself
// until it has been held by nothing else for its countdown of frames, so GL never draws from
// freed memory.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/object.h"
#include "engine/render/intrusive_list.h"

// The countdown a new buffer starts with: the graphics state's release delay (0 without one),
// at most 255.
std::uint8_t bufferReleaseCountdown();

// The self reference of a resource under the deferred release, with its countdown of frames.
template <class T> class RDeferredRelease {
public:
    std::uint8_t releaseCountdown() const { return m_countdown; }
    void countDown() { --m_countdown; }
    // Drops the self reference; the resource goes when nothing else holds it.
    void dropKeepAlive() {
        RRef<T> self = std::move(m_keepAlive);
        self.reset();
    }
    bool keptAlive() const { return static_cast<bool>(m_keepAlive); }

protected:
    // Takes the self reference and the graphics state's release delay.
    void keepAlive(T* self) {
        m_keepAlive = self;
        m_countdown = bufferReleaseCountdown();
    }

private:
    RRef<T> m_keepAlive;
    std::uint8_t m_countdown = 0;
};

// T offers referenceCount(), releaseCountdown(), countDown() and dropKeepAlive().
// Once per rendered frame: a buffer held only by itself counts down, or is destroyed once its
// countdown is 0. Buffers still held elsewhere keep their countdown.
template <class T> void releaseUnusedBuffers(RIntrusiveList<T>& list) {
    T* buffer = list.head();
    while (buffer) {
        T* following = RIntrusiveList<T>::next(buffer);
        if (buffer->referenceCount() == 1) {
            if (buffer->releaseCountdown() > 0)
                buffer->countDown();
            else
                buffer->dropKeepAlive(); // destroys the buffer, which unlinks itself
        }
        buffer = following;
    }
}

// At resource release: every buffer held only by itself goes at once.
template <class T> void purgeUnusedBuffers(RIntrusiveList<T>& list) {
    T* buffer = list.head();
    while (buffer) {
        T* following = RIntrusiveList<T>::next(buffer);
        if (buffer->referenceCount() == 1)
            buffer->dropKeepAlive();
        buffer = following;
    }
}
