/*
 * Computes a 16-bit CRC, high bit first, with polynomial 0x1021, start value 0xFFFF and no final
 * inversion. Tables built at compile time let it take two bytes per step, with a single-byte step
 * for an odd last one; empty input gives 0xFFFF.
 */
#include "engine/core/crc16.h"

#include <array>

namespace {
using Table = std::array<std::uint16_t, 256>;

constexpr Table makeTable() {
    Table table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}
constexpr Table CRC_TABLE = makeTable();

// The CRC of one byte followed by a zero byte, so two bytes take one step.
constexpr Table makePairTable() {
    Table table{};
    for (unsigned i = 0; i < 256; ++i) {
        const std::uint16_t once = CRC_TABLE[i];
        // For i = 1, once is 0x1021, so the entry is 0x2100 ^ CRC_TABLE[0x10] = 0x2100 ^ 0x1231 =
        // 0x3331.
        table[i] = static_cast<std::uint16_t>((once << 8) ^ CRC_TABLE[once >> 8]);
    }
    return table;
}
constexpr Table CRC_PAIR_TABLE = makePairTable();
} // namespace

std::uint16_t crc16Ccitt(const void* bytes, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint16_t crc = 0xFFFF;
    std::size_t i = 0;
    // The first byte still has the second's shift to pass through, hence the pair table.
    for (; i + 2 <= length; i += 2)
        crc = static_cast<std::uint16_t>(CRC_PAIR_TABLE[(crc >> 8) ^ p[i]] ^
                                         CRC_TABLE[(crc & 0xFF) ^ p[i + 1]]);
    if (i < length)
        crc = static_cast<std::uint16_t>((crc << 8) ^ CRC_TABLE[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}
