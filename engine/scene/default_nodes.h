// The graphics state's default nodes: each viewport's screen camera (orthographic over the
// viewport, kind 3) and full-screen quad, the default light, and the post-process chain that
// lives with them. They implement the renderer's node-resource interface; the graphics state
// owns them once installed, makes them in initResources and releases them with its resources.
#pragma once

#include <array>

#include "engine/render/graphics_node_resources.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/light_node.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/post_process.h"

class RDefaultNodes : public RGraphicsNodeResources {
public:
    RDefaultNodes();
    ~RDefaultNodes() override;
    RDefaultNodes(const RDefaultNodes&) = delete;
    RDefaultNodes& operator=(const RDefaultNodes&) = delete;

    void create(RGraphicsSystem& graphics) override;
    void release() override;
    void drawScreenQuad(RGraphicsSystem& graphics, int i) override;
    void setScreenQuadColor(float r, float g, float b, float a) override;
    void drawBoundingBox(const Vec3& a, const Vec3& b) override;
    RRef<RLight> defaultLightSource() const override;
    R2dScreen* postProcessScreen(int index) const override;

    // Viewport i's camera for screen-space drawing, and its full-screen quad (viewport 0 for
    // an index outside 0..3); null before create and after release.
    RRef<RCameraNode> screenCamera(int i) const;
    RRef<RMeshNode> screenQuadNode(int i) const;
    RRef<RLightNode> defaultLight() const { return m_defaultLight; }

    PostProcessChain& postProcessChain() { return m_postProcessChain; }

private:
    static int index(int i) { return i >= 0 && i < RGraphicsSystem::MAX_VIEWPORTS ? i : 0; }

    std::array<RRef<RCameraNode>, RGraphicsSystem::MAX_VIEWPORTS> m_cameras;
    std::array<RRef<RMeshNode>, RGraphicsSystem::MAX_VIEWPORTS> m_quads;
    RRef<RLightNode> m_defaultLight;
    PostProcessChain m_postProcessChain;
};

// The graphics state's default nodes, installed on it when missing (and made at once when its
// resources already exist). Main thread.
RDefaultNodes& defaultNodes(RGraphicsSystem& graphics);
