// The graphics state: screen layout and its transforms, the world-to-screen mappings, the held
// camera, the draw counter and the published pointer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_system.h"
#include "engine/render/matrix44.h"
#include "engine/render/vec4.h"
#include "tests/support/base_layout.h"
#include "tests/support/expect_values.h"

namespace {

// A camera whose view-projection the test sets directly.
class FixedCamera : public RObject, public RCamera {
public:
    explicit FixedCamera(const Matrix44& viewProjection) : m_viewProjection(viewProjection) {}
    // Passes on to RObject's counter, the one that referenceCount() reads when the
    // counted-reference test holds this camera.
    void retain() override { RObject::retain(); }
    void release() override { RObject::release(); }
    // Returns the combined matrix as well, so the projection and view given here do not multiply
    // up to it. Code under test must take viewProjectionMatrix() for this camera to be meaningful.
    const Matrix44& projectionMatrix() override { return m_viewProjection; }
    const Matrix34& viewMatrix() override { return m_view; }
    const Matrix44& viewProjectionMatrix() override { return m_viewProjection; }
    Vec3 worldPosition() override { return Vec3{}; }

private:
    Matrix44 m_viewProjection;
    Matrix34 m_view;
};

// Drops the resulting w without dividing by it, so this suits only matrices that leave w at 1,
// such as the layout and window transforms. Perspective points go through worldToScreen instead.
Vec3 through(const Matrix44& m, float x, float y, float z) {
    const Vec4 v = m.transform(Vec4{x, y, z, 1.0f});
    return Vec3{v.x, v.y, v.z};
}

// Compares entries exactly, with no tolerance. That holds for matrices copied from each other or
// computed from the same numbers, not for results reached by different arithmetic.
void expectSameMatrix(const Matrix44& a, const Matrix44& b) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << "entry " << i;
}

// A perspective camera at (0, 0, 10) looking down -z.
Matrix44 perspectiveViewProjection() {
    Matrix44 projection;
    projection.setPerspective(std::numbers::pi_v<float> / 3.0f, 16.0f / 9.0f, 1.0f, 100.0f);
    Matrix34 view;
    // Moves the world 10 units along -z in view space, so a point at world z = 0 ends up at -10.
    // The points used with this camera, from z = -3 to z = 5, land between -13 and -5, in front of
    // it.
    view.at(2, 3) = -10.0f;
    Matrix44 viewProjection;
    // The projection is the left operand: a point passes through the view first and the projection
    // second.
    viewProjection.multiplyAffine(projection, view);
    return viewProjection;
}

TEST(GraphicsSystem, StartsWithTheConstructedDefaults) {
    RGraphicsSystem gs;
    EXPECT_FALSE(gs.isLayoutSet());
    // No viewport is current before a frame selects one; -1 cannot be mistaken for an index, since
    // viewport 0 is a real one.
    EXPECT_EQ(gs.currentViewport(), -1);
    EXPECT_EQ(gs.textureReleaseDelay(), 0);
    EXPECT_EQ(gs.drawCounter(), 0u);
    EXPECT_FALSE(gs.shaderProgramsEnabled());
    EXPECT_FALSE(gs.currentCamera());
    const SceneDrawParameters& scene = gs.sceneDrawParameters();
    EXPECT_EQ(scene.drawPassMask, 1u);
    EXPECT_FALSE(scene.extraPassEnabled);
    EXPECT_FALSE(scene.extraPassActive);
    EXPECT_EQ(scene.planeHeight, 0.0f);
    EXPECT_EQ(scene.planeOffset, 0.25f);
    // Viewport 0 can be read before any layout is set, and its options already hold neutral scales
    // and no flags.
    const ViewportOptions& options = gs.viewport(0).options;
    EXPECT_EQ(options.scaleX, 1.0f);
    EXPECT_EQ(options.scaleY, 1.0f);
    EXPECT_EQ(options.flags, 0u);
}

// One rectangle fills viewport 0 and the base layout alike, and the window rectangle starts out
// equal to the layout until setWindowRect changes it.
TEST(GraphicsSystemLayout, BaseLayoutSetsViewportZero) {
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    EXPECT_TRUE(gs.isLayoutSet());
    EXPECT_EQ(gs.viewportCount(), 1);
    EXPECT_EQ(gs.viewportOrder(0), 0);
    EXPECT_EQ(gs.baseLayoutRect(), BASE_LAYOUT);
    EXPECT_EQ(gs.baseLayoutWidth(), 1280);
    EXPECT_EQ(gs.baseLayoutHeight(), 720);

    const RGraphicsSystem::Viewport& v = gs.viewport(0);
    EXPECT_EQ(v.layoutRect, BASE_LAYOUT);
    EXPECT_EQ(v.windowRect, (WindowRect{0, 0, 1280, 720}));
    EXPECT_EQ(v.layoutWidth, 1280);
    EXPECT_EQ(v.layoutHeight, 720);
    EXPECT_FLOAT_EQ(v.aspectRatio, 16.0f / 9.0f);
    // y runs down in layout pixels: the top-left corner of NDC is (-1, 1).
    expectNear(through(v.layoutTransform, -1, 1, 0), Vec3{0, 0, 0}, 0.0f);
    // The opposite corner: x gives (1 + 1) / 2 x 1280 = 1280, y gives (1 + 1) / 2 x 720 = 720
    // because it is flipped, and depth passes through as 0.5.
    expectNear(through(v.layoutTransform, 1, -1, 0.5f), Vec3{1280, 720, 0.5f}, 0.0f);
    // The inverse runs from layout pixels back to normalised coordinates, so the middle pixel,
    // half of 1280 by half of 720, gives the origin.
    expectNear(through(v.inverseLayoutTransform, 640, 360, 0), Vec3{0, 0, 0}, 1e-6f);
    expectSameMatrix(v.windowTransform, v.layoutTransform);
}

// The corners are put in order before anything is derived from them, so {1280, 720, 0, 0} is
// stored as {0, 0, 1280, 720}. Without that, width and height would turn negative and the
// transforms would mirror the picture.
TEST(GraphicsSystemLayout, ReversedRectangleGivesTheSameLayout) {
    RGraphicsSystem forward;
    RGraphicsSystem reversed;
    const LayoutRect backwards{1280, 720, 0, 0};
    ASSERT_TRUE(forward.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    ASSERT_TRUE(reversed.setScreenLayout(std::span(&backwards, 1)));

    const RGraphicsSystem::Viewport& a = forward.viewport(0);
    const RGraphicsSystem::Viewport& b = reversed.viewport(0);
    EXPECT_EQ(b.layoutRect, a.layoutRect);
    EXPECT_EQ(b.windowRect, a.windowRect);
    EXPECT_EQ(b.layoutWidth, a.layoutWidth);
    EXPECT_EQ(b.layoutHeight, a.layoutHeight);
    EXPECT_EQ(b.aspectRatio, a.aspectRatio);
    expectSameMatrix(b.layoutTransform, a.layoutTransform);
    expectSameMatrix(b.inverseLayoutTransform, a.inverseLayoutTransform);
    expectSameMatrix(b.windowTransform, a.windowTransform);
    EXPECT_EQ(reversed.baseLayoutRect(), forward.baseLayoutRect());
}

TEST(GraphicsSystemLayout, BaseRectangleIsTheUnionOfTheViewportsWithTheOrigin) {
    RGraphicsSystem gs;
    // The second viewport sits to the right of the first and is shorter. The union takes the
    // larger edges of the two, right 1920 from the second and bottom 720 from the first.
    const std::array<LayoutRect, 2> rects{LayoutRect{0, 0, 1280, 720},
                                          LayoutRect{1280, 100, 1920, 460}};
    ASSERT_TRUE(gs.setScreenLayout(rects));
    EXPECT_EQ(gs.viewportCount(), 2);
    EXPECT_EQ(gs.viewportOrder(1), 1);
    EXPECT_EQ(gs.baseLayoutRect(), (LayoutRect{0, 0, 1920, 720}));
    // LayoutRect holds edges, not sizes: the width is 1920 - 1280 = 640 and the height 460 - 100 =
    // 360.
    EXPECT_FLOAT_EQ(gs.viewport(1).aspectRatio, 640.0f / 360.0f);

    // A viewport kept out of the base layout no longer widens it.
    ViewportOptions outside;
    outside.flags = ViewportOptions::NOT_IN_BASE_LAYOUT;
    // Changing the options recomputes the base rectangle at once, with no new setScreenLayout, so
    // only the first viewport's 1280 x 720 is left.
    gs.setViewportOptions(1, outside);
    EXPECT_EQ(gs.baseLayoutRect(), BASE_LAYOUT);

    // A new layout resets the options, and the union always includes the origin.
    const std::array<LayoutRect, 2> offset{LayoutRect{100, 50, 400, 250}, rects[1]};
    // Neither rectangle touches (0, 0), yet left and top come out as 0 rather than 100 and 50.
    // Right 1920 and bottom 460 belong to viewport 1, which counts again because its exclusion
    // flag was reset; had the flag survived, the result would stop at 400 and 250.
    ASSERT_TRUE(gs.setScreenLayout(offset));
    EXPECT_EQ(gs.viewport(1).options.flags, 0u);
    EXPECT_EQ(gs.baseLayoutRect(), (LayoutRect{0, 0, 1920, 460}));
}

// The valid layout is set first so that a refusal can be seen to change nothing: after both failed
// calls the viewport count and the base rectangle are still those of the accepted layout.
TEST(GraphicsSystemLayout, RefusesNoRectanglesOrMoreThanFour) {
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    const std::array<LayoutRect, 5> tooMany{};
    EXPECT_FALSE(gs.setScreenLayout(tooMany));
    EXPECT_FALSE(gs.setScreenLayout(std::span<const LayoutRect>()));
    EXPECT_EQ(gs.viewportCount(), 1);
    EXPECT_EQ(gs.baseLayoutRect(), BASE_LAYOUT);
}

TEST(GraphicsSystemLayout, WindowTransformFollowsTheWindowRectangle) {
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    // Copied by value, since a reference into the viewport would follow later changes and compare
    // the transform with itself.
    const Matrix44 layoutBefore = gs.viewport(0).layoutTransform;

    // WindowRect holds a position and a size, unlike LayoutRect with its four edges. The
    // bottom-right corner is therefore 100 + 640 = 740 and 40 + 360 = 400.
    gs.setWindowRect(0, WindowRect{100, 40, 640, 360});
    const RGraphicsSystem::Viewport& v = gs.viewport(0);
    expectNear(through(v.windowTransform, -1, 1, 0), Vec3{100, 40, 0}, 0.0f);
    expectNear(through(v.windowTransform, 1, -1, 0), Vec3{740, 400, 0}, 0.0f);
    // The window's centre is 100 + 320 = 420 and 40 + 180 = 220, which maps back to the origin.
    // The next check takes the top-right corner, (740, 40), where both x and y are 1.
    expectNear(through(v.inverseWindowTransform, 420, 220, 0), Vec3{0, 0, 0}, 1e-6f);
    expectNear(through(v.inverseWindowTransform, 740, 40, 0), Vec3{1, 1, 0}, 1e-6f);
    // The layout is not the window: its transform stays.
    expectSameMatrix(v.layoutTransform, layoutBefore);

    // An empty window has no inverse mapping; the stored inverse stays finite.
    gs.setWindowRect(0, WindowRect{0, 0, 0, 0});
    for (float entry : gs.viewport(0).inverseWindowTransform.m)
        EXPECT_TRUE(std::isfinite(entry));
}

TEST(GraphicsSystemMapping, WorldToScreenMapsNormalisedCoordinatesToLayoutPixels) {
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    Matrix44 halfW; // clip w = 2: x and y are divided by it, z is not
    halfW.at(3, 3) = 2.0f;
    // With the last diagonal entry cleared, w is 0 for every point. The mapping cannot divide then
    // and answers (0, 0, -1), which callers can tell from an ordinary pixel at depth 0 or more.
    Matrix44 noW;
    noW.at(3, 3) = 0.0f;

    struct Case {
        const char* name;
        Matrix44 viewProjection;
        Vec3 point;
        Vec3 expected;
    };
    // The identity cases feed normalised coordinates straight through. In the halfW case (2, -2,
    // 3) is divided by w = 2 to (1, -1), the bottom-right corner at 1280, 720, while the depth
    // stays 3; dividing it too would give 1.5.
    const Case cases[] = {
        {"centre", Matrix44{}, Vec3{0, 0, 0}, Vec3{640, 360, 0}},
        {"top left", Matrix44{}, Vec3{-1, 1, 0}, Vec3{0, 0, 0}},
        {"bottom right", Matrix44{}, Vec3{1, -1, 0.5f}, Vec3{1280, 720, 0.5f}},
        {"depth not divided by w", halfW, Vec3{2, -2, 3}, Vec3{1280, 720, 3}},
        {"w exactly 0", noW, Vec3{1, 1, 1}, Vec3{0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedCamera camera(c.viewProjection);
        expectNear(gs.worldToScreen(camera, c.point), c.expected, 1e-4f);
    }
}

// A pixel fixes only a line in the world, not a point, so screenToWorld returns two ends of it.
// The test goes out and back: project a point, turn its pixel into a ray, then check the pixel of
// both ends and that the point is on the ray.
TEST(GraphicsSystemMapping, ScreenToWorldGivesTheRayUnderTheProjectedPixel) {
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    FixedCamera camera(perspectiveViewProjection());

    const Vec3 points[] = {Vec3{0, 0, 0}, Vec3{2.5f, -1.0f, -3.0f}, Vec3{-4.0f, 3.0f, 5.0f}};
    for (const Vec3& p : points) {
        const Vec3 screen = gs.worldToScreen(camera, p);
        Vec3 nearPoint, farPoint;
        ASSERT_TRUE(gs.screenToWorld(camera, screen.x, screen.y, nearPoint, farPoint));
        // Both ends project back onto the same pixel ...
        const Vec3 backNear = gs.worldToScreen(camera, nearPoint);
        const Vec3 backFar = gs.worldToScreen(camera, farPoint);
        EXPECT_NEAR(backNear.x, screen.x, 1e-2f);
        EXPECT_NEAR(backNear.y, screen.y, 1e-2f);
        EXPECT_NEAR(backFar.x, screen.x, 1e-2f);
        EXPECT_NEAR(backFar.y, screen.y, 1e-2f);
        // ... and the point lies on the line through them: (p - near) x (far - near) = 0.
        const Vec3 a{p.x - nearPoint.x, p.y - nearPoint.y, p.z - nearPoint.z};
        const Vec3 b{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
        const Vec3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        // The length of the cross product divided by the length of the ray is the point's distance
        // from the line. Without the division the tolerance would depend on how far apart the near
        // and far ends are.
        const float scale = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
        expectNear(Vec3{c.x / scale, c.y / scale, c.z / scale}, Vec3{}, 1e-3f);
    }
}

TEST(GraphicsSystemMapping, ScreenToWorldFailsForASingularViewProjection) {
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    Matrix44 flat;
    // Clears the z row of an otherwise identity matrix, which makes the determinant 0, so there is
    // no inverse to carry a pixel back into the world.
    flat.at(2, 2) = 0.0f; // every point lands on one depth
    FixedCamera camera(flat);
    // Starts both outputs at nonzero values, so the checks below prove that the failing call
    // itself writes zeros instead of leaving them as they were.
    Vec3 nearPoint{1, 1, 1}, farPoint{1, 1, 1};
    EXPECT_FALSE(gs.screenToWorld(camera, 640, 360, nearPoint, farPoint));
    expectNear(nearPoint, Vec3{}, 0.0f);
    expectNear(farPoint, Vec3{}, 0.0f);
}

TEST(GraphicsSystem, HoldsTheCurrentCameraByCountedReference) {
    // The local reference accounts for a count of 1 throughout; anything above that belongs to the
    // graphics state.
    RRef<FixedCamera> camera(new FixedCamera(Matrix44{}));
    {
        RGraphicsSystem gs;
        gs.setCurrentCamera(camera);
        EXPECT_EQ(camera->referenceCount(), 2);
        EXPECT_EQ(gs.currentCamera().get(), camera.get());
        gs.setCurrentCamera(nullptr);
        EXPECT_EQ(camera->referenceCount(), 1);
        // Sets the camera again just before the scope ends, so the count is back at 2 and the
        // destructor has a reference to give up.
        gs.setCurrentCamera(camera);
    }
    // The destructor released its reference.
    EXPECT_EQ(camera->referenceCount(), 1);
}

TEST(GraphicsSystem, DrawCounterSaturates) {
    RGraphicsSystem gs;
    gs.incrementDrawCounter();
    EXPECT_EQ(gs.drawCounter(), 1u);
    // One step below the limit, so the next increment reaches 0xFFFFFFFF exactly. The two after it
    // must not move the counter; a plain unsigned increment would wrap to 0 and then 1.
    gs.setDrawCounter(RGraphicsSystem::DRAW_COUNTER_LIMIT - 1);
    gs.incrementDrawCounter();
    EXPECT_EQ(gs.drawCounter(), 0xFFFFFFFFu);
    gs.incrementDrawCounter();
    gs.incrementDrawCounter();
    EXPECT_EQ(gs.drawCounter(), 0xFFFFFFFFu);
}

TEST(GraphicsSystem, PublishesItselfWhileItLives) {
    // Needs every graphics state of earlier tests to be gone: one still alive would be published
    // here and fail the check before anything is constructed.
    EXPECT_EQ(graphicsSystem(), nullptr);
    auto first = std::make_unique<RGraphicsSystem>();
    EXPECT_EQ(graphicsSystem(), first.get());
    // The newest object takes over the published pointer while the older one is still alive. The
    // destructor must therefore compare before clearing, or destroying the first would unpublish
    // the second.
    auto second = std::make_unique<RGraphicsSystem>();
    EXPECT_EQ(graphicsSystem(), second.get());
    // Destroying an object that is no longer published leaves the newer one in place.
    first.reset();
    EXPECT_EQ(graphicsSystem(), second.get());
    second.reset();
    EXPECT_EQ(graphicsSystem(), nullptr);
}

// The result rectangle is written whether or not the call succeeds; the returned flag says only
// whether it is at least one unit in both directions. The line case has height 10 but width 0, so
// it reports false with its edges still filled in.
TEST(GraphicsSystem, UnionRectBoundsBothAndReportsASizeOfAtLeastOne) {
    struct Case {
        const char* name;
        LayoutRect a, b, expected;
        bool result;
    };
    const Case cases[] = {
        {"two empty", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"origin and a viewport", {0, 0, 0, 0}, {10, 20, 30, 40}, {0, 0, 30, 40}, true},
        {"overlapping", {-5, 0, 10, 10}, {0, -5, 20, 5}, {-5, -5, 20, 10}, true},
        {"a line is too thin", {0, 0, 0, 0}, {0, 0, 0, 10}, {0, 0, 0, 10}, false},
        {"one pixel", {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}, true},
    };
    // The overlapping case takes the smaller left and top, -5 and -5, and the larger right and
    // bottom, 20 and 10. An empty rectangle at the origin still counts as a point, which is how
    // the origin gets into the union.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRect result;
        EXPECT_EQ(unionRect(result, c.a, c.b), c.result);
        EXPECT_EQ(result, c.expected);
    }
}

} // namespace
