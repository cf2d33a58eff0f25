// The process-wide update masks: which update groups of scene nodes (and of the interface
// layers) run this step. The active mask is the override mask when that is non-zero, else the
// default mask. Main thread only.
#pragma once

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
