// The terms the computer opponent's decision modes share: the gap in multiples of the reaches,
// the wall behind the fighter, and the held, pressed and marked inputs that make a walk, a dash
// or a jump.
#pragma once

#include <cstdint>

class LCharacter;

// |gap| / reach, and |gap| / (the target's reach x 0.5 + 0.5).
float cpuGapRatio(const LCharacter& fighter);
float cpuTargetGapRatio(const LCharacter& fighter, const LCharacter& target);
// The distance from the fighter to the edge of its reachable area behind it (away from the
// target); without a target, or level with it, to the nearer edge.
float cpuWallDistance(const LCharacter& fighter, const LCharacter* target);
// The screen direction from the fighter's x to the target's (left 0x8000, right 0x10000), 0
// when they are level or there is no target; away is the other one.
std::uint32_t cpuTowardWord(const LCharacter& fighter, const LCharacter* target);
std::uint32_t cpuAwayWord(const LCharacter& fighter, const LCharacter* target);
// Holds the direction; with dash, also marks the common dash state of that direction.
void cpuHoldDirection(LCharacter& fighter, std::uint32_t direction, bool dash);
// Holds up; when cpuChance (percent) succeeds, presses everything held (nothing under the
// input lock), marks the common high-jump state and sets subTimer to 5; true when it did.
bool cpuJumpPress(LCharacter& fighter, std::int32_t percent);
