// The OBJ and MTL character source.
#include "engine/core/obj_text_source.h"

#include "engine/core/text_encoding.h"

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
