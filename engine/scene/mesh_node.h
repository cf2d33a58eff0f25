// The mesh node: one mesh drawn with one material and up to three textures at the node's
// transform, with a UV transform for pictures inside larger textures, and software skinning of
// its mesh by a skeleton binding into the mesh's alternating buffer pair.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/weak_ref.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/matrix34.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/skeleton_binding.h"

class RMeshNode : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_MESH;
    static constexpr int TEXTURE_STAGES = 3;
    // The uniform id under which the renderer reads the UV transform.
    static constexpr int UNIFORM_UV_TRANSFORM = 40;

    // Visible, with the graphics state's default material; no mesh, no textures.
    RMeshNode();
    ~RMeshNode() override;
    RMeshNode& operator=(const RMeshNode&) = delete;

    // Mesh nodes come from the "RMeshNode" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Stores a new mesh (or the same one again when forced), marks the node as having bounds
    // and ray-testable, and recomputes the bounds. A null mesh changes nothing.
    void setMesh(RRef<RMesh> mesh, bool force = false);
    const RRef<RMesh>& mesh() const { return m_mesh; }
    void setMaterial(RRef<RMaterial> material);
    const RRef<RMaterial>& material() const { return m_material; }
    // Stage 0; a texture sets the UV transform so that 0..1 covers its picture.
    void setTexture(RRef<RTexture> texture);
    const RRef<RTexture>& texture(int stage = 0) const { return m_textures[stage]; }
    void setTextureAt(int stage, RRef<RTexture> texture);
    // The UV transform over a pixel rectangle of the stage-0 texture; answers that texture
    // (null, changing nothing, without one).
    RTexture* setUvRect(float x, float y, float width, float height);
    const Matrix34& uvTransform() const { return m_uvTransform; }
    // Overwrites the UV transform (texture scrolls and turns); the next setTexture or setUvRect
    // replaces it again.
    void setUvTransform(const Matrix34& transform) { m_uvTransform = transform; }

    // The skin whose bone matrices deform the mesh, held weakly: null when none was set or it
    // is gone.
    void setSkeletonBinding(const RRef<RSkeletonBinding>& binding);
    RRef<RSkeletonBinding> skeletonBinding() const { return m_skeletonBinding.lock(); }

    // While on, every draw also draws the node's bounds as a box (a debugging aid).
    void setBoundsDisplay(bool on) { m_boundsDisplay = on; }
    bool boundsDisplay() const { return m_boundsDisplay; }

    // Shares material, textures and binding; a skinned mesh (one with alternate buffers) is
    // copied so that the clone skins into buffers of its own.
    RRef<RNode> clone() const override;
    // Draws the mesh with the material and textures under the graphics state's current camera
    // (an orthographic copy of it with the orthographic-copy flag), culled by the bounds when
    // the node has them. Node flags steer the renderer: bit 7 depth always, 14 depth fog, 15
    // plane fog, 16 lighting, 19 vertex colours; the user word is the colour mode. In the
    // planar-shadow pass only nodes with the planar-shadow flag draw, flattened onto the
    // shadow plane and multiplied by the shadow colour. False when nothing was drawn.
    bool draw() override;
    // The skinning step, once per frame: only for a mesh with bone weights and alternate
    // buffers, bound to a live binding that has bone matrices. The pair flips first when a draw
    // has used the current buffer since the last skinning, then the bind pose is skinned into
    // the current buffer (RMesh::skinIntoCurrentBuffer), which the next draw uses. Without
    // such a binding nothing changes: the mesh keeps its last skinned vertices.
    void advance(float dt) override;
    // The mesh's bounds under the world transform, followed by bone 0 while a live binding has
    // bone matrices.
    void updateBounds() override;
    std::uint32_t indexCount() const override;
    std::uint32_t triangleCount() const override { return indexCount() / 3; }
    std::uint32_t meshCount() const override { return 1; }
    const void* uniformData(int uniformIndex) override;

    // Set by every draw; the next advance flips a skinned mesh's buffer pair first.
    bool bufferFlipPending() const { return m_bufferFlipPending; }

protected:
    RMeshNode(const RMeshNode& other);

private:
    // The camera the draw uses; null without a current camera.
    RRef<RCamera> drawCamera() const;
    // The binding when it lives and has bone matrices, else null.
    RRef<RSkeletonBinding> posedBinding() const;

    RRef<RMesh> m_mesh;
    RRef<RMaterial> m_material;
    RRef<RTexture> m_textures[TEXTURE_STAGES];
    Matrix34 m_uvTransform;
    RWeakRef<RSkeletonBinding> m_skeletonBinding;
    bool m_bufferFlipPending = false;
    bool m_boundsDisplay = false;
};

// The node as a mesh node when it is one (node type 2); null for any other node and for null.
inline RRef<RMeshNode> asMeshNode(const RRef<RNode>& node) {
    return nodeCast<RMeshNode>(node);
}
