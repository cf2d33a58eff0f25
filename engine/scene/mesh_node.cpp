#include "engine/scene/mesh_node.h"

#include "engine/render/graphics_system.h"

RMemPool& RMeshNode::pool() {
    static RMemPool instance;
    return instance;
}

RMeshNode::RMeshNode() {
    setNodeType(NODE_TYPE);
    setVisible(true);
    if (RGraphicsSystem* graphics = graphicsSystem())
        m_material = graphics->defaultMaterial();
}

RMeshNode::RMeshNode(const RMeshNode& other)
    : RNode(other), m_material(other.m_material), m_uvTransform(other.m_uvTransform) {
    for (int i = 0; i < TEXTURE_STAGES; ++i)
        m_textures[i] = other.m_textures[i];
    // A skinned mesh is copied so that each clone skins into its own buffers.
    if (other.m_mesh && other.m_mesh->hasAlternateBuffers())
        m_mesh = RRef<RMesh>(new RMesh(*other.m_mesh));
    else
        m_mesh = other.m_mesh;
}

RMeshNode::~RMeshNode() = default;

RRef<RNode> RMeshNode::clone() const {
    return RRef<RNode>(new RMeshNode(*this));
}

void RMeshNode::setMesh(RRef<RMesh> mesh, bool force) {
    if (!mesh || (!force && mesh.get() == m_mesh.get()))
        return;
    m_mesh = std::move(mesh);
    setFlags(FLAG_HAS_BOUNDS | FLAG_RAY_TESTABLE, true);
    m_mesh->computeBounds();
    updateBounds();
}

void RMeshNode::setMaterial(RRef<RMaterial> material) {
    if (material.get() != m_material.get())
        m_material = std::move(material);
}

void RMeshNode::setTexture(RRef<RTexture> texture) {
    m_textures[0] = std::move(texture);
    const RTexture* t = m_textures[0].get();
    if (!t || t->textureWidthF() == 0.0f || t->textureHeightF() == 0.0f)
        return;
    m_uvTransform.setIdentity();
    m_uvTransform.at(0, 0) = t->imageWidthF() / t->textureWidthF();
    m_uvTransform.at(1, 1) = t->imageHeightF() / t->textureHeightF();
}

void RMeshNode::setTextureAt(int stage, RRef<RTexture> texture) {
    if (stage == 0)
        setTexture(std::move(texture));
    else if (stage > 0 && stage < TEXTURE_STAGES)
        m_textures[stage] = std::move(texture);
}

RTexture* RMeshNode::setUvRect(float x, float y, float width, float height) {
    RTexture* t = m_textures[0].get();
    if (!t)
        return nullptr;
    const float w = t->textureWidthF();
    const float h = t->textureHeightF();
    if (w == 0.0f || h == 0.0f)
        return t;
    m_uvTransform.setIdentity();
    m_uvTransform.at(0, 0) = width / w;
    m_uvTransform.at(1, 1) = height / h;
    m_uvTransform.at(0, 3) = x / w;
    m_uvTransform.at(1, 3) = y / h;
    return t;
}

void RMeshNode::updateBounds() {
    if (!m_mesh)
        return;
    Aabb box;
    box.setTransformed(m_mesh->bounds(), worldMatrix());
    setBounds(box.minimum, box.maximum);
}

std::uint32_t RMeshNode::indexCount() const {
    if (!m_mesh)
        return 0;
    RRef<RIndexBuffer> indices = m_mesh->indexBuffer();
    return indices ? indices->storage().usedCount : 0;
}

const void* RMeshNode::uniformData(int uniformIndex) {
    return uniformIndex == UNIFORM_UV_TRANSFORM ? static_cast<const void*>(&m_uvTransform)
                                                : nullptr;
}
