// Character 22, the follower a character-9 fighter brings into battle: one action hook that
// copies a few of its master's states each step and otherwise walks after it, with its two
// small helpers. It has no move starts, commands or shots of its own.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

class LCharacter;

// The follower's row of the installer table: writes kalvoActionUpdate into onActionUpdate and
// nothing else, so every other hook keeps the fighter default.
void kalvoSetActionHook(LCharacter& follower);

// The follower's action hook. The master is the fighter its ownerHandle names; while that
// handle names no fighter the hook does nothing at all.
void kalvoActionUpdate(LCharacter* follower);
// Where the follower stands relative to its master by its own action, in the master's facing
// frame (x toward the master's back is negative).
Vec3 kalvoFollowOffset(std::uint16_t actionId);
// The follower has no crouch animation: the crouch motions 210, 220 and 230 become standing
// (110); every other motion is returned as it is.
std::uint16_t kalvoMapMotion(std::uint16_t motionId);
