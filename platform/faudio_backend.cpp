// The audio output over FAudio, which opens the sound device through SDL2 (SDL_AUDIODRIVER
// chooses the driver; "dummy" runs without a device).
#include <FAudio.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/audio_backend.h"

namespace kq::platform {
namespace {

// FAudio's callback record first, so FAudio's pointer to it is a pointer to the bridge.
struct FAudioCallbackBridge {
    FAudioVoiceCallback table;
    // Not owned; it must stay alive until the voice is destroyed, because ends may be reported
    // until then.
    AudioVoiceCallback* target;
};

// Passes FAudio's buffer end on to the target. The second argument is the buffer's context, which
// submit leaves null, so the target is not told which buffer ended.
void FAUDIOCALL bridgeBufferEnd(FAudioVoiceCallback* callback, void*) {
    reinterpret_cast<FAudioCallbackBridge*>(callback)->target->onBufferEnd();
}
// These empty handlers fill the table slots for events that AudioVoiceCallback does not report.
void FAUDIOCALL ignoreBufferEvent(FAudioVoiceCallback*, void*) {}
void FAUDIOCALL ignoreStreamEnd(FAudioVoiceCallback*) {}
void FAUDIOCALL ignoreVoiceError(FAudioVoiceCallback*, void*, uint32_t) {}
void FAUDIOCALL ignorePassEnd(FAudioVoiceCallback*) {}
void FAUDIOCALL ignorePassStart(FAudioVoiceCallback*, uint32_t) {}

// Builds text such as "FAudioCreate failed with 0x00000005 (no device)". The part in brackets is
// SDL's last error, which SDL keeps until it is replaced or cleared, so it may stem from an
// earlier call.
std::string faudioError(const char* call, std::uint32_t code) {
    char text[160];
    std::snprintf(text, sizeof text, "%s failed with 0x%08X", call, static_cast<unsigned>(code));
    std::string message = text;
    const char* device = SDL_GetError();
    if (device && device[0] != '\0')
        message += std::string(" (") + device + ")";
    return message;
}

// Size of a wave format record with its extension; 0 when the bytes do not hold one.
std::size_t waveFormatSize(std::span<const std::uint8_t> format) {
    if (format.size() == 16)
        return 16;
    if (format.size() < 18)
        return 0;
    // The extension size is little-endian: bytes 22 and 0 mean 22, so the record takes 40 bytes.
    // Given only 30 bytes the result is 0; bytes beyond the record are ignored.
    const std::size_t extension = format[16] | (format[17] << 8);
    return 18 + extension <= format.size() ? 18 + extension : 0;
}

// Owns one FAudio source voice and the bridge its callbacks run through. Its calls go straight to
// FAudio and do not take the backend's lock.
class FAudioVoiceHandle final : public AudioVoice {
public:
    FAudioVoiceHandle(FAudioSourceVoice* voice, std::unique_ptr<FAudioCallbackBridge> bridge)
        : m_voice(voice), m_bridge(std::move(bridge)) {}

    // Runs before the members are destroyed, so the bridge still exists while FAudio reports the
    // last buffer ends.
    ~FAudioVoiceHandle() override { FAudioVoice_DestroyVoice(m_voice); }

    void submit(const AudioBuffer& buffer) override {
        // The zeroed fields matter: a play begin and length of 0 select the whole buffer.
        FAudioBuffer record{};
        record.AudioBytes = buffer.size;
        record.pAudioData = buffer.bytes;
        record.LoopBegin = buffer.loopBegin;
        record.LoopLength = buffer.loopLength;
        // Passed through unchanged, since AUDIO_LOOP_INFINITE has the same value, 255, as FAudio's
        // own endless count.
        record.LoopCount = buffer.loopCount;
        FAudioSourceVoice_SubmitSourceBuffer(m_voice, &record, nullptr);
    }
    void start() override { FAudioSourceVoice_Start(m_voice, 0, FAUDIO_COMMIT_NOW); }
    void stop() override { FAudioSourceVoice_Stop(m_voice, 0, FAUDIO_COMMIT_NOW); }
    void flush() override { FAudioSourceVoice_FlushSourceBuffers(m_voice); }
    std::uint32_t buffersQueued() override {
        FAudioVoiceState state{};
        // The flag spares FAudio from working out the samples played, as only the queue length is
        // wanted.
        FAudioSourceVoice_GetState(m_voice, &state, FAUDIO_VOICE_NOSAMPLESPLAYED);
        return state.BuffersQueued;
    }
    void setVolume(float volume) override {
        FAudioVoice_SetVolume(m_voice, volume, FAUDIO_COMMIT_NOW);
    }

private:
    FAudioSourceVoice* m_voice;
    std::unique_ptr<FAudioCallbackBridge> m_bridge; // read by FAudio until the voice is gone
};

// One mutex guards the engine, the mastering voice and the error text. The two pointers are either
// both set or both null, so testing m_engine is enough.
class FAudioBackend final : public AudioBackend {
public:
    ~FAudioBackend() override { releaseEngine(); }

    bool createEngine() override {
        std::lock_guard guard(m_lock);
        // A repeated call succeeds and keeps the existing engine.
        if (m_engine)
            return true;
        // Both objects are built in locals and stored only when both exist. If the mastering voice
        // fails, the engine is released and a later call can start afresh.
        FAudio* engine = nullptr;
        std::uint32_t code = FAudioCreate(&engine, 0, FAUDIO_DEFAULT_PROCESSOR);
        if (code != 0) {
            m_error = faudioError("FAudioCreate", code);
            return false;
        }
        FAudioMasteringVoice* master = nullptr;
        code = FAudio_CreateMasteringVoice(engine, &master, FAUDIO_DEFAULT_CHANNELS,
                                           FAUDIO_DEFAULT_SAMPLERATE, 0, 0, nullptr);
        if (code != 0) {
            m_error = faudioError("FAudio_CreateMasteringVoice", code);
            FAudio_Release(engine);
            return false;
        }
        m_engine = engine;
        m_master = master;
        return true;
    }

    void releaseEngine() override {
        std::lock_guard guard(m_lock);
        if (!m_engine)
            return;
        // The mastering voice belongs to the engine, so it has to go first.
        FAudioVoice_DestroyVoice(m_master);
        FAudio_Release(m_engine);
        m_master = nullptr;
        m_engine = nullptr;
    }

    std::unique_ptr<AudioVoice> createVoice(std::span<const std::uint8_t> format,
                                            AudioVoiceCallback& callback) override {
        std::lock_guard guard(m_lock);
        if (!m_engine) {
            m_error = "no audio engine";
            return nullptr;
        }
        const std::size_t size = waveFormatSize(format);
        if (size == 0) {
            m_error = "wave format record of " + std::to_string(format.size()) + " bytes";
            return nullptr;
        }
        // FAudio reads the extension size of every format, so a 16-byte record gets one of 0.
        std::vector<std::uint8_t> record(std::max<std::size_t>(size, 18), 0);
        // Copies just the record; for a 16-byte format the two bytes after it stay 0 and serve as
        // the extension size.
        std::memcpy(record.data(), format.data(), size);
        // On the heap because FAudio keeps the address of the table: moving the unique_ptr into
        // the handle leaves the bridge where it is.
        auto bridge = std::make_unique<FAudioCallbackBridge>();
        // The order follows the fields of FAudioVoiceCallback, with the buffer end first. The
        // first three share a signature, so swapping them would still compile but lose the buffer
        // ends.
        bridge->table = {&bridgeBufferEnd, &ignoreBufferEvent, &ignoreBufferEvent,
                         &ignoreStreamEnd, &ignoreVoiceError,  &ignorePassEnd,
                         &ignorePassStart};
        bridge->target = &callback;
        FAudioSourceVoice* voice = nullptr;
        const std::uint32_t code = FAudio_CreateSourceVoice(
            m_engine, &voice, reinterpret_cast<const FAudioWaveFormatEx*>(record.data()), 0,
            FAUDIO_MAX_FREQ_RATIO, &bridge->table, nullptr, nullptr);
        // On failure the bridge is freed with its unique_ptr, as no voice refers to it.
        if (code != 0) {
            m_error = faudioError("FAudio_CreateSourceVoice", code);
            return nullptr;
        }
        return std::make_unique<FAudioVoiceHandle>(voice, std::move(bridge));
    }

    std::string lastError() const override {
        // Returns a copy made under the lock. Successful calls do not clear the text, so it is
        // meaningful only right after a failure.
        std::lock_guard guard(m_lock);
        return m_error;
    }

private:
    // Mutable so that the const lastError can lock it.
    mutable std::mutex m_lock;
    FAudio* m_engine = nullptr;
    FAudioMasteringVoice* m_master = nullptr;
    std::string m_error;
};

} // namespace

std::unique_ptr<AudioBackend> createFAudioBackend() {
    return std::make_unique<FAudioBackend>();
}

} // namespace kq::platform
