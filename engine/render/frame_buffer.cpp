#include "engine/render/frame_buffer.h"

#include <GL/glew.h>

#include <deque>

#include "engine/render/graphics_system.h"
#include "engine/render/render_state.h"

namespace {

RRef<RFrameBuffer> theCurrentTarget;
std::deque<RRef<RFrameBuffer>> theTargetStack;

// After a change of target every cached state is stale: the defaults go out again and the
// texture units are set up anew by the next draw.
void resetCachedState() {
    applyDefault3dRenderState();
    if (RGraphicsSystem* graphics = graphicsSystem()) {
        graphics->renderState().markDirty(RenderState::DIRTY_ALL);
        graphics->textureStage().forceReapply();
        graphics->textureCombiner().forceReapply();
    }
}

} // namespace

void finishCurrentRenderTarget() {
    RRef<RFrameBuffer> target = std::move(theCurrentTarget);
    if (!target)
        return;
    if (!theTargetStack.empty() && theTargetStack.back().get() == target.get())
        theTargetStack.pop_back();
    target->finish();
}

RFrameBuffer::~RFrameBuffer() {
    releaseGpuResources();
}

void RFrameBuffer::releaseGpuResources() {
    if (m_frameBuffer != 0 && glDeleteFramebuffers) {
        const GLuint name = m_frameBuffer;
        glDeleteFramebuffers(1, &name);
    }
    if (m_depthBuffer != 0 && glDeleteRenderbuffers) {
        const GLuint name = m_depthBuffer;
        glDeleteRenderbuffers(1, &name);
    }
    m_frameBuffer = 0;
    m_depthBuffer = 0;
    m_texture.reset();
    m_pixelDestination = nullptr;
    m_readBack = false;
    m_clearWithScreenQuad = false;
}

bool RFrameBuffer::create(RRef<RTexture> texture) {
    releaseGpuResources();
    m_texture = std::move(texture);
    GLuint name = 0;
    if (m_texture && glGenFramebuffers)
        glGenFramebuffers(1, &name);
    if (name == 0) {
        releaseGpuResources();
        return false;
    }
    m_frameBuffer = name;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    if (m_texture->glName() != 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_texture->glName(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    if (depth == 0) {
        releaseGpuResources();
        return false;
    }
    m_depthBuffer = depth;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_texture->textureWidth(),
                          m_texture->textureHeight());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool RFrameBuffer::bind() {
    if (!m_texture)
        return false;
    if (theCurrentTarget.get() == this)
        return true;
    if (m_texture->boundAsRenderTarget()) {
        m_texture->setBoundAsRenderTarget(false);
        m_texture->setUploadPending(false);
    }
    if (theCurrentTarget) {
        // Finishing pops the current target; the outer chain stays on the stack.
        RRef<RFrameBuffer> top = theTargetStack.empty() ? nullptr : theTargetStack.back();
        finishCurrentRenderTarget();
        if (top && (theTargetStack.empty() || theTargetStack.back().get() != top.get()))
            theTargetStack.push_back(top);
    }
    theCurrentTarget = this;
    theTargetStack.push_back(theCurrentTarget);
    return activate();
}

bool RFrameBuffer::activate() {
    if (m_frameBuffer == 0)
        return false;
    m_texture->setBoundAsRenderTarget(true);
    m_pixelDestination = m_texture->pixelBuffer();
    if (!m_pixelDestination)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_texture->setBoundAsRenderTarget(false);
        m_texture->setUploadPending(false);
        return false;
    }
    resetCachedState();
    glViewport(0, 0, m_texture->imageWidth(), m_texture->imageHeight());
    glScissor(0, 0, m_texture->imageWidth(), m_texture->imageHeight());
    return true;
}

void RFrameBuffer::finish() {
    if (!m_texture || !m_texture->boundAsRenderTarget())
        return;
    bool readBack = false;
    if (m_readBack && m_pixelDestination) {
        glReadPixels(0, 0, m_texture->imageWidth(), m_texture->imageHeight(),
                     m_texture->glTransferFormat(), m_texture->glType(), m_pixelDestination);
        readBack = true;
    }
    glFlush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_texture->setBoundAsRenderTarget(false);
    m_texture->setUploadPending(readBack);
    if (readBack)
        m_texture->upload();
}

void RFrameBuffer::beginPass() {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics)
        return;
    const int viewport = graphics->currentViewport();
    if (theCurrentTarget && theCurrentTarget->m_clearWithScreenQuad) {
        RRef<RCamera> camera = graphics->currentCamera();
        const RenderState saved = graphics->renderState();
        graphics->drawScreenQuad(viewport);
        graphics->setCurrentCamera(camera);
        graphics->renderState() = saved;
    } else {
        RenderState work = graphics->renderState();
        work.dirtyMask = 0;
        work.setAlphaTest(0, work.alphaReference);
        work.setBlendWord(0);
        work.setDepthTest(0);
        work.setDepthWriteOff(1);
        work.setDepthFunctionIndex(0);
        work.applyDirty();
        const float* colour = graphics->viewportClearColor(viewport);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // No current program: the 3D defaults forget it, so the next bind sends its own.
    graphics->renderState().markDirty(RenderState::DIRTY_ALL);
    applyDefault3dRenderState();
    graphics->incrementDrawCounter();
}

bool RFrameBuffer::restorePrevious() {
    finishCurrentRenderTarget();
    if (!theTargetStack.empty()) {
        RRef<RFrameBuffer> top = std::move(theTargetStack.back());
        theTargetStack.pop_back();
        return top->bind();
    }
    glFlush();
    if (glBindFramebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (RGraphicsSystem* graphics = graphicsSystem()) {
        const int viewport = graphics->currentViewport();
        if (viewport >= 0 && viewport < RGraphicsSystem::MAX_VIEWPORTS)
            setWindowViewport(graphics->viewport(viewport).windowRect,
                              graphics->windowClientHeight());
    }
    resetCachedState();
    return true;
}

RRef<RFrameBuffer> currentRenderTarget() {
    return theCurrentTarget;
}

std::size_t renderTargetDepth() {
    return theTargetStack.size();
}

void resetFrameBufferStack() {
    if (theCurrentTarget)
        finishCurrentRenderTarget();
    else if (theTargetStack.empty())
        return;
    theTargetStack.clear();
    RFrameBuffer::restorePrevious();
}

void dropRenderTargets() {
    theCurrentTarget.reset();
    theTargetStack.clear();
}
