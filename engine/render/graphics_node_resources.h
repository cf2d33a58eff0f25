// The graphics state's resources that are made of scene nodes: the viewports' screen cameras
// and full-screen quads, the default light, and the post-process chain kept with them. The
// renderer reaches them only through this interface; the scene graph implements it and
// installs it on the state (engine/scene/default_nodes.h). Without it a viewport is not filled
// with its quad colour, meshes draw without a default light, the bounding-box draw does
// nothing and the post-process chain has no screens.
#pragma once

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/render/light.h"

class R2dScreen;
class RGraphicsSystem;

class RGraphicsNodeResources {
public:
    virtual ~RGraphicsNodeResources() = default;

    // Makes the nodes; called by initResources once the state's own defaults (materials,
    // meshes) exist, with the GL context current. The quads take the state's quad colours.
    virtual void create(RGraphicsSystem& graphics) = 0;
    // Releases every node and the chain; called first by releaseResources and by the state's
    // destructor, while the context and the node pools still exist.
    virtual void release() = 0;

    // Draws viewport i's full-screen quad under viewport i's screen camera, which it makes the
    // state's current camera (the state restores camera and render state afterwards).
    virtual void drawScreenQuad(RGraphicsSystem& graphics, int i) = 0;
    // Gives every viewport's quad that vertex colour.
    virtual void setScreenQuadColor(float r, float g, float b, float a) = 0;
    // The unit box scaled to the corners, with the default material, under the current camera.
    virtual void drawBoundingBox(const Vec3& a, const Vec3& b) = 0;
    // The light the mesh draw uses; null before create and after release.
    virtual RRef<RLight> defaultLightSource() const = 0;
    // The post-process chain's screen at index 0..2 (plain, capture, overlay), or null.
    virtual R2dScreen* postProcessScreen(int index) const = 0;
};
