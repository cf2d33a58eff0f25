// The post-process chain: screen-space distortion and an overlay pass built from render-target
// switches placed inside the normal draw order. The scene capture receives the 3D worlds and
// the first layers of the capture screen; distortion nodes and sprites draw into the
// distortion map and overlay nodes into the overlay target; at its composite layer the capture
// screen draws the capture through the distortion map and adds the overlay on top.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/material.h"
#include "engine/render/post_process_passes.h"
#include "engine/render/render_target_sprite.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

class RMeshNode;
class RModelNode;
class RNode;
class RParticleEmitterNode;
class RRenderTargetNode;
class RWorldNode;

// The chain's members; each is null until the set-up makes it. The graphics state's default
// nodes (default_nodes.h) hold the one chain, and the state releases them with its resources
// or with itself, so nothing the chain holds outlives the state, its GL context or the pools
// its sprites and nodes come from.
struct PostProcessChain {
    // Out of line: the node types are incomplete here.
    PostProcessChain();
    // Releases the members as release() does.
    ~PostProcessChain();
    // The node pairs live in the scene root: a copy would detach them a second time.
    PostProcessChain(const PostProcessChain&) = delete;
    PostProcessChain& operator=(const PostProcessChain&) = delete;

    // Detaches both node pairs (and their children) from the scene root, then drops the
    // sprites before the screens they are placed on and every other member.
    void release();

    static constexpr int SCREEN_COUNT = POST_PROCESS_SCREEN_COUNT;
    static constexpr int DISTORTION_SHADER_SLOT = 15;
    static constexpr int DISTORTION_PARAMETER_KIND = 15;
    static constexpr int DISTORTION_NODE_LAYER = 8;
    static constexpr int OVERLAY_NODE_LAYER = 9;
    static constexpr int NODE_PASS_DEPTH_MODE = 3;
    static constexpr int DISTORTION_SPRITE_LAYER = 3;

    RRef<RWorldNode> sceneRoot;
    RRef<R2dScreen> screens[SCREEN_COUNT]; // plain, capture, overlay
    RRef<RMaterial> distortionMaterial;
    RRef<RTexture> distortionMap;
    RRef<RFrameBuffer> distortionMapTarget;
    RRef<RTexture> sceneCapture;
    RRef<RFrameBuffer> sceneCaptureTarget;
    RRef<RTexture> overlay;
    RRef<RFrameBuffer> overlayTarget;
    RRef<RRenderTargetNode> distortionBeginNode;
    RRef<RRenderTargetNode> distortionEndNode;
    RRef<RRenderTargetNode> overlayBeginNode;
    RRef<RRenderTargetNode> overlayEndNode;
    RRef<RRenderTargetSprite> distortionBeginSprite;
    RRef<RRenderTargetSprite> distortionEndSprite;
    RRef<RRenderTargetSprite> captureBeginSprite;
    RRef<RRenderTargetSprite> captureEndSprite;
    RRef<RSprite> distortionBlendSprite;
    RRef<RSprite> overlaySprite;
    RRef<RSprite> plainScreenSprite;
};
// The published graphics state's chain (main thread only; its default nodes are installed
// when missing); an empty chain, which nothing changes, while no graphics state is published.
const PostProcessChain& postProcessChain();

// The node forms, added as children of the chain's scene root (when there is one).
RRef<RRenderTargetNode> makeTargetBeginNode(RRef<RFrameBuffer> frameBuffer, int depthMode,
                                            int drawLayer, bool beginPass);
RRef<RRenderTargetNode> makeTargetEndNode(int depthMode, int drawLayer);

// Builds the published graphics state's chain over the scene root and the screens (the plain
// and overlay screens may be null; the capture screen then also serves as overlay screen);
// nothing without a graphics state. The divisors are read here. A second set-up detaches the
// node pairs of the first and replaces every member.
void setUpPostProcessChain(const RRef<RWorldNode>& sceneRoot, const RRef<R2dScreen>& plainScreen,
                           const RRef<R2dScreen>& captureScreen,
                           const RRef<R2dScreen>& overlayScreen);
// Detaches both node pairs (and their children), releases every member and the distortion
// material, so the opt-in setters hide what they are given again. The graphics state does the
// same when its resources are released or it is destroyed; calling this first is harmless.
void releasePostProcessChain();

// First in each view's drawing: without a screen at the scene-capture index, binds the scene
// capture and begins the scene pass in it.
void beginDistortionPass();

// Opting in to the distortion pass. Without a distortion material (before the set-up or after
// the release) the object is hidden and its draw layer is answered.
// The mesh node draws into the distortion map (depth mode 3, layer 8, locked) with the
// distortion material, blended when asked; a node without a parent joins the scene root.
int setMeshNodeDistortDraw(RMeshNode& node, bool blend);
// The same for every mesh node of a model (blended as over a preset-1 reference) and for a
// particle emitter's batch.
int setModelNodeDistortDraw(RModelNode& node, bool blend);
int setParticleNodeDistortDraw(RParticleEmitterNode& node, bool blend);
// The sprite draws into the map on the capture screen (distortion-layer depth mode, layer 3).
int setSpriteDistortDraw(RSprite& sprite, bool blend);
// The node draws into the overlay target (depth mode 3, layer 9).
int setNodeDistortOver(RNode& node);
// The distortion-blend sprite's strength (nothing before the set-up).
void setDistortionStrength(float a, float b, float c);
