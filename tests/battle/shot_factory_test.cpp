// The shot factory: which ids make what, the table's effect ids and sounds, nothing for a unit's
// id whose spawner is not filled, the filled spawners, the factory's own shots, and the common
// steps every shot gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/call_log.h"
#include "game/battle/effect_loader.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/support/battle/sound_recorder.h"

namespace {

// What the fake spawners saw.
struct FactorySpawnerSeen {
    int calls = 0;
    std::string name;
    ShotSpawnRequest request;
};
// The fakes are free functions with no test instance to write to, so what they see goes here. The
// fixture's SetUp clears it for each test; within a test the count adds up over all spawns.
FactorySpawnerSeen factorySeen;

// Shared body of the two fakes that succeed. It records the call, then makes a real object named
// "fake", so a test can tell from the name that the shot came through the table entry. The handle
// is written out whether or not a shot was found for it.
LShot* factoryMakeShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    ++factorySeen.calls;
    factorySeen.name = name ? name : "";
    // The request is copied during the call, so later checks see the values the factory had
    // written by then.
    ShotSpawnRequest::copy(factorySeen.request, request);
    const RRef<ObjectManager> manager = battleObjectManager();
    const std::uint32_t handle = manager->create(OBJTYPE_SHOT, "fake", &LShot::update, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
    LShot* shot = shotOf(handle);
    // A full object table makes create answer 0. There is then no shot to initialise, and the
    // caller gets a null shot.
    if (shot)
        LShot::init(shot, request);
    *handleOut = handle;
    return shot;
}

LShot* factoryNamedSpawner(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    return factoryMakeShot(handleOut, request, name);
}

// Entries of this shape are not given a name, so the recorded name becomes an empty string.
LShot* factoryPlainSpawner(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return factoryMakeShot(handleOut, request, nullptr);
}

// Stands for an entry that is filled but produces no shot. It only counts the call, which proves
// that the factory reached it, and leaves the recorded name and request as they were.
LShot* factoryFailingSpawner(std::uint32_t* handleOut, ShotSpawnRequest&) {
    ++factorySeen.calls;
    *handleOut = 0;
    return nullptr;
}

// The movers and the draw function do nothing. The tests hand their addresses to the table and
// compare them with the callbacks found on the finished shot.
void factoryGarnUpdate(LShot*) {}
void factoryGarnUpdateAlt(LShot*) {}
void factorySnerravelUpdate(LShot*) {}
void factorySnerravelDraw(LDisplay*) {}

class ShotFactoryTest : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        factorySeen = FactorySpawnerSeen{};
    }

    // Counts the non-zero handles in the manager's list. This catches an object left behind by a
    // spawn that answered 0, which the returned handle alone would not show.
    std::int32_t listedObjects() {
        std::int32_t count = 0;
        for (const std::uint32_t handle : battle().objects().objectList)
            count += handle != 0 ? 1 : 0;
        return count;
    }

    // Spawns a shot of the given id from a private copy of the base request. What the factory
    // writes into the request lands in that copy, so a test can use one base for several spawns
    // and still find its own values in it.
    std::uint32_t spawn(std::int32_t id, const ShotSpawnRequest& base = ShotSpawnRequest{}) {
        ShotSpawnRequest request;
        ShotSpawnRequest::copy(request, base);
        // The id is set after the copy, which would otherwise overwrite it with the id of the
        // base.
        request.shotId = id;
        return spawnShot(&request);
    }
};

TEST_F(ShotFactoryTest, IdsWithoutAShotMakeNothing) {
    SoundRecorder sounds;
    EXPECT_EQ(spawnShot(nullptr), 0u);
    // The list takes gaps between the known ids as well as values beyond both ends: -1 and 0
    // below, 76 and 1000 above.
    for (const std::int32_t id : {0, 8, 9, 10, 11, 12, 16, 33, 46, 76, -1, 1000}) {
        EXPECT_EQ(spawn(id), 0u) << id;
    }
    EXPECT_EQ(listedObjects(), 0);
    EXPECT_TRUE(sounds.calls().empty());
}

TEST_F(ShotFactoryTest, AnUnfilledSpawnerMakesNothingButTheTableSoundStillPlays) {
    struct Case {
        std::int32_t id;
        std::vector<std::string> sounds;
    };
    // 18, 40 and 64 had a stand-in until their kinds were built.
    const Case cases[] = {{14, {"playSe(91,0)"}}, {2, {}},  {28, {"playSe(62,0)"}}, {75, {}},
                          {18, {}},               {40, {}}, {64, {}}};
    for (const Case& c : cases) {
        // A new recorder for each case keeps the sounds of earlier ids out of the comparison.
        SoundRecorder sounds;
        EXPECT_EQ(spawn(c.id), 0u) << c.id;
        EXPECT_EQ(sounds.texts(), c.sounds) << c.id;
    }
    EXPECT_EQ(listedObjects(), 0);
    // A filled spawner that makes nothing: 0, and the sound all the same.
    ShotSpawnerTable table;
    // This is the entry that shot 14 goes through, so the single recorded call shows that the
    // spawner ran and the 0 is its own answer.
    table.kokuryuha = &factoryFailingSpawner;
    setShotSpawners(table);
    SoundRecorder sounds;
    EXPECT_EQ(spawn(14), 0u);
    EXPECT_EQ(factorySeen.calls, 1);
    EXPECT_EQ(sounds.texts(), std::vector<std::string>{"playSe(91,0)"});
}

// An empty entry makes no shot (no id keeps a stand-in); a filled one is handed the factory's
// written copy of the request.
TEST_F(ShotFactoryTest, AnEmptyEntryMakesNothingAndAFilledOneIsHandedTheWrittenRequest) {
    // With every entry left empty, ids 64 and 18 must answer 0 and leave no object in the list.
    setShotSpawners(ShotSpawnerTable{});
    EXPECT_EQ(spawn(64), 0u);
    EXPECT_EQ(spawn(18), 0u);
    EXPECT_EQ(listedObjects(), 0);

    ShotSpawnerTable table;
    table.named = &factoryNamedSpawner;
    table.hidden = &factoryPlainSpawner;
    setShotSpawners(table);

    ShotSpawnRequest request;
    // 50 and 51 are the caller's own effect ids. Shot 18 replaces them with 126 and 127, while
    // shot 7 further down clears the first and keeps the second, so each outcome can be told from
    // the others.
    request.sceneEffectId = 50;
    request.endEffectId = 51;
    const std::uint32_t handle = spawn(18, request);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(factorySeen.calls, 1);
    EXPECT_EQ(factorySeen.name, "SHOTID_ARROW01");
    EXPECT_EQ(factorySeen.request.sceneEffectId, 126);
    EXPECT_EQ(factorySeen.request.endEffectId, 127);
    EXPECT_EQ(factorySeen.request.launchEffectId, 128);
    EXPECT_STREQ(shotOf(handle)->name, "fake");
    EXPECT_EQ(shotOf(handle)->onMove, nullptr) << "nothing but the entry's own settings";

    // The same entry serves the other ids of the spawner, with their names.
    ASSERT_NE(spawn(63), 0u);
    EXPECT_EQ(factorySeen.name, "SHOTID_YESSA_BO_SYURIKEN");
    EXPECT_EQ(factorySeen.request.sceneEffectId, 192);
    EXPECT_EQ(factorySeen.request.endEffectId, 193);

    // Shot 7 takes the request's scene id away.
    const std::uint32_t hidden = spawn(7, request);
    // The base request still holds 50 and 51, because the spawn of shot 18 changed only its copy.
    // The scene id of 0 is therefore the factory's work for shot 7, and the end id of 51 came
    // through unchanged.
    ASSERT_NE(hidden, 0u);
    EXPECT_EQ(factorySeen.request.sceneEffectId, 0);
    EXPECT_EQ(shotOf(hidden)->sceneEffectId, 0);
    EXPECT_EQ(shotOf(hidden)->endEffectId, 51);
}

TEST_F(ShotFactoryTest, EveryShotGetsTheCommonSteps) {
    LCharacter* fighter = makeFighter(1, false);
    LCharacter* other = makeFighter(0, false);
    ASSERT_TRUE(fighter && other);
    // The two fighters carry different pairs, 120 with 33 and 200 with 44, so the pair on a shot
    // shows which of them it was taken from.
    fighter->actionId = 120;
    fighter->attackSerial = 33;
    other->actionId = 200;
    other->attackSerial = 44;
    ShotSpawnRequest request;
    request.ownerHandle = fighter->handle;
    request.position = Vec3{2.0f, 3.0f, 0.5f};
    request.trailEffectId = 9;
    request.spawnerParam = 3;
    // The named shots' entry made as the kinds make theirs (beginShotSpawn, here the tests' own).
    ShotSpawnerTable table;
    table.named = &testNamedPlainShot;
    setShotSpawners(table);

    LShot* shot = shotOf(spawn(20, request));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->shotId, 20);
    EXPECT_EQ(shot->ownerHandle, fighter->handle);
    EXPECT_EQ(shot->team, fighter->team);
    EXPECT_EQ(shot->spawnTeam, fighter->spawnTeam);
    EXPECT_EQ(shot->ownerActionId, 120);
    EXPECT_EQ(shot->ownerAttackSerial, 33);
    EXPECT_EQ(shot->position.x, 2.0f);
    // A new shot starts with its previous position equal to its current one.
    EXPECT_EQ(shot->previousPosition.y, 3.0f);
    EXPECT_EQ(shot->trailEffectId, 9);
    EXPECT_EQ(shot->keptOwnerHandle, 0u) << "kept only with keepOwner";
    ASSERT_TRUE(shot->mainNode);
    EXPECT_EQ(shot->mainNode->sortBias(), -4);
    EXPECT_TRUE(shot->mainNode->hasFlags(RNode::FLAG_BIT7));

    request.keepOwner = 1;
    // With a separate action owner the pair comes from that object, here 200 and 44, while the
    // kept handle still names the fighter in ownerHandle.
    request.actionOwnerHandle = other->handle;
    LShot* kept = shotOf(spawn(20, request));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->keptOwnerHandle, fighter->handle);
    EXPECT_EQ(kept->ownerActionId, 200);
    EXPECT_EQ(kept->ownerAttackSerial, 44);
}

TEST_F(ShotFactoryTest, ASceneIdOfTheEffectTableAttachesThatScene) {
    const RRef<EffectLoader> loader = battle().app().effectLoader();
    ASSERT_TRUE(loader);
    // 126 is the scene id that the factory writes for shot 18, so this entry is the one the spawn
    // looks up.
    loader->entry(126).scene = RRef<RNode>(new RSceneNode);
    ShotSpawnerTable table;
    table.named = &testNamedPlainShot;
    // This entry's signature has no name parameter, so the lambda supplies one for the shared test
    // spawner.
    table.iceDart = [](std::uint32_t* handleOut, ShotSpawnRequest& request) {
        return testNamedPlainShot(handleOut, request, "dart");
    };
    setShotSpawners(table);
    ShotSpawnRequest request;
    request.position = Vec3{1.0f, 2.0f, 0.0f};
    request.facingLeft = 1;
    request.angle = 30.0f;
    LShot* shot = shotOf(spawn(18, request));
    ASSERT_TRUE(shot);
    ASSERT_TRUE(shot->attachedScene);
    EXPECT_EQ(shot->attachedScene->parent().get(), ShotAppOverrides::sceneRoot.get());
    EXPECT_TRUE(shot->displayParams.mirrorX());
    EXPECT_EQ(shot->sceneFlags, LShot::SCENE_FRESH);
    EXPECT_NEAR(shot->attachedScene->position().x, 1.0f, 1e-6f);
    // The rotation is the request's angle in radians, 30 degrees being about 0.5236. It is not
    // turned to 150 for the left-facing shot; the facing shows in the mirror flag instead.
    EXPECT_NEAR(shot->attachedScene->rotation().z, 30.0f * 0.017453292f, 1e-5f);
    loader->entry(126).scene = nullptr;

    // Shot 40's scene id lies above the table: none is attached, the id is kept.
    LShot* dart = shotOf(spawn(40, request));
    ASSERT_TRUE(dart);
    EXPECT_EQ(dart->sceneEffectId, 243);
    EXPECT_FALSE(dart->attachedScene);
}

TEST_F(ShotFactoryTest, SnerravelBShotsTakeVariantMotionAndMoverById) {
    // The factory makes shots 42 to 45 itself and takes only their callbacks from the table, so no
    // spawner entry is filled here.
    ShotSpawnerTable table;
    table.garnShotUpdate = &factoryGarnUpdate;
    table.garnShotUpdateAlt = &factoryGarnUpdateAlt;
    table.snerravelShotDraw = &factorySnerravelDraw;
    setShotSpawners(table);
    struct Case {
        std::int32_t id;
        std::int32_t spawnerParam;
        std::int16_t variant;
        std::uint16_t motion;
        ShotCallback mover;
        std::int16_t parameter;
    };
    // Shot 45 splits on the low 16 bits of its parameter. With 7 it gets variant 3, motion 3 and
    // the alternative mover, and keeps the 7. 0x10000 has low bits of 0, so it gives the same
    // result as a parameter of 0: variant 4, motion 2 and the usual mover.
    const Case cases[] = {
        {42, 0, 0, 0, &factoryGarnUpdate, 0},
        {43, 0, 1, 0, &factoryGarnUpdate, 0},
        {44, 0, 2, 1, &factoryGarnUpdate, 0},
        {45, 0, 4, 2, &factoryGarnUpdate, 0},
        {45, 7, 3, 3, &factoryGarnUpdateAlt, 7},
        {45, 0x10000, 4, 2, &factoryGarnUpdate, 0}, // only the low 16 bits count
    };
    for (const Case& c : cases) {
        ShotSpawnRequest request;
        request.spawnerParam = c.spawnerParam;
        request.facingLeft = 1;
        LShot* shot = shotOf(spawn(c.id, request));
        ASSERT_TRUE(shot) << c.id;
        EXPECT_STREQ(shot->name, "Shot:Snerravel_") << "names keep 15 characters";
        EXPECT_EQ(shot->spawnerValue16(0), 1) << "the facing";
        EXPECT_EQ(shot->spawnerValue16(1), c.variant) << c.id << " " << c.spawnerParam;
        EXPECT_EQ(shot->spawnerValue16(2), c.parameter);
        EXPECT_EQ(shot->motionId, c.motion);
        EXPECT_EQ(shot->onMove, c.mover);
        // The four scene ids are consecutive, so shot 45 has the first id plus 3.
        EXPECT_EQ(shot->sceneEffectId, SNERRAVEL_B_FIRST_SCENE_ID + (c.id - 42));
        EXPECT_EQ(shot->drawCallback, &factorySnerravelDraw);
        EXPECT_EQ(shot->onFrame, &LShot::applyFrame);
        EXPECT_EQ(shot->onRegisterBoxes, &LShot::registerBoxesFromCharacter);
        EXPECT_EQ(shot->onContact, &noOperation);
        EXPECT_TRUE(shot->displayParams.mirrorX());
        EXPECT_FALSE(shot->attachedScene);
        EXPECT_EQ(shot->range, 3.0f);
    }
}

TEST_F(ShotFactoryTest, SnerravelBBindsAsset23ExactlyForColour6OfTheOwnersSide) {
    LCharacter* left = makeFighter(0, false);
    LCharacter* right = makeFighter(1, true);
    ASSERT_TRUE(left && right);
    struct Case {
        std::int32_t colours[2];
        LCharacter* owner;
        int asset;
    };
    // The colour is looked up for the side of the owner. With colours 6 and 0 the left fighter
    // gives asset 23, but the right one reads the 0 and gives 21. Colours 5 and 7 show that
    // neighbours of 6 do not count, and without an owner even 6 on both sides gives 21.
    const Case cases[] = {{{6, 0}, left, 23},
                          {{6, 0}, right, 21},
                          {{0, 6}, right, 23},
                          {{5, 7}, left, 21},
                          {{6, 6}, nullptr, 21}};
    for (const Case& c : cases) {
        ShotAppOverrides::sideColours[0] = c.colours[0];
        ShotAppOverrides::sideColours[1] = c.colours[1];
        ShotSpawnRequest request;
        request.ownerHandle = c.owner ? c.owner->handle : 0;
        // The log is opened for each case, so exactly one bind of the expected asset is counted.
        CallLog log;
        ASSERT_NE(spawn(43, request), 0u);
        const std::string expected = "LDisplay::bindAnimeData(4," + std::to_string(c.asset) + ",0)";
        EXPECT_EQ(log.count(expected), 1) << c.colours[0] << " " << c.colours[1];
    }
}

TEST_F(ShotFactoryTest, SneraShotsAreDistortionSpritesOfTheirOwnAssets) {
    ShotSpawnerTable table;
    table.snerravelShotUpdate = &factorySnerravelUpdate;
    setShotSpawners(table);
    for (const std::int32_t id : {30, 31}) {
        ShotSpawnRequest request;
        request.scaleX = 2.0f;
        request.scaleY = 0.5f;
        request.facingLeft = 1;
        CallLog log;
        LShot* shot = shotOf(spawn(id, request));
        ASSERT_TRUE(shot) << id;
        EXPECT_STREQ(shot->name, id == 30 ? "Shot:Snera" : "Shot:Snerra");
        EXPECT_EQ(log.count(id == 30 ? "LDisplay::bindAnimeData(4,25,0)"
                                     : "LDisplay::bindAnimeData(4,33,0)"),
                  1);
        EXPECT_EQ(shot->onMove, &factorySnerravelUpdate);
        EXPECT_EQ(shot->drawCallback, &noDrawCallback) << "an unfilled draw is left empty";
        EXPECT_EQ(shot->motionId, 3);
        EXPECT_EQ(shot->scale.x, 2.0f);
        EXPECT_EQ(shot->scale.y, 0.5f);
        EXPECT_EQ(shot->speed, 0.01f);
        EXPECT_EQ(shot->maxSpeed, 0.1f);
        EXPECT_EQ(shot->range, 3.0f);
        EXPECT_TRUE(shot->displayParams.mirrorX());
        EXPECT_EQ(shot->spawnerValue16(0), 1);
        ASSERT_TRUE(shot->effectLayerNode);
        EXPECT_EQ(shot->effectLayerNode->userWord(), 4u);
        EXPECT_EQ(shot->onContact, &noOperation);
        // A contact is the mover's business: the shot stays.
        shot->lifeState = LObject::LIFE_RUNNING;
        // The shot's own handle serves as a non-zero contact target. With noOperation as the
        // contact callback, onHit must leave the shot running.
        shot->guardedTarget = shot->handle;
        LShot::onHit(shot);
        EXPECT_EQ(shot->lifeState, LObject::LIFE_RUNNING);
    }
}

TEST_F(ShotFactoryTest, AFullObjectTableMakesNothing) {
    // Fills the table by creating objects until the manager answers 0, so the test does not depend
    // on its capacity. The fillers need no callbacks because no step is run.
    while (objects().create(OBJTYPE_OBJECT, "filler", nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != 0) {
    }
    SoundRecorder sounds;
    for (const std::int32_t id : {18, 30, 42})
        EXPECT_EQ(spawn(id), 0u) << id;
}

} // namespace
