// Sound-output test helpers: a sound clock the test moves by hand, sounds made from records in
// memory, and the program entry's set-up of the manager with sixteen channels over an audio
// backend.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/core/mem_block.h"
#include "engine/media/sound_channel.h"
#include "engine/media/sound_data.h"
#include "engine/media/sound_manager.h"
#include "engine/media/sound_source_info.h"
#include "platform/audio_backend.h"
#include "tests/support/small_heaps.h"

namespace sound_fixtures {

// The time the installed test clock reads; starts well away from 0 so play clocks are non-zero.
inline std::atomic<std::uint32_t> clockNow{100000};
inline std::uint32_t readTestClock() {
    return clockNow.load();
}

// Installs the test clock at a fixed start while it exists.
class TestSoundClock {
public:
    TestSoundClock() {
        clockNow.store(100000);
        setSoundClock(&readTestClock);
    }
    ~TestSoundClock() { setSoundClock(nullptr); }
    TestSoundClock(const TestSoundClock&) = delete;
    TestSoundClock& operator=(const TestSoundClock&) = delete;
    void advance(std::uint32_t milliseconds) { clockNow.fetch_add(milliseconds); }
};

// A heap block of size bytes, each set to fill.
inline RRef<RMemBlock> filledBlock(std::uint32_t size, std::uint8_t fill = 0) {
    RRef<RMemBlock> block = RMemBlock_heap::create(size, 4, 0);
    if (block)
        std::memset(block->data(), fill, size);
    return block;
}

// A decoded 16-bit PCM record (kind 12) over a block of frames frames.
inline SoundSourceInfo pcmRecord(std::uint32_t frames = 1024, std::uint8_t channels = 1,
                                 std::int32_t sampleRate = 22050) {
    SoundSourceInfo record;
    record.data = filledBlock(frames * channels * 2);
    record.file = record.data;
    record.formatCode = SOUND_FORMAT_PCM16;
    record.kind = SOUND_KIND_DECODED_PCM16;
    record.sampleRate = sampleRate;
    record.channels = channels;
    return record;
}

inline RRef<RSoundData> soundFrom(const SoundSourceInfo& record) {
    RRef<RSoundData> sound(new RSoundData);
    sound->setSource(record);
    return sound;
}

inline RRef<RSoundData> pcmSound(std::uint32_t frames = 1024) {
    return soundFrom(pcmRecord(frames));
}

// The program entry's sound side on the heaps that exist: the manager, the engine over
// backend, sixteen channels at 0 to 15. Torn down in reverse, the backend uninstalled last.
// Sounds made while it exists must be gone before it.
class SoundOutput {
public:
    explicit SoundOutput(kq::platform::AudioBackend& backend) {
        setAudioBackend(&backend);
        manager = std::make_unique<RSoundManager>();
        {
            std::lock_guard guard(manager->lock());
            engineCreated = initXAudio2();
            manager->markReady();
        }
        for (int i = 0; i < CHANNELS; ++i) {
            channels[i].reset();
            manager->assignChannel(i, &channels[i]);
        }
    }
    ~SoundOutput() {
        manager->stopAll();
        manager->shutdown();
        manager.reset();
        setAudioBackend(nullptr);
    }
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    static constexpr int CHANNELS = 16;
    bool engineCreated = false;
    std::unique_ptr<RSoundManager> manager;
    RSoundChannel channels[CHANNELS];
};

// Small heaps made before the sound side and released after it.
struct ProgramSoundHeaps {
    ProgramSoundHeaps(std::size_t mainBytes, std::size_t otherBytes) : heaps(mainBytes, otherBytes) {}
    SmallHeaps heaps;
};

// The program entry's sound side with its own small heaps (sounds and blocks come from heap 0;
// the other heaps hold otherHeapBytes each).
class ProgramSound : public ProgramSoundHeaps, public SoundOutput {
public:
    explicit ProgramSound(kq::platform::AudioBackend& backend,
                          std::size_t otherHeapBytes = std::size_t{1} << 20)
        : ProgramSoundHeaps(std::size_t{4} << 20, otherHeapBytes), SoundOutput(backend) {}
};

} // namespace sound_fixtures
