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
#include "engine/render/render_target_sprite.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

class RMeshNode;
class RNode;
class RRenderTargetNode;
class RWorldNode;

// A (depth mode, draw layer) group of a draw list.
struct DrawPlacement {
    int depthMode = 0;
    int drawLayer = 0;
};

// Process-wide settings of the chain and of the screen capture, at their start-up values.
struct PostProcessSettings {
    // Pixel format code of every offscreen texture (24-bit B, G, R).
    std::uint32_t renderTargetPixelFormat = 21;
    // Integer divisors of the distortion map and overlay target sizes (1 and up).
    int distortionDivisor = 1;
    int overlayDivisor = 1;
    // Which of the chain's screens 0..2 carries the capture begin sprite; 0 is the plain screen.
    int sceneCaptureScreenIndex = 0;
    int distortionLayerDepthMode = 0;
    int plainScreenCaptureDepthMode = 0;
    DrawPlacement captureEnd{0, 2};
    DrawPlacement composite{0, 4};
    // The screen capture's placements: its begin/end pair, the end sprite once moved to the
    // overlay screen, and its display and effect sprites.
    DrawPlacement screenCapturePair{0, 4};
    DrawPlacement screenCaptureEnd{0, 4};
    DrawPlacement screenCaptureSprites{0, 5};
    int screenCaptureScreenIndex = 1;
    // Off: offscreen sizes come from the viewport's layout size; on: from its window size.
    bool useWindowSize = false;
};
PostProcessSettings& postProcessSettings();

// The chain's members; each is null until the set-up makes it. The graphics state owns the
// one chain and releases it with itself, so nothing the chain holds outlives the state, its GL
// context or the pools its sprites and nodes come from.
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

    static constexpr int SCREEN_COUNT = 3;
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
// The published graphics state's chain (main thread only); an empty chain, which nothing
// changes, while no graphics state is published.
const PostProcessChain& postProcessChain();

// Render-target pairs. A begin object sorts first in its (depth mode, draw layer) group and an
// end object last, so exactly that group draws into the frame buffer. The sprites are placed on
// the screen; null when the screen is null or memory is short.
RRef<RRenderTargetSprite> makeTargetBeginSprite(R2dScreen* screen, int depthMode, int drawLayer,
                                                RRef<RFrameBuffer> frameBuffer, bool beginPass);
RRef<RRenderTargetSprite> makeTargetEndSprite(R2dScreen* screen, int depthMode, int drawLayer);
struct RenderTargetSpritePair {
    RRef<RRenderTargetSprite> begin;
    RRef<RRenderTargetSprite> end;
};
// On the chain's screen at that index; none when it does not exist.
RenderTargetSpritePair makeTargetSpritePair(int screenIndex, RRef<RFrameBuffer> frameBuffer,
                                            int depthMode, int drawLayer, bool beginPass);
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
// The sprite draws into the map on the capture screen (distortion-layer depth mode, layer 3).
int setSpriteDistortDraw(RSprite& sprite, bool blend);
// The node draws into the overlay target (depth mode 3, layer 9).
int setNodeDistortOver(RNode& node);
// The distortion-blend sprite's strength (nothing before the set-up).
void setDistortionStrength(float a, float b, float c);

// Pass callbacks. beginScenePass re-begins the current viewport in the newly bound target and
// leaves the camera and the cached 3D state as they were.
void beginScenePass(RRef<RFrameBuffer> frameBuffer);
// Clears the current target's colour (and depth when asked) without disturbing the cached
// state; nothing without a current shader.
void clearTargetWithColor(const float colour[4], bool clearDepth);
// The neutral map colour (127/255, 127/255, 1, 1) and depth.
void clearDistortionMap(RRef<RFrameBuffer> frameBuffer);
// Black and depth.
void clearOverlayTarget(RRef<RFrameBuffer> frameBuffer);
