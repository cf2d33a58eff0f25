// The renderer's half of the post-process chain: its settings, the render-target sprite pairs
// and the pass callbacks.
#include "engine/render/post_process_passes.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/render/graphics_node_resources.h"
#include "engine/render/graphics_system.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"

namespace {

// Key word B bits below the draw layer: blend class, biases, depth, priority.
constexpr std::uint32_t KEY_B_LOW_BITS = 0x01FFFFFFu;

constexpr int TAG_BEGIN = 1;
constexpr int TAG_END = 2;

// Each setter rewrites just its own field of key word B (depth mode in bits 29-30, draw layer in
// bits 25-28), so the group can be set before or after the bits below it.
void placeTargetSprite(R2dRenderObject& object, R2dScreen* screen, int depthMode, int drawLayer) {
    object.setScreen(screen);
    object.setDepthMode(depthMode);
    object.setDrawLayer(drawLayer);
}

// Marking everything dirty makes the four apply calls send their values again even where the cache
// believes they are already in force.
void reapplyCachedState(RenderState& state) {
    state.markDirty(RenderState::DIRTY_ALL);
    state.applyCull();
    state.applyBlend();
    state.applyAlphaTest();
    state.applyDepth();
}

} // namespace

PostProcessSettings& postProcessSettings() {
    static PostProcessSettings settings;
    return settings;
}

// Null covers three cases: no graphics system, no node resources, or an index outside 0..2.
R2dScreen* postProcessScreen(int index) {
    RGraphicsSystem* gs = graphicsSystem();
    RGraphicsNodeResources* nodes = gs ? gs->nodeResources() : nullptr;
    if (!nodes || index < 0 || index >= POST_PROCESS_SCREEN_COUNT)
        return nullptr;
    return nodes->postProcessScreen(index);
}

RRef<RRenderTargetSprite> makeTargetBeginSprite(R2dScreen* screen, int depthMode, int drawLayer,
                                                RRef<RFrameBuffer> frameBuffer, bool beginPass) {
    if (!screen)
        return nullptr;
    RRef<RRenderTargetSprite> sprite(new RRenderTargetSprite(TAG_BEGIN));
    if (!sprite)
        return nullptr;
    sprite->setTarget(std::move(frameBuffer), beginPass);
    placeTargetSprite(*sprite, screen, depthMode, drawLayer);
    // With the low 25 bits zero and word A zero, this is the smallest key of its group. For depth
    // mode 0 and layer 2, word B is 0x04000000 apart from the hidden bit, which passes through
    // unchanged.
    sprite->setKeyWordB(sprite->keyWordB() & ~KEY_B_LOW_BITS);
    sprite->setKeyWordA(0);
    return sprite;
}

RRef<RRenderTargetSprite> makeTargetEndSprite(R2dScreen* screen, int depthMode, int drawLayer) {
    if (!screen)
        return nullptr;
    RRef<RRenderTargetSprite> sprite(new RRenderTargetSprite(TAG_END));
    if (!sprite)
        return nullptr;
    sprite->setTarget(nullptr, false);
    placeTargetSprite(*sprite, screen, depthMode, drawLayer);
    // The largest key of the same group: for depth mode 0 and layer 2, word B is 0x05FFFFFF apart
    // from the hidden bit, just below layer 3 at 0x06000000.
    sprite->setKeyWordB(sprite->keyWordB() | KEY_B_LOW_BITS);
    sprite->setKeyWordA(0xFFFFFFFFu);
    return sprite;
}

RenderTargetSpritePair makeTargetSpritePair(int screenIndex, RRef<RFrameBuffer> frameBuffer,
                                            int depthMode, int drawLayer, bool beginPass) {
    RenderTargetSpritePair pair;
    if (screenIndex < 0 || screenIndex >= POST_PROCESS_SCREEN_COUNT)
        return pair;
    R2dScreen* screen = postProcessScreen(screenIndex);
    if (!screen)
        return pair;
    // The begin sprite takes over the frame buffer reference; the end sprite carries none. The two
    // are made independently, so one can be null while the other is set.
    pair.begin =
        makeTargetBeginSprite(screen, depthMode, drawLayer, std::move(frameBuffer), beginPass);
    pair.end = makeTargetEndSprite(screen, depthMode, drawLayer);
    return pair;
}

void beginScenePass(RRef<RFrameBuffer> /*frameBuffer*/) {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs)
        return;
    // A copy, not a reference: beginViewport works on the live state, and the values from before
    // it are needed afterwards.
    const RenderState saved = gs->renderState();
    // The counted reference keeps the camera alive until it is set again below.
    RRef<RCamera> camera = gs->currentCamera();
    // A negative current viewport index is raised to 0.
    gs->beginViewport(std::max(gs->currentViewport(), 0));
    gs->setCurrentCamera(camera);
    gs->renderState() = saved;
    // Assigning the saved values changes the cache alone; they still have to be sent to GL.
    reapplyCachedState(gs->renderState());
    gs->incrementDrawCounter();
}

void clearTargetWithColor(const float colour[4], bool clearDepth) {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs || !gs->currentShader())
        return;
    // The clear works on a copy, so the cached values are still there to be restored afterwards.
    RenderState work = gs->renderState();
    work.alphaTest = 0;
    work.blendModeWord = 0;
    work.depthTest = 1;
    // glClear obeys the depth write mask, so with depth writes off the depth buffer would keep its
    // old contents.
    work.depthWriteOff = 0;
    work.depthFunctionFlag = 0;
    work.markDirty(RenderState::DIRTY_ALL);
    work.applyDirty();
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
    noteTargetFilled(colour);
    // GL now holds the values of the working copy, which the cached state knows nothing about;
    // without marking everything dirty, applyDirty could skip groups that differ.
    gs->renderState().markDirty(RenderState::DIRTY_ALL);
    gs->renderState().applyDirty();
    setCurrentShaderSlot(0);
    gs->incrementDrawCounter();
}

void clearDistortionMap(RRef<RFrameBuffer> /*frameBuffer*/) {
    // 127/255 lands exactly on byte 127 in an 8-bit channel, whereas 0.5 would fall between 127
    // and 128.
    const float neutral[4] = {127.0f / 255.0f, 127.0f / 255.0f, 1.0f, 1.0f};
    clearTargetWithColor(neutral, true);
}

void clearOverlayTarget(RRef<RFrameBuffer> /*frameBuffer*/) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    clearTargetWithColor(black, true);
}
