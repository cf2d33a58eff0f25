// Axis-aligned boxes: growth, affine transform, segment entry and the clip-volume test.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "engine/core/vec3.h"
#include "engine/render/aabb.h"
#include "engine/render/matrix34.h"
#include "engine/render/matrix44.h"

namespace {

// The corners are stored as given, without sorting, so tests can build inverted boxes on purpose.
Aabb box(Vec3 minimum, Vec3 maximum) {
    Aabb b;
    b.minimum = minimum;
    b.maximum = maximum;
    return b;
}

// A tolerance of zero demands exact equality.
void expectBox(const Aabb& actual, const Aabb& expected, float tolerance) {
    EXPECT_NEAR(actual.minimum.x, expected.minimum.x, tolerance);
    EXPECT_NEAR(actual.minimum.y, expected.minimum.y, tolerance);
    EXPECT_NEAR(actual.minimum.z, expected.minimum.z, tolerance);
    EXPECT_NEAR(actual.maximum.x, expected.maximum.x, tolerance);
    EXPECT_NEAR(actual.maximum.y, expected.maximum.y, tolerance);
    EXPECT_NEAR(actual.maximum.z, expected.maximum.z, tolerance);
}

// The entries mix signs. A negative one maps a source maximum to a result minimum, so carrying the
// two corners over directly would give a wrong box.
Matrix34 mixedTransform() {
    Matrix34 m;
    const float values[12] = {0.5f, -2, 1, 7, 3, 0.25f, -1, -4, -2, 1, 1.5f, 0.125f};
    for (int i = 0; i < 12; ++i)
        m.m[i] = values[i];
    return m;
}

TEST(Aabb, DefaultIsTheEmptyBoxAndGrowthIgnoresEmptyBoxes) {
    Aabb b;
    EXPECT_TRUE(b.isEmpty());
    // The empty box has its bounds inverted at huge values, so the first point added replaces
    // both.
    EXPECT_EQ(b.minimum.x, 1e37f);
    EXPECT_EQ(b.maximum.z, -1e37f);
    EXPECT_TRUE(box({0, 0, 0}, {1, -1, 1}).isEmpty()); // one inverted axis suffices
    // Equal bounds make a single point, which counts as a box; emptiness needs a maximum below its
    // minimum.
    EXPECT_FALSE(box({1, 1, 1}, {1, 1, 1}).isEmpty());

    b.extend(Vec3{2, 3, 4});
    expectBox(b, box({2, 3, 4}, {2, 3, 4}), 0.0f);
    b.extend(Vec3{-1, 5, 4});
    expectBox(b, box({-1, 3, 4}, {2, 5, 4}), 0.0f);

    b.extend(Aabb{});
    b.extend(box({9, 9, 9}, {0, 0, 0}));
    expectBox(b, box({-1, 3, 4}, {2, 5, 4}), 0.0f);

    Aabb empty;
    empty.extend(b);
    expectBox(empty, b, 0.0f);
    b.extend(box({0, 0, 0}, {10, 1, 1}));
    expectBox(b, box({-1, 0, 0}, {10, 5, 4}), 0.0f);
}

TEST(Aabb, TransformGivesTheTightBoxOfTheEightCorners) {
    const Aabb source = box({-1, 2, 0.5f}, {3, 4, 2});
    const Matrix34 m = mixedTransform();
    Aabb corners;
    // The three bits of k choose the maximum or minimum on x, y and z: k = 5 takes the maximum x,
    // the minimum y and the maximum z.
    for (int k = 0; k < 8; ++k) {
        const float x = (k & 1) ? source.maximum.x : source.minimum.x;
        const float y = (k & 2) ? source.maximum.y : source.minimum.y;
        const float z = (k & 4) ? source.maximum.z : source.minimum.z;
        corners.extend(Vec3{m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 2) * z + m.at(0, 3),
                            m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 2) * z + m.at(1, 3),
                            m.at(2, 0) * x + m.at(2, 1) * y + m.at(2, 2) * z + m.at(2, 3)});
    }
    Aabb transformed;
    transformed.setTransformed(source, m);
    expectBox(transformed, corners, 1e-5f);

    // Source and target are the same object here, so the source bounds must be read before they
    // are overwritten.
    Aabb inPlace = source;
    inPlace.setTransformed(inPlace, m);
    expectBox(inPlace, corners, 1e-5f);
}

TEST(Aabb, TransformOfAnEmptyBoxStaysEmpty) {
    // The target starts as a real box, so leaving it untouched would fail the test.
    Aabb out = box({0, 0, 0}, {1, 1, 1});
    out.setTransformed(Aabb{}, mixedTransform());
    EXPECT_TRUE(out.isEmpty());
    out.setTransformed(box({0, 5, 0}, {1, 1, 1}), Matrix34{});
    EXPECT_TRUE(out.isEmpty());
}

TEST(Aabb, RayDistanceIsTheFractionOfDeltaAtEntry) {
    const Aabb unit = box({0, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        Vec3 origin, delta;
        float expected;
    } cases[] = {
        {"origin inside", {0.5f, 0.5f, 0.5f}, {5, 0, 0}, 0.0f},
        {"origin on a face", {1, 0.5f, 0.5f}, {1, 0, 0}, 0.0f},
        {"through the -x face", {-1, 0.5f, 0.5f}, {4, 0, 0}, 0.25f},
        {"through the +y face", {0.5f, 3, 0.5f}, {0, -4, 0}, 0.5f},
        {"reaching the face exactly", {-1, 0.5f, 0.5f}, {1, 0, 0}, 1.0f},
        {"ending just short", {-1, 0.5f, 0.5f}, {0.999f, 0, 0}, 1e30f},
        {"pointing away", {-1, 0.5f, 0.5f}, {-4, 0, 0}, 1e30f},
        {"zero delta outside", {2, 0.5f, 0.5f}, {0, 0, 0}, 1e30f},
        {"passing beside", {-1, 2, 0.5f}, {4, 0, 0}, 1e30f},
        {"grazing along an edge", {-1, 1, 0.5f}, {2, 0, 0}, 0.5f},
        {"through an edge", {-1, 2, 0.5f}, {2, -2, 0}, 0.5f},
        {"entering on the later slab", {-1, 3, 0.5f}, {3, -4, 0}, 0.5f},
        {"missing past a corner", {-1, 3, 0.5f}, {4, -2, 0}, 1e30f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit.rayDistance(c.origin, c.delta), c.expected) << c.name;

    EXPECT_EQ(Aabb{}.rayDistance(Vec3{0, 0, 0}, Vec3{1, 1, 1}), 1e30f);
}

// A camera at the origin looking down -z.
Matrix44 perspectiveCamera() {
    Matrix44 p;
    p.setPerspective(std::numbers::pi_v<float> / 2.0f, 16.0f / 9.0f, 1.0f, 100.0f);
    return p;
}

TEST(Aabb, VisibleUnlessWhollyOutsideOneClipPlane) {
    const Matrix44 camera = perspectiveCamera();
    struct Case {
        const char* name;
        Aabb b;
        bool visible;
    } cases[] = {
        {"in front", box({-1, -1, -10}, {1, 1, -5}), true},
        {"behind the camera", box({-1, -1, 1}, {1, 1, 2}), false},
        {"surrounding the camera", box({-1000, -1000, -1000}, {1000, 1000, 1000}), true},
        {"beyond the far plane", box({-1, -1, -300}, {1, 1, -200}), false},
        {"off to the left", box({-50, -1, -10}, {-30, 1, -5}), false},
        {"straddling the left plane", box({-50, -1, -10}, {-5, 1, -5}), true},
        {"empty", Aabb{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.b.isVisible(camera), c.visible) << c.name;
}

TEST(Aabb, BoxOutsideTwoPlanesAtOnceCountsAsVisible) {
    // Turned 45 degrees, the box becomes a diamond beyond the view's corner: each corner
    // lies inside one of the two planes it crosses, so no single plane rejects it.
    Matrix44 turned;
    // The two entries make the clip coordinates x + y and y - x, each checked against a limit of
    // 1.
    turned.at(0, 1) = 1.0f;
    turned.at(1, 0) = -1.0f;
    // Both coordinates run from 0.8 to 2.4, so each plane has a corner inside it. In the next box
    // both start at 1.7, and one plane is enough to reject it.
    EXPECT_TRUE(box({-0.4f, 1.2f, -0.5f}, {0.4f, 2.0f, 0.5f}).isVisible(turned));
    EXPECT_FALSE(box({-0.4f, 2.1f, -0.5f}, {0.4f, 2.9f, 0.5f}).isVisible(turned));
}

} // namespace
