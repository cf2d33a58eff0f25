// The process-wide audio engine the sound channels play through, the backend it is created
// with, and the millisecond clock of the channels' play time and timed changes.
#pragma once

#include <cstdint>

namespace kq::platform {
class AudioBackend;
}

// The backend initXAudio2 creates the engine through; null (the start) leaves the sound side
// without an engine. Set it before initXAudio2 and keep it until after releaseXAudio2.
void setAudioBackend(kq::platform::AudioBackend* backend);

// Creates the engine and its mastering voice through the backend. A failure is written once to
// standard error with the backend's reason; the sound side then runs without an engine and
// every start fails. The program entry calls it under the sound manager's lock.
bool initXAudio2();
// When the engine exists: releases it and clears the ready flag.
void releaseXAudio2();
bool isXAudio2Ready();
// The backend while the engine exists, else null.
kq::platform::AudioBackend* audioEngine();

// Milliseconds for the play clocks and the behaviours' delays; wraps like currentMilliseconds,
// which it reads unless a test installed its own clock (null restores it).
using SoundClock = std::uint32_t (*)();
void setSoundClock(SoundClock clock);
std::uint32_t soundClockMilliseconds();
