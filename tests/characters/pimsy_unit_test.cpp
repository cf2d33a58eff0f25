// Pimsy's unit on its own: the installer over every hook slot, her command rows, the dispatch
// of her action hook, her preload, where she and her companion are put as a partner, and her
// shots and effect 145 through the real factories with her fillers installed: the corn's draw
// from the game generator, the EX's three drops, the sweets' fall, bounce and fade, the
// ice-on-ice drop and the rolling shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/character_voices.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/effects/common_effects.h"
#include "game/characters/pimsy/pimsy.h"
#include "game/characters/pimsy/pimsy_moves.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/shots/common_shots.h"
#include "game/characters/unit_commands.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "tests/battle/shot_test_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/camera_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tools/content/pimsy_manifest.h"

namespace pimsy_unit_tests {

namespace {

// The state of the second generator whose next draw modulo 100 is r.
GeneratorState stateDrawing(std::int32_t r) {
    RRandomXor32 walk(1, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
    for (int i = 0; i < 100000; ++i) {
        const GeneratorState before = GeneratorState::of(walk);
        RRandomXor32 probe(before.w, before.x, before.y, before.z);
        if (static_cast<std::int32_t>(probe.nextInt() % 100) == r)
            return before;
        walk.nextInt();
    }
    ADD_FAILURE() << "no state draws " << r;
    return GeneratorState{};
}

} // namespace

using PimsyInstaller = BattleTest;

// The 26 slots she writes hold the functions of her table (the defaults where it names them);
// the received-hit slot and the stage-collision slot keep the constructor's defaults.
TEST_F(PimsyInstaller, EveryHookSlotHoldsWhatHerTableNames) {
    using B = FighterHookBlock;
    using namespace hook_slot_rows;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &pimsyActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &pimsyCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &pimsyTryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &pimsyTryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &pimsyTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &pimsyTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &pimsyTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &pimsyTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &pimsyPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &pimsyPartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart,
                &LCharacter::defaultPartnerFallbackStart),
        testSlot("onPartnerLeave", &B::onPartnerLeave, &pimsyPartnerLeave),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &pimsyPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &pimsyPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &pimsyPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &pimsyPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &pimsyPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &pimsyPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &pimsyPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &pimsyPartnerAttack4Update),
    };
    ASSERT_EQ(rows.size() + 1, 28u);
    expectSlots(rows, &pimsyInstallHooks);
}

// Her command check runs these numbers in this order, each on its catalogue pattern with the
// 50-frame charges.
TEST(PimsyCommands, TheRowsFollowHerOrderOverTheCatalogue) {
    const std::vector<int> order = {0,  1,  2,  3,  8,  9,  10, 11, 16, 17, 18, 19, 40, 41, 42, 43,
                                    44, 45, 46, 47, 64, 65, 66, 67, 68, 69, 70, 71, 52, 53, 54, 55,
                                    56, 57, 58, 59, 60, 61, 62, 63, 80, 81, 82, 83, 84, 85};
    ASSERT_EQ(PIMSY_COMMAND_ROWS.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(PIMSY_COMMAND_ROWS[i].state, order[i]);
        EXPECT_EQ(PIMSY_COMMAND_ROWS[i].table, commandCatalogue(order[i], UnitChargeSet::LONG));
    }
    EXPECT_NE(commandCatalogue(52, UnitChargeSet::LONG),
              commandCatalogue(52, UnitChargeSet::SHORT));
}

using PimsyPreload = fighter_fixture::FighterTest;

TEST_F(PimsyPreload, RequestsTheCompanionsAssetAndAnswersItsResult) {
    EXPECT_FALSE(pimsyPreloadAssets());
    putAsset(22);
    EXPECT_TRUE(pimsyPreloadAssets());
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(22), 0);
    ASSERT_EQ(pimsyPreloadAssetIds().size(), 1u);
    EXPECT_EQ(pimsyPreloadAssetIds()[0], 22);
    // Entry 9 of the preload table is hers.
    EXPECT_EQ(preloadEntry(9), &pimsyPreloadAssets);
    ASSERT_EQ(preloadAssetsOf(9).size(), 1u);
    EXPECT_EQ(preloadAssetsOf(9)[0], 22);
}

class PimsyShots : public UnitKindsTest {
protected:
    PimsyShots() : UnitKindsTest(&pimsyFillShotSpawners, &pimsyFillEffectSpawners) {}

    LCharacter* fighter(std::uint8_t side, float x, bool main = true) {
        LCharacter* made = makeFighter(side, side == 1);
        made->position = Vec3{x, 0.0f, 0.0f};
        made->hpMax = 10000;
        made->hp = 10000;
        if (main)
            made->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        return made;
    }
    static ShotSpawnRequest request(std::int32_t id, Vec3 at, std::int32_t variant = 0,
                                    bool facingLeft = false) {
        ShotSpawnRequest r;
        r.shotId = id;
        r.position = at;
        r.spawnerParam = variant;
        r.facingLeft = facingLeft ? 1 : 0;
        return r;
    }
    static std::vector<std::int32_t> shotIds(const SpawnRecorder& spawns) {
        std::vector<std::int32_t> ids;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call == SpawnCall::SHOT)
                ids.push_back(s.id);
        return ids;
    }
    static int effectCount(const SpawnRecorder& spawns, std::int32_t id) {
        int n = 0;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call != SpawnCall::SHOT && s.id == id)
                ++n;
        return n;
    }
    static bool played(const SoundRecorder& sounds, std::int32_t id) {
        for (const SoundCall& call : sounds.callsOf("playSe"))
            if (!call.arguments.empty() && call.arguments[0] == id)
                return true;
        return false;
    }
};

struct DrawCase {
    std::int32_t variant;
    bool altTable;
    std::int32_t r;
    std::int32_t sweet;
    std::int16_t damage;
    std::uint8_t airReaction;
};

// One game-generator draw per corn decides its sweet by the variant's thresholds; the second
// set (altTable, and every draw of variant 1) halves the damage; variant 1 never draws the
// sorbet and sets the air reaction to 1; variant 2 is always the star of its own record.
TEST_F(PimsyShots, TheCornsDrawPicksTheSweetAndItsRecord) {
    const DrawCase cases[] = {
        {0, false, 29, 52, 750, 0},  {0, false, 30, 51, 850, 0},  {0, false, 49, 51, 850, 0},
        {0, false, 50, 53, 950, 0},  {0, false, 69, 53, 950, 0},  {0, false, 70, 55, 1050, 0},
        {0, false, 84, 55, 1050, 0}, {0, false, 85, 56, 1550, 1}, {0, false, 94, 56, 1550, 1},
        {0, false, 95, 54, 1050, 6}, {0, true, 95, 54, 525, 6},   {0, true, 29, 52, 375, 0},
        {1, false, 34, 52, 375, 1},  {1, false, 35, 51, 425, 1},  {1, false, 89, 55, 525, 1},
        {1, false, 90, 56, 775, 1},  {1, false, 99, 56, 775, 1},  {2, false, 99, 52, 750, 1},
        {2, true, 0, 52, 750, 1},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + " r " + std::to_string(c.r) +
                     (c.altTable ? " altTable" : ""));
        SeededGenerators generators(GeneratorState{}, stateDrawing(c.r));
        generators.mark();
        SpawnRecorder spawns;
        ShotSpawnRequest corn = request(57, Vec3{1.0f, 2.5f, 0.0f}, c.variant);
        corn.altTable = c.altTable ? 1 : 0;
        const std::uint32_t handle = spawnShot(&corn);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(generators.secondDrawsSinceMark(), 1);
        EXPECT_EQ(generators.firstDrawsSinceMark(), 0);
        ASSERT_EQ(shotIds(spawns), (std::vector<std::int32_t>{57, c.sweet}));
        const ShotSpawnRequest& sweet = spawns.spawns().back().shot;
        EXPECT_EQ(sweet.attack.damage, c.damage);
        EXPECT_EQ(sweet.attack.altDamage, c.damage);
        EXPECT_EQ(sweet.attack.airReaction, c.airReaction);
        EXPECT_EQ(sweet.attack.hitType, c.variant == 2                   ? 0
                                        : (c.variant == 1 || c.altTable) ? 3
                                                                         : 1);
        EXPECT_EQ(sweet.boxCount, 1);
        EXPECT_EQ(shotOf(handle)->links[0], spawns.spawns().back().handle);
        objects().destroyAll();
    }
}

// The corn's spawner spawns its sweet from a copy: the corn keeps the request it was given.
TEST_F(PimsyShots, ASweetSpawnedInsideTheCornsSpawnerLeavesTheCornsRequest) {
    ShotSpawnRequest corn = request(57, Vec3{1.0f, 2.5f, 0.0f}, 0, true);
    LShot* shot = shotOf(spawnShot(&corn));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->request.shotId, 57);
    EXPECT_EQ(shot->request.attack.damage, corn.attack.damage);
    EXPECT_EQ(shot->request.boxes[0].halfExtents[0], corn.boxes[0].halfExtents[0]);
    LShot* sweet = LShot::childShot(shot, 0);
    ASSERT_TRUE(sweet);
    EXPECT_NE(sweet->request.shotId, 57);
    // Facing left the sweet's box centre is mirrored (0 stays 0) and it turns half round.
    EXPECT_NEAR(sweet->rotation.y, 3.14159265f, 1e-6f);
}

// The EX drops three corns at one x: at once, on its 17th move run and 16 runs later; the
// target's x only for variants 1 and 2 or within 1.7; it is gone once no corn lives.
TEST_F(PimsyShots, TheExDropsThreeCornsAtOneX) {
    struct Case {
        std::int32_t variant;
        float targetX;
        float dropX;
    } cases[] = {{0, 3.0f, 1.0f}, {0, 2.7f, 2.7f}, {1, 6.0f, 6.0f}, {2, -4.0f, -4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        LCharacter* target = fighter(1, c.targetX);
        SpawnRecorder spawns;
        ShotSpawnRequest ex = request(58, Vec3{1.0f, 2.5f, 0.0f}, c.variant);
        ex.shotParam = static_cast<std::int32_t>(target->handle);
        LShot* shot = shotOf(spawnShot(&ex));
        ASSERT_TRUE(shot);
        std::vector<int> dropRuns;
        std::vector<float> dropXs;
        auto collect = [&](int run) {
            for (const RecordedSpawn& s : spawns.spawns())
                if (s.call == SpawnCall::SHOT && s.id == 57) {
                    dropRuns.push_back(run);
                    dropXs.push_back(s.shot.position.x);
                }
            spawns.clear();
        };
        collect(0);
        for (int run = 1; run <= 40; ++run) {
            icicleCornExMove(shot);
            collect(run);
        }
        EXPECT_EQ(dropRuns, (std::vector<int>{0, 17, 33}));
        for (float x : dropXs)
            EXPECT_FLOAT_EQ(x, c.dropX);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(LShot::childShot(shot, i), nullptr);
        icicleCornExMove(shot);
        EXPECT_NE(shot->lifeState, LObject::LIFE_FINISHED);
        objects().destroyAll();
    }
}

TEST_F(PimsyShots, TheCornAndTheExGoWithTheirSweets) {
    ShotSpawnRequest corn = request(57, Vec3{0.0f, 1.0f, 0.0f});
    LShot* shot = shotOf(spawnShot(&corn));
    ASSERT_TRUE(shot);
    LShot* sweet = LShot::childShot(shot, 0);
    ASSERT_TRUE(sweet);
    icicleCornMove(shot);
    EXPECT_NE(shot->lifeState, LObject::LIFE_FINISHED);
    sweet->lifeState = LObject::LIFE_FINISHED;
    objects().update();
    objects().postUpdate();
    icicleCornMove(shot);
    EXPECT_EQ(shot->lifeState, LObject::LIFE_FINISHED);

    ShotSpawnRequest ex = request(58, Vec3{0.0f, 1.0f, 0.0f});
    LShot* exShot = shotOf(spawnShot(&ex));
    ASSERT_TRUE(exShot);
    exShot->setSpawnerValue16(1, 3); // every drop made
    exShot->links[0] = 0;
    icicleCornExMove(exShot); // to the waiting step
    icicleCornExMove(exShot);
    EXPECT_EQ(exShot->lifeState, LObject::LIFE_FINISHED);
}

// A sweet appears over 6 frames (effect 153, sounds 169 and 184, then its boxes), falls,
// bounces on landing with effect 35 and fades over 20 frames.
TEST_F(PimsyShots, ASweetAppearsFallsBouncesAndFades) {
    struct Case {
        std::int32_t id;
        float bounce;
    } cases[] = {{53, -0.2f}, {56, -0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SoundRecorder sounds;
        SpawnRecorder spawns;
        ShotSpawnRequest sweet = request(c.id, Vec3{0.0f, 0.2f, 0.0f});
        LShot* shot = shotOf(spawnShot(&sweet));
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->sceneEffectId, c.id == 53 ? 149 : 152);
        int activeRun = -1;
        int landRun = -1;
        float vyBefore = 0.0f;
        float vyAfter = 0.0f;
        int removedRun = -1;
        for (int run = 0; run < 80 && removedRun < 0; ++run) {
            const float vy = shot->velocity.y;
            const std::uint8_t stepBefore = shot->moverState;
            if (c.id == 53)
                sweetFallMove(shot);
            else
                sweetFallMoveWeight(shot);
            if (activeRun < 0 && shot->onRegisterBoxes)
                activeRun = run;
            if (landRun < 0 && stepBefore != 20 && shot->moverState == 20) {
                landRun = run;
                vyBefore = vy - 0.005f;
                vyAfter = shot->velocity.y;
            }
            if (shot->lifeState == LObject::LIFE_FINISHED)
                removedRun = run;
            ++shot->activeFrames;
        }
        EXPECT_EQ(activeRun, 6);
        EXPECT_GT(landRun, activeRun);
        EXPECT_NEAR(vyAfter, vyBefore * c.bounce, 1e-6f);
        EXPECT_EQ(effectCount(spawns, 153), 1);
        EXPECT_EQ(effectCount(spawns, 35), 1);
        EXPECT_TRUE(played(sounds, 169));
        EXPECT_TRUE(played(sounds, 184));
        EXPECT_EQ(removedRun, landRun + 20);
        objects().destroyAll();
    }
}

// After a hit the star and the tub bounce off and fade without effect 35; the snowman's single
// hit keeps it falling, so it still marks its landing.
TEST_F(PimsyShots, AfterAHitOnlyTheStarAndTheTubSkipTheLandingEffect) {
    struct Case {
        std::int32_t id;
        int landingEffects;
    } cases[] = {{52, 0}, {55, 0}, {53, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LCharacter* target = fighter(1, 1.0f);
        SpawnRecorder spawns;
        ShotSpawnRequest sweet = request(c.id, Vec3{0.5f, 0.6f, 0.0f});
        LShot* shot = shotOf(spawnShot(&sweet));
        ASSERT_TRUE(shot);
        for (int run = 0; run < 8; ++run) {
            sweetFallMove(shot);
            ++shot->activeFrames;
        }
        shot->guardedTarget = target->handle;
        shot->onContact(shot);
        EXPECT_EQ(shot->onRegisterBoxes, nullptr);
        if (c.id != 53) {
            EXPECT_EQ(shot->moverState, 20);
            EXPECT_EQ(shot->guardedTarget, 0u);
        }
        if (c.id == 52) {
            EXPECT_LT(shot->velocity.x, 0.0f); // pushed away from the fighter on its right
        }
        for (int run = 0; run < 60; ++run)
            sweetFallMove(shot);
        EXPECT_EQ(effectCount(spawns, 35), c.landingEffects);
        objects().destroyAll();
    }
}

// The drop's attack boxes come down 0.15 a frame from 3.5 (its body box stays where it is);
// on landing the camera shakes once and it is gone; it also ends once it is 180 frames old.
TEST_F(PimsyShots, TheIceOnIceDropComesDownShakesAndEnds) {
    CameraRecorder camera;
    SpawnRecorder spawns;
    ShotSpawnRequest drop = request(59, Vec3{2.0f, 0.0f, 0.0f});
    drop.boxes[0] = FrameBox{{-0.25f, 0.4f, 0.0f}, {1.05f, 0.4f, 0.05f}};
    LShot* shot = shotOf(spawnShot(&drop));
    ASSERT_TRUE(shot);
    EXPECT_EQ(effectCount(spawns, 145), 1);
    EXPECT_EQ(spawns.spawns().back().effect.ownerHandle, shot->handle);
    const Vec3 body = shot->position;
    std::vector<float> offsets;
    while (shot->lifeState != LObject::LIFE_FINISHED && offsets.size() < 40) {
        iceOnIceMove(shot);
        offsets.push_back(shot->spawnerFloat(0));
    }
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_FLOAT_EQ(offsets[0], 3.5f);
    EXPECT_NEAR(offsets[1], 3.35f, 1e-5f);
    EXPECT_NEAR(offsets[2], 3.2f, 1e-5f);
    EXPECT_FLOAT_EQ(offsets.back(), 0.0f);
    EXPECT_EQ(offsets.size(), 25u);
    EXPECT_FLOAT_EQ(shot->position.x, body.x);
    EXPECT_FLOAT_EQ(shot->position.y, body.y);
    EXPECT_EQ(shot->onRegisterBoxes, nullptr);
    EXPECT_EQ(camera.calls().size(), 1u);

    LShot* old = shotOf(spawnShot(&drop));
    ASSERT_TRUE(old);
    old->setSpawnerFloat(0, 1000.0f);
    old->activeFrames = 179;
    iceOnIceMove(old);
    EXPECT_NE(old->lifeState, LObject::LIFE_FINISHED);
    old->activeFrames = 180;
    iceOnIceMove(old);
    EXPECT_EQ(old->lifeState, LObject::LIFE_FINISHED);
}

// Effect 145 plays its three sounds on frames 0, 10 and 90 and lives 270 frames unless the
// request says otherwise.
TEST_F(PimsyShots, TheExScenesEffectPlaysItsSoundsAndLives270) {
    SoundRecorder sounds;
    EffectSpawnRequest req;
    req.effectId = 145;
    LEffect* effect = LObject::asEffect(objectFromHandle(spawnEffect(req)));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->lifetime, 270);
    std::vector<std::int32_t> heard;
    for (int frame = 0; frame < 100; ++frame) {
        for (const SoundCall& call : sounds.callsOf("playSe"))
            heard.push_back(call.arguments[0] * 1000 + effect->animFrame);
        sounds.clear();
        pimsyExBehaviour(effect);
    }
    for (const SoundCall& call : sounds.callsOf("playSe"))
        heard.push_back(call.arguments[0] * 1000 + effect->animFrame);
    // The factory runs the behaviour once at creation (frame 0); each sound is heard with the
    // counter one past its frame.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{214001, 115011, 226091}));
    req.lifetime = 40;
    LEffect* shorter = LObject::asEffect(objectFromHandle(spawnEffect(req)));
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->lifetime, 40);
}

// The rolling shot: launched along its angle (mirrored facing left), it lands, bounces and
// lives 90 frames from there; its owner hit in 272 ends it in 10.
TEST_F(PimsyShots, TheRollingShotLandsBouncesAndLivesNinetyFrames) {
    LCharacter* owner = fighter(0, 0.0f);
    ShotSpawnRequest roll = request(50, Vec3{0.4f, 1.8f, 0.0f}, 0, true);
    roll.ownerHandle = owner->handle;
    roll.angle = 45.0f;
    roll.speed = 0.1f;
    LShot* shot = shotOf(spawnShot(&roll));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->sceneEffectId, 146);
    EXPECT_NEAR(shot->velocity.x, -0.0707107f, 1e-5f);
    EXPECT_NEAR(shot->velocity.y, 0.0707107f, 1e-5f);
    int landed = -1;
    int removed = -1;
    for (int run = 0; run < 400 && removed < 0; ++run) {
        const float vx = shot->velocity.x;
        const float vy = shot->velocity.y;
        pimsySpecialMove(shot);
        if (landed < 0 && shot->moverState == 20) {
            landed = run;
            EXPECT_FLOAT_EQ(shot->position.y, 0.0f);
            EXPECT_NEAR(shot->velocity.y, (vy - 0.005f) * -0.6f, 1e-6f);
            EXPECT_NEAR(shot->velocity.x, vx * 0.99f * 0.6f, 1e-6f);
            EXPECT_EQ(shot->onRegisterBoxes, nullptr);
        }
        if (shot->lifeState == LObject::LIFE_FINISHED)
            removed = run;
    }
    ASSERT_GE(landed, 0);
    EXPECT_EQ(removed - landed, 90);

    LShot* second = shotOf(spawnShot(&roll));
    ASSERT_TRUE(second);
    owner->actionId = 272;
    int secondRemoved = -1;
    for (int run = 0; run < 40 && secondRemoved < 0; ++run) {
        pimsySpecialMove(second);
        if (second->lifeState == LObject::LIFE_FINISHED)
            secondRemoved = run;
    }
    EXPECT_EQ(secondRemoved, 10);
    // 302 is no owner hit for this shot.
    owner->actionId = 302;
    LShot* third = shotOf(spawnShot(&roll));
    pimsySpecialMove(third);
    EXPECT_EQ(third->moverState, 0);
}

// A body contact of the plain shot slows a main fighter (not a partner, not through a hit, not
// with variant 1); at zero distance the push stays finite.
TEST_F(PimsyShots, TheRollingShotSlowsOnlyAMainFighterItTouches) {
    struct Case {
        const char* name;
        bool main;
        bool body;
        std::int32_t variant;
        bool slowed;
    } cases[] = {{"main, body", true, true, 0, true},
                 {"partner, body", false, true, 0, false},
                 {"main, hit", true, false, 0, false},
                 {"main, body, variant 1", true, true, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* target = fighter(1, 1.0f, c.main);
        ShotSpawnRequest roll = request(50, Vec3{0.5f, 0.5f, 0.0f}, c.variant);
        LShot* shot = shotOf(spawnShot(&roll));
        ASSERT_TRUE(shot);
        (c.body ? shot->damagedTarget : shot->guardedTarget) = target->handle;
        pimsySpecialHit(shot);
        EXPECT_EQ((target->speedBuffFlags & 0x20) != 0, c.slowed);
        EXPECT_EQ(shot->moverState, 20);
        EXPECT_EQ(shot->spawnerValue32(1), 20);
        EXPECT_LT(shot->velocity.x, 0.0f);
        EXPECT_EQ(shot->damagedTarget, 0u);
        EXPECT_EQ(shot->guardedTarget, 0u);
        objects().destroyAll();
    }
    LCharacter* target = fighter(1, 0.5f);
    target->position.y = 0.5f;
    ShotSpawnRequest roll = request(50, Vec3{0.5f, 0.5f, 0.0f});
    LShot* shot = shotOf(spawnShot(&roll));
    ASSERT_TRUE(shot);
    shot->guardedTarget = target->handle;
    pimsySpecialHit(shot);
    EXPECT_TRUE(std::isfinite(shot->velocity.x));
    EXPECT_TRUE(std::isfinite(shot->velocity.y));
    pimsySpecialMove(shot);
    EXPECT_TRUE(std::isfinite(shot->position.x));
}

// The partner drops in by variant, facing as the caller; the landing points of variants 2 and
// 3 stay 0.2 inside a narrow stage; the companion is put at her start.
TEST_F(PimsyShots, ThePartnerAndHerCompanionEnterByVariant) {
    struct Case {
        std::uint8_t variant;
        bool callerLeft;
        bool opponent;
        bool narrow;
        float landing;
    } cases[] = {
        {1, false, true, false, 0.8f},  {1, true, true, false, 1.2f},
        {2, false, true, false, 0.2f},  {2, true, true, false, 1.8f},
        {3, false, true, false, 1.4f},  {3, true, true, false, 4.6f},
        {3, false, false, false, 1.0f}, {3, true, false, false, 1.0f},
        {2, false, true, true, 0.7f},   {3, true, true, true, 1.3f},
        {1, false, true, true, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + (c.callerLeft ? " left" : " right") +
                     (c.opponent ? "" : " no opponent") + (c.narrow ? " narrow" : ""));
        stageBounds.leftWall = c.narrow ? 0.5f : -10.0f;
        stageBounds.rightWall = c.narrow ? 1.5f : 10.0f;
        LCharacter* caller = fighter(0, 1.0f);
        caller->facingFlags = c.callerLeft ? LCharacter::FACING_LEFT : 0;
        LCharacter* opponent = fighter(1, 3.0f);
        LCharacter* partner = fighter(0, 0.0f, false);
        LCharacter* companion = fighter(0, -5.0f, false);
        partner->mainFighter = caller->handle;
        partner->partnerTarget = c.opponent ? opponent->handle : 0;
        partner->partnerVariant = c.variant;
        partner->followerHandle = companion->handle;
        pimsyPartnerEnter(partner);
        const float side = c.callerLeft ? 3.4f : -3.4f;
        EXPECT_NEAR(partner->position.x, c.landing + side, 1e-5f);
        EXPECT_FLOAT_EQ(partner->position.y, 2.0f);
        EXPECT_NEAR(partner->velocity.x, -side * 0.0625f, 1e-5f);
        EXPECT_FLOAT_EQ(partner->velocity.y, -0.125f);
        EXPECT_EQ(partner->motionId, 740);
        EXPECT_EQ((partner->facingFlags & LCharacter::FACING_LEFT) != 0, c.callerLeft);
        EXPECT_FLOAT_EQ(companion->position.x, partner->position.x);
        EXPECT_FLOAT_EQ(companion->position.y, 2.0f);
        objects().destroyAll();
    }
}

// The landing carries the companion to her when it is over; the leave parks both by side.
TEST_F(PimsyShots, TheCompanionJoinsHerLandingAndHerParking) {
    LCharacter* partner = fighter(0, 2.0f, false);
    LCharacter* companion = fighter(0, -5.0f, false);
    partner->followerHandle = companion->handle;
    partner->motionId = 750;
    partner->position = Vec3{2.0f, 0.0f, 0.0f};
    partner->frameEvents.endPassed = 0;
    EXPECT_FALSE(pimsyPartnerArrive(partner));
    EXPECT_FLOAT_EQ(companion->position.x, -5.0f);
    partner->frameEvents.endPassed = 1;
    EXPECT_TRUE(pimsyPartnerArrive(partner));
    EXPECT_FLOAT_EQ(companion->position.x, 2.0f);
    for (std::uint8_t side : {0, 1}) {
        SCOPED_TRACE(side);
        partner->side = side;
        partner->motionId = 720;
        partner->position = Vec3{2.0f, 3.95f, 0.0f};
        partner->velocity = Vec3{-0.1f, 0.08f, 0.0f};
        companion->position = Vec3{};
        EXPECT_TRUE(pimsyPartnerLeave(partner));
        EXPECT_FLOAT_EQ(partner->position.x, side == 0 ? -30.0f : 30.0f);
        EXPECT_FLOAT_EQ(companion->position.x, partner->position.x);
        EXPECT_FLOAT_EQ(companion->position.y, 0.0f);
    }
}

// A grounded fighter of hers with her hooks and full gauge, facing right.
LCharacter* pimsyFighter(PimsyShots& test, LCharacter* fighter) {
    (void)test;
    pimsyInstallHooks(*fighter);
    fighter->gauge1 = 2000;
    fighter->position = Vec3{0.0f, 0.0f, 0.0f};
    fighter->contactFlags |= LMove::CONTACT_GROUNDED;
    return fighter;
}

// When the capture and the reflector commands match in one step, the capture special starts.
TEST_F(PimsyShots, TheCaptureWinsOverTheReflector) {
    LCharacter* f = pimsyFighter(*this, fighter(0, 0.0f));
    f->characterMatchState(8).matched = 1;
    f->characterMatchState(64).matched = 1;
    ASSERT_TRUE(pimsyTrySpecial(f));
    EXPECT_EQ(f->actionId, 113);
    EXPECT_EQ(f->motionId, 2210);
    EXPECT_NE(f->counterFlags & LCharacter::COUNTER_KIND_3, 0);
    EXPECT_EQ(f->counterFlags & LCharacter::COUNTER_KIND_1, 0);
    EXPECT_EQ(f->characterMatchState(64).matched, 0);
    EXPECT_NE(f->characterMatchState(8).matched, 0);
}

// The icicle corn starts only while owned-shot slot 1 is free (none of her moves stores a
// shot there, so in play it always is): a live shot kept there close by refuses it.
TEST_F(PimsyShots, TheIcicleCornNeedsOwnedShotSlotOneFree) {
    for (const bool occupied : {false, true}) {
        SCOPED_TRACE(occupied ? "slot 1 held" : "slot 1 free");
        LCharacter* f = pimsyFighter(*this, fighter(0, 0.0f));
        if (occupied) {
            ShotSpawnRequest near = request(7, Vec3{0.5f, 1.0f, 0.0f});
            near.spawnerParam = 100;
            f->ownedShots[1] = spawnShot(&near);
            ASSERT_NE(f->ownedShots[1], 0u);
        }
        f->characterMatchState(1).matched = 1;
        EXPECT_EQ(pimsyTrySpecial(f), !occupied);
        EXPECT_EQ(f->actionId == 71, !occupied);
        objects().destroyAll();
    }
}

// From frame 12 of the angled shot the capture super's first command, with 1000 on the ground,
// cancels it into the capture super; on frame 11 it does not.
TEST_F(PimsyShots, TheCaptureSuperCancelsTheAngledShotFromFrame12) {
    for (const std::uint16_t frame : {11, 12}) {
        SCOPED_TRACE(frame);
        LCharacter* f = pimsyFighter(*this, fighter(0, 0.0f));
        f->gauge1 = 1000;
        pimsyStartAction41(*f);
        f->actionFrame = 5;
        f->frameEvents.frame = frame;
        f->characterMatchState(80).matched = 1;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        pimsyMoveNormals(*f);
        EXPECT_EQ(f->actionId, frame == 12 ? 208 : 41);
        if (frame == 12) {
            EXPECT_EQ(f->motionId, 3110);
            EXPECT_EQ(f->strengthVariant, 3);
            EXPECT_EQ(f->gauge1, 1000); // paid when its pause begins
            EXPECT_EQ(shotIds(spawns), std::vector<std::int32_t>{50});
        }
        objects().destroyAll();
    }
}

// The super hook: below 1000 it reads nothing; in the air it hands over to the common super
// (which needs the ground), so her commands stay matched and untaken.
TEST_F(PimsyShots, TheSuperHookReadsHerCommandsOnlyOnTheGroundWithItsPrice) {
    struct Case {
        const char* name;
        std::int16_t gauge1;
        bool airborne;
        bool starts;
    } cases[] = {{"999 on the ground", 999, false, false},
                 {"1000 in the air", 1000, true, false},
                 {"1000 on the ground", 1000, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = pimsyFighter(*this, fighter(0, 0.0f));
        f->gauge1 = c.gauge1;
        if (c.airborne) {
            f->position.y = 2.0f;
            f->contactFlags &= static_cast<std::uint8_t>(~LMove::CONTACT_GROUNDED);
        }
        f->characterMatchState(84).matched = 1;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        EXPECT_EQ(pimsyTrySuper(f), c.starts);
        EXPECT_EQ(f->actionId == 197, c.starts);
        EXPECT_EQ(f->characterMatchState(84).matched != 0, !c.starts);
        objects().destroyAll();
    }
}

// The hop's motion ending while she is still in the air takes her into the landing; on the
// ground she stands.
TEST_F(PimsyShots, TheHopEndingInTheAirLands) {
    for (const bool airborne : {true, false}) {
        SCOPED_TRACE(airborne ? "in the air" : "on the ground");
        LCharacter* f = pimsyFighter(*this, fighter(0, 0.0f));
        pimsyStartAction38(*f);
        f->actionFrame = 30;
        f->frameEvents.frame = 29;
        f->frameEvents.endPassed = 1;
        f->position.y = airborne ? 1.0f : 0.0f;
        f->velocity.y = airborne ? 0.02f : 0.0f;
        if (airborne)
            f->contactFlags &= static_cast<std::uint8_t>(~LMove::CONTACT_GROUNDED);
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        pimsyMoveNormals(*f);
        // 13 is the common landing.
        EXPECT_EQ(f->actionId == 13, airborne);
        EXPECT_NE(f->actionId, 38);
        objects().destroyAll();
    }
}

// Every action id of hers reaches her routine. At the end of their motion the normals, the icicle
// corn and the reflector stand; the capture special, ice on ice and the capture super go on to
// their next stage in the same action (a stand there would be the common end, not theirs).
TEST_F(PimsyShots, TheActionHookDispatchesHerActions) {
    struct Case {
        std::uint16_t action;
        std::uint8_t startStep;
        std::uint8_t step;    // after the motion's end; 0 with stands
        std::uint16_t motion; // after the motion's end; 0 with stands
    } cases[] = {{32, 0, 0, 0},      {33, 0, 0, 0},      {46, 0, 0, 0},      {70, 0, 0, 0},
                 {73, 0, 0, 0},      {78, 0, 0, 0},      {81, 0, 0, 0},      {113, 0, 10, 2220},
                 {119, 0, 10, 2220}, {125, 0, 10, 2220}, {131, 0, 10, 2220}, {197, 0, 10, 3020},
                 {208, 0, 10, 3120}, {208, 1, 10, 3120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        LCharacter* f = pimsyFighter(*this, fighter(0, 0.0f));
        f->actionId = c.action;
        f->actionStep = c.startStep;
        f->strengthVariant = c.startStep == 1 ? 0 : 3;
        f->actionWords[0] = 1; // the capture super's pause is behind it
        f->actionFrame = 70;
        f->frameEvents.frame = 30;
        f->frameEvents.endPassed = 1;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        pimsyActionUpdate(f);
        if (c.motion == 0) {
            EXPECT_NE(f->actionId, c.action);
        } else {
            EXPECT_EQ(f->actionId, c.action);
            EXPECT_EQ(f->actionStep, c.step);
            EXPECT_EQ(f->motionId, c.motion);
        }
        // On the step it starts, the routine waits for the motion's first frame.
        f->actionId = c.action;
        f->actionStep = c.startStep;
        f->actionFrame = 0;
        pimsyActionUpdate(f);
        EXPECT_EQ(f->actionId, c.action);
        EXPECT_EQ(f->actionStep, c.startStep);
        objects().destroyAll();
    }
}

// The capture super's series on its own: Pimsy in step 40 with a victim held in action 282 before
// her, the bubble in her owned effect 0, and the game generator's draws scripted.
class PimsySeries : public PimsyShots {
protected:
    void SetUp() override {
        PimsyShots::SetUp();
        pimsy = pimsyFighter(*this, fighter(0, 0.0f));
        victim = fighter(1, 1.6f);
        victim->assetRecord = characterAssetRecord(6);
        victim->actionId = 282;
        pimsy->throwTarget = victim->handle;
        pimsy->actionId = 208;
        pimsy->actionStep = 40;
        pimsy->strengthVariant = 3;
        pimsy->motionId = 3160;
        pimsy->frameEvents.frame = 5;
        EffectSpawnRequest bubble;
        bubble.effectId = 157;
        bubble.position = victim->position;
        pimsy->ownedEffectList[0] = spawnEffect(bubble);
    }
    void TearDown() override {
        clearScriptedGameDraws();
        PimsyShots::TearDown();
    }
    // One frame of the routine at the action frame; the hidden shots it spawned.
    std::vector<ShotSpawnRequest> frameAt(std::int16_t actionFrame) {
        SpawnRecorder spawns;
        pimsy->actionFrame = actionFrame;
        pimsyActionUpdate(pimsy);
        std::vector<ShotSpawnRequest> shots;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call == SpawnCall::SHOT && s.id == 7)
                shots.push_back(s.shot);
        burstEffects += effectCount(spawns, 159);
        return shots;
    }

    LCharacter* pimsy = nullptr;
    LCharacter* victim = nullptr;
    int burstEffects = 0; // effect 159 spawned by frameAt's frames
};

// Each hit of the hail takes two draws, the first (r1) lifting it and the second (r2) moving it
// across, around the middle of the victim's body; only the action frames from 90 to 210 that are
// multiples of 4 hit, with entry 8 on a shot that keeps her as its owner for two frames.
TEST_F(PimsySeries, EachHitTakesTwoDrawsHeightFirst) {
    const float draws[] = {0.1f, 0.8f, 0.9f, 0.25f};
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    setScriptedGameDraws(draws, std::size(draws));
    const float centre = victim->position.y + 0.5f * characterAssetRecord(6)->height;
    EXPECT_TRUE(frameAt(90).empty()) << "90 is not a multiple of 4";
    EXPECT_EQ(scriptedGameDrawsTaken(), 0u);
    const std::vector<ShotSpawnRequest> first = frameAt(92);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].position.x, 1.6f + (0.8f - 0.5f), 1e-5f);
    EXPECT_NEAR(first[0].position.y, centre + (0.1f - 0.5f), 1e-5f);
    EXPECT_EQ(first[0].spawnerParam, 2);
    EXPECT_EQ(first[0].keepOwner, 1);
    EXPECT_EQ(first[0].reflectable, 0);
    EXPECT_EQ(first[0].ownerHandle, pimsy->handle);
    EXPECT_EQ(first[0].attack.damage, 60);
    EXPECT_EQ(first[0].boxCount, 1);
    EXPECT_FLOAT_EQ(first[0].boxes[0].halfExtents[0], 0.5f);
    for (const std::int16_t between : {93, 94, 95})
        EXPECT_TRUE(frameAt(between).empty()) << between;
    const std::vector<ShotSpawnRequest> second = frameAt(96);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0].position.x, 1.6f + (0.25f - 0.5f), 1e-5f);
    EXPECT_NEAR(second[0].position.y, centre + (0.9f - 0.5f), 1e-5f);
    EXPECT_EQ(scriptedGameDrawsTaken(), 4u);
    EXPECT_TRUE(frameAt(212).empty());
    EXPECT_EQ(scriptedGameDrawsTaken(), 4u);
    EXPECT_EQ(generators.firstDrawsSinceMark(), 0) << "the engine's generator is not hers";
    EXPECT_EQ(pimsy->actionStep, 40);
}

// A victim that leaves action 282 in the middle of the hail ends the hold on the next frame, once
// that frame's step has run: the bubble bursts (effect 159 where it is, its fade begun), the move
// waits in step 200, and no further draw or hit follows.
TEST_F(PimsySeries, AVictimOutOfTheHoldEndsTheHailWithTheBurst) {
    const float draws[] = {0.5f, 0.5f, 0.5f, 0.5f};
    setScriptedGameDraws(draws, std::size(draws));
    ASSERT_EQ(frameAt(92).size(), 1u);
    victim->actionId = 273;
    SpawnRecorder spawns;
    pimsy->actionFrame = 97;
    pimsyActionUpdate(pimsy);
    EXPECT_EQ(scriptedGameDrawsTaken(), 2u);
    EXPECT_EQ(pimsy->actionStep, 200);
    EXPECT_EQ(shotIds(spawns), std::vector<std::int32_t>{});
    EXPECT_EQ(effectCount(spawns, 159), 1);
    const LEffect* bubble = pimsy->ownedEffect(0);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->endMode, LEffect::END_MODE_FADING);
    for (const std::int16_t later : {100, 104})
        EXPECT_TRUE(frameAt(later).empty()) << later;
    EXPECT_EQ(scriptedGameDrawsTaken(), 2u);
}

// The capture special's burst on its own, frame by frame: nothing before actionFrame 49; on 49
// the bubble bursts and the strength's hidden shot leaves with sound 147; on 50 the bubble, whose
// fade of 0 frames has not yet been run by an effect phase, bursts again, no second shot leaves,
// and the victim is launched into 289 by the entry. Neither frame draws the engine's generator.
TEST_F(PimsySeries, TheCaptureBurstRunsOnFrames49And50) {
    pimsy->actionId = 125;
    pimsy->strengthVariant = 2;
    pimsy->actionStep = 30;
    pimsy->motionId = 2240;
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    SoundRecorder sounds;
    EXPECT_TRUE(frameAt(48).empty());
    const std::vector<ShotSpawnRequest> burst = frameAt(49);
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(burst[0].attack.damage, 2500);
    EXPECT_NEAR(burst[0].position.y, 0.4f * characterAssetRecord(6)->height, 1e-5f);
    EXPECT_TRUE(played(sounds, 147));
    EXPECT_EQ(pimsy->actionStep, 30);
    EXPECT_EQ(victim->actionId, 282);
    const LEffect* bubble = pimsy->ownedEffect(0);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->endMode, LEffect::END_MODE_FADING);
    EXPECT_TRUE(frameAt(50).empty());
    EXPECT_EQ(burstEffects, 2);
    EXPECT_EQ(victim->actionId, 289);
    EXPECT_EQ(victim->knockFramesTotal, 16);
    EXPECT_EQ(pimsy->actionStep, 40);
    EXPECT_EQ(generators.firstDrawsSinceMark(), 0);
}

// Partner attack 3 drops the EX corn 2.2 ahead at its frame 9, aimed at the opponent, with
// variant 2 in the rescue's attack (310) and 1 in the call's.
TEST_F(PimsyShots, PartnerAttack3DropsTheExCornByItsAction) {
    for (const std::uint16_t action : {309, 310}) {
        SCOPED_TRACE(action);
        LCharacter* p = pimsyFighter(*this, fighter(0, 0.0f));
        p->position.x = 1.0f;
        LCharacter* opponent = fighter(1, 4.0f);
        p->opponentHandle = opponent->handle;
        ASSERT_TRUE(pimsyPartnerAttack3Start(p));
        EXPECT_EQ(p->motionId, 7310);
        EXPECT_EQ(p->strengthVariant, 3);
        p->actionId = action;
        p->frameEvents.frame = 9;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        pimsyPartnerAttack3Update(p);
        ASSERT_EQ(spawns.spawns().size(), 1u);
        const ShotSpawnRequest& corn = spawns.spawns()[0].shot;
        EXPECT_EQ(corn.shotId, 58);
        EXPECT_NEAR(corn.position.x, 3.2f, 1e-5f);
        EXPECT_NEAR(corn.position.y, 2.5f, 1e-5f);
        EXPECT_EQ(corn.shotParam, static_cast<std::int32_t>(opponent->handle));
        EXPECT_EQ(corn.altTable, 1);
        EXPECT_EQ(corn.spawnerParam, action == 310 ? 2 : 1);
        objects().destroyAll();
    }
}

// Her manifest carries what her routines read: every motion at least one frame longer than the
// highest frame or action frame they act on, the reflecting attack (attribute 5) of the reflector
// motions over their contact window, throw boxes in the captures' reaches, and the shots and
// effects the routines spawn.
TEST(PimsyManifest, TheMotionsCarryTheirLengthsBoxesAndAttacks) {
    const FighterManifest& manifest = pimsyFighterManifest();
    auto motionOf = [&](std::uint16_t id) -> const ManifestMotion* {
        for (const ManifestMotion& m : manifest.motions)
            if (m.id == id)
                return &m;
        return nullptr;
    };
    const std::pair<std::uint16_t, std::uint16_t> lengths[] = {
        {2010, 10}, {2020, 10}, {2110, 24}, {2120, 34}, {2130, 44}, {2140, 36}, {2210, 6},
        {2211, 6},  {2212, 6},  {2213, 6},  {2220, 1},  {2230, 1},  {2240, 51}, {2250, 1},
        {3010, 17}, {3020, 61}, {3030, 1},  {3110, 3},  {3111, 5},  {3120, 1},  {3121, 1},
        {3130, 1},  {3131, 1},  {3140, 1},  {3141, 1},  {3150, 1},  {3151, 1},  {3160, 271},
        {3161, 61}, {3170, 1},  {3171, 1},  {7110, 15}, {7210, 44}, {7310, 10}};
    for (const auto& [id, frames] : lengths) {
        SCOPED_TRACE(id);
        const ManifestMotion* m = motionOf(id);
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->frames, frames);
    }
    // The attribute of the attack on a frame, and whether the frame has a throw box.
    auto attackOn = [](const ManifestMotion& m, std::uint16_t frame) {
        const ManifestAttackKey* on = nullptr;
        for (const ManifestAttackKey& key : m.attacks)
            if (key.startFrame <= frame)
                on = &key;
        return on ? on->record : AttackRecord{};
    };
    const std::pair<std::uint16_t, std::uint16_t> reflecting[] = {
        {2110, 8}, {2110, 12}, {2120, 20}, {2130, 30}, {2140, 22}, {7210, 28}, {7210, 31}};
    for (const auto& [id, frame] : reflecting) {
        SCOPED_TRACE(std::to_string(id) + " frame " + std::to_string(frame));
        const AttackRecord attack = attackOn(*motionOf(id), frame);
        EXPECT_EQ(attack.hitKind, 1);
        EXPECT_EQ(attack.hitAttribute, 5);
    }
    const std::pair<std::uint16_t, std::uint16_t> throws[] = {{2210, 5}, {2211, 5}, {2212, 5},
                                                              {2213, 5}, {3110, 3}, {3111, 5}};
    for (const auto& [id, frame] : throws) {
        SCOPED_TRACE(std::to_string(id) + " frame " + std::to_string(frame));
        EXPECT_EQ(attackOn(*motionOf(id), frame).hitKind, 2);
    }
    for (const std::int32_t shot : {7, 49, 57, 58, 59})
        EXPECT_NE(std::find(manifest.shotIds.begin(), manifest.shotIds.end(), shot),
                  manifest.shotIds.end())
            << "shot " << shot;
    for (const std::int32_t effect : {47, 48, 59, 154, 155, 157, 158, 159})
        EXPECT_NE(std::find(manifest.effectIds.begin(), manifest.effectIds.end(), effect),
                  manifest.effectIds.end())
            << "effect " << effect;
    // The second form's voice line is in her generated voice bank.
    EXPECT_GE(characterVoiceBankLines(9), 95);
}

} // namespace pimsy_unit_tests
