// Determinism of display objects: a scripted battle of fighters, shots and effects with both
// trails, rims, scenes, hit-stop and frame sounds hashes alike step by step in two runs, with
// the render run every step or never, and with another first-generator seed; the first
// generator is drawn as often per step either way and the game generator never. The hash sees
// the moving and displayed objects' logic fields and none of their visual ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/scene_node.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"
#include "tests/battle/rani_test_data.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/recorded_graphics.h"
#include "tests/support/small_heaps.h"

namespace display_determinism_tests {

using namespace rani_test_data;

constexpr int DISPLAY_DETERMINISM_STEPS = 240;
// The step function indexes this table modulo 5, so a change in its length has to be made there
// too.
constexpr float DISPLAY_DETERMINISM_SPEEDS[] = {0.5f, 1.0f, 2.0f, 4.0f, 1.5f};

// The logic of one step for every display: the anime advances, the script switches trails,
// the colour trail, the rim and the speed by the step count, and the frame sound plays. It
// draws nothing from the game generator.
int displayDeterminismStep = 0;

// Runs as the objects' callback and takes its whole script from the step number and the object's
// handle. Two runs therefore follow the same script only if they hand out the same handles in the
// same order.
void displayDeterminismPhase6(LObject* self) {
    LDisplay* d = LObject::asDisplay(self);
    if (!d)
        return;
    const int step = displayDeterminismStep;
    // The low three bits of the handle shift the schedule by up to 7 steps, so the displays don't
    // all switch together. At step 20 with a shift of 3 the sum is 23: the speed index is 23 / 17
    // = 1, and 23 / 23 = 1 is odd, so the first trail is off.
    const int phaseShift = static_cast<int>(d->handle & 7);
    d->animationSpeed = DISPLAY_DETERMINISM_SPEEDS[((step + phaseShift) / 17) % 5];
    d->trail1On = ((step + phaseShift) / 23) % 2 == 0;
    // The colour trail is started again on each of 12 steps and then switched off for the other 29
    // of every 41.
    if ((step + phaseShift) % 41 < 12) {
        const float colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
        d->startColorTrail(colour);
    } else {
        d->trail2On = 0;
    }
    d->auraRim.colour[3] = ((step / 31) % 2 == 0) ? 0.5f : 0.0f;
    d->motionId = ((step / 50) % 2 == 0) ? 0 : 1;
    d->position.x += 0.01f * static_cast<float>(phaseShift);
    // The node values are logic inputs to what is drawn, so they are refreshed every step from the
    // position just moved. A display whose shift is 0 stays where it is.
    d->nodePosition = d->position;
    d->nodeScale = Vec3{1.0f, 1.0f, 1.0f};
    d->displayParams.setMirrorX((step / 13) % 2 == 1);
    d->frameDataPlayer.update(d->motionId, d->displayParams, d->scale, d->animationSpeed,
                              d->frameEvents);
    // Voice and sound-effect events; fighters in motion 4030 draw for them.
    d->frameEvents.soundKind = static_cast<std::uint16_t>(step % 3 == 0 ? 0 : 1);
    d->frameEvents.soundNumber = static_cast<std::uint16_t>(step % 5 == 0 ? 100 : 0);
    // This comes after the player's update, so the motion affects only the sound played below. On
    // the next step the motion is chosen afresh from the step number.
    if (LObject::asCharacter(self) && step % 10 == 0)
        d->motionId = 4030;
    LDisplay::playFrameSound(*d);
}

// The defaults describe the reference run, rendered every step with the first seed. The cases
// compared with it change one of the two settings at most.
struct DisplayDeterminismRun {
    bool render = true;
    GeneratorState firstSeed{11, 22, 33, 44};
};

// The first three lists get one entry per step and share their index, so a mismatch can be traced
// to its step. The sounds are collected once for the whole run.
struct DisplayDeterminismResult {
    std::vector<std::uint64_t> hashes;
    std::vector<std::int64_t> firstDraws;
    std::vector<std::int64_t> secondDraws;
    std::vector<std::string> sounds;
};

// Runs the same scripted battle as often as a test asks and records what must agree between the
// runs.
class DisplayDeterminismTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        graphics.emplace();
        // Every display binds its frame data player to this file's loader, so the file has to
        // exist before the first display and outlive the last one.
        file = std::make_unique<RaniMemoryFile>(raniTestCharacter());
        ASSERT_TRUE(file->accepted);
    }
    void TearDown() override {
        // Objects go first, while the file and the graphics they use still exist; the base fixture
        // is taken down last.
        objects().destroyAll();
        clearObjectTable();
        file.reset();
        graphics.reset();
        BattleTest::TearDown();
    }

    // Creates one object with the scripted callback and gives it all the visual parts this kind
    // can have, so that rendering has real work to do. The handle is returned even when the object
    // is not a display, after a recorded failure.
    std::uint32_t makeDisplay(std::int32_t type, int slotCount) {
        const std::uint32_t handle =
            objects().create(type, "disp", nullptr, nullptr, nullptr, nullptr, nullptr,
                             &displayDeterminismPhase6, nullptr);
        LDisplay* d = LObject::asDisplay(objectFromHandle(handle));
        EXPECT_TRUE(d);
        if (!d)
            return handle;
        d->frameDataPlayer.bind(file->loader, nullptr, slotCount);
        d->auraRim.attach(*d);
        // Shots and effects carry a scene of their own; an empty node is enough to have one
        // attached.
        if (LShot* shot = LObject::asShot(d))
            shot->attachedScene = RRef<RSceneNode>(new RSceneNode);
        if (LEffect* effect = LObject::asEffect(d))
            effect->attachedScene = RRef<RSceneNode>(new RSceneNode);
        return handle;
    }

    // Plays one battle from a clean start. The reset and the reseeding of both generators make
    // runs comparable; only the first generator's seed comes from the caller, the game generator's
    // is fixed.
    DisplayDeterminismResult runBattle(const DisplayDeterminismRun& run) {
        objects().resetForBattle();
        SeededGenerators generators(run.firstSeed, {0x1234, RANDOM_SEED_X, RANDOM_SEED_Y, 99});
        SoundRecorder recorder;
        EXPECT_TRUE(recorder.isRecording());
        for (int i = 0; i < 2; ++i) {
            LCharacter* fighter =
                LObject::asCharacter(objectFromHandle(makeDisplay(OBJTYPE_CHARACTER, 6)));
            // A failed creation has already been reported by makeDisplay, so the missing fighter
            // is just skipped.
            if (fighter)
                objects().registerPlayer(fighter);
        }
        makeDisplay(OBJTYPE_SHOT, 2);
        makeDisplay(OBJTYPE_DISPLAY, 0);
        DisplayDeterminismResult result;
        for (int step = 0; step < DISPLAY_DETERMINISM_STEPS; ++step) {
            displayDeterminismStep = step;
            // The mark is set before anything is created, so draws made while an effect is being
            // set up count towards this step as well.
            generators.mark();
            // New effects arrive at steps 5, 35, 65 and so on up to 215, so the number of objects
            // changes during the run.
            if (step % 30 == 5)
                makeDisplay(OBJTYPE_EFFECT, 0);
            // Shots, effects and fighters get different lengths of hit-stop, first at step 20 and
            // then every 40 steps, so the kinds resume at different times.
            if (step % 40 == 20) {
                objects().applyHitStopToShots(6, 1);
                objects().applyHitStopToEffects(4, 1);
                objects().applyHitStopToFighters(3, 1);
            }
            objects().update();
            objects().postUpdate();
            if (run.render)
                objects().render();
            result.firstDraws.push_back(generators.firstDrawsSinceMark());
            result.secondDraws.push_back(generators.secondDrawsSinceMark());
            // The digest is taken after the render, so a render that altered a logic field would
            // already show in the same step's hash.
            result.hashes.push_back(battleStateDigest(&objects()).hash);
        }
        result.sounds = recorder.texts();
        objects().destroyAll();
        return result;
    }

    std::optional<RecordedGraphics> graphics;
    GlRecorder recorder; // the buffers' GL calls
    std::unique_ptr<RaniMemoryFile> file;

private:
};

TEST_F(DisplayDeterminismTest, RunsAgreeWithAndWithoutTheRenderAndUnderAnotherFirstSeed) {
    // The reference run that the three others are compared with.
    const DisplayDeterminismResult first = runBattle({});
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(DISPLAY_DETERMINISM_STEPS));
    int changes = 0;
    // Equal hashes would prove little if the state never moved. Each comparison adds 1 when two
    // neighbouring steps differ, and more than 120 of the 239 must do so.
    for (int step = 1; step < DISPLAY_DETERMINISM_STEPS; ++step)
        changes += first.hashes[step] != first.hashes[step - 1];
    EXPECT_GT(changes, DISPLAY_DETERMINISM_STEPS / 2) << "the battle is not idle";
    EXPECT_FALSE(first.sounds.empty());

    // With another seed for the first generator the state hashes must still match, but the number
    // of draws and the chosen sounds are not compared, since they may depend on what that
    // generator returns.
    const struct {
        const char* name;
        DisplayDeterminismRun run;
        bool sameDraws;
    } cases[] = {
        {"a second run", {}, true},
        {"never rendered", {false, {11, 22, 33, 44}}, true},
        {"another first seed", {true, {5, 6, 7, 8}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DisplayDeterminismResult other = runBattle(c.run);
        ASSERT_EQ(other.hashes.size(), first.hashes.size());
        for (int step = 0; step < DISPLAY_DETERMINISM_STEPS; ++step) {
            ASSERT_EQ(other.hashes[step], first.hashes[step]) << "step " << step;
            // This is checked against 0 and not against the reference run: a scripted battle must
            // leave the game generator untouched in every one of these runs.
            ASSERT_EQ(other.secondDraws[step], 0) << "step " << step;
            if (c.sameDraws) {
                ASSERT_EQ(other.firstDraws[step], first.firstDraws[step]) << "step " << step;
            }
        }
        if (c.sameDraws) {
            EXPECT_EQ(other.sounds, first.sounds);
        }
    }
}

// One display of each kind, at two addresses, for the hash's field table.
struct DisplayHashScene {
    LShot shot;
    LEffect effect;
};

class DisplayHashTest : public ::testing::Test {
protected:
    void TearDown() override { clearObjectTable(); }

    SmallHeaps heaps;
    // The generators come back as they were, whatever a case draws.
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};

    // Empties the object table and registers the scene's two objects anew in the same order, so
    // every scene is hashed under the same registrations. No object manager is passed, which
    // leaves the table as the way to reach the objects.
    std::uint64_t hashOf(DisplayHashScene& scene) {
        clearObjectTable();
        scene.shot.handle = allocObjectHandle(&scene.shot);
        scene.effect.handle = allocObjectHandle(&scene.effect);
        StateHasher hasher;
        return hashBattleState(hasher, nullptr);
    }
};

// Changes one field at a time and compares the hash with that of an untouched scene. A field the
// simulation depends on must alter it; one that only affects the picture must not, or peers that
// draw differently would seem out of step.
TEST_F(DisplayHashTest, LogicFieldsChangeTheHashAndVisualOnesDoNot) {
    struct Case {
        const char* name;
        void (*change)(DisplayHashScene&);
        bool changesHash;
    } cases[] = {
        {"previous position", [](DisplayHashScene& s) { s.shot.previousPosition.y = 1.0f; }, true},
        {"velocity", [](DisplayHashScene& s) { s.effect.velocity.x = 0.5f; }, true},
        {"knock direction", [](DisplayHashScene& s) { s.shot.knockDirection.z = 1.0f; }, true},
        {"contact flags", [](DisplayHashScene& s) { s.effect.contactFlags = 0x04; }, true},
        {"previous motion", [](DisplayHashScene& s) { s.effect.previousMotionId = 9; }, true},
        {"animation speed", [](DisplayHashScene& s) { s.effect.animationSpeed = 2.0f; }, true},
        {"scale", [](DisplayHashScene& s) { s.shot.scale.y = 2.0f; }, true},
        {"frame events", [](DisplayHashScene& s) { s.effect.frameEvents.soundNumber = 3; }, true},
        {"the bound asset", [](DisplayHashScene& s) { s.shot.boundAssetIndex = 5; }, true},
        {"a shot's scene flags", [](DisplayHashScene& s) { s.shot.sceneFlags = 0; }, true},
        // An effect's scene comes from files each peer loads itself: its flags stay out with it.
        {"an effect's scene flags", [](DisplayHashScene& s) { s.effect.sceneFlags = 2; }, false},
        {"colour", [](DisplayHashScene& s) { s.shot.colour[3] = 0.5f; }, false},
        {"user word", [](DisplayHashScene& s) { s.effect.userWord = 4; }, false},
        {"texture filter", [](DisplayHashScene& s) { s.shot.textureFilter = 0; }, false},
        {"trail accumulator", [](DisplayHashScene& s) { s.shot.trailAccumulator = 1.0f; }, false},
        {"trail switches", [](DisplayHashScene& s) { s.shot.trail1WasOn = 1; }, false},
        {"a trail snapshot", [](DisplayHashScene& s) { s.effect.trail1.snapshots[0].size = 2.0f; },
         false},
        {"the rim colour", [](DisplayHashScene& s) { s.effect.auraRim.colour[3] = 1.0f; }, false},
        {"the node transform", [](DisplayHashScene& s) { s.shot.nodePosition.x = 3.0f; }, false},
        {"the first generator", [](DisplayHashScene&) { firstGlobalRandom().nextInt(); }, false},
    };
    // This scene stays alive during the loop, so the others lie at different addresses. A hash
    // that took in a pointer would already fail the first check of a case.
    auto unchangedScene = std::make_unique<DisplayHashScene>();
    const std::uint64_t unchanged = hashOf(*unchangedScene);
    for (const Case& c : cases) {
        auto scene = std::make_unique<DisplayHashScene>();
        // Without this check a difference found after the change could also come from the
        // construction of the scene.
        EXPECT_EQ(hashOf(*scene), unchanged) << c.name << ": the same scene first";
        c.change(*scene);
        // The comparison works both ways: a logic field that leaves the hash alone fails just as a
        // visual one that moves it.
        EXPECT_EQ(hashOf(*scene) != unchanged, c.changesHash) << c.name;
    }
}

} // namespace display_determinism_tests
