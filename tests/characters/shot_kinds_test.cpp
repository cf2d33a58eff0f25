// The shot and effect kinds of characters 3, 4, 5, 8, 10, 12 and 14 spawned alone through the
// real factories with their fillers installed, on a stage from -10 to 10: what each id's spawner
// installs, the registrations by age and facing, the contacts, the ties to the owner fighter,
// the ice wall, the flying gun, Oswen's arrows and the blade gaither's parts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/shader_tables.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/draw_callbacks.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/shots/garn_mireth.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"
#include "game/characters/shots/oswen.h"
#include "game/characters/shots/others.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tests/support/recorded_graphics.h"

namespace shot_kinds_tests {
namespace {

void kindShots(ShotSpawnerTable& table) {
    garnMirethFillShotSpawners(table);
    oswenFillShotSpawners(table);
    othersFillShotSpawners(table);
}

void kindEffects(EffectSpawnerTable& table) {
    garnMirethFillEffectSpawners(table);
    othersFillEffectSpawners(table);
}

class ShotKinds : public UnitKindsTest {
protected:
    ShotKinds() : UnitKindsTest(&kindShots, &kindEffects) {}

    LCharacter* fighter(std::uint8_t side, float x, std::uint16_t action = 0) {
        LCharacter* made = makeFighter(side, side == 1);
        made->position = Vec3{x, 0.0f, 0.0f};
        made->actionId = action;
        made->hpMax = 10000;
        made->hp = 10000;
        return made;
    }
    static ShotSpawnRequest request(std::int32_t id, Vec3 at, std::uint32_t owner = 0,
                                    bool facingLeft = false) {
        ShotSpawnRequest r;
        r.shotId = id;
        r.position = at;
        r.ownerHandle = owner;
        r.facingLeft = facingLeft ? 1 : 0;
        return r;
    }
    LShot* spawn(std::int32_t id, Vec3 at = Vec3{}, std::uint32_t owner = 0,
                 bool facingLeft = false) {
        const ShotSpawnRequest r = request(id, at, owner, facingLeft);
        return shotOf(spawnShot(&r));
    }
    // The attack records a shot registered in this step.
    static std::vector<HitBoxRecord> attacksOf(const LShot* shot) {
        std::vector<HitBoxRecord> out;
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        for (std::int32_t i = 0; i < count; ++i)
            if (shot && records[i].owner == shot->handle)
                out.push_back(records[i]);
        return out;
    }
    static std::vector<BodyBoxRecord> bodiesOf(const LShot* shot) {
        std::vector<BodyBoxRecord> out;
        const CollisionWorld& world = collisionWorld();
        for (std::int32_t i = 0; i < world.hurtCount; ++i)
            if (shot && world.hurtRecords[i].owner == shot->handle)
                out.push_back(world.hurtRecords[i]);
        return out;
    }
    // One update with the registries emptied first, the hit phase after.
    void updateOnce() {
        resetCollisionWorld();
        objects().update();
        objects().postUpdate();
    }
    // The update alone: the registries hold what this step registered.
    void updateOnly() {
        resetCollisionWorld();
        objects().update();
    }
    static std::vector<std::int64_t> seIds(const SoundRecorder& sounds) {
        std::vector<std::int64_t> ids;
        for (const SoundCall& call : sounds.callsOf("playSe"))
            if (!call.arguments.empty())
                ids.push_back(call.arguments[0]);
        return ids;
    }
    static std::vector<std::string> shotTexts(const SpawnRecorder& spawns) {
        std::vector<std::string> out;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call == SpawnCall::SHOT)
                out.push_back("shot(" + std::to_string(s.id) + ")");
        return out;
    }
};

enum class Mirror { FACING, INVERSE, NEVER };

struct KindRow {
    std::int32_t id;
    const char* name;
    ShotCallback move;
    ShotCallback contact;
    ShotCallback end;
    ShotCallback registration;
    DrawCallback draw;
    std::int32_t scene, endEffect, launch;
    std::int16_t lifeFrames;
    std::uint16_t motion;
    Mirror mirror;
    std::vector<std::int64_t> sounds;
    std::vector<std::string> children; // the spawns after the shot's own, in order
};

constexpr std::uint16_t NO_MOTION = FrameDataPlayer::NO_ANIME;

// Each id: what its spawner installs and what the factory reads back, the mirror for both
// facings, its sounds and its children.
TEST_F(ShotKinds, EachIdsSpawnerInstallsItsKind) {
    // clang-format off
    const KindRow rows[] = {
        {13, "SHOTID_BRADE_GAITHER01", &bladeGaitherMove, &clearContact, &LShot::defaultOnEnd,
         &LShot::registerBoxesFromCharacter, &LShot::draw, 236, 0, 0, -1, 10, Mirror::FACING,
         {126}, {"effect(237)", "effectAt(108)"}},
        {17, "SHOTID_ARROW01_FIRE", &arrowFireMove, &arrowHit, &shotEndWithEffect,
         &LShot::registerBoxes, &LShot::updateNode, 125, 0, 0, 60, NO_MOTION, Mirror::FACING,
         {62}, {}},
        {19, "SHOTID_ARROW02_FIRE", &arrowFireMove, &arrowHit, &shotEndWithEffect,
         &LShot::registerBoxes, &LShot::updateNode, 129, 0, 0, 60, NO_MOTION, Mirror::FACING,
         {62}, {}},
        {21, "SHOTID_ARROW03_FIRE", &arrowFireMove, &arrowHit, &shotEndWithEffect,
         &LShot::registerBoxes, &LShot::updateNode, 132, 0, 0, 60, NO_MOTION, Mirror::FACING,
         {62}, {}},
        {23, "SHOTID_ARROWBURST", &arrowBurstMove, nullptr, &shotEndQuiet, nullptr,
         &LShot::updateNode, 0, 0, 0, -1, NO_MOTION, Mirror::NEVER, {},
         {"shot(22)", "effectAt(135)"}},
        {25, "SHOTID_SPIRAL_BOWLER", &spinShotMove, &arrowHit, &shotEndWithEffect,
         &LShot::registerBoxes, &LShot::updateNode, 138, 0, 139, -1, NO_MOTION, Mirror::FACING,
         {64}, {"effectAt(139)"}},
        {26, "SHOTID_MAELSTROM", &maelstromMove, nullptr, &shotEndQuiet, nullptr,
         &LShot::updateNode, 0, 0, 0, -1, NO_MOTION, Mirror::NEVER, {62}, {"shot(27)"}},
        {27, "SHOTID_MAELSTROM_SUB01", &spinShotMove, &arrowHit, &shotEndWithEffect,
         &LShot::registerBoxes, &LShot::updateNode, 140, 0, 0, -1, NO_MOTION, Mirror::FACING,
         {62}, {}},
        {32, "SHOTID_TORNADO", &tornadoMove, nullptr, &LShot::defaultOnEnd,
         &LShot::registerBoxesFromCharacter, &LShot::draw, 0, 0, 0, -1, 10, Mirror::INVERSE, {},
         {}},
        {40, "EFF_ICE_Dart", &iceDartMove, &clearContact, &LShot::defaultOnEnd,
         &LShot::registerBoxesFromCharacter, &LShot::draw, 243, 0, 0, -1, 10, Mirror::FACING, {},
         {}},
        {41, "EFF_ICE_WALL", &iceWallMove, &iceWallHit, &LShot::defaultOnEnd,
         &LShot::registerBoxesFromCharacter, &LShot::drawKeepingMirror, 244, 0, 0, -1, 20,
         Mirror::FACING, {}, {"effect(199)"}},
        {60, "SHOTID_HARVO_PIRATE_PISTOL", &harvoBlastMove, &singleHit, &shotEndQuiet, &registerBoxesRehit,
         &nodeFollowDraw, 186, 0, 0, -1, NO_MOTION, Mirror::FACING, {}, {}},
        {61, "SHOTID_HARVO_ROULETTE_PISTOL", &rouletteMove, &singleHit, &shotEndQuiet, &registerBoxesRehit,
         &nodeFollowDraw, 0, 0, 0, -1, NO_MOTION, Mirror::NEVER, {}, {}},
        {62, "SHOTID_HARVO_CANNON", &harvoBlastMove, &singleHit, &shotEndQuiet, &registerBoxesRehit,
         &nodeFollowDraw, 191, 0, 0, -1, NO_MOTION, Mirror::FACING, {}, {}},
        {65, "SHOTID_VASKOR_HOUKOU", &houkouMove, &singleHitClear, &shotEndQuiet, &registerHoukouA,
         noDraw, 163, 0, 0, 90, NO_MOTION, Mirror::FACING, {}, {}},
        {66, "SHOTID_TOBREL_AIR_LASER_SIDE", &laserSideAirMove, &singleHitClear, &shotEndQuiet,
         &registerAirLaserSide, noDraw, 167, 0, 0, 60, NO_MOTION, Mirror::FACING, {}, {}},
        {67, "SHOTID_TOBREL_AIR_LASER", &laserAirMove, &singleHitClear, &shotEndQuiet, nullptr, noDraw,
         168, 0, 0, 60, NO_MOTION, Mirror::FACING, {}, {}},
        {68, "SHOTID_TOBREL_LASER_SIDE", &laserSideMove, &singleHitClear, &shotEndQuiet, &registerLaserSide,
         noDraw, 170, 0, 0, 120, NO_MOTION, Mirror::FACING, {}, {}},
    };
    // clang-format on
    for (const KindRow& row : rows) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE("shot " + std::to_string(row.id) + (left ? " facing left" : ""));
            SoundRecorder sounds;
            SpawnRecorder spawns;
            LShot* shot = spawn(row.id, Vec3{1.0f, 1.0f, 0.0f}, 0, left);
            ASSERT_TRUE(shot);
            // The object table keeps 15 characters of the name.
            EXPECT_EQ(std::string(shot->name), std::string(row.name).substr(0, 15));
            EXPECT_EQ(shot->shotId, row.id);
            EXPECT_EQ(shot->onMove, row.move);
            EXPECT_EQ(shot->onContact, row.contact);
            EXPECT_EQ(shot->onEnd, row.end);
            EXPECT_EQ(shot->onRegisterBoxes, row.registration);
            EXPECT_EQ(shot->drawCallback, row.draw);
            EXPECT_EQ(shot->sceneEffectId, row.scene);
            EXPECT_EQ(shot->endEffectId, row.endEffect);
            EXPECT_EQ(shot->launchEffectId, row.launch);
            EXPECT_EQ(shot->lifeFrames, row.lifeFrames);
            EXPECT_EQ(shot->motionId, row.motion);
            const bool mirrored = row.mirror == Mirror::FACING    ? left
                                  : row.mirror == Mirror::INVERSE ? !left
                                                                  : false;
            EXPECT_EQ(shot->displayParams.mirrorX(), mirrored);
            EXPECT_EQ(seIds(sounds), row.sounds);
            std::vector<std::string> texts = spawns.texts();
            ASSERT_FALSE(texts.empty());
            texts.erase(texts.begin());
            EXPECT_EQ(texts, row.children);
            objects().destroyAll();
        }
    }
}

// The three effect kinds: their names, behaviours, draws, motions and lifetimes.
TEST_F(ShotKinds, TheEffectKindsSpawnersSetTheirBehaviour) {
    LShot* owner = spawn(13);
    ASSERT_TRUE(owner);
    struct Row {
        std::int32_t id;
        const char* name;
        EffectCallback behaviour;
        DrawCallback draw;
        std::uint16_t motion;
        std::int16_t lifetime;
    } rows[] = {
        {106, "EFF_SNERRAVEL_ATTACK_LOOP", &attackLoopBehaviour, nullptr, NO_MOTION, 160},
        {237, "EFF_BLADE_GAITHER01_PARTS01", &LEffect::followOwnerA, &LEffect::drawAnimated, 20, 0},
        {253, "EFF_HARVO_GUN", &harvoGunBehaviour, &LEffect::drawAnimated, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EffectSpawnRequest r;
        r.effectId = row.id;
        r.ownerHandle = owner->handle;
        r.position = Vec3{0.0f, 2.0f, 0.0f};
        LEffect* effect = LObject::asEffect(objectFromHandle(spawnEffect(r)));
        ASSERT_TRUE(effect);
        EXPECT_EQ(std::string(effect->name), std::string(row.name).substr(0, 15));
        EXPECT_EQ(effect->effectId, row.id);
        EXPECT_EQ(effect->onMove, row.behaviour);
        if (row.draw) {
            EXPECT_EQ(effect->drawCallback, row.draw);
        }
        EXPECT_EQ(effect->motionId, row.motion);
        EXPECT_EQ(effect->lifetime, row.lifetime);
        if (row.id != 253) {
            EXPECT_EQ(effect->ownerHandle, owner->handle);
        }
    }
}

// A full object table: every id answers handle 0 and leaves no object behind.
TEST_F(ShotKinds, AFullObjectTableGivesNoShotAndLeavesNothing) {
    for (std::uint32_t handle = 1; handle != 0;)
        handle = objects().create(OBJTYPE_OBJECT, "filler", nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
    auto listed = [this] {
        int n = 0;
        for (const std::uint32_t handle : objects().objectList)
            n += handle != 0 ? 1 : 0;
        return n;
    };
    const int before = listed();
    for (const std::int32_t id :
         {13, 17, 19, 21, 23, 25, 26, 27, 32, 40, 41, 60, 61, 62, 65, 66, 67, 68}) {
        SCOPED_TRACE(id);
        const ShotSpawnRequest r = request(id, Vec3{});
        EXPECT_EQ(spawnShot(&r), 0u);
    }
    for (const std::int32_t id : {106, 237, 253}) {
        EffectSpawnRequest r;
        r.effectId = id;
        EXPECT_EQ(spawnEffect(r), 0u);
    }
    EXPECT_EQ(listed(), before);
}

// The roar registers A from creation; a hit clears it and only ages 6, 9, 12, 15 and 18 arm it
// again; B at 20; nothing above. Its box is 1.5 in front and 0.7 up, by the shot's facing.
TEST_F(ShotKinds, TheRoarRegistersAByItsAgesAndBAtTwenty) {
    for (const bool left : {false, true}) {
        for (const bool hitEveryStep : {false, true}) {
            SCOPED_TRACE(std::string(left ? "left" : "right") +
                         (hitEveryStep ? ", hit every step" : ""));
            LCharacter* owner = fighter(0, 0.0f, ROAR_ACTION);
            LShot* roar = spawn(65, Vec3{1.0f, 0.5f, 0.0f}, owner->handle, left);
            ASSERT_TRUE(roar);
            std::vector<int> ages;
            std::vector<std::int16_t> damages;
            for (int step = 0; step < 26; ++step) {
                const std::int16_t age = roar->activeFrames;
                updateOnly();
                const std::vector<HitBoxRecord> boxes = attacksOf(roar);
                if (!boxes.empty()) {
                    ages.push_back(age);
                    damages.push_back(boxes[0].damage);
                    EXPECT_FLOAT_EQ(boxes[0].centre.x, left ? -0.5f : 2.5f);
                    EXPECT_FLOAT_EQ(boxes[0].centre.y, 1.2f);
                    EXPECT_FLOAT_EQ(boxes[0].halfExtents.x, 0.5f);
                    EXPECT_EQ(boxes[0].groundDirection.x > 0.0f, !left);
                }
                if (hitEveryStep)
                    roar->guardedTarget = owner->handle;
                objects().postUpdate();
            }
            std::vector<int> expected;
            if (hitEveryStep)
                expected = {0, 6, 9, 12, 15, 18, 20};
            else
                for (int age = 0; age <= 20; ++age)
                    expected.push_back(age);
            EXPECT_EQ(ages, expected);
            ASSERT_FALSE(damages.empty());
            EXPECT_EQ(damages.front(), 200);
            EXPECT_EQ(damages.back(), 1000);
            objects().destroyAll();
        }
    }
}

// The air laser's forty boxes run down its diagonal from age 5 to 20, angled 90 and 160 (negated
// when not forward); the air laser side's one box is 4.7 forward with its body box; the laser
// side's box and body stay at height 1.4 wherever the shot is.
TEST_F(ShotKinds, TheLasersRegisterTheirOwnBoxes) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        const float forward = left ? -1.0f : 1.0f;
        LCharacter* owner = fighter(0, 0.0f);
        LShot* air = spawn(67, Vec3{1.0f, 3.0f, 0.0f}, owner->handle, left);
        ASSERT_TRUE(air);
        std::vector<int> ages;
        for (int step = 0; step < 24; ++step) {
            const std::int16_t age = air->activeFrames;
            updateOnly();
            const std::vector<HitBoxRecord> boxes = attacksOf(air);
            if (!boxes.empty()) {
                ages.push_back(age);
                ASSERT_EQ(boxes.size(), 40u);
                EXPECT_NEAR(boxes[0].centre.x, 1.0f + forward * 0.1f, 1e-5f);
                EXPECT_NEAR(boxes[0].centre.y, 3.0f - 0.085f, 1e-5f);
                EXPECT_NEAR(boxes[39].centre.x, 1.0f + forward * 4.0f, 1e-5f);
                EXPECT_NEAR(boxes[39].centre.y, 3.0f - 3.4f, 1e-5f);
                EXPECT_NEAR(boxes[0].groundDirection.x, forward, 1e-6f);
                EXPECT_NEAR(boxes[0].airDirection.x, forward * 0.34202f, 1e-4f);
                EXPECT_NEAR(boxes[0].airDirection.y, -0.93969f, 1e-4f);
                EXPECT_EQ(boxes[0].damage, 2350);
            }
            objects().postUpdate();
        }
        std::vector<int> expected;
        for (int age = 5; age <= 20; ++age)
            expected.push_back(age);
        EXPECT_EQ(ages, expected);

        LShot* side = spawn(66, Vec3{1.0f, 3.0f, 0.0f}, owner->handle, left);
        updateOnly();
        ASSERT_EQ(attacksOf(side).size(), 1u);
        EXPECT_NEAR(attacksOf(side)[0].centre.x, 1.0f + forward * 4.7f, 1e-5f);
        EXPECT_FLOAT_EQ(attacksOf(side)[0].halfExtents.x, 4.5f);
        ASSERT_EQ(bodiesOf(side).size(), 1u);
        EXPECT_FLOAT_EQ(bodiesOf(side)[0].halfExtents.x, 7.5f);
        EXPECT_EQ(bodiesOf(side)[0].flags & BODY_BOX_SHOT, BODY_BOX_SHOT);
        objects().postUpdate();
        objects().destroyAll();
    }
    for (const float y : {0.0f, 3.0f}) {
        SCOPED_TRACE(y);
        LCharacter* owner = fighter(0, 0.0f);
        LShot* laser = spawn(68, Vec3{0.5f, y, 0.0f}, owner->handle);
        updateOnly();
        ASSERT_EQ(attacksOf(laser).size(), 1u);
        EXPECT_FLOAT_EQ(attacksOf(laser)[0].centre.y, 1.4f);
        EXPECT_NEAR(attacksOf(laser)[0].centre.x, 8.2f, 1e-5f);
        EXPECT_EQ(attacksOf(laser)[0].damage, 275);
        ASSERT_EQ(bodiesOf(laser).size(), 1u);
        EXPECT_NEAR(bodiesOf(laser)[0].centre.y, 1.4f, 1e-5f);
        objects().postUpdate();
        objects().destroyAll();
    }
}

// The pistol and the cannon hit again on every step up to age 9 (their hit mask refilled), the
// roulette shot only in its first two steps.
TEST_F(ShotKinds, TheBlastsHitAgainUntilAgeNineAndTheRouletteTwice) {
    struct Case {
        std::int32_t id;
        int lastRegisteringAge;
        int goneAfterAge;
    } cases[] = {{60, 9, 59}, {62, 9, 59}, {61, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LShot* blast = spawn(c.id, Vec3{0.0f, 1.0f, 0.0f});
        ASSERT_TRUE(blast);
        const std::uint32_t handle = blast->handle;
        int lastAge = -1;
        int goneAge = -1;
        for (int step = 0; step < 70 && goneAge < 0; ++step) {
            const std::int16_t age = blast->activeFrames;
            blast->hitMask = ObjectBitSet{};
            updateOnly();
            if (!attacksOf(blast).empty()) {
                lastAge = age;
                EXPECT_EQ(blast->hitMask.words[0], 0xFFFFFFFFu) << "age " << age;
            }
            if (blast->lifeState == LObject::LIFE_FINISHED)
                goneAge = age;
            objects().postUpdate();
        }
        EXPECT_EQ(lastAge, c.lastRegisteringAge);
        EXPECT_EQ(goneAge, c.goneAfterAge + 1);
        updateOnce();
        EXPECT_EQ(objectFromHandle(handle), nullptr);
    }
}

// Touched by an opposing attack the tornado, the arrow burst and the maelstrom go on; the blade
// and the dart clear their contacts and fly on.
TEST_F(ShotKinds, ContactsEndNoneOfTheKindsWithoutAHandler) {
    LCharacter* owner = fighter(0, 0.0f);
    LCharacter* opponent = fighter(1, 3.0f);
    LShot* other = spawn(62, Vec3{3.0f, 1.0f, 0.0f}, opponent->handle);
    for (const std::int32_t id : {32, 23, 26, 13, 40}) {
        SCOPED_TRACE(id);
        LShot* shot = spawn(id, Vec3{1.0f, 1.0f, 0.0f}, owner->handle);
        ASSERT_TRUE(shot);
        updateOnly();
        shot->clashPartner = other->handle;
        shot->guardedTarget = opponent->handle;
        shot->damagedTarget = opponent->handle;
        LShot::onHit(shot);
        EXPECT_EQ(shot->lifeState, LObject::LIFE_RUNNING);
        if (id == 13 || id == 40) {
            EXPECT_EQ(shot->clashPartner, 0u);
            EXPECT_EQ(shot->guardedTarget, 0u);
            EXPECT_EQ(shot->damagedTarget, 0u);
        }
        objects().postUpdate();
    }
}

// The roar goes in the step its owner leaves action 81; a laser in the step its owner is hit,
// and follows a live owner by its creation offset; the tornado's mirror follows its owner's
// facing, and it goes in the step its owner is knocked down.
TEST_F(ShotKinds, TheOwnerTiedKindsFollowAndGoWithTheirOwner) {
    struct Case {
        std::int32_t id;
        std::uint16_t ownerAction; // while it lives
        std::uint16_t endingAction;
    } cases[] = {{65, 81, 82}, {66, 0, 273}, {67, 0, 290}, {68, 0, 304}, {32, 0, 280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LCharacter* owner = fighter(0, 1.0f, c.ownerAction);
        owner->position.y = 0.5f;
        LShot* shot = spawn(c.id, Vec3{1.5f, 2.0f, 0.0f}, owner->handle);
        ASSERT_TRUE(shot);
        // The tornado's motion is not loaded here: its mover runs alone, its motion playing.
        const bool tornado = c.id == 32;
        auto oneStep = [&] {
            if (tornado)
                tornadoMove(shot);
            else
                updateOnce();
        };
        oneStep();
        if (!tornado) {
            owner->position = Vec3{2.0f, 1.0f, 0.0f};
            oneStep();
            EXPECT_FLOAT_EQ(shot->position.x, 2.5f);
            EXPECT_FLOAT_EQ(shot->position.y, 2.5f);
        }
        for (const bool left : {true, false}) {
            owner->facingFlags = left ? LCharacter::FACING_LEFT : 0;
            oneStep();
            EXPECT_EQ(shot->displayParams.mirrorX(), tornado ? !left : left);
        }
        owner->actionId = c.endingAction;
        if (tornado) {
            tornadoMove(shot);
        } else {
            updateOnly();
            EXPECT_TRUE(attacksOf(shot).empty());
        }
        EXPECT_EQ(shot->lifeState, LObject::LIFE_FINISHED);
        objects().postUpdate();
        objects().destroyAll();
    }
    // A tornado whose motion has ended is gone.
    LShot* tornado = spawn(32, Vec3{});
    tornado->frameEvents.endPassed = 1;
    tornadoMove(tornado);
    EXPECT_EQ(tornado->lifeState, LObject::LIFE_FINISHED);
}

// The ice wall sends one shot 49 back per clash (effect 59 and sound 96 with it), counts hits
// and touches too, breaks (motion 40) after its sixth contact, fades its glow on frame 46 of the
// breaking motion and is gone when that motion ends.
TEST_F(ShotKinds, TheIceWallSendsShotsBackAndBreaks) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        const float forward = left ? -1.0f : 1.0f;
        LCharacter* owner = fighter(0, 0.0f);
        LCharacter* opponent = fighter(1, 4.0f);
        LShot* wall = spawn(41, Vec3{2.0f, 0.0f, 0.0f}, owner->handle, left);
        ASSERT_TRUE(wall);
        LEffect* glow = LObject::asEffect(objectFromHandle(wall->links[0]));
        ASSERT_TRUE(glow);
        EXPECT_EQ(glow->effectId, ICE_WALL_GLOW_EFFECT);
        EXPECT_EQ(glow->attachHandle, wall->handle);
        EXPECT_EQ(glow->followLocator, 1);
        SoundRecorder sounds;
        SpawnRecorder spawns;
        wall->clashPartner = opponent->handle;
        iceWallHit(wall);
        ASSERT_EQ(shotTexts(spawns), (std::vector<std::string>{"shot(49)"}));
        const RecordedSpawn& flash = spawns.spawns().front();
        EXPECT_EQ(flash.id, ICE_WALL_CLASH_EFFECT);
        EXPECT_FLOAT_EQ(flash.effect.position.x, 2.0f + forward * 0.6f);
        EXPECT_FLOAT_EQ(flash.effect.position.y, -0.1f);
        const ShotSpawnRequest* sent = nullptr;
        for (const RecordedSpawn& made : spawns.spawns())
            if (made.call == SpawnCall::SHOT)
                sent = &made.shot;
        ASSERT_TRUE(sent);
        const ShotSpawnRequest& back = *sent;
        EXPECT_EQ(back.ownerHandle, owner->handle);
        EXPECT_EQ(back.facingLeft, left ? 1 : 0);
        EXPECT_FLOAT_EQ(back.position.x, 2.0f + forward * 0.66f);
        EXPECT_FLOAT_EQ(back.position.y, 0.7f);
        EXPECT_FLOAT_EQ(back.boxes[0].centre[0], -forward * 0.6f);
        EXPECT_EQ(back.reflectable, 1);
        EXPECT_EQ(back.attack.hitKind, 5);
        EXPECT_EQ(back.attack.damage, 600);
        EXPECT_EQ(back.attack.angleB, 80);
        EXPECT_EQ(seIds(sounds), (std::vector<std::int64_t>{96}));
        EXPECT_EQ(wall->clashPartner, 0u);
        // A hit and a touch count without a shot sent back.
        spawns.clear();
        wall->guardedTarget = opponent->handle;
        wall->damagedTarget = opponent->handle;
        iceWallHit(wall);
        EXPECT_TRUE(spawns.spawns().empty());
        EXPECT_EQ(wall->spawnerValue16(ICE_WALL_CONTACTS), 2);

        wall->frameEvents.endPassed = 1;
        iceWallMove(wall);
        EXPECT_EQ(wall->motionId, ICE_WALL_STANDING_MOTION);
        wall->frameEvents.endPassed = 0;
        for (int contact = 3; contact <= 6; ++contact) {
            iceWallMove(wall);
            EXPECT_EQ(wall->motionId, ICE_WALL_STANDING_MOTION) << contact - 1 << " contacts";
            wall->guardedTarget = opponent->handle;
            iceWallHit(wall);
        }
        iceWallMove(wall);
        EXPECT_EQ(wall->motionId, ICE_WALL_BREAKING_MOTION);
        wall->frameEvents.frame = 45;
        iceWallMove(wall);
        EXPECT_NE(glow->endMode, LEffect::END_MODE_FADING);
        wall->frameEvents.frame = 46;
        iceWallMove(wall);
        EXPECT_EQ(glow->endMode, LEffect::END_MODE_FADING);
        EXPECT_EQ(glow->fadeLength, ICE_WALL_GLOW_FADE_FRAMES);
        EXPECT_NE(wall->lifeState, LObject::LIFE_FINISHED);
        wall->frameEvents.endPassed = 1;
        iceWallMove(wall);
        EXPECT_EQ(wall->lifeState, LObject::LIFE_FINISHED);
        objects().destroyAll();
    }
}

// A scene whose one listed emitter still emits, so it is not finished.
RRef<RSceneNode> emittingScene() {
    RRef<RSceneNode> scene(new RSceneNode);
    RRef<RParticleEmitterNode> emitter(new RParticleEmitterNode);
    emitter->emitting = true;
    scene->addChild(emitter);
    const RSceneNode::NamedNode nodes[] = {{emitter, u"glow"}};
    scene->buildNodeIndex(nodes);
    return scene;
}

struct MeshScene {
    RRef<RSceneNode> scene;
    RRef<RMesh> mesh;
    RRef<RParticleEmitterNode> emitter;
};

// A scene holding an emitter and a model whose root is a mesh node of a four-vertex mesh.
MeshScene meshScene(bool withModel) {
    MeshScene made;
    made.scene = RRef<RSceneNode>(new RSceneNode);
    made.emitter = RRef<RParticleEmitterNode>(new RParticleEmitterNode);
    made.scene->addChild(made.emitter);
    if (withModel) {
        made.mesh = RRef<RMesh>(new RMesh(4, 6));
        made.mesh->setVertexColors(1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
        RRef<RMeshNode> meshNode(new RMeshNode);
        meshNode->setMesh(made.mesh);
        RRef<RModelNode> model(new RModelNode(meshNode));
        made.scene->addChild(model);
    }
    const RSceneNode::NamedNode nodes[] = {{made.emitter, u"glow"}};
    made.scene->buildNodeIndex(nodes);
    return made;
}

float vertexAlpha(const RMesh& mesh, std::uint32_t vertex) {
    const VertexStorage& s = mesh.vertexBuffer()->storage();
    float rgba[4] = {};
    std::memcpy(rgba, s.attribute(USAGE_COLOR) + vertex * s.stride(USAGE_COLOR), sizeof rgba);
    return rgba[3];
}

// The flying gun: 0.1 a step along its angle (mirrored facing left), one percent of x lost and
// 0.008 of y each step, spinning 30 degrees a step; at the first landing it bounces by -0.4,
// loses 60 percent of its x speed and spin, and fades over 20 steps on its scene's emitters and
// its model's vertices before it is gone. Without a model it fades and ends the same.
TEST_F(ShotKinds, TheFlyingGunFliesLandsBouncesAndFades) {
    // The mesh's vertex storage (its layouts come with the shader registry), its GL calls recorded.
    GlRecorder recorder;
    RecordedGraphics graphics(RecordedGraphics::Shaders::BUILD);
    for (const bool withModel : {true, false}) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE(std::string(withModel ? "model" : "no model") + (left ? ", left" : ""));
            EffectSpawnRequest r;
            r.effectId = 253;
            r.position = Vec3{0.0f, 1.0f, 0.0f};
            r.angle = 60.0f;
            r.facingLeft = left ? 1 : 0;
            LEffect* gun = LObject::asEffect(objectFromHandle(spawnEffect(r)));
            ASSERT_TRUE(gun);
            const MeshScene scene = meshScene(withModel);
            gun->attachedScene = scene.scene;
            const float sign = left ? -1.0f : 1.0f;
            // The factory ran the behaviour once: one step flown already.
            EXPECT_NEAR(gun->position.x, sign * 0.05f, 1e-5f);
            EXPECT_NEAR(gun->position.y, 1.0f + 0.0866025f, 1e-5f);
            EXPECT_NEAR(gun->rotation.z, sign * GUN_SPIN, 1e-6f);
            int landing = -1;
            int gone = -1;
            std::vector<float> alphas;
            for (int step = 1; step < 200 && gone < 0; ++step) {
                const Vec3 v = gun->velocity;
                const Vec3 p = gun->position;
                const float spin = gun->scratchFloat(GUN_SPIN_WORD);
                const bool fading = gun->endMode == LEffect::END_MODE_FADING;
                harvoGunBehaviour(gun);
                if (gun->lifeState == LObject::LIFE_FINISHED) {
                    gone = step;
                    break;
                }
                if (fading && withModel)
                    alphas.push_back(vertexAlpha(*scene.mesh, 2));
                if (landing < 0 && gun->endMode == LEffect::END_MODE_FADING) {
                    landing = step;
                    EXPECT_EQ(gun->position.y, 0.0f);
                    EXPECT_NEAR(gun->velocity.y, (v.y - GUN_GRAVITY) * GUN_BOUNCE, 1e-6f);
                    EXPECT_NEAR(gun->velocity.x, v.x * 0.99f * GUN_LANDING_DRAG, 1e-6f);
                    EXPECT_NEAR(gun->scratchFloat(GUN_SPIN_WORD), spin * GUN_LANDING_DRAG, 1e-6f);
                } else if (!fading) {
                    EXPECT_NEAR(gun->position.x, p.x + v.x, 1e-6f);
                    EXPECT_NEAR(gun->velocity.x, v.x * 0.99f, 1e-6f);
                    EXPECT_NEAR(gun->velocity.y, v.y - GUN_GRAVITY, 1e-6f);
                }
            }
            ASSERT_GT(landing, 0);
            EXPECT_EQ(gone, landing + GUN_FADE_FRAMES);
            if (withModel) {
                ASSERT_EQ(alphas.size(), static_cast<std::size_t>(GUN_FADE_FRAMES - 1));
                EXPECT_FLOAT_EQ(alphas.front(), 1.0f);
                EXPECT_FLOAT_EQ(alphas.back(), 2.0f / GUN_FADE_FRAMES);
                EXPECT_FLOAT_EQ(scene.emitter->color().w, 1.0f / GUN_FADE_FRAMES);
            }
            objects().destroyAll();
        }
    }
}

// A burning arrow registers only while it is at most 6 steps old and leaves two trail effects on
// each trail frame; without its scene it ends in its first step.
TEST_F(ShotKinds, ABurningArrowHitsOnlyEarlyAndLeavesTwoTrails) {
    SpawnRecorder spawns;
    ShotSpawnRequest r = request(17, Vec3{0.0f, 0.5f, 0.0f});
    r.trailEffectId = 128;
    r.speed = r.maxSpeed = 0.01f;
    LShot* arrow = shotOf(spawnShot(&r));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->lifeFrames, 60);
    // No effect loader here: the arrow carries no scene and goes in its first step.
    updateOnce();
    EXPECT_EQ(arrow->lifeState, LObject::LIFE_FINISHED);

    // With a scene (one emitter that keeps emitting) it flies on.
    LShot* lit = shotOf(spawnShot(&r));
    lit->attachedScene = emittingScene();
    std::vector<int> registering;
    std::vector<int> trails;
    for (int step = 0; step < 12; ++step) {
        const std::int16_t age = lit->activeFrames;
        spawns.clear();
        arrowFireMove(lit);
        if (lit->onRegisterBoxes)
            registering.push_back(age);
        int n = 0;
        for (const RecordedSpawn& s : spawns.spawns())
            n += s.id == 128 ? 1 : 0;
        if (n > 0)
            trails.push_back(age * 10 + n);
        ++lit->activeFrames;
    }
    EXPECT_EQ(registering, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(trails, (std::vector<int>{2, 42, 82}));
}

// A burst whose first arrow hits drops nothing; one whose arrow leaves drops shot 24 after
// spawnerParam2 steps, 1.2, 2.1 or 3.0 ahead by variant, at the opponent for variant 3 (1.2
// ahead without one); an owner hit cancels a pending drop except with variant 3.
TEST_F(ShotKinds, TheArrowBurstDropsAnArrowOnlyAfterAMiss) {
    struct Case {
        const char* name;
        std::int32_t variant;
        bool left;
        bool opponent;
        bool arrowHits;
        bool ownerHit;
        float dropX; // NAN: nothing dropped
    } cases[] = {
        {"variant 0", 0, false, true, false, false, 5.2f},
        {"variant 1 facing left", 1, true, true, false, false, 4.0f - 2.1f},
        {"variant 2", 2, false, true, false, false, 7.0f},
        {"variant 3 at the opponent", 3, false, true, false, false, -3.0f},
        {"variant 3 without an opponent", 3, false, false, false, false, 5.2f},
        {"a hit drops nothing", 0, false, true, true, false, NAN},
        {"an owner hit cancels", 1, false, true, false, true, NAN},
        {"not with variant 3", 3, false, true, false, true, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* owner = fighter(0, 0.0f);
        LCharacter* other = fighter(1, -3.0f);
        if (c.opponent)
            owner->opponentHandle = other->handle;
        ShotSpawnRequest r =
            request(23, Vec3{c.left ? 6.0f : 2.0f, 1.5f, 0.0f}, owner->handle, c.left);
        r.spawnerParam = c.variant;
        r.spawnerParam2 = 5;
        r.speed = r.maxSpeed = 0.25f;
        LShot* burst = shotOf(spawnShot(&r));
        ASSERT_TRUE(burst);
        LShot* arrow = LShot::childShot(burst, 0);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->shotId, 22);
        EXPECT_FLOAT_EQ(arrow->range, 6.0f);
        EXPECT_EQ(arrow->spawnerLink, burst->handle);
        // The arrow vanishes at x 4 (right) or 4 (left), y 1.5.
        for (int step = 0; step < 8; ++step)
            updateOnce();
        arrow->position.x = 4.0f;
        updateOnce();
        if (c.arrowHits)
            arrow->guardedTarget = other->handle;
        arrow->lifeState = LObject::LIFE_FINISHED;
        if (c.arrowHits)
            arrow->onContact(arrow); // relays to the burst first
        SpawnRecorder spawns;
        int dropStep = -1;
        int goneStep = -1;
        const std::uint32_t burstHandle = burst->handle;
        for (int step = 0; step < 60 && goneStep < 0; ++step) {
            if (c.ownerHit && step == 3)
                owner->actionId = 280;
            updateOnce();
            if (dropStep < 0 && !shotTexts(spawns).empty())
                dropStep = step;
            if (!objectFromHandle(burstHandle))
                goneStep = step;
        }
        EXPECT_GE(goneStep, 0);
        if (std::isnan(c.dropX)) {
            EXPECT_EQ(dropStep, -1);
            objects().destroyAll();
            continue;
        }
        ASSERT_GE(dropStep, 0);
        const RecordedSpawn& drop = spawns.spawns().front();
        EXPECT_EQ(drop.id, FALLING_ARROW);
        EXPECT_NEAR(drop.shot.position.x, c.dropX, 1e-5f);
        EXPECT_FLOAT_EQ(drop.shot.position.y, 1.5f);
        EXPECT_FLOAT_EQ(drop.shot.angle, -90.0f);
        EXPECT_FLOAT_EQ(drop.shot.speed, 0.25f);
        EXPECT_EQ(drop.shot.attack.angleB, 180);
        // The burst noticed the miss in the step after the arrow went, then waited 5 steps.
        EXPECT_EQ(dropStep, 5);
        objects().destroyAll();
    }
}

// With the burst removed while its first arrow lives, the arrow's next contact writes nothing
// (the handle resolves to nothing; clean under the sanitizers).
TEST_F(ShotKinds, AnArrowOutlivingItsBurstRelaysNothing) {
    LCharacter* owner = fighter(0, 0.0f);
    LCharacter* other = fighter(1, 3.0f);
    LShot* burst = spawn(23, Vec3{0.0f, 1.0f, 0.0f}, owner->handle);
    ASSERT_TRUE(burst);
    LShot* arrow = LShot::childShot(burst, 0);
    ASSERT_TRUE(arrow);
    killObject(burst);
    objects().removeDeadObjects();
    LShot* successor = spawn(61, Vec3{}, 0);
    ASSERT_TRUE(successor);
    arrow->guardedTarget = other->handle;
    arrow->onContact(arrow);
    EXPECT_EQ(successor->guardedTarget, 0u);
    EXPECT_EQ(arrow->lifeState, LObject::LIFE_FINISHED);
}

// The maelstrom's vortex stops hitting at age 31; once it is gone ten arrows fall one every 10
// steps at the centre plus cos / sin of 36n degrees: the first (n = 10) at the centre, the
// fifth (n = 6) 0.588 behind it facing right; the target fighter's x is the centre.
TEST_F(ShotKinds, TheMaelstromsVortexThenItsRain) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        LCharacter* owner = fighter(0, 0.0f);
        LCharacter* target = fighter(1, 2.0f);
        ShotSpawnRequest r = request(26, Vec3{1.0f, 0.0f, 0.0f}, owner->handle, left);
        r.shotParam = static_cast<std::int32_t>(target->handle);
        LShot* maelstrom = shotOf(spawnShot(&r));
        ASSERT_TRUE(maelstrom);
        LShot* vortex = LShot::childShot(maelstrom, 0);
        ASSERT_TRUE(vortex);
        EXPECT_EQ(vortex->lifeFrames, VORTEX_LIFE_FRAMES);
        EXPECT_EQ(vortex->facingLeft, 0);
        EXPECT_EQ(vortex->attack.damage, 2300);
        EXPECT_FLOAT_EQ(vortex->frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0].halfExtents[1], 4.0f);
        vortex->activeFrames = 30;
        maelstromMove(maelstrom);
        EXPECT_EQ(vortex->hitsLeft, 1);
        vortex->activeFrames = 31;
        maelstromMove(maelstrom);
        EXPECT_EQ(vortex->hitsLeft, 0);
        killObject(vortex);
        SoundRecorder sounds;
        SpawnRecorder spawns;
        std::vector<int> dropSteps;
        for (int step = 0; step < 120 && maelstrom->lifeState != LObject::LIFE_FINISHED; ++step) {
            const std::size_t before = shotTexts(spawns).size();
            maelstromMove(maelstrom);
            if (shotTexts(spawns).size() > before)
                dropSteps.push_back(step);
        }
        EXPECT_EQ(dropSteps, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        std::vector<RecordedSpawn> rain;
        for (const RecordedSpawn& made : spawns.spawns())
            if (made.call == SpawnCall::SHOT)
                rain.push_back(made);
        ASSERT_EQ(rain.size(), 10u);
        EXPECT_FLOAT_EQ(rain[0].shot.position.x, 2.0f);
        EXPECT_NEAR(rain[4].shot.position.x, 2.0f + (left ? 0.587785f : -0.587785f), 1e-5f);
        EXPECT_FLOAT_EQ(rain[0].shot.position.y, 8.0f);
        EXPECT_EQ(rain[0].shot.actionOwnerHandle, maelstrom->handle);
        EXPECT_EQ(rain[0].shot.reflectable, 1);
        EXPECT_EQ(rain[0].shot.attack.damage, 280);
        EXPECT_EQ(rain[0].shot.attack.hurtLayers, 0x87);
        EXPECT_EQ(seIds(sounds), std::vector<std::int64_t>(10, SE_RAIN_ARROW));
        objects().destroyAll();
    }
}

// The blade ends with its motion; its parts wait for their own motion's end, stay 60 steps and
// fade over 20 from alpha 0.5; a fade asked from outside ends them by the common fade.
TEST_F(ShotKinds, TheBladeGaithersPartsOutliveItAndFade) {
    LShot* blade = spawn(13, Vec3{1.0f, 1.0f, 0.0f});
    ASSERT_TRUE(blade);
    LEffect* parts = LObject::asEffect(objectFromHandle(blade->links[BLADE_PARTS_SLOT]));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->onMove, &bladeGaitherPartsBehaviour);
    EXPECT_FLOAT_EQ(parts->scale.x, 2.0f);
    EXPECT_NE(LObject::asEffect(objectFromHandle(blade->links[BLADE_FLASH_SLOT])), nullptr);
    bladeGaitherMove(blade);
    EXPECT_NE(blade->lifeState, LObject::LIFE_FINISHED);
    blade->frameEvents.endPassed = 1;
    bladeGaitherMove(blade);
    EXPECT_EQ(blade->lifeState, LObject::LIFE_FINISHED);

    for (int step = 0; step < 5; ++step)
        bladeGaitherPartsBehaviour(parts);
    EXPECT_EQ(parts->endMode, 0);
    parts->frameEvents.endPassed = 1;
    int fadeStart = -1;
    int gone = -1;
    std::vector<float> alphas;
    for (int step = 0; step < 120 && gone < 0; ++step) {
        bladeGaitherPartsBehaviour(parts);
        if (fadeStart < 0 && parts->endMode == 30)
            fadeStart = step;
        if (parts->endMode == 30 && parts->lifeState != LObject::LIFE_FINISHED)
            alphas.push_back(parts->colour[3]);
        if (parts->lifeState == LObject::LIFE_FINISHED)
            gone = step;
    }
    EXPECT_EQ(fadeStart, 61);
    EXPECT_EQ(gone, fadeStart + 20);
    ASSERT_EQ(alphas.size(), 20u);
    EXPECT_FLOAT_EQ(alphas.front(), 0.5f);
    EXPECT_NEAR(alphas.back(), 0.5f - 19 * 0.025f, 1e-6f);
    EXPECT_EQ(parts->userWord, 2);

    // Finishing a live blade fades its parts out at once.
    LShot* second = spawn(13, Vec3{});
    LEffect* secondParts = LObject::asEffect(objectFromHandle(second->links[BLADE_PARTS_SLOT]));
    ASSERT_TRUE(secondParts);
    LShot::finish(second);
    bladeGaitherPartsBehaviour(secondParts);
    EXPECT_EQ(secondParts->lifeState, LObject::LIFE_FINISHED);
    // A fade of some length runs its frames (the common fade: its counts, then the end).
    LShot* third = spawn(13, Vec3{});
    LEffect* thirdParts = LObject::asEffect(objectFromHandle(third->links[BLADE_PARTS_SLOT]));
    thirdParts->startFadeOut(3);
    for (int step = 0; step < 3; ++step) {
        bladeGaitherPartsBehaviour(thirdParts);
        EXPECT_NE(thirdParts->lifeState, LObject::LIFE_FINISHED);
    }
    bladeGaitherPartsBehaviour(thirdParts);
    EXPECT_EQ(thirdParts->lifeState, LObject::LIFE_FINISHED);
}

// The attack loop lives while its owner is a live shot and goes the first step it is not.
TEST_F(ShotKinds, TheAttackLoopGoesWithItsShot) {
    LShot* dart = spawn(40, Vec3{});
    EffectSpawnRequest r;
    r.effectId = 106;
    r.ownerHandle = dart->handle;
    LEffect* loop = LObject::asEffect(objectFromHandle(spawnEffect(r)));
    ASSERT_TRUE(loop);
    attackLoopBehaviour(loop);
    EXPECT_NE(loop->lifeState, LObject::LIFE_FINISHED);
    killObject(dart);
    attackLoopBehaviour(loop);
    EXPECT_EQ(loop->lifeState, LObject::LIFE_FINISHED);
    LCharacter* owner = fighter(0, 0.0f);
    r.ownerHandle = owner->handle;
    LEffect* ownedByFighter = LObject::asEffect(objectFromHandle(spawnEffect(r)));
    ASSERT_TRUE(ownedByFighter);
    EXPECT_EQ(ownedByFighter->lifeState, LObject::LIFE_FINISHED);
}

// The dart flies 0.3 a step by its facing and is gone once it is older than 14.
TEST_F(ShotKinds, TheDartFliesFifteenSteps) {
    for (const bool left : {false, true}) {
        LShot* dart = spawn(40, Vec3{1.0f, 1.0f, 0.0f}, 0, left);
        int steps = 0;
        while (dart->lifeState != LObject::LIFE_FINISHED && steps < 40) {
            iceDartMove(dart);
            ++dart->activeFrames;
            ++steps;
        }
        EXPECT_EQ(steps, 16);
        EXPECT_NEAR(dart->position.x, 1.0f + (left ? -0.3f : 0.3f) * 16, 1e-4f);
    }
}

} // namespace
} // namespace shot_kinds_tests
