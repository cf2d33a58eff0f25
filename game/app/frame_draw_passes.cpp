/*
 * Forwards update, collect and draw calls to the 3D world or 2D screen published under an index.
 * The setters fill two file-local tables, and the pass methods look the root up again on each
 * call. An index out of range and an empty slot both come back as null, so the pass is skipped
 * without a check by its caller.
 */
#include "game/app/frame_draw_passes.h"

#include "engine/render/graphics_system.h"
#include "engine/render/screen_2d.h"
#include "engine/scene/post_process.h"
#include "engine/scene/world_node.h"

namespace {

// Plain pointers that keep nothing alive: a slot must go back to null before its world is
// destroyed.
RWorldNode* theWorlds[FrameDrawPasses::WORLD_COUNT] = {};
R2dScreen* theScreens[FrameDrawPasses::SCREEN_COUNT] = {};

bool validWorld(int world) {
    return world >= 0 && world < FrameDrawPasses::WORLD_COUNT;
}

bool validScreen(int screen) {
    return screen >= 0 && screen < FrameDrawPasses::SCREEN_COUNT;
}

} // namespace

RWorldNode* sceneWorld(int world) {
    return validWorld(world) ? theWorlds[world] : nullptr;
}

void setSceneWorld(int world, RWorldNode* node) {
    if (validWorld(world))
        theWorlds[world] = node;
}

R2dScreen* sceneScreen(int screen) {
    return validScreen(screen) ? theScreens[screen] : nullptr;
}

void setSceneScreen(int screen, R2dScreen* screen2d) {
    if (validScreen(screen))
        theScreens[screen] = screen2d;
}

void FrameDrawPasses::updateWorld(int world) {
    if (RWorldNode* node = sceneWorld(world))
        node->update();
}

void FrameDrawPasses::collectWorld(int world, float timeStep) {
    if (RWorldNode* node = sceneWorld(world))
        node->collect(timeStep);
}

void FrameDrawPasses::drawWorld(int world) {
    if (RWorldNode* node = sceneWorld(world))
        node->draw();
}

bool FrameDrawPasses::screenHasObjects(int screen) {
    const R2dScreen* screen2d = sceneScreen(screen);
    // A missing screen answers false, just as an empty one does.
    return screen2d && screen2d->chain().count() > 0;
}

void FrameDrawPasses::updateScreen(int screen, float timeStep) {
    if (R2dScreen* screen2d = sceneScreen(screen))
        screen2d->update(timeStep);
}

void FrameDrawPasses::drawScreen(int screen) {
    if (R2dScreen* screen2d = sceneScreen(screen))
        screen2d->draw();
}

// The leading :: selects the free function; without it the method would call itself without end.
void FrameDrawPasses::beginDistortionPass() {
    ::beginDistortionPass();
}

void FrameDrawPasses::setDepthTest(bool on) {
    if (RGraphicsSystem* gs = graphicsSystem())
        gs->renderState().setDepthTest(on ? 1 : 0);
}

void FrameDrawPasses::clearDepth() {
    clearDepthBuffer();
}

FrameDrawPasses& sceneRootPasses() {
    static FrameDrawPasses passes;
    return passes;
}
