// The renderer's half of the post-process chain: the chain's settings, the render-target
// sprite pairs placed on its 2D screens, and the pass callbacks that begin a scene pass in a
// newly bound target or clear one. The chain itself is made of scene nodes and lives with the
// scene graph (engine/scene/post_process.h); the renderer reaches its screens through the
// graphics state's node resources.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/render_target_sprite.h"
#include "engine/render/screen_2d.h"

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

// The chain's screens: 0 plain, 1 capture, 2 overlay.
constexpr int POST_PROCESS_SCREEN_COUNT = 3;
// Screen index of the published graphics state's chain; null while there is none.
R2dScreen* postProcessScreen(int index);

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
