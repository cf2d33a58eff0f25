// The battle camera: the tracked point and the spread zoom over a table of samples, the
// smoothing, camera events, the zoomed camera area, the floor at height 0, the sample limit,
// the glide, the shake's draws from the game generator, the 2D placement, the presets, and the
// writes into both scene cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/camera_node.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/state_hasher.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/seeded_generators.h"

namespace {

// Fixture for the camera tests. It loads the bounds of stage 1 on top of the base set-up, because
// the camera clamps its focus to stageBounds.cameraArea. The unzoomed area here runs from -3 to 3
// in x and up to 3.3 in y, numbers the clamping cases below rely on.
class BattleCamera : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        setStageBounds(1);
    }
    void TearDown() override {
        // The bounds are globals that outlive the fixture, and several tests write into cameraArea
        // directly. Both the values and the loaded flag go back to their defaults so that the next
        // test cannot see them.
        stageBounds = StageBounds{};
        stageBoundsLoaded = false;
        BattleTest::TearDown();
    }

    EventCamera& camera() { return battle().camera(); }

    // Creates a character, marks it as a main fighter and registers it as a player, after which
    // camera().update() takes its position as a tracking sample. The kind and the position are set
    // before registration. Returns null after a recorded failure, because the fatal gtest
    // assertions cannot be used in a function that returns a value.
    LCharacter* addMain(float x, float y = 0.0f) {
        const std::uint32_t handle = objects().create(OBJTYPE_CHARACTER, "f", nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        EXPECT_NE(fighter, nullptr);
        if (!fighter)
            return nullptr;
        fighter->fighterKind = LCharacter::KIND_MAIN;
        fighter->position = Vec3{x, y, 0.0f};
        objects().registerPlayer(fighter);
        return fighter;
    }

    // Moves the clamp limits far away so that a test can compare the pure easing arithmetic.
    // Entries 0 and 1 are the lower x and y limits, 2 and 3 the upper ones.
    void wideCameraArea() {
        stageBounds.cameraArea[0] = -100.0f;
        stageBounds.cameraArea[1] = -100.0f;
        stageBounds.cameraArea[2] = 100.0f;
        stageBounds.cameraArea[3] = 100.0f;
    }
};

TEST_F(BattleCamera, TheTrackedPointAndTheSpreadZoom) {
    // y of every sample 0; the tracked y is 1.25 - k.
    struct Case {
        const char* name;
        std::vector<float> xs;
        float x;
        float spread;
        float k;
    };
    // The expected k follows (3 - spread) * 0.08, held between 0 and 0.12: spread 2 gives 0.08,
    // 2.25 gives 0.06, 1.5 or less gives 0.12. The spread is a signed running difference, so the
    // order of the samples matters: 1, 2, 4 runs 1 - 0 = 1, 2 - 1 = 1, 4 - 1 = 3, while the
    // tracked x is the plain mean 7/3.
    const Case cases[] = {
        {"-1 and 1: spread 2", {-1.0f, 1.0f}, 0.0f, 2.0f, 0.08f},
        {"-2 and 2: 3 or more apart, no zoom", {-2.0f, 2.0f}, 0.0f, 4.0f, 0.0f},
        {"0 and 1: 1.5 or closer, full zoom", {0.0f, 1.0f}, 0.5f, 1.0f, 0.12f},
        {"0 and 2.25", {0.0f, 2.25f}, 1.125f, 2.25f, 0.06f},
        {"one sample: its x is the spread", {5.0f}, 5.0f, 5.0f, 0.0f},
        {"a sample beyond 100 is left out", {-1.0f, 1.0f, 150.0f}, 0.0f, 2.0f, 0.08f},
        {"three samples: each x minus the spread so far",
         {1.0f, 2.0f, 4.0f},
         7.0f / 3.0f,
         3.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera().resetTracking();
        for (const float x : c.xs)
            camera().pushTrackingSample(x, 0.0f, 0.0f);
        camera().computeTracking(0.0f);
        EXPECT_FLOAT_EQ(camera().trackedPoint.x, c.x);
        EXPECT_FLOAT_EQ(camera().trackedPoint.y, 1.25f - c.k);
        EXPECT_FLOAT_EQ(camera().trackedPoint.z, 0.0f);
        EXPECT_FLOAT_EQ(camera().spread, c.spread);
        // computeTracking uses up the samples, so each step has to push its own.
        EXPECT_EQ(camera().sampleCount, 0);
    }
    // Without a usable sample the point is targetBase and the spread 0 (k = 0.12).
    camera().resetTracking();
    // A spread of 0 counts as close together, which is why an empty step still lowers the point by
    // the full 0.12.
    camera().computeTracking(0.0f);
    EXPECT_FLOAT_EQ(camera().trackedPoint.y, 1.25f - 0.12f);
    EXPECT_EQ(camera().spread, 0.0f);
}

TEST_F(BattleCamera, FollowModeMovesTheFocusAnEighthOfTheWayEachStep) {
    wideCameraArea();
    addMain(-1.0f);
    addMain(1.0f);
    camera().selectPreset(3);
    ASSERT_EQ(camera().mode, EventCamera::MODE_FOLLOW);
    // Set after selectPreset, which puts the focus back to its start. From x = 2 toward a tracked
    // x of 0 the first step gives 2 - 2 * 0.125 = 1.75, with a velocity of -0.25.
    camera().focus = Vec3{2.0f, 0.0f, 0.0f};
    camera().zoom = 1.0f;
    camera().cameraZoom = 1.0f;
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        const Vec3 before = camera().focus;
        // The zoom eases from cameraZoom, not from zoom, which is why both were given the same
        // start. The goal is 1 + k = 1.08, so the first step goes from 1 to 1.02.
        const float zoomBefore = camera().cameraZoom;
        camera().update();
        EXPECT_FLOAT_EQ(camera().trackedPoint.y, 1.17f);
        // These comparisons are exact, so the expression has to round just as the camera's own
        // does; rearranging it could change the last bit.
        EXPECT_EQ(camera().focus.x, before.x + (0.0f - before.x) * 0.125f);
        EXPECT_EQ(camera().focus.y, before.y + (camera().trackedPoint.y - before.y) * 0.125f);
        EXPECT_EQ(camera().focusVelocity.x, (0.0f - before.x) * 0.125f);
        EXPECT_FLOAT_EQ(camera().zoom, zoomBefore + (1.08f - zoomBefore) * 0.25f);
        EXPECT_EQ(camera().cameraTarget.x, camera().focus.x);
        EXPECT_EQ(camera().cameraTarget.y, camera().focus.y);
        // The eye sits 0.25 below the focus but not under the floor. In the first step focus.y is
        // about 0.146, so the eye stays at 0; in the second it is about 0.274 and the eye begins
        // to rise.
        EXPECT_EQ(camera().cameraEye.y, std::max(camera().focus.y - 0.25f, 0.0f));
        EXPECT_EQ(camera().cameraEye.z, 10.49f);
    }
}

TEST_F(BattleCamera, FarApartTheZoomRelaxesTowardOne) {
    addMain(-2.0f);
    addMain(2.0f);
    camera().selectPreset(3);
    camera().zoom = 1.4f;
    camera().cameraZoom = 1.4f;
    float expected = 1.4f;
    for (int step = 0; step < 4; ++step) {
        camera().update();
        // Fighters 4 apart give k = 0 and so a goal of 1. A quarter of the gap closes each step:
        // 1.4, 1.3, 1.225 and so on, which equals the closed form 1 + 0.4 * 0.75^4 checked after
        // the loop.
        expected += (1.0f - expected) * 0.25f;
        EXPECT_FLOAT_EQ(camera().zoom, expected) << step;
    }
    EXPECT_FLOAT_EQ(camera().zoom, 1.0f + 0.4f * 0.75f * 0.75f * 0.75f * 0.75f);
}

TEST_F(BattleCamera, ACameraEventReachesItsZoomAndHoldsIt) {
    wideCameraArea();
    LCharacter* fighter = addMain(1.0f);
    ASSERT_NE(fighter, nullptr);
    camera().selectPreset(3);
    // The event takes 6 steps to reach zoom 1.2 and lasts 60 steps in all. Its offset replaces the
    // spread's lowering of the point, so the tracked y is 1.25 - 0.2 and not 1.25 - 0.12.
    camera().startEvent(fighter->handle, Vec3{0.0f, -0.2f, 0.0f}, 6, 60, 1.2f);
    for (int step = 1; step <= 60; ++step) {
        SCOPED_TRACE(step);
        camera().update();
        if (step < 6) {
            EXPECT_LT(camera().zoom, 1.2f);
        } else if (step == 6) {
            EXPECT_FLOAT_EQ(camera().zoom, 1.2f);
        } else {
            // Step 6 arrives by arithmetic and is compared with a tolerance. From step 7 on the
            // zoom is held at the given value, so exact equality is required, and the focus sits
            // exactly on the fighter.
            EXPECT_EQ(camera().zoom, 1.2f);
            EXPECT_EQ(camera().focus.x, 1.0f);
        }
        EXPECT_FLOAT_EQ(camera().trackedPoint.x, 1.0f);
        EXPECT_FLOAT_EQ(camera().trackedPoint.y, 1.25f - 0.2f);
    }
    EXPECT_EQ(camera().eventFrames, 0);
    // Afterwards the spread rule (one sample at 1: spread 1, k = 0.12) takes over.
    camera().update();
    EXPECT_FLOAT_EQ(camera().zoom, 1.2f + (1.12f - 1.2f) * 0.25f);
    EXPECT_EQ(camera().eventObject, 0u);
}

TEST_F(BattleCamera, AnEventOnAVanishedObjectKeepsTheTrackedPoint) {
    camera().selectPreset(3);
    // No object was created, so the handle finds nothing. The event then falls back on the sampled
    // point and still adds its offset: 2.0 + 0.5 = 2.5.
    camera().startEvent(0x7FFF1234u, Vec3{0.5f, 0.0f, 0.0f}, 0, 2, 1.0f);
    camera().pushTrackingSample(2.0f, 0.0f, 0.0f);
    camera().computeTracking(0.0f);
    EXPECT_FLOAT_EQ(camera().trackedPoint.x, 2.5f);
}

TEST_F(BattleCamera, AZoomAboveOneWidensTheCameraArea) {
    struct Case {
        float zoom;
        float x;
        float focus;
    };
    const Case cases[] = {
        {1.5f, 10.0f, 4.5f}, {1.5f, -10.0f, -4.5f}, {0.8f, 10.0f, 3.0f}, {1.0f, -10.0f, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Each case needs a single fighter. One left from the case before would add a sample of
        // its own and could keep the old handle alive.
        objects().destroyAll();
        objects().resetForBattle();
        LCharacter* fighter = addMain(c.x, 1.0f);
        ASSERT_NE(fighter, nullptr);
        camera().selectPreset(3);
        // No zoom steps: the zoom is the event's at once and the focus jumps to the fighter.
        camera().startEvent(fighter->handle, Vec3{}, 0, 10, c.zoom);
        camera().update();
        EXPECT_EQ(camera().zoom, c.zoom);
        EXPECT_FLOAT_EQ(camera().focus.x, c.focus);
        // The area grows with a zoom above 1 and does not shrink below it. Zoom 1.5 widens the
        // limit of 3 to 4.5, where a fighter at 10 is clamped, while zoom 0.8 leaves the limit at
        // 3.
        const float scale = c.zoom > 1.0f ? c.zoom : 1.0f;
        EXPECT_FLOAT_EQ(camera().cameraArea[0], -3.0f * scale);
        EXPECT_FLOAT_EQ(camera().cameraArea[3], 3.3f * scale);
    }
}

TEST_F(BattleCamera, TargetAndEyeStayAtHeightZero) {
    stageBounds.cameraArea[1] = -5.0f;
    camera().selectPreset(3);
    // With the lower limit at -5 the clamp lets the focus go below the floor, so the zeros checked
    // below come from the floor rule and not from the camera area.
    camera().focus = Vec3{0.0f, -1.0f, 0.0f};
    camera().pushTrackingSample(0.0f, -12.0f, 0.0f);
    camera().computeTracking(0.0f);
    ASSERT_LT(camera().focus.y, 0.0f);
    EXPECT_EQ(camera().cameraTarget.y, 0.0f);
    EXPECT_EQ(camera().cameraEye.y, 0.0f);
    // Just above 0 the eye still stays at 0 (the lift is negative) while the target rises.
    stageBounds.cameraArea[1] = 0.1f;
    // Equal lower and upper limits pin focus.y at 0.1, whatever point is tracked. The eye would
    // then be at 0.1 - 0.25 = -0.15 and is raised to 0.
    stageBounds.cameraArea[3] = 0.1f;
    camera().computeTracking(0.0f);
    ASSERT_GT(camera().focus.y, 0.0f);
    EXPECT_EQ(camera().cameraTarget.y, camera().focus.y);
    EXPECT_EQ(camera().cameraEye.y, 0.0f);
}

TEST_F(BattleCamera, TheSixteenthAndLaterSamplesOverwriteEntryFifteen) {
    for (int i = 0; i < 17; ++i)
        camera().pushTrackingSample(static_cast<float>(i), 0.0f, 0.0f);
    // Values 0 to 14 fill entries 0 to 14 and bring the count to 15. Values 15 and 16 are then
    // both written to entry 15 without raising the count, so the array needs room for 16 entries.
    EXPECT_EQ(camera().sampleCount, 15);
    EXPECT_EQ(camera().samples[14].x, 14.0f);
    EXPECT_EQ(camera().samples[15].x, 16.0f);
}

TEST_F(BattleCamera, AGlideArrivesExactlyOnItsLastStep) {
    camera().enterGlideMode();
    ASSERT_EQ(camera().mode, EventCamera::MODE_GLIDE);
    EXPECT_EQ(camera().presetIndex, 4);
    // A duration of 500 becomes 30 steps. The y argument is an offset from the base height 1.25,
    // so the goal is (2, 2.25).
    camera().startGlide(500.0f, 2.0f, 1.0f);
    ASSERT_EQ(camera().glideSteps, 30);
    const Vec3 goal{2.0f, 1.25f + 1.0f, 0.0f};
    Vec3 expected = camera().cameraTarget;
    for (int step = 1; step <= 30; ++step) {
        SCOPED_TRACE(step);
        // Each step covers 1/left of what remains: 1/30 first, then 1/29, and the whole rest when
        // left is 1. That makes the movement even and lets the last step land on the goal, which
        // is compared exactly after the loop.
        const float left = static_cast<float>(31 - step);
        expected.x += (goal.x - expected.x) / left;
        expected.y += (goal.y - expected.y) / left;
        camera().update();
        if (step < 30) {
            EXPECT_FLOAT_EQ(camera().cameraTarget.x, expected.x);
            EXPECT_LT(camera().cameraTarget.x, goal.x);
        }
        EXPECT_FLOAT_EQ(camera().cameraEye.x, camera().cameraTarget.x);
        EXPECT_FLOAT_EQ(camera().cameraEye.y, camera().cameraTarget.y - 0.25f);
        EXPECT_FLOAT_EQ(camera().cameraEye.z, 10.49f + camera().cameraTarget.z);
    }
    EXPECT_EQ(camera().cameraTarget.x, goal.x);
    EXPECT_EQ(camera().cameraTarget.y, goal.y);
    EXPECT_EQ(camera().glideSteps, 0);
    camera().update();
    EXPECT_EQ(camera().cameraTarget.x, goal.x);
    // apply ends a glide.
    camera().startGlide(100.0f, 0.0f, 0.0f);
    camera().apply();
    EXPECT_EQ(camera().glideSteps, 0);
}

// What a battle leaves in the camera (an event with its offset and zoom, a glide cut short, a
// shake, the last tracking step) is gone after the next battle's set-up, which then starts from
// the camera state of a battle set up first.
TEST_F(BattleCamera, TheBattleSetUpLeavesNothingOfTheBattleBefore) {
    // Repeats the two camera calls of a battle set-up and hashes the result, so state that either
    // call fails to restore shows up as a different hash.
    const auto setUpHash = [this] {
        camera().resetTracking();
        camera().selectPreset(2);
        StateHasher hasher;
        camera().hashInto(hasher);
        return hasher.value();
    };
    const std::uint64_t first = setUpHash();

    LCharacter* fighter = addMain(-1.0f);
    addMain(1.5f);
    ASSERT_NE(fighter, nullptr);
    camera().selectPreset(3);
    camera().startEvent(fighter->handle, Vec3{0.5f, 0.25f, 0.0f}, 4, 10, 1.3f);
    camera().raiseShake(0.2f, 0.01f);
    // Twelve steps run past the event's 10 frames, so the ordinary tracking has also left its
    // values behind before the glide begins.
    for (int step = 0; step < 12; ++step)
        camera().update();
    camera().enterGlideMode();
    camera().startGlide(500.0f, 2.0f, 1.0f);
    camera().update();
    // One step of a 30-step glide has run. The assertion makes sure the glide really is cut short,
    // or the check for leftovers would prove nothing.
    ASSERT_GT(camera().glideSteps, 0);

    EXPECT_EQ(setUpHash(), first);
    EXPECT_EQ(camera().glideSteps, 0);
    camera().enterGlideMode();
    const Vec3 target = camera().cameraTarget;
    camera().update();
    EXPECT_EQ(camera().cameraTarget.x, target.x) << "no glide resumes";
}

TEST_F(BattleCamera, TheShakeDrawsTwiceAStepFromTheGameGenerator) {
    wideCameraArea();
    SeededGenerators generators(GeneratorState{1, 2, 3, 4}, GeneratorState{11, 22, 33, 44});
    // The twin starts from the same state as the second generator and predicts its draws one by
    // one. The first generator must stay untouched, as the count at the end checks.
    RRandomXor32 twin(11, 22, 33, 44);
    camera().selectPreset(3);
    camera().shakeAmplitude = 0.1f;
    camera().shakeDecay = 0.01f;
    generators.mark();
    int shakingSteps = 0;
    for (int step = 0; step < 14; ++step) {
        SCOPED_TRACE(step);
        // The focus read here still contains the previous step's shake, because the offset is
        // added to the focus itself and the next step eases from there.
        const Vec3 before = camera().focus;
        const float amplitude = camera().shakeAmplitude;
        camera().update();
        // No samples: the tracked point is targetBase lowered by the full spread zoom 0.12.
        const Vec3 goal{0.0f, 1.25f - 0.12f, 0.0f};
        Vec3 expected{before.x + (goal.x - before.x) * 0.125f,
                      before.y + (goal.y - before.y) * 0.125f,
                      before.z + (goal.z - before.z) * 0.125f};
        // The camera snaps components smaller than 1e-10 to 0 before the shake is added, so the
        // expectation has to do the same to match bit for bit.
        for (float* axis : {&expected.x, &expected.y, &expected.z})
            if (std::fabs(*axis) < 1e-10f)
                *axis = 0.0f;
        if (amplitude > 0.0f) {
            ++shakingSteps;
            // Two angles in a fixed order, elevation first and then heading; together they make a
            // direction of length amplitude. Swapping the draws would keep the count right but
            // change every position.
            float a = twin.nextFloat() * BATTLE_TWO_PI;
            float b = twin.nextFloat() * BATTLE_TWO_PI;
            if (a >= BATTLE_TWO_PI)
                a -= BATTLE_TWO_PI;
            if (b >= BATTLE_TWO_PI)
                b -= BATTLE_TWO_PI;
            expected.x += amplitude * battleCos(a) * battleCos(b);
            expected.y += amplitude * battleSin(a);
            expected.z += amplitude * battleCos(a) * battleSin(b);
        }
        EXPECT_EQ(camera().focus.x, expected.x);
        EXPECT_EQ(camera().focus.y, expected.y);
        EXPECT_EQ(camera().focus.z, expected.z);
    }
    // Ten steps of 0.1 down to 0.01, then one with the float remainder of 0.1 - 10 x 0.01.
    EXPECT_EQ(shakingSteps, 11);
    EXPECT_EQ(camera().shakeAmplitude, 0.0f);
    EXPECT_EQ(generators.secondDrawsSinceMark(), 2 * shakingSteps);
    EXPECT_EQ(generators.firstDrawsSinceMark(), 0);
}

TEST_F(BattleCamera, SetTarget2dMovesEyeAndTargetTogether) {
    camera().selectPreset(2);
    camera().cameraEye = Vec3{1.0f, 2.0f, 12.0f};
    camera().cameraTarget = Vec3{0.5f, 1.0f, -0.5f};
    // The target moves from (0.5, 1) to (3, 1.75), a shift of (2.5, 0.75), and the eye takes the
    // same shift. Both depths stay as they were.
    camera().setTarget2d(3.0f, 0.5f);
    EXPECT_EQ(camera().cameraTarget.x, 3.0f);
    EXPECT_EQ(camera().cameraTarget.y, 1.25f + 0.5f);
    EXPECT_EQ(camera().cameraTarget.z, -0.5f);
    EXPECT_FLOAT_EQ(camera().cameraEye.x, 1.0f + 2.5f);
    EXPECT_FLOAT_EQ(camera().cameraEye.y, 2.0f + 0.75f);
    EXPECT_EQ(camera().cameraEye.z, 12.0f);
}

TEST_F(BattleCamera, PresetsSelectTheModeAndFixedModeStaysPut) {
    addMain(2.0f);
    camera().selectPreset(3);
    EXPECT_EQ(camera().mode, EventCamera::MODE_FOLLOW);
    EXPECT_EQ(camera().presetIndex, 3);
    camera().update();
    EXPECT_NE(camera().focus.x, 0.0f);

    // The follow step above moved the focus, so the 0 checked here shows that choosing a preset
    // also puts the focus back.
    camera().selectPreset(0);
    EXPECT_EQ(camera().mode, EventCamera::MODE_FIXED);
    EXPECT_EQ(camera().presetIndex, 0);
    EXPECT_EQ(camera().focus.x, 0.0f);
    const Vec3 eye = camera().cameraEye;
    EXPECT_EQ(eye.z, 14.0f); // the preset's distance
    for (int i = 0; i < 3; ++i)
        camera().update();
    EXPECT_EQ(camera().focus.x, 0.0f);
    EXPECT_EQ(camera().cameraEye.x, eye.x);

    // An index outside the table keeps the mode.
    camera().selectPreset(9);
    EXPECT_EQ(camera().mode, EventCamera::MODE_FIXED);
    EXPECT_EQ(camera().presetIndex, 0);

    // init: preset 2, fixed, every start value.
    camera().selectPreset(3);
    // Together with preset 3 this gives init something to undo; starting from default values the
    // checks below would pass even if init did nothing.
    camera().shakeAmplitude = 1.0f;
    camera().init();
    EXPECT_EQ(camera().ready, 1);
    EXPECT_EQ(camera().mode, EventCamera::MODE_FIXED);
    EXPECT_EQ(camera().presetIndex, 2);
    EXPECT_EQ(camera().shakeAmplitude, 0.0f);
    EXPECT_EQ(camera().eyeBase.z, 10.49f);
    EXPECT_EQ(camera().targetBase.y, 1.25f);
}

TEST_F(BattleCamera, BothSceneCamerasTakeTheWrites) {
    battle().app().createWorlds();
    const RRef<RCameraNode> back = battle().app().worldCamera(FrameDrawPasses::BACK_WORLD);
    const RRef<RCameraNode> middle = battle().app().worldCamera(FrameDrawPasses::MIDDLE_WORLD);
    ASSERT_TRUE(back);
    ASSERT_TRUE(middle);
    addMain(-1.0f);
    addMain(2.0f);
    camera().selectPreset(3);
    for (int i = 0; i < 3; ++i)
        camera().update();
    for (const RRef<RCameraNode>& scene : {back, middle}) {
        EXPECT_EQ(scene->fieldOfView(), EventCamera::FIELD_OF_VIEW);
        EXPECT_EQ(scene->position().x, camera().cameraEye.x);
        EXPECT_EQ(scene->position().y, camera().cameraEye.y);
        EXPECT_EQ(scene->position().z, camera().cameraEye.z);
        EXPECT_EQ(scene->targetPoint().x, camera().cameraTarget.x);
        EXPECT_EQ(scene->targetPoint().y, camera().cameraTarget.y);
        EXPECT_EQ(scene->zoom(), camera().zoom);
    }
    // A camera with a target node keeps following it; the other still takes the point.
    RRef<RNode> marker(new RNode);
    marker->setPosition(Vec3{7.0f, 7.0f, 7.0f});
    // With a target node set, targetPoint reports the node's position, so the camera's write must
    // not show through.
    back->setTargetNode(marker);
    camera().update();
    EXPECT_EQ(back->targetPoint().x, 7.0f);
    EXPECT_EQ(middle->targetPoint().x, camera().cameraTarget.x);
    back->setTargetNode(nullptr);
    // A camera whose values did not change is not marked dirty again.
    camera().selectPreset(0);
    // Runs after the preset switch, so a change made by the switch is already settled. In fixed
    // mode the next update writes equal values, and the flag has to stay clear.
    middle->updateMatrices();
    camera().update();
    EXPECT_FALSE(middle->matricesDirty());
    battle().app().releaseWorlds();
}

} // namespace
