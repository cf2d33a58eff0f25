#include "engine/media/sound_data.h"

#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"

kq::platform::RecursiveMutex& soundDataLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

// Lock order: the manager's lock, then the sound-data lock (as the channels take them).
void RSoundData::stop(std::uint32_t fadeMilliseconds, bool immediate) {
    RSoundManager* manager = soundManager();
    if (!manager)
        return;
    kq::platform::RecursiveLock managerGuard(manager->lock());
    if (activePlays() <= 0)
        return;
    const RRef<RSoundData> keepAlive(this); // a channel may hold the last other reference
    for (int index = 0; index < RSoundManager::CHANNEL_COUNT; ++index) {
        RSoundChannel* channel = manager->channel(index);
        if (!channel || channel->sound() != this)
            continue;
        if (immediate)
            channel->stopNow();
        else
            channel->fadeOutAndStop(fadeMilliseconds);
    }
}

std::int32_t RSoundData::boundCount() const {
    kq::platform::RecursiveLock guard(soundDataLock());
    return m_boundCount;
}

std::int32_t RSoundData::activePlays() const {
    kq::platform::RecursiveLock guard(soundDataLock());
    return m_activePlays;
}

std::int32_t RSoundData::maxPlays() const {
    kq::platform::RecursiveLock guard(soundDataLock());
    return m_maxPlays;
}
