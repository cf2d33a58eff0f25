// One output channel of the sound manager: plays one sound at a time through a voice of its
// own. The program entry owns sixteen; every change happens under the sound manager's lock.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "engine/media/sound_data.h"

class RAudioBehavior_fade;
class XAudio2Implementer;

class RSoundChannel {
public:
    // Fades shorter than this are stretched to it.
    static constexpr std::uint32_t MIN_FADE_MILLISECONDS = 16;

    RSoundChannel();
    // Stops and releases the sound it plays and destroys its behaviours.
    ~RSoundChannel();
    RSoundChannel(const RSoundChannel&) = delete;
    RSoundChannel& operator=(const RSoundChannel&) = delete;

    // Closes the channel when initialised, clears every field (volumes 1.0, no sound, not
    // paused) and marks it initialised.
    void reset();
    // Destroys the voice and drops the sound without releasing its counters; clears the
    // initialised mark.
    void close();
    // Starts sound at volume, cutting whatever played here at once. Plays the formats 2, 11,
    // 120 and 281; looping keeps two copies of the data queued. False (the channel free) for a
    // sound without data, another format, or no voice (no engine, or the engine refused it).
    bool start(const RRef<RSoundData>& sound, bool loop, float volume);
    // Once per frame: queues a looped copy when one ended, frees the channel when the last
    // buffer ended, and restarts the play clock when a looped copy ended.
    void update();
    // Seconds the sound has played: frozen while paused, 0 while the channel is free.
    float elapsedSeconds() const;
    // Fades to silence over max(milliseconds, 16) ms, then stops; ignored without a sound,
    // during a start and while another fade-out runs.
    void fadeOutAndStop(std::uint32_t milliseconds);
    // Stops, flushes and destroys the voice and releases the sound at once.
    void stopNow();
    // The base volume; audible at once unless a fade drives the level. Needs a sound.
    void setVolume(float volume);
    // The level a fade drives; audible while a fade is active.
    void setFadeLevel(float level);
    // Ramps from the level heard now (the base volume, or a running fade's level) to target
    // over milliseconds (0: at once). The newest fade of a channel drives it.
    void fadeVolume(float target, std::uint32_t milliseconds);
    // Lowers the sound's counters, ends its behaviours, clears the play clock and drops the
    // sound. Nothing during a start.
    void releaseSound();
    // Pause and resume of the sound (the music channel's): the voice stops where it is and the
    // play clock stands still. Pausing twice or resuming when not paused changes nothing.
    void pause();
    void resume();

    // The fade behaviour that drives the level from now on, and its end.
    void beginFade(const RAudioBehavior_fade* fade);
    void endFade(const RAudioBehavior_fade* fade);
    bool isFadeDrivenBy(const RAudioBehavior_fade* fade) const { return m_fade == fade; }

    bool isInitialised() const { return m_initialised; }
    bool isStopping() const { return m_stopping; }
    bool isPaused() const { return m_paused; }
    bool isFadeActive() const { return m_fadeActive; }
    bool isLooping() const;
    RSoundData* sound() const { return m_sound.get(); }
    float baseVolume() const { return m_baseVolume; }
    float fadeLevel() const { return m_fadeLevel; }
    // The voice of the playing sound; null while none exists.
    XAudio2Implementer* implementer() const { return m_implementer.get(); }

private:
    bool bind(const RRef<RSoundData>& sound);
    void destroyVoice();
    void applyVolume(float volume);
    void clearFields();

    bool m_initialised = false;
    bool m_starting = false; // while set, releaseSound and fadeOutAndStop do nothing
    bool m_stopping = false;
    bool m_fadeActive = false;
    const RAudioBehavior_fade* m_fade = nullptr;
    bool m_paused = false;
    RRef<RSoundData> m_sound;
    float m_baseVolume = 1.0f;
    float m_fadeLevel = 1.0f;
    float m_elapsedSeconds = 0.0f;
    std::uint32_t m_startMs = 0;
    std::unique_ptr<XAudio2Implementer> m_implementer;
};
