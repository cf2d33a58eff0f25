// One gravity step for a velocity that a move integrates itself.
#pragma once

#include "engine/core/vec3.h"

class LCharacter;

// The fall's terminal speed, and the horizontal damping of every step spent at it.
constexpr float TERMINAL_FALL_SPEED = -0.5f;
constexpr float TERMINAL_FALL_DAMPING = 0.984375f;

// v.y -= the fighter's gravity (1.2 times in a high jump); below the terminal speed v.y is held
// at it, v.z is 0 and v.x is damped. Nothing for a null fighter.
void applyGravity(const LCharacter* fighter, Vec3& velocity);
// The same step for a gravity the caller gives (the moves that fall by the fighter's plain
// gravity whatever jump it made last).
void applyGravityStep(float gravity, Vec3& velocity);
