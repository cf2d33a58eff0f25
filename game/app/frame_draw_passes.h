// The worlds and screens as the frame hooks update, collect and draw them, and the depth state
// set between them. The scene roots' passes are the default; tests record the calls instead.
#pragma once

#include <cstdint>

class RWorldNode;
class R2dScreen;

class FrameDrawPasses {
public:
    // The three 3D worlds, back to front.
    static constexpr int BACK_WORLD = 0;
    static constexpr int MIDDLE_WORLD = 1;
    static constexpr int FRONT_WORLD = 2;
    static constexpr int WORLD_COUNT = 3;
    // The three screens: "uiWorld0_bg", "uiWorld0" and "uiWorld0_fg".
    static constexpr int BACKGROUND_SCREEN = 0;
    static constexpr int MAIN_SCREEN = 1;
    static constexpr int FOREGROUND_SCREEN = 2;
    static constexpr int SCREEN_COUNT = 3;

    // The render group of each screen: the screen's id, which layers name to draw on it. Group 0
    // "uiWorld0" is the main screen, 1 "uiWorld0_bg" the background, 2 "uiWorld0_fg" the
    // foreground. -1 and 0xFFFF answer an index or group outside the three.
    static constexpr std::uint16_t renderGroupOfScreenIndex(int screen) {
        constexpr std::uint16_t GROUPS[SCREEN_COUNT] = {1, 0, 2};
        return screen >= 0 && screen < SCREEN_COUNT ? GROUPS[screen] : 0xFFFF;
    }
    static constexpr int screenIndexOfRenderGroup(std::uint16_t group) {
        for (int screen = 0; screen < SCREEN_COUNT; ++screen)
            if (renderGroupOfScreenIndex(screen) == group)
                return screen;
        return -1;
    }

    virtual ~FrameDrawPasses() = default;

    // A world's per-step update, per-frame collect and draw; nothing while it does not exist.
    virtual void updateWorld(int world);
    virtual void collectWorld(int world, float timeStep);
    virtual void drawWorld(int world);
    // Whether a screen has at least one registered render object.
    virtual bool screenHasObjects(int screen);
    virtual void updateScreen(int screen, float timeStep);
    virtual void drawScreen(int screen);
    // The start of the frame's distortion pass.
    virtual void beginDistortionPass();
    // Depth testing through the graphics state's cached render state.
    virtual void setDepthTest(bool on);
    // Depth writes on, the depth buffer cleared to 1.0.
    virtual void clearDepth();
};

// The passes over the scene roots.
FrameDrawPasses& sceneRootPasses();

// The scene roots the passes work on: null until they are created.
RWorldNode* sceneWorld(int world);
void setSceneWorld(int world, RWorldNode* node);
R2dScreen* sceneScreen(int screen);
void setSceneScreen(int screen, R2dScreen* screen2d);
