// What the guard and hit-reaction actions share with the guard checks and the holds: the push
// speed the guard stun and the ground knock-backs keep in actionSpeed, the live fighter behind a
// handle, the upkeep of every reaction frame, and the random bit and the fighters the training
// dummy's wake-up and throw-escape settings work on.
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
// Every frame of a hit reaction (and of being held) keeps the guard after a hit ready
// (guardAfterHitCount 30) and, in training, pushes the gauge refill away (refillDelay 150).
void hitUpkeep(LCharacter& fighter);
// 0 or 1, the integer part of twice one game-generator value: the random bit that the lying-down
// and held actions keep in actionCounter for the training dummy's settings.
std::int32_t reactionRandomBit();
// Whether the training dummy's wake-up and throw-escape settings work on the fighter: training
// play with the training flag clear, and the fighter the registered main fighter of the side
// the local player does not play.
bool trainingDummyOptionsApply(const LCharacter& fighter);
