/*
 * Keeps a process-wide table of up to 32 output channels, held by plain pointers it never deletes,
 * and drives them. The constructor publishes the object, channels are then assigned by index, and
 * both updates do nothing until markReady; after that a frame runs the audio behaviours first and
 * the channels' own updates second. One array serves lookups by index, the other is what the
 * updates walk. The lock is recursive, so methods can call one another while holding it, and a
 * caller can hold it across several calls.
 */
#include "engine/media/sound_manager.h"

#include <algorithm>
#include <atomic>

#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "engine/media/audio_behavior.h"
#include "engine/media/sound_channel.h"

namespace {
std::atomic<RSoundManager*> theSoundManager{nullptr};

bool validIndex(int index) {
    return index >= 0 && index < RSoundManager::CHANNEL_COUNT;
}

// A channel's play time in whole 1/60 s.
int playFrames(const RSoundChannel& channel) {
    // The cast truncates: 0.016 s gives 0.96 and so 0, 0.02 s gives 1.2 and so 1. A free channel
    // reports 0 seconds and also gives 0.
    return static_cast<int>(channel.elapsedSeconds() * 60.0f);
}

// [first, first + count) cut to the table.
struct ChannelRange {
    int begin;
    int end;
};

ChannelRange clampRange(int first, int count) {
    // Added in 64 bits so that a large first plus a large count cannot overflow int. A negative
    // count becomes 0, and a negative first uses up part of the count: first -2 with count 5 gives
    // begin 0 and end 3.
    const long long end = static_cast<long long>(first) + std::max(count, 0);
    return {std::clamp(first, 0, RSoundManager::CHANNEL_COUNT),
            static_cast<int>(std::clamp<long long>(end, 0, RSoundManager::CHANNEL_COUNT))};
}
} // namespace

RSoundManager* soundManager() {
    return theSoundManager.load();
}

RSoundManager::RSoundManager() {
    recordCall("RSoundManager::RSoundManager");
    theSoundManager.store(this);
}

RSoundManager::~RSoundManager() {
    recordCall("RSoundManager::~RSoundManager");
    shutdown();
    RSoundManager* self = this;
    // Clears the pointer only if it still names this object, so a manager published later stays in
    // place. A failed exchange writes the current value into its first argument, hence the local
    // copy of this.
    theSoundManager.compare_exchange_strong(self, nullptr);
}

void RSoundManager::markReady() {
    recordCall("RSoundManager::markReady");
    kq::platform::RecursiveLock guard(m_lock);
    m_ready = true;
}

bool RSoundManager::isReady() const {
    kq::platform::RecursiveLock guard(m_lock);
    return m_ready;
}

bool RSoundManager::assignChannel(int index, RSoundChannel* channel) {
    recordCall("RSoundManager::assignChannel", index);
    if (!validIndex(index))
        return false;
    kq::platform::RecursiveLock guard(m_lock);
    // Keeps a channel from being updated twice in a frame when it moves to another index. Only the
    // update list is searched: a channel moved from 3 to 5 is still found at index 3 of the
    // channel table until that entry is replaced or forgotten.
    for (RSoundChannel*& listed : m_updateList) {
        if (listed == channel)
            listed = nullptr;
    }
    m_channels[index] = channel;
    m_updateList[index] = channel;
    return true;
}

RSoundChannel* RSoundManager::channel(int index) const {
    if (!validIndex(index))
        return nullptr;
    kq::platform::RecursiveLock guard(m_lock);
    return m_channels[index];
}

// Must run before the channel is destroyed, since both arrays hold plain pointers that later
// updates and searches dereference.
void RSoundManager::forgetChannel(RSoundChannel* channel) {
    kq::platform::RecursiveLock guard(m_lock);
    for (int index = 0; index < CHANNEL_COUNT; ++index) {
        if (m_channels[index] == channel)
            m_channels[index] = nullptr;
        if (m_updateList[index] == channel)
            m_updateList[index] = nullptr;
    }
}

void RSoundManager::update() {
    recordCall("RSoundManager::update");
    kq::platform::RecursiveLock guard(m_lock);
    if (!m_ready)
        return;
    runAudioBehaviors();
    for (RSoundChannel* channel : m_updateList) {
        if (channel)
            channel->update();
    }
}

void RSoundManager::updateFromWorker() {
    recordCall("RSoundManager::updateFromWorker");
    kq::platform::RecursiveLock guard(m_lock);
    if (!m_ready)
        return;
    // Channels change on the main thread only: once start-up has recorded it, the worker's
    // pass only waits for the lock.
    for (RSoundChannel* channel : m_updateList) {
        if (channel && isMainThread())
            channel->update();
    }
}

bool RSoundManager::play(int index, const RRef<RSoundData>& sound, bool loop, float volume) {
    kq::platform::RecursiveLock guard(m_lock);
    RSoundChannel* target = channel(index);
    return target && target->start(sound, loop, volume);
}

void RSoundManager::stopChannel(int index, std::uint32_t milliseconds) {
    kq::platform::RecursiveLock guard(m_lock);
    if (RSoundChannel* target = channel(index))
        target->fadeOutAndStop(milliseconds);
}

void RSoundManager::pauseBgm() {
    kq::platform::RecursiveLock guard(m_lock);
    if (RSoundChannel* music = m_channels[0])
        music->pause();
}

void RSoundManager::resumeBgm() {
    kq::platform::RecursiveLock guard(m_lock);
    if (RSoundChannel* music = m_channels[0])
        music->resume();
}

// The index stays free only as long as no other thread can start a sound there, so a caller that
// searches and then plays must hold lock() across both calls.
int RSoundManager::findFreeChannel(int first, int count) const {
    kq::platform::RecursiveLock guard(m_lock);
    const ChannelRange range = clampRange(first, count);
    for (int index = range.begin; index < range.end; ++index) {
        if (m_channels[index] && !m_channels[index]->sound())
            return index;
    }
    return -1;
}

int RSoundManager::countFreeChannels(int first, int count) const {
    kq::platform::RecursiveLock guard(m_lock);
    const ChannelRange range = clampRange(first, count);
    int free = 0;
    for (int index = range.begin; index < range.end; ++index) {
        if (m_channels[index] && !m_channels[index]->sound())
            ++free;
    }
    return free;
}

int RSoundManager::findChannelOfSound(const RSoundData* sound) const {
    kq::platform::RecursiveLock guard(m_lock);
    if (!sound)
        return -1;
    // Counting down makes the highest index win. If channels 4 and 9 play the sound and 9 began
    // 0.01 s ago, 9 has 0 whole frames and is skipped, so the result is 4.
    for (int index = CHANNEL_COUNT - 1; index >= 0; --index) {
        const RSoundChannel* candidate = m_channels[index];
        if (candidate && candidate->sound() == sound && playFrames(*candidate) != 0)
            return index;
    }
    return -1;
}

std::vector<RSoundChannel*> RSoundManager::collectBusyChannels(int first, int count) const {
    kq::platform::RecursiveLock guard(m_lock);
    const ChannelRange range = clampRange(first, count);
    std::vector<std::pair<int, RSoundChannel*>> busy;
    for (int index = range.begin; index < range.end; ++index) {
        if (m_channels[index] && m_channels[index]->sound())
            busy.emplace_back(playFrames(*m_channels[index]), m_channels[index]);
    }
    // The play times were read once into the pairs, so the order cannot shift during the sort.
    // Times 30, 45 and 30 on channels 2, 3 and 4 give the order 3, 2, 4.
    std::stable_sort(busy.begin(), busy.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RSoundChannel*> channels;
    channels.reserve(busy.size());
    for (const auto& entry : busy)
        channels.push_back(entry.second);
    return channels;
}

void RSoundManager::stopAll() {
    recordCall("RSoundManager::stopAll");
    kq::platform::RecursiveLock guard(m_lock);
    for (RSoundChannel* channel : m_updateList) {
        if (channel && channel->isInitialised())
            channel->close();
    }
}

// Voices belong to the engine, so none may outlive it: a channel still playing (shutdown
// without stopAll) is stopped first.
void RSoundManager::shutdown() {
    recordCall("RSoundManager::shutdown");
    kq::platform::RecursiveLock guard(m_lock);
    // Makes a repeated call harmless, such as the destructor's after an explicit shutdown.
    if (!m_ready)
        return;
    destroyAudioBehaviors(nullptr);
    for (RSoundChannel* channel : m_channels) {
        if (channel && channel->implementer())
            channel->stopNow();
    }
    releaseXAudio2();
    m_ready = false;
}
