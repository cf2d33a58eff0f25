// Scene node transforms: composition, dirtiness, inherited scale, billboards, the camera
// plane, bounds, ray tests and the sort depth.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/camera_node.h"
#include "engine/scene/node.h"
#include "tests/scene/node_test_support.h"
#include "tests/support/expect_values.h"

namespace {

TEST_F(NodeTest, WorldTransformComposesParentPivotRotationAndScale) {
    RRef<RNode> parent = makeNode(), child = makeNode();
    parent->addChild(child);
    parent->setPosition(Vec3{10, 0, 0});
    parent->setRotation(Vec3{0, 0, PI / 2.0f}); // x turns onto y
    child->setPosition(Vec3{1, 0, 0});
    child->setOffset(Vec3{0, 1, 0});
    // Position and offset add up to (1, 1, 0) in the parent's space. The quarter turn takes (x, y)
    // to (-y, x), giving (-1, 1, 0), and the parent's position moves that to (9, 1, 0).
    expectVecNear(child->worldPosition(), Vec3{9, 1, 0}, 1e-5f);

    // Rotating about a pivot keeps the pivot in place: a node whose pivot is (1, 0, 0),
    // turned half-way about z, maps its local origin to (2, 0, 0).
    RRef<RNode> node = makeNode();
    node->setPivot(Vec3{1, 0, 0});
    node->setRotation(Vec3{0, 0, PI});
    node->setScale(Vec3{2, 3, 4});
    // The origin is (-1, 0, 0) seen from the pivot. Half a turn makes that (1, 0, 0), and adding
    // the pivot back gives (2, 0, 0).
    expectVecNear(node->worldPosition(), Vec3{2, 0, 0}, 1e-5f);
    expectVecNear(node->worldScale(), Vec3{2, 3, 4}, 1e-5f);
    // The pivot sits at local (0.5, 0, 0) once scaled by 2, and stays where it is.
    expectVecNear(node->worldMatrix().transformPoint(Vec3{0.5f, 0, 0}), Vec3{1, 0, 0}, 1e-5f);
}

TEST_F(NodeTest, RefreshClearsTheNodeAndDirtiesItsChildren) {
    RRef<RNode> root = makeNode(), middle = makeNode(), leaf = makeNode();
    root->addChild(middle);
    middle->addChild(leaf);
    // Reading the leaf's position refreshes its ancestors too, so all three nodes start clean.
    expectVecNear(leaf->worldPosition(), Vec3{}, 0.0f);
    EXPECT_FALSE(leaf->isTransformStale());

    root->setPosition(Vec3{0, 5, 0});
    // A setter flags only its own node. The leaf gets its flag when its parent is refreshed, so
    // the flag alone does not tell whether a matrix is current; isTransformStale also looks at the
    // ancestors.
    EXPECT_FALSE(leaf->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));
    EXPECT_TRUE(leaf->isTransformStale()); // through the ancestor chain
    expectVecNear(leaf->worldPosition(), Vec3{0, 5, 0}, 0.0f);

    root->setPosition(Vec3{0, 5, 0}); // the same vector
    EXPECT_FALSE(root->hasFlags(RNode::FLAG_TRANSFORM_DIRTY));
    // These are the values the node already has. Setting them must not mark it, or a whole subtree
    // would be recomputed for nothing.
    root->setScale(Vec3{1, 1, 1});
    root->setRotation(Vec3{});
    EXPECT_FALSE(root->isTransformStale());
    root->setBillboardY(false); // unchanged flag: not dirty
    EXPECT_FALSE(root->isTransformStale());
    root->setBillboardY(true);
    EXPECT_TRUE(root->isTransformStale());
}

TEST_F(NodeTest, NoInheritedScaleKeepsTheNodesOwnScale) {
    struct Case {
        bool noInherit;
        Vec3 expected;
    };
    // The parent's scale of 2 multiplies (3, 1, 1) to (6, 2, 2) unless the flag is set. The parent
    // is rotated too, so that scale has to be told apart from rotation.
    const Case cases[] = {{false, Vec3{6, 2, 2}}, {true, Vec3{3, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noInherit);
        RRef<RNode> parent = makeNode(), child = makeNode();
        parent->addChild(child);
        parent->setScale(Vec3{2, 2, 2});
        parent->setRotation(Vec3{0.3f, 0.2f, 0.1f});
        child->setScale(Vec3{3, 1, 1});
        child->setFlags(RNode::FLAG_NO_INHERITED_SCALE, c.noInherit);
        expectVecNear(child->worldScale(), c.expected, 1e-5f);
    }
}

TEST_F(NodeTest, BoundsFollowTheTransformOnlyWithABoundsFlag) {
    RRef<RNode> plain = makeNode(), bounded = makeNode();
    plain->setPosition(Vec3{1, 2, 3});
    bounded->setPosition(Vec3{1, 2, 3});
    bounded->setFlags(RNode::FLAG_HAS_BOUNDS, true);
    // The result is not used; the call refreshes the transform, and that is when flagged bounds
    // are updated. They become a unit cube about the position, for example 1 - 0.5 to 1 + 0.5 in
    // x.
    plain->worldMatrix();
    bounded->worldMatrix();
    EXPECT_TRUE(plain->bounds().isEmpty());
    expectVecNear(bounded->bounds().minimum, Vec3{0.5f, 1.5f, 2.5f}, 0.0f);
    expectVecNear(bounded->bounds().maximum, Vec3{1.5f, 2.5f, 3.5f}, 0.0f);
}

TEST_F(NodeTest, RayTestNeedsTheFlagAndAnEntryWithinTheSegment) {
    RRef<RNode> node = makeNode();
    node->setBounds(Vec3{-1, -1, -1}, Vec3{1, 1, 1});
    // A value no hit can produce, so it shows that a miss leaves t untouched.
    float t = -5.0f;
    EXPECT_FALSE(node->rayTest(t, Vec3{-5, 0, 0}, Vec3{5, 0, 0}));
    node->setFlags(RNode::FLAG_RAY_TESTABLE, true);
    EXPECT_TRUE(node->rayTest(t, Vec3{-5, 0, 0}, Vec3{5, 0, 0}));
    // t is the fraction of the segment at the point of entry: from x = -5 to the face at -1 is 4
    // of 10 units.
    EXPECT_FLOAT_EQ(t, 0.4f);
    t = -5.0f;
    EXPECT_FALSE(node->rayTest(t, Vec3{-5, 0, 0}, Vec3{-3, 0, 0})); // stops short
    EXPECT_FALSE(node->rayTest(t, Vec3{-5, 3, 0}, Vec3{5, 3, 0}));  // passes by
    EXPECT_EQ(t, -5.0f);
    EXPECT_TRUE(node->rayTest(t, Vec3{0, 0, 0}, Vec3{5, 0, 0})); // starts inside
    EXPECT_EQ(t, 0.0f);
}

TEST_F(NodeTest, SortDepthScalesTheDistanceAndReversesForBlendedNodes) {
    RRef<RCameraNode> camera(new RCameraNode(0));
    struct Case {
        const char* name;
        Vec3 position;
        int preset;
        int mode;
        bool verticalFlag;
        std::uint32_t expected;
    };
    const Vec3 eye{0, 0, 10};
    const float inverseRange = 1.0f / 100.0f;
    // The distance is divided by the range of 100, limited to 0 to 1 and spread over 32 bits. From
    // z = 10 to -40 is 50 units, or 0.5, which gives 0x80000000. Blended nodes use the reversed
    // value, so the farthest get the smallest key and come first; alpha-tested ones are not
    // reversed. In mode 2 only the height of 25 counts, giving 0.25 and 0x40000000.
    const Case cases[] = {
        {"opaque at the eye", eye, 0, 0, false, 0},
        {"blended at the eye", eye, 1, 0, false, 0xFFFFFFFFu},
        {"opaque at the far end", Vec3{0, 0, -90}, 0, 0, false, 0xFFFFFFFFu},
        {"blended beyond it", Vec3{0, 0, -200}, 1, 0, false, 0},
        {"opaque half way", Vec3{0, 0, -40}, 0, 0, false, 0x80000000u},
        {"alpha-tested half way", Vec3{0, 0, -40}, 8, 0, false, 0x80000000u},
        {"mode 1 ignores x", Vec3{50, 0, -15}, 0, 1, false, 0x40000000u},
        {"mode 2 is vertical", Vec3{50, 25, -200}, 0, 2, false, 0x40000000u},
        {"vertical flag forces mode 2", Vec3{50, 25, -200}, 0, 0, true, 0x40000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRef<RNode> node = makeNode();
        node->setPosition(c.position);
        node->setBlendPreset(c.preset, 255);
        node->setFlags(RNode::FLAG_VERTICAL_SORT, c.verticalFlag);
        const std::uint64_t before = node->sortKey();
        node->computeSortKey(camera.get(), eye, 100.0f, inverseRange, c.mode);
        EXPECT_EQ(node->depthValue(), c.expected);
        // The depth fills the 32 bits from bit 12 up. All bits outside that field must be the same
        // as before.
        EXPECT_EQ(node->sortKey() & ~(0xFFFFFFFFull << 12), before & ~(0xFFFFFFFFull << 12));
        EXPECT_FALSE(node->isTransformStale());
    }

    RRef<RNode> node = makeNode();
    node->setPosition(Vec3{0, 0, -40});
    // The key must stay at its default, with no depth written into it.
    node->computeSortKey(camera.get(), eye, 100.0f, inverseRange, 3); // unknown mode
    EXPECT_EQ(node->sortKey(), RNode::DEFAULT_SORT_KEY);
}

// A camera on the +x axis looking at the origin: its orientation is a quarter turn about y.
RRef<RCameraNode> sideCamera() {
    RRef<RCameraNode> camera(new RCameraNode(0));
    camera->setPosition(Vec3{10, 0, 0});
    return camera;
}

TEST_F(NodeTest, BillboardTurnsAboutItsEnabledAxesTowardTheCamera) {
    RRef<RCameraNode> camera = sideCamera();
    RRef<RNode> parent = makeNode(), node = makeNode();
    parent->addChild(node);
    parent->setRotation(Vec3{0, PI / 4.0f, 0});
    node->setPosition(Vec3{0, 1, 0});
    node->setBillboardY(true);
    // Billboarding happens here, because this call is given the camera whose orientation the node
    // takes up.
    node->computeSortKey(camera.get(), camera->worldPosition(), 1.0f, 1.0f, 0);
    // The node's z axis now points at the camera, whatever its parent's turn; position kept.
    const Matrix34& world = node->cachedWorldMatrix();
    expectVecNear(world.column(2), Vec3{1, 0, 0}, 1e-5f);
    expectVecNear(world.column(1), Vec3{0, 1, 0}, 1e-5f);
    // The node sits on the parent's y axis, so the parent's turn about y does not move it.
    expectVecNear(world.translation(), Vec3{0, 1, 0}, 1e-5f);

    // About x only, a camera turned about y leaves the node as its parent placed it.
    RRef<RNode> other = makeNode();
    parent->addChild(other);
    other->setBillboardX(true);
    other->computeSortKey(camera.get(), camera->worldPosition(), 1.0f, 1.0f, 0);
    Matrix34 expected;
    expected.setNodeRotation(Vec3{0, PI / 4.0f, 0});
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(other->cachedWorldMatrix().m[i], expected.m[i], 1e-5f) << "entry " << i;

    // Without a camera (worldMatrix) there is no billboarding.
    node->markTransformDirty();
    node->worldMatrix();
    expectVecNear(node->cachedWorldMatrix().column(2),
                  Vec3{std::sin(PI / 4.0f), 0, std::cos(PI / 4.0f)}, 1e-5f);
}

TEST_F(NodeTest, CameraPlaneNodeFillsTheViewAtTheNearDistance) {
    RRef<RCameraNode> camera(new RCameraNode(0)); // at (0, 0, 5) looking at the origin
    camera->setNearDistance(2.0f);
    RRef<RNode> parent = makeNode(), node = makeNode();
    parent->addChild(node);
    parent->setPosition(Vec3{100, 0, 0}); // ignored, as are the node's own placement values
    node->setPosition(Vec3{7, 7, 7});
    // Unlike the position, the scale still counts: it multiplies the plane's width, its height and
    // the z axis.
    node->setScale(Vec3{0.5f, 1, 3});
    node->setFlags(RNode::FLAG_CAMERA_PLANE, true);
    node->computeSortKey(camera.get(), camera->worldPosition(), 1.0f, 1.0f, 0);

    // Half the view angle is PI / 12, so at distance 2 the view is about 1.072 high and, at 4:3,
    // about 1.429 wide. The x scale of 0.5 then leaves about 0.715.
    const float height = 2.0f * std::tan(PI / 12.0f) * 2.0f;
    const float width = height * 4.0f / 3.0f;
    const Matrix34& world = node->cachedWorldMatrix();
    // The camera is at z = 5 and looks towards the origin, so the near distance of 2 puts the
    // plane at z = 3.
    expectVecNear(world.translation(), Vec3{0, 0, 3}, 1e-5f);
    expectVecNear(world.column(0), Vec3{0.5f * width, 0, 0}, 1e-5f);
    expectVecNear(world.column(1), Vec3{0, height, 0}, 1e-5f);
    expectVecNear(world.column(2), Vec3{0, 0, 3}, 1e-5f);
    EXPECT_TRUE(node->hasFlags(RNode::FLAG_TRANSFORM_DIRTY)); // placed again every time
}

} // namespace
