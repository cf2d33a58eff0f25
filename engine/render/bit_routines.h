// Bit counting used by the converters and the 2D screens.
#pragma once

#include <cstdint>

// Bits up to and including the highest set bit: 0 for 0, 32 when bit 31 is set.
int bitLength(std::uint32_t v);
// Zero bits below the lowest set bit; 32 for 0.
int countTrailingZeros(std::uint32_t v);
// The smallest power of two >= x clamped to 8..8192; 8 for negative x.
std::int32_t nextPow2Clamped(std::int32_t x);
