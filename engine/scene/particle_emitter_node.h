// The particle emitter node: a fixed pool of particles born over the emitter's timeline from a
// point, a plane or a box, moved once per logic step (velocity, gravity, a floor bounce) and
// animated over each particle's life (scale, rotation, colour, morph, texture tile), then
// written every frame, already in world space and sorted far to near, into one of two buffer
// pairs and drawn in one indexed draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/mem_pool.h"
#include "engine/core/vec3.h"
#include "engine/render/index_buffer.h"
#include "engine/render/material.h"
#include "engine/render/matrix34.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/vec4.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_curve.h"

class RRandom32;

// One pool slot. Times are logic steps; positions and velocities world units (per step).
struct Particle {
    float age = 0.0f;
    // Removed at the start of the first step in which age is not below it.
    float lifeTime = 0.0f;
    Vec3 velocity{};
    Vec3 position{};
    Vec3 rotation{}; // Euler angles fixed at birth
    Vec3 scale{};    // fixed at birth
    Vec4 color{};    // fixed at birth, each 0..1
    Vec3 lifeRotation{};
    Vec3 lifeScale{};
    Vec4 lifeColor{};
    Vec4 tileRect{0.0f, 0.0f, 1.0f, 1.0f}; // u, v, width, height
    float morphWeight = 0.0f;
    float cameraDistance = 0.0f; // written by the depth sort
    Particle* nextFree = nullptr;
};

class RParticleEmitterNode : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_PARTICLE_EMITTER;
    // Particle shape kinds.
    static constexpr std::uint32_t SHAPE_PLANE = 0;
    static constexpr std::uint32_t SHAPE_PLANE_FRONT_BACK = 1;
    static constexpr std::uint32_t SHAPE_MODEL = 2;
    // Emitter shapes: where particles are born.
    static constexpr std::uint32_t EMIT_POINT = 0;
    static constexpr std::uint32_t EMIT_PLANE = 1;
    static constexpr std::uint32_t EMIT_BOX = 2;
    // Every index of a buffer must fit 16 bits.
    static constexpr std::uint32_t MAX_VERTICES = 65535;
    // The position-colour-uv layout that the written vertices use.
    static constexpr std::int32_t VERTEX_FORMAT = 2;
    // A document's start offset is run step by step at restart; more than two minutes of
    // steps is not a plausible offset.
    static constexpr std::int32_t MAX_START_OFFSET = 7200;
    static constexpr int UNIFORM_UV_TRANSFORM = 40;

    // Visible, frustum-tested by its bounds, alpha-blended, with the graphics state's default
    // material; not set up, not emitting.
    RParticleEmitterNode();
    ~RParticleEmitterNode() override;
    RParticleEmitterNode& operator=(const RParticleEmitterNode&) = delete;

    // From the "RParticleEmitterNode" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept { return pool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    static RMemPool& pool();

    // Releases any earlier setup, then builds the shape (a quad of width x height for shapes
    // 0 and 1, mesh1 with morph targets mesh2 and mesh3 for shape 2), the two buffer pairs for
    // capacity copies of the shape (capacity reduced so that every vertex index fits 16 bits)
    // and the particle storage. On success every parameter takes its setup value; on failure
    // (no shape mesh, a shape in another vertex layout, a buffer or block that cannot be had)
    // nothing is kept and the emitter stays not set up.
    bool setup(std::uint32_t capacity, std::uint32_t shapeKind, float planeWidth, float planeHeight,
               RRef<RMesh> mesh1 = nullptr, RRef<RMesh> mesh2 = nullptr,
               RRef<RMesh> mesh3 = nullptr);
    bool setupPlaneFrontBack(float width, float height, std::uint32_t capacity) {
        return setup(capacity, SHAPE_PLANE_FRONT_BACK, width, height);
    }
    bool setupModel(std::uint32_t capacity, RRef<RMesh> mesh1, RRef<RMesh> mesh2 = nullptr,
                    RRef<RMesh> mesh3 = nullptr) {
        return setup(capacity, SHAPE_MODEL, 1.0f, 1.0f, std::move(mesh1), std::move(mesh2),
                     std::move(mesh3));
    }
    bool isSetUp() const { return m_setUp; }

    // Emission on from the start of the timeline, then the start offset (0..7200) run ahead.
    void restart();
    // Every live particle back to the free list; the timeline is kept.
    void clearParticles();
    // One logic step: the timeline advances (wrapping or stopping at the end time), expired
    // particles go back to the free list, new ones are born at the emission rate (one slot every
    // 1/rate steps, 0.001..10000, skipped when the pool is full), and every live particle,
    // newborns included, moves and takes its life-curve values. Nothing when not set up.
    void step();

    void setMaterial(RRef<RMaterial> material) { m_material = std::move(material); }
    const RRef<RMaterial>& material() const { return m_material; }
    // A texture also sets the texture matrix so that 0..1 covers its picture.
    void setTexture(RRef<RTexture> texture);
    const RRef<RTexture>& texture() const { return m_texture; }
    const Matrix34& textureMatrix() const { return m_textureMatrix; }
    // Counts below 1 become 1 and above 255 become 255.
    void setTileCounts(int x, int y);
    // The generator of every random draw (null: the engine's first global generator).
    void setRandomSource(RRandom32* random) { m_random = random; }

    // Writes every live particle into the current buffer pair and sets the bounds to what was
    // written; eye is the camera position. Not set up: empty bounds only.
    void rebuildVertices(const Vec3& eye);

    // Virtual operations.
    void computeSortKey(RCameraNode* camera, const Vec3& eye, float range, float inverseRange,
                        int mode) override;
    // All live particles in one indexed draw of the current pair, with the material, texture and
    // texture matrix, under the current camera (the vertices are already in world space).
    // False, drawing nothing: in the planar-shadow pass without the planar-shadow flag, not set
    // up, no particle, bounds outside the view, or a material without a program.
    bool draw() override;
    // The next frame writes the other buffer pair.
    void afterDraw() override { m_currentBuffer ^= 1; }
    // Every parameter, curve, flag, the material and texture and the timeline; no particle.
    RRef<RNode> clone() const override;
    void update() override;
    void advance(float dt) override;
    void updateBounds() override {}
    std::uint32_t indexCount() const override;
    std::uint32_t triangleCount() const override { return indexCount() / 3; }
    std::uint32_t meshCount() const override { return m_shapeMesh[0] ? 1 : 0; }
    // The texture matrix under the UV-transform id (40), as mesh nodes supply theirs.
    const void* uniformData(int uniformIndex) override {
        return uniformIndex == UNIFORM_UV_TRANSFORM ? static_cast<const void*>(&m_textureMatrix)
                                                    : nullptr;
    }

    // State.
    std::uint32_t capacity() const { return m_capacity; }
    std::uint32_t requestedCapacity() const { return m_requestedCapacity; }
    std::uint32_t liveCount() const { return m_liveCount; }
    std::uint32_t freeCount() const { return m_freeCount; }
    const Particle& liveParticle(std::uint32_t i) const { return *m_liveList[i]; }
    Particle& liveParticle(std::uint32_t i) { return *m_liveList[i]; }
    int currentBuffer() const { return m_currentBuffer; }
    const RRef<RVertexBuffer>& vertexBuffer(int i) const { return m_vertexBuffers[i & 1]; }
    const RRef<RIndexBuffer>& indexBuffer(int i) const { return m_indexBuffers[i & 1]; }
    const RRef<RMesh>& shapeMesh(int i) const { return m_shapeMesh[i]; }
    bool vertexDataChanged() const { return m_vertexDataChanged; }
    std::uint32_t shapeKind() const { return m_shapeKind; }
    float planeWidth() const { return m_planeWidth; }
    float planeHeight() const { return m_planeHeight; }
    float emitterTime() const { return m_emitterTime; }
    float inverseEndTime() const { return m_inverseEndTime; }
    bool finishedStep() const { return m_finished; }
    std::uint8_t tileCountX() const { return m_tileCountX; }
    std::uint8_t tileCountY() const { return m_tileCountY; }
    // Sets the end time and its inverse (0 for an end time of 0).
    void setEndTime(float endTime);
    float endTime() const { return m_endTime; }

    // Timeline and switches that the scene node and the scene build read and write directly.
    bool paused = false;
    bool emitting = false;
    float elapsed = 0.0f;
    float lastEmission = -1.0f;
    std::int32_t startOffset = 0;
    bool loop = true;

    // Parameters (setup values in the .cpp's resetParameters).
    std::uint32_t emitterShape = EMIT_POINT;
    Vec3 emitterSize{1.0f, 1.0f, 1.0f};
    ParticleCurve emissionRate;
    ParticleCurve morph;
    ParticleCurve lifeTime;
    ParticleCurve speed;
    ParticleCurve orientationX;
    ParticleCurve orientationY;
    bool uniformScale = true;
    ParticleCurve scaleCurve;
    ParticleCurve scaleX, scaleY, scaleZ;
    ParticleCurve rotationX, rotationY, rotationZ;
    ParticleCurve colorR, colorG, colorB, colorA;
    ParticleCurve moveSpeed;
    bool uniformLifeScale = true;
    ParticleCurve lifeScale;
    ParticleCurve lifeScaleX, lifeScaleY, lifeScaleZ;
    ParticleCurve lifeRotationX, lifeRotationY, lifeRotationZ;
    ParticleCurve lifeColorR, lifeColorG, lifeColorB, lifeColorA;
    bool billboard = false;
    bool pivotEnabled = false;
    Vec3 pivotOffset{};
    bool tileAnimation = false;
    std::uint16_t firstTile = 0;
    std::uint16_t lastTile = 8;
    float tileSpeed = 1.0f;
    bool gravity = false;
    ParticleCurve gravityStrength;
    bool bounce = false;
    float bounceFloor = 0.0f;
    float bounceFactor = 0.1f;

protected:
    RParticleEmitterNode(const RParticleEmitterNode& other);

private:
    struct SortEntry {
        std::uint32_t key; // the inverted bits of the camera distance
        Particle* particle;
    };

    void releaseSetup();
    bool allocateBuffers(std::uint32_t capacity);
    void resetParameters();
    void copyParameters(const RParticleEmitterNode& other);
    RRandom32& random() const;
    void removeExpired();
    void emitParticle(Particle& p, float te);
    void moveParticle(Particle& p, float g);
    void updateTile(Particle& p, float f) const;
    void sortFarToNear(const Vec3& eye);
    // What one rebuild writes into (particle_emitter_draw.cpp).
    struct WriteTarget;
    void writeParticle(std::uint32_t i, const Particle& p, const Vec3& eye,
                       const WriteTarget& target, Vec3& lo, Vec3& hi) const;

    bool m_setUp = false;
    bool m_vertexDataChanged = false;
    bool m_finished = false;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_requestedCapacity = 0;
    RRef<RMesh> m_shapeMesh[3];
    RRef<RIndexBuffer> m_indexBuffers[2];
    RRef<RVertexBuffer> m_vertexBuffers[2];
    std::uint8_t m_currentBuffer = 0;
    std::uint32_t m_previousLiveCount = 0;
    std::uint32_t m_liveCount = 0;
    std::uint32_t m_removedCount = 0;
    Particle** m_liveList = nullptr;
    std::uint32_t m_freeCount = 0;
    Particle* m_freeList = nullptr;
    Particle* m_particles = nullptr;
    SortEntry* m_sortEntries = nullptr; // two runs of capacity entries for the radix sort
    RRef<RMemBlock> m_particleStorage;
    RRef<RMemBlock> m_liveListStorage;
    RRef<RMemBlock> m_sortStorage;
    RRef<RMaterial> m_material;
    RRef<RTexture> m_texture;
    Matrix34 m_textureMatrix;
    std::uint32_t m_shapeKind = SHAPE_PLANE;
    float m_planeWidth = 1.0f;
    float m_planeHeight = 1.0f;
    float m_endTime = 180.0f;
    float m_inverseEndTime = 1.0f / 180.0f;
    float m_emitterTime = 0.0f;
    std::uint8_t m_tileCountX = 3;
    std::uint8_t m_tileCountY = 3;
    Vec3 m_frameRotation{};
    Vec3 m_framePosition{};
    RRandom32* m_random = nullptr;
};

// The node as a particle emitter when it is one (node type 5); null otherwise and for null.
inline RRef<RParticleEmitterNode> asParticleEmitterNode(const RRef<RNode>& node) {
    return nodeCast<RParticleEmitterNode>(node);
}

// Every particle emitter in the tree under the node (the node included) draws from the given
// generator: particles a side shows only for itself must not move the generators the battle or
// lockstep play depends on.
void setEmitterRandomSourceInTree(RNode& root, RRandom32* random);
