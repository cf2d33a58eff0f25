// Particle emitters: setup, the timeline and emission step, the per-particle motion and the
// clone. The vertex writing and the draw are in particle_emitter_draw.cpp.
#include "engine/scene/particle_emitter_node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/random.h"
#include "engine/render/graphics_system.h"

namespace {

// Simulates particles that live in a fixed pool of records. setup() checks the shape, allocates
// the buffers and chains all records into a free list; step() then advances the timeline, returns
// expired records, emits new ones and moves every live one. Each record is either on the free list
// or in the first m_liveCount entries of m_liveList. Setup resets the parameters, so they are to
// be set after it. Time counts in steps, and the curves draw from the emitter's own generator or
// the global one.
float clampParticleUnit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

Vec3 nodeRotationApply(const Matrix34& r, const Vec3& v) {
    return r.transformVector(v);
}

} // namespace

// The pool is made on the first call and shared by all emitters.
RMemPool& RParticleEmitterNode::pool() {
    static RMemPool instance;
    return instance;
}

RParticleEmitterNode::RParticleEmitterNode() {
    setNodeType(NODE_TYPE);
    setFlags(FLAG_HAS_BOUNDS, true);
    setVisible(true);
    // Without a graphics system the material stays empty, and draw() then submits nothing.
    if (RGraphicsSystem* graphics = graphicsSystem())
        m_material = graphics->defaultMaterial();
    setBlendPreset(1, NO_REFERENCE_PRESET);
    resetParameters();
}

// Copies the configuration, not the particles: the copy allocates its own buffers and starts with
// none alive. A plane shape is built anew, while model and morph meshes are shared. copyParameters
// must come after setup(), which resets the parameters. When the source is not set up, the copy
// keeps the defaults.
RParticleEmitterNode::RParticleEmitterNode(const RParticleEmitterNode& other)
    : RNode(other), m_material(other.m_material), m_random(other.m_random) {
    resetParameters();
    if (other.m_setUp &&
        setup(other.m_capacity, other.m_shapeKind, other.m_planeWidth, other.m_planeHeight,
              other.m_shapeKind == SHAPE_MODEL ? other.m_shapeMesh[0] : nullptr,
              other.m_shapeMesh[1], other.m_shapeMesh[2]))
        copyParameters(other);
}

RParticleEmitterNode::~RParticleEmitterNode() {
    releaseSetup();
}

// Without a generator of its own, the emitter shares the global one, so its draws then interleave
// with those of other users.
RRandom32& RParticleEmitterNode::random() const {
    return m_random ? *m_random : firstGlobalRandom();
}

// Returns the node to its state before setup; it may run on a half-finished setup or twice in a
// row. The plain pointers lead into the storage blocks and must be cleared along with them.
void RParticleEmitterNode::releaseSetup() {
    m_setUp = false;
    for (int i = 0; i < 2; ++i) {
        m_indexBuffers[i].reset();
        m_vertexBuffers[i].reset();
    }
    for (RRef<RMesh>& mesh : m_shapeMesh)
        mesh.reset();
    m_particleStorage.reset();
    m_liveListStorage.reset();
    m_sortStorage.reset();
    m_particles = nullptr;
    m_liveList = nullptr;
    m_sortEntries = nullptr;
    m_freeList = nullptr;
    m_capacity = 0;
    m_liveCount = 0;
    m_freeCount = 0;
    m_removedCount = 0;
    m_previousLiveCount = 0;
    m_currentBuffer = 0;
}

void RParticleEmitterNode::resetParameters() {
    m_vertexDataChanged = false;
    paused = false;
    m_currentBuffer = 0;
    elapsed = 0.0f;
    // Starting at -1 gives the first step a gap of 2. At the default rate of 2 the interval is
    // 0.5, so that step emits three particles and later ones two each.
    lastEmission = -1.0f;
    emitterShape = EMIT_POINT;
    emitterSize = Vec3{1.0f, 1.0f, 1.0f};
    loop = true;
    // Goes through the setter so that the stored inverse follows.
    setEndTime(180.0f);
    startOffset = 0;
    emissionRate.reset(2.0f);
    morph.reset(0.0f);
    lifeTime.reset(90.0f);
    speed.reset(0.1f);
    orientationX.reset(0.0f);
    orientationY.reset(0.0f);
    uniformScale = true;
    // Scales, colours and the movement factor are multipliers, so 1 leaves a particle as it is;
    // the rotations below are added turns and rest at 0.
    for (ParticleCurve* c : {&scaleCurve, &scaleX, &scaleY, &scaleZ, &colorR, &colorG, &colorB,
                             &colorA, &moveSpeed, &lifeScale, &lifeScaleX, &lifeScaleY, &lifeScaleZ,
                             &lifeColorR, &lifeColorG, &lifeColorB, &lifeColorA})
        c->reset(1.0f);
    for (ParticleCurve* c :
         {&rotationX, &rotationY, &rotationZ, &lifeRotationX, &lifeRotationY, &lifeRotationZ})
        c->reset(0.0f);
    uniformLifeScale = true;
    billboard = false;
    pivotEnabled = false;
    pivotOffset = Vec3{};
    tileAnimation = false;
    m_tileCountX = 3;
    m_tileCountY = 3;
    firstTile = 0;
    // Tiles count from 0, so 8 is the last of the 3 by 3 grid.
    lastTile = 8;
    tileSpeed = 1.0f;
    gravity = false;
    gravityStrength.reset(0.0f);
    bounce = false;
    bounceFloor = 0.0f;
    bounceFactor = 0.1f;
}

// Takes over settings and timeline state. Capacity, buffers, shapes and live particles belong to
// setup() and are left alone. A new parameter has to be added both here and in resetParameters, or
// clones lose it.
void RParticleEmitterNode::copyParameters(const RParticleEmitterNode& o) {
    paused = o.paused;
    emitting = o.emitting;
    elapsed = o.elapsed;
    lastEmission = o.lastEmission;
    startOffset = o.startOffset;
    loop = o.loop;
    // The copy's setup() was given the source's reduced capacity and recorded that as the request;
    // this restores the original figure.
    m_requestedCapacity = o.m_requestedCapacity;
    m_endTime = o.m_endTime;
    m_inverseEndTime = o.m_inverseEndTime;
    m_emitterTime = o.m_emitterTime;
    m_finished = o.m_finished;
    emitterShape = o.emitterShape;
    emitterSize = o.emitterSize;
    emissionRate = o.emissionRate;
    morph = o.morph;
    lifeTime = o.lifeTime;
    speed = o.speed;
    orientationX = o.orientationX;
    orientationY = o.orientationY;
    uniformScale = o.uniformScale;
    scaleCurve = o.scaleCurve;
    scaleX = o.scaleX;
    scaleY = o.scaleY;
    scaleZ = o.scaleZ;
    rotationX = o.rotationX;
    rotationY = o.rotationY;
    rotationZ = o.rotationZ;
    colorR = o.colorR;
    colorG = o.colorG;
    colorB = o.colorB;
    colorA = o.colorA;
    moveSpeed = o.moveSpeed;
    uniformLifeScale = o.uniformLifeScale;
    lifeScale = o.lifeScale;
    lifeScaleX = o.lifeScaleX;
    lifeScaleY = o.lifeScaleY;
    lifeScaleZ = o.lifeScaleZ;
    lifeRotationX = o.lifeRotationX;
    lifeRotationY = o.lifeRotationY;
    lifeRotationZ = o.lifeRotationZ;
    lifeColorR = o.lifeColorR;
    lifeColorG = o.lifeColorG;
    lifeColorB = o.lifeColorB;
    lifeColorA = o.lifeColorA;
    billboard = o.billboard;
    pivotEnabled = o.pivotEnabled;
    pivotOffset = o.pivotOffset;
    tileAnimation = o.tileAnimation;
    m_tileCountX = o.m_tileCountX;
    m_tileCountY = o.m_tileCountY;
    firstTile = o.firstTile;
    lastTile = o.lastTile;
    tileSpeed = o.tileSpeed;
    gravity = o.gravity;
    gravityStrength = o.gravityStrength;
    bounce = o.bounce;
    bounceFloor = o.bounceFloor;
    bounceFactor = o.bounceFactor;
    m_material = o.m_material;
    m_texture = o.m_texture;
    m_textureMatrix = o.m_textureMatrix;
}

RRef<RNode> RParticleEmitterNode::clone() const {
    // The local reference keeps the new node alive until the returned one holds it.
    RRef<RParticleEmitterNode> copy(new RParticleEmitterNode(*this));
    return RRef<RNode>(copy.get());
}

// Drops the previous setup first, so every failure leaves the emitter without one. The shape is
// checked before anything is allocated, and success ends with default parameters and an empty live
// list.
bool RParticleEmitterNode::setup(std::uint32_t capacity, std::uint32_t shapeKind, float planeWidth,
                                 float planeHeight, RRef<RMesh> mesh1, RRef<RMesh> mesh2,
                                 RRef<RMesh> mesh3) {
    releaseSetup();
    if (shapeKind == SHAPE_PLANE || shapeKind == SHAPE_PLANE_FRONT_BACK) {
        m_planeWidth = planeWidth;
        m_planeHeight = planeHeight;
        mesh1 = createQuadMesh(static_cast<int>(shapeKind), planeWidth, planeHeight, 0.0f, 0.0f);
        // Plane shapes do not morph, so any extra meshes are dropped.
        mesh2.reset();
        mesh3.reset();
    } else if (shapeKind == SHAPE_MODEL) {
        m_planeWidth = 1.0f;
        m_planeHeight = 1.0f;
    } else {
        return false;
    }
    // A model setup may arrive without a mesh; the null buffers then fail the check below.
    const RRef<RVertexBuffer> shapeVertices = mesh1 ? mesh1->vertexBuffer() : nullptr;
    const RRef<RIndexBuffer> shapeIndices = mesh1 ? mesh1->indexBuffer() : nullptr;
    if (!shapeVertices || !shapeIndices || !shapeVertices->storage().base ||
        shapeVertices->storage().format != VERTEX_FORMAT)
        return false;
    const std::uint32_t v = shapeVertices->storage().vertexCount;
    const std::uint32_t indexCount = shapeIndices->storage().usedCount;
    if (v == 0 || indexCount == 0 || capacity == 0 || !shapeIndices->storage().base ||
        indexCount > shapeIndices->storage().capacity)
        return false;
    // Model shapes come from files: an index past the shape's vertices would reach into the
    // next particle's copy, or past the buffer for the last one.
    const std::uint16_t* indices = shapeIndices->storage().base;
    if (std::any_of(indices, indices + indexCount, [v](std::uint16_t i) { return i >= v; }))
        return false;
    m_shapeKind = shapeKind;
    m_requestedCapacity = capacity;
    // The product is formed in 64 bits so that a large capacity cannot wrap past the limit. A
    // shape with more than MAX_VERTICES vertices brings the capacity to 0, which fails below.
    if (static_cast<std::uint64_t>(capacity) * v > MAX_VERTICES)
        capacity = MAX_VERTICES / v;
    // The meshes must be in place before allocateBuffers, which takes its sizes from shape 0.
    m_shapeMesh[0] = std::move(mesh1);
    m_shapeMesh[1] = std::move(mesh2);
    m_shapeMesh[2] = std::move(mesh3);
    if (capacity == 0 || !allocateBuffers(capacity)) {
        releaseSetup();
        return false;
    }
    resetParameters();
    m_setUp = true;
    return true;
}

// Sizes everything for the full capacity, so stepping and rebuilding need no further storage. On
// failure it returns with part of the storage made, and setup() releases it.
bool RParticleEmitterNode::allocateBuffers(std::uint32_t capacity) {
    const std::uint32_t v = m_shapeMesh[0]->vertexBuffer()->storage().vertexCount;
    const std::uint32_t indexCount = m_shapeMesh[0]->indexBuffer()->storage().usedCount;
    for (int i = 0; i < 2; ++i) {
        m_indexBuffers[i] = RRef<RIndexBuffer>(new RIndexBuffer(capacity * indexCount));
        if (!m_indexBuffers[i] || !m_indexBuffers[i]->storage().base)
            return false;
        m_vertexBuffers[i] = RRef<RVertexBuffer>(new RVertexBuffer(capacity * v, VERTEX_FORMAT));
        if (!m_vertexBuffers[i] || !m_vertexBuffers[i]->storage().base)
            return false;
    }
    m_particleStorage = RMemBlock_heap::create(
        static_cast<std::uint32_t>(capacity * sizeof(Particle)), alignof(Particle), 0);
    m_liveListStorage = RMemBlock_heap::create(
        static_cast<std::uint32_t>(capacity * sizeof(Particle*)), alignof(Particle*), 0);
    // Twice the capacity: the sort moves entries between two halves.
    m_sortStorage = RMemBlock_heap::create(
        static_cast<std::uint32_t>(2 * capacity * sizeof(SortEntry)), alignof(SortEntry), 0);
    if (!m_particleStorage || !m_liveListStorage || !m_sortStorage)
        return false;
    m_capacity = capacity;
    m_particles = reinterpret_cast<Particle*>(m_particleStorage->data());
    m_liveList = reinterpret_cast<Particle**>(m_liveListStorage->data());
    m_sortEntries = reinterpret_cast<SortEntry*>(m_sortStorage->data());
    std::fill_n(m_liveList, capacity, nullptr);
    // The free list chains the records in storage order.
    for (std::uint32_t i = 0; i < capacity; ++i)
        new (&m_particles[i]) Particle{};
    // The last record keeps its default link, which ends the chain.
    for (std::uint32_t i = 0; i + 1 < capacity; ++i)
        m_particles[i].nextFree = &m_particles[i + 1];
    m_freeList = m_particles;
    m_freeCount = capacity;
    return true;
}

void RParticleEmitterNode::setEndTime(float endTime) {
    m_endTime = endTime;
    // An end time of 0 gives an inverse of 0, which keeps the emitter time at 0 instead of
    // dividing by zero. With 180, step 90 gives a time of 0.5.
    m_inverseEndTime = endTime == 0.0f ? 0.0f : 1.0f / endTime;
}

void RParticleEmitterNode::setTexture(RRef<RTexture> texture) {
    m_texture = std::move(texture);
    const RTexture* t = m_texture.get();
    // Without a texture, or with one of zero size, the previous texture matrix stays.
    if (!t || t->textureWidthF() == 0.0f || t->textureHeightF() == 0.0f)
        return;
    m_textureMatrix.setIdentity();
    // Scales the coordinates to the part of the texture that the image fills: an image 100 wide in
    // a texture 128 wide gives 0.78125.
    m_textureMatrix.at(0, 0) = t->imageWidthF() / t->textureWidthF();
    m_textureMatrix.at(1, 1) = t->imageHeightF() / t->textureHeightF();
}

void RParticleEmitterNode::setTileCounts(int x, int y) {
    // Stored in eight bits: a count of 0 would divide the tile arithmetic by zero.
    m_tileCountX = static_cast<std::uint8_t>(std::clamp(x, 1, 255));
    m_tileCountY = static_cast<std::uint8_t>(std::clamp(y, 1, 255));
}

// Rewinds the timeline and runs the start offset at once, so the effect appears already under way.
// Live particles are kept, and the steps run even while paused.
void RParticleEmitterNode::restart() {
    emitting = true;
    elapsed = 0.0f;
    lastEmission = -1.0f;
    // A negative offset runs no steps, and the upper limit bounds the work done in this one call.
    const std::int32_t steps = std::clamp(startOffset, 0, MAX_START_OFFSET);
    for (std::int32_t i = 0; i < steps; ++i)
        step();
}

// Hands every live record back to the free list; the buffers and the timeline stay as they are.
void RParticleEmitterNode::clearParticles() {
    for (std::uint32_t i = 0; i < m_liveCount; ++i) {
        m_liveList[i]->nextFree = m_freeList;
        m_freeList = m_liveList[i];
        m_liveList[i] = nullptr;
    }
    m_freeCount += m_liveCount;
    m_liveCount = 0;
    m_vertexDataChanged = true;
}

void RParticleEmitterNode::update() {
    if (m_setUp && !paused)
        step();
}

void RParticleEmitterNode::advance(float /*dt*/) {
    // The second test catches the frame in which the last particle disappeared, when the old
    // vertices still have to go.
    if (m_liveCount != 0 || m_liveCount != m_previousLiveCount)
        m_vertexDataChanged = true;
    m_previousLiveCount = m_liveCount;
}

std::uint32_t RParticleEmitterNode::indexCount() const {
    if (!m_shapeMesh[0] || !m_shapeMesh[0]->indexBuffer())
        return 0;
    return m_liveCount * m_shapeMesh[0]->indexBuffer()->storage().usedCount;
}

// Compacts the live list in place, keeping the order of the survivors, and pushes expired records
// onto the free list. A lifetime of 90 allows 90 moves before the record is taken back.
void RParticleEmitterNode::removeExpired() {
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < m_liveCount; ++i) {
        Particle* p = m_liveList[i];
        if (p->age >= p->lifeTime) {
            p->nextFree = m_freeList;
            m_freeList = p;
            ++m_removedCount;
        } else {
            m_liveList[kept++] = p;
        }
    }
    // Clears the tail, where stale pointers to moved or freed records remain.
    std::fill(m_liveList + kept, m_liveList + m_liveCount, nullptr);
    m_liveCount -= m_removedCount;
    m_freeCount += m_removedCount;
    m_removedCount = 0;
}

// Advances one step. Expiry runs before emission so that freed records can be used again at once,
// and movement runs last, so new particles also move in the step that emits them.
void RParticleEmitterNode::step() {
    if (!m_setUp)
        return;
    elapsed += 1.0f;
    m_emitterTime = clampParticleUnit(elapsed * m_inverseEndTime);
    const float te = m_emitterTime;
    m_finished = elapsed >= m_endTime;
    // A finished emitter that does not loop stops emitting, but its live particles go on until
    // they expire.
    if (m_finished && !loop)
        emitting = false;

    removeExpired();

    const Matrix34& world = worldMatrix();
    // Taken once per step, so all particles of the step start from the same position and rotation.
    m_framePosition = world.translation();
    m_frameRotation = world.toEuler();

    if (emitting) {
        const float rate = emissionRate.evaluate(te, random());
        if (rate > 0.0f) {
            // The lower limit bounds how many particles one step can ask for; the upper one keeps
            // a tiny rate from giving an enormous interval.
            const float interval = std::clamp(1.0f / rate, 0.001f, 10000.0f);
            while (elapsed - lastEmission > interval) {
                // When there is no room the emission is lost, not postponed: lastEmission moves on
                // below either way.
                if (m_liveCount < m_requestedCapacity && m_freeList) {
                    Particle* p = m_freeList;
                    m_freeList = p->nextFree;
                    --m_freeCount;
                    m_liveList[m_liveCount++] = p;
                    emitParticle(*p, te);
                }
                const float next = lastEmission + interval;
                // Far along a long timeline a tiny interval no longer moves the float.
                if (next == lastEmission) {
                    // Without this the loop would not end, since the gap would stay the same on
                    // every turn.
                    lastEmission = elapsed;
                    break;
                }
                lastEmission = next;
            }
        }
    }

    if (m_finished) {
        if (loop) {
            // elapsed has reached the end time here, so the difference is at most 0 and the new
            // round starts at 0, with lastEmission back at -1.
            elapsed = std::max(m_endTime - elapsed, 0.0f);
            lastEmission = elapsed - 1.0f;
        } else {
            // Holds the timeline at its end. The next step goes one past it and is pulled back
            // again, so the emitter stays finished.
            elapsed = m_endTime;
            lastEmission = m_endTime - 1.0f;
        }
    }

    // Evaluated once per step, so a random strength is the same for all particles of that step.
    const float g = gravityStrength.evaluate(te, random());
    for (std::uint32_t i = 0; i < m_liveCount; ++i)
        moveParticle(*m_liveList[i], g);
}

// Fills the birth values of a record taken from the free list. The life scale, rotation and colour
// are left to moveParticle, which step() runs on the particle before it ends.
void RParticleEmitterNode::emitParticle(Particle& p, float te) {
    RRandom32& r = random();
    auto uniform = [&r](float lower, float upper) {
        return lower + r.nextFloatClosed() * (upper - lower);
    };
    const Vec3 s = hasFlags(FLAG_NO_INHERITED_SCALE) ? scale() : worldScale();
    const Matrix34& world = worldMatrix();

    if (emitterShape == EMIT_PLANE) {
        // Separate statements fix the order of the random draws, here z before x; as arguments of
        // one call their order would be unspecified, and a seeded run could differ.
        const float z = uniform(-emitterSize.z * 0.5f, emitterSize.z * 0.5f);
        const float x = uniform(-emitterSize.x * 0.5f, emitterSize.x * 0.5f);
        p.position = world.transformPoint(Vec3{x, 0.0f, z});
    } else if (emitterShape == EMIT_BOX) {
        const float z = uniform(-emitterSize.z * 0.5f, emitterSize.z * 0.5f);
        const float y = uniform(-emitterSize.y * 0.5f, emitterSize.y * 0.5f);
        const float x = uniform(-emitterSize.x * 0.5f, emitterSize.x * 0.5f);
        p.position = world.transformPoint(Vec3{x, y, z});
    } else {
        p.position = m_framePosition;
    }

    const float v = speed.evaluate(te, r);
    const float a = orientationX.evaluate(te, r);
    const float b = orientationY.evaluate(te, r);
    Matrix34 frame;
    frame.setNodeRotation(m_frameRotation);
    // With both angles 0 the direction is (0, 1, 0), the emitter's own up axis, which the frame
    // then turns into world space.
    Vec3 d = nodeRotationApply(
        frame, Vec3{-std::sin(b), std::cos(a) * std::cos(b), std::sin(a) * std::cos(b)});
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Normalising first makes the speed the exact length; a zero vector is left alone to avoid the
    // division.
    if (length != 0.0f) {
        const float k = v / length;
        d = Vec3{d.x * k, d.y * k, d.z * k};
    }
    // The node's scale comes after the normalising, so a larger emitter throws its particles
    // faster, axis by axis.
    p.velocity = Vec3{d.x * s.x, d.y * s.y, d.z * s.z};

    if (uniformScale) {
        const float k = scaleCurve.evaluate(te, r);
        p.scale = Vec3{k * s.x, k * s.y, k * s.z};
    } else {
        const float kx = scaleX.evaluate(te, r);
        const float ky = scaleY.evaluate(te, r);
        const float kz = scaleZ.evaluate(te, r);
        p.scale = Vec3{kx * s.x, ky * s.y, kz * s.z};
    }

    const float rx = rotationX.evaluate(te, r);
    const float ry = rotationY.evaluate(te, r);
    const float rz = rotationZ.evaluate(te, r);
    Matrix34 own;
    own.setNodeRotation(Vec3{rx, ry, rz});
    Matrix34 both;
    // Joins the emitter's rotation with the particle's own. The result is stored as angles, so
    // turning the emitter later does not turn particles already born.
    both.setProduct(frame, own);
    p.rotation = both.toEuler();

    const float cr = colorR.evaluate(te, r);
    const float cg = colorG.evaluate(te, r);
    const float cb = colorB.evaluate(te, r);
    const float ca = colorA.evaluate(te, r);
    p.color = Vec4{clampParticleUnit(cr), clampParticleUnit(cg), clampParticleUnit(cb),
                   clampParticleUnit(ca)};
    // The whole texture, until updateTile picks a tile.
    p.tileRect = Vec4{0.0f, 0.0f, 1.0f, 1.0f};
    p.age = 0.0f;
    p.lifeTime = lifeTime.evaluate(te, r);
}

// Evaluates the life curves at the particle's fraction of life, then applies gravity, bounce and
// movement in that order. m scales the distance moved, not the stored velocity.
void RParticleEmitterNode::moveParticle(Particle& p, float g) {
    RRandom32& r = random();
    float f = 0.0f;
    // A lifetime of 0 would divide by zero. Such a particle stays at age 0, moves once and expires
    // in the next step, as 0 >= 0.
    if (p.lifeTime != 0.0f) {
        // The fraction is taken before the age grows, so the first move sees 0 and, with a
        // lifetime of 90, the last one sees 89/90.
        f = p.age / p.lifeTime;
        p.age += 1.0f;
    }
    const float m = moveSpeed.evaluate(f, r);
    if (uniformLifeScale) {
        const float k = lifeScale.evaluate(f, r);
        p.lifeScale = Vec3{k, k, k};
    } else {
        const float kx = lifeScaleX.evaluate(f, r);
        const float ky = lifeScaleY.evaluate(f, r);
        const float kz = lifeScaleZ.evaluate(f, r);
        p.lifeScale = Vec3{kx, ky, kz};
    }
    const float lx = lifeRotationX.evaluate(f, r);
    const float ly = lifeRotationY.evaluate(f, r);
    const float lz = lifeRotationZ.evaluate(f, r);
    p.lifeRotation = Vec3{lx, ly, lz};
    const float lr = lifeColorR.evaluate(f, r);
    const float lg = lifeColorG.evaluate(f, r);
    const float lb = lifeColorB.evaluate(f, r);
    const float la = lifeColorA.evaluate(f, r);
    p.lifeColor = Vec4{lr, lg, lb, la};
    if (m_shapeMesh[1])
        p.morphWeight = morph.evaluate(f, r);
    if (gravity)
        p.velocity.y -= g;
    // Tests where the move would end, not where the particle is. At height 0.2 with velocity -0.5,
    // m = 1, floor 0 and factor 0.1, the target -0.3 is below the floor, so the velocity becomes
    // 0.05 and the height 0.25.
    if (bounce && p.position.y + p.velocity.y * m < bounceFloor) {
        p.velocity.y = -(p.velocity.y * bounceFactor);
        p.velocity.x *= bounceFactor;
        p.velocity.z *= bounceFactor;
    }
    p.position.x += p.velocity.x * m;
    p.position.y += p.velocity.y * m;
    p.position.z += p.velocity.z * m;
    if (tileAnimation)
        updateTile(p, f);
}

// Maps the life fraction to a tile between firstTile and lastTile and stores its rectangle. Tiles
// 0..8 at speed 1 and f = 0.5 give 4.5, cut to 4: column 1, row 1 of a 3 by 3 grid.
void RParticleEmitterNode::updateTile(Particle& p, float f) const {
    float s = tileSpeed;
    int base = firstTile;
    int end = lastTile;
    if (s < 0.0f) {
        // A negative speed plays the range from its other end: with 0..8 the base becomes 8 and
        // the span -9.
        std::swap(base, end);
        s = -s;
    }
    // The signed tile span, never 0: backwards runs count down from base.
    const int span = end >= base ? end - base + 1 : end - base - 1;
    const float scaled = static_cast<float>(span) * f * s;
    // Beyond the int range the tile sequence has no meaning; keep the arithmetic defined.
    const long long steps =
        std::isfinite(scaled) ? static_cast<long long>(std::clamp(scaled, -1e15f, 1e15f)) : 0;
    // The remainder keeps the sign of steps, so the result stays between both ends in either
    // direction, and speeds above 1 wrap round. Backwards at f = 0.5, -4.5 is cut to -4, giving
    // tile 4.
    const int tile = base + static_cast<int>(steps % std::abs(span));
    const int countX = m_tileCountX;
    const int countY = m_tileCountY;
    const int column = tile % countX;
    const int row = tile / countX;
    p.tileRect = Vec4{static_cast<float>(column) / countX, static_cast<float>(row) / countY,
                      1.0f / countX, 1.0f / countY};
}

// Gives every emitter that the tree walk reaches the same generator, so their draws come from one
// sequence; other nodes are passed over.
void setEmitterRandomSourceInTree(RNode& root, RRandom32* random) {
    forEachWithData(
        root,
        [](RRef<RNode> node, void* generator) {
            if (const RRef<RParticleEmitterNode> emitter = asParticleEmitterNode(node))
                emitter->setRandomSource(static_cast<RRandom32*>(generator));
        },
        random);
}
