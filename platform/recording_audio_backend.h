// An audio backend for tests: plays nothing, logs every call in order, keeps each voice's
// buffers, lets a test end buffers from any thread and can refuse the engine or its voices.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_backend.h"

namespace kq::platform {

class RecordingAudioBackend final : public AudioBackend {
public:
    struct VoiceRecord {
        int id = 0;                       // 1, 2, 3 ... in creation order
        std::vector<std::uint8_t> format; // the wave format record as given
        std::vector<AudioBuffer> submissions;
        std::uint32_t queued = 0;      // submitted, neither ended nor flushed
        std::uint32_t maxQueued = 0;   // the most ever queued at once
        std::uint32_t flushedEnds = 0; // flushed buffers whose end is still to be reported
        std::uint32_t endsReported = 0;
        bool started = false;
        bool destroyed = false;
        float volume = 1.0f;
    };

    // Voices must be destroyed before the backend.
    ~RecordingAudioBackend() override = default;

    bool createEngine() override;
    void releaseEngine() override;
    std::unique_ptr<AudioVoice> createVoice(std::span<const std::uint8_t> format,
                                            AudioVoiceCallback& callback) override;
    std::string lastError() const override;

    // While set, createEngine fails with error as its reason.
    void refuseEngine(bool refuse, const std::string& error = "engine refused by the test");
    // While set, createVoice fails.
    void refuseVoices(bool refuse);

    // "createEngine", "createVoice 1" (or "createVoice refused"), "submit 1", "start 1",
    // "stop 1", "buffersQueued 1", "flush 1", "setVolume 1", "destroyVoice 1", "releaseEngine"
    // in the order made.
    std::vector<std::string> calls() const;
    void clearCalls();

    bool engineExists() const;
    // Id of the newest voice, 0 before the first.
    int latestVoice() const;
    int liveVoices() const;
    // A copy of voice id's record; an empty record (id 0) for an unknown id.
    VoiceRecord voice(int id) const;

    // Plays the first queued buffer of a started, live voice to its end and reports it, on the
    // calling thread. False when there is none.
    bool endBuffer(int id);
    // Reports the ends of the buffers flushed from voice id; answers how many.
    int reportFlushedEnds(int id);

private:
    class Voice;
    friend class Voice;

    struct Slot {
        VoiceRecord record;
        AudioVoiceCallback* callback = nullptr;
    };

    Slot* slot(int id);
    void log(const std::string& call, int id);
    void destroyVoice(int id);
    void reportFlushedLocked(Slot& slot);

    // Held across every callback, so a destroyed voice's callback is never running.
    mutable std::mutex m_lock;
    bool m_engine = false;
    bool m_refuseEngine = false;
    bool m_refuseVoices = false;
    std::string m_engineError;
    std::string m_error;
    std::vector<std::string> m_calls;
    std::vector<Slot> m_voices;
};

} // namespace kq::platform
