// The two process-wide update masks.
#include "engine/scene/update_mask.h"

namespace {
std::uint32_t g_overrideMask = 0;
std::uint32_t g_defaultMask = 0xFFFFFFFFu;
} // namespace

std::uint32_t overrideUpdateMask() {
    return g_overrideMask;
}

void setOverrideUpdateMask(std::uint32_t mask) {
    g_overrideMask = mask;
}

std::uint32_t defaultUpdateMask() {
    return g_defaultMask;
}

void setDefaultUpdateMask(std::uint32_t mask) {
    g_defaultMask = mask;
}

std::uint32_t activeUpdateMask() {
    return g_overrideMask != 0 ? g_overrideMask : g_defaultMask;
}

bool passesUpdateGroupTest(std::uint32_t groupMask) {
    return (activeUpdateMask() & groupMask) != 0;
}
