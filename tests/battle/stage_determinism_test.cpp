// A scripted battle of two moving main fighters on a stage, with the stage focus, the stage
// collision and the follow camera with its events and shakes, hashed after every step: two runs
// agree step by step, the window's size changes nothing, an animated stage scene changes nothing,
// and the hash sees the stage focus, the contact flags and the camera.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "game/app/game_app.h"
#include "game/battle/battle_trig.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/battle/state_hasher.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/scene_node_anime.h"
#include "tests/support/anime_scene.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/seeded_generators.h"

namespace {

// Plays one fixed script of fighter movement, camera events and shakes, and keeps a hash of the
// battle state after each step, so that two runs can be compared entry by entry. run() sets up
// recorded graphics and the app's worlds around script(), which resets the objects, seeds the
// generators and drives stage, scene nodes, collision and camera in the same order every step. A
// run can differ in its window, in whether the stage scene is animated, or by one small change
// made just before a chosen step is hashed. The tests then check which of these differences reach
// the hashes.
constexpr int STAGE_DETERMINISM_STEPS = 400;

// What a run changes in one step before it is hashed.
enum class StagePerturbation { NONE, FOCUS, CONTACT_FLAGS, CAMERA };

class StageDeterminism : public BattleTest {
protected:
    // script() loads stage bounds into globals, so they are cleared here for the tests that
    // follow.
    void TearDown() override {
        stageBounds = StageBounds{};
        stageBoundsLoaded = false;
        BattleTest::TearDown();
    }

    // The capabilities are replaced before the graphics objects exist and restored after the inner
    // block has destroyed them. Within the block the recorder is declared first and so destroyed
    // last, which keeps it in place while the graphics system shuts down.
    std::vector<std::uint64_t> run(LayoutRect window, StagePerturbation perturbation,
                                   int perturbedStep) {
        const GlCapabilities savedCapabilities = glCapabilities();
        recordGlCapabilities(makeGlCapabilities("2.1", "1.30", 4096, true));
        std::vector<std::uint64_t> hashes;
        {
            // Without a context the screens' and meshes' GL calls go to the recorder.
            GlRecorder recorder;
            RGraphicsSystem graphics;
            EXPECT_TRUE(graphics.setScreenLayout(std::span(&window, 1)));
            GameApp& app = battle().app();
            app.createWorlds();
            hashes = script(perturbation, perturbedStep);
            app.releaseWorlds();
        }
        recordGlCapabilities(savedCapabilities);
        return hashes;
    }

    std::vector<std::uint64_t> script(StagePerturbation perturbation, int perturbedStep) {
        // Several runs share one fixture, so leftover objects and generator positions have to go
        // first; otherwise the second run would start from the end of the first and the hashes
        // would differ at once.
        objects().destroyAll();
        objects().resetForBattle();
        SeededGenerators generators({5, 6, 7, 8}, {0x51, 0x52, 0x53, 0x54});
        setStageBounds(2);
        const RRef<BGStageManager> stage = battle().app().bgStageManager();
        EventCamera& camera = battle().camera();
        camera.init();
        camera.selectPreset(3);

        LCharacter* fighters[2] = {};
        const float starts[2] = {-1.5f, 1.5f};
        for (int side = 0; side < 2; ++side) {
            const std::uint32_t handle =
                objects().create(OBJTYPE_CHARACTER, "det", nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
            fighters[side] = LObject::asCharacter(objectFromHandle(handle));
            // EXPECT and an explicit return, because ASSERT macros need a function returning void.
            // The empty result then fails the callers' size checks.
            EXPECT_NE(fighters[side], nullptr);
            if (!fighters[side])
                return {};
            fighters[side]->fighterKind = LCharacter::KIND_MAIN;
            fighters[side]->position = Vec3{starts[side], 0.0f, 0.0f};
            objects().registerPlayer(fighters[side]);
        }

        // Scene nodes that move, scroll and change colour every step.
        AnimeScene animated = makeAnimeScene(2, 2, 1);
        // The scene is built in every run and only this link depends on the flag, so an animated
        // and a plain run differ in nothing but the animation.
        if (animatedStage)
            linkNodeBehavior(LNodeBehavior_sceneNodeAnime::create(animated.scene, animeDefinition()));

        std::vector<std::uint64_t> hashes;
        for (int step = 0; step < STAGE_DETERMINISM_STEPS; ++step) {
            // The fighters run apart, jump, drift in depth and come back together.
            for (int side = 0; side < 2; ++side) {
                // The two fighters mirror each other with a 40 degree phase shift. The cosine's
                // angle grows by 3 degrees a step, so the run apart and back repeats every 120
                // steps, and the constant -0.01 keeps drawing them down to the ground.
                LCharacter& f = *fighters[side];
                const float direction = side == 0 ? -1.0f : 1.0f;
                f.position.x += direction * 0.06f * cosDegrees(step * 3 + side * 40);
                f.position.y += 0.08f * sinDegrees(step * 7 + side * 90) - 0.01f;
                f.position.z += 0.03f * sinDegrees(step * 5);
                // The kind changes every 90 steps and always differs between the two: 0 and 1 at
                // first, then 1 and 2, then 2 and 0. The full run therefore takes both fighters
                // through all three kinds.
                f.collisionKind = static_cast<std::uint8_t>((step / 90 + side) % 3);
                f.airborneOverride = static_cast<std::uint8_t>(step % 17 == 0);
            }
            // Events start at steps 10, 70, 130 and so on, and the target alternates: 10 / 60 % 2
            // is fighter 0, 70 / 60 % 2 is fighter 1.
            if (step % 60 == 10)
                camera.startEvent(fighters[step / 60 % 2]->handle, Vec3{0.0f, -0.2f, 0.0f}, 6, 40,
                                  1.2f);
            if (step % 45 == 30) {
                camera.shakeAmplitude = 0.1f;
                camera.shakeDecay = 0.01f;
            }
            if (step % 97 == 50)
                randomFloat(); // a gameplay draw between the shakes

            stage->update();
            updateNodeBehaviors();
            for (LCharacter* f : fighters)
                LCharacter::applyStageCollision(f);
            camera.update();

            // Applied after all updates and straight before hashing, so that no update can
            // overwrite the change first. A perturbedStep of -1 matches no step.
            if (step == perturbedStep) {
                if (perturbation == StagePerturbation::FOCUS)
                    stage->setFocus(Vec3{stage->focus().x + 0.001f, 0.0f, 0.0f});
                else if (perturbation == StagePerturbation::CONTACT_FLAGS)
                    fighters[0]->contactFlags ^= 0x40;
                else if (perturbation == StagePerturbation::CAMERA)
                    camera.focusVelocity.z += 0.5f;
            }
            StateHasher hasher;
            hashes.push_back(hashBattleState(hasher, &objects()));
        }
        // Guards against a comparison that passes because nothing was animated. Frame 0 of the
        // channel holds 0, so a step count that ended the loop on that frame would fail here even
        // though the scene had moved.
        if (animatedStage) {
            EXPECT_NE(animated.models[0]->position().x, 0.0f) << "the scene did move";
        }
        // The behaviours act on nodes of this scene, so they are deleted before the tree is
        // released.
        deleteAllNodeBehaviors();
        releaseNodeTree(animated.scene);
        return hashes;
    }

    // Builds a looping definition for the node model0. One channel of 30 values, 0.0 to 2.9,
    // serves as x, u and r, and one track holding all three serves the transform, uv and colour
    // animations. The number of values must agree with frameCount.
    static RVariant animeDefinition() {
        RVariant channel;
        channel.setEmptyArray();
        for (int f = 0; f < 30; ++f)
            channel.append(RVariant(0.1f * static_cast<float>(f)));
        RVariant track;
        track.setEmptyTable();
        track.set(u"x", channel);
        track.set(u"u", channel);
        track.set(u"r", channel);
        RVariant entry;
        entry.setEmptyTable();
        entry.set(u"nodeName", RVariant(u"model0"));
        entry.set(u"frameCount", RVariant(30));
        entry.set(u"bLoop", RVariant(true));
        entry.set(u"animeSpeed", RVariant(1));
        entry.set(u"srtAnime", track);
        entry.set(u"uvAnime", track);
        entry.set(u"colorAnime", track);
        RVariant list;
        list.setEmptyArray();
        list.append(entry);
        RVariant document;
        document.setEmptyTable();
        document.set(u"animeDefList", list);
        return document;
    }

    // Read by script(). Each test gets a new fixture, so it starts false and a test can switch it
    // on between two runs.
    bool animatedStage = false;
};

constexpr LayoutRect STAGE_WINDOW_SMALL{0, 0, 1280, 720};
// Differs from the small window in shape as well as size, so a camera or view edge derived from
// the window would show in the hashes.
constexpr LayoutRect STAGE_WINDOW_WIDE{0, 0, 2560, 1080};

TEST_F(StageDeterminism, TwoRunsAgreeStepByStepWhateverTheWindow) {
    const std::vector<std::uint64_t> first = run(STAGE_WINDOW_SMALL, StagePerturbation::NONE, -1);
    const std::vector<std::uint64_t> second = run(STAGE_WINDOW_SMALL, StagePerturbation::NONE, -1);
    const std::vector<std::uint64_t> wide = run(STAGE_WINDOW_WIDE, StagePerturbation::NONE, -1);
    // Checked first because empty results would compare equal, and because entries 100 and 101 are
    // read below.
    ASSERT_EQ(first.size(), static_cast<std::size_t>(STAGE_DETERMINISM_STEPS));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, wide);
    // The script moves the camera: the hashes are not all alike.
    EXPECT_NE(first[100], first[101]);
}

TEST_F(StageDeterminism, AnimatedStageNodesLeaveTheHashesAlone) {
    const std::vector<std::uint64_t> plain = run(STAGE_WINDOW_SMALL, StagePerturbation::NONE, -1);
    animatedStage = true;
    const std::vector<std::uint64_t> animated = run(STAGE_WINDOW_SMALL, StagePerturbation::NONE, -1);
    EXPECT_EQ(animated, plain);
}

// Each change is tiny and made alone, so a pass shows that this one value is part of the hash.
// Steps before 123 must agree, and later ones are left unchecked because the change may linger or
// be overwritten.
TEST_F(StageDeterminism, TheHashSeesTheFocusTheContactFlagsAndTheCamera) {
    const std::vector<std::uint64_t> plain = run(STAGE_WINDOW_SMALL, StagePerturbation::NONE, -1);
    constexpr int STEP = 123;
    for (const StagePerturbation p :
         {StagePerturbation::FOCUS, StagePerturbation::CONTACT_FLAGS, StagePerturbation::CAMERA}) {
        SCOPED_TRACE(static_cast<int>(p));
        const std::vector<std::uint64_t> changed = run(STAGE_WINDOW_SMALL, p, STEP);
        ASSERT_EQ(changed.size(), plain.size());
        for (int step = 0; step < STEP; ++step)
            EXPECT_EQ(changed[step], plain[step]) << step;
        EXPECT_NE(changed[STEP], plain[STEP]);
    }
}

} // namespace
