#include "engine/media/sound_manager.h"

#include <atomic>

#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "engine/media/sound_channel.h"

namespace {
std::atomic<RSoundManager*> theSoundManager{nullptr};
std::atomic<bool> audioEngineReady{false};

bool validIndex(int index) {
    return index >= 0 && index < RSoundManager::CHANNEL_COUNT;
}
} // namespace

RSoundManager* soundManager() {
    return theSoundManager.load();
}

bool initXAudio2() {
    recordCall("initXAudio2");
    audioEngineReady.store(true);
    return true;
}

void releaseXAudio2() {
    audioEngineReady.store(false);
}

bool isXAudio2Ready() {
    return audioEngineReady.load();
}

RSoundManager::RSoundManager() {
    recordCall("RSoundManager::RSoundManager");
    theSoundManager.store(this);
}

RSoundManager::~RSoundManager() {
    recordCall("RSoundManager::~RSoundManager");
    shutdown();
    RSoundManager* self = this;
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
    const std::uint32_t now = currentMilliseconds();
    for (RSoundChannel* channel : m_updateList) {
        if (channel)
            channel->runPendingStop(now);
    }
}

void RSoundManager::updateFromWorker() {
    recordCall("RSoundManager::updateFromWorker");
    // Channels change on the main thread only; on the worker this pass only waits for the lock.
    kq::platform::RecursiveLock guard(m_lock);
}

void RSoundManager::stopAll() {
    recordCall("RSoundManager::stopAll");
    kq::platform::RecursiveLock guard(m_lock);
    for (RSoundChannel* channel : m_updateList) {
        if (channel && channel->isInitialised())
            channel->close();
    }
}

void RSoundManager::shutdown() {
    recordCall("RSoundManager::shutdown");
    kq::platform::RecursiveLock guard(m_lock);
    if (!m_ready)
        return;
    releaseXAudio2();
    m_ready = false;
}
