/*
 * Simulates an audio engine by bookkeeping alone. createVoice appends a slot and hands out a Voice
 * that knows only the backend and its id; each Voice call locks the backend, logs itself and
 * changes the slot's record. Buffers end only when a test calls endBuffer or reportFlushedEnds, or
 * when a voice is destroyed with flushed ends still owed. Slots are never removed, so ids stay
 * valid and records can be read after their voices are gone.
 */
#include "platform/recording_audio_backend.h"

#include <algorithm>

namespace kq::platform {

class RecordingAudioBackend::Voice final : public AudioVoice {
public:
    Voice(RecordingAudioBackend& backend, int id) : m_backend(backend), m_id(id) {}
    ~Voice() override { m_backend.destroyVoice(m_id); }

    void submit(const AudioBuffer& buffer) override {
        std::lock_guard guard(m_backend.m_lock);
        m_backend.log("submit", m_id);
        VoiceRecord& record = m_backend.slot(m_id)->record;
        record.submissions.push_back(buffer);
        // The count goes up before the comparison, so the new buffer is included: with 2 queued
        // and a maximum of 2, both become 3.
        record.maxQueued = std::max(record.maxQueued, ++record.queued);
    }
    void start() override {
        change("start", [](VoiceRecord& r) { r.started = true; });
    }
    void stop() override {
        change("stop", [](VoiceRecord& r) { r.started = false; });
    }
    // Moves the whole queue into the owed ends without calling back: 3 queued buffers become 0
    // queued and 3 more in flushedEnds, reported later by reportFlushedEnds or destroyVoice.
    void flush() override {
        change("flush", [](VoiceRecord& r) {
            r.flushedEnds += r.queued;
            r.queued = 0;
        });
    }
    std::uint32_t buffersQueued() override {
        std::lock_guard guard(m_backend.m_lock);
        m_backend.log("buffersQueued", m_id);
        return m_backend.slot(m_id)->record.queued;
    }
    void setVolume(float volume) override {
        change("setVolume", [volume](VoiceRecord& r) { r.volume = volume; });
    }

private:
    // Shared path of the simple calls: the log entry and the change happen under one lock, so a
    // test never sees one without the other.
    template <typename Change> void change(const char* call, Change&& apply) {
        std::lock_guard guard(m_backend.m_lock);
        m_backend.log(call, m_id);
        apply(m_backend.slot(m_id)->record);
    }

    RecordingAudioBackend& m_backend;
    int m_id;
};

bool RecordingAudioBackend::createEngine() {
    std::lock_guard guard(m_lock);
    log("createEngine", 0);
    if (m_refuseEngine) {
        m_error = m_engineError;
        return false;
    }
    m_engine = true;
    return true;
}

void RecordingAudioBackend::releaseEngine() {
    std::lock_guard guard(m_lock);
    log("releaseEngine", 0);
    m_engine = false;
}

std::unique_ptr<AudioVoice> RecordingAudioBackend::createVoice(std::span<const std::uint8_t> format,
                                                               AudioVoiceCallback& callback) {
    std::lock_guard guard(m_lock);
    // An engine must exist first; a refused voice takes no slot and uses up no id.
    if (!m_engine || m_refuseVoices || format.size() < 16) {
        log("createVoice refused", 0);
        m_error = !m_engine ? "no audio engine" : "voice refused by the test";
        return nullptr;
    }
    // Ids are the index plus one, which keeps 0 free for log entries without a voice and for "no
    // voice".
    const int id = static_cast<int>(m_voices.size()) + 1;
    log("createVoice", id);
    Slot created;
    created.record.id = id;
    created.record.format.assign(format.begin(), format.end());
    // Only the address is kept, so the callback must outlive the voice.
    created.callback = &callback;
    m_voices.push_back(std::move(created));
    return std::make_unique<Voice>(*this, id);
}

std::string RecordingAudioBackend::lastError() const {
    std::lock_guard guard(m_lock);
    return m_error;
}

void RecordingAudioBackend::refuseEngine(bool refuse, const std::string& error) {
    std::lock_guard guard(m_lock);
    m_refuseEngine = refuse;
    m_engineError = error;
}

void RecordingAudioBackend::refuseVoices(bool refuse) {
    std::lock_guard guard(m_lock);
    m_refuseVoices = refuse;
}

std::vector<std::string> RecordingAudioBackend::calls() const {
    std::lock_guard guard(m_lock);
    return m_calls;
}

void RecordingAudioBackend::clearCalls() {
    std::lock_guard guard(m_lock);
    m_calls.clear();
}

bool RecordingAudioBackend::engineExists() const {
    std::lock_guard guard(m_lock);
    return m_engine;
}

int RecordingAudioBackend::latestVoice() const {
    std::lock_guard guard(m_lock);
    // Destroyed voices keep their slots, so the size is also the newest id.
    return static_cast<int>(m_voices.size());
}

int RecordingAudioBackend::liveVoices() const {
    std::lock_guard guard(m_lock);
    int live = 0;
    for (const Slot& each : m_voices)
        live += each.record.destroyed ? 0 : 1;
    return live;
}

RecordingAudioBackend::VoiceRecord RecordingAudioBackend::voice(int id) const {
    std::lock_guard guard(m_lock);
    if (id < 1 || id > static_cast<int>(m_voices.size()))
        return {};
    return m_voices[id - 1].record;
}

bool RecordingAudioBackend::endBuffer(int id) {
    std::lock_guard guard(m_lock);
    Slot* ending = slot(id);
    if (!ending || ending->record.destroyed || !ending->record.started ||
        ending->record.queued == 0)
        return false;
    --ending->record.queued;
    ++ending->record.endsReported;
    // Runs with m_lock held, and the mutex is not recursive: the callback must not call the voice
    // or the backend on this thread.
    ending->callback->onBufferEnd();
    return true;
}

int RecordingAudioBackend::reportFlushedEnds(int id) {
    std::lock_guard guard(m_lock);
    Slot* flushed = slot(id);
    if (!flushed || flushed->record.destroyed)
        return 0;
    // Read first, because reporting counts flushedEnds down to 0.
    const int count = static_cast<int>(flushed->record.flushedEnds);
    reportFlushedLocked(*flushed);
    return count;
}

// The caller holds m_lock; the pointer is good only until createVoice grows the vector.
RecordingAudioBackend::Slot* RecordingAudioBackend::slot(int id) {
    if (id < 1 || id > static_cast<int>(m_voices.size()))
        return nullptr;
    return &m_voices[id - 1];
}

void RecordingAudioBackend::log(const std::string& call, int id) {
    m_calls.push_back(id == 0 ? call : call + " " + std::to_string(id));
}

// Like a real engine, ends of flushed buffers that were not reported yet are reported while
// the voice is destroyed, on the destroying thread.
void RecordingAudioBackend::destroyVoice(int id) {
    std::lock_guard guard(m_lock);
    log("destroyVoice", id);
    Slot* destroyed = slot(id);
    // Must come before the callback is cleared, since the owed ends are delivered through it.
    reportFlushedLocked(*destroyed);
    destroyed->record.destroyed = true;
    destroyed->record.started = false;
    destroyed->callback = nullptr;
}

void RecordingAudioBackend::reportFlushedLocked(Slot& flushed) {
    while (flushed.record.flushedEnds > 0) {
        --flushed.record.flushedEnds;
        ++flushed.record.endsReported;
        flushed.callback->onBufferEnd();
    }
}

} // namespace kq::platform
