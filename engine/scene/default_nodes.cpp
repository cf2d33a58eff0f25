// The graphics state's default nodes: the screen cameras and quads, the default light and the
// post-process chain.
#include "engine/scene/default_nodes.h"

#include <cmath>
#include <memory>

#include "engine/render/mesh.h"

RDefaultNodes::RDefaultNodes() = default;

RDefaultNodes::~RDefaultNodes() {
    release();
}

void RDefaultNodes::create(RGraphicsSystem& graphics) {
    for (int i = 0; i < RGraphicsSystem::MAX_VIEWPORTS; ++i) {
        const RGraphicsSystem::Viewport& viewport = graphics.viewport(i);
        RRef<RCameraNode> camera(new RCameraNode(RCameraNode::PROJECTION_ORTHO_VIEWPORT));
        if (camera) {
            camera->setViewportSize(viewport.layoutWidth, viewport.layoutHeight);
            camera->setPosition(Vec3{0.0f, 0.0f, 1.0f});
            camera->setNearDistance(0.0f);
            camera->setFarDistance(1.0f);
        }
        m_cameras[i] = std::move(camera);
    }
    m_defaultLight = RRef<RLightNode>(new RLightNode);
    for (int i = 0; i < RGraphicsSystem::MAX_VIEWPORTS; ++i) {
        RRef<RMeshNode> node(new RMeshNode);
        if (node) {
            node->setMesh(createQuadMesh(0, 1.0f, 1.0f, 0.0f, 0.0f));
            node->setPosition(Vec3{0.0f, 0.0f, 0.0f});
            // The quad's colour is in its vertices; the fixed-function path must use them.
            node->setFlags(RNode::FLAG_RENDERER_SWITCH_19, true);
            const float* c = graphics.screenQuadColor(i);
            if (node->mesh())
                node->mesh()->setVertexColors(c[0], c[1], c[2], c[3], 0, 0);
        }
        m_quads[i] = std::move(node);
    }
}

void RDefaultNodes::release() {
    // The chain's node pairs leave the scene root and its sprites their screens first.
    m_postProcessChain.release();
    for (RRef<RMeshNode>& quad : m_quads)
        quad.reset();
    m_defaultLight.reset();
    for (RRef<RCameraNode>& camera : m_cameras)
        camera.reset();
}

void RDefaultNodes::drawScreenQuad(RGraphicsSystem& graphics, int i) {
    RMeshNode* node = m_quads[index(i)].get();
    graphics.setCurrentCamera(RRef<RCamera>(m_cameras[index(i)].get()));
    if (!node)
        return;
    const RGraphicsSystem::Viewport& viewport = graphics.viewport(index(i));
    const Vec3 size{static_cast<float>(viewport.layoutWidth),
                    static_cast<float>(viewport.layoutHeight), 1.0f};
    if (node->scale().x != size.x || node->scale().y != size.y || node->scale().z != size.z)
        node->setScale(size);
    node->draw();
}

void RDefaultNodes::setScreenQuadColor(float r, float g, float b, float a) {
    for (RRef<RMeshNode>& quad : m_quads)
        if (quad && quad->mesh())
            quad->mesh()->setVertexColors(r, g, b, a, 0, 0);
}

void RDefaultNodes::drawBoundingBox(const Vec3& a, const Vec3& b) {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics)
        return;
    RRef<RMeshNode> node(new RMeshNode);
    if (!node)
        return;
    node->setMesh(graphics->unitBoxMesh());
    node->setMaterial(graphics->defaultMaterial());
    node->setScale(Vec3{std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)});
    node->setPosition(Vec3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
    node->draw();
}

RRef<RLight> RDefaultNodes::defaultLightSource() const {
    return RRef<RLight>(m_defaultLight.get());
}

R2dScreen* RDefaultNodes::postProcessScreen(int index) const {
    if (index < 0 || index >= PostProcessChain::SCREEN_COUNT)
        return nullptr;
    return m_postProcessChain.screens[index].get();
}

RRef<RCameraNode> RDefaultNodes::screenCamera(int i) const {
    return m_cameras[index(i)];
}

RRef<RMeshNode> RDefaultNodes::screenQuadNode(int i) const {
    return m_quads[index(i)];
}

RDefaultNodes& defaultNodes(RGraphicsSystem& graphics) {
    if (auto* nodes = dynamic_cast<RDefaultNodes*>(graphics.nodeResources()))
        return *nodes;
    auto created = std::make_unique<RDefaultNodes>();
    RDefaultNodes& nodes = *created;
    graphics.setNodeResources(std::move(created));
    if (graphics.hasResources())
        nodes.create(graphics);
    return nodes;
}
