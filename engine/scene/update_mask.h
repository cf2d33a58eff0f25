// The process-wide update masks: which update groups of scene nodes, interface layers and their
// behaviours run this step, and the application's story and HUD gates. The active mask is the
// override mask when that is non-zero, else the default (current) mask. Sub-modes narrow the
// current mask while they are on the stack by pushing a mask of their own and popping it when
// they finish. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// 0 at start-up.
std::uint32_t overrideUpdateMask();
void setOverrideUpdateMask(std::uint32_t mask);
// All ones at start-up.
std::uint32_t defaultUpdateMask();
void setDefaultUpdateMask(std::uint32_t mask);

std::uint32_t activeUpdateMask();
// True when the group mask shares a bit with the active mask.
bool passesUpdateGroupTest(std::uint32_t groupMask);

// Saves the current mask on the saved-mask stack and makes mask current.
void pushLayerUpdateMask(std::uint32_t mask);
// Makes the last saved mask current and drops it; an empty stack changes nothing.
void popLayerUpdateMask();
std::size_t savedUpdateMaskCount();
// Back to the start-up state: current mask all ones, no override, an empty stack (tests).
void resetUpdateMasks();
