// Particle emitters without a GL context: emission counts and the timeline, removal, motion,
// bounce, tiles, the order of random draws, the vertex writing and bounds, clones, and an
// emitter that is not set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/particle_emitter_node.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/small_heaps.h"

namespace {

// Gives each test a graphics system, small heaps and a recorder in place of GL. Emitters are
// locals of the test bodies, so they are gone before TearDown, which can then release the textures
// and buffers nobody uses any more.
class ParticleEmitters : public ::testing::Test {
protected:
    void SetUp() override {
        // The capabilities are shared beyond this fixture, so they are saved here and put back at
        // the end of TearDown.
        m_savedCapabilities = glCapabilities();
        // Fixed values make the tests independent of the machine's own graphics support. They are
        // recorded before the shader registry is built.
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        graphics.setTextureReleaseDelay(1);
        graphics.shaderRegistry().build();
    }
    void TearDown() override {
        // Textures and buffers are let go while the heaps and the graphics system still exist,
        // since the members are destroyed only after TearDown.
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        recordGlCapabilities(m_savedCapabilities);
    }

    // A quad emitter drawing from its own seeded generator.
    RRef<RParticleEmitterNode> quadEmitter(std::uint32_t capacity = 100) {
        RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
        // EXPECT is used because the function returns a value. The quad is 2 wide and 1 high, so
        // its corners lie at x = ±1 and y = ±0.5.
        EXPECT_TRUE(e && e->setup(capacity, RParticleEmitterNode::SHAPE_PLANE, 2.0f, 1.0f));
        // Every random draw of the emitter comes from the fixture's generator, whose seeds are
        // known, so a test can repeat the sequence.
        e->setRandomSource(&random);
        return e;
    }

    // Vertex slot k of the emitter's current buffer.
    static Vec3 writtenPosition(const RParticleEmitterNode& e, std::uint32_t k) {
        // Reads the buffer that rebuildVertices wrote last. This holds only until afterDraw, which
        // makes the other buffer of the pair the current one.
        const VertexStorage& s = e.vertexBuffer(e.currentBuffer())->storage();
        const float* p = reinterpret_cast<const float*>(s.attribute(USAGE_POSITION) +
                                                        k * s.stride(USAGE_POSITION));
        return Vec3{p[0], p[1], p[2]};
    }
    static const float* writtenUv(const RParticleEmitterNode& e, std::uint32_t k) {
        const VertexStorage& s = e.vertexBuffer(e.currentBuffer())->storage();
        return reinterpret_cast<const float*>(s.attribute(USAGE_TEXCOORD0) +
                                              k * s.stride(USAGE_TEXCOORD0));
    }

    // Declared before the graphics system and so destroyed after it, as members go in reverse
    // order. Each heap gets 16 MiB.
    SmallHeaps heaps{16 << 20, 16 << 20};
    RGraphicsSystem graphics;
    GlRecorder recorder; // the buffers' GL calls go nowhere
    // These seeds are repeated by hand in the test of the draw order; change both together.
    RRandomXor32 random{11, 22, 33, 44};
    GlCapabilities m_savedCapabilities;
};

TEST_F(ParticleEmitters, SetupTakesTheTableValues) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    EXPECT_EQ(e->nodeType(), RNode::TYPE_PARTICLE_EMITTER);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->hasFlags(RNode::FLAG_HAS_BOUNDS));
    EXPECT_EQ(e->blendPreset(), 1);
    EXPECT_EQ(e->endTime(), 180.0f);
    EXPECT_EQ(e->emissionRate.evaluate(0), 2.0f);
    EXPECT_EQ(e->lifeTime.evaluate(0), 90.0f);
    EXPECT_EQ(e->speed.evaluate(0), 0.1f);
    EXPECT_EQ(e->tileCountX(), 3);
    EXPECT_EQ(e->tileCountY(), 3);
    EXPECT_EQ(e->firstTile, 0);
    EXPECT_EQ(e->lastTile, 8);
    EXPECT_EQ(e->bounceFactor, 0.1f);
    // The emitter is set to loop but doesn't emit yet. The tests call restart() to get it going.
    EXPECT_TRUE(e->loop);
    EXPECT_FALSE(e->emitting);
    EXPECT_EQ(e->freeCount(), 100u);
    EXPECT_EQ(e->meshCount(), 1u);
    // Both buffers of each pair exist from setup on, so one can be written while the other was
    // handed to a draw.
    ASSERT_TRUE(e->vertexBuffer(0) && e->vertexBuffer(1) && e->indexBuffer(0) && e->indexBuffer(1));
    // 100 particles with 4 vertices each; the 600 indices below are 100 times the quad's 6.
    EXPECT_EQ(e->vertexBuffer(0)->storage().vertexCount, 400u);
    EXPECT_EQ(e->indexBuffer(1)->storage().capacity, 600u);
}

// Goes through the ways a setup can be refused: no shape, a vertex layout the emitter can't use,
// an unknown plane shape, an index out of range and a capacity of 0. After each one the node must
// count as not set up.
TEST_F(ParticleEmitters, SetupFailuresLeaveItNotSetUp) {
    RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
    EXPECT_FALSE(e->setupModel(10, nullptr));
    EXPECT_FALSE(e->isSetUp());
    RRef<RMesh> otherLayout(new RMesh());
    ASSERT_TRUE(otherLayout->allocate(4, 6, 6)); // position, colour, uv and normals
    EXPECT_FALSE(e->setupModel(10, otherLayout));
    EXPECT_FALSE(e->setup(10, 9, 1.0f, 1.0f));
    EXPECT_FALSE(e->isSetUp());
    // An index past the shape's vertices.
    RRef<RMesh> badIndices(new RMesh(3, 3));
    // Three vertices allow the indices 0 to 2. Copied for each particle with an offset, a 3 would
    // reach into the next particle's vertices.
    const std::uint16_t indices[3] = {0, 1, 3};
    badIndices->setIndices(indices, 3, 0);
    EXPECT_FALSE(e->setupModel(10, badIndices));
    EXPECT_FALSE(e->setup(0, RParticleEmitterNode::SHAPE_PLANE, 1, 1));
    // A failed setup after a good one keeps nothing of the good one.
    ASSERT_TRUE(e->setup(10, RParticleEmitterNode::SHAPE_PLANE, 1, 1));
    // The old buffers and mesh must go, or the node would draw the earlier shape after reporting a
    // failure.
    EXPECT_FALSE(e->setupModel(10, otherLayout));
    EXPECT_FALSE(e->vertexBuffer(0));
    EXPECT_EQ(e->meshCount(), 0u);
}

TEST_F(ParticleEmitters, CapacityKeepsEveryIndexWithin16Bits) {
    RRef<RMesh> shape(new RMesh(12, 36));
    ASSERT_TRUE(shape->vertexBuffer());
    // The indices only need to be valid, and 0 is valid for any shape that has a vertex.
    std::vector<std::uint16_t> indices(36, 0);
    shape->setIndices(indices.data(), 36, 0);
    RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
    ASSERT_TRUE(e->setupModel(10000, shape));
    // 65536 / 12 = 5461.3, rounded down to 5461. The highest index is then 5461 * 12 - 1 = 65531,
    // and one more particle would go past 65535.
    EXPECT_EQ(e->capacity(), 5461u);
    // The number asked for is kept beside the reduced one.
    EXPECT_EQ(e->requestedCapacity(), 10000u);
    // A capacity whose product with V overflows 32 bits is reduced the same way.
    ASSERT_TRUE(e->setupModel(0x40000000u, shape));
    // 0x40000000 * 12 is three times 2^32, which wraps to 0 in 32 bits. A limit check on the
    // wrapped product would let this capacity through.
    EXPECT_EQ(e->capacity(), 5461u);
}

// The totals are those of emission slots spaced 1 / rate apart, counted from -1, where the step at
// time n takes the slots before n + 1. Rate 2 has -0.5, 0 and 0.5 in the first step, then two per
// step. Rate 0.5 has its first slot at 1, so the first step is empty.
TEST_F(ParticleEmitters, EmissionCountsFollowTheRate) {
    struct Case {
        const char* name;
        float rate;
        std::vector<std::uint32_t> totals; // live count after each step
    };
    const Case cases[] = {
        {"two a step, three at first", 2.0f, {3, 5, 7, 9}},
        {"one every two steps", 0.5f, {0, 1, 1, 2}},
        {"zero", 0.0f, {0, 0, 0}},
        {"negative", -3.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        RRef<RParticleEmitterNode> e = quadEmitter();
        e->emissionRate.reset(c.rate);
        // Needed after the rate is set: it starts the timeline and turns emission on.
        e->restart();
        for (std::size_t i = 0; i < c.totals.size(); ++i) {
            e->update();
            EXPECT_EQ(e->liveCount(), c.totals[i]) << c.name << " step " << i;
        }
    }
}

TEST_F(ParticleEmitters, RatesAbove1000BehaveAs1000AndCapacityLimits) {
    std::uint32_t counts[2] = {};
    const float rates[2] = {1000.0f, 50000.0f};
    for (int i = 0; i < 2; ++i) {
        // The capacity is far above the 2000 particles expected, so only the cap on the rate can
        // make both counts equal. With 4 vertices each, 16000 particles still fit 16-bit indices.
        RRef<RParticleEmitterNode> e = quadEmitter(16000);
        e->emissionRate.reset(rates[i]);
        e->restart();
        e->update();
        counts[i] = e->liveCount();
    }
    EXPECT_EQ(counts[0], counts[1]);
    // The first step covers the time from -1 to 1, two units at 1000 a unit. The tolerance of 2
    // allows for the ends and for rounding in the added intervals.
    EXPECT_NEAR(static_cast<double>(counts[0]), 2000.0, 2.0);
    // The requested capacity bounds the live count; the slots still pass.
    RRef<RParticleEmitterNode> e = quadEmitter(5);
    // The first step already has seven slots, from -0.75 to 0.75, for a pool of five.
    e->emissionRate.reset(4.0f);
    e->restart();
    e->update();
    e->update();
    EXPECT_EQ(e->liveCount(), 5u);
    EXPECT_EQ(e->freeCount(), 0u);
    // The last slot before time 2 at a spacing of 0.25. It moves on though no particle could be
    // made, so a full pool doesn't build up a backlog to be released later.
    EXPECT_EQ(e->lastEmission, 1.75f);
}

TEST_F(ParticleEmitters, EndTimeZeroFinishesEveryStep) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->setEndTime(0.0f);
    // The inverse is set to 0 where 1 / 0 would give infinity, and the emitter time is then 0 at
    // every step.
    EXPECT_EQ(e->inverseEndTime(), 0.0f);
    e->restart();
    for (int i = 0; i < 3; ++i) {
        e->update();
        EXPECT_TRUE(e->finishedStep());
        EXPECT_EQ(e->emitterTime(), 0.0f);
        EXPECT_EQ(e->elapsed, 0.0f);
    }
}

TEST_F(ParticleEmitters, ANonLoopingEmitterStaysAtItsEnd) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->loop = false;
    e->setEndTime(5.0f);
    e->restart();
    // More steps than the end time of 5, so the last ones show that time stands still there.
    for (int i = 0; i < 9; ++i)
        e->update();
    EXPECT_EQ(e->elapsed, 5.0f);
    EXPECT_EQ(e->emitterTime(), 1.0f);
    EXPECT_FALSE(e->emitting);
    // The lifetime is 90 steps by default, so the particles born so far all outlive this test.
    const std::uint32_t live = e->liveCount();
    e->update();
    EXPECT_EQ(e->liveCount(), live); // nothing new, nothing old enough to go
    // A looping one returns to the start.
    e->loop = true;
    e->restart();
    for (int i = 0; i < 5; ++i)
        e->update();
    // The fifth step reaches the end and wraps to 0 at once. The last emission also goes back to
    // -1, so the next round emits just as the first did.
    EXPECT_EQ(e->elapsed, 0.0f);
    EXPECT_EQ(e->lastEmission, -1.0f);
}

TEST_F(ParticleEmitters, ALifeOfZeroIsUpdatedOnceThenRemoved) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    // At rate 1 the first slot is at time 0, so the first step makes exactly one particle.
    e->emissionRate.reset(1.0f);
    e->lifeTime.reset(0.0f);
    e->restart();
    e->update();
    ASSERT_EQ(e->liveCount(), 1u);
    const Particle& p = e->liveParticle(0);
    // The age stays 0, where a particle with life left has age 1 after its first step.
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_NEAR(p.position.y, 0.1f, 1e-6f); // moved once at speed 0.1 along +y
    // Stops new births, so that the next step shows only the removal.
    e->emitting = false;
    e->update();
    EXPECT_EQ(e->liveCount(), 0u);
    // The slot has gone back to the pool, which is full again.
    EXPECT_EQ(e->freeCount(), 100u);
}

TEST_F(ParticleEmitters, ABounceReversesAndScalesBeforeTheMove) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    // Close enough above the floor at 0 that the first move would cross it: 0.05 - 0.0955 is about
    // -0.0455.
    e->setPosition(Vec3{0.0f, 0.05f, 0.0f});
    e->emissionRate.reset(1.0f);
    e->orientationX.reset(std::numbers::pi_v<float>); // straight down ...
    e->orientationY.reset(0.3f);                      // ... and tilted toward -x
    e->bounce = true;
    e->bounceFactor = 0.5f;
    e->restart();
    e->update();
    ASSERT_EQ(e->liveCount(), 1u);
    const Particle& p = e->liveParticle(0);
    // The expected velocity before the bounce, from the direction (-sin b, cos a * cos b) at a =
    // pi and b = 0.3 times the default speed 0.1: about -0.0296 in x and -0.0955 in y.
    const float vx = -std::sin(0.3f) * 0.1f;
    const float vy = -std::cos(0.3f) * 0.1f;
    // The factor 0.5 scales the sideways motion as well, but only y changes its sign.
    EXPECT_NEAR(p.velocity.x, vx * 0.5f, 1e-6f);
    EXPECT_NEAR(p.velocity.y, -vy * 0.5f, 1e-6f);
    EXPECT_NEAR(p.position.x, vx * 0.5f, 1e-6f);
    // The move uses the velocity after the bounce: 0.05 + 0.0478 is about 0.098. The particle
    // therefore doesn't go below the floor first.
    EXPECT_NEAR(p.position.y, 0.05f - vy * 0.5f, 1e-6f);
}

TEST_F(ParticleEmitters, GravityPullsTheVelocityEveryStep) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->emissionRate.reset(1.0f);
    // Without a starting speed, all motion comes from gravity.
    e->speed.reset(0.0f);
    e->gravity = true;
    e->gravityStrength.reset(0.25f);
    e->restart();
    e->update();
    e->emitting = false;
    e->update();
    const Particle& p = e->liveParticle(0);
    EXPECT_NEAR(p.velocity.y, -0.5f, 1e-6f);
    // The velocity changes before the move in each step: -0.25 after the first, then -0.25 - 0.5 =
    // -0.75. Moving first would give -0.25.
    EXPECT_NEAR(p.position.y, -0.75f, 1e-6f);
}

TEST_F(ParticleEmitters, TilesRunEvenlyOverTheLife) {
    struct Case {
        float speed;
        std::vector<int> tiles;
    };
    const Case cases[] = {{1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                          {-1.0f, {8, 7, 6, 5, 4, 3, 2, 1, 0}}};
    for (const Case& c : cases) {
        RRef<RParticleEmitterNode> e = quadEmitter();
        e->emissionRate.reset(1.0f);
        // Nine steps of life for the nine tiles of the default 3 x 3 sheet, so each step shows the
        // next tile.
        e->lifeTime.reset(9.0f);
        e->tileAnimation = true;
        e->tileSpeed = c.speed;
        e->restart();
        std::vector<int> seen;
        for (int step = 0; step < 9; ++step) {
            e->update();
            // Turned off after the first step has made its particle, so that liveParticle(0) stays
            // the same one throughout.
            e->emitting = false;
            ASSERT_EQ(e->liveCount(), 1u);
            const Vec4 r = e->liveParticle(0).tileRect;
            EXPECT_NEAR(r.z, 1.0f / 3.0f, 1e-6f);
            // The rectangle starts at column / 3 and row / 3. Rounding is needed because 2 / 3
            // times 3 may come out just below 2, and a plain cast would cut it to 1.
            const int column = static_cast<int>(std::lround(r.x * 3.0f));
            const int row = static_cast<int>(std::lround(r.y * 3.0f));
            seen.push_back(row * 3 + column);
        }
        EXPECT_EQ(seen, c.tiles) << c.speed;
    }
}

// Counts are kept within 1 to 255. The lower bound keeps them usable as divisors, and 256 checks
// that a value is limited and not cut to eight bits, which would leave 0.
TEST_F(ParticleEmitters, TileCountsStayUsable) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->setTileCounts(300, 0);
    EXPECT_EQ(e->tileCountX(), 255);
    EXPECT_EQ(e->tileCountY(), 1);
    e->setTileCounts(256, -5);
    EXPECT_EQ(e->tileCountX(), 255);
    EXPECT_EQ(e->tileCountY(), 1);
    e->setTileCounts(4, 2);
    EXPECT_EQ(e->tileCountX(), 4);
    EXPECT_EQ(e->tileCountY(), 2);
}

TEST_F(ParticleEmitters, AHugeStartOffsetRestartsPromptly) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    // Restart runs the offset as steps, so a value this large has to be limited or the call would
    // take far too long.
    e->startOffset = 1000000000;
    e->restart();
    // 7200 steps of a 180-step loop end where it began.
    EXPECT_EQ(e->elapsed, 0.0f);
    EXPECT_TRUE(e->emitting);
    e->startOffset = 3;
    e->restart();
    EXPECT_EQ(e->elapsed, 3.0f);
    // Two particles a step over a life of 90 steps would want about 180 places, so the pool of 100
    // is full. The second restart leaves these particles alive.
    EXPECT_EQ(e->liveCount(), 100u); // the long run filled the pool
}

TEST_F(ParticleEmitters, TheFirstParticleFollowsTheDrawOrder) {
    // Setup and restart must take no draw, since the replay below starts from the first value of
    // the generator.
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->setPosition(Vec3{1.0f, 2.0f, 3.0f});
    e->setScale(Vec3{2.0f, 2.0f, 2.0f});
    e->emitterShape = RParticleEmitterNode::EMIT_BOX;
    e->emitterSize = Vec3{2.0f, 4.0f, 6.0f};
    e->emissionRate.reset(1.0f);
    // A random curve takes one draw at each evaluation while a fixed one takes none, so exactly
    // the curves set here show up in the sequence.
    auto randomCurve = [](float lo, float hi) {
        ParticleCurve c;
        c.kind = ParticleCurve::KIND_RANDOM;
        c.randomMin = lo;
        c.randomMax = hi;
        return c;
    };
    e->speed = randomCurve(0.5f, 1.5f);
    e->orientationX = randomCurve(0.0f, 0.5f);
    e->orientationY = randomCurve(-0.5f, 0.0f);
    // With separate scales, each axis takes its own draw.
    e->uniformScale = false;
    e->scaleX = randomCurve(1.0f, 2.0f);
    e->scaleY = randomCurve(2.0f, 3.0f);
    e->scaleZ = randomCurve(3.0f, 4.0f);
    e->rotationX = randomCurve(0.0f, 0.4f);
    e->rotationY = randomCurve(0.0f, 0.4f);
    e->rotationZ = randomCurve(0.0f, 0.4f);
    e->colorR = randomCurve(0.0f, 2.0f); // may be clamped
    e->colorG = randomCurve(0.0f, 1.0f);
    e->colorB = randomCurve(0.0f, 1.0f);
    e->colorA = randomCurve(-1.0f, 1.0f);
    e->lifeTime = randomCurve(10.0f, 20.0f);
    e->restart();
    e->update();
    ASSERT_EQ(e->liveCount(), 1u);
    const Particle& p = e->liveParticle(0);

    // Repeats the fixture's seeds. From here on, the order of the statements is the order being
    // tested: box point, speed, direction, scale, rotation, colour, life. Moving a draw shifts all
    // later values.
    RRandomXor32 hand{11, 22, 33, 44};
    auto draw = [&hand](float lo, float hi) { return lo + hand.nextFloatClosed() * (hi - lo); };
    // The box point is drawn z first, then y, then x. The size 2 x 4 x 6 is centred on the
    // emitter, so the ranges are half of it to either side.
    const float z = draw(-3.0f, 3.0f);
    const float y = draw(-2.0f, 2.0f);
    const float x = draw(-1.0f, 1.0f);
    const float v = draw(0.5f, 1.5f);
    const float a = draw(0.0f, 0.5f);
    const float b = draw(-0.5f, 0.0f);
    // The braces matter: a braced list evaluates its elements from left to right, while the order
    // of arguments in parentheses isn't fixed. The factor 2 is the emitter's own scale.
    const Vec3 scale{draw(1, 2) * 2, draw(2, 3) * 2, draw(3, 4) * 2};
    const Vec3 rotation{draw(0, 0.4f), draw(0, 0.4f), draw(0, 0.4f)};
    // Colours are limited to 0..1 after the draw. The ranges for red and alpha reach outside, to 2
    // and -1, so the limit can take effect.
    auto unit = [](float c) { return c < 0 ? 0.0f : c > 1 ? 1.0f : c; };
    const Vec4 color{unit(draw(0, 2)), unit(draw(0, 1)), unit(draw(0, 1)), unit(draw(-1, 1))};
    const float life = draw(10, 20);

    // At a = b = 0 the direction is +y. The emitter's scale of 2 applies to the velocity as well.
    const Vec3 velocity{-std::sin(b) * v * 2, std::cos(a) * std::cos(b) * v * 2,
                        std::sin(a) * std::cos(b) * v * 2};
    // Born at the box point under the world transform, then moved once in its first step.
    EXPECT_NEAR(p.position.x, 1 + 2 * x + velocity.x, 1e-5f);
    EXPECT_NEAR(p.position.y, 2 + 2 * y + velocity.y, 1e-5f);
    EXPECT_NEAR(p.position.z, 3 + 2 * z + velocity.z, 1e-5f);
    EXPECT_NEAR(p.velocity.x, velocity.x, 1e-5f);
    EXPECT_NEAR(p.velocity.y, velocity.y, 1e-5f);
    EXPECT_NEAR(p.velocity.z, velocity.z, 1e-5f);
    EXPECT_NEAR(p.scale.x, scale.x, 1e-5f);
    EXPECT_NEAR(p.scale.y, scale.y, 1e-5f);
    EXPECT_NEAR(p.scale.z, scale.z, 1e-5f);
    EXPECT_NEAR(p.rotation.x, rotation.x, 1e-5f);
    EXPECT_NEAR(p.rotation.y, rotation.y, 1e-5f);
    EXPECT_NEAR(p.rotation.z, rotation.z, 1e-5f);
    // Colour and life go through no transform, so they must match exactly; the values above pass
    // through matrix or trigonometric steps and get a tolerance.
    EXPECT_EQ(p.color.x, color.x);
    EXPECT_EQ(p.color.y, color.y);
    EXPECT_EQ(p.color.z, color.z);
    EXPECT_EQ(p.color.w, color.w);
    EXPECT_EQ(p.lifeTime, life);
    // The particle is also updated in the step that makes it, so it ends that step with age 1.
    EXPECT_EQ(p.age, 1.0f);
}

TEST_F(ParticleEmitters, QuadsAreWrittenFarToNearWithTilesAndBounds) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->emissionRate.reset(1.0f);
    // Keeps the particles where the test puts them.
    e->speed.reset(0.0f);
    e->restart();
    for (int i = 0; i < 3; ++i)
        e->update();
    ASSERT_EQ(e->liveCount(), 3u);
    // Seen from the origin the distances are 2, 9 and 5, so the far-to-near order is 9, 5, 2.
    // Blended quads need this order so that nearer ones are laid over farther ones.
    const Vec3 places[3] = {{0, 0, -2}, {0, 0, -9}, {0, 0, -5}};
    for (std::uint32_t i = 0; i < 3; ++i)
        e->liveParticle(i).position = places[i];
    // Set on the particle at distance 5, which moves from third to second place in the sort and so
    // fills vertex slots 4 to 7.
    e->liveParticle(2).tileRect = Vec4{0.5f, 0.25f, 0.5f, 0.25f};
    e->rebuildVertices(Vec3{0, 0, 0});

    const float expectedZ[3] = {-9, -5, -2};
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Checks each quad's depth and gathers the extent of the vertices really written, to compare
    // with the bounds below.
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            const Vec3 w = writtenPosition(*e, i * 4 + j);
            EXPECT_NEAR(w.z, expectedZ[i], 1e-6f) << i;
            lo = Vec3{std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = Vec3{std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
    }
    // Corner 1 of the 2 x 1 quad is (w/2, h/2).
    EXPECT_NEAR(writtenPosition(*e, 1).x, 1.0f, 1e-6f);
    EXPECT_NEAR(writtenPosition(*e, 1).y, 0.5f, 1e-6f);
    // The tiled particle (now second) carries its rectangle on its four corners.
    const float expectedUv[4][2] = {{0.5f, 0.5f}, {1.0f, 0.25f}, {0.5f, 0.25f}, {1.0f, 0.5f}};
    // With x = 0.5, y = 0.25 and a size of 0.5 by 0.25, the corners combine 0.5 or 1.0 in u with
    // 0.25 or 0.5 in v.
    for (std::uint32_t j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(writtenUv(*e, 4 + j)[0], expectedUv[j][0]);
        EXPECT_FLOAT_EQ(writtenUv(*e, 4 + j)[1], expectedUv[j][1]);
    }
    // The bounds must enclose the quads' corners and not only the particle centres, which all have
    // x = y = 0.
    EXPECT_EQ(e->bounds().minimum.x, lo.x);
    EXPECT_EQ(e->bounds().minimum.z, lo.z);
    EXPECT_EQ(e->bounds().maximum.y, hi.y);
    EXPECT_EQ(e->bounds().maximum.z, hi.z);
    // Indices of particle i are the shape's plus 4i.
    const IndexStorage& ix = e->indexBuffer(e->currentBuffer())->storage();
    // Three particles with 6 indices each, though the buffer has room for 100 particles.
    EXPECT_EQ(ix.usedCount, 18u);
    // The third particle: the shape's 0, 1, 2, 0, 3, 1 plus 2 * 4 = 8. Its indices start at 2 * 6
    // = 12.
    const std::uint16_t expectedIndices[6] = {8, 9, 10, 8, 11, 9};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(ix.base[12 + k], expectedIndices[k]);
    EXPECT_EQ(e->indexCount(), 18u);
    EXPECT_EQ(e->triangleCount(), 6u);
}

TEST_F(ParticleEmitters, TheDepthSortIsStable) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->emissionRate.reset(1.0f);
    e->speed.reset(0.0f);
    e->restart();
    // At one particle a step and a life of 90 steps, all 60 are still alive at the end.
    for (int i = 0; i < 60; ++i)
        e->update();
    ASSERT_EQ(e->liveCount(), 60u);
    // Few distinct distances, far apart in their bits, many ties.
    std::vector<const Particle*> expected;
    for (std::uint32_t i = 0; i < 60; ++i) {
        // Five small offsets times three large ones give 15 distances, each shared by four of the
        // 60 particles.
        e->liveParticle(i).position =
            Vec3{0, 0, -static_cast<float>((i * 7) % 5) - 1000.0f * (i % 3)};
        // Addresses identify the particles. The sort is expected to reorder how they are listed
        // and to leave each one at its place in memory, so the pointers stay valid over the
        // rebuild.
        expected.push_back(&e->liveParticle(i));
    }
    std::stable_sort(expected.begin(), expected.end(), [](const Particle* a, const Particle* b) {
        return -a->position.z > -b->position.z;
    });
    e->rebuildVertices(Vec3{0, 0, 0});
    for (std::uint32_t i = 0; i < 60; ++i)
        EXPECT_EQ(&e->liveParticle(i), expected[i]) << i;
    // The farthest distance is 4 + 2000, seen from the eye at the origin.
    EXPECT_EQ(e->liveParticle(0).cameraDistance, 2004.0f);
}

TEST_F(ParticleEmitters, BillboardsFaceTheEye) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    // The turn toward the eye happens when the vertices are written, so one particle can be
    // checked from two eye positions without another update.
    e->billboard = true;
    e->emissionRate.reset(1.0f);
    e->speed.reset(0.0f);
    e->restart();
    e->update();
    // Seen from +x the quad turns a quarter about y: its corner (1, 0.5, 0) goes to (0, 0.5, -1).
    e->rebuildVertices(Vec3{50, 0, 0});
    // The right edge, at x = 1 in the quad's own plane, now points along -z. The height of 0.5
    // isn't touched by a turn about y.
    EXPECT_NEAR(writtenPosition(*e, 1).x, 0.0f, 1e-5f);
    EXPECT_NEAR(writtenPosition(*e, 1).y, 0.5f, 1e-5f);
    EXPECT_NEAR(writtenPosition(*e, 1).z, -1.0f, 1e-5f);
    // Seen from +z it keeps its plane.
    e->rebuildVertices(Vec3{0, 0, 50});
    EXPECT_NEAR(writtenPosition(*e, 1).x, 1.0f, 1e-5f);
    EXPECT_NEAR(writtenPosition(*e, 1).z, 0.0f, 1e-5f);
}

TEST_F(ParticleEmitters, ATextureSetsTheTextureMatrix) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    RRef<RTexture> t(new RTexture);
    // An image of 200 x 100 in a 256 x 128 texture. The matrix scales coordinates of 0..1 down to
    // the part the image covers, about 0.78 each way, so the unused border isn't sampled.
    ASSERT_TRUE(t && t->create(200, 100, 256, 128, 1, true));
    e->setTexture(t);
    EXPECT_FLOAT_EQ(e->textureMatrix().at(0, 0), 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(e->textureMatrix().at(1, 1), 100.0f / 128.0f);
    EXPECT_EQ(e->textureMatrix().at(2, 2), 1.0f);
    // Compares addresses: the uniform is read from the node's own matrix, so a later texture
    // change needs no second copy.
    EXPECT_EQ(e->uniformData(40), &e->textureMatrix());
    // Null keeps the matrix.
    e->setTexture(nullptr);
    EXPECT_FLOAT_EQ(e->textureMatrix().at(0, 0), 200.0f / 256.0f);
    EXPECT_FALSE(e->texture());
}

TEST_F(ParticleEmitters, AfterDrawFlipsThePairAndTheNextWriteUsesTheOther) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    e->emissionRate.reset(1.0f);
    e->restart();
    e->update();
    e->rebuildVertices(Vec3{0, 0, 10});
    EXPECT_EQ(e->currentBuffer(), 0);
    EXPECT_TRUE(e->vertexBuffer(0)->flags() & RGlBufferObject::FLAG_CHANGED);
    // Clears the mark on the second buffer, so that finding it set later proves that the second
    // rebuild wrote there.
    e->vertexBuffer(1)->clearFlags();
    // Called after the draw, so the buffer just drawn isn't overwritten by the next rebuild.
    e->afterDraw();
    EXPECT_EQ(e->currentBuffer(), 1);
    e->rebuildVertices(Vec3{0, 0, 10});
    EXPECT_TRUE(e->vertexBuffer(1)->flags() & RGlBufferObject::FLAG_CHANGED);
    e->afterDraw();
    EXPECT_EQ(e->currentBuffer(), 0);
}

TEST_F(ParticleEmitters, AdvanceMarksChangesWhileParticlesLiveOrLeave) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    // Writes the vertices once so that nothing is left to rebuild. An emitter without particles
    // must then stay unchanged when it is advanced.
    e->rebuildVertices(Vec3{});
    e->advance(0.016f);
    EXPECT_FALSE(e->vertexDataChanged());
    e->emissionRate.reset(1.0f);
    e->restart();
    e->update();
    e->advance(0.016f);
    EXPECT_TRUE(e->vertexDataChanged());
    e->rebuildVertices(Vec3{});
    EXPECT_FALSE(e->vertexDataChanged());
    e->clearParticles();
    // Removal counts as a change too: the buffer still holds the vertices of the particles that
    // are gone, and without a rebuild they would be drawn again.
    EXPECT_TRUE(e->vertexDataChanged());
    EXPECT_EQ(e->freeCount(), 100u);
}

TEST_F(ParticleEmitters, AMorphTargetBlendsTheShape) {
    // Builds a shape of one vertex at (x, 0, 0). Its single triangle names that vertex three
    // times, which is enough to make the index list valid.
    auto shapeAt = [](float x) {
        RRef<RMesh> m(new RMesh(1, 3));
        const float p[3] = {x, 0, 0};
        m->setPositions(p, 1, 0);
        const std::uint16_t indices[3] = {0, 0, 0};
        m->setIndices(indices, 3, 0);
        return m;
    };
    RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
    // Three shapes on one line, at 0, 10 and 30. The unequal gaps show which pair was blended:
    // halfway is 5 in the first pair and 20 in the second.
    ASSERT_TRUE(e->setupModel(4, shapeAt(0), shapeAt(10), shapeAt(30)));
    e->setRandomSource(&random);
    e->emissionRate.reset(1.0f);
    e->speed.reset(0.0f);
    struct Case {
        float morph;
        float x;
    };
    // Doubled: 0.25 -> 0.5 between meshes 1 and 2; 0.75 -> 1.5 -> 0.5 between meshes 2 and 3.
    for (const Case c : {Case{0.25f, 5.0f}, Case{0.75f, 20.0f}, Case{1.0f, 30.0f}}) {
        // Removes the particle of the previous case, so that vertex slot 0 belongs to one born
        // with the new morph value.
        e->clearParticles();
        e->morph.reset(c.morph);
        e->restart();
        e->update();
        e->rebuildVertices(Vec3{0, 0, 5});
        // For 0.75 the blend is 10 + 0.5 * (30 - 10) = 20. At 1.0 the result is the third mesh
        // itself, which checks the upper end of the range.
        EXPECT_NEAR(writtenPosition(*e, 0).x, c.x, 1e-5f) << c.morph;
    }
}

TEST_F(ParticleEmitters, ACloneCopiesTheSettingsAndTimelineButNoParticle) {
    RRef<RParticleEmitterNode> e = quadEmitter();
    // Each setting gets a value that setup doesn't give, so a field the clone forgets shows up as
    // its default.
    e->setTileCounts(4, 5);
    e->lastTile = 15;
    e->bounce = true;
    e->bounceFloor = -2.0f;
    e->emitterShape = RParticleEmitterNode::EMIT_PLANE;
    e->lifeScaleX.reset(3.0f);
    e->setEndTime(60.0f);
    e->loop = false;
    e->restart();
    e->update();
    e->update();
    RRef<RParticleEmitterNode> copy = asParticleEmitterNode(e->clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isSetUp());
    // The original has live particles after two steps, but the copy starts with a free pool at the
    // same point of the timeline.
    EXPECT_EQ(copy->liveCount(), 0u);
    EXPECT_EQ(copy->capacity(), e->capacity());
    EXPECT_EQ(copy->elapsed, 2.0f);
    // Carried over together with the elapsed time. If it went back to -1, the copy would emit the
    // slots of the past steps in one burst.
    EXPECT_EQ(copy->lastEmission, e->lastEmission);
    EXPECT_TRUE(copy->emitting);
    EXPECT_FALSE(copy->loop);
    EXPECT_EQ(copy->endTime(), 60.0f);
    EXPECT_EQ(copy->tileCountX(), 4);
    EXPECT_EQ(copy->tileCountY(), 5);
    EXPECT_EQ(copy->lastTile, 15);
    EXPECT_TRUE(copy->bounce);
    EXPECT_EQ(copy->bounceFloor, -2.0f);
    EXPECT_EQ(copy->emitterShape, RParticleEmitterNode::EMIT_PLANE);
    EXPECT_EQ(copy->lifeScaleX.evaluate(0.5f), 3.0f);
    // The material is shared between both nodes, while the vertex buffers below are the copy's
    // own. Sharing buffers would let one emitter overwrite the other's particles.
    EXPECT_EQ(copy->material().get(), e->material().get());
    EXPECT_EQ(copy->planeWidth(), 2.0f);
    EXPECT_NE(copy->vertexBuffer(0).get(), e->vertexBuffer(0).get());
}

TEST_F(ParticleEmitters, NotSetUpNeitherUpdatesNorDraws) {
    RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
    // Set directly, without restart(), so the update has a reason to run and only the missing
    // setup holds it back.
    e->emitting = true;
    e->update();
    EXPECT_EQ(e->elapsed, 0.0f);
    // Gives the node real bounds first, so that the check below shows the rebuild emptying them.
    e->setBounds(Vec3{0, 0, 0}, Vec3{1, 1, 1});
    e->rebuildVertices(Vec3{});
    EXPECT_TRUE(e->bounds().isEmpty());
    // The starting minimum of empty bounds: so large that the first point added would replace it.
    EXPECT_EQ(e->bounds().minimum.x, 1e37f);
    EXPECT_FALSE(e->draw());
    EXPECT_EQ(e->indexCount(), 0u);
    RRef<RParticleEmitterNode> copy = asParticleEmitterNode(e->clone());
    ASSERT_TRUE(copy);
    // Cloning still yields a node, but it is no more set up than its source.
    EXPECT_FALSE(copy->isSetUp());
}

} // namespace
