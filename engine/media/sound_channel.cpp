#include "engine/media/sound_channel.h"

#include <algorithm>
#include <mutex>

#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "engine/media/sound_manager.h"

namespace {
// The sound manager's lock, or no lock while there is no manager.
std::unique_lock<kq::platform::RecursiveMutex> lockManager() {
    RSoundManager* manager = soundManager();
    if (!manager)
        return {};
    return std::unique_lock<kq::platform::RecursiveMutex>(manager->lock());
}
} // namespace

RSoundChannel::RSoundChannel() = default;

RSoundChannel::~RSoundChannel() {
    recordCall("RSoundChannel::~RSoundChannel");
    auto guard = lockManager();
    m_starting = false;
    stopNow();
    m_sound.reset();
    if (RSoundManager* manager = soundManager())
        manager->forgetChannel(this);
}

void RSoundChannel::reset() {
    recordCall("RSoundChannel::reset");
    auto guard = lockManager();
    if (m_initialised)
        close();
    clearFields();
    m_initialised = true;
}

void RSoundChannel::close() {
    auto guard = lockManager();
    if (!m_initialised)
        return;
    m_stopPending = false;
    m_sound.reset();
    m_initialised = false;
}

bool RSoundChannel::start(const RRef<RSoundData>& sound, bool loop, float volume) {
    auto guard = lockManager();
    if (!bind(sound))
        return false;
    m_sound = sound;
    m_starting = true;
    {
        kq::platform::RecursiveLock soundGuard(soundDataLock());
        ++sound->m_activePlays;
    }
    m_elapsedSeconds = 0.0f;
    m_startMs = currentMilliseconds();
    // The output voice belongs to the audio engine: without it nothing can play.
    if (!isXAudio2Ready()) {
        m_starting = false;
        releaseSound();
        return false;
    }
    m_loop = loop;
    m_baseVolume = volume;
    m_starting = false;
    return true;
}

bool RSoundChannel::bind(const RRef<RSoundData>& sound) {
    if (!sound)
        return false;
    stopNow();
    {
        kq::platform::RecursiveLock soundGuard(soundDataLock());
        ++sound->m_boundCount;
    }
    m_elapsedSeconds = 0.0f;
    m_startMs = currentMilliseconds();
    return true;
}

void RSoundChannel::stopNow() {
    if (!m_sound)
        return;
    auto guard = lockManager();
    releaseSound();
}

void RSoundChannel::fadeOutAndStop(std::uint32_t milliseconds) {
    auto guard = lockManager();
    if (!m_sound || m_starting || m_stopping)
        return;
    m_stopping = true;
    m_stopPending = true;
    m_stopDueMs = currentMilliseconds() + std::max(milliseconds, MIN_FADE_MILLISECONDS);
}

void RSoundChannel::runPendingStop(std::uint32_t now) {
    auto guard = lockManager();
    if (m_stopPending && static_cast<std::int32_t>(now - m_stopDueMs) >= 0)
        stopNow();
}

void RSoundChannel::releaseSound() {
    auto guard = lockManager();
    if (!m_sound || m_starting)
        return;
    m_stopPending = false;
    {
        kq::platform::RecursiveLock soundGuard(soundDataLock());
        m_sound->m_boundCount = std::max(m_sound->m_boundCount - 1, 0);
        m_sound->m_activePlays = std::max(m_sound->m_activePlays - 1, 0);
    }
    m_paused = false;
    m_elapsedSeconds = 0.0f;
    m_startMs = 0;
    m_sound.reset();
    m_stopping = false;
}

void RSoundChannel::clearFields() {
    m_starting = false;
    m_stopping = false;
    m_fadeActive = false;
    m_paused = false;
    m_loop = false;
    m_sound.reset();
    m_baseVolume = 1.0f;
    m_fadeLevel = 1.0f;
    m_elapsedSeconds = 0.0f;
    m_startMs = 0;
    m_stopPending = false;
    m_stopDueMs = 0;
}
