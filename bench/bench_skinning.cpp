// Software skinning of one 100,000-vertex mesh (positions and normals, 32 bones) per frame,
// through the mesh node's advance, with 4 and with 8 influences a vertex. Each vertex uses
// every influence slot with a weight above 0 and weights summing to 0.9, so the remainder goes
// to bone 0 as well. The SoA cases run the same maths (the same skipping and remainder) in
// plain scalar code over structure-of-arrays streams written here, as the reference for the
// engine's kernel over the interleaved vertex layout the mesh keeps; the PerBone cases sum the
// weighted transforms of the vertex instead of blending the bones first. Reported as items
// (vertices) per second; one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/skeleton_binding.h"

namespace {

constexpr std::uint32_t SKIN_VERTICES = 100000;
constexpr std::uint32_t SKIN_BONES = 32;
constexpr int SKIN_LIT_SLOT = 6; // positions, colour, uv, normals and both blend sets
constexpr float SKIN_WEIGHT_TOTAL = 0.9f;

class BenchSkeleton : public RSkeletonBinding {
public:
    std::uint32_t boneCount() const override { return static_cast<std::uint32_t>(bones.size()); }
    const Matrix44* boneMatrices() const override { return bones.data(); }
    std::vector<Matrix44> bones;
};

// The vertex data both forms are filled from.
struct SkinSource {
    std::vector<float> position[3], normal[3];
    std::vector<float> weight[8];
    std::vector<std::int32_t> bone[8];
    std::vector<Matrix44> bones;
};

SkinSource makeSkinSource(int influences) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<std::int32_t> anyBone(0, SKIN_BONES - 1);
    SkinSource s;
    for (int c = 0; c < 3; ++c) {
        s.position[c].resize(SKIN_VERTICES);
        s.normal[c].resize(SKIN_VERTICES);
    }
    for (int k = 0; k < 8; ++k) {
        s.weight[k].assign(SKIN_VERTICES, 0.0f);
        s.bone[k].assign(SKIN_VERTICES, 0);
    }
    for (std::uint32_t v = 0; v < SKIN_VERTICES; ++v) {
        for (int c = 0; c < 3; ++c) {
            s.position[c][v] = unit(random) * 10.0f;
            s.normal[c][v] = unit(random);
        }
        for (int k = 0; k < influences; ++k) {
            s.weight[k][v] = SKIN_WEIGHT_TOTAL / static_cast<float>(influences);
            s.bone[k][v] = anyBone(random);
        }
    }
    for (std::uint32_t b = 0; b < SKIN_BONES; ++b) {
        Matrix44 m;
        m.setIdentity();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m.at(r, c) += unit(random) * 0.2f;
        s.bones.push_back(m);
    }
    return s;
}

// Heaps, shader layouts and the skinned node; the heap table published before is published
// again afterwards.
class SkinningScene {
public:
    explicit SkinningScene(int influences) : m_heaps(32 << 20, 64 << 20) {
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->shaderRegistry().build();
        const SkinSource source = makeSkinSource(influences);
        m_mesh = RRef<RMesh>(new RMesh());
        if (!m_mesh || !m_mesh->allocate(SKIN_VERTICES, 3, SKIN_LIT_SLOT))
            return;
        VertexStorage& s = m_mesh->vertexBuffer()->storage();
        if (influences == 4) {
            // No built-in layout has one blend set only; without the second weights the mesh
            // skins four influences, as such a layout would.
            s.pointers[USAGE_BLEND_WEIGHT2 - 1] = nullptr;
            s.strides[USAGE_BLEND_WEIGHT2 - 1] = 0;
            s.sizes[USAGE_BLEND_WEIGHT2 - 1] = 0;
        }
        for (std::uint32_t v = 0; v < SKIN_VERTICES; ++v) {
            const float p[3] = {source.position[0][v], source.position[1][v],
                                source.position[2][v]};
            const float n[3] = {source.normal[0][v], source.normal[1][v], source.normal[2][v]};
            float w[8];
            std::int32_t b[8];
            for (int k = 0; k < 8; ++k) {
                w[k] = source.weight[k][v];
                b[k] = source.bone[k][v];
            }
            s.setPositions(p, 1, v);
            s.setNormalAt(n, v);
            s.setBoneWeightsAt(w, v);
            s.setBoneWeights2At(w + 4, v);
            s.setBoneIndicesAt(b, v);
            s.setBoneIndices2At(b + 4, v);
        }
        const std::uint16_t indices[3] = {0, 1, 2};
        m_mesh->setIndices(indices, 3, 0);
        if (!m_mesh->createAlternateBuffers())
            return;
        m_skeleton = RRef<BenchSkeleton>(new BenchSkeleton);
        m_skeleton->bones = source.bones;
        m_node = RRef<RMeshNode>(new RMeshNode);
        m_node->setMesh(m_mesh);
        m_node->setSkeletonBinding(RRef<RSkeletonBinding>(m_skeleton.get()));
    }
    ~SkinningScene() {
        m_node.reset();
        m_mesh.reset();
        m_skeleton.reset();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        m_graphics.reset();
    }

    bool ready() const { return m_node && m_mesh->hasAlternateBuffers(); }
    RMeshNode& node() { return *m_node; }
    int influences() const { return m_mesh->boneInfluenceCount(); }
    // Vertex 0 of the skinned buffer, so the work is observed.
    float firstSkinnedX() const {
        float x = 0.0f;
        std::memcpy(&x, m_mesh->currentVertexBuffer()->storage().attribute(USAGE_POSITION),
                    sizeof x);
        return x;
    }

private:
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    RRef<RMesh> m_mesh;
    RRef<BenchSkeleton> m_skeleton;
    RRef<RMeshNode> m_node;
};

void skinThroughAdvance(benchmark::State& state, int influences) {
    SkinningScene scene(influences);
    if (!scene.ready() || scene.influences() != influences) {
        state.SkipWithError("the skinned mesh could not be built");
        return;
    }
    for (auto _ : state) {
        scene.node().advance(1.0f / 60.0f);
        benchmark::DoNotOptimize(scene.firstSkinnedX());
    }
    state.SetItemsProcessed(state.iterations() * SKIN_VERTICES);
}

// The reference loops over separate arrays, with the engine's rules: every influence slot up
// to the count, skipped when its weight is not above 0 or its bone is out of range, the rest of
// 1 to bone 0. BlendFirst sums the weighted bone matrices and applies the sum once, as the
// engine does; PerBone applies each bone to the vertex and sums the weighted results, the
// direct form of the same sum.
enum class SkinOrder { BLEND_FIRST, PER_BONE };

template <SkinOrder ORDER>
void skinStructureOfArrays(const SkinSource& s, int influences, std::vector<float> (&out)[6]) {
    const Matrix44* bones = s.bones.data();
    const std::uint32_t boneCount = static_cast<std::uint32_t>(s.bones.size());
    for (std::uint32_t v = 0; v < SKIN_VERTICES; ++v) {
        const float px = s.position[0][v], py = s.position[1][v], pz = s.position[2][v];
        const float nx = s.normal[0][v], ny = s.normal[1][v], nz = s.normal[2][v];
        float blend[12] = {};
        float o[6] = {};
        float remaining = 1.0f;
        const auto add = [&](const float* b, float w) {
            if constexpr (ORDER == SkinOrder::BLEND_FIRST) {
                for (int j = 0; j < 12; ++j)
                    blend[j] += b[j] * w;
            } else {
                o[0] += (b[0] * px + b[1] * py + b[2] * pz + b[3]) * w;
                o[1] += (b[4] * px + b[5] * py + b[6] * pz + b[7]) * w;
                o[2] += (b[8] * px + b[9] * py + b[10] * pz + b[11]) * w;
                o[3] += (b[0] * nx + b[1] * ny + b[2] * nz) * w;
                o[4] += (b[4] * nx + b[5] * ny + b[6] * nz) * w;
                o[5] += (b[8] * nx + b[9] * ny + b[10] * nz) * w;
            }
        };
        for (int k = 0; k < influences; ++k) {
            const float w = s.weight[k][v];
            const std::int32_t bone = s.bone[k][v];
            if (!(w > 0.0f) || static_cast<std::uint32_t>(bone) >= boneCount)
                continue;
            add(bones[bone].m, w);
            remaining -= w;
        }
        if (remaining > 0.0f)
            add(bones[0].m, remaining);
        if constexpr (ORDER == SkinOrder::BLEND_FIRST) {
            const float* b = blend;
            o[0] = b[0] * px + b[1] * py + b[2] * pz + b[3];
            o[1] = b[4] * px + b[5] * py + b[6] * pz + b[7];
            o[2] = b[8] * px + b[9] * py + b[10] * pz + b[11];
            o[3] = b[0] * nx + b[1] * ny + b[2] * nz;
            o[4] = b[4] * nx + b[5] * ny + b[6] * nz;
            o[5] = b[8] * nx + b[9] * ny + b[10] * nz;
        }
        for (int c = 0; c < 6; ++c)
            out[c][v] = o[c];
    }
}

template <SkinOrder ORDER> void skinPlainArrays(benchmark::State& state, int influences) {
    const SkinSource source = makeSkinSource(influences);
    std::vector<float> out[6];
    for (std::vector<float>& stream : out)
        stream.assign(SKIN_VERTICES, 0.0f);
    for (auto _ : state) {
        skinStructureOfArrays<ORDER>(source, influences, out);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SKIN_VERTICES);
}

void BM_SkinAdvance4(benchmark::State& state) {
    skinThroughAdvance(state, 4);
}
void BM_SkinAdvance8(benchmark::State& state) {
    skinThroughAdvance(state, 8);
}
void BM_SkinSoA4(benchmark::State& state) {
    skinPlainArrays<SkinOrder::BLEND_FIRST>(state, 4);
}
void BM_SkinSoA8(benchmark::State& state) {
    skinPlainArrays<SkinOrder::BLEND_FIRST>(state, 8);
}
void BM_SkinSoAPerBone4(benchmark::State& state) {
    skinPlainArrays<SkinOrder::PER_BONE>(state, 4);
}
void BM_SkinSoAPerBone8(benchmark::State& state) {
    skinPlainArrays<SkinOrder::PER_BONE>(state, 8);
}

} // namespace

BENCHMARK(BM_SkinAdvance4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinAdvance8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinSoA4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinSoA8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinSoAPerBone4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinSoAPerBone8)->Unit(benchmark::kMicrosecond);
