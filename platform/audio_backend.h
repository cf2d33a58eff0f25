// The audio output the sound channels play through: one engine with its mastering voice, and a
// source voice per playing sound that is fed whole buffers. This is everything a backend must
// provide; the FAudio output and the recording backend of the tests implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kq::platform {

// Loop count of a buffer that repeats its loop region until the voice is stopped.
constexpr std::uint32_t AUDIO_LOOP_INFINITE = 255;

// Told when a submitted buffer has been played to its end or was flushed. It may run on any
// thread, the backend's mixing thread or the caller's own during a voice call, so it must not
// take locks the caller of those calls may hold.
class AudioVoiceCallback {
public:
    virtual void onBufferEnd() = 0;

protected:
    ~AudioVoiceCallback() = default;
};

// One whole buffer of sample bytes. The bytes are not copied: they must stay valid until the
// buffer's end was reported or the voice is destroyed. Loop region in sample frames; a loop
// count of 0 plays the buffer once.
struct AudioBuffer {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    std::uint32_t loopBegin = 0;
    std::uint32_t loopLength = 0;
    std::uint32_t loopCount = 0;
};

// A source voice. Destroying it stops it and waits until no callback of it runs any more; ends
// of buffers still queued may be reported during the destruction.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    virtual void submit(const AudioBuffer& buffer) = 0;
    virtual void start() = 0;
    // Pauses at the current position; queued buffers stay queued.
    virtual void stop() = 0;
    // Drops every queued buffer. Their ends are still reported, later or at once.
    virtual void flush() = 0;
    // Buffers submitted whose end has not been reported, the playing one included.
    virtual std::uint32_t buffersQueued() = 0;
    virtual void setVolume(float volume) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the output device with its default channels and rate and creates the engine and
    // its mastering voice. False when either fails, with nothing left created and lastError
    // saying why.
    virtual bool createEngine() = 0;
    // Releases the mastering voice and the engine; every voice must have been destroyed.
    virtual void releaseEngine() = 0;
    // A source voice for data in format (a wave format record: tag, channels, rate, byte rate,
    // block align, bits, then an extension size and that many bytes; 16 bytes without the
    // extension size mean none), reporting buffer ends to callback. Null when there is no
    // engine or the format is refused, with lastError saying why.
    virtual std::unique_ptr<AudioVoice> createVoice(std::span<const std::uint8_t> format,
                                                    AudioVoiceCallback& callback) = 0;
    virtual std::string lastError() const = 0;
};

// The output over FAudio and the platform's sound device. Any number may exist, but only one
// should hold an engine at a time.
std::unique_ptr<AudioBackend> createFAudioBackend();

} // namespace kq::platform
