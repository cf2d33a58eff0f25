// The graphics state's default resources and the start of each viewport of a frame.
#include "engine/render/graphics_system.h"

#include <GL/glew.h>

#include "engine/render/render_state.h"

void RGraphicsSystem::beginViewport(int i) {
    m_currentViewport = i;
    m_currentCamera.reset();
    applyDefault3dRenderState();
    m_renderState.resetForFrame();
    m_renderState.markDirty(RenderState::DIRTY_ALL);

    // Left for 3D drawing: alpha test off, blend 0, depth test and writes on, GL_LEQUAL.
    m_renderState.setAlphaTest(0, RenderState::DEFAULT_ALPHA_REFERENCE);
    m_renderState.setBlendWord(0);
    m_renderState.setDepthTest(1);
    m_renderState.setDepthWriteOff(0);
    m_renderState.setDepthFunctionIndex(5);
}
