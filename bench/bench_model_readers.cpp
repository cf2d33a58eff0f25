// The model readers at their working sizes: an OBJ of 100,000 triangular faces (50,000
// positions and texture coordinates, every face vertex a new vertex) read into ModelData; a
// stage background of 100,000 triangles in four meshes built from a binary scene index as the
// stage loader builds it (init, then every group, the height sort of each mesh included); and
// the mesh's height sort over 100,000 triangles against std::sort and std::stable_sort of the
// same keys over the same triangles. No GL context: the scene index carries no textures, and
// mesh buffers are only written, never uploaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/scene/model_data.h"
#include "engine/scene/node.h"
#include "engine/scene/obj_reader.h"
#include "engine/scene/scene_index_reader.h"
#include "tools/writers/scene_index_writer.h"

namespace {

// Builds synthetic geometry from fixed seeds and times three jobs on it: reading OBJ text,
// building scene nodes from an encoded scene index, and sorting triangles by height. Input is
// generated before the timed loops, and work that only restores the starting state, such as
// putting back unsorted indices or freeing buffers, runs with the clock paused. MeshBenchScene
// supplies the heaps and graphics system to whatever makes meshes, and has to outlive them. The
// three sorts draw their triangles from sortBenchMesh, whose seed is fixed, so they order
// identical data.
constexpr std::uint32_t OBJ_BENCH_POSITIONS = 50000;
constexpr std::uint32_t OBJ_BENCH_FACES = 100000;
constexpr std::uint32_t STAGE_BENCH_MESHES = 4;
// Must stay below 65,536 because the indices are 16-bit; the same limit holds for
// SORT_BENCH_VERTICES.
constexpr std::uint32_t STAGE_BENCH_MESH_VERTICES = 20000;
// Four meshes of this size make the 100,000 triangles of the stage.
constexpr std::uint32_t STAGE_BENCH_MESH_TRIANGLES = 25000;
constexpr std::uint32_t SORT_BENCH_VERTICES = 60000;
constexpr std::uint32_t SORT_BENCH_TRIANGLES = 100000;

// Short decimals on a quarter grid, as exporters write them.
std::string objBenchText() {
    std::uint32_t seed = 11;
    const auto quarter = [&seed] {
        // Gives -50.00 to 49.75 in steps of 0.25, for example 399 / 4 - 50 = 49.75, so two
        // decimals print each value exactly.
        return static_cast<double>(bench_documents::nextRandom(seed) % 400) / 4.0 - 50.0;
    };
    std::string text = "# bench model\nmtllib bench.mtl\ng body\nusemtl skin\n";
    // Room for the longest line: a face with three five-digit pairs takes 38 characters.
    char line[96];
    for (std::uint32_t v = 0; v < OBJ_BENCH_POSITIONS; ++v) {
        std::snprintf(line, sizeof line, "v %.2f %.2f %.2f\n", quarter(), quarter(), quarter());
        text += line;
    }
    for (std::uint32_t v = 0; v < OBJ_BENCH_POSITIONS; ++v) {
        // Eighths from 0.000 to 0.875, which three decimals print exactly.
        std::snprintf(line, sizeof line, "vt %.3f %.3f\n",
                      static_cast<double>(bench_documents::nextRandom(seed) % 8) / 8.0,
                      static_cast<double>(bench_documents::nextRandom(seed) % 8) / 8.0);
        text += line;
    }
    for (std::uint32_t f = 0; f < OBJ_BENCH_FACES; ++f) {
        std::uint32_t corner[3];
        // OBJ indices start at 1, so the remainder 0 to 49,999 is shifted to 1 to 50,000. A corner
        // uses one number for both position and texture coordinate, which works because the two
        // lists are equally long.
        for (std::uint32_t& c : corner)
            c = bench_documents::nextRandom(seed) % OBJ_BENCH_POSITIONS + 1;
        std::snprintf(line, sizeof line, "f %u/%u %u/%u %u/%u\n", corner[0], corner[0], corner[1],
                      corner[1], corner[2], corner[2]);
        text += line;
    }
    return text;
}

void BM_ObjRead100kFaces(benchmark::State& state) {
    ensureBenchHeaps();
    // Static, because the library may call this function several times while it settles on an
    // iteration count, and the text needs building only once.
    static const std::string text = objBenchText();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (auto _ : state) {
        // A new reader for each iteration, so building up and freeing the whole model are both
        // part of the figure.
        RObjReader reader;
        reader.readObj(bytes, text.size(), u"bench.obj", 0);
        const ModelData& model = reader.modelData();
        std::size_t indices = 0;
        for (std::int32_t g = 0; g < model.groupCount(); ++g)
            indices += model.groupAt(g)->indices.size();
        // Adds up all groups, so the check does not depend on how the faces are divided among
        // them. It expects exactly 300,000 indices: a random face that names a vertex twice must
        // still give three.
        if (indices != OBJ_BENCH_FACES * 3) {
            state.SkipWithError("the model does not read");
            break;
        }
        benchmark::DoNotOptimize(model.groupAt(0)->positions.data());
    }
    state.counters["fileBytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * OBJ_BENCH_FACES);
}

// Random positions and random triangles over them, so the height sort has real work.
SceneIndexMeshDesc stageBenchMesh(std::uint32_t& seed) {
    // The seed is passed by reference and carries on from mesh to mesh, so the four meshes differ
    // while the whole stage stays the same in every run.
    SceneIndexMeshDesc m;
    const auto coordinate = [&seed] {
        // Gives -100.0 to 99.9 in steps of 0.1.
        return static_cast<float>(bench_documents::nextRandom(seed) % 2000) / 10.0f - 100.0f;
    };
    for (std::uint32_t v = 0; v < STAGE_BENCH_MESH_VERTICES; ++v) {
        m.positions.insert(m.positions.end(), {coordinate(), coordinate(), coordinate()});
        m.texCoords.insert(m.texCoords.end(),
                           {static_cast<float>(v % 16) / 16.0f, static_cast<float>(v % 9) / 9.0f});
        m.colors.insert(m.colors.end(), {1.0f, 0.5f, 0.25f, 1.0f});
    }
    for (std::uint32_t i = 0; i < STAGE_BENCH_MESH_TRIANGLES * 3; ++i)
        m.indices.push_back(static_cast<std::uint16_t>(bench_documents::nextRandom(seed) %
                                                       STAGE_BENCH_MESH_VERTICES));
    return m;
}

// Two groups of two entries, each entry its own mesh and transform.
SceneIndexDesc stageBenchDesc() {
    SceneIndexDesc d;
    std::uint32_t seed = 23;
    for (std::uint32_t k = 0; k < STAGE_BENCH_MESHES; ++k) {
        d.meshes.push_back(stageBenchMesh(seed));
        // Moves mesh k to x = 10 * k, so the four stand at 0, 10, 20 and 30.
        d.transforms.push_back(SceneIndexTransformDesc{Vec3{static_cast<float>(k) * 10, 0, 0}});
        d.entries.push_back(SceneIndexEntryDesc{.flags = 0x0F,
                                                .transform = static_cast<std::uint16_t>(k),
                                                .mesh = static_cast<std::uint16_t>(k)});
    }
    // The numbers are positions in the entries list, and entry k refers to mesh k and transform k;
    // each mesh is thus used exactly once.
    d.groups = {SceneIndexGroupDesc{{0, 1}}, SceneIndexGroupDesc{{2, 3}}};
    return d;
}

// Heaps and the graphics system's vertex layouts for the mesh benchmarks; the heap table
// published before is published again afterwards.
class MeshBenchScene {
public:
    MeshBenchScene() : m_heaps(64 << 20, 128 << 20) {
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->shaderRegistry().build();
    }
    // Buffers that nothing holds any more are purged while the graphics system and the heaps still
    // exist. Meshes made in this scene have to be released earlier, as the purges take only unused
    // buffers.
    ~MeshBenchScene() {
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        m_graphics.reset();
    }
    MeshBenchScene(const MeshBenchScene&) = delete;
    MeshBenchScene& operator=(const MeshBenchScene&) = delete;

private:
    // Comes before the graphics system, so the heaps are there when it is built and are destroyed
    // after it.
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
};

void BM_SceneIndexStage100kTriangles(benchmark::State& state) {
    MeshBenchScene scene;
    const RRef<RMemBlock> block = encodeSceneIndex(stageBenchDesc());
    if (!block) {
        state.SkipWithError("the scene index could not be written");
        return;
    }
    for (auto _ : state) {
        SceneIndexReader reader;
        RRef<RNode> root(new RNode);
        // The flag carries the first failure: the loop stops as soon as init or a group fails, and
        // the check below reports it.
        bool built = reader.init(block);
        for (std::uint32_t g = 0; built && g < reader.groupCount(); ++g)
            built = reader.buildGroupNodes(root, g, false);
        // Success alone is not enough; the cache must hold all four meshes, or the figure would be
        // for a smaller stage than the item count claims.
        if (!built || reader.meshCache().count() != STAGE_BENCH_MESHES) {
            state.SkipWithError("the stage does not build");
            break;
        }
        benchmark::DoNotOptimize(root->firstChild().get());
        // Teardown is kept off the clock. The reader and the node tree let go of their meshes
        // first, since buffers they still hold would not count as unused; the purges then return
        // the memory, so the next iteration starts with the same room.
        state.PauseTiming();
        reader.clear();
        root.reset();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        state.ResumeTiming();
    }
    state.counters["blockBytes"] = static_cast<double>(block->size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * STAGE_BENCH_MESHES *
                            STAGE_BENCH_MESH_TRIANGLES);
}

// One mesh of 100,000 random triangles over 60,000 random positions, with its unsorted
// indices and positions kept for the std::sort cases.
struct SortBenchMesh {
    RRef<RMesh> mesh;
    std::vector<float> positions;
    std::vector<std::uint16_t> indices;
};

SortBenchMesh sortBenchMesh() {
    SortBenchMesh out;
    // The seed is fixed here and not passed in, so each call gives the same positions and
    // triangles, which the comparison of the sorts relies on.
    std::uint32_t seed = 31;
    for (std::uint32_t v = 0; v < SORT_BENCH_VERTICES * 3; ++v)
        out.positions.push_back(
            static_cast<float>(bench_documents::nextRandom(seed) % 2000) / 10.0f - 100.0f);
    for (std::uint32_t i = 0; i < SORT_BENCH_TRIANGLES * 3; ++i)
        out.indices.push_back(
            static_cast<std::uint16_t>(bench_documents::nextRandom(seed) % SORT_BENCH_VERTICES));
    out.mesh = RRef<RMesh>(new RMesh());
    if (!out.mesh || !out.mesh->allocate(SORT_BENCH_VERTICES, SORT_BENCH_TRIANGLES * 3,
                                         RMesh::DEFAULT_VERTEX_FORMAT)) {
        // A failed allocation is reported as a null mesh. Positions and indices are filled in all
        // the same, and BM_HeightSortMesh checks the mesh before using it.
        out.mesh.reset();
        return out;
    }
    // Only positions are set here. The indices are left to the benchmark, which has to load them
    // anew for each sort.
    out.mesh->setPositions(out.positions.data(), SORT_BENCH_VERTICES, 0);
    return out;
}

void BM_HeightSortMesh(benchmark::State& state) {
    MeshBenchScene scene;
    SortBenchMesh m = sortBenchMesh();
    if (!m.mesh) {
        state.SkipWithError("the mesh could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Sorting reorders the mesh's own indices, so the unsorted ones are put back each time
        // with the clock paused; otherwise every iteration after the first would be given sorted
        // input.
        m.mesh->setIndices(m.indices.data(), SORT_BENCH_TRIANGLES * 3, 0);
        state.ResumeTiming();
        m.mesh->sortTrianglesByHeight();
        benchmark::DoNotOptimize(m.mesh->indexBuffer()->storage().base[0]);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * SORT_BENCH_TRIANGLES);
    m.mesh.reset();
}

// The same keys (0.3 y + 0.3 z summed over the corners) from a plain position array, sorted
// with the standard algorithm, and the indices written back.
template <bool Stable> void heightSortStd(benchmark::State& state) {
    // The scene lives only while the data is made. The mesh is dropped inside the lambda, before
    // the scene goes; the sort below needs nothing but the two plain vectors.
    const SortBenchMesh m = [] {
        MeshBenchScene scene;
        SortBenchMesh made = sortBenchMesh();
        made.mesh.reset();
        return made;
    }();
    // The corners travel with the key, so after sorting they can be written back in sequence with
    // no lookup through a permutation.
    struct Triangle {
        float key;
        std::array<std::uint16_t, 3> corners;
    };
    // Both buffers are sized once and reused, so their allocation is not timed. Filling in the
    // keys and writing back the indices are.
    std::vector<std::uint16_t> indices(m.indices.size());
    std::vector<Triangle> triangles(SORT_BENCH_TRIANGLES);
    for (auto _ : state) {
        state.PauseTiming();
        indices = m.indices;
        state.ResumeTiming();
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            Triangle& tri = triangles[t];
            // Needed because the element still holds the key of the previous iteration, and the
            // corners are added on to it.
            tri.key = 0.0f;
            for (int corner = 0; corner < 3; ++corner) {
                const std::uint16_t v = indices[t * 3 + corner];
                tri.corners[corner] = v;
                // Positions are x, y, z triples, so + 1 is y and + 2 is z. Corners with y = 10,
                // 20, 30 and z = 0 give a key of about 0.3 * 60 = 18.
                tri.key += 0.3f * m.positions[v * 3 + 1] + 0.3f * m.positions[v * 3 + 2];
            }
        }
        // Ascending by key. Triangles with equal keys keep their index order in the stable form,
        // while std::sort may swap them, so the two outputs can differ there.
        const auto byKey = [](const Triangle& a, const Triangle& b) { return a.key < b.key; };
        if constexpr (Stable)
            std::stable_sort(triangles.begin(), triangles.end(), byKey);
        else
            std::sort(triangles.begin(), triangles.end(), byKey);
        // Triangle t goes to places 3t to 3t + 2. Overwriting in place loses nothing, because the
        // corners were copied out before the sort.
        for (std::size_t t = 0; t < triangles.size(); ++t)
            std::copy(triangles[t].corners.begin(), triangles[t].corners.end(),
                      indices.begin() + static_cast<std::ptrdiff_t>(t * 3));
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * SORT_BENCH_TRIANGLES);
}

// Plain functions around the template give each variant its own readable name in the report.
void BM_HeightSortStdSort(benchmark::State& state) {
    heightSortStd<false>(state);
}
void BM_HeightSortStdStableSort(benchmark::State& state) {
    heightSortStd<true>(state);
}

} // namespace

BENCHMARK(BM_ObjRead100kFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneIndexStage100kTriangles)->Unit(benchmark::kMillisecond);
// The mesh's own sort is registered next to the two standard ones, and all three report triangles
// per second over the same 100,000, so their lines can be compared directly.
BENCHMARK(BM_HeightSortMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightSortStdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightSortStdStableSort)->Unit(benchmark::kMillisecond);
