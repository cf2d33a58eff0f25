// Test helpers for scene nodes: heaps for node allocation, node factories and comparisons.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/vec3.h"
#include "engine/render/matrix34.h"
#include "engine/scene/node.h"
#include "tests/support/small_heaps.h"

// Nodes come from heap 0 while their pools are inactive.
class NodeTest : public ::testing::Test {
protected:
    static RRef<RNode> makeNode() {
        RRef<RNode> node(new RNode);
        EXPECT_TRUE(node);
        return node;
    }

    SmallHeaps m_heaps;
};

inline void expectVecNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A world-type root that counts the draw-list invalidations reaching it.
class CountingWorld : public RNode {
public:
    static constexpr std::uint8_t NODE_TYPE = TYPE_WORLD;
    CountingWorld() { setNodeType(TYPE_WORLD); }
    void invalidateDrawList() override { ++invalidations; }
    int invalidations = 0;
};
