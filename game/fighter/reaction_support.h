// What the guard and hit-reaction actions share with the guard checks: the push speed the
// guard stun and the ground knock-backs keep in actionSpeed, and the live fighter behind a
// handle.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;

// actionSpeed holds the remaining push speed of the guard stun and the ground knock-backs as
// the bits of a float.
float actionSpeedFloat(const LCharacter& fighter);
void setActionSpeedFloat(LCharacter& fighter, float value);
// The vector scaled to length 1; a zero vector stays as it is.
Vec3 unitLength(const Vec3& v);
// The fighter a handle names while it is not dead; null for a stale handle or another object.
LCharacter* liveFighterOf(std::uint32_t handle);
