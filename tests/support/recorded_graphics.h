// A graphics system for tests without a GL context: the GL capabilities of a 2.1 / GLSL 1.30
// driver are recorded, so textures keep their CPU pixels and the buffers' GL calls go to a
// recorder when one is installed. Destroying it purges every unused texture and buffer while
// the graphics system still exists, then restores the capabilities found at construction.
#pragma once

#include <optional>

#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"

class RecordedGraphics {
public:
    enum class Shaders { SKIP, BUILD };

    explicit RecordedGraphics(Shaders shaders = Shaders::SKIP)
        : m_savedCapabilities(glCapabilities()) {
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        m_graphics.emplace();
        m_graphics->setTextureReleaseDelay(1);
        if (shaders == Shaders::BUILD)
            m_graphics->shaderRegistry().build();
    }
    ~RecordedGraphics() {
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        m_graphics.reset();
        recordGlCapabilities(m_savedCapabilities);
    }
    RecordedGraphics(const RecordedGraphics&) = delete;
    RecordedGraphics& operator=(const RecordedGraphics&) = delete;

    RGraphicsSystem& system() { return *m_graphics; }

private:
    GlCapabilities m_savedCapabilities;
    std::optional<RGraphicsSystem> m_graphics;
};
