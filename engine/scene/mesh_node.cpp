/*
 * Draws a mesh under the current camera and keeps its skinned vertices and bounds up to date.
 * advance poses the mesh from the bound skeleton; draw then gathers matrices, textures and flags
 * into a MeshDrawInputs, hands it to the material's shader and issues the indexed draw. The two
 * meet in m_bufferFlipPending: draw sets it, and the next advance switches to the other buffer of
 * the pair before it skins. The setters feed m_uvTransform and the bounds, which draw uses for
 * texture mapping and culling.
 */
#include "engine/scene/mesh_node.h"

#include <cstring>

#include "engine/render/graphics_system.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/render_state.h"
#include "engine/render/shader.h"
#include "engine/scene/camera_node.h"

RMemPool& RMeshNode::pool() {
    static RMemPool instance;
    return instance;
}

RMeshNode::RMeshNode() {
    setNodeType(NODE_TYPE);
    setVisible(true);
    // Without a graphics system the material stays null, and draw refuses the node until
    // setMaterial gives it one.
    if (RGraphicsSystem* graphics = graphicsSystem())
        m_material = graphics->defaultMaterial();
}

// m_bufferFlipPending is not copied and starts false: nothing has been drawn from the clone's own
// buffers yet, so its first advance skins without flipping.
RMeshNode::RMeshNode(const RMeshNode& other)
    : RNode(other), m_material(other.m_material), m_uvTransform(other.m_uvTransform),
      m_skeletonBinding(other.m_skeletonBinding), m_boundsDisplay(other.m_boundsDisplay) {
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
    // force lets a caller whose mesh object is the same but whose vertices have changed have the
    // bounds worked out again.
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
    // The texture is already stored here; null or one without a size leaves the previous UV
    // transform, which also avoids a division by zero.
    if (!t || t->textureWidthF() == 0.0f || t->textureHeightF() == 0.0f)
        return;
    m_uvTransform.setIdentity();
    // A picture 96 texels wide in a texture 128 wide gives 96 / 128 = 0.75, so u = 1 ends at the
    // picture's edge and not in the padding.
    m_uvTransform.at(0, 0) = t->imageWidthF() / t->textureWidthF();
    m_uvTransform.at(1, 1) = t->imageHeightF() / t->textureHeightF();
}

void RMeshNode::setTextureAt(int stage, RRef<RTexture> texture) {
    if (stage == 0)
        setTexture(std::move(texture));
    else if (stage > 0 && stage < TEXTURE_STAGES)
        m_textures[stage] = std::move(texture);
}

void RMeshNode::setSkeletonBinding(const RRef<RSkeletonBinding>& binding) {
    m_skeletonBinding = RWeakRef<RSkeletonBinding>(binding);
}

// The strong reference returned keeps the owner of the matrices alive while the caller reads them,
// which the weak member alone would not.
RRef<RSkeletonBinding> RMeshNode::posedBinding() const {
    RRef<RSkeletonBinding> binding = m_skeletonBinding.lock();
    if (!binding || binding->boneCount() == 0 || !binding->boneMatrices())
        return nullptr;
    return binding;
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
    // Column 3 is the offset: x = 64 and width = 32 in a texture 256 wide give u * 0.125 + 0.25,
    // so u runs from 0.25 to 0.375.
    m_uvTransform.at(0, 0) = width / w;
    m_uvTransform.at(1, 1) = height / h;
    m_uvTransform.at(0, 3) = x / w;
    m_uvTransform.at(1, 3) = y / h;
    return t;
}

RRef<RCamera> RMeshNode::drawCamera() const {
    RGraphicsSystem* graphics = graphicsSystem();
    RRef<RCamera> camera = graphics ? graphics->currentCamera() : nullptr;
    if (!camera || !hasFlags(FLAG_ORTHOGRAPHIC_COPY))
        return camera;
    // Orthographic at the look-at distance with the same field of view.
    auto* node = dynamic_cast<RCameraNode*>(camera.get());
    // Other draws use the current camera too, so the projection is changed on a clone; a camera
    // that is not an RCameraNode, or a failed clone, falls back to the current one.
    RRef<RCameraNode> copy = node ? nodeCast<RCameraNode>(node->clone()) : nullptr;
    if (!copy)
        return camera;
    if (copy->projectionKind() != RCameraNode::PROJECTION_ORTHO_BY_DISTANCE) {
        copy->setProjectionKind(RCameraNode::PROJECTION_ORTHO_BY_DISTANCE);
        copy->markMatricesDirty();
    }
    return RRef<RCamera>(copy.get());
}

namespace {

// True when the transform's upper-left 3 x 3 has a negative determinant.
bool mirrorsWinding(const Matrix34& m) {
    // Scaling x by -1 gives -1, a mirror; scaling x and y by -1 gives +1, a plain turn. The
    // flattened shadow matrix has a zero second row and so a determinant of 0, which counts as not
    // mirrored.
    const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                      m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                      m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0.0f;
}

} // namespace

bool RMeshNode::draw() {
    RGraphicsSystem* graphics = graphicsSystem();
    if (!graphics || !m_mesh)
        return false;
    const SceneDrawParameters& scene = graphics->sceneDrawParameters();
    const bool shadowPass = scene.extraPassActive;
    if (shadowPass && !hasFlags(FLAG_PLANAR_SHADOW))
        return false;
    RRef<RVertexBuffer> vertices = m_mesh->currentVertexBuffer();
    RRef<RIndexBuffer> indices = m_mesh->currentIndexBuffer();
    if (!vertices || !indices || !vertices->storage().base || vertices->storage().vertexCount == 0)
        return false;
    RRef<RCamera> camera = drawCamera();
    if (!camera)
        return false;

    const Matrix44 viewProjection = camera->viewProjectionMatrix();
    MeshDrawInputs in;
    in.projection = camera->projectionMatrix();
    in.world = worldMatrix();
    // This must precede the model-view product so that the flattening reaches it too. With height
    // 2 and offset 0.01, y becomes 0*x + 0*y + 0*z + 2.01 for each vertex.
    if (shadowPass) {
        // Every vertex lands on the plane y = h.
        in.world.at(1, 0) = 0.0f;
        in.world.at(1, 1) = 0.0f;
        in.world.at(1, 2) = 0.0f;
        in.world.at(1, 3) = scene.planeHeight + scene.planeOffset;
    }
    Matrix34 modelView;
    modelView.setProduct(camera->viewMatrix(), in.world);
    in.worldView.fromMatrix34(modelView);

    // The bounds are already in world space (see updateBounds), so the view-projection matrix is
    // enough for the test.
    if (hasFlags(FLAG_HAS_BOUNDS) && !bounds().isVisible(viewProjection))
        return false;
    RRef<RShader> shader = m_material ? m_material->shader() : nullptr;
    if (!shader)
        return false;

    // A texture without its GL texture yet counts as none for this frame.
    for (int i = 0; i < TEXTURE_STAGES; ++i) {
        RTexture* texture = m_textures[i].get();
        in.textures[i] = texture && texture->glName() != 0 ? texture : nullptr;
    }
    in.material = m_material.get();
    in.rimPower = m_material->rimPower;
    const float* rim = m_material->rimColor;
    in.rimColor = Vec4{rim[0], rim[1], rim[2], rim[3]};
    in.blendWord = blendPreset();
    in.textureMatrix.fromMatrix34(m_uvTransform);
    in.color = shadowPass ? scene.shadowColor : color();
    in.colorMode = shadowPass ? MeshDrawInputs::COLOR_MULTIPLY : userWord();
    in.depthAlways = hasFlags(FLAG_BIT7);
    in.depthFog = hasFlags(FLAG_RENDERER_SWITCH_14);
    in.planeFog = hasFlags(FLAG_RENDERER_SWITCH_15);
    in.lighting = hasFlags(FLAG_RENDERER_SWITCH_16);
    in.vertexColors = hasFlags(FLAG_RENDERER_SWITCH_19);

    drawMeshWithMaterial(*shader, in);
    // A mirroring transform (a negative scale, such as a sprite turned to face the other way)
    // reverses the winding of every triangle: the front faces turn for this draw so that the
    // culling keeps the side that faces the camera.
    RenderState& state = graphics->renderState();
    const std::uint8_t frontFace = state.frontFace;
    if (mirrorsWinding(in.world))
        state.setFrontFace(frontFace == 1 ? 0 : 1);
    drawIndexedRange(this, m_mesh->primitiveKind(), *shader, *indices, *vertices, 0,
                     indices->storage().usedCount, MESH_POLYGON_FILL, MESH_SHADE_SMOOTH);
    // The render state outlives this draw, so a turned front face left in place would cull the
    // wrong side of the next mesh.
    if (state.frontFace != frontFace) {
        state.setFrontFace(frontFace);
        state.applyCull();
    }
    // Reached after a real draw; a culled or refused node leaves the flag as it was, so advance
    // may skin again into a buffer that has not been shown.
    m_bufferFlipPending = true;
    if (m_boundsDisplay)
        graphics->drawBoundingBox(bounds().minimum, bounds().maximum);
    return true;
}

void RMeshNode::advance(float /*dt*/) {
    if (!m_mesh || m_mesh->boneInfluenceCount() == 0 || !m_mesh->hasAlternateBuffers())
        return;
    // A binding without bone matrices (or gone) leaves the last skinned vertices in place:
    // flipping now would show the older buffer of the pair.
    RRef<RSkeletonBinding> binding = posedBinding();
    if (!binding)
        return;
    // With pair 0 just drawn, the index becomes 1 - 0 = 1 and the new pose goes into pair 1,
    // leaving the vertices of the last draw untouched. Two advances without a draw between them
    // overwrite the same pair.
    if (m_bufferFlipPending) {
        m_mesh->setCurrentPairIndex(1 - m_mesh->currentPairIndex());
        m_bufferFlipPending = false;
    }
    m_mesh->skinIntoCurrentBuffer(binding->boneMatrices(), binding->boneCount());
}

void RMeshNode::updateBounds() {
    if (!m_mesh)
        return;
    Matrix34 transform = worldMatrix();
    if (RRef<RSkeletonBinding> binding = posedBinding()) {
        // Bone 0's affine part: rows 0-2 of its matrix.
        Matrix34 bone;
        std::memcpy(bone.m, binding->boneMatrices()[0].m, sizeof bone.m);
        // The bone acts on the mesh first and the world transform on the result, the same order as
        // view times world in draw.
        transform.setProduct(worldMatrix(), bone);
    }
    Aabb box;
    box.setTransformed(m_mesh->bounds(), transform);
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
