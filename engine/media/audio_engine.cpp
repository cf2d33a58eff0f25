/*
 * Holds the installed backend and the ready engine as two separate pointers: initXAudio2 copies
 * the first to the second once the engine exists, and releaseXAudio2 clears the second again. The
 * pointers and the clock are atomic, so they can be read from other threads, but the calls that
 * create and release the engine still need ordering by the caller.
 */
#include "engine/media/audio_engine.h"

#include <atomic>
#include <cstdio>

#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "platform/audio_backend.h"

namespace {
std::atomic<kq::platform::AudioBackend*> installedBackend{nullptr};
std::atomic<kq::platform::AudioBackend*> readyEngine{nullptr};
std::atomic<SoundClock> installedSoundClock{nullptr};
} // namespace

void setAudioBackend(kq::platform::AudioBackend* backend) {
    installedBackend.store(backend);
}

bool initXAudio2() {
    recordCall("initXAudio2");
    if (readyEngine.load())
        return true;
    kq::platform::AudioBackend* backend = installedBackend.load();
    if (!backend) {
        std::fputs("audio: no output backend, sound is off\n", stderr);
        return false;
    }
    if (!backend->createEngine()) {
        std::fprintf(stderr, "audio: the engine could not be created, sound is off: %s\n",
                     backend->lastError().c_str());
        return false;
    }
    // Published after createEngine has succeeded, so audioEngine does not hand out a backend whose
    // engine failed.
    readyEngine.store(backend);
    return true;
}

void releaseXAudio2() {
    // The exchange reads and clears in one step, so a second call finds null and does not release
    // twice.
    if (kq::platform::AudioBackend* engine = readyEngine.exchange(nullptr))
        engine->releaseEngine();
}

bool isXAudio2Ready() {
    return readyEngine.load() != nullptr;
}

kq::platform::AudioBackend* audioEngine() {
    return readyEngine.load();
}

void setSoundClock(SoundClock clock) {
    installedSoundClock.store(clock);
}

std::uint32_t soundClockMilliseconds() {
    const SoundClock clock = installedSoundClock.load();
    return clock ? clock() : currentMilliseconds();
}
