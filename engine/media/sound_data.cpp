#include "engine/media/sound_data.h"

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_manager.h"

namespace {

// Whole sound files are read with this alignment, whatever heap holds them.
constexpr std::uint32_t SOUND_FILE_ALIGNMENT = 32;

} // namespace

kq::platform::RecursiveMutex& soundDataLock() {
    static kq::platform::RecursiveMutex lock;
    return lock;
}

RMemPool& RSoundData::pool() {
    static RMemPool instance;
    return instance;
}

void RSoundData::setSource(const SoundSourceInfo& source) {
    kq::platform::RecursiveLock guard(soundDataLock());
    m_boundCount = 0;
    m_activePlays = 0;
    m_maxPlays = 1;
    m_source = source;
}

SoundSourceInfo RSoundData::source() const {
    kq::platform::RecursiveLock guard(soundDataLock());
    return m_source;
}

bool RSoundData::loadFromMemBlock(const RRef<RMemBlock>& block, std::int32_t hint,
                                  std::u16string* message) {
    SoundSourceInfo record;
    if (!parseSoundData(block, record, hint, message))
        return false;
    setSource(record);
    return true;
}

bool RSoundData::loadFromFile(std::u16string_view path, RFileLoader* loader,
                              std::u16string* message) {
    kq::platform::RecursiveLock guard(soundDataLock());
    const std::int32_t hint = formatCodeFromPath(path);
    // CWAV sounds belong in the device heap; everything else is music-sized.
    const int heapId = hint == SOUND_FORMAT_CWAV ? DEVICE_HEAP_ID : BGM_HEAP_ID;
    RRef<RMemBlock> file = loader ? loader->read(path, heapId, SOUND_FILE_ALIGNMENT)
                                  : loadFileToMemBlock(path, heapId, SOUND_FILE_ALIGNMENT,
                                                       FILE_ROOT_DATA_ANY, nullptr, nullptr);
    if (!file) {
        if (message)
            *message = u"the file cannot be read";
        return false;
    }
    return loadFromMemBlock(file, hint, message);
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

// Runs inside a channel's bind, under the manager's lock; the sound-data lock is let go before
// the older play is faded, which takes the manager's lock again.
bool RSoundData::acquirePlaySlot() {
    {
        kq::platform::RecursiveLock guard(soundDataLock());
        if (m_activePlays < m_maxPlays)
            return true;
    }
    RSoundManager* manager = soundManager();
    if (!manager)
        return true;
    const int older = manager->findChannelOfSound(this);
    if (older >= 0)
        manager->channel(older)->fadeOutAndStop(RSoundChannel::MIN_FADE_MILLISECONDS);
    return true;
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
