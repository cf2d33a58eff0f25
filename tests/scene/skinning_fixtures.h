// Test helpers for skinned mesh nodes: a skeleton binding whose bone matrices a test sets, and
// skinned meshes built in code with one or two blend sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/render/matrix44.h"
#include "engine/render/mesh.h"
#include "engine/scene/skeleton_binding.h"

// The bones are whatever the test puts in; empty means a binding without bone matrices.
class FakeSkeletonBinding : public RSkeletonBinding {
public:
    std::uint32_t boneCount() const override { return static_cast<std::uint32_t>(bones.size()); }
    const Matrix44* boneMatrices() const override { return bones.empty() ? nullptr : bones.data(); }

    std::vector<Matrix44> bones;
};

inline Matrix44 boneTranslation(float x, float y, float z) {
    Matrix44 m;
    m.at(0, 3) = x;
    m.at(1, 3) = y;
    m.at(2, 3) = z;
    return m;
}

// A quarter turn about z: (1, 0, 0) goes to (0, 1, 0).
inline Matrix44 boneQuarterTurnZ() {
    Matrix44 m;
    m.at(0, 0) = 0.0f;
    m.at(0, 1) = -1.0f;
    m.at(1, 0) = 1.0f;
    m.at(1, 1) = 0.0f;
    return m;
}

// Shader slots whose layouts carry both blend sets: 5 (position, colour, texture coordinates)
// and 6 (the same with normals).
constexpr int SKIN_FORMAT = 5;
constexpr int SKIN_LIT_FORMAT = 6;

// No built-in layout has only the first blend set; a layout that had would give a storage
// without the second weights, which is what this leaves, so the mesh skins 4 influences.
inline void dropSecondWeightSet(RMesh& mesh) {
    VertexStorage& s = mesh.vertexBuffer()->storage();
    s.pointers[USAGE_BLEND_WEIGHT2 - 1] = nullptr;
    s.strides[USAGE_BLEND_WEIGHT2 - 1] = 0;
    s.sizes[USAGE_BLEND_WEIGHT2 - 1] = 0;
}

// A mesh of vertexCount vertices in the format (its second weight set dropped for 4 influences),
// every vertex at position with the normal when the format has one, every weight 0 and index 0;
// alternate pairs not yet made.
inline RRef<RMesh> makeSkinMesh(std::uint32_t vertexCount, int format, int influences,
                                const Vec3& position, const Vec3& normal = Vec3{1, 0, 0}) {
    RRef<RMesh> mesh(new RMesh());
    if (!mesh || !mesh->allocate(vertexCount, 6, format)) {
        ADD_FAILURE() << "no skin mesh";
        return nullptr;
    }
    if (influences == 4)
        dropSecondWeightSet(*mesh);
    VertexStorage& s = mesh->vertexBuffer()->storage();
    const float p[3] = {position.x, position.y, position.z};
    const float n[3] = {normal.x, normal.y, normal.z};
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        s.setPositions(p, 1, i);
        s.setNormalAt(n, i);
    }
    mesh->clearBoneWeights();
    mesh->clearBoneIndices();
    mesh->clearBoneWeights2();
    mesh->clearBoneIndices2();
    const std::uint16_t indices[6] = {0, 0, 0, 0, 0, 0};
    mesh->setIndices(indices, 6, 0);
    return mesh;
}

// Influence k (0..7) of vertex i: sets 0 and 1 hold four each.
inline void setInfluence(RMesh& mesh, std::uint32_t vertex, int k, float weight,
                         std::int32_t bone) {
    VertexStorage& s = mesh.vertexBuffer()->storage();
    const int weightUsage = k < 4 ? USAGE_BLEND_WEIGHT : USAGE_BLEND_WEIGHT2;
    const int indexUsage = k < 4 ? USAGE_BLEND_INDEX : USAGE_BLEND_INDEX2;
    ASSERT_NE(s.attribute(weightUsage), nullptr) << "influence " << k;
    std::uint8_t* w = s.attribute(weightUsage) + std::size_t{vertex} * s.stride(weightUsage);
    std::uint8_t* b = s.attribute(indexUsage) + std::size_t{vertex} * s.stride(indexUsage);
    std::memcpy(w + (k % 4) * sizeof(float), &weight, sizeof weight);
    std::memcpy(b + (k % 4) * sizeof(std::int32_t), &bone, sizeof bone);
}

inline Vec3 vec3Attribute(const VertexStorage& s, int usage, std::uint32_t vertex) {
    float v[3] = {};
    std::memcpy(v, s.attribute(usage) + std::size_t{vertex} * s.stride(usage), sizeof v);
    return Vec3{v[0], v[1], v[2]};
}
