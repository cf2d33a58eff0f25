// The two process-wide update masks and the stack of saved current masks.
#include "engine/scene/update_mask.h"

#include <vector>

namespace {
// Keeps an override mask, a current mask and a stack of saved current masks; pushes and pops
// change the current mask even under an override, but the group test sees that only once the
// override is zero again.
std::uint32_t g_overrideMask = 0;
std::uint32_t g_defaultMask = 0xFFFFFFFFu;

std::vector<std::uint32_t>& savedMasks() {
    static std::vector<std::uint32_t> stack;
    return stack;
}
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
    // Zero means no override, so blocking every group takes a zero current mask.
    return g_overrideMask != 0 ? g_overrideMask : g_defaultMask;
}

bool passesUpdateGroupTest(std::uint32_t groupMask) {
    return (activeUpdateMask() & groupMask) != 0;
}

void pushLayerUpdateMask(std::uint32_t mask) {
    savedMasks().push_back(g_defaultMask);
    g_defaultMask = mask;
}

void popLayerUpdateMask() {
    std::vector<std::uint32_t>& stack = savedMasks();
    if (stack.empty())
        return;
    // A mask set through setDefaultUpdateMask since the matching push is lost here.
    g_defaultMask = stack.back();
    stack.pop_back();
}

std::size_t savedUpdateMaskCount() {
    return savedMasks().size();
}

void resetUpdateMasks() {
    g_overrideMask = 0;
    g_defaultMask = 0xFFFFFFFFu;
    savedMasks().clear();
}
