// The sound manager: the table of output channels addressed by index and the per-frame and
// worker updates that drive them. One instance per process; the audio engine is process-wide.
#pragma once

#include "platform/mutex.h"

class RSoundChannel;

class RSoundManager {
public:
    static constexpr int CHANNEL_COUNT = 32;

    // Publishes the manager in the process-wide pointer; not ready, no channels.
    RSoundManager();
    // Shuts down (when still ready) and clears the process-wide pointer.
    ~RSoundManager();
    RSoundManager(const RSoundManager&) = delete;
    RSoundManager& operator=(const RSoundManager&) = delete;

    // Set by the program entry once the audio engine was created (whatever the result).
    void markReady();
    bool isReady() const;

    // Puts channel at index in the channel table and the update list, after removing it from
    // every other place of the update list. False, changing nothing, outside 0..31.
    bool assignChannel(int index, RSoundChannel* channel);
    // Null outside 0..31 or where no channel is assigned.
    RSoundChannel* channel(int index) const;
    // Removes a channel that is going away from both tables.
    void forgetChannel(RSoundChannel* channel);

    // Main thread, once per frame before the logic steps: the timed stops, then every channel
    // of the update list in index order. Only while ready.
    void update();
    // Once per loop of the application worker thread. Channels are updated on the main thread
    // only, so after start-up this takes the lock and changes nothing.
    void updateFromWorker();
    // Teardown: drops every channel's sound and clears its initialised mark.
    void stopAll();
    // Teardown after stopAll: releases the audio engine and clears the ready mark. Once only.
    void shutdown();

    kq::platform::RecursiveMutex& lock() const { return m_lock; }

private:
    bool m_ready = false;
    RSoundChannel* m_channels[CHANNEL_COUNT] = {};
    RSoundChannel* m_updateList[CHANNEL_COUNT] = {};
    mutable kq::platform::RecursiveMutex m_lock;
};

// The one sound manager, null before it is constructed and after it is destroyed.
RSoundManager* soundManager();

// The process-wide audio engine, created by the program entry under the manager's lock. The
// output device behind it is opened by the audio backend; until then creating it only marks
// the engine as present. False when it could not be created.
bool initXAudio2();
// Releases the audio engine when it exists.
void releaseXAudio2();
bool isXAudio2Ready();
