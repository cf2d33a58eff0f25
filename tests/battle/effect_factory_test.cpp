// The effect factory: which ids make which objects (table rows, special effects, spawners not
// yet installed), their names, lifetimes, motions, nodes and start sounds, the placement and
// turning of the scene, a full object table, and effects whose scene was never built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/call_log.h"
#include "game/battle/effect_factory.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/effect_table.h"
#include "tests/battle/effect_test_support.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"

namespace {

// Rotations are read back in radians while a request's angle is in degrees, so the expected values
// are converted with this: 30 degrees becomes about 0.5236.
constexpr float FACTORY_PI = 3.14159265f;

// What one id should give. The fields after made are compared only when it is true, so the rows of
// refused ids just fill them with zeros. mainNode and scene say whether the effect holds such a
// node, not which one.
struct FactoryCase {
    std::int32_t id;
    bool made;
    const char* name;
    std::int16_t lifetime;
    std::uint16_t motion;
    bool mainNode;
    bool scene;
};

// A spawner that makes its effect as the factory's generic construction does and records the
// name it was given.
std::vector<std::string> factorySpawnerNames;

// The object is named "unit spawned" whatever name comes in, so the name the factory passed can be
// read only from factorySpawnerNames, in order of the calls.
LEffect* factoryNamedSpawner(std::uint32_t* handleOut, EffectSpawnRequest& request,
                             const char* name) {
    // A std::string cannot be built from a null pointer, so a missing name is recorded as text of
    // its own.
    factorySpawnerNames.push_back(name ? name : "(null)");
    return createEffectObject(handleOut, "unit spawned", request);
}

// The spawner signature without a name. It records "plain", so both kinds of spawner leave their
// calls in one ordered list.
LEffect* factorySpawner(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return factoryNamedSpawner(handleOut, request, "plain");
}

// The spawner table and the recorded names are global and outlive a test. Both are emptied after
// the base has set up, and the table is emptied again before the base tears down, so a test starts
// with no spawner installed and has to install what it needs.
class EffectFactoryTest : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        factorySpawnerNames.clear();
        setEffectSpawners({});
    }
    void TearDown() override {
        setEffectSpawners({});
        EffectTest::TearDown();
    }

    // Sets only the id and the place and leaves the other fields at the request's own defaults,
    // which a test then overrides one by one. The three default coordinates differ, so a mixed-up
    // axis would show.
    EffectSpawnRequest request(std::int32_t id, const Vec3& at = {1.0f, 2.0f, 0.5f}) {
        EffectSpawnRequest r;
        r.effectId = id;
        r.position = at;
        return r;
    }
};

TEST_F(EffectFactoryTest, EachIdMakesItsObjectOrNothing) {
    SeededGenerators generators({}, {});
    // Only 231 gets a scene, which is why its row is the one that expects an attached scene. The
    // sheet made with 7 gives the test effect its lifetime of 7; without a sheet that effect gets
    // 60, as the next test shows.
    buildEffectScene(loader(), 231);
    EffectAppOverrides::testSheet = EffectDigitSheet::make(7);
    const FactoryCase cases[] = {
        {0, false, "", 0, 0, false, false},
        {231, true, "-", 120, 65535, false, true},
        {232, true, "TestAnimeDataEf", 7, 0, true, false}, // names keep 15 characters
        {233, false, "", 0, 0, false, false},              // its spawner is not installed
        {234, false, "", 0, 0, false, false},
        {235, true, "HomingLaser", 120, 20, true, false},
        {252, false, "", 0, 0, false, false},
        {253, false, "", 0, 0, false, false},
        {254, false, "", 0, 0, false, false},
        {265, false, "", 0, 0, false, false},
        {266, false, "", 0, 0, false, false},
        {-4, false, "", 0, 0, false, false},
    };
    SoundRecorder sounds;
    // Draws are counted from here, after the scene and the sheet are made. The checks after the
    // loop therefore cover the spawning of the whole list, refused ids included: no sound and no
    // random number.
    generators.mark();
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.id);
        const std::uint32_t handle = spawnEffect(request(c.id));
        LEffect* effect = effectOf(handle);
        // Has to be an ASSERT: it ends the test when an object is missing that should be there, so
        // past the continue below the pointer is not null.
        ASSERT_EQ(effect != nullptr, c.made);
        EXPECT_EQ(handle != 0, c.made);
        if (!effect)
            continue;
        EXPECT_STREQ(effect->name, c.name);
        EXPECT_EQ(effect->lifetime, c.lifetime);
        EXPECT_EQ(effect->motionId, c.motion);
        EXPECT_EQ(static_cast<bool>(effect->mainNode), c.mainNode);
        EXPECT_EQ(static_cast<bool>(effect->attachedScene), c.scene);
        EXPECT_EQ(effect->position.x, 1.0f);
        EXPECT_EQ(effect->previousPosition.y, 2.0f);
        EXPECT_EQ(effect->onPhase8, &LEffect::update);
    }
    EXPECT_TRUE(sounds.calls().empty());
    EXPECT_EQ(generators.firstDrawsSinceMark(), 0);
    EXPECT_EQ(generators.secondDrawsSinceMark(), 0);
}

TEST_F(EffectFactoryTest, TheSpecialEffectsAreBuiltTheirOwnWay) {
    LEffect* test = effectOf(spawnEffect(request(EFFECT_TEST_ANIME_DATA)));
    ASSERT_TRUE(test);
    EXPECT_EQ(test->lifetime, 60) << "no sheet 13: the default lifetime";
    EXPECT_EQ(test->drawCallback, &LEffect::drawAnimated);
    EXPECT_EQ(test->colour[3], 0.5f);
    EXPECT_EQ(test->userWord, 4);
    EXPECT_FALSE(test->effectLayerNode);
    EXPECT_EQ(test->effectId, EFFECT_TEST_ANIME_DATA);

    LCharacter* owner = makeFighter(5, {});
    ASSERT_TRUE(owner);
    // Made after the fighter, so that the single bindAnimeData call counted at the end belongs to
    // the laser's spawn.
    CallLog log;
    EffectSpawnRequest laserRequest = request(EFFECT_HOMING_LASER);
    laserRequest.ownerHandle = owner->handle;
    laserRequest.facingLeft = 1;
    // Differs from the 120 a laser gets when its request names no lifetime, so the check below can
    // tell which of the two was kept.
    laserRequest.lifetime = 45;
    LEffect* laser = effectOf(spawnEffect(laserRequest));
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser->ownerHandle, owner->handle);
    EXPECT_EQ(laser->voiceSet, 100);
    EXPECT_EQ(laser->lifetime, 45) << "the request's lifetime wins in the common steps";
    EXPECT_EQ(laser->scale.x, 4.0f);
    EXPECT_EQ(laser->scale.y, 4.0f);
    EXPECT_TRUE(laser->displayParams.mirrorX());
    EXPECT_TRUE(laser->effectLayerNode);
    // The EXPECT above does not stop the test, so the node is tested again before it is used.
    if (laser->effectLayerNode) {
        EXPECT_EQ(laser->effectLayerNode->color().w, 0.5f);
        EXPECT_EQ(laser->effectLayerNode->userWord(), 4u);
        EXPECT_TRUE(laser->effectLayerNode->hasFlags(RNode::FLAG_BIT7));
    }
    EXPECT_EQ(laser->effectId, 0) << "taken as id 0, so no scene is looked for";
    EXPECT_FALSE(laser->attachedScene);
    EXPECT_EQ(log.count("LDisplay::bindAnimeData(4,25,0)"), 1);
}

TEST_F(EffectFactoryTest, InstalledSpawnersGetTheirNamesAndTheCommonSteps) {
    // Three entries are filled and the others stay empty. Id 233 reaches hitIceBlock, 145 reaches
    // pimsyEx, and 254 and 265 share statusMark, where only the name passed tells them apart.
    EffectSpawnerTable table;
    table.hitIceBlock = &factorySpawner;
    table.pimsyEx = &factoryNamedSpawner;
    table.statusMark = &factoryNamedSpawner;
    setEffectSpawners(table);

    EffectSpawnRequest ice = request(233, {3.0f, 4.0f, 0.0f});
    ice.lifetime = 9;
    LEffect* iceEffect = effectOf(spawnEffect(ice));
    ASSERT_TRUE(iceEffect);
    EXPECT_EQ(iceEffect->effectId, 233);
    EXPECT_EQ(iceEffect->lifetime, 9);
    EXPECT_FALSE(iceEffect->attachedScene);

    LEffect* pimsy = effectOf(spawnEffect(request(145)));
    ASSERT_TRUE(pimsy);
    EXPECT_EQ(pimsy->lifetime, 270);

    // A status mark's handle comes back at once: the common steps do not run, so the onMove
    // set by the construction has not run yet either.
    LEffect* mark = effectOf(spawnEffect(request(254)));
    ASSERT_TRUE(mark);
    LEffect* last = effectOf(spawnEffect(request(265)));
    ASSERT_TRUE(last);
    EXPECT_EQ(factorySpawnerNames, (std::vector<std::string>{"plain", "-", "EFF_CUSTOM_SPD_UP",
                                                             "EFF_CUSTOM_LINK_DOWN"}));
    // Not installed: nothing.
    EXPECT_EQ(spawnEffect(request(53)), 0u);
    // Both ids depend on a spawner this table leaves empty. For 53 the refusal comes from the
    // factory, since createEffectObject called directly does make an object for that id.
    EXPECT_EQ(spawnEffect(request(237)), 0u);
}

TEST_F(EffectFactoryTest, TableEffectsPlayTheirStartSoundOnce) {
    const std::pair<std::int32_t, std::vector<std::string>> cases[] = {
        {17, {"playSe(92,0)"}},
        {18, {"playSe(95,0)"}},
        {19, {"playSe(97,0)"}},
        {20, {"playSe(92,0)"}},
        {47, {"playSe(11,0)"}},
        {125, {"playSe(62,0)"}},
        {132, {"playSe(62,0)"}},
        {157, {"playSe(94,0)"}},
        {229, {"playSe(92,0)"}},
        {1, {}},
        {16, {}},
        {230, {}},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        // A new recorder for each id, so the whole list can be compared: 17 must give exactly one
        // playSe(92,0), and a second sound would fail as surely as a missing one. An empty list
        // means the id starts silently.
        SoundRecorder sounds;
        EXPECT_NE(spawnEffect(request(id)), 0u);
        EXPECT_EQ(sounds.texts(), expected);
    }
}

TEST_F(EffectFactoryTest, AFullObjectTableMakesNothingAndPlaysNothing) {
    // Fills the table without knowing its size: create returns 0 once there is no room left. The
    // ids tried afterwards include 17 and 18, which play a sound when they are made, so the
    // silence checked at the end means something.
    while (objects().create(OBJTYPE_OBJECT, "filler", nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) != 0) {
    }
    SoundRecorder sounds;
    EXPECT_EQ(spawnEffect(request(17)), 0u);
    EXPECT_EQ(spawnEffect(request(EFFECT_HOMING_LASER)), 0u);
    EXPECT_EQ(spawnEffectAt(18, 0, 0, {}, 0, 0, 0.0f), 0u);
    EXPECT_TRUE(sounds.calls().empty());
}

TEST_F(EffectFactoryTest, AnIdAndAPositionGiveAnUnscaledUnturnedEffectOfTheTablesLifetime) {
    buildEffectScene(loader(), 24);
    LEffect* effect = effectOf(spawnEffect(request(24, {1.5f, -0.5f, 2.0f})));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->lifetime, effectTableRow(24)->lifetime);
    // The literal is checked beside the table's own value, so a changed row is noticed too.
    EXPECT_EQ(effect->lifetime, 100);
    EXPECT_EQ(effect->scale.x, 1.0f);
    EXPECT_EQ(effect->scale.y, 1.0f);
    EXPECT_EQ(effect->scale.z, 1.0f);
    EXPECT_FALSE(effect->displayParams.mirrorX());
    EXPECT_EQ(effect->onMove, &LEffect::followOwnerA);
    EXPECT_EQ(effect->drawCallback, &LEffect::syncNodePosition);
    EXPECT_EQ(effect->attachHandle, 0u);
    EXPECT_FALSE(effect->mainNode) << "no sprite motion: the sprite node is let go";
    ASSERT_TRUE(effect->attachedScene);
    const RSceneNode& scene = *effect->attachedScene;
    EXPECT_EQ(scene.parent().get(), EffectAppOverrides::sceneRoot.get());
    EXPECT_EQ(scene.position().x, 1.5f);
    EXPECT_EQ(scene.position().y, -0.5f);
    EXPECT_EQ(scene.position().z, 2.0f);
    EXPECT_NEAR(scene.rotation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(scene.rotation().z, 0.0f, 1e-6f);
    EXPECT_EQ(scene.scale().x, 1.0f);
    EXPECT_EQ(effect->sceneFlags & LEffect::SCENE_FRESH, LEffect::SCENE_FRESH);
    EXPECT_EQ(effect->sceneFlags & LEffect::SCENE_WAS_PAUSED, 0);
    const RRef<RNode> emitter = effectSceneEmitter(*effect);
    ASSERT_TRUE(emitter);
    EXPECT_TRUE(emitter->hasFlags(RNode::FLAG_BIT7));
}

TEST_F(EffectFactoryTest, FacingLeftTurnsTheSceneAboutTheVerticalAxisAndTheAngleAboutDepth) {
    buildEffectScene(loader(), 3);
    EffectSpawnRequest left = request(3);
    left.facingLeft = 1;
    left.scaleX = 2.0f;
    LEffect* mirrored = effectOf(spawnEffect(left));
    ASSERT_TRUE(mirrored && mirrored->attachedScene);
    EXPECT_TRUE(mirrored->displayParams.mirrorX());
    // A half turn may come back as plus or minus pi, which is the same facing, so only its size is
    // compared.
    EXPECT_NEAR(std::fabs(mirrored->attachedScene->rotation().y), FACTORY_PI, 1e-5f);
    EXPECT_NEAR(mirrored->attachedScene->rotation().z, 0.0f, 1e-5f);
    EXPECT_EQ(mirrored->attachedScene->scale().x, 2.0f) << "the scene takes the display scale";

    EffectSpawnRequest tilted = request(3);
    tilted.angle = 30.0f;
    LEffect* turned = effectOf(spawnEffect(tilted));
    ASSERT_TRUE(turned && turned->attachedScene);
    EXPECT_FALSE(turned->displayParams.mirrorX());
    EXPECT_NEAR(turned->attachedScene->rotation().y, 0.0f, 1e-5f);
    EXPECT_NEAR(turned->attachedScene->rotation().z, 30.0f * FACTORY_PI / 180.0f, 1e-5f);
}

// The object, its sound, its following and its life never depend on the scene file having
// been built.
TEST_F(EffectFactoryTest, AnEffectWhoseSceneWasNeverBuiltIsStillMade) {
    LCharacter* fighter = makeFighter(1, {2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(fighter);
    SoundRecorder sounds;
    // The fighter stands at x 2 and the effect at 2.5, so the stored offset is 0.5; when the
    // fighter moves to 4 the effect must be at 4.5. With a lifetime of 3 it is finished after the
    // third step and removed in the fourth.
    EffectSpawnRequest r = request(17, {2.5f, 1.0f, 0.0f});
    r.attachHandle = fighter->handle;
    r.lifetime = 3;
    const std::uint32_t handle = spawnEffect(r);
    LEffect* effect = effectOf(handle);
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->attachedScene);
    EXPECT_EQ(sounds.texts(), (std::vector<std::string>{"playSe(92,0)"}));
    EXPECT_EQ(effect->attachOffset.x, 0.5f);
    EXPECT_EQ(effect->attachOffset.y, 1.0f);

    fighter->position.x = 4.0f;
    step();
    EXPECT_EQ(effect->position.x, 4.5f) << "it follows without a scene";
    step();
    step();
    EXPECT_EQ(effect->lifeState, LObject::LIFE_FINISHED);
    step();
    // Looked up by handle, because the old pointer must not be used once the object is gone.
    EXPECT_FALSE(effectOf(handle)) << "it lives its lifetime and ends";
}

// The last three arguments are the facing, the lifetime and the angle in degrees. Follow mode,
// follow action and scale have no argument, so they are expected at 0, 0 and 1.
TEST_F(EffectFactoryTest, SpawnEffectAtFillsARequestOfItsValues) {
    LCharacter* fighter = makeFighter(1, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(fighter);
    buildEffectScene(loader(), 21);
    LEffect* effect = effectOf(
        spawnEffectAt(21, fighter->handle, fighter->handle, {1.0f, 2.0f, 3.0f}, 1, -1, 45.0f));
    ASSERT_TRUE(effect && effect->attachedScene);
    EXPECT_EQ(effect->ownerHandle, fighter->handle);
    EXPECT_EQ(effect->attachHandle, fighter->handle);
    EXPECT_EQ(effect->lifetime, -1);
    EXPECT_EQ(effect->followMode, 0);
    EXPECT_EQ(effect->followAction, 0);
    EXPECT_EQ(effect->scale.x, 1.0f);
    EXPECT_TRUE(effect->displayParams.mirrorX());
    EXPECT_NEAR(effect->attachedScene->rotation().z, 45.0f * FACTORY_PI / 180.0f, 1e-5f);
}

TEST_F(EffectFactoryTest, CreateEffectObjectTakesTheRequestsLifetimeOrTheDefaults) {
    const struct {
        std::int32_t id;
        std::int32_t requested;
        std::int16_t expected;
    } cases[] = {
        {24, 0, 100}, {53, 0, -1}, {240, 0, 120}, {24, -5, -1}, {24, -1, -1}, {24, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.requested));
        EffectSpawnRequest r = request(c.id);
        r.lifetime = c.requested;
        // Starts at a value other than the one expected, so the comparison below shows that the
        // handle was written.
        std::uint32_t handle = 99;
        LEffect* effect = createEffectObject(&handle, "made", r);
        ASSERT_TRUE(effect);
        EXPECT_EQ(handle, effect->handle);
        EXPECT_EQ(effect->lifetime, c.expected);
        EXPECT_STREQ(effect->name, "made");
    }
}

TEST_F(EffectFactoryTest, TheTableHoldsEveryRowWithItsScenePath) {
    EXPECT_EQ(effectTableRow(0), nullptr);
    EXPECT_EQ(effectTableRow(232), nullptr);
    // Walks the ids without a gap, so a missing row is reported by its id. A lifetime must be -1
    // or positive; 0 is ruled out.
    for (std::int32_t id = 1; id <= LAST_TABLE_EFFECT_ID; ++id) {
        const EffectTableRow* row = effectTableRow(id);
        ASSERT_TRUE(row) << id;
        EXPECT_STREQ(row->name, "-");
        EXPECT_STREQ(row->altName, "-");
        EXPECT_GT(std::strlen(row->key), 0u) << id;
        EXPECT_TRUE(row->lifetime == -1 || row->lifetime > 0) << id;
    }
    EXPECT_EQ(effectScenePath(1), u"/spec_win/effect/hit_ef_ren_slash_jaku.rscn");
    EXPECT_EQ(effectScenePath(209), u"/spec_win/effect/eff_lirae_inadumakick_02_EX.rscn");
    EXPECT_EQ(effectScenePath(231), u"/spec_win/effect/eff_shadow_ex02.rscn");
    EXPECT_EQ(effectScenePath(232), u"");
    EXPECT_EQ(effectTableRow(155)->lifetime, 1200);
    EXPECT_EQ(effectTableRow(182)->lifetime, 40);
}

} // namespace
