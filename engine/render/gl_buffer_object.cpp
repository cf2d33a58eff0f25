/*
 * Keeps a GL buffer in step with a CPU copy: creation allocates storage without data and marks the
 * copy changed, and the next upload fills that storage and clears the mark. Without buffer objects
 * the same calls only move the flags, so callers need no separate path.
 */
#include "engine/render/gl_buffer_object.h"

#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"

RGlBufferObject::~RGlBufferObject() {
    if (m_name != 0)
        glCalls().deleteBuffers(1, &m_name);
}

bool RGlBufferObject::createGlBuffer(std::uint32_t target, std::uint32_t bytes) {
    if (glCapabilities().hasVertexBufferObjects) {
        const GlCalls& gl = glCalls();
        gl.genBuffers(1, &m_name);
        if (m_name == 0)
            return false;
        gl.bindBuffer(target, m_name);
        gl.bufferData(target, bytes, nullptr, GL_STATIC_DRAW);
    }
    // Clears the uploading mark too, since uploadGlBuffer returns early while it is set.
    m_flags = static_cast<std::uint8_t>((m_flags | FLAG_CHANGED) & ~FLAG_UPLOADING);
    return true;
}

void RGlBufferObject::uploadGlBuffer(std::uint32_t target, const void* bytes, std::uint32_t size) {
    if (!(m_flags & FLAG_CHANGED) || (m_flags & FLAG_UPLOADING))
        return;
    m_flags |= FLAG_UPLOADING;
    if (glCapabilities().hasVertexBufferObjects && m_name != 0) {
        const GlCalls& gl = glCalls();
        gl.bindBuffer(target, m_name);
        gl.bufferSubData(target, 0, size, bytes);
    }
    m_flags &= static_cast<std::uint8_t>(~(FLAG_CHANGED | FLAG_UPLOADING));
}
