/*
 * Turns the direction bits of an input word into an angle by exact lookup among the eight single
 * and diagonal directions, held as whole multiples of pi/4.
 */
#include "game/fighter/direction_angle.h"

#include "game/battle/command_input_record.h"

namespace {

constexpr float ANGLE_QUARTER_PI = 0.78539819f;

struct DirectionAngle {
    std::uint32_t bits;
    int eighths; // the angle in units of pi/4
};

constexpr std::uint32_t ANGLE_UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t ANGLE_DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t ANGLE_LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t ANGLE_RIGHT = CommandInput::DIRECTION_RIGHT;

constexpr DirectionAngle DIRECTION_ANGLES[] = {
    {ANGLE_RIGHT, 0}, {ANGLE_UP | ANGLE_RIGHT, 1},  {ANGLE_UP, 2},   {ANGLE_UP | ANGLE_LEFT, 3},
    {ANGLE_LEFT, 4},  {ANGLE_DOWN | ANGLE_LEFT, 5}, {ANGLE_DOWN, 6}, {ANGLE_DOWN | ANGLE_RIGHT, 7}};

} // namespace

float directionToAngle(std::uint32_t word) {
    // Buttons and other bits are masked off because the comparison is exact. Up with right finds 1
    // and gives about 0.785; up with down finds nothing.
    const std::uint32_t bits = word & CommandInput::DIRECTION_MASK;
    for (const DirectionAngle& entry : DIRECTION_ANGLES) {
        if (entry.bits == bits)
            return ANGLE_QUARTER_PI * static_cast<float>(entry.eighths);
    }
    return NO_DIRECTION_ANGLE;
}
