// The deferred release shared by vertex and index buffers: a buffer holds a reference to itself
// until it has been held by nothing else for its countdown of frames, so GL never draws from
// freed memory.
#pragma once

#include <cstdint>

#include "engine/render/intrusive_list.h"

// The countdown a new buffer starts with: the graphics state's release delay (0 without one),
// at most 255.
std::uint8_t bufferReleaseCountdown();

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
