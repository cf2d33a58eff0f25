// Particle emitters at 10,000 and 100,000 live quad particles (emitters of 10,000 each, the
// most a quad emitter's 16-bit indices allow being 16,383): one logic step and one
// rebuildVertices per frame, billboarding off, every particle moving, rotated, scaled and
// depth-sorted. The SoA cases run the same maths (move, life curves as fixed values, the node
// rotation of each particle, the stable far-to-near sort, four corners, colours, uvs and six
// indices a particle) in a plain loop over structure-of-arrays streams written here. Reported
// as items (particles) per second; one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/core/random.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/particle_emitter_node.h"

namespace {

// Each case fills its particles before timing starts and then steps the same ones frame after
// frame, so motion carries over between iterations. ParticleScene fills engine emitters through
// their own update and hands them to BM_ParticleEmitterFrame, while makeSoaParticles fills plain
// streams that soaFrame works on without engine heaps or graphics. Both cases use the same eye
// point and fixed random seeds. The 10,000 here is both the capacity of an emitter and the point
// where soaFrame restarts its indices: four corners each give indices 0 to 39,999, which fit 16
// bits.
constexpr std::uint32_t PARTICLES_PER_EMITTER = 10000;

// Emitters filled to capacity with long-lived particles that fly out in random directions.
class ParticleScene {
public:
    // The count is rounded up to whole emitters: 100,000 makes ten, while 15,000 would make two
    // holding 20,000, which the caller's count check turns away. A failed setup returns early with
    // fewer emitters, and the same check catches that.
    explicit ParticleScene(std::uint32_t particles)
        : m_heaps(64 << 20, 128 << 20), m_random(7, 8, 9, 10) {
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->shaderRegistry().build();
        for (std::uint32_t made = 0; made < particles; made += PARTICLES_PER_EMITTER) {
            RRef<RParticleEmitterNode> e(new RParticleEmitterNode);
            if (!e ||
                !e->setup(PARTICLES_PER_EMITTER, RParticleEmitterNode::SHAPE_PLANE, 1.0f, 1.0f))
                return;
            e->setRandomSource(&m_random);
            e->setPosition(Vec3{static_cast<float>(made / PARTICLES_PER_EMITTER), 0.0f, 0.0f});
            e->emissionRate.reset(5000.0f);
            // A life this long keeps particles from expiring, so the live count can reach capacity
            // and hold there while frames are timed.
            e->lifeTime.reset(1e9f);
            e->setEndTime(1e9f);
            ParticleCurve spread;
            spread.kind = ParticleCurve::KIND_RANDOM;
            spread.randomMin = -3.0f;
            spread.randomMax = 3.0f;
            e->orientationX = spread;
            e->orientationY = spread;
            e->rotationZ = spread;
            e->speed.reset(0.01f);
            e->restart();
            // Filling runs here, outside the timing. The loop has no other exit, so the rate, life
            // and end time set above must let the emitter reach its capacity.
            while (e->liveCount() < e->capacity())
                e->update();
            m_emitters.push_back(e);
        }
    }
    // Order matters: the emitters let go of their buffers first, so that the purges find them
    // unused, and both happen while the graphics system still exists. The heaps go last, as the
    // first member declared.
    ~ParticleScene() {
        m_emitters.clear();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        m_graphics.reset();
    }

    std::vector<RRef<RParticleEmitterNode>>& emitters() { return m_emitters; }
    std::uint32_t liveCount() const {
        std::uint32_t n = 0;
        for (const auto& e : m_emitters)
            n += e->liveCount();
        return n;
    }

private:
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    // The emitters are given this object's address, so it must outlive them.
    RRandomXor32 m_random;
    std::vector<RRef<RParticleEmitterNode>> m_emitters;
};

void BM_ParticleEmitterFrame(benchmark::State& state) {
    ParticleScene scene(static_cast<std::uint32_t>(state.range(0)));
    // A partly filled scene would still report the full count as items and so overstate the speed.
    if (scene.liveCount() != state.range(0)) {
        state.SkipWithError("the emitters could not be filled");
        return;
    }
    const Vec3 eye{0.0f, 2.0f, 30.0f};
    for (auto _ : state) {
        for (auto& e : scene.emitters()) {
            e->update();
            e->rebuildVertices(eye);
            e->afterDraw();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleEmitterFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same per-frame maths over structure-of-arrays streams.
struct SoaParticles {
    // Element i of every stream belongs to particle i; sorting permutes only order and leaves
    // these in place.
    std::vector<float> px, py, pz, vx, vy, vz, rx, ry, rz, sx, sy, sz, cr, cg, cb, ca;
    std::vector<float> age, life, distance;
    std::vector<std::uint32_t> order;
    std::vector<float> vertices; // 4 corners x 9 floats a particle
    std::vector<std::uint16_t> indices;
};

// Streams not assigned below stay at the zero that resize gives them, so ages start at 0 and rx
// and ry are 0, leaving only the turn about z, between -3 and 3.
SoaParticles makeSoaParticles(std::uint32_t n) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    SoaParticles p;
    for (auto* v : {&p.px, &p.py, &p.pz, &p.vx, &p.vy, &p.vz, &p.rx, &p.ry, &p.rz, &p.sx, &p.sy,
                    &p.sz, &p.cr, &p.cg, &p.cb, &p.ca, &p.age, &p.life, &p.distance})
        v->resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        p.px[i] = unit(random);
        p.py[i] = unit(random);
        p.pz[i] = unit(random);
        p.vx[i] = 0.01f * unit(random);
        p.vy[i] = 0.01f * unit(random);
        p.vz[i] = 0.01f * unit(random);
        p.rz[i] = 3.0f * unit(random);
        p.sx[i] = p.sy[i] = p.sz[i] = 1.0f;
        p.cr[i] = p.cg[i] = p.cb[i] = p.ca[i] = 1.0f;
        p.life[i] = 1e9f;
    }
    p.order.resize(n);
    p.vertices.resize(static_cast<std::size_t>(n) * 36);
    p.indices.resize(static_cast<std::size_t>(n) * 6);
    return p;
}

void soaFrame(SoaParticles& p, const Vec3& eye) {
    const std::size_t n = p.px.size();
    // The step: life fraction, fixed life curves, motion.
    for (std::size_t i = 0; i < n; ++i) {
        const float f = p.age[i] / p.life[i];
        p.age[i] += 1.0f;
        // m is exactly 1 and leaves the velocity unchanged, but strict floating-point rules keep
        // the compiler from dropping the product with f, so the life fraction is still computed.
        const float m = 1.0f + 0.0f * f;
        p.px[i] += p.vx[i] * m;
        p.py[i] += p.vy[i] * m;
        p.pz[i] += p.vz[i] * m;
    }
    // The stable far-to-near sort.
    for (std::size_t i = 0; i < n; ++i) {
        const float dx = p.px[i] - eye.x, dy = p.py[i] - eye.y, dz = p.pz[i] - eye.z;
        p.distance[i] = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // Starting from index order each frame makes particles at equal distance come out in index
    // order, whatever the last frame's result. All n are sorted as one list, where the emitter
    // case works on separate groups of 10,000.
    std::iota(p.order.begin(), p.order.end(), 0u);
    std::stable_sort(p.order.begin(), p.order.end(), [&p](std::uint32_t a, std::uint32_t b) {
        return p.distance[a] > p.distance[b];
    });
    // Corners of a unit quad through each particle's node rotation, scale and position.
    static constexpr float corner[4][2] = {
        {-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}};
    static constexpr float uv[4][2] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
    // Both triangles share the diagonal from corner 0 to corner 1 and wind counter-clockwise in
    // the quad's own plane.
    static constexpr std::uint16_t quad[6] = {0, 1, 2, 0, 3, 1};
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t i = p.order[k];
        const float cx = std::cos(p.rx[i]), sx = std::sin(p.rx[i]);
        const float cy = std::cos(p.ry[i]), sy = std::sin(p.ry[i]);
        const float cz = std::cos(p.rz[i]), sz = std::sin(p.rz[i]);
        // The first two columns of a rotation about z, then x, then y, each multiplied by its axis
        // scale. Corners have no z, so the third column is not needed. With rx and ry at 0 and a
        // quarter turn about z, corner (0.5, 0.5) goes to (-0.5, 0.5).
        const float m00 = (cz * cy + sz * sx * sy) * p.sx[i],
                    m01 = (cz * sx * sy - sz * cy) * p.sy[i];
        const float m10 = sz * cx * p.sx[i], m11 = cz * cx * p.sy[i];
        const float m20 = (sz * sx * cy - cz * sy) * p.sx[i],
                    m21 = (cz * sx * cy + sz * sy) * p.sy[i];
        // Output is placed by sorted rank k, not by particle i, so the farthest quad comes first
        // in the buffer.
        float* out = &p.vertices[k * 36];
        for (int j = 0; j < 4; ++j, out += 9) {
            const float x = corner[j][0], y = corner[j][1];
            out[0] = m00 * x + m01 * y + p.px[i];
            out[1] = m10 * x + m11 * y + p.py[i];
            out[2] = m20 * x + m21 * y + p.pz[i];
            out[3] = p.cr[i];
            out[4] = p.cg[i];
            out[5] = p.cb[i];
            out[6] = p.ca[i];
            out[7] = uv[j][0];
            out[8] = uv[j][1];
        }
        // Indices count from the start of each group of 10,000 quads: k = 9,999 gives base 39,996
        // and k = 10,000 gives 0 again. Without the remainder, k = 16,384 would reach 65,536 and
        // wrap in 16 bits. A reader of these indices must therefore offset the vertices by group.
        const std::uint16_t base = static_cast<std::uint16_t>((k % PARTICLES_PER_EMITTER) * 4);
        for (int j = 0; j < 6; ++j)
            p.indices[k * 6 + j] = static_cast<std::uint16_t>(quad[j] + base);
    }
}

void BM_ParticleSoaFrame(benchmark::State& state) {
    SoaParticles p = makeSoaParticles(static_cast<std::uint32_t>(state.range(0)));
    const Vec3 eye{0.0f, 2.0f, 30.0f};
    for (auto _ : state) {
        soaFrame(p, eye);
        benchmark::DoNotOptimize(p.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleSoaFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
