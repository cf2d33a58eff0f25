// The spawner frame on the units' side: the fillers merged into both tables (an entry filled
// twice stops the process), the launch effect a shot carries, child shots and the contact relay
// to a parent that may already be gone, and a volley of launching shots with children hashed
// step by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/state_hasher.h"
#include "game/characters/character_units.h"
#include "game/characters/shots/mavik_yessa.h"
#include "game/characters/shots/spawn_frame.h"
#include "game/characters/snerravel/snerravel.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/support/battle/seeded_generators.h"

namespace spawn_frame_tests {
namespace {

// The shot id the launching spawner's child is made with (its entry: the plain test shot).
constexpr std::int32_t CHILD_SHOT_ID = 1;
// The launching spawner's entry serves 2 (no launch effect in its row) and 14 (launch 122).
constexpr std::int32_t SHOT_WITHOUT_LAUNCH = 2;
constexpr std::int32_t SHOT_WITH_LAUNCH = 14;
constexpr std::int32_t LAUNCH_EFFECT_OF_14 = 122;

// The child's contact handler: what it touched goes to its parent first, then the default.
void frameChildContact(LShot* shot) {
    relayContactToParent(shot);
    LShot::onClash(shot);
}

// A shot of the common shape with the launch effect (step 6) and one child shot in slot 0,
// 0.5 ahead of it, relaying its contacts to it.
LShot* frameLaunchingShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = testPlainShot(handleOut, request);
    if (!shot)
        return nullptr;
    attachLaunchEffect(shot);
    ShotSpawnRequest childRequest;
    ShotSpawnRequest::copy(childRequest, request);
    childRequest.shotId = CHILD_SHOT_ID;
    childRequest.ownerHandle = shot->handle;
    childRequest.launchEffectId = 0;
    childRequest.position.x += request.facingLeft ? -0.5f : 0.5f;
    shot->links[0] = spawnShot(&childRequest);
    if (LShot* child = LShot::childShot(shot, 0)) {
        child->spawnerLink = shot->handle;
        child->onContact = &frameChildContact;
    }
    return shot;
}

class SpawnFrameTest : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        m_tables.emplace();
        ShotSpawnerTable table;
        table.kokuryuha = &frameLaunchingShot;
        table.magicCircle = &testPlainShot;
        setShotSpawners(table);
    }
    void TearDown() override {
        m_tables.reset();
        ShotTest::TearDown();
    }

    LShot* spawn(std::int32_t id, const Vec3& at, std::uint8_t facingLeft = 0,
                 std::uint32_t owner = 0) {
        ShotSpawnRequest request;
        request.shotId = id;
        request.position = at;
        request.facingLeft = facingLeft;
        request.ownerHandle = owner;
        return shotOf(spawnShot(&request));
    }

    std::int32_t listedEffects() {
        std::int32_t count = 0;
        for (const std::uint32_t handle : objects().objectList)
            count += LObject::asEffect(objectFromHandle(handle)) ? 1 : 0;
        return count;
    }

private:
    std::optional<SavedSpawnerTables> m_tables;
};

// Fillers of the tests' own.
void fillMagicCircle(ShotSpawnerTable& table) {
    table.magicCircle = &testPlainShot;
}
void fillNamed(ShotSpawnerTable& table) {
    table.named = [](std::uint32_t* handleOut, ShotSpawnRequest& request, const char*) {
        return testPlainShot(handleOut, request);
    };
}
void fillNamedAndHidden(ShotSpawnerTable& table) {
    fillNamed(table);
    table.hidden = &testPlainShot;
}
LEffect* testNamedEffect(std::uint32_t* handleOut, EffectSpawnRequest& request, const char*) {
    return testEffectIdRewritingEffect(handleOut, request);
}
void fillLinkDownDef(EffectSpawnerTable& table) {
    table.linkDownDef = &testEffectIdRewritingEffect;
}

TEST_F(SpawnFrameTest, FillersAreMergedEntryByEntry) {
    const ShotSpawnerFiller shotFillers[] = {&fillMagicCircle, &fillNamed};
    const ShotSpawnerTable shots = collectShotSpawners(shotFillers);
    EXPECT_EQ(shots.magicCircle, &testPlainShot);
    EXPECT_NE(shots.named, nullptr);
    EXPECT_EQ(shots.hidden, nullptr);
    const EffectSpawnerFiller effectFillers[] = {&fillLinkDownDef};
    EXPECT_EQ(collectEffectSpawners(effectFillers).linkDownDef, &testEffectIdRewritingEffect);

    // The application's install: the units' entries, none of what was there before.
    ShotSpawnerTable stale;
    stale.yessaHappoSyuriken = &testPlainShot;
    setShotSpawners(stale);
    EffectSpawnerTable staleEffects;
    staleEffects.yessaExStop = &testNamedEffect;
    setEffectSpawners(staleEffects);
    installCharacterUnitSpawners();
    ShotSpawnerTable expected;
    snerravelFillShotSpawners(expected);
    EXPECT_EQ(shotSpawners().snerravelShotUpdate, expected.snerravelShotUpdate);
    EXPECT_EQ(shotSpawners().snerravelShotDraw, expected.snerravelShotDraw);
    EXPECT_EQ(shotSpawners().yessaHappoSyuriken, &spawnYessaHappoSyurikenShot);
    EXPECT_EQ(effectSpawners().yessaExStop, &yessaExStopEffectSpawn);
}

using SpawnFrameDeathTest = SpawnFrameTest;

TEST_F(SpawnFrameDeathTest, AnEntryFilledByTwoFillersStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ShotSpawnerFiller twice[] = {&fillMagicCircle, &fillNamed, &fillNamedAndHidden};
    EXPECT_DEATH(collectShotSpawners(twice), "entry named of the shot spawner table");
    const EffectSpawnerFiller effectsTwice[] = {&fillLinkDownDef, &fillLinkDownDef};
    EXPECT_DEATH(collectEffectSpawners(effectsTwice), "entry linkDownDef of the effect spawner");
}

TEST_F(SpawnFrameTest, ALaunchEffectIsSpawnedUnderTheShotWhenItsRowNamesOne) {
    LShot* shot = spawn(SHOT_WITH_LAUNCH, Vec3{2.0f, 1.0f, 0.5f}, 1);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->launchEffectId, LAUNCH_EFFECT_OF_14);
    LEffect* launch = LObject::asEffect(objectFromHandle(shot->linkedEffect));
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->effectId, LAUNCH_EFFECT_OF_14);
    EXPECT_EQ(launch->position.x, 2.0f);
    EXPECT_EQ(launch->position.y, -0.1f);
    EXPECT_EQ(launch->position.z, 0.5f);
    EXPECT_EQ(launch->ownerHandle, shot->handle);
    EXPECT_EQ(launch->lifetime, 21600);
    EXPECT_TRUE(launch->displayParams.mirrorX()) << "the request's facing";
    EXPECT_EQ(listedEffects(), 1);

    LShot* plain = spawn(SHOT_WITHOUT_LAUNCH, Vec3{});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->linkedEffect, 0u);
    EXPECT_EQ(listedEffects(), 1) << "no launch effect without an id";
}

TEST_F(SpawnFrameTest, AChildRelaysItsContactsToALiveParentOnly) {
    LCharacter* target = makeFighter(1, true);
    ASSERT_TRUE(target);
    LShot* parent = spawn(SHOT_WITHOUT_LAUNCH, Vec3{1.0f, 1.0f, 0.0f});
    ASSERT_TRUE(parent);
    LShot* child = LShot::childShot(parent, 0);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->position.x, 1.5f);
    EXPECT_EQ(child->spawnerLink, parent->handle);
    EXPECT_EQ(LShot::childShot(parent, 1), nullptr);
    EXPECT_EQ(LShot::childShot(parent, 4), nullptr);
    EXPECT_EQ(LShot::childShot(parent, -1), nullptr);

    // A contact of the child reaches the parent through its hit handler.
    objects().update();
    child->damagedTarget = target->handle;
    child->guardedTarget = target->handle;
    LShot::onHit(child);
    EXPECT_EQ(parent->damagedTarget, target->handle);
    EXPECT_EQ(parent->guardedTarget, target->handle);
    EXPECT_EQ(parent->clashPartner, 0u);
    EXPECT_EQ(child->lifeState, LObject::LIFE_FINISHED) << "its one hit was used";
    EXPECT_EQ(LShot::childShot(parent, 0), child) << "ending, not yet dead";
    killObject(child);
    EXPECT_EQ(LShot::childShot(parent, 0), nullptr) << "dead";
    objects().removeDeadObjects();

    // A parent removed before its child: the child's relay finds nothing, and a shot made in the
    // parent's slot afterwards receives nothing either.
    LShot* burst = spawn(SHOT_WITHOUT_LAUNCH, Vec3{-1.0f, 1.0f, 0.0f});
    ASSERT_TRUE(burst);
    LShot* arrow = LShot::childShot(burst, 0);
    ASSERT_TRUE(arrow);
    const std::uint32_t burstHandle = burst->handle;
    killObject(burst);
    objects().removeDeadObjects();
    ASSERT_EQ(objectFromHandle(burstHandle), nullptr);
    LShot* successor = makeShot(ShotSpawnRequest{});
    ASSERT_TRUE(successor);
    ASSERT_EQ(successor->handle & 0xFFFu, burstHandle & 0xFFFu) << "the parent's slot again";
    arrow->damagedTarget = target->handle;
    arrow->clashPartner = target->handle;
    relayContactToParent(arrow);
    EXPECT_EQ(successor->damagedTarget, 0u);
    EXPECT_EQ(successor->clashPartner, 0u);
    relayContactToParent(nullptr);
}

TEST_F(SpawnFrameTest, AShotMadeInTheTablesLastSlotGetsNoChildren) {
    std::int32_t free = 0;
    for (std::uint32_t handle = 1; handle != 0; ++free)
        handle = objects().create(OBJTYPE_OBJECT, "filler", nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
    // The table is full: nothing is made.
    EXPECT_EQ(spawn(SHOT_WITH_LAUNCH, Vec3{}), nullptr);
    // One slot free: the shot takes it, its launch effect and its child are refused.
    for (const std::uint32_t handle : objects().objectList) {
        if (LObject* filler = objectFromHandle(handle)) {
            killObject(filler);
            break;
        }
    }
    objects().removeDeadObjects();
    LShot* shot = spawn(SHOT_WITH_LAUNCH, Vec3{});
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->linkedEffect, 0u);
    EXPECT_EQ(shot->links[0], 0u);
    EXPECT_EQ(LShot::childShot(shot, 0), nullptr);
}

// A volley of launching shots with children from two fighters: contacts written into the
// children (relayed to their parents), some shots finished early (their launch effects fade),
// the rest flying out their range; hashed after every step. From perturbAt on (-1 never) the
// first live launch effect gets a child handle written once; perturbedAt answers the step.
std::vector<std::uint64_t> runLaunchVolley(ObjectManager& objects, int perturbAt,
                                           int* perturbedAt) {
    constexpr int STEPS = 200;
    objects.resetForBattle();
    resetCollisionWorld();
    SeededGenerators generators({9, 8, 7, 6}, {0x1234, RANDOM_SEED_X, RANDOM_SEED_Y, 3});
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint32_t> parents;
    std::uint32_t fighterHandles[2] = {};
    for (int side = 0; side < 2; ++side) {
        fighterHandles[side] = objects.create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(fighterHandles[side]));
        fighter->side = static_cast<std::uint8_t>(side);
        fighter->team = static_cast<std::int16_t>(side + 1);
        fighter->position = Vec3{side == 0 ? -3.0f : 3.0f, 0.0f, 0.0f};
        fighter->facingFlags = side == 0 ? 0 : LCharacter::FACING_LEFT;
    }
    for (int step = 0; step < STEPS; ++step) {
        if (step % 7 == 0) {
            const int side = step / 14 % 2;
            const LCharacter* shooter =
                LObject::asCharacter(objectFromHandle(fighterHandles[side]));
            ShotSpawnRequest request;
            request.shotId = step % 3 == 0 ? SHOT_WITHOUT_LAUNCH : SHOT_WITH_LAUNCH;
            request.ownerHandle = shooter->handle;
            request.facingLeft = static_cast<std::uint8_t>(side);
            request.position = Vec3{shooter->position.x, 1.0f + 0.1f * (step % 5), 0.0f};
            request.angle = static_cast<float>(randomIndex(20));
            request.speed = 0.05f + 0.2f * randomFloat();
            request.maxSpeed = 0.3f;
            request.acceleration = 0.01f;
            request.range = 3.0f + static_cast<float>(step % 4);
            parents.push_back(spawnShot(&request));
        }
        objects.update();
        for (std::size_t i = 0; i < parents.size(); ++i) {
            LShot* parent = shotOf(parents[i]);
            if (!parent)
                continue;
            if (LShot* child = LShot::childShot(parent, 0);
                child && (step + static_cast<int>(i)) % 6 == 0)
                child->damagedTarget = fighterHandles[1 - i % 2];
            if ((step + static_cast<int>(i)) % 23 == 0)
                LShot::finish(parent);
        }
        if (perturbAt >= 0 && step >= perturbAt && *perturbedAt < 0) {
            for (const std::uint32_t handle : parents) {
                const LShot* parent = shotOf(handle);
                LEffect* launch =
                    parent ? LObject::asEffect(objectFromHandle(parent->linkedEffect)) : nullptr;
                if (launch) {
                    launch->children[2] = parent->handle;
                    *perturbedAt = step;
                    break;
                }
            }
        }
        runCollisionPass();
        objects.postUpdate();
        StateHasher hasher;
        hashes.push_back(hashBattleState(hasher, &objects));
    }
    return hashes;
}

TEST_F(SpawnFrameTest, AVolleyWithLaunchEffectsAndChildrenHashesTheSameTwice) {
    int unused = -1;
    const std::vector<std::uint64_t> first = runLaunchVolley(objects(), -1, &unused);
    const std::vector<std::uint64_t> second = runLaunchVolley(objects(), -1, &unused);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "step " << i;

    int perturbedAt = -1;
    const std::vector<std::uint64_t> changed = runLaunchVolley(objects(), 40, &perturbedAt);
    ASSERT_GE(perturbedAt, 40);
    ASSERT_LT(perturbedAt, static_cast<int>(first.size()));
    for (int i = 0; i < perturbedAt; ++i)
        EXPECT_EQ(first[i], changed[i]) << i;
    EXPECT_NE(first[perturbedAt], changed[perturbedAt]) << "an effect's child handle is hashed";
}

} // namespace
} // namespace spawn_frame_tests
