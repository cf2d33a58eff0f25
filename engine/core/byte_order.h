// Little-endian reads of the fixed-width fields in file headers, whatever the host's order.
#pragma once

#include <cstdint>

// The 16-bit value of p[0] (low byte) and p[1]; the caller has checked both bytes exist.
constexpr std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The 32-bit value of p[0] (low byte) to p[3]; the caller has checked all four bytes exist.
constexpr std::uint32_t readLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
