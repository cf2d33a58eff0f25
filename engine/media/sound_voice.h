// The voice of one playing sound: the source voice the audio engine plays it through and the
// buffer-end callback that tells the channel when to queue another copy or free itself. Owned by
// its channel; the callback may run on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "engine/media/sound_data.h"
#include "engine/media/sound_source_info.h"
#include "platform/audio_backend.h"

class XAudio2Implementer final : public kq::platform::AudioVoiceCallback {
public:
    // What the buffer-end callback leaves for the channel's update.
    enum EndState : std::int32_t { END_NONE = 0, END_LAST_BUFFER = 1, END_LOOPED_COPY = 2 };
    // voiceState: nothing queued, playing, paused.
    enum VoiceState : std::int32_t { VOICE_STOPPED = 0, VOICE_PLAYING = 1, VOICE_PAUSED = 2 };

    explicit XAudio2Implementer(const RRef<RSoundData>& sound);
    // Destroys the voice first, so no callback runs on a destroyed implementer.
    ~XAudio2Implementer();
    XAudio2Implementer(const XAudio2Implementer&) = delete;
    XAudio2Implementer& operator=(const XAudio2Implementer&) = delete;

    // Destroys a previous voice, clears the state and creates the source voice for the sound's
    // kind of data. False without the engine, for a kind the engine cannot be fed, or when the
    // engine refuses the format.
    bool createVoice();
    void destroyVoice();
    // From stopped: queues the sound's data (twice when looping) and starts; from paused:
    // starts again; while playing: nothing.
    void start();
    // Stops, counts the queued buffers as ends to ignore and flushes them; voiceState 0.
    void stopAndFlush();
    // Queues one more copy when a looped copy ended since the last refill.
    void refill();
    void pause();
    void resume();
    void setVolume(float volume);
    // The end state since the last call, cleared in the same atomic step.
    std::int32_t takeEndState();

    void setLoop(bool loop) { m_loop.store(loop); }
    bool loop() const { return m_loop.load(); }
    bool hasVoice() const { return m_voice != nullptr; }
    bool isPaused() const { return m_paused; }
    std::int32_t voiceState() const { return m_voiceState; }
    std::int32_t skipCount() const { return m_skipCount.load(); }
    // Buffers the engine still holds for the voice; 0 without one.
    std::uint32_t buffersQueued() { return m_voice ? m_voice->buffersQueued() : 0; }

    // Audio thread (or any other): a submitted buffer was played to its end or flushed.
    void onBufferEnd() override;

private:
    bool createSourceVoice();
    void submitBuffer();

    RRef<RSoundData> m_sound;
    // The record the voice was made for; it keeps the queued sample bytes alive.
    SoundSourceInfo m_source;
    std::unique_ptr<kq::platform::AudioVoice> m_voice;
    std::atomic<bool> m_loop{false};
    bool m_paused = false;
    std::atomic<std::int32_t> m_needData{0};
    std::atomic<std::int32_t> m_skipCount{0};
    std::atomic<std::int32_t> m_endState{END_NONE};
    std::int32_t m_voiceState = VOICE_STOPPED;
};
