// The post-process chain: its set-up and release, the render-target node pairs and the
// distortion opt-ins (the sprite pairs and pass callbacks are the renderer's,
// post_process_passes.cpp).
#include "engine/scene/post_process.h"

#include <algorithm>

#include "engine/render/graphics_system.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/render_target_node.h"
#include "engine/scene/world_node.h"

namespace {

// Key bits below the draw layer: blend class, biases, depth, cull mode.
constexpr std::uint64_t NODE_KEY_LOW_BITS = (1ull << 57) - 1;

constexpr int TAG_COMPOSITE = 3;
constexpr int TAG_PLAIN = 4;
constexpr int COMPOSITE_PRIORITY = 511;
constexpr int DISTORTION_BLEND_BIAS = 2;
constexpr int OVERLAY_BIAS = 3;
constexpr int PREMULTIPLIED_BLEND_MODE = 32;
constexpr std::uint16_t COMPOSITE_FLAGS = R2dRenderObject::FLAG_CENTRED_QUAD |
                                          R2dRenderObject::FLAG_CENTRED_COORDINATES |
                                          R2dRenderObject::FLAG_MIRROR_V;

void placeSprite(R2dRenderObject& object, R2dScreen* screen, int depthMode, int drawLayer) {
    object.setScreen(screen);
    object.setDepthMode(depthMode);
    object.setDrawLayer(drawLayer);
}

void placeNode(RNode& node, int depthMode, int drawLayer) {
    const PostProcessChain& chain = postProcessChain();
    if (chain.sceneRoot)
        chain.sceneRoot->addChild(RRef<RNode>(&node));
    node.setDepthMode(depthMode);
    node.setDrawLayer(drawLayer);
}

// A render-target texture of width x height in the render-target format, cleared and marked
// for upload, and its frame buffer; both null when the texture cannot be made. A frame buffer
// that cannot be created is left empty, so its pair draws into nothing usable.
void makeTarget(int width, int height, RRef<RTexture>& texture, RRef<RFrameBuffer>& target) {
    texture.reset();
    target.reset();
    const auto w = static_cast<std::uint16_t>(std::clamp(width, 1, 0xFFFF));
    const auto h = static_cast<std::uint16_t>(std::clamp(height, 1, 0xFFFF));
    RRef<RTexture> t(new RTexture);
    if (!t || !t->create(w, h, w, h, postProcessSettings().renderTargetPixelFormat, false))
        return;
    t->clearPixels();
    RRef<RFrameBuffer> fb(new RFrameBuffer);
    if (fb)
        fb->create(t);
    texture = std::move(t);
    target = std::move(fb);
}

RRef<RSprite> makeCompositeSprite(R2dScreen* screen, int bias, const RRef<RTexture>& texture,
                                  int layoutWidth, int layoutHeight) {
    if (!screen)
        return nullptr;
    RRef<RSprite> sprite(new RSprite(TAG_COMPOSITE));
    if (!sprite)
        return nullptr;
    const PostProcessSettings& settings = postProcessSettings();
    placeSprite(*sprite, screen, settings.composite.depthMode, settings.composite.drawLayer);
    sprite->setSortBias(bias);
    sprite->setPriority(COMPOSITE_PRIORITY);
    sprite->setFlagBits(COMPOSITE_FLAGS, true);
    sprite->setTexture(texture);
    sprite->setVisible(true);
    if (texture && texture->imageWidth() > 0 && texture->imageHeight() > 0)
        sprite->setScale(static_cast<float>(layoutWidth) / texture->imageWidthF(),
                         static_cast<float>(layoutHeight) / texture->imageHeightF());
    return sprite;
}

void detachNode(RRef<RRenderTargetNode>& node) {
    releaseNodeTree(node);
}

void detachNodePairs(PostProcessChain& chain) {
    detachNode(chain.distortionBeginNode);
    detachNode(chain.distortionEndNode);
    detachNode(chain.overlayBeginNode);
    detachNode(chain.overlayEndNode);
}

int divisor(int value) {
    return std::max(value, 1);
}

} // namespace

const PostProcessChain& postProcessChain() {
    if (RGraphicsSystem* gs = graphicsSystem())
        return defaultNodes(*gs).postProcessChain();
    // Never written: the set-up and the release need a graphics state.
    static const PostProcessChain none;
    return none;
}

PostProcessChain::PostProcessChain() = default;

PostProcessChain::~PostProcessChain() {
    release();
}

void PostProcessChain::release() {
    detachNodePairs(*this);
    // Objects leave their screens before the screens may go.
    plainScreenSprite.reset();
    overlaySprite.reset();
    distortionBlendSprite.reset();
    captureEndSprite.reset();
    captureBeginSprite.reset();
    distortionEndSprite.reset();
    distortionBeginSprite.reset();
    for (RRef<R2dScreen>& screen : screens)
        screen.reset();
    distortionMaterial.reset();
    distortionMap.reset();
    distortionMapTarget.reset();
    sceneCapture.reset();
    sceneCaptureTarget.reset();
    overlay.reset();
    overlayTarget.reset();
    sceneRoot.reset();
}

RRef<RRenderTargetNode> makeTargetBeginNode(RRef<RFrameBuffer> frameBuffer, int depthMode,
                                            int drawLayer, bool beginPass) {
    RRef<RRenderTargetNode> node(new RRenderTargetNode);
    if (!node)
        return nullptr;
    node->setTarget(std::move(frameBuffer), beginPass, 1, 1);
    placeNode(*node, depthMode, drawLayer);
    node->setSortKey(node->sortKey() & ~NODE_KEY_LOW_BITS);
    return node;
}

RRef<RRenderTargetNode> makeTargetEndNode(int depthMode, int drawLayer) {
    RRef<RRenderTargetNode> node(new RRenderTargetNode);
    if (!node)
        return nullptr;
    node->setTarget(nullptr, false, 1, 1);
    placeNode(*node, depthMode, drawLayer);
    node->setSortKey(node->sortKey() | NODE_KEY_LOW_BITS);
    return node;
}

void setUpPostProcessChain(const RRef<RWorldNode>& sceneRoot, const RRef<R2dScreen>& plainScreen,
                           const RRef<R2dScreen>& captureScreen,
                           const RRef<R2dScreen>& overlayScreen) {
    RGraphicsSystem* gs = graphicsSystem();
    if (!gs)
        return;
    PostProcessChain& chain = defaultNodes(*gs).postProcessChain();
    PostProcessSettings& settings = postProcessSettings();
    const int width = gs->viewport(0).layoutWidth;
    const int height = gs->viewport(0).layoutHeight;

    // 1. Settings and screens.
    settings.renderTargetPixelFormat = 21;
    chain.sceneRoot = sceneRoot;
    chain.screens[0] = plainScreen;
    chain.screens[1] = captureScreen;
    if (!overlayScreen) {
        // One screen carries everything: the chain's groups move behind its own layers.
        settings.captureEnd = {1, 8};
        settings.composite = {1, 9};
        settings.screenCaptureEnd = {1, 10};
        settings.screenCaptureSprites = {1, 11};
        settings.screenCapturePair = {1, 9};
        settings.screenCaptureScreenIndex = 1;
    }
    chain.screens[2] = overlayScreen ? overlayScreen : captureScreen;
    R2dScreen* capture = captureScreen.get();

    // 2. Node pairs of an earlier set-up leave the scene.
    detachNodePairs(chain);

    // 3. The distortion material.
    chain.distortionMaterial =
        RRef<RMaterial>(new RMaterial(PostProcessChain::DISTORTION_SHADER_SLOT));
    if (chain.distortionMaterial)
        chain.distortionMaterial->kind = PostProcessChain::DISTORTION_PARAMETER_KIND;

    // 4. The distortion map with its node pair and its 2D pair.
    makeTarget(width / divisor(settings.distortionDivisor),
               height / divisor(settings.distortionDivisor), chain.distortionMap,
               chain.distortionMapTarget);
    chain.distortionBeginNode =
        makeTargetBeginNode(chain.distortionMapTarget, PostProcessChain::NODE_PASS_DEPTH_MODE,
                            PostProcessChain::DISTORTION_NODE_LAYER, false);
    if (chain.distortionBeginNode)
        chain.distortionBeginNode->setDrawCallback(clearDistortionMap);
    chain.distortionEndNode = makeTargetEndNode(PostProcessChain::NODE_PASS_DEPTH_MODE,
                                                PostProcessChain::DISTORTION_NODE_LAYER);
    chain.distortionBeginSprite = makeTargetBeginSprite(capture, settings.distortionLayerDepthMode,
                                                        PostProcessChain::DISTORTION_SPRITE_LAYER,
                                                        chain.distortionMapTarget, false);
    chain.distortionEndSprite = makeTargetEndSprite(capture, settings.distortionLayerDepthMode,
                                                    PostProcessChain::DISTORTION_SPRITE_LAYER);

    // 5. The scene capture: begun by beginDistortionPass unless a screen carries its begin.
    makeTarget(width, height, chain.sceneCapture, chain.sceneCaptureTarget);
    chain.captureBeginSprite.reset();
    chain.captureEndSprite.reset();
    const int captureIndex = settings.sceneCaptureScreenIndex;
    if (captureIndex >= 0 && captureIndex < PostProcessChain::SCREEN_COUNT &&
        chain.screens[captureIndex]) {
        RenderTargetSpritePair pair = makeTargetSpritePair(
            captureIndex, chain.sceneCaptureTarget, settings.plainScreenCaptureDepthMode, 1, false);
        if (pair.begin && captureIndex == 0)
            pair.begin->setPassCallback(beginScenePass);
        chain.captureBeginSprite = std::move(pair.begin);
        chain.captureEndSprite = std::move(pair.end);
    } else {
        chain.captureEndSprite = makeTargetEndSprite(capture, settings.captureEnd.depthMode,
                                                     settings.captureEnd.drawLayer);
    }

    // 6. The distortion-blend sprite shows the capture through the map.
    chain.distortionBlendSprite =
        makeCompositeSprite(capture, DISTORTION_BLEND_BIAS, chain.sceneCapture, width, height);
    setDistortionStrength(0.092f, 0.096f, 0.1f);

    // 7. The overlay target with its node pair.
    makeTarget(width / divisor(settings.overlayDivisor), height / divisor(settings.overlayDivisor),
               chain.overlay, chain.overlayTarget);
    chain.overlayBeginNode =
        makeTargetBeginNode(chain.overlayTarget, PostProcessChain::NODE_PASS_DEPTH_MODE,
                            PostProcessChain::OVERLAY_NODE_LAYER, false);
    if (chain.overlayBeginNode)
        chain.overlayBeginNode->setDrawCallback(clearOverlayTarget);
    chain.overlayEndNode = makeTargetEndNode(PostProcessChain::NODE_PASS_DEPTH_MODE,
                                             PostProcessChain::OVERLAY_NODE_LAYER);

    // 8. The overlay sprite adds the overlay target (which has no alpha channel).
    chain.overlaySprite = makeCompositeSprite(capture, OVERLAY_BIAS, chain.overlay, width, height);
    if (chain.overlaySprite)
        chain.overlaySprite->setBlendMode(PREMULTIPLIED_BLEND_MODE);

    // 9. The plain screen's sprite.
    chain.plainScreenSprite.reset();
    if (plainScreen) {
        RRef<RSprite> sprite(new RSprite(TAG_PLAIN));
        if (sprite) {
            sprite->setScreen(plainScreen.get());
            sprite->setTexture(gs->whiteTexture());
            sprite->setExtendedColor(0.0f, 0.0f, 0.0f, 0.0f);
            sprite->setVisible(true);
            sprite->setBlendMode(1);
            chain.plainScreenSprite = std::move(sprite);
        }
    }
}

void releasePostProcessChain() {
    if (RGraphicsSystem* gs = graphicsSystem())
        defaultNodes(*gs).postProcessChain().release();
}

void beginDistortionPass() {
    const PostProcessChain& chain = postProcessChain();
    const int index = postProcessSettings().sceneCaptureScreenIndex;
    const bool screenExists =
        index >= 0 && index < PostProcessChain::SCREEN_COUNT && chain.screens[index];
    if (screenExists || !chain.sceneCaptureTarget)
        return;
    if (!chain.sceneCaptureTarget->bind())
        return;
    // The capture has a depth buffer of its own, which the frame's screen clear does not reach
    // and the viewport's screen quad (drawn without depth testing) does not write: cleared
    // here, the 3D worlds drawn into it test against the far plane, not against last frame's
    // (or never initialised) depths that would hide everything drawn with depth testing.
    clearDepthBuffer();
    beginScenePass(chain.sceneCaptureTarget);
}

void setDistortionStrength(float a, float b, float c) {
    const PostProcessChain& chain = postProcessChain();
    if (chain.distortionBlendSprite)
        chain.distortionBlendSprite->setDistortMapEffect(chain.distortionMap, a, b, c, nullptr,
                                                         0.0f);
}

namespace {

// The distortion-pass opt-in shared by mesh nodes, models and emitters: each gives the
// material its own way and blends over its own reference preset.
template <class Node> int putNodeIntoDistortionPass(Node& node, bool blend, int referencePreset) {
    const PostProcessChain& chain = postProcessChain();
    if (!chain.distortionMaterial) {
        node.setVisible(false);
        return node.drawLayer();
    }
    node.setDrawLayerLocked(false);
    node.setDepthMode(PostProcessChain::NODE_PASS_DEPTH_MODE);
    node.setDrawLayer(PostProcessChain::DISTORTION_NODE_LAYER);
    node.setMaterial(chain.distortionMaterial);
    node.setDrawLayerLocked(true);
    if (blend)
        node.setBlendPreset(1, referencePreset);
    if (!node.parent() && chain.sceneRoot)
        chain.sceneRoot->addChild(RRef<RNode>(&node));
    return PostProcessChain::DISTORTION_NODE_LAYER;
}

} // namespace

int setMeshNodeDistortDraw(RMeshNode& node, bool blend) {
    return putNodeIntoDistortionPass(node, blend, RNode::NO_REFERENCE_PRESET);
}

int setModelNodeDistortDraw(RModelNode& node, bool blend) {
    return putNodeIntoDistortionPass(node, blend, 1);
}

int setParticleNodeDistortDraw(RParticleEmitterNode& node, bool blend) {
    return putNodeIntoDistortionPass(node, blend, RNode::NO_REFERENCE_PRESET);
}

int setSpriteDistortDraw(RSprite& sprite, bool blend) {
    const PostProcessChain& chain = postProcessChain();
    if (!chain.distortionMaterial) {
        sprite.setVisible(false);
        return sprite.drawLayer();
    }
    sprite.setEffectMode(RSprite::EFFECT_DISTORT_BLEND);
    sprite.setTextureAt(1, nullptr);
    sprite.setTextureAt(2, nullptr);
    sprite.setScreen(chain.screens[1].get());
    sprite.setDepthMode(postProcessSettings().distortionLayerDepthMode);
    sprite.setDrawLayer(PostProcessChain::DISTORTION_SPRITE_LAYER);
    if (blend)
        sprite.setBlendMode(1);
    return PostProcessChain::DISTORTION_SPRITE_LAYER;
}

int setNodeDistortOver(RNode& node) {
    node.setDrawLayerLocked(false);
    node.setDepthMode(PostProcessChain::NODE_PASS_DEPTH_MODE);
    node.setDrawLayer(PostProcessChain::OVERLAY_NODE_LAYER);
    return PostProcessChain::DISTORTION_NODE_LAYER;
}
