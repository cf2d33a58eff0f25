// One output channel of the sound manager: plays one sound at a time. The program entry owns
// sixteen; every change happens under the sound manager's lock.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/media/sound_data.h"

class RSoundChannel {
public:
    // Fades shorter than this are stretched to it.
    static constexpr std::uint32_t MIN_FADE_MILLISECONDS = 16;

    RSoundChannel();
    // Stops and releases the sound it plays.
    ~RSoundChannel();
    RSoundChannel(const RSoundChannel&) = delete;
    RSoundChannel& operator=(const RSoundChannel&) = delete;

    // Closes the channel when initialised, clears every field (volumes 1.0, no sound, not
    // paused) and marks it initialised.
    void reset();
    // Drops the sound without releasing its counters and clears the initialised mark.
    void close();
    // Starts sound, cutting whatever played here at once. False (channel free) without a
    // sound or without the audio engine.
    bool start(const RRef<RSoundData>& sound, bool loop, float volume);
    // Releases the sound at once.
    void stopNow();
    // Marks the channel stopping and releases the sound max(milliseconds, 16) ms later; ignored
    // while a start or another fade-out runs.
    void fadeOutAndStop(std::uint32_t milliseconds);
    // Runs a fade-out's stop once it is due (now: the millisecond clock).
    void runPendingStop(std::uint32_t now);
    // Lowers the sound's counters, clears the play clock and drops the sound.
    void releaseSound();

    bool isInitialised() const { return m_initialised; }
    bool isStopping() const { return m_stopping; }
    bool isPaused() const { return m_paused; }
    bool isLooping() const { return m_loop; }
    RSoundData* sound() const { return m_sound.get(); }
    float baseVolume() const { return m_baseVolume; }
    float fadeLevel() const { return m_fadeLevel; }
    float elapsedSeconds() const { return m_elapsedSeconds; }

private:
    bool bind(const RRef<RSoundData>& sound);
    void clearFields();

    bool m_initialised = false;
    bool m_starting = false; // while set, releaseSound and fadeOutAndStop do nothing
    bool m_stopping = false;
    bool m_fadeActive = false;
    bool m_paused = false;
    bool m_loop = false;
    RRef<RSoundData> m_sound;
    float m_baseVolume = 1.0f;
    float m_fadeLevel = 1.0f;
    float m_elapsedSeconds = 0.0f;
    std::uint32_t m_startMs = 0;
    bool m_stopPending = false;
    std::uint32_t m_stopDueMs = 0;
};
