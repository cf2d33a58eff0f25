// The OBJ and MTL character source.
#include "engine/core/obj_text_source.h"

namespace {

bool isShiftJisLead(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

ObjTextSource::ObjTextSource(const std::uint8_t* bytes, std::size_t length)
    : m_bytes(bytes), m_length(bytes ? length : 0) {}

std::int32_t ObjTextSource::getChar() {
    if (!m_pushed.empty()) {
        const std::int32_t c = m_pushed.back();
        m_pushed.pop_back();
        return c;
    }
    if (m_next >= m_length)
        return -1;
    const std::uint8_t b = m_bytes[m_next++];
    if (!isShiftJisLead(b))
        return b;
    if (m_next >= m_length)
        return b * 256;
    return b * 256 + m_bytes[m_next++];
}
