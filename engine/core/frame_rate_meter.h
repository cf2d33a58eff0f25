// Frames per second over the last sixty frames, from microsecond time stamps.
#pragma once

#include <cstdint>

struct FrameRateMeter {
    float framesPerSecond = 0.0f;
    float lastFrameMs = 0.0f;
    std::int32_t sampleCount = 0;
    float sumUs = 0.0f;
    std::uint64_t lastTimeUs = 0;

    void update(std::uint64_t nowUs);
};
