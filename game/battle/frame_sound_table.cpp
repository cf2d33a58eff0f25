// The frame-sound table as runs of sound numbers.
#include "game/battle/frame_sound_table.h"

namespace {

// Each run of numbers maps onto consecutive sound ids from its first id.
struct FrameSoundRun {
    std::int32_t firstNumber;
    std::int32_t lastNumber;
    std::int32_t firstId;
};

constexpr FrameSoundRun FRAME_SOUND_RUNS[] = {
    {0, 8, 1}, {10, 10, 10}, {12, 23, 11}, {100, 234, 23}, {238, 398, 158},
};

} // namespace

std::int32_t frameSoundEffectId(std::int32_t number) {
    for (const FrameSoundRun& run : FRAME_SOUND_RUNS) {
        if (number >= run.firstNumber && number <= run.lastNumber)
            return run.firstId + (number - run.firstNumber);
    }
    return 0;
}
