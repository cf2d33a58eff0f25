// The fighter's owned effects with the spawn recorder and a test spawner in the effect
// factory's status-mark entry: the pairs, the count running out, an effect never ended twice,
// clearing; and the lookups of the shots and effects the units keep.
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/camera_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/spawn_recorder.h"

namespace owned_tests {

// The camera lives at namespace scope because the access lambda in SetUp captures nothing and has
// to reach it by name. TearDown sets it to null, so no camera outlives its test.
RRef<RCameraNode> ownedCamera;

// Installed as the factory's status-mark entry, this makes a real effect object, so the tests can
// follow the handle in a slot and read the effect's fade fields. Note the order: the name comes
// before the request in the call it forwards to.
LEffect* ownedTestStatusMark(std::uint32_t* handleOut, EffectSpawnRequest& request,
                             const char* name) {
    return createEffectObject(handleOut, name, request);
}

// Resolves in two stages, handle to object and object to effect. The tests assert the result
// before using it.
LEffect* ownedEffectOf(std::uint32_t handle) {
    return LObject::asEffect(objectFromHandle(handle));
}

// Each test gets a fighter of its own, a fixed camera for the in-view question, a status-mark
// spawner that makes effects, and a recorder of the spawn requests. The tests then call the
// fighter's owned-effect methods directly and run no battle steps, so counts and fades change only
// through those calls.
class OwnedEffectsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The whole access block is kept and a copy is changed, so the camera is the one entry
        // that differs during the test and TearDown can put everything back.
        savedAccess = battleAppAccess();
        BattleAppAccess access = savedAccess;
        ownedCamera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        ownedCamera->setPosition(Vec3{0.0f, 2.0f, 10.0f});
        ownedCamera->setTargetPoint(Vec3{0.0f, 2.0f, 0.0f});
        ownedCamera->setViewportSize(1280, 720);
        access.middleWorldCamera = [] { return ownedCamera; };
        setBattleAppAccess(access);
        EffectSpawnerTable table;
        table.statusMark = &ownedTestStatusMark;
        setEffectSpawners(table);
        // The recorder is optional so that its lifetime can start after the base set-up and end
        // before the base tear-down, rather than follow the fixture object's.
        recorder.emplace();
        const std::uint32_t handle = objects().create(4, "fighter", nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr);
        fighter = LObject::asCharacter(objectFromHandle(handle));
        ASSERT_TRUE(fighter);
    }
    // The access block goes back before the camera is released, so at no point does the installed
    // lambda hand out a null camera.
    void TearDown() override {
        recorder.reset();
        setEffectSpawners({});
        setBattleAppAccess(savedAccess);
        ownedCamera = nullptr;
        BattleTest::TearDown();
    }

    // Reads the slot at the moment of the call. A test that wants to watch an effect across a
    // restart must take the pointer first.
    LEffect* slotEffect(int slot) { return ownedEffectOf(fighter->ownedEffects[slot]); }

    BattleAppAccess savedAccess;
    std::optional<SpawnRecorder> recorder;
    LCharacter* fighter = nullptr;
};

// The argument is a bit mask in which bit n names slot n: 0x10 is slot 4 and 0x20 is slot 5. These
// two exclude each other, so starting one fades the other over 20 steps, zeroes its timer and
// replaces its bit in speedBuffFlags.
TEST_F(OwnedEffectsTest, StartingASlotSpawnsItsMarkAndEndsItsPair) {
    fighter->position = Vec3{1.5f, 0.0f, 0.0f};
    fighter->facingFlags = LCharacter::FACING_LEFT;
    fighter->startOwnedEffects(0x10, 90); // slot 4
    ASSERT_EQ(recorder->spawns().size(), 1u);
    EXPECT_EQ(recorder->spawns()[0].id, 254);
    EXPECT_EQ(recorder->spawns()[0].effect.lifetime, 90);
    EXPECT_EQ(recorder->spawns()[0].effect.facingLeft, 1);
    EXPECT_FLOAT_EQ(recorder->spawns()[0].effect.position.x, 1.5f);
    LEffect* fast = slotEffect(4);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fighter->speedBuffFlags, 0x10);
    EXPECT_EQ(fighter->ownedEffectTimers[4], 90);

    fighter->startOwnedEffects(0x20, 60); // slot 5 ends slot 4
    EXPECT_EQ(recorder->spawns().back().id, 255);
    EXPECT_EQ(fast->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(fast->fadeLength, 20);
    EXPECT_EQ(fighter->speedBuffFlags, 0x20);
    EXPECT_EQ(fighter->ownedEffectTimers[4], 0);
    LEffect* slow = slotEffect(5);
    ASSERT_TRUE(slow);

    fighter->startOwnedEffects(0x10, 30); // and slot 4 ends slot 5 again
    EXPECT_EQ(slow->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(fighter->speedBuffFlags, 0x10);

    // Restarting a running slot fades its own effect over 10 steps.
    LEffect* running = slotEffect(4);
    // The pointer was taken before the restart, so the fade length below is that of the old
    // effect, whatever the slot names by then.
    ASSERT_TRUE(running);
    fighter->startOwnedEffects(0x10, 30);
    EXPECT_EQ(running->fadeLength, 10);
}

// With a count of 3, two ticks leave the effect running and the third one ends it. The effect
// itself is not stepped here, so fadeCount still shows the full 20.
TEST_F(OwnedEffectsTest, ACountReachingZeroFadesItsEffectOverTwentySteps) {
    fighter->startOwnedEffects(0x01, 3);
    LEffect* effect = slotEffect(0);
    ASSERT_TRUE(effect);
    // The ids do not follow the slot numbers: slot 0 has mark 256, while slots 4 and 5 have 254
    // and 255.
    EXPECT_EQ(recorder->spawns()[0].id, 256);
    fighter->tickOwnedEffects();
    fighter->tickOwnedEffects();
    EXPECT_NE(effect->endMode, LEffect::END_MODE_FADING);
    fighter->tickOwnedEffects();
    EXPECT_EQ(effect->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(effect->fadeCount, 20);
}

// Clearing must empty the slots without restarting a fade in progress. The two effects therefore
// get fade values that a fresh 20-step fade would overwrite.
TEST_F(OwnedEffectsTest, AnEffectAlreadyFadingOrGoneIsNotEndedAgain) {
    fighter->startOwnedEffects(0x03, 50); // slot 1 ends slot 0 as it starts
    LEffect* first = slotEffect(0);
    LEffect* second = slotEffect(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->fadeLength, 20);
    // A new fade would set this count again, so a 7 that survives the clear proves that none was
    // started.
    first->fadeCount = 7; // part-way through its fade
    second->startFadeOut(5);
    fighter->clearOwnedEffects();
    EXPECT_EQ(first->fadeCount, 7) << "a fading effect keeps its fade";
    EXPECT_EQ(second->fadeLength, 5);
    EXPECT_EQ(fighter->speedBuffFlags, 0);
    for (int slot = 0; slot < LCharacter::OWNED_EFFECT_COUNT; ++slot) {
        EXPECT_EQ(fighter->ownedEffects[slot], 0u);
        EXPECT_EQ(fighter->ownedEffectTimers[slot], 0);
    }

    // A dead effect is left alone (its handle still names it until removal).
    fighter->startOwnedEffects(0x04, 50);
    LEffect* dead = slotEffect(2);
    ASSERT_TRUE(dead);
    dead->kill();
    fighter->endOwnedEffects(0x04);
    EXPECT_NE(dead->endMode, LEffect::END_MODE_FADING);
}

// The result is a yes or no: true means the slot is free to shoot again. A live shot blocks it
// while the camera sees it. Once off view it frees the slot, yet ownedShot still finds it, as case
// 2 shows.
TEST_F(OwnedEffectsTest, OwnedShotDistanceIsTrueUnlessALiveShotIsInView) {
    const std::uint32_t inView =
        objects().create(5, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::uint32_t offView =
        objects().create(5, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::uint32_t dead =
        objects().create(5, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(inView && offView && dead);
    // The camera looks along x = 0 from 10 units away, so x = 100 is far outside its picture.
    LObject::asShot(objectFromHandle(offView))->position.x = 100.0f;
    objectFromHandle(dead)->kill();
    fighter->ownedShots[1] = inView;
    fighter->ownedShots[2] = offView;
    fighter->ownedShots[3] = dead;
    fighter->ownedShots[4] = fighter->handle; // a handle that names no shot
    struct Case {
        int index;
        bool free;
        bool hasShot;
    } cases[] = {{0, true, false}, {1, false, true},  {2, true, true},  {3, true, false},
                 {4, true, false}, {-1, true, false}, {16, true, false}};
    // Index 0 was never filled, and -1 and 16 lie outside the table. All three must read as free
    // with no shot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(fighter->ownedShotDistance(c.index), c.free);
        EXPECT_EQ(fighter->ownedShot(c.index) != nullptr, c.hasShot);
    }

    // The lookup needs a handle that names a real effect. Entry 7 gets it, and its unfilled
    // neighbour 8 must still give null.
    const std::uint32_t effect = spawnEffectAt(254, fighter->handle, 0, Vec3{}, 0, 10, 0.0f);
    ASSERT_NE(effect, 0u);
    fighter->ownedEffectList[7] = effect;
    EXPECT_EQ(fighter->ownedEffect(7), ownedEffectOf(effect));
    EXPECT_EQ(fighter->ownedEffect(0), nullptr);
    EXPECT_EQ(fighter->ownedEffect(8), nullptr);
}

} // namespace owned_tests
