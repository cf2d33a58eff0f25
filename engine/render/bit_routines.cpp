/*
 * Wraps the standard 32-bit bit counts and picks clamped power-of-two sizes, such as 512 for 300.
 */
#include "engine/render/bit_routines.h"

#include <bit>

int bitLength(std::uint32_t v) {
    return std::bit_width(v);
}

int countTrailingZeros(std::uint32_t v) {
    return std::countr_zero(v);
}

std::int32_t nextPow2Clamped(std::int32_t x) {
    if (x < 0)
        return 8;
    // A non-negative int32 rounds up to 2^31 at most, which still fits the unsigned type.
    const std::uint32_t p = std::bit_ceil(static_cast<std::uint32_t>(x));
    if (p < 8)
        return 8;
    return p > 8192 ? 8192 : static_cast<std::int32_t>(p);
}
