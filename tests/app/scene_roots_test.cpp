// The scene roots: the worlds, cameras and screens made in their order with their ids, the
// camera presets, the post-process chain and capture bound to them, and their release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/post_process_passes.h"
#include "engine/scene/post_process.h"
#include "game/app/scene_roots.h"
#include "tests/app/game_app_fixture.h"

namespace {

// pi / 180, so 15 degrees become about 0.2618 radians.
constexpr float RADIANS_PER_DEGREE = 0.017453292f;

class SceneRoots : public GameAppTest {};

// Walks the global list from its head and copies the names, so the result does not depend on the
// screens living on.
std::vector<std::u16string> screenNamesNewestFirst() {
    std::vector<std::u16string> names;
    for (R2dScreen* s = screenListHead(); s; s = s->nextScreen())
        names.emplace_back(s->name());
    return names;
}

TEST_F(SceneRoots, TheWorldsCamerasAndScreensAreMadeInOrderWithTheirIds) {
    startApp();
    constexpr int BACK = FrameDrawPasses::BACK_WORLD;
    constexpr int MIDDLE = FrameDrawPasses::MIDDLE_WORLD;
    constexpr int FRONT = FrameDrawPasses::FRONT_WORLD;
    std::uint64_t lastSerial = 0;
    // The rows stand in creation order, since the serial checks in the loop compare each world
    // with the camera of the row before. Only the front world has the other projection kind and
    // sorts by distance.
    struct WorldCase {
        int world;
        int cameraKind;
        int sortMode;
    } worlds[] = {{BACK, 0, 1}, {MIDDLE, 0, 1}, {FRONT, 1, RNode::SORT_DISTANCE}};
    for (const WorldCase& c : worlds) {
        SCOPED_TRACE(c.world);
        const RRef<RWorldNode> world = app->world(c.world);
        const RRef<RCameraNode> camera = app->worldCamera(c.world);
        ASSERT_TRUE(world);
        ASSERT_TRUE(camera);
        EXPECT_EQ(sceneWorld(c.world), world.get()) << "published to the frame passes";
        EXPECT_EQ(camera->projectionKind(), c.cameraKind);
        EXPECT_EQ(world->sortMode(), c.sortMode);
        EXPECT_EQ(world->camera().get(), camera.get());
        EXPECT_EQ(camera->parentNode(), world.get());
        // World, then its camera, then the next world.
        EXPECT_GT(world->creationSerial(), lastSerial);
        EXPECT_GT(camera->creationSerial(), world->creationSerial());
        // The next world has to exceed this camera's serial, which ties all six objects into one
        // strict order: world, its camera, next world, its camera. Starting from 0 means the first
        // serial must be at least 1.
        lastSerial = camera->creationSerial();
    }
    EXPECT_NEAR(app->worldCamera(BACK)->position().z, 14.0f, 1e-6f);
    // The character cache's start-up takes its pixel scale from the standard battle view; the
    // battle camera's start then applies preset 2 to both worlds.
    EXPECT_NEAR(app->worldCamera(MIDDLE)->position().z, 14.0f, 1e-6f);
    // The front camera stands at preset 1's distance, not at the 14 of the other two.
    EXPECT_NEAR(app->worldCamera(FRONT)->position().z, 12.4f, 1e-6f);

    // The slot, the id and the creation order all differ: the main screen has id 0 but is made
    // last, and the background screen has id 1 but is made first.
    struct ScreenCase {
        int screen;
        std::uint16_t id;
        std::uint16_t capacity;
        const char16_t* name;
    } screens[] = {
        {FrameDrawPasses::BACKGROUND_SCREEN, 1, 512, u"uiWorld0_bg"},
        {FrameDrawPasses::MAIN_SCREEN, 0, 1536, u"uiWorld0"},
        {FrameDrawPasses::FOREGROUND_SCREEN, 2, 1536, u"uiWorld0_fg"},
    };
    for (const ScreenCase& c : screens) {
        const RRef<R2dScreen> screen = app->screen(c.screen);
        ASSERT_TRUE(screen);
        EXPECT_EQ(sceneScreen(c.screen), screen.get());
        EXPECT_EQ(screen->screenId(), c.id);
        EXPECT_EQ(screen->capacity(), c.capacity);
        EXPECT_EQ(screen->name(), c.name);
        // Looks up by id where sceneScreen above takes the slot; both ways must end at the same
        // object.
        EXPECT_EQ(findScreenById(c.id), screen.get());
    }
    // Made "uiWorld0_bg", "uiWorld0_fg", "uiWorld0": the list holds the newest first.
    EXPECT_EQ(screenNamesNewestFirst(),
              (std::vector<std::u16string>{u"uiWorld0", u"uiWorld0_fg", u"uiWorld0_bg"}));
}

// A camera that followed a node from another tree, stood elsewhere and had behaviours is set
// back to the preset: the world's child and camera at (0, 0, distance) looking at the origin.
TEST_F(SceneRoots, APresetPutsTheCameraInItsWorldWhateverItHadBefore) {
    startApp();
    RRef<RWorldNode> world(new RWorldNode);
    RRef<RWorldNode> elsewhere(new RWorldNode);
    RRef<RCameraNode> camera(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
    RRef<RNode> followed(new RNode);
    ASSERT_TRUE(world && elsewhere && camera && followed);
    // Away from the origin, so a camera still following this node would fail the target checks
    // below.
    followed->setPosition(Vec3{5.0f, 6.0f, 7.0f});
    elsewhere->addChild(followed);
    elsewhere->addChild(camera);
    camera->setTargetNode(followed);
    // From here on each property gets a value that differs from the one the preset leaves, so a
    // reset that is skipped shows up in its own check.
    camera->setPosition(Vec3{-3.0f, 2.0f, 1.0f});
    camera->setRotation(Vec3{0.5f, 0.25f, 0.125f});
    camera->setScale(Vec3{2.0f, 2.0f, 2.0f});
    camera->setRoll(0.7f);
    camera->setZoom(3.0f);
    camera->setViewportSize(320, 240);
    // Drops the events of the start, so the behaviour removal found below must come from the
    // preset call.
    log->clear();

    ASSERT_TRUE(applyCameraPreset(0, *world, camera, 0));
    EXPECT_TRUE(has(log->events(), "removeNodeBehaviorsOf"));
    EXPECT_EQ(camera->parentNode(), world.get());
    EXPECT_EQ(world->camera().get(), camera.get());
    EXPECT_FALSE(camera->targetNode());
    // The world position includes the parents' transforms, so it also shows that nothing of the
    // old tree still acts on the camera.
    const Vec3 eye = camera->worldPosition();
    EXPECT_FLOAT_EQ(eye.x, 0.0f);
    EXPECT_FLOAT_EQ(eye.y, 0.0f);
    EXPECT_FLOAT_EQ(eye.z, 14.0f);
    EXPECT_FLOAT_EQ(camera->targetPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->targetPoint().y, 0.0f);
    EXPECT_FLOAT_EQ(camera->targetPoint().z, 0.0f);
    EXPECT_FLOAT_EQ(camera->up().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->up().y, 1.0f);
    EXPECT_FLOAT_EQ(camera->rotation().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->zoom(), 1.0f);
    // Viewport 0's layout size.
    EXPECT_EQ(camera->viewportWidth(), 1280);
    EXPECT_EQ(camera->viewportHeight(), 720);
    // About 1.778. The 320 x 240 set above would have left 1.333.
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    // Looking down -z at the origin: the view takes the eye to (0, 0, 0) and the origin to
    // 14 in front of it.
    const Matrix34& view = camera->viewMatrix();
    EXPECT_NEAR(view.at(2, 3), -14.0f, 1e-4f);
    EXPECT_NEAR(view.at(0, 3), 0.0f, 1e-5f);
    EXPECT_NEAR(view.at(1, 3), 0.0f, 1e-5f);

    // A preset outside 0..4 or a null camera changes nothing.
    EXPECT_FALSE(applyCameraPreset(0, *elsewhere, camera, 5));
    EXPECT_FALSE(applyCameraPreset(0, *elsewhere, camera, -1));
    EXPECT_FALSE(applyCameraPreset(0, *elsewhere, nullptr, 0));
    // The refused calls named the other world, so the unchanged parent shows that they were turned
    // down before the camera was moved.
    EXPECT_EQ(camera->parentNode(), world.get());
    // These trees were made by the test and do not belong to the app, so the test releases them
    // itself.
    releaseNodeTree(world);
    releaseNodeTree(elsewhere);
}

TEST_F(SceneRoots, ThePresetsSetClipDistancesFieldOfViewAndDepthTable) {
    startApp();
    // Preset 1 on the front camera.
    const RRef<RCameraNode> front = app->worldCamera(FrameDrawPasses::FRONT_WORLD);
    ASSERT_TRUE(front);
    EXPECT_FLOAT_EQ(front->fieldOfView(), 15.0f * RADIANS_PER_DEGREE);
    EXPECT_FLOAT_EQ(front->nearDistance(), 0.5f);
    EXPECT_FLOAT_EQ(front->farDistance(), 200.0f);
    EXPECT_FLOAT_EQ(front->position().z, 12.4f);
    // Offset and scale are a preset's pair for depth; the clamping test below shows that the
    // offset is passed through while the scale is limited.
    EXPECT_FLOAT_EQ(front->depthOffset(), 0.01f);
    EXPECT_FLOAT_EQ(front->depthScale(), 1.0f);

    struct Case {
        int preset;
        std::int32_t battleCameraMode;
    } table[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}};
    for (const Case& c : table) {
        // cameraPreset answers null outside 0..4, so this stops the test before the next line
        // would dereference it.
        ASSERT_TRUE(cameraPreset(c.preset));
        EXPECT_EQ(cameraPreset(c.preset)->battleCameraMode, c.battleCameraMode) << c.preset;
    }
    EXPECT_FALSE(cameraPreset(5));

    // The back world follows a preset chosen later; the middle world keeps its own.
    app->applyBackWorldCameraPreset(1);
    // The far distance tells the presets apart: preset 1 gives 200, while the middle world still
    // has 10000.
    EXPECT_FLOAT_EQ(app->worldCamera(FrameDrawPasses::BACK_WORLD)->farDistance(), 200.0f);
    EXPECT_FLOAT_EQ(app->worldCamera(FrameDrawPasses::MIDDLE_WORLD)->farDistance(), 10000.0f);
    app->applyMiddleWorldCameraPreset(3);
    // Preset 3 has the same far distance as the middle camera had before, so this alone would not
    // show that it was applied. The field of view below is checked for that.
    EXPECT_FLOAT_EQ(app->worldCamera(FrameDrawPasses::MIDDLE_WORLD)->farDistance(), 10000.0f);
    EXPECT_FLOAT_EQ(app->worldCamera(FrameDrawPasses::MIDDLE_WORLD)->fieldOfView(),
                    30.0f * RADIANS_PER_DEGREE);
}

TEST_F(SceneRoots, TheFieldOfViewAndDepthScaleAreClamped) {
    startApp();
    RRef<RWorldNode> world(new RWorldNode);
    RRef<RCameraNode> camera(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
    // The angle is limited to 0.0001..pi radians and the depth scale to 0..1. For example -10
    // degrees is about -0.17 radians and is raised to 0.0001, 200 degrees is about 3.49 and is cut
    // to pi, and a scale of 1.5 becomes 1. The last row lies within both ranges and passes
    // unchanged.
    struct Case {
        float degrees;
        float depthScale;
        float radians;
        float appliedScale;
    } cases[] = {
        {0.0f, 1.5f, 0.0001f, 1.0f},
        {-10.0f, -0.5f, 0.0001f, 0.0f},
        {200.0f, 0.25f, 3.1415927f, 0.25f},
        {90.0f, 1.0f, 90.0f * RADIANS_PER_DEGREE, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const CameraPreset preset{0, c.degrees, 1.0f, 100.0f, 10.0f, 2.0f, c.depthScale};
        // This overload takes the preset itself instead of its number, which allows values that
        // the table does not hold. The camera is reused, so each case must also overwrite what the
        // one before it left.
        ASSERT_TRUE(applyCameraPreset(0, *world, camera, preset));
        EXPECT_FLOAT_EQ(camera->fieldOfView(), c.radians);
        EXPECT_FLOAT_EQ(camera->depthScale(), c.appliedScale);
        EXPECT_FLOAT_EQ(camera->depthOffset(), 2.0f);
    }
    releaseNodeTree(world);
}

TEST_F(SceneRoots, TheChainAndTheCaptureAreBoundToTheWorldsAndScreens) {
    // Set to other values before the start, so that the 1s found afterwards must have been written
    // by it.
    postProcessSettings().distortionDivisor = 2;
    postProcessSettings().overlayDivisor = 4;
    startApp();
    EXPECT_EQ(postProcessSettings().distortionDivisor, 1);
    EXPECT_EQ(postProcessSettings().overlayDivisor, 1);
    const PostProcessChain& chain = postProcessChain();
    EXPECT_EQ(chain.sceneRoot.get(), app->world(FrameDrawPasses::MIDDLE_WORLD).get());
    // The background screen is left out of the chain: slot 0 stays empty and only the main and
    // foreground screens are bound.
    EXPECT_FALSE(chain.screens[0]);
    EXPECT_EQ(chain.screens[1].get(), app->screen(FrameDrawPasses::MAIN_SCREEN).get());
    EXPECT_EQ(chain.screens[2].get(), app->screen(FrameDrawPasses::FOREGROUND_SCREEN).get());
    EXPECT_EQ(chain.screens[1]->name(), u"uiWorld0");
    EXPECT_EQ(chain.screens[2]->name(), u"uiWorld0_fg");

    EXPECT_EQ(app->captureUtil().viewportIndex(), 0);
    // The id of the foreground screen "uiWorld0_fg".
    EXPECT_EQ(app->captureUtil().screenId(), 2);
    EXPECT_TRUE(app->captureUtil().continuousCapture());
}

TEST_F(SceneRoots, ReleaseRunsInOrderAndLeavesEveryGlobalNull) {
    startApp();
    // Weak references, so that the test itself keeps nothing alive. The strong ones used to make
    // them are temporaries that end with their statements.
    std::vector<RWeakRef<RObject>> watched;
    for (int w = 0; w < FrameDrawPasses::WORLD_COUNT; ++w) {
        watched.emplace_back(RRef<RObject>(app->world(w)));
        watched.emplace_back(RRef<RObject>(app->worldCamera(w)));
    }
    for (int s = 0; s < FrameDrawPasses::SCREEN_COUNT; ++s)
        watched.emplace_back(RRef<RObject>(app->screen(s)));
    log->clear();
    app->term();

    std::vector<std::string> released;
    // rfind with position 0 tests for a prefix. "GameApp::release " is 17 characters long, so
    // "GameApp::release back world" leaves "back world".
    for (const std::string& event : log->events())
        if (event.rfind("GameApp::release ", 0) == 0)
            released.push_back(event.substr(17));
    // Each camera goes before the world it hangs in, and the screens go last. Their release order
    // is neither the order they were made in nor its reverse.
    EXPECT_EQ(released, (std::vector<std::string>{"back camera", "back world", "middle camera",
                                                  "middle world", "front camera", "front world",
                                                  "uiWorld0_bg", "uiWorld0", "uiWorld0_fg"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(app->world(i));
        EXPECT_FALSE(app->worldCamera(i));
        EXPECT_FALSE(app->screen(i));
        EXPECT_EQ(sceneWorld(i), nullptr);
        EXPECT_EQ(sceneScreen(i), nullptr);
    }
    for (int f = 0; f < GameApp::FONT_COUNT; ++f) {
        EXPECT_FALSE(app->font(f));
        EXPECT_EQ(findFont(f), nullptr);
    }
    EXPECT_EQ(screenListHead(), nullptr);
    EXPECT_FALSE(postProcessChain().sceneRoot);
    // An object that still locks here has an owner that term() did not clear, even though the
    // app's own getters already answer null.
    for (const RWeakRef<RObject>& object : watched)
        EXPECT_FALSE(object.lock());
    watched.clear();
}

} // namespace
