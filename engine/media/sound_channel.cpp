/*
 * Plays one sound at a time through a voice and keeps its volume, fades and play clock. A start
 * binds the sound, makes the voice and sets it going; the regular update then refills the voice
 * and lets go of the sound after its last buffer. The counts on the sound rise while starting and
 * fall together on release. The manager's lock has to be recursive, as methods holding it call
 * others that take it again.
 */
#include "engine/media/sound_channel.h"

#include <algorithm>
#include <mutex>

#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "engine/media/audio_behavior.h"
#include "engine/media/audio_engine.h"
#include "engine/media/sound_manager.h"
#include "engine/media/sound_voice.h"

namespace {
// The sound manager's lock, or no lock while there is no manager.
std::unique_lock<kq::platform::RecursiveMutex> lockManager() {
    RSoundManager* manager = soundManager();
    if (!manager)
        return {};
    return std::unique_lock<kq::platform::RecursiveMutex>(manager->lock());
}

bool playableFormat(std::int32_t formatCode) {
    return formatCode == SOUND_FORMAT_PCM16 || formatCode == SOUND_FORMAT_PCM8 ||
           formatCode == SOUND_FORMAT_MS_ADPCM || formatCode == SOUND_FORMAT_XWMA;
}
} // namespace

RSoundChannel::RSoundChannel() = default;

RSoundChannel::~RSoundChannel() {
    recordCall("RSoundChannel::~RSoundChannel");
    auto guard = lockManager();
    // releaseSound() does nothing while this flag is set, so it is dropped before the stop.
    m_starting = false;
    stopNow();
    destroyVoice();
    m_sound.reset();
    // The behaviours are made with a pointer to this channel, so they must not outlive it.
    destroyAudioBehaviors(this);
    if (RSoundManager* manager = soundManager())
        manager->forgetChannel(this);
}

void RSoundChannel::reset() {
    recordCall("RSoundChannel::reset");
    auto guard = lockManager();
    // Closing marks the channel's behaviours finished, which clearFields() does not do.
    if (m_initialised)
        close();
    clearFields();
    m_initialised = true;
}

void RSoundChannel::close() {
    auto guard = lockManager();
    if (!m_initialised)
        return;
    markBehaviorsFinished(this);
    destroyVoice();
    m_sound.reset();
    m_initialised = false;
}

bool RSoundChannel::start(const RRef<RSoundData>& sound, bool loop, float volume) {
    auto guard = lockManager();
    if (!bind(sound))
        return false;
    m_sound = sound;
    // While this is set, releaseSound() and fadeOutAndStop() return at once, so the sound stays
    // bound until its voice is ready. The failure paths clear it first, or their release would do
    // nothing.
    m_starting = true;
    {
        // Taken after the manager's lock, as in releaseSound(); the opposite order on another
        // thread could deadlock.
        kq::platform::RecursiveLock soundGuard(soundDataLock());
        ++sound->m_activePlays;
    }
    m_elapsedSeconds = 0.0f;
    m_startMs = soundClockMilliseconds();
    if (!playableFormat(sound->source().formatCode)) {
        m_starting = false;
        releaseSound();
        return false;
    }
    m_implementer = std::make_unique<XAudio2Implementer>(sound);
    if (!m_implementer->createVoice()) {
        m_implementer.reset();
        m_starting = false;
        // Takes back both the bind count and the play count, which were raised by now.
        releaseSound();
        return false;
    }
    m_implementer->setLoop(loop);
    m_implementer->setVolume(volume);
    m_implementer->start();
    m_baseVolume = volume;
    m_starting = false;
    return true;
}

bool RSoundChannel::bind(const RRef<RSoundData>& sound) {
    if (!sound || !sound->source().data)
        return false;
    // Comes after the check, so a refused sound leaves the one playing alone.
    stopNow();
    {
        kq::platform::RecursiveLock soundGuard(soundDataLock());
        ++sound->m_boundCount;
    }
    sound->acquirePlaySlot();
    m_elapsedSeconds = 0.0f;
    m_startMs = soundClockMilliseconds();
    return true;
}

void RSoundChannel::update() {
    auto guard = lockManager();
    if (!m_implementer)
        return;
    m_implementer->refill();
    switch (m_implementer->takeEndState()) {
    case XAudio2Implementer::END_LAST_BUFFER:
        destroyVoice();
        releaseSound();
        break;
    case XAudio2Implementer::END_LOOPED_COPY:
        // Each loop pass restarts the clock, so elapsedSeconds() tells the time within the current
        // pass.
        m_elapsedSeconds = 0.0f;
        m_startMs = soundClockMilliseconds();
        break;
    default:
        break;
    }
}

// Adds the running stretch to those that pause() stored: paused at 2.5 s and resumed for 1.5 s
// gives 4.0. While paused only the stored part counts, since m_startMs is 0 then.
float RSoundChannel::elapsedSeconds() const {
    auto guard = lockManager();
    if (!m_sound || m_paused)
        return m_elapsedSeconds;
    return static_cast<float>(soundClockMilliseconds() - m_startMs) / 1000.0f + m_elapsedSeconds;
}

void RSoundChannel::fadeOutAndStop(std::uint32_t milliseconds) {
    auto guard = lockManager();
    if (!m_sound || m_starting || m_stopping)
        return;
    // Turns away a second fade-out until releaseSound() clears it.
    m_stopping = true;
    const std::uint32_t duration = std::max(milliseconds, MIN_FADE_MILLISECONDS);
    fadeVolume(0.0f, duration);
    auto* stop = new RAudioBehavior_stop(this);
    // The stop waits as long as the fade lasts, so the sound is cut once it has faded. The delay
    // is signed, hence the limit at INT32_MAX.
    stop->setDelay(static_cast<std::int32_t>(std::min<std::uint32_t>(duration, INT32_MAX)));
    RAudioBehavior::link(stop);
}

void RSoundChannel::stopNow() {
    if (!m_sound)
        return;
    auto guard = lockManager();
    if (m_implementer) {
        m_implementer->stopAndFlush();
        destroyVoice();
    }
    releaseSound();
    if (isMainThread())
        update();
}

void RSoundChannel::setVolume(float volume) {
    auto guard = lockManager();
    if (!m_sound)
        return;
    m_baseVolume = volume;
    // During a fade the fade's level goes on being heard and the new volume is just stored as the
    // base.
    applyVolume(m_fadeActive ? m_fadeLevel : volume);
}

void RSoundChannel::setFadeLevel(float level) {
    auto guard = lockManager();
    m_fadeLevel = level;
    // Without an active fade the level is only stored, and the base volume is applied again.
    applyVolume(m_fadeActive ? level : m_baseVolume);
}

void RSoundChannel::fadeVolume(float target, std::uint32_t milliseconds) {
    auto guard = lockManager();
    if (milliseconds == 0) {
        setVolume(target);
        return;
    }
    // From the level heard now: during another fade that is its level, not its target.
    const float from = m_fadeActive ? m_fadeLevel : m_baseVolume;
    RAudioBehavior::link(new RAudioBehavior_fade(this, from, target, milliseconds));
}

void RSoundChannel::releaseSound() {
    auto guard = lockManager();
    if (!m_sound || m_starting)
        return;
    // Fades and delayed stops linked for this sound must not act on the next one played here.
    markBehaviorsFinished(this);
    {
        kq::platform::RecursiveLock soundGuard(soundDataLock());
        // Both counts stop at 0, even for a release without its bind.
        m_sound->m_boundCount = std::max(m_sound->m_boundCount - 1, 0);
        m_sound->m_activePlays = std::max(m_sound->m_activePlays - 1, 0);
    }
    m_paused = false;
    m_elapsedSeconds = 0.0f;
    m_startMs = 0;
    // Dropped after the counts, which live in the sound, as this may be its last reference.
    m_sound.reset();
    m_stopping = false;
}

void RSoundChannel::pause() {
    auto guard = lockManager();
    if (!m_sound || m_paused)
        return;
    m_paused = true;
    // Stores the stretch since the start or the last resume, which keeps the time spent paused out
    // of the clock.
    m_elapsedSeconds += static_cast<float>(soundClockMilliseconds() - m_startMs) / 1000.0f;
    m_startMs = 0;
    if (m_implementer)
        m_implementer->pause();
}

void RSoundChannel::resume() {
    auto guard = lockManager();
    if (!m_sound || !m_paused)
        return;
    m_paused = false;
    m_startMs = soundClockMilliseconds();
    if (m_implementer)
        m_implementer->resume();
}

void RSoundChannel::beginFade(const RAudioBehavior_fade* fade) {
    m_fade = fade;
    m_fadeActive = true;
}

void RSoundChannel::endFade(const RAudioBehavior_fade* fade) {
    // Only the latest fade may end the fading state: once a second has begun, the late end of the
    // first is ignored.
    if (m_fade != fade)
        return;
    m_fade = nullptr;
    m_fadeActive = false;
}

bool RSoundChannel::isLooping() const {
    return m_implementer && m_implementer->loop();
}

void RSoundChannel::destroyVoice() {
    m_implementer.reset();
}

void RSoundChannel::applyVolume(float volume) {
    // Without a voice nothing is heard, but the callers have already stored the level.
    if (m_implementer)
        m_implementer->setVolume(volume);
}

void RSoundChannel::clearFields() {
    m_starting = false;
    m_stopping = false;
    m_fadeActive = false;
    m_fade = nullptr;
    m_paused = false;
    m_sound.reset();
    // A fade begun before a volume is set runs from this level.
    m_baseVolume = 1.0f;
    m_fadeLevel = 1.0f;
    m_elapsedSeconds = 0.0f;
    m_startMs = 0;
    m_implementer.reset();
}
