/*
 * Directs drawing into textures through GL frame buffers, nests these targets on a stack, and
 * remembers when a target holds one known colour. bind finishes the current target and pushes the
 * new one; restorePrevious finishes that and binds the one beneath, or the window when none is
 * left. The current target and the stack hold references, so a bound target stays alive. Content
 * records depend on draws and fills being reported through noteTargetDrawn and noteTargetFilled,
 * and each is stamped with the shared epoch, so advancing it makes them all stale at once.
 */
#include "engine/render/frame_buffer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/render_state.h"

namespace {

RRef<RFrameBuffer> theCurrentTarget;
std::deque<RRef<RFrameBuffer>> theTargetStack;

// Content tracking: a record counts only while its epoch is the current one.
bool theSkipping = true;
// Starts at 1 while the window's stamps start at 0, so nothing counts as known before the first
// fill or query.
std::uint32_t theEpoch = 1;
TargetContent theWindowContent;
std::uint32_t theWindowEpoch = 0;
// Whether the window has alpha bits, asked once per epoch (unknown: -1).
int theWindowAlpha = -1;
std::uint32_t theWindowAlphaEpoch = 0;
// Frame buffers with GL objects, for finding the one a texture belongs to.
std::vector<RFrameBuffer*> theLiveTargets;

bool windowHasAlpha() {
    if (theWindowAlphaEpoch != theEpoch || theWindowAlpha < 0) {
        // Preset to 8 so that a query that fails and writes nothing counts as alpha, the answer
        // that keeps the window's content unknown. GL reports the bits of the bound frame buffer,
        // so this may be asked only while no target is current.
        GLint bits = 8;
        glGetIntegerv(GL_ALPHA_BITS, &bits);
        theWindowAlpha = bits > 0 ? 1 : 0;
        theWindowAlphaEpoch = theEpoch;
    }
    return theWindowAlpha != 0;
}

bool formatHasAlpha(std::uint32_t internalFormat) {
    switch (internalFormat) {
    case GL_RGB:
    case GL_RGB4:
    case GL_RGB5:
    case GL_RGB8:
    case GL_R3_G3_B2:
        return false;
    // An unlisted format counts as having alpha; the cost is only that its fills are not recorded
    // as known.
    default:
        return true;
    }
}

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
    // The local reference keeps the target alive through finish, even after its stack entry is
    // popped.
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
    // The list holds plain pointers, so the entry must go before the object does; otherwise
    // renderedTextureContent would follow a dangling one.
    theLiveTargets.erase(std::remove(theLiveTargets.begin(), theLiveTargets.end(), this),
                         theLiveTargets.end());
    m_active = false;
    m_content = {};
    // GLEW entry points are function pointers that stay null when not loaded, hence the test
    // before the call.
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

// Releases earlier objects first, so it can be called again on the same object. Any failure
// releases everything again, the texture reference included, and a later bind then returns false.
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
    // Depth storage covers the whole texture, while activate limits drawing to the image size.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_texture->textureWidth(),
                          m_texture->textureHeight());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    theLiveTargets.push_back(this);
    return true;
}

bool RFrameBuffer::bind() {
    if (!m_texture)
        return false;
    // Binding the current target again does not push it a second time, so one restorePrevious
    // still undoes it.
    if (theCurrentTarget.get() == this)
        return true;
    // The mark can be left over from dropRenderTargets, which lets targets go without finishing
    // them.
    if (m_texture->boundAsRenderTarget()) {
        m_texture->setBoundAsRenderTarget(false);
        m_texture->setUploadPending(false);
    }
    if (theCurrentTarget) {
        // Finishing pops the current target; the outer chain stays on the stack.
        RRef<RFrameBuffer> top = theTargetStack.empty() ? nullptr : theTargetStack.back();
        // With A current and the stack at [A], binding B pops A here, puts it back below and then
        // adds B, giving [A, B]. A is finished now, not when B ends.
        finishCurrentRenderTarget();
        if (top && (theTargetStack.empty() || theTargetStack.back().get() != top.get()))
            theTargetStack.push_back(top);
    }
    theCurrentTarget = this;
    theTargetStack.push_back(theCurrentTarget);
    // When this fails the target still stays current and on the stack, only inactive, so a failed
    // bind also has to be undone with restorePrevious.
    return activate();
}

bool RFrameBuffer::activate() {
    m_active = false;
    if (m_frameBuffer == 0)
        return false;
    m_texture->setBoundAsRenderTarget(true);
    m_pixelDestination = m_texture->pixelBuffer();
    if (!m_pixelDestination)
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    // The check applies to the bound frame buffer, so it has to follow the bind. Clearing the mark
    // makes a later finish return at once.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_texture->setBoundAsRenderTarget(false);
        m_texture->setUploadPending(false);
        return false;
    }
    resetCachedState();
    glViewport(0, 0, m_texture->imageWidth(), m_texture->imageHeight());
    glScissor(0, 0, m_texture->imageWidth(), m_texture->imageHeight());
    m_active = true;
    return true;
}

void RFrameBuffer::finish() {
    if (!m_texture || !m_texture->boundAsRenderTarget())
        return;
    bool readBack = false;
    // glReadPixels reads from the bound frame buffer, so this must happen before frame buffer 0 is
    // bound. The pixels go into the texture's own buffer and are uploaded from there once the
    // target is released.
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

// Clears the current target in one of two ways, by a screen quad or by glClear. Only the glClear
// path reports a uniform fill.
void RFrameBuffer::beginPass() {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics)
        return;
    const int viewport = graphics->currentViewport();
    if (theCurrentTarget && theCurrentTarget->m_clearWithScreenQuad) {
        RRef<RCamera> camera = graphics->currentCamera();
        // Camera and render state are saved around the quad and put back, so drawing it leaves no
        // trace in either.
        const RenderState saved = graphics->renderState();
        graphics->drawScreenQuad(viewport);
        graphics->setCurrentCamera(camera);
        graphics->renderState() = saved;
    } else {
        // A copy, so the states needed for the clear do not stay in the graphics system's own
        // state.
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
        noteTargetFilled(colour);
    }
    // No current program: the 3D defaults forget it, so the next bind sends its own.
    graphics->renderState().markDirty(RenderState::DIRTY_ALL);
    applyDefault3dRenderState();
    graphics->incrementDrawCounter();
}

// The outer target is popped before it is bound because bind pushes it again: from [A, B],
// finishing B leaves [A], and A is popped and pushed back, so the depth falls by one.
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
        // Without a valid viewport index the GL viewport of the last target stays in force.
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

// Counts the current target too: 0 for the window, 1 for a single bound target.
std::size_t renderTargetDepth() {
    return theTargetStack.size();
}

void resetFrameBufferStack() {
    if (theCurrentTarget)
        finishCurrentRenderTarget();
    else if (theTargetStack.empty())
        return;
    // Emptying the stack first makes restorePrevious go straight to the window. The outer targets
    // need no finishing, since bind finished each when it was replaced.
    theTargetStack.clear();
    RFrameBuffer::restorePrevious();
}

// Lets the references go without finishing: nothing is read back and the window is not bound
// again.
void dropRenderTargets() {
    theCurrentTarget.reset();
    theTargetStack.clear();
}

bool exactColourBytes(const float* rgb, std::array<std::uint8_t, 3>& bytes) {
    for (int i = 0; i < 3; ++i) {
        const float c = rgb[i];
        // Written as a negation so that a NaN fails too.
        if (!(c >= 0.0f && c <= 1.0f))
            return false;
        const float scaled = c * 255.0f;
        const float nearest = std::nearbyint(scaled);
        if (std::fabs(scaled - nearest) > 1.0e-3f)
            return false;
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nearest);
    }
    return true;
}

// The frame buffer side of the tracking: it reaches the records behind the class's back.
struct TargetContentTracker {
    static bool active(const RFrameBuffer& target) { return target.m_active; }

    static void drawn() {
        if (!theCurrentTarget) {
            theWindowContent.known = false;
        } else if (theCurrentTarget->m_active) {
            theCurrentTarget->m_content.known = false;
        } else {
            // The draw lands in whatever GL had bound before the failed bind.
            forgetTargetContents();
        }
    }

    // Only three colour bytes are kept, so a target with alpha is never marked known: its alpha
    // could not be described. An inexact colour also leaves the record unknown.
    static void filled(const float* rgb) {
        std::array<std::uint8_t, 3> bytes{};
        const bool exact = exactColourBytes(rgb, bytes);
        if (!theCurrentTarget) {
            theWindowEpoch = theEpoch;
            theWindowContent.known = exact && !windowHasAlpha();
            theWindowContent.rgb = bytes;
            return;
        }
        RFrameBuffer& target = *theCurrentTarget;
        if (!target.m_active) {
            forgetTargetContents();
            return;
        }
        target.m_contentEpoch = theEpoch;
        target.m_content.known = exact && target.m_texture && !target.m_texture->uploadPending() &&
                                 !formatHasAlpha(target.m_texture->glInternalFormat());
        target.m_content.rgb = bytes;
    }
};

// The checks are repeated on reading because the epoch or a pending upload may have changed since
// the fill.
TargetContent RFrameBuffer::content() const {
    if (!theSkipping || m_contentEpoch != theEpoch || !m_texture || m_texture->uploadPending())
        return {};
    return m_content;
}

void setRedundantPassSkipping(bool on) {
    // Only the answers are switched off; draws and fills are still recorded, so the records are
    // current when it is turned on again.
    theSkipping = on;
}

bool redundantPassSkipping() {
    return theSkipping;
}

TargetContent currentTargetContent() {
    if (!theSkipping)
        return {};
    // An inactive target reports unknown content, since its draws may be landing elsewhere.
    if (theCurrentTarget)
        return TargetContentTracker::active(*theCurrentTarget) ? theCurrentTarget->content()
                                                               : TargetContent{};
    return theWindowEpoch == theEpoch ? theWindowContent : TargetContent{};
}

bool currentTargetHasAlpha() {
    if (!theCurrentTarget)
        return windowHasAlpha();
    const RRef<RTexture>& texture = theCurrentTarget->texture();
    // A target that is inactive or has no texture counts as having alpha, the cautious answer.
    return !TargetContentTracker::active(*theCurrentTarget) || !texture ||
           formatHasAlpha(texture->glInternalFormat());
}

TargetContent renderedTextureContent(const RTexture* texture) {
    if (!theSkipping || !texture)
        return {};
    for (const RFrameBuffer* target : theLiveTargets)
        if (target->texture().get() == texture)
            return target->content();
    return {};
}

void noteTargetDrawn() {
    TargetContentTracker::drawn();
}

void noteTargetFilled(const float* rgb) {
    TargetContentTracker::filled(rgb);
}

void noteWindowPresented() {
    // After a buffer swap the back buffer's contents are undefined, so the old colour no longer
    // holds.
    theWindowContent.known = false;
}

void forgetTargetContents() {
    // Makes every frame buffer's record stale without visiting it, and has the window's alpha
    // asked again. On wrapping, 0 is skipped because it is the stamp of a record never filled:
    // 4294967295 is followed by 1.
    theEpoch = theEpoch + 1 == 0 ? 1 : theEpoch + 1;
    theWindowContent.known = false;
}
