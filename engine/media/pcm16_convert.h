// The conversion of decoded float samples to the 16-bit PCM that sounds hold.
#pragma once

#include <cmath>
#include <cstdint>

// floor(s x 32767 + 0.5) clamped to [-32768, 32767]; a NaN (broken input) becomes silence.
inline std::int16_t floatSampleToPcm16(float sample) {
    const double scaled = std::floor(double(sample) * 32767.0 + 0.5);
    if (std::isnan(scaled))
        return 0;
    if (scaled <= -32768.0)
        return -32768;
    if (scaled >= 32767.0)
        return 32767;
    return static_cast<std::int16_t>(scaled);
}
