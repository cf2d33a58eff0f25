// Test helper: a pointer's address as a number, for checks of alignment and of where a block
// lies inside a region.
#pragma once

#include <cstdint>

inline std::uintptr_t addressOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}
