// A file being laid out by a writer: little-endian fields appended, or patched in place once an
// offset they name is known.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class LittleEndianBytes {
public:
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    void u8(std::uint32_t value) { m_bytes.push_back(static_cast<std::uint8_t>(value)); }
    void le16(std::uint32_t value) {
        u8(value);
        u8(value >> 8);
    }
    void le32(std::uint32_t value) {
        le16(value & 0xFFFF);
        le16(value >> 16);
    }
    void f32(float value) { le32(std::bit_cast<std::uint32_t>(value)); }
    void bytes(const std::uint8_t* data, std::size_t count) {
        m_bytes.insert(m_bytes.end(), data, data + count);
    }
    void zeros(std::uint32_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    // Zeros up to the next multiple of to.
    void align(std::uint32_t to) { zeros((to - size() % to) % to); }
    void patch16(std::uint32_t at, std::uint32_t value) {
        m_bytes[at] = static_cast<std::uint8_t>(value);
        m_bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void patch32(std::uint32_t at, std::uint32_t value) {
        patch16(at, value & 0xFFFF);
        patch16(at + 2, value >> 16);
    }
    // Drops up to count bytes from the end.
    void cut(std::uint32_t count) { m_bytes.resize(m_bytes.size() - std::min(count, size())); }
    const std::vector<std::uint8_t>& data() const { return m_bytes; }
    std::vector<std::uint8_t>& data() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
