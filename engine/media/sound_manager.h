// The sound manager: the table of output channels addressed by index and the per-frame and
// worker updates that drive them. One instance per process; the audio engine is process-wide.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/media/audio_engine.h"
#include "platform/mutex.h"

class RSoundChannel;
class RSoundData;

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

    // Main thread, once per frame before the logic steps: the behaviours, then every channel
    // of the update list in index order. Only while ready.
    void update();
    // Once per loop of the application worker thread. Channels are updated on the main thread
    // only, so after start-up this takes the lock and changes nothing.
    void updateFromWorker();

    // Starts sound on the channel at index; false when no channel is there or the start fails.
    bool play(int index, const RRef<RSoundData>& sound, bool loop, float volume);
    // Fades the channel at index out over max(milliseconds, 16) ms and stops it.
    void stopChannel(int index, std::uint32_t milliseconds);
    // Pause and resume of the music channel, 0.
    void pauseBgm();
    void resumeBgm();
    // The first index of [first, first + count) whose channel exists and plays nothing; -1
    // when none. Indices outside the table count as having no channel.
    int findFreeChannel(int first, int count) const;
    int countFreeChannels(int first, int count) const;
    // The highest index whose channel plays sound and has played it for at least one whole
    // 1/60 s; -1 when none.
    int findChannelOfSound(const RSoundData* sound) const;
    // The channels of [first, first + count) that play a sound, longest-playing first counted
    // in whole 1/60 s; channels of equal time keep their index order.
    std::vector<RSoundChannel*> collectBusyChannels(int first, int count) const;

    // Teardown: drops every channel's sound and clears its initialised mark.
    void stopAll();
    // Teardown after stopAll: destroys the behaviours and any voice still there, releases the
    // audio engine and clears the ready mark. Once only.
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
