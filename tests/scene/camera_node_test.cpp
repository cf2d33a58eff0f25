// The camera node: defaults, projection kinds, change tracking, the depth table, and the
// camera as the graphics state's current camera.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/mem_pool.h"
#include "engine/render/graphics_system.h"
#include "engine/render/matrix44.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/node.h"
#include "tests/support/expect_values.h"
#include "tests/support/small_heaps.h"

namespace {

// Compares all 16 entries and names the one that differs. A tolerance of 0 demands equal values,
// which fits where the camera should go through the same calculation as the expected matrix.
void expectMatrixNear(const Matrix44& actual, const Matrix44& expected, float tolerance) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "entry " << i;
}

TEST(CameraNode, NewCameraLooksAtTheOriginFromFiveUnitsOut) {
    RCameraNode camera(RCameraNode::PROJECTION_PERSPECTIVE);
    EXPECT_EQ(camera.nodeType(), 6);
    EXPECT_TRUE(camera.matricesDirty());
    EXPECT_EQ(camera.viewportWidth(), 320);
    EXPECT_EQ(camera.viewportHeight(), 240);
    EXPECT_FLOAT_EQ(camera.aspect(), 4.0f / 3.0f);
    EXPECT_EQ(camera.depthOffset(), 0.01f);
    EXPECT_EQ(camera.depthScale(), 1.0f);
    expectNear(camera.worldPosition(), Vec3{0, 0, 5}, 0.0f);

    // Reading the view matrix brings dirty matrices up to date and clears the mark; no explicit
    // updateMatrices() is needed.
    const Matrix34& view = camera.viewMatrix();
    EXPECT_FALSE(camera.matricesDirty());
    // Three rows of four, with the translation in the last column. The -5 takes the eye at z = 5
    // to the camera's origin and puts the world origin at z = -5, so the camera looks down its
    // negative z axis.
    const float identityRotation[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(view.m[i], identityRotation[i]) << "entry " << i;

    Matrix44 projection;
    projection.setPerspective(PI / 6.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    expectMatrixNear(camera.projectionMatrix(), projection, 0.0f);
    Matrix44 viewProjection;
    // The projection is the left factor: a point goes through the view first and the projection
    // after it.
    viewProjection.multiplyAffine(projection, view);
    expectMatrixNear(camera.viewProjectionMatrix(), viewProjection, 0.0f);
}

// Kinds 0 and 2 are perspective. Kind 1 is orthographic, sized so that it shows what the
// perspective would at the look-at distance, about 1.34 units up and down. Kind 3 is orthographic
// over the viewport, one unit per pixel: 320 by 240 gives -160 to 160 and -120 to 120.
TEST(CameraNode, ProjectionFollowsTheKind) {
    const float h = std::tan(PI / 12.0f) * 5.0f; // half height at the look-at distance 5
    const float aspect = 4.0f / 3.0f;
    Matrix44 perspective, byDistance, byViewport;
    perspective.setPerspective(PI / 6.0f, aspect, 1.0f, 1000.0f);
    byDistance.setOrthographic(-h * aspect, h * aspect, -h, h, 1.0f, 1000.0f);
    byViewport.setOrthographic(-160.0f, 160.0f, -120.0f, 120.0f, 1.0f, 1000.0f);

    struct Case {
        int kind;
        Matrix44 expected;
        float extentHeightAtTwo; // viewExtentAt(2).height
    };
    // In perspective the extent grows with the distance asked for: 2 * tan(15 degrees) * 2 is
    // about 1.07. The orthographic kinds ignore that distance and use the look-at distance 5,
    // about 2.68. This holds for kind 3 as well, whose extent is therefore not the viewport's 240.
    const float atTwo = 2.0f * std::tan(PI / 12.0f) * 2.0f;
    const float atFive = 2.0f * std::tan(PI / 12.0f) * 5.0f;
    // clang-format off
    const Case cases[] = {
        {0, perspective, atTwo},
        {1, byDistance, atFive},
        {2, perspective, atTwo},
        {3, byViewport, atFive},
        {0x13, byViewport, atFive}, // only the low four bits are the kind
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RCameraNode camera(c.kind);
        expectMatrixNear(camera.projectionMatrix(), c.expected, 1e-6f);
        const RCameraNode::Extent extent = camera.viewExtentAt(2.0f);
        EXPECT_NEAR(extent.height, c.extentHeightAtTwo, 1e-5f);
        EXPECT_NEAR(extent.width, c.extentHeightAtTwo * aspect, 1e-5f);
    }
}

// Each row has one call that repeats the camera's default and one that departs from it. A default
// changed in the camera has to be changed here too, or the first call turns into a real change.
TEST(CameraNode, SettersMarkTheMatricesOnlyWhenAValueChanges) {
    using Setter = std::function<void(RCameraNode&)>;
    struct Case {
        const char* name;
        Setter same;
        Setter changed;
    };
    const Case cases[] = {
        {"position",
         [](RCameraNode& c) {
             c.setPosition(Vec3{0, 0, 5});
         },
         [](RCameraNode& c) {
             c.setPosition(Vec3{0, 1, 5});
         }},
        {"target", [](RCameraNode& c) { c.setTargetPoint(Vec3{}); },
         [](RCameraNode& c) {
             c.setTargetPoint(Vec3{1, 0, 0});
         }},
        {"roll", [](RCameraNode& c) { c.setRoll(0.0f); },
         [](RCameraNode& c) { c.setRoll(PI / 2.0f); }},
        {"viewport", [](RCameraNode& c) { c.setViewportSize(320, 240); },
         [](RCameraNode& c) { c.setViewportSize(1280, 720); }},
        {"near", [](RCameraNode& c) { c.setNearDistance(1.0f); },
         [](RCameraNode& c) { c.setNearDistance(0.5f); }},
        {"far", [](RCameraNode& c) { c.setFarDistance(1000.0f); },
         [](RCameraNode& c) { c.setFarDistance(50.0f); }},
        {"field of view", [](RCameraNode& c) { c.setFieldOfView(0.5235988f); },
         [](RCameraNode& c) { c.setFieldOfView(1.0f); }},
        {"zoom", [](RCameraNode& c) { c.setZoom(1.0f); }, [](RCameraNode& c) { c.setZoom(2.0f); }},
        {"depth offset", [](RCameraNode& c) { c.setDepthOffset(0.01f); },
         [](RCameraNode& c) { c.setDepthOffset(48.0f); }},
        {"auto refresh", [](RCameraNode& c) { c.setAutoRefresh(false); },
         [](RCameraNode& c) { c.setAutoRefresh(true); }},
        {"projection kind", [](RCameraNode& c) { c.setProjectionKind(0); },
         [](RCameraNode& c) { c.setProjectionKind(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camera for each row, so the defaults hold and no earlier setter has an effect.
        RCameraNode camera(0);
        // A new camera starts out dirty; without this update the check after the repeated value
        // would fail whatever the setter did.
        camera.updateMatrices();
        c.same(camera);
        EXPECT_FALSE(camera.matricesDirty());
        c.changed(camera);
        EXPECT_TRUE(camera.matricesDirty());
    }
}

// The quarter turn takes up from +y to +x. Looking along -z, the camera's right is forward cross
// up, (0, 0, -1) x (1, 0, 0) = (0, -1, 0). The rows of the view matrix are the camera's axes, so
// row 1 has its 1 under world x and row 0 its -1 under world y.
TEST(CameraNode, RollTurnsUpAndTheViewWithIt) {
    RCameraNode camera(0);
    camera.setRoll(PI / 2.0f);
    expectNear(camera.up(), Vec3{1, 0, 0}, 1e-6f);
    // Up along +x: the camera's y axis is world +x, its x axis world -y.
    const Matrix34& view = camera.viewMatrix();
    EXPECT_NEAR(view.at(1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(view.at(0, 1), -1.0f, 1e-6f);
}

TEST(CameraNode, ViewportSizeSetsTheAspect) {
    RCameraNode camera(3);
    camera.setViewportSize(1280, 720);
    EXPECT_FLOAT_EQ(camera.aspect(), 16.0f / 9.0f);
    // A height of 0 can't be divided by, so the aspect falls back to 1.
    camera.setViewportSize(100, 0);
    EXPECT_EQ(camera.aspect(), 1.0f);
}

TEST(CameraNode, FieldOfViewTimesZoomIsClamped) {
    struct Case {
        float zoom;
        float effective;
    };
    // The default angle PI / 6 is multiplied by the zoom, so a larger zoom widens the view. 100
    // gives about 52.4 and is cut to PI, 0 is raised to 0.0001, and 0.5 stays inside the limits as
    // PI / 12.
    const Case cases[] = {{100.0f, PI}, {0.0f, 0.0001f}, {0.5f, PI / 12.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        RCameraNode camera(0);
        camera.setZoom(c.zoom);
        Matrix44 expected;
        expected.setPerspective(c.effective, 4.0f / 3.0f, 1.0f, 1000.0f);
        expectMatrixNear(camera.projectionMatrix(), expected, 0.0f);
    }
}

TEST(CameraNode, AutoRefreshMarksTheMatricesEachFrame) {
    RCameraNode camera(0);
    camera.updateMatrices();
    camera.advanceCamera(1.0f);
    EXPECT_FALSE(camera.matricesDirty());
    camera.setAutoRefresh(true);
    // Turning auto refresh on marks the matrices by itself. They have to be brought up to date
    // again here, or the last check would pass without advanceCamera() doing anything.
    camera.updateMatrices();
    camera.advanceCamera(1.0f);
    EXPECT_TRUE(camera.matricesDirty());
}

// Entry i stands for the distance e = (far - near) * i / 256 beyond the near plane and holds (e -
// offset) * scale / e. The span here is 569 - 312 = 257, so the last entry is (257 - 48) * 2 /
// 257, about 1.626.
TEST(CameraNode, DepthTableSpansNearToFar) {
    RCameraNode camera(2);
    camera.setNearDistance(312.0f);
    camera.setFarDistance(569.0f);
    camera.setDepthOffset(48.0f);
    camera.setDepthScale(2.0f);
    std::array<float, RCameraNode::DEPTH_TABLE_SIZE> table{};
    // The call returns the depth scale and also brings the matrices up to date, as the next check
    // shows.
    EXPECT_EQ(camera.buildDepthTable(312.0f, table.data(), 569.0f), 2.0f);
    EXPECT_FALSE(camera.matricesDirty());
    // The formula would divide by zero here, so the first entry is a fixed -1.
    EXPECT_EQ(table[0], -1.0f); // e = 0 at the near plane
    // Half the span, 128.5, which gives (128.5 - 48) * 2 / 128.5, about 1.253.
    const float e = 257.0f * 128.0f / 256.0f;
    EXPECT_FLOAT_EQ(table[128], (e - 48.0f) * 2.0f / e);
    EXPECT_FLOAT_EQ(table[256], (257.0f - 48.0f) * 2.0f / 257.0f);

    camera.markMatricesDirty();
    // Without a table to fill the answer is 1 instead of the scale of 2, but the matrices are
    // still updated.
    EXPECT_EQ(camera.buildDepthTable(312.0f, nullptr, 569.0f), 1.0f);
    EXPECT_FALSE(camera.matricesDirty());
}

TEST(CameraNode, ViewportCameraMapsLayoutUnitsOntoLayoutPixels) {
    SmallHeaps heaps; // camera objects come from heap 0 while their pool is inactive
    RGraphicsSystem gs;
    const LayoutRect layout{0, 0, 1280, 720};
    ASSERT_TRUE(gs.setScreenLayout(std::span(&layout, 1)));
    // The graphics state's screen camera: orthographic over the layout, eye one unit out.
    RRef<RCameraNode> camera(new RCameraNode(RCameraNode::PROJECTION_ORTHO_VIEWPORT));
    ASSERT_TRUE(camera);
    camera->setViewportSize(1280, 720);
    // With the eye at z = 1, near 0 and far 1, the plane z = 0 lies exactly on the far plane. That
    // is why each screen position below has a depth of 1.
    camera->setPosition(Vec3{0, 0, 1});
    camera->setNearDistance(0.0f);
    camera->setFarDistance(1.0f);

    gs.setCurrentCamera(camera);
    // One reference is the local one, the other belongs to the graphics state.
    EXPECT_EQ(camera->referenceCount(), 2);
    RCamera& current = *gs.currentCamera();
    expectNear(gs.worldToScreen(current, Vec3{0, 0, 0}), Vec3{640, 360, 1}, 1e-4f);
    // World y points up and screen y down: the upper left world corner (-640, 360) lands on pixel
    // (0, 0).
    expectNear(gs.worldToScreen(current, Vec3{-640, 360, 0}), Vec3{0, 0, 1}, 1e-4f);
    expectNear(gs.worldToScreen(current, Vec3{640, -360, 0}), Vec3{1280, 720, 1}, 1e-4f);

    // The state keeps the camera alive after its creator lets go.
    RCameraNode* raw = camera.get();
    // The raw pointer owns nothing and is good just as long as the state's reference lasts.
    camera.reset();
    EXPECT_EQ(raw->referenceCount(), 1);
    // Gives up the last reference, so the camera is destroyed here while the graphics state and
    // the heaps still exist.
    gs.setCurrentCamera(nullptr);
}

// The camera looks along -z from (3, 2, 10), so the ray through the middle of the 1280 by 720
// layout must keep x = 3 and y = 2.
TEST(CameraNode, CentrePixelRayRunsAlongTheViewAxis) {
    RGraphicsSystem gs;
    const LayoutRect layout{0, 0, 1280, 720};
    ASSERT_TRUE(gs.setScreenLayout(std::span(&layout, 1)));
    RCameraNode camera(RCameraNode::PROJECTION_PERSPECTIVE);
    camera.setPosition(Vec3{3, 2, 10});
    camera.setTargetPoint(Vec3{3, 2, 0});
    Vec3 nearPoint, farPoint;
    ASSERT_TRUE(gs.screenToWorld(camera, 640, 360, nearPoint, farPoint));
    // z is set to 0 on both sides to compare x and y alone; the depths are checked by their order
    // below. The far point gets a wider tolerance because an error in direction grows with
    // distance.
    expectNear(Vec3{nearPoint.x, nearPoint.y, 0}, Vec3{3, 2, 0}, 1e-3f);
    expectNear(Vec3{farPoint.x, farPoint.y, 0}, Vec3{3, 2, 0}, 1e-2f);
    EXPECT_LT(nearPoint.z, 10.0f - 1.0f); // beyond the near plane ...
    EXPECT_LT(farPoint.z, nearPoint.z);   // ... and further out along -z
}

TEST(CameraNode, ComesFromItsPoolWhileThePoolIsActive) {
    SmallHeaps heaps;
    // The block size has to be that of the camera class, since new RCameraNode takes one block per
    // object once the pool is active.
    ASSERT_TRUE(RCameraNode::pool().init("RCameraNode", RMemPool::MODE_GROWABLE, 0,
                                         sizeof(RCameraNode), 4));
    RRef<RCameraNode> camera(new RCameraNode(0));
    ASSERT_TRUE(camera);
    EXPECT_EQ(RCameraNode::pool().usedBlocks(), 1u);
    // Destroying the camera must give its block back to the pool and not to a heap.
    camera.reset();
    EXPECT_EQ(RCameraNode::pool().usedBlocks(), 0u);
}

TEST(CameraNode, IsAnEnabledNodeThatSeesThroughItsParents) {
    SmallHeaps heaps;
    RRef<RNode> rig(new RNode);
    RRef<RCameraNode> camera(new RCameraNode(0));
    EXPECT_TRUE(camera->hasFlags(RNode::FLAG_ENABLED));
    EXPECT_FALSE(camera->isVisible());
    rig->addChild(camera);
    // Cleared first, so that the mark seen after moving the rig can come from the parent alone.
    camera->updateMatrices();
    EXPECT_FALSE(camera->matricesDirty());

    rig->setPosition(Vec3{0, 3, 0}); // moving the parent moves the eye
    EXPECT_TRUE(camera->matricesDirty());
    const Matrix34& view = camera->viewMatrix();
    EXPECT_FALSE(camera->matricesDirty());
    // The eye maps to the camera's origin whichever way the camera looks, so this checks the
    // position without depending on the target.
    expectNear(view.transformPoint(Vec3{0, 3, 5}), Vec3{0, 0, 0}, 1e-5f);
    expectNear(camera->worldPosition(), Vec3{0, 3, 5}, 0.0f);
    // The local position is unchanged; the 3 units come from the rig and show up in the world
    // position.
    expectNear(camera->position(), Vec3{0, 0, 5}, 0.0f);
}

// The camera follows the target without keeping it alive. Once the last outside reference is
// dropped, targetNode() reads as empty, the look-at point stays where it was, and setTargetPoint()
// takes effect again.
TEST(CameraNode, TargetNodeDrivesTheLookAtPointWhileItLives) {
    SmallHeaps heaps;
    RRef<RCameraNode> camera(new RCameraNode(0));
    RRef<RNode> target(new RNode);
    target->setPosition(Vec3{1, 2, 3});
    camera->setTargetNode(target);
    expectNear(camera->targetPoint(), Vec3{1, 2, 3}, 0.0f);
    EXPECT_EQ(camera->targetNode().get(), target.get());

    camera->setTargetPoint(Vec3{9, 9, 9}); // ignored while the target lives
    expectNear(camera->targetPoint(), Vec3{1, 2, 3}, 0.0f);

    camera->updateMatrices();
    target->setPosition(Vec3{4, 0, 0});
    // Picks up the target's new position; the update two lines earlier makes sure that the mark
    // comes from this move.
    camera->followTarget();
    EXPECT_TRUE(camera->matricesDirty());
    expectNear(camera->targetPoint(), Vec3{4, 0, 0}, 0.0f);

    target.reset();
    EXPECT_FALSE(camera->targetNode());
    // Clears the mark again, to show that following a target that is gone changes nothing.
    camera->updateMatrices();
    camera->followTarget(); // nothing to follow: the point keeps its last value
    EXPECT_FALSE(camera->matricesDirty());
    expectNear(camera->targetPoint(), Vec3{4, 0, 0}, 0.0f);
    camera->setTargetPoint(Vec3{0, 0, -1});
    expectNear(camera->targetPoint(), Vec3{0, 0, -1}, 0.0f);

    camera->setTargetNode(nullptr); // already none
    EXPECT_FALSE(camera->targetNode());
}

// The source gets values that differ from the defaults, so a field the clone leaves out shows up
// as a default in the copy.
TEST(CameraNode, CloneCopiesTheViewButNotAutoRefresh) {
    SmallHeaps heaps;
    RRef<RNode> target(new RNode);
    RRef<RCameraNode> camera(new RCameraNode(RCameraNode::PROJECTION_ORTHO_VIEWPORT));
    camera->setViewportSize(1280, 720);
    camera->setNearDistance(0.5f);
    camera->setFarDistance(50.0f);
    camera->setFieldOfView(1.0f);
    camera->setZoom(2.0f);
    camera->setRoll(PI / 2.0f);
    camera->setDepthOffset(48.0f);
    camera->setDepthScale(3.0f);
    camera->setAutoRefresh(true);
    camera->setTargetNode(target);
    // The source is clean at this point, yet the copy must start dirty: it has to calculate its
    // own matrices rather than count the source's state as its own.
    camera->updateMatrices();

    // The clone comes back as a general node and needs the cast; the assertion stops the test if
    // it isn't a camera.
    RRef<RCameraNode> copy = nodeCast<RCameraNode>(camera->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->projectionKind(), RCameraNode::PROJECTION_ORTHO_VIEWPORT);
    EXPECT_EQ(copy->viewportWidth(), 1280);
    EXPECT_FLOAT_EQ(copy->aspect(), 16.0f / 9.0f);
    EXPECT_EQ(copy->nearDistance(), 0.5f);
    EXPECT_EQ(copy->farDistance(), 50.0f);
    EXPECT_EQ(copy->fieldOfView(), 1.0f);
    EXPECT_EQ(copy->zoom(), 2.0f);
    expectNear(copy->up(), camera->up(), 0.0f);
    EXPECT_EQ(copy->depthOffset(), 48.0f);
    EXPECT_EQ(copy->depthScale(), 3.0f);
    EXPECT_FALSE(copy->autoRefresh());
    EXPECT_TRUE(copy->matricesDirty());
    // The copy refers to the same target node, not to a clone of it.
    EXPECT_EQ(copy->targetNode().get(), target.get());
    expectNear(copy->worldPosition(), Vec3{0, 0, 5}, 0.0f);
    // This was the one owning reference, so the copy's link must turn empty as well: neither
    // camera keeps the target alive.
    target.reset();
    EXPECT_FALSE(copy->targetNode());
}

} // namespace
