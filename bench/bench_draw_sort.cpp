// The world draw pass's first half over a full draw list of 4,096 nodes: the sort keys computed
// under the camera and the list sorted by key (equal keys by creation serial). Two inputs:
// nearly sorted (the camera moved a little since the last frame, so the list arrives in almost
// the right order) and shuffled (the list was just rebuilt after a tree change, so it arrives
// in tree order, which says nothing of the keys).
//
// WorldKeysAndSort times the world's own pass (key computation and its merge sort). The Sort*
// cases time only the sort, on the entries one such frame hands the sorter, copied in fresh
// each iteration (CopyOnly times that copy alone): the world's merge sort against
// std::stable_sort and std::sort with the same comparison, and a 64-bit LSD radix sort by key
// as a reference (stable, so equal keys keep their input order rather than their serial
// order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/draw_sort.h"
#include "engine/scene/node_draw_list.h"
#include "engine/scene/world_node.h"

namespace {

// The world, its camera and the nodes fill the draw list.
constexpr std::size_t LISTED = RNodeDrawList::CAPACITY;
constexpr std::size_t NODE_COUNT = LISTED - 2;
constexpr float SPREAD = 200.0f;
constexpr float CAMERA_STEP = 0.05f;

enum class Motion { NUDGED, SHUFFLED };

// A world under a perspective camera at the origin with 4,094 nodes in front of it that stay
// where they are: a quarter blended (drawn far to near), an eighth of them all at one spot
// (equal keys), the rest opaque.
// The heaps it allocates from are its own; the table published before is published again.
class DrawSortScene {
public:
    DrawSortScene() : m_heaps(64 << 20, 1 << 20) {
        m_world = RRef<RWorldNode>(new RWorldNode);
        m_camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        m_camera->setPosition(Vec3{0.0f, 0.0f, 0.0f});
        m_camera->setTargetPoint(Vec3{0.0f, 0.0f, 1.0f});
        m_world->addChild(RRef<RNode>(m_camera.get()));
        m_world->setCamera(m_camera);
        std::mt19937 random(7);
        for (std::size_t i = 0; i < NODE_COUNT; ++i) {
            RRef<RNode> node(new RNode);
            node->setVisible(true);
            if (i % 4 == 0)
                node->setBlendPreset(1, RNode::NO_REFERENCE_PRESET);
            m_world->addChild(node);
            m_nodes.push_back(node);
        }
        placeNodes(random);
        m_world->collect(0.0f);
        m_world->computeKeysAndSort(*m_camera);
    }
    ~DrawSortScene() {
        m_nodes.clear();
        releaseNodeTree(m_world);
        m_camera.reset();
    }

    // Every node at a random spot in front of the camera, an eighth of them at one spot.
    void placeNodes(std::mt19937& random) {
        std::uniform_real_distribution<float> across(-SPREAD, SPREAD);
        std::uniform_real_distribution<float> ahead(1.0f, SPREAD);
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            m_nodes[i]->setPosition(i % 8 == 0
                                        ? Vec3{1.0f, 2.0f, 30.0f}
                                        : Vec3{across(random), across(random), ahead(random)});
    }

    // The next frame's input: the camera a small step further (the list stays as the last
    // sort left it), or the list rebuilt in tree order.
    void nextFrame(Motion motion, std::mt19937& random) {
        if (motion == Motion::NUDGED) {
            std::uniform_real_distribution<float> step(-CAMERA_STEP, CAMERA_STEP);
            const Vec3 p = m_camera->position();
            m_camera->setPosition(Vec3{p.x + step(random), p.y + step(random), p.z + step(random)});
        } else {
            m_world->invalidateDrawList();
            m_world->collect(0.0f);
        }
    }

    RWorldNode& world() { return *m_world; }
    RCameraNode& camera() { return *m_camera; }

    // The entries the world's sort receives this frame: the list in last frame's order with
    // the keys computed now, as the world's pass computes them.
    std::vector<RDrawSortEntry> frameEntries() {
        const Vec3 eye = m_camera->worldPosition();
        const float range = m_camera->farDistance() - m_camera->nearDistance();
        const RNodeDrawList& list = m_world->drawList();
        std::vector<RDrawSortEntry> entries(list.count());
        for (std::size_t k = 0; k < list.count(); ++k) {
            RNode* node = list.at(k);
            if (node->isVisible())
                node->computeSortKey(m_camera.get(), eye, range, 1.0f / range, m_world->sortMode());
            entries[k] = RDrawSortEntry{node->sortKey(), node};
        }
        return entries;
    }

private:
    BenchHeaps m_heaps;
    RRef<RWorldNode> m_world;
    RRef<RCameraNode> m_camera;
    std::vector<RRef<RNode>> m_nodes;
};

// The entries of one frame's sort for a motion, computed on the scene.
std::vector<RDrawSortEntry> sortInput(DrawSortScene& scene, Motion motion) {
    std::mt19937 random(11);
    scene.nextFrame(motion, random);
    return scene.frameEntries();
}

// The camera's step is part of the timed frame (a few nanoseconds); the rebuild before a
// shuffled frame is not, and is left out with the timer paused.
void worldKeysAndSort(benchmark::State& state, Motion motion) {
    DrawSortScene scene;
    std::mt19937 random(3);
    for (auto _ : state) {
        if (motion == Motion::SHUFFLED) {
            state.PauseTiming();
            scene.nextFrame(motion, random);
            state.ResumeTiming();
        } else {
            scene.nextFrame(motion, random);
        }
        scene.world().computeKeysAndSort(scene.camera());
        benchmark::DoNotOptimize(scene.world().drawList().at(0));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LISTED));
}

void BM_WorldKeysAndSort_Nudged(benchmark::State& state) {
    worldKeysAndSort(state, Motion::NUDGED);
}
void BM_WorldKeysAndSort_Shuffled(benchmark::State& state) {
    worldKeysAndSort(state, Motion::SHUFFLED);
}
BENCHMARK(BM_WorldKeysAndSort_Nudged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldKeysAndSort_Shuffled)->Unit(benchmark::kMicrosecond);

// 64-bit LSD radix sort by key in 8-bit digits through scratch; stable. A digit that is the
// same in every key (most of the key's setting fields, in a list like this) is skipped: its
// pass would move nothing.
void radixSortByKey(RDrawSortEntry* entries, RDrawSortEntry* scratch, std::size_t n) {
    std::array<std::array<std::size_t, 257>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < 8; ++d)
            ++counts[d][((entries[i].key >> (8 * d)) & 0xFF) + 1];
    RDrawSortEntry* from = entries;
    RDrawSortEntry* to = scratch;
    for (int d = 0; d < 8; ++d) {
        std::array<std::size_t, 257>& offsets = counts[d];
        if (std::find(offsets.begin(), offsets.end(), n) != offsets.end())
            continue;
        for (std::size_t b = 1; b < offsets.size(); ++b)
            offsets[b] += offsets[b - 1];
        const int shift = 8 * d;
        for (std::size_t i = 0; i < n; ++i)
            to[offsets[(from[i].key >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != entries)
        std::copy(from, from + n, entries);
}

enum class Sorter { COPY_ONLY, WORLD_MERGE, STABLE_SORT, STD_SORT, RADIX };

void sortOnly(benchmark::State& state, Motion motion, Sorter sorter) {
    DrawSortScene scene;
    const std::vector<RDrawSortEntry> input = sortInput(scene, motion);
    std::vector<RDrawSortEntry> work(input.size());
    std::vector<RDrawSortEntry> scratch(input.size());
    for (auto _ : state) {
        std::memcpy(work.data(), input.data(), input.size() * sizeof(RDrawSortEntry));
        switch (sorter) {
        case Sorter::COPY_ONLY:
            break;
        case Sorter::WORLD_MERGE:
            sortDrawEntries(work.data(), scratch.data(), work.size());
            break;
        case Sorter::STABLE_SORT:
            std::stable_sort(work.begin(), work.end(), drawsBefore);
            break;
        case Sorter::STD_SORT:
            std::sort(work.begin(), work.end(), drawsBefore);
            break;
        case Sorter::RADIX:
            radixSortByKey(work.data(), scratch.data(), work.size());
            break;
        }
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

#define DRAW_SORT_CASE(NAME, MOTION, SORTER)                                                       \
    void BM_##NAME(benchmark::State& state) {                                                      \
        sortOnly(state, Motion::MOTION, Sorter::SORTER);                                           \
    }                                                                                              \
    BENCHMARK(BM_##NAME)->Unit(benchmark::kMicrosecond);

DRAW_SORT_CASE(SortCopyOnly_Nudged, NUDGED, COPY_ONLY)
DRAW_SORT_CASE(SortWorldMerge_Nudged, NUDGED, WORLD_MERGE)
DRAW_SORT_CASE(SortStableSort_Nudged, NUDGED, STABLE_SORT)
DRAW_SORT_CASE(SortStdSort_Nudged, NUDGED, STD_SORT)
DRAW_SORT_CASE(SortRadix_Nudged, NUDGED, RADIX)
DRAW_SORT_CASE(SortCopyOnly_Shuffled, SHUFFLED, COPY_ONLY)
DRAW_SORT_CASE(SortWorldMerge_Shuffled, SHUFFLED, WORLD_MERGE)
DRAW_SORT_CASE(SortStableSort_Shuffled, SHUFFLED, STABLE_SORT)
DRAW_SORT_CASE(SortStdSort_Shuffled, SHUFFLED, STD_SORT)
DRAW_SORT_CASE(SortRadix_Shuffled, SHUFFLED, RADIX)

} // namespace
