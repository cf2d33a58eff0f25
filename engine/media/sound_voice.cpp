/*
 * Plays one sound through a source voice of the audio engine. createVoice clears the state and
 * picks the voice's format from the kind of data in the sound's record; start then queues that
 * data and runs the voice. onBufferEnd may run on another thread, so it only leaves its results in
 * atomics, which refill and takeEndState read and clear later. Flushing also ends buffers, so
 * stopAndFlush tells the callback how many ends to swallow.
 */
#include "engine/media/sound_voice.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/media/audio_engine.h"

namespace {

// Raises the sound's bound count while a voice is made for it or fed from it.
class VoiceCallBinding {
public:
    // Holds a reference to the sound's own counter, so the sound must outlive the binding. Both
    // changes are made under soundDataLock.
    explicit VoiceCallBinding(std::int32_t& boundCount) : m_boundCount(boundCount) {
        kq::platform::RecursiveLock guard(soundDataLock());
        ++m_boundCount;
    }
    ~VoiceCallBinding() {
        kq::platform::RecursiveLock guard(soundDataLock());
        // Clamped, so a count already at 0 stays there instead of going negative.
        m_boundCount = std::max(m_boundCount - 1, 0);
    }
    VoiceCallBinding(const VoiceCallBinding&) = delete;
    VoiceCallBinding& operator=(const VoiceCallBinding&) = delete;

private:
    std::int32_t& m_boundCount;
};

// The engine's own limits on a voice, checked again here for records made in memory.
constexpr int MAX_VOICE_CHANNELS = 8;
constexpr std::int32_t MIN_VOICE_RATE = 1000;
constexpr std::int32_t MAX_VOICE_RATE = 200000;
// The largest buffer the engine takes in one submission.
constexpr std::uint32_t MAX_VOICE_BUFFER_BYTES = 0x80000000u;

// Writes byte by byte, low byte first, so the result does not depend on the host's byte order or
// on alignment.
void putLittle16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLittle32(std::uint8_t* at, std::uint32_t value) {
    putLittle16(at, value);
    putLittle16(at + 2, value >> 16);
}

// The wave format of decoded 16-bit PCM: tag 1, the record's channels and rate, no extension.
std::array<std::uint8_t, 18> decodedPcmFormat(const SoundSourceInfo& source) {
    std::array<std::uint8_t, 18> format{};
    const std::uint32_t channels = source.channels;
    const std::uint32_t rate = static_cast<std::uint32_t>(source.sampleRate);
    putLittle16(&format[0], 1);
    putLittle16(&format[2], channels);
    putLittle32(&format[4], rate);
    // Bytes per second, then bytes per sample frame below: stereo at 48000 Hz gives 192000 and 4.
    // The limits checked before the call keep the product at 3200000 or less, well inside 32 bits.
    putLittle32(&format[8], channels * rate * 2);
    putLittle16(&format[12], channels * 2);
    putLittle16(&format[14], 16);
    putLittle16(&format[16], 0);
    return format;
}

} // namespace

XAudio2Implementer::XAudio2Implementer(const RRef<RSoundData>& sound) : m_sound(sound) {}

XAudio2Implementer::~XAudio2Implementer() {
    destroyVoice();
}

bool XAudio2Implementer::createVoice() {
    // The old voice goes before the flags are cleared, so an end it reports while being destroyed
    // is wiped too. The loop flag is also cleared, so setLoop has to follow createVoice.
    destroyVoice();
    m_paused = false;
    m_loop.store(false);
    m_needData.store(0);
    m_skipCount.store(0);
    m_endState.store(END_NONE);
    m_voiceState = VOICE_STOPPED;
    return createSourceVoice();
}

void XAudio2Implementer::destroyVoice() {
    m_voice.reset();
}

bool XAudio2Implementer::createSourceVoice() {
    kq::platform::AudioBackend* engine = audioEngine();
    if (!engine || !m_sound)
        return false;
    VoiceCallBinding binding(m_sound->m_boundCount);
    m_source = m_sound->source();
    if (!m_source.data || m_source.data->size() == 0 ||
        m_source.data->size() > MAX_VOICE_BUFFER_BYTES)
        return false;
    switch (m_source.kind) {
    case SOUND_KIND_RIFF_FORMAT: {
        // The file's own "fmt " body is the format; the loader checked it.
        if (!m_source.file)
            return false;
        const std::uint8_t* file = m_source.file->data();
        const std::optional<RiffChunk> fmt =
            findRiffChunk(file, file + m_source.file->size(), "fmt ");
        if (!fmt)
            return false;
        m_voice = engine->createVoice(std::span(fmt->body, fmt->size), *this);
        break;
    }
    case SOUND_KIND_DECODED_PCM16: {
        // Ogg Vorbis and XWMA sounds arrive here, decoded when they were loaded.
        if (m_source.channels < 1 || m_source.channels > MAX_VOICE_CHANNELS ||
            m_source.sampleRate < MIN_VOICE_RATE || m_source.sampleRate > MAX_VOICE_RATE)
            return false;
        const std::array<std::uint8_t, 18> format = decodedPcmFormat(m_source);
        m_voice = engine->createVoice(format, *this);
        break;
    }
    default:
        // Undecoded XWMA and the console formats: this engine has no decoder for them.
        return false;
    }
    // A refused voice must not leave the record holding the sample bytes.
    if (!m_voice)
        m_source.reset();
    return m_voice != nullptr;
}

void XAudio2Implementer::submitBuffer() {
    VoiceCallBinding binding(m_sound->m_boundCount);
    kq::platform::AudioBuffer buffer;
    buffer.bytes = m_source.data->data();
    buffer.size = m_source.data->size();
    // loopEnd is exclusive: 1000 to 5000 gives begin 1000 and length 4000. An empty, reversed or
    // negative range is ignored and the buffer is submitted without a loop.
    if (m_source.hasLoop && m_source.loopStart >= 0 && m_source.loopEnd > m_source.loopStart) {
        buffer.loopBegin = static_cast<std::uint32_t>(m_source.loopStart);
        buffer.loopLength = static_cast<std::uint32_t>(m_source.loopEnd - m_source.loopStart);
        buffer.loopCount = kq::platform::AUDIO_LOOP_INFINITE;
    }
    m_voice->submit(buffer);
}

void XAudio2Implementer::start() {
    if (!m_voice)
        return;
    switch (m_voiceState) {
    case VOICE_STOPPED:
        submitBuffer();
        // With two copies queued, the second plays on when the first ends, which gives refill that
        // long to queue the next one without a gap.
        if (m_loop.load())
            submitBuffer();
        m_voice->start();
        m_voiceState = VOICE_PLAYING;
        break;
    // The buffers queued before the pause are still there, so submitting again would play the
    // sound an extra time.
    case VOICE_PAUSED:
        m_voice->start();
        m_voiceState = VOICE_PLAYING;
        break;
    default:
        break;
    }
}

void XAudio2Implementer::stopAndFlush() {
    if (!m_voice)
        return;
    m_voice->stop();
    // Added rather than stored, because ends from an earlier flush may still be outstanding. With
    // two copies queued the count rises by 2, and the next two onBufferEnd calls return early.
    m_skipCount.fetch_add(static_cast<std::int32_t>(m_voice->buffersQueued()));
    m_voice->flush();
    m_voiceState = VOICE_STOPPED;
}

void XAudio2Implementer::refill() {
    // Read and cleared in one step, so an end reported just afterwards stays set for the next
    // call.
    if (m_needData.exchange(0) != 0 && m_voice)
        submitBuffer();
}

void XAudio2Implementer::pause() {
    m_paused = true;
    if (m_voice)
        m_voice->stop();
    m_voiceState = VOICE_PAUSED;
}

void XAudio2Implementer::resume() {
    m_paused = false;
    if (m_voice)
        m_voice->start();
    m_voiceState = VOICE_PLAYING;
}

void XAudio2Implementer::setVolume(float volume) {
    if (m_voice)
        m_voice->setVolume(volume);
}

std::int32_t XAudio2Implementer::takeEndState() {
    return m_endState.exchange(END_NONE);
}

void XAudio2Implementer::onBufferEnd() {
    // A flushed buffer's end: the count was taken before the flush.
    std::int32_t skip = m_skipCount.load();
    // A failed exchange reloads skip, so the loop retries with the current count and stops at 0. A
    // plain decrement could take the count below zero when two callbacks race.
    while (skip > 0) {
        if (m_skipCount.compare_exchange_weak(skip, skip - 1))
            return;
    }
    if (m_loop.load()) {
        // Set before the end state, so a thread that sees END_LOOPED_COPY can already find the
        // request for refill.
        m_needData.store(1);
        m_endState.store(END_LOOPED_COPY);
    } else {
        m_endState.store(END_LAST_BUFFER);
    }
}
