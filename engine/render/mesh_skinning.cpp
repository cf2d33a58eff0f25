// Software skinning: the bind-pose vertices of a mesh's main buffer deformed by bone matrices
// into the current buffer of its alternating pair. It runs once per frame for every skinned
// mesh, so the bones are turned into columns once per call and each vertex's bones are blended
// before the blend is applied.
#include <cstring>
#include <vector>

#include "engine/render/mesh.h"

namespace {

constexpr std::uint32_t SKIN_VEC3_BYTES = 3 * sizeof(float);
constexpr std::uint32_t SKIN_SET_BYTES = 4 * sizeof(float); // four weights or four indices
// A big mesh's buffers do not stay in the cache from one frame to the next: the source and
// destination vertices this far ahead are asked for early, which keeps the loop busy (about a
// fifth faster on a 100,000-vertex mesh).
constexpr std::uint32_t SKIN_PREFETCH_AHEAD = 16;

// One attribute stream: vertex i's bytes at bytes + i x stride; bytes null when absent.
struct SkinStream {
    const std::uint8_t* bytes = nullptr;
    std::size_t stride = 0;

    const std::uint8_t* at(std::uint32_t i) const { return bytes + std::size_t{i} * stride; }
};

struct SkinOutput {
    std::uint8_t* bytes = nullptr;
    std::size_t stride = 0;

    std::uint8_t* at(std::uint32_t i) const { return bytes + std::size_t{i} * stride; }
};

struct SkinJob {
    std::uint32_t vertexCount = 0;
    SkinStream positions;
    SkinStream normals; // null unless both buffers have normals
    SkinStream weights[2];
    SkinStream indices[2]; // null where the layout has no index set: that set adds nothing
    SkinOutput outPositions;
    SkinOutput outNormals;
    std::uint32_t boneCount = 0;
};

SkinStream skinStreamOf(const VertexStorage& s, int usage, std::uint32_t bytes) {
    if (!s.attribute(usage) || s.attributeSize(usage) < bytes)
        return {};
    return {s.attribute(usage), s.stride(usage)};
}

// Four floats in one register (SSE on x86-64): one column of a bone's transform.
using SkinColumn = float __attribute__((vector_size(16)));

// A bone's transform by columns: x, y and z axes and the translation, lane 3 zero. Skinning
// reads bones this way so that weighting and applying them are whole-register steps.
struct SkinBone {
    SkinColumn columns[4];
};

SkinBone skinBoneOf(const Matrix44& m) {
    SkinBone b;
    for (int c = 0; c < 4; ++c)
        b.columns[c] = SkinColumn{m.at(0, c), m.at(1, c), m.at(2, c), 0.0f};
    return b;
}

// The vertex's bones are blended first (each weighted) and the blend applied once: the same
// sum as weighting each bone's transform of the vertex, at a fraction of the work.
struct SkinBlend {
    SkinColumn columns[4] = {};

    void add(const SkinBone& bone, float w) {
        for (int c = 0; c < 4; ++c)
            columns[c] += bone.columns[c] * w;
    }
    void writePoint(const float* v, std::uint8_t* out) const {
        const SkinColumn r = columns[0] * v[0] + columns[1] * v[1] + columns[2] * v[2] + columns[3];
        std::memcpy(out, &r, SKIN_VEC3_BYTES);
    }
    void writeDirection(const float* v, std::uint8_t* out) const {
        const SkinColumn r = columns[0] * v[0] + columns[1] * v[1] + columns[2] * v[2];
        std::memcpy(out, &r, SKIN_VEC3_BYTES);
    }
};

// The job is taken by value: the vertex writes go through byte pointers, which may alias
// anything the loop could otherwise only reread from memory.
template <int SETS, bool NORMALS> void skinVertexRange(const SkinJob job, const SkinBone* bones) {
    const std::uint32_t boneCount = job.boneCount;
    for (std::uint32_t v = 0; v < job.vertexCount; ++v) {
        if (v + SKIN_PREFETCH_AHEAD < job.vertexCount) { // two lines: a vertex may span both
            __builtin_prefetch(job.positions.at(v + SKIN_PREFETCH_AHEAD));
            __builtin_prefetch(job.positions.at(v + SKIN_PREFETCH_AHEAD) + 64);
            __builtin_prefetch(job.outPositions.at(v + SKIN_PREFETCH_AHEAD), 1);
            __builtin_prefetch(job.outPositions.at(v + SKIN_PREFETCH_AHEAD) + 64, 1);
        }
        SkinBlend blend;
        float remaining = 1.0f;
        for (int set = 0; set < SETS; ++set) {
            if (!job.indices[set].bytes)
                continue;
            float w[4];
            std::int32_t index[4];
            std::memcpy(w, job.weights[set].at(v), sizeof w);
            std::memcpy(index, job.indices[set].at(v), sizeof index);
            for (int k = 0; k < 4; ++k) {
                // Not above 0 (a NaN included), or a bone the binding lacks: skipped, its
                // weight left to bone 0.
                if (!(w[k] > 0.0f) || static_cast<std::uint32_t>(index[k]) >= boneCount)
                    continue;
                blend.add(bones[index[k]], w[k]);
                remaining -= w[k];
            }
        }
        if (remaining > 0.0f)
            blend.add(bones[0], remaining);

        float p[3];
        std::memcpy(p, job.positions.at(v), sizeof p);
        blend.writePoint(p, job.outPositions.at(v));
        if constexpr (NORMALS) {
            float n[3];
            std::memcpy(n, job.normals.at(v), sizeof n);
            blend.writeDirection(n, job.outNormals.at(v));
        }
    }
}

template <int SETS> void skinVertexRangeFor(const SkinJob& job, const SkinBone* bones) {
    if (job.normals.bytes)
        skinVertexRange<SETS, true>(job, bones);
    else
        skinVertexRange<SETS, false>(job, bones);
}

} // namespace

bool RMesh::skinIntoCurrentBuffer(const Matrix44* bones, std::uint32_t boneCount) {
    const int influences = boneInfluenceCount();
    if (!bones || boneCount == 0 || influences == 0 || !hasAlternateBuffers())
        return false;
    RVertexBuffer& source = *m_vertexBuffer;
    RVertexBuffer& target = *m_altVertex[m_currentPair];
    const VertexStorage& from = source.storage();
    VertexStorage& to = target.storage();
    if (!from.base || !to.base)
        return false;

    SkinJob job;
    job.vertexCount = from.vertexCount < to.vertexCount ? from.vertexCount : to.vertexCount;
    job.positions = skinStreamOf(from, USAGE_POSITION, SKIN_VEC3_BYTES);
    const SkinStream outPositions = skinStreamOf(to, USAGE_POSITION, SKIN_VEC3_BYTES);
    if (!job.positions.bytes || !outPositions.bytes)
        return false;
    job.outPositions = {to.attribute(USAGE_POSITION), outPositions.stride};
    const SkinStream normals = skinStreamOf(from, USAGE_NORMAL, SKIN_VEC3_BYTES);
    const SkinStream outNormals = skinStreamOf(to, USAGE_NORMAL, SKIN_VEC3_BYTES);
    if (normals.bytes && outNormals.bytes) {
        job.normals = normals;
        job.outNormals = {to.attribute(USAGE_NORMAL), outNormals.stride};
    }
    const int weightUsage[2] = {USAGE_BLEND_WEIGHT, USAGE_BLEND_WEIGHT2};
    const int indexUsage[2] = {USAGE_BLEND_INDEX, USAGE_BLEND_INDEX2};
    for (int set = 0; set < 2; ++set) {
        job.weights[set] = skinStreamOf(from, weightUsage[set], SKIN_SET_BYTES);
        job.indices[set] = job.weights[set].bytes
                               ? skinStreamOf(from, indexUsage[set], SKIN_SET_BYTES)
                               : SkinStream{};
    }
    job.boneCount = boneCount;
    std::vector<SkinBone> columns(boneCount);
    for (std::uint32_t b = 0; b < boneCount; ++b)
        columns[b] = skinBoneOf(bones[b]);

    source.setUploading(true);
    target.setUploading(true);
    if (influences == 8)
        skinVertexRangeFor<2>(job, columns.data());
    else
        skinVertexRangeFor<1>(job, columns.data());
    source.setUploading(false);
    target.setUploading(false);
    target.markChanged();
    return true;
}
