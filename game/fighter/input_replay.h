// The recording of training-mode inputs: one input word per logic step, played back from a
// cursor.
#pragma once

#include <cstdint>
#include <vector>

class InputReplay {
public:
    virtual ~InputReplay() = default;

    // Empties the recording and gives its buffer back.
    virtual void clear();

    std::vector<std::uint32_t> frames; // one input word per recorded step
    std::uint32_t capacity = 0;        // steps the buffer was sized for
    std::uint32_t count = 0;           // steps recorded
    std::uint32_t cursor = 0;          // next step to play back
};
