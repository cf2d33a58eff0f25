// Snerravel's unit on its own: the installer over every hook slot, her preload of the summoned
// double's animation, where she lands as a partner, the fourth partner attack's double, and the
// summoned-double shots' two callbacks over bare shots of the shot tests' own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/snerravel/snerravel_moves.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "tests/battle/shot_test_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tools/content/snerravel_manifest.h"

namespace snerravel_unit_tests {

// The 23 slots she writes hold the functions of her table (the defaults where her table names
// them, the update of partner attacks 1 and 2 Vaskor's); the five she must not write keep the
// constructor's defaults.
// New fighters come from the battle objects' pool.
using SnerravelInstaller = BattleTest;

TEST_F(SnerravelInstaller, EveryHookSlotHoldsWhatHerTableNames) {
    using B = FighterHookBlock;
    using namespace hook_slot_rows;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &snerravelActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &snerravelCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &snerravelTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &LCharacter::tryUniversalTechnique),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &snerravelTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &snerravelTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &snerravelPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, nullptr),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &snerravelPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &snerravelPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update,
                 &snerravelPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &snerravelPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update,
                 &snerravelPartnerAttack4Update),
    };
    // With the stage-collision slot, whose hook is of its own kind, the block's 28 slots.
    ASSERT_EQ(rows.size() + 1, 28u);
    EXPECT_EQ(expectSlots(rows, &snerravelInstallHooks), 23);
}

using SnerravelPreload = fighter_fixture::FighterTest;

TEST_F(SnerravelPreload, AnswersWhetherTheDoublesAnimationLoaded) {
    EXPECT_FALSE(snerravelPreloadAssets());
    putAsset(33);
    EXPECT_TRUE(snerravelPreloadAssets());
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(33), 0);
}

class SnerravelBareTest : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        ShotSpawnerTable table;
        snerravelFillShotSpawners(table);
        setShotSpawners(table);
    }
};

struct EnterCase {
    std::uint8_t variant;
    bool callerLeft;
    bool opponent;
    float targetX;
};

// The caller at x 1.0, its opponent at x 3.0; offsets toward the caller's facing.
TEST_F(SnerravelBareTest, ThePartnerLandsWhereTheCallsVariantSays) {
    const EnterCase cases[] = {
        {0, false, true, 1.4f}, {0, true, true, 0.6f},  {1, false, true, 0.9f},
        {1, true, true, 1.1f},  {2, false, true, 2.0f}, {2, true, true, 4.0f},
        {3, false, true, 1.8f}, {3, true, true, 4.2f},  {2, false, false, 1.0f},
        {3, true, false, 1.0f}, {0, false, false, 1.4f}};
    for (const EnterCase& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + (c.callerLeft ? " left" : " right") +
                     (c.opponent ? "" : " without an opponent"));
        LCharacter* caller = makeFighter(0, c.callerLeft);
        LCharacter* opponent = makeFighter(1, !c.callerLeft);
        LCharacter* partner = makeFighter(0, !c.callerLeft);
        ASSERT_TRUE(caller && opponent && partner);
        caller->position = Vec3{1.0f, 0.0f, 0.0f};
        opponent->position = Vec3{3.0f, 0.0f, 0.0f};
        partner->mainFighter = caller->handle;
        partner->partnerTarget = c.opponent ? opponent->handle : 0;
        partner->partnerVariant = c.variant;
        snerravelPartnerEnter(partner);
        const float back = c.callerLeft ? 3.4f : -3.4f;
        EXPECT_NEAR(partner->position.x, c.targetX + back, 1e-5f);
        EXPECT_FLOAT_EQ(partner->position.y, 2.0f);
        EXPECT_FLOAT_EQ(partner->position.z, 0.0f);
        EXPECT_NEAR(partner->velocity.x, -back * 0.0625f, 1e-5f);
        EXPECT_FLOAT_EQ(partner->velocity.y, -0.125f);
        EXPECT_EQ(partner->motionId, 740);
        EXPECT_EQ((partner->facingFlags & LCharacter::FACING_LEFT) != 0, c.callerLeft);
        objects().destroyAll();
    }
    // Without a live caller nothing changes.
    LCharacter* partner = makeFighter(0, false);
    partner->position = Vec3{5.0f, 0.0f, 0.0f};
    partner->motionId = 110;
    partner->mainFighter = 0;
    snerravelPartnerEnter(partner);
    EXPECT_FLOAT_EQ(partner->position.x, 5.0f);
    EXPECT_EQ(partner->motionId, 110);
}

TEST_F(SnerravelBareTest, TheFourthPartnerAttackSummonsTheDoubleOnActionFrameEleven) {
    LCharacter* partner = makeFighter(0, false);
    ASSERT_TRUE(partner);
    partner->position = Vec3{1.0f, 0.5f, 0.3f};
    partner->throwHoldFlags = 0;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    ASSERT_TRUE(snerravelPartnerAttack4Start(partner));
    EXPECT_EQ(partner->motionId, 3020);
    EXPECT_NE(partner->throwHoldFlags & LCharacter::PUSHABLE, 0);
    EXPECT_EQ(spawns.texts(), (std::vector<std::string>{"effect(47)", "effect(48)"}));
    spawns.clear();
    for (std::int16_t frame = 0; frame < 20; ++frame) {
        partner->actionFrame = frame;
        snerravelPartnerAttack4Update(partner);
        if (frame == 11) {
            ASSERT_EQ(spawns.texts(), std::vector<std::string>{"shot(31)"});
            const ShotSpawnRequest& shot = spawns.spawns()[0].shot;
            EXPECT_FLOAT_EQ(shot.position.x, 2.5f);
            EXPECT_FLOAT_EQ(shot.position.y, 0.3f);
            EXPECT_FLOAT_EQ(shot.position.z, 0.0f);
            EXPECT_FLOAT_EQ(shot.scaleX, 4.0f);
            EXPECT_EQ(shot.ownerHandle, partner->handle);
        } else {
            EXPECT_EQ(spawns.spawns().size(), frame < 11 ? 0u : 1u) << "action frame " << frame;
        }
    }
}

// A double whose animation did not load (the cache holds nothing here) ends in its first update
// instead of staying, invisible, until the round ends.
TEST_F(SnerravelBareTest, ADoubleWithoutItsAnimationEndsInItsFirstUpdate) {
    LCharacter* owner = makeFighter(0, false);
    ShotSpawnRequest request;
    request.shotId = 31;
    request.ownerHandle = owner->handle;
    const std::uint32_t handle = spawnShot(&request);
    LShot* shot = shotOf(handle);
    ASSERT_TRUE(shot);
    EXPECT_LT(shot->boundAssetKind, 0);
    step();
    shot = shotOf(handle);
    EXPECT_TRUE(!shot || shot->lifeState >= LObject::LIFE_ENDING);
}

struct SpikeCase {
    const char* name;
    std::int16_t firstEnd;  // the running frame on which motion 3 ends
    std::int16_t secondEnd; // and motion 4
    bool spike;
};

// The update over running frames 1, 2, ...: the spike on frame 37 while the first motion plays,
// the next motion at each end, the end at the end of motion 4.
TEST_F(SnerravelBareTest, TheIceSpikeShowsOnFrame37OnlyWhileTheFirstMotionPlays) {
    const SpikeCase cases[] = {{"both motions end before frame 37", 10, 20, false},
                               {"the first motion runs past frame 37", 40, 80, true},
                               {"frame 37 falls in the second motion", 30, 50, false}};
    for (const SpikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* owner = makeFighter(0, false);
        ShotSpawnRequest request;
        request.ownerHandle = owner->handle;
        request.position = Vec3{2.0f, 1.0f, 0.5f};
        request.facingLeft = 1;
        LShot* shot = makeShot(request);
        ASSERT_TRUE(shot);
        shot->boundAssetKind = 4; // as if its animation were bound
        shot->motionId = 3;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        std::int16_t ended = -1;
        for (std::int16_t frame = 1; frame < 100 && ended < 0; ++frame) {
            shot->activeFrames = frame;
            shot->frameEvents.endPassed = frame == c.firstEnd || frame == c.secondEnd ? 1 : 0;
            snerravelShotUpdate(shot);
            if (frame == c.firstEnd) {
                EXPECT_EQ(shot->motionId, 4);
            }
            if (shot->lifeState == LObject::LIFE_FINISHED)
                ended = frame;
        }
        EXPECT_EQ(ended, c.secondEnd);
        ASSERT_EQ(spawns.spawns().size(), c.spike ? 1u : 0u);
        if (c.spike) {
            const EffectSpawnRequest& spike = spawns.spawns()[0].effect;
            EXPECT_EQ(spawns.spawns()[0].id, 103);
            EXPECT_EQ(spike.ownerHandle, shot->handle);
            EXPECT_EQ(spike.attachHandle, shot->handle);
            EXPECT_FLOAT_EQ(spike.position.x, 2.0f);
            EXPECT_FLOAT_EQ(spike.position.y, 1.0f);
            EXPECT_FLOAT_EQ(spike.position.z, 0.0f);
            EXPECT_EQ(spike.facingLeft, 1);
        }
        objects().destroyAll();
    }
}

TEST_F(SnerravelBareTest, AContactShakesTheCameraAndClearsBothConfirmations) {
    LCharacter* owner = makeFighter(0, false);
    LCharacter* target = makeFighter(1, true);
    ShotSpawnRequest request;
    request.ownerHandle = owner->handle;
    LShot* shot = makeShot(request);
    ASSERT_TRUE(shot);
    shot->boundAssetKind = 4;
    shot->motionId = 3;
    shot->damagedTarget = target->handle;
    shot->guardedTarget = target->handle;
    battle().camera().shakeAmplitude = 0.0f;
    snerravelShotUpdate(shot);
    EXPECT_EQ(shot->damagedTarget, 0u);
    EXPECT_EQ(shot->guardedTarget, 0u);
    EXPECT_FLOAT_EQ(battle().camera().shakeAmplitude, 0.1f);
    EXPECT_FLOAT_EQ(battle().camera().shakeDecay, 0.01f);
}

// The factory's own shots keep the mirror bit it gave them when their owner turns; the common
// draw follows the owner.
TEST_F(SnerravelBareTest, TheDrawKeepsTheFactorysMirrorBitAndNeedsAnOwner) {
    for (const std::int32_t id : {30, 31, 42, 43, 44, 45}) {
        SCOPED_TRACE(id);
        LCharacter* owner = makeFighter(0, true);
        ShotSpawnRequest request;
        request.shotId = id;
        request.ownerHandle = owner->handle;
        request.facingLeft = 1;
        LShot* shot = shotOf(spawnShot(&request));
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->drawCallback, &snerravelShotDraw);
        const bool mirrored = shot->displayParams.mirrorX();
        owner->facingFlags = 0;
        shot->position = Vec3{1.5f, 0.5f, 0.0f};
        shot->drawCallback(shot);
        EXPECT_EQ(shot->displayParams.mirrorX(), mirrored);
        EXPECT_FLOAT_EQ(shot->nodePosition.x, 1.5f);
        objects().destroyAll();
    }
    // The common draw sets the bit from the owner's facing; with an owner that no longer
    // resolves nothing is drawn.
    LCharacter* owner = makeFighter(0, false);
    ShotSpawnRequest request;
    request.ownerHandle = owner->handle;
    LShot* shot = makeShot(request);
    shot->motionId = 3;
    shot->displayParams.setMirrorX(true);
    LShot::draw(shot);
    EXPECT_FALSE(shot->displayParams.mirrorX());
    shot->displayParams.setMirrorX(true);
    shot->ownerHandle = owner->handle + 0x10000; // a stale handle of the same slot
    shot->nodePosition = Vec3{9.0f, 9.0f, 9.0f};
    snerravelShotDraw(shot);
    EXPECT_FLOAT_EQ(shot->nodePosition.x, 9.0f);
    EXPECT_TRUE(shot->displayParams.mirrorX());
}

struct CatchCase {
    const char* name;
    std::uint16_t targetAction; // what the hit fighter is doing
    bool grabbed;               // grabTarget names it (else a stale handle)
    std::int32_t state;         // actionCounter after the hit
    bool untouchable;
    std::uint16_t after; // her action after the motion's end
};

// The grab super after its pose, one frame with a hit and one at the motion's end: only a
// live grabbed fighter reeling in 278 or 279 is held (and she untouchable); a fighter in
// another action, or a grab target that no longer resolves, ends the super crouching.
TEST_F(SnerravelBareTest, TheGrabSuperHoldsOnlyAFighterReelingIn278Or279) {
    const CatchCase cases[] = {{"reeling on the ground", 278, true, 2, true, 209},
                               {"reeling in the air", 279, true, 2, true, 209},
                               {"in another action", 1, true, 1, false, 6},
                               {"a stale grab target", 278, false, 0, false, 6}};
    for (const CatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* her = makeFighter(0, false);
        LCharacter* target = makeFighter(1, true);
        ASSERT_TRUE(her && target);
        her->actionId = 219;
        her->motionId = 3210;
        her->actionStep = 1;
        her->actionFrame = 10;
        her->actionCounter() = 0;
        her->hitStateFlags = 0xf0;
        her->damagedTarget = target->handle;
        her->guardedTarget = target->handle;
        her->grabTarget = c.grabbed ? target->handle : target->handle + 0x10000;
        target->actionId = c.targetAction;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        snerravelMove219(*her);
        EXPECT_EQ(her->actionCounter(), c.state);
        EXPECT_EQ(her->damagedTarget == 0, c.grabbed);
        EXPECT_EQ(her->guardedTarget == 0, c.grabbed);
        EXPECT_EQ((her->hitStateFlags & 0x60) == 0, c.untouchable);
        EXPECT_FLOAT_EQ(battle().camera().shakeAmplitude, 0.1f);
        her->frameEvents.endPassed = 1;
        snerravelMove219(*her);
        EXPECT_EQ(her->actionId, c.after);
        objects().destroyAll();
    }
}

// The counter stance guards the strike layers with guard boxes over its whole motion, and the
// grab super's hit reels the fighter it catches (reaction 6).
TEST(SnerravelManifest, TheCounterStanceGuardsAndTheGrabSuperReels) {
    const FighterManifest& manifest = snerravelFighterManifest();
    const ManifestMotion* stance = nullptr;
    const ManifestMotion* grab = nullptr;
    for (const ManifestMotion& motion : manifest.motions) {
        stance = motion.id == 3010 ? &motion : stance;
        grab = motion.id == 3210 ? &motion : grab;
    }
    ASSERT_TRUE(stance && grab);
    EXPECT_GE(stance->frames, 32);
    for (const ManifestKey& key : stance->keys)
        EXPECT_FALSE(key.guard.empty()) << "key at frame " << key.startFrame;
    for (const ManifestAttackKey& attack : stance->attacks)
        EXPECT_EQ(attack.record.hurtLayers & 0x07, 0x07);
    bool reels = false;
    for (const ManifestAttackKey& attack : grab->attacks)
        reels |= attack.record.groundReaction == 6 && attack.record.airReaction == 6;
    EXPECT_TRUE(reels);
    EXPECT_EQ(manifest.shotIds, (std::vector<std::int32_t>{31, 40}));
    EXPECT_EQ(manifest.preloadAssets, std::vector<std::int32_t>{33});
}

} // namespace snerravel_unit_tests
