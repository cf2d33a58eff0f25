/*
 * Averages the frame rate over a run of samples; the update after the 61st sample starts a new
 * run.
 */
#include "engine/core/frame_rate_meter.h"

void FrameRateMeter::update(std::uint64_t nowUs) {
    if (sampleCount > 60) {
        sampleCount = 0;
        sumUs = 0.0f;
    }
    const auto delta = static_cast<float>(nowUs - lastTimeUs);
    ++sampleCount;
    lastTimeUs = nowUs;
    sumUs += delta;
    lastFrameMs = delta * 0.001f;
    // Converts microseconds to seconds: 30 samples summing to 500000 give 60 frames per second.
    const float seconds = sumUs * 0.001f * 0.001f;
    framesPerSecond = seconds != 0.0f ? static_cast<float>(sampleCount) / seconds : 0.0f;
}
