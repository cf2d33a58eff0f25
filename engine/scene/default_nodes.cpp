// The graphics state's default nodes: the screen cameras and quads, the default light and the
// post-process chain.
#include "engine/scene/default_nodes.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/render/frame_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/shader.h"
#include "engine/render/shader_tables.h"
#include "engine/render/vertex_buffer.h"

namespace {

constexpr std::int32_t SPRITE_SLOT = 1;
constexpr std::int32_t SIMPLE_SLOT = 2;

bool allOnes(const Vec4& c) {
    return c.x == 1.0f && c.y == 1.0f && c.z == 1.0f && c.w == 1.0f;
}

// The one colour a screen quad writes on every pixel it covers, when it writes its vertex
// colour unchanged: the default programs' "sprite colour" (or the combiner's) over the white
// texture, with no colour transform, no fog and no blending, from four equal opaque vertex
// colours that are exact bytes. False for any other quad, which is then simply drawn.
bool plainFillColour(const RMeshNode& node, std::array<std::uint8_t, 3>& rgb) {
    // A program, so the fixed-function fog left on by an earlier viewport cannot tint it.
    const RMaterial* material = node.material().get();
    if (!material || material->kind != 0 ||
        (material->shaderSlot != SPRITE_SLOT && material->shaderSlot != SIMPLE_SLOT))
        return false;
    const RRef<RShader> shader = material->shader();
    if (!shader || shader->program() == 0)
        return false;
    for (int stage = 0; stage < RMeshNode::TEXTURE_STAGES; ++stage)
        if (node.texture(stage))
            return false;
    if (node.blendPreset() != 0 || !node.hasFlags(RNode::FLAG_RENDERER_SWITCH_19) ||
        node.hasFlags(RNode::FLAG_RENDERER_SWITCH_14) ||
        node.hasFlags(RNode::FLAG_RENDERER_SWITCH_15))
        return false;
    const std::uint32_t mode = node.userWord();
    if (mode != MeshDrawInputs::COLOR_UNUSED &&
        !(mode == MeshDrawInputs::COLOR_MULTIPLY && allOnes(node.color())))
        return false;
    const RRef<RVertexBuffer> vertices = node.mesh() ? node.mesh()->currentVertexBuffer() : nullptr;
    if (!vertices)
        return false;
    const VertexStorage& storage = vertices->storage();
    const std::uint8_t* colours = storage.attribute(USAGE_COLOR);
    if (!colours || storage.vertexCount == 0 || storage.attributeSize(USAGE_COLOR) != 16)
        return false;
    float first[4];
    std::memcpy(first, colours, sizeof first);
    for (std::uint32_t i = 1; i < storage.vertexCount; ++i)
        if (std::memcmp(first, colours + std::size_t{i} * storage.stride(USAGE_COLOR),
                        sizeof first) != 0)
            return false;
    return first[3] == 1.0f && exactColourBytes(first, rgb);
}

// The quad covers the whole of a frame buffer whose picture fills its texture (the viewport is
// the picture); of the window only the viewport, which need not be all of it.
bool quadCoversCurrentTarget() {
    const RRef<RFrameBuffer> target = currentRenderTarget();
    const RTexture* texture = target ? target->texture().get() : nullptr;
    return texture && texture->imageWidth() == texture->textureWidth() &&
           texture->imageHeight() == texture->textureHeight();
}

} // namespace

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
    // Filling a target that already holds the quad's colour changes no pixel (the quad draws
    // with depth testing off, so no depth either): the frame of an empty scene fills the window
    // and the scene capture this way every frame.
    std::array<std::uint8_t, 3> fill{};
    const bool plain =
        !graphics.sceneDrawParameters().extraPassActive && plainFillColour(*node, fill);
    if (plain && currentTargetContent().holds(fill))
        return;
    const bool drawn = node->draw();
    if (plain && drawn && quadCoversCurrentTarget()) {
        const float colour[3] = {fill[0] / 255.0f, fill[1] / 255.0f, fill[2] / 255.0f};
        noteTargetFilled(colour);
    }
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
