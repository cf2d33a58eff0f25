// CRC-16/CCITT (polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR): the key
// hash of data-document tables and scene-node names.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint16_t crc16Ccitt(const void* bytes, std::size_t length);
