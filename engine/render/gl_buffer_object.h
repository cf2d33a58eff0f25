// The GL side shared by vertex and index buffers: the buffer object (from GL 1.5; client
// arrays before) and the changed and uploading marks that decide when the CPU copy is sent.
#pragma once

#include <cstdint>

class RGlBufferObject {
public:
    static constexpr std::uint8_t FLAG_CHANGED = 0x01;
    static constexpr std::uint8_t FLAG_UPLOADING = 0x02;

    std::uint8_t flags() const { return m_flags; }
    void markChanged() { m_flags |= FLAG_CHANGED; }
    void clearFlags() { m_flags = 0; }
    // Set while the CPU copy is being written or copied, so no upload reads it half done.
    void setUploading(bool on) {
        m_flags =
            static_cast<std::uint8_t>(on ? m_flags | FLAG_UPLOADING : m_flags & ~FLAG_UPLOADING);
    }
    std::uint32_t glName() const { return m_name; }

protected:
    RGlBufferObject() = default;
    ~RGlBufferObject();
    RGlBufferObject(const RGlBufferObject&) = delete;
    RGlBufferObject& operator=(const RGlBufferObject&) = delete;

    // With buffer objects, a GL buffer of that size bound to target; false when GL gives no
    // name. Marks the buffer changed either way.
    bool createGlBuffer(std::uint32_t target, std::uint32_t bytes);
    // Sends the CPU copy when it changed and is not being written.
    void uploadGlBuffer(std::uint32_t target, const void* bytes, std::uint32_t size);

private:
    std::uint8_t m_flags = 0;
    std::uint32_t m_name = 0;
};
