// The render-state cache: change detection and the GL calls for each part.
#include "engine/render/render_state.h"

#include <GL/glew.h>

#include "engine/render/gl_calls.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/shader.h"

// Each row gives the RGB equation, the alpha equation, the RGB factors and then the alpha factors.
// With row 1 and a source alpha of 0.25, a pixel becomes 0.25 of the source plus 0.75 of what was
// there. The order is the mode number, so rows must not move.
const BlendTableEntry blendTable[9] = {
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE, GL_ZERO, GL_ZERO, GL_ZERO},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO,
     GL_ONE_MINUS_SRC_ALPHA},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE},
    {GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ZERO, GL_ONE},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ZERO,
     GL_ONE_MINUS_SRC_ALPHA},
    {GL_FUNC_ADD, GL_FUNC_ADD, GL_ONE, GL_SRC_ALPHA, GL_ONE, GL_ONE},
};

// Indexed by bits 0-2 alone, so the word 32 reads entry 0 here and keeps depth writes on, although
// its blend row is 8.
const std::uint8_t blendDepthWriteOffTable[8] = {0, 1, 1, 1, 1, 1, 1, 1};

namespace {
constexpr GLenum DEPTH_FUNCTIONS[8] = {GL_NEVER, GL_ALWAYS, GL_EQUAL,   GL_NOTEQUAL,
                                       GL_LESS,  GL_LEQUAL, GL_GREATER, GL_GEQUAL};
constexpr std::uint32_t MODE_BITS = 0x7;
} // namespace

std::uint32_t depthFunctionFor(std::uint8_t index, std::uint8_t flag) {
    // The range check must come before the table read, since index is any byte and the table has 8
    // entries.
    if (!flag || index >= 8)
        return GL_ALWAYS;
    return DEPTH_FUNCTIONS[index];
}

int blendEntryFor(std::uint32_t word) {
    // Only the exact word 32 picks row 8. Word 33 gives 33 & 7 = row 1, and 40 (32 plus the
    // alpha-test bit) gives row 0.
    return word == RenderState::BLEND_PREMULTIPLIED_WORD ? 8 : static_cast<int>(word & MODE_BITS);
}

void RenderState::setFrontFace(std::uint8_t value) {
    if (frontFace != value) {
        frontFace = value;
        // Both bits are marked because applyCull sends winding and culling together and clears
        // both.
        markDirty(DIRTY_FRONT_FACE | DIRTY_CULL);
    }
}

void RenderState::setCullMode(std::uint8_t value) {
    if (cullMode != value) {
        cullMode = value;
        markDirty(DIRTY_CULL);
    }
}

void RenderState::setDepthWriteOff(std::uint8_t value) {
    if (depthWriteOff != value) {
        depthWriteOff = value;
        // With depth testing off, applyDepth sends the same calls whatever this byte holds. The
        // stored value takes effect when setDepthTest turns testing on, which marks the part
        // itself.
        if (depthTest)
            markDirty(DIRTY_DEPTH);
    }
}

void RenderState::setDepthFunctionIndex(std::uint8_t value) {
    if (depthFunctionIndex != value) {
        depthFunctionIndex = value;
        // Without the function flag the function is GL_ALWAYS for any index, so a new index alone
        // changes nothing in GL.
        if (depthTest && depthFunctionFlag)
            markDirty(DIRTY_DEPTH);
    }
}

void RenderState::setDepthFunctionFlag(std::uint8_t value) {
    if (depthFunctionFlag != value) {
        depthFunctionFlag = value;
        if (depthTest)
            markDirty(DIRTY_DEPTH);
    }
}

void RenderState::setDepthTest(std::uint8_t value) {
    if (depthTest != value) {
        depthTest = value;
        markDirty(DIRTY_DEPTH);
    }
}

void RenderState::setAlphaTest(std::uint8_t on, std::uint8_t reference) {
    // While the test stays off, a different reference is neither stored nor marked.
    if (alphaTest != on || (alphaTest && on && alphaReference != reference)) {
        alphaTest = on;
        alphaReference = reference;
        markDirty(DIRTY_ALPHA_TEST);
    }
}

void RenderState::setBlendWord(std::uint32_t word) {
    if ((blendModeWord & MODE_BITS) != (word & MODE_BITS))
        markDirty(DIRTY_BLEND);
    // The whole word is kept even when nothing was marked: going from 1 to 9 changes only bit 3,
    // yet 9 is stored.
    blendModeWord = word;
}

void RenderState::merge(const RenderState& other) {
    setFrontFace(other.frontFace);
    setCullMode(other.cullMode);
    setDepthWriteOff(other.depthWriteOff);
    setDepthFunctionIndex(other.depthFunctionIndex);
    setDepthFunctionFlag(other.depthFunctionFlag);
    // If testing was off here and is on in the other record, the three depth setters above stored
    // their values without marking, and this call marks the part for all of them.
    setDepthTest(other.depthTest);
    setAlphaTest(other.alphaTest, other.alphaReference);
    setBlendWord(other.blendModeWord);
    // Parts that are equal in both records but still unsent in the other one must be sent as well.
    // The other record keeps its own mask.
    dirtyMask |= other.dirtyMask;
}

bool RenderState::setBlendModeWord(std::uint32_t word) {
    setBlendWord(word);
    // Word 0x11 is mode 1, whose table entry turns depth writes off, but bit 4 wins and leaves
    // them on.
    setDepthWriteOff((word & BLEND_DEPTH_WRITE) ? 0 : blendDepthWriteOffTable[word & MODE_BITS]);
    const std::uint8_t wantAlphaTest = (word & BLEND_ALPHA_TEST) ? 1 : 0;
    // alphaTest is reduced to 0 or 1 before comparing, so a nonzero value other than 1 does not
    // count as a change. The reference matters only when the test is wanted.
    if (wantAlphaTest != (alphaTest ? 1 : 0) ||
        (wantAlphaTest && alphaReference != DEFAULT_ALPHA_REFERENCE)) {
        alphaTest = wantAlphaTest;
        alphaReference = DEFAULT_ALPHA_REFERENCE;
        markDirty(DIRTY_ALPHA_TEST);
    }
    return true;
}

void RenderState::setDefault3d() {
    setAlphaTest(1, DEFAULT_ALPHA_REFERENCE);
    setBlendWord(0);
    setDepthTest(1);
    setDepthWriteOff(0);
    setDepthFunctionFlag(1);
    setDepthFunctionIndex(5);
    // Assigned after the setters, so parts whose values did not change are sent too. Bits 5-7 of
    // this mask belong to none of the five parts, and the apply methods leave them set.
    dirtyMask = DIRTY_ALL;
}

void RenderState::setDefault2d() {
    if (alphaTest) {
        alphaTest = 0;
        alphaReference = DEFAULT_ALPHA_REFERENCE;
    }
    setBlendWord(0);
    setDepthTest(1);
    setDepthWriteOff(1);
    setDepthFunctionFlag(1);
    // GL_NEVER: a later 3D draw shows only with its own depth state or the depth-always flag.
    setDepthFunctionIndex(0);
    dirtyMask = DIRTY_ALL;
}

// Writes the fields directly because every part is marked anyway. Front face and cull mode keep
// their values, and the cleared function flag makes the depth function GL_ALWAYS in spite of index
// 5.
void RenderState::resetForFrame() {
    dirtyMask = DIRTY_PARTS;
    depthWriteOff = 0;
    depthFunctionIndex = 5;
    depthFunctionFlag = 0;
    depthTest = 1;
    blendModeWord = 0;
    alphaTest = 0;
    alphaReference = DEFAULT_ALPHA_REFERENCE;
}

void RenderState::applyCull() {
    const GlCalls& gl = glCalls();
    gl.frontFace(frontFace == 1 ? GL_CW : GL_CCW);
    // Mode 2 turns culling off. Of the rest, 1 culls front faces and any other value culls back
    // faces.
    if (cullMode == 2) {
        gl.disable(GL_CULL_FACE);
    } else {
        gl.enable(GL_CULL_FACE);
        gl.cullFace(cullMode == 1 ? GL_FRONT : GL_BACK);
    }
    dirtyMask &= ~(DIRTY_FRONT_FACE | DIRTY_CULL);
}

void RenderState::applyDepth() {
    const GlCalls& gl = glCalls();
    // Cleared before the early return, so that both paths leave the part clean.
    dirtyMask &= ~DIRTY_DEPTH;
    if (!depthTest) {
        gl.depthMask(GL_FALSE);
        gl.disable(GL_DEPTH_TEST);
        return;
    }
    gl.enable(GL_DEPTH_TEST);
    gl.depthMask(depthWriteOff == 0 ? GL_TRUE : GL_FALSE);
    gl.depthFunc(depthFunctionFor(depthFunctionIndex, depthFunctionFlag));
}

void RenderState::applyAlphaTest() {
    const GlCalls& gl = glCalls();
    dirtyMask &= ~DIRTY_ALPHA_TEST;
    if (!alphaTest) {
        gl.disable(GL_ALPHA_TEST);
    } else {
        gl.enable(GL_ALPHA_TEST);
        // Depth-writing draws keep nearly everything; others drop more of their soft edges.
        gl.alphaFunc(GL_GEQUAL, depthTest && depthWriteOff == 0 ? 0.1f : 0.4f);
    }
    // Takes one pending GL error and drops it. Core profiles do not know GL_ALPHA_TEST and raise
    // an error for it, which a later check would otherwise pick up.
    gl.getError();
}

void RenderState::applyBlend() {
    const GlCalls& gl = glCalls();
    dirtyMask &= ~DIRTY_BLEND;
    const BlendTableEntry& entry = blendTable[blendEntryFor(blendModeWord)];
    gl.enable(GL_BLEND);
    // On this path the RGB factors serve for alpha as well, and no blend equation is sent.
    if (glCapabilities().glVersion < 1.2f) {
        gl.blendFunc(entry.rgbSource, entry.rgbDestination);
        return;
    }
    gl.blendFuncSeparate(entry.rgbSource, entry.rgbDestination, entry.alphaSource,
                         entry.alphaDestination);
    gl.blendEquationSeparate(entry.rgbEquation, entry.alphaEquation);
}

void RenderState::applyDirty() {
    // Either bit leads here, and one applyCull call clears both. As each apply method clears its
    // own bits, a second applyDirty without changes sends nothing.
    if (dirtyMask & (DIRTY_FRONT_FACE | DIRTY_CULL))
        applyCull();
    if (dirtyMask & DIRTY_BLEND)
        applyBlend();
    if (dirtyMask & DIRTY_ALPHA_TEST)
        applyAlphaTest();
    if (dirtyMask & DIRTY_DEPTH)
        applyDepth();
}

bool setBlendModeWord(std::uint32_t word) {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->renderState().setBlendModeWord(word);
    return true;
}

void applyDefault3dRenderState() {
    // Runs before the null check, so the slot is forgotten even when there is no graphics system.
    setCurrentShaderSlot(0);
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->renderState().setDefault3d();
}

void applyDefault2dRenderState() {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->renderState().setDefault2d();
}
