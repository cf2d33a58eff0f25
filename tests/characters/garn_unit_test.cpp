// Garn's unit on its own over a bare battle: the installer over every hook slot, the action
// hook's dispatch of each of his ids to its routine and of every other id to the common
// dispatcher, the start table, the preload, the partner entries and the dark double's schedule
// frame by frame (the double made by the shot factory, its callback run age by age).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/characters/garn/garn.h"
#include "game/characters/garn/garn_moves.h"
#include "game/characters/preload_table.h"
#include "game/characters/shots/others.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/movement_support.h"
#include "tests/battle/shot_test_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/partner_entry_cases.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/spawn_recorder.h"

namespace garn_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::bareFighter;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

} // namespace

using GarnInstaller = BattleTest;

// His own functions where his row names them, the shared ones by their units' names (the
// arrive hook of character 8, the still starts of motions 7110 and 7310 and the leave at their
// ends), the defaults written again, and the fallback, leave, received-hit and stage-collision
// slots at the constructor's defaults.
TEST_F(GarnInstaller, EveryHookSlotHoldsWhatHisRowNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &garnActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &garnCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, nullptr),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &garnTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &garnTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &garnTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &garnPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &vaskorPartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &garnPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &garnPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &snerravelPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &garnPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &garnPartnerAttack4Update),
    };
    // With the stage-collision slot, whose hook is of its own kind, the block's 28 slots.
    ASSERT_EQ(rows.size() + 1, 28u);
    hook_slot_rows::expectSlots(rows, &garnInstallHooks);
}

// Each of his ids reaches its routine: with its motion finished every routine ends its action,
// and where it ends shows which routine ran (standing, crouching, the supers' held pose or
// closing action).
TEST_F(GarnInstaller, TheActionHookRunsHisRoutineForEachOfHisIds) {
    const auto crouching = bareFighter();
    crouching->enterCrouching();
    const std::uint16_t crouch = crouching->actionId;
    struct DispatchCase {
        std::uint16_t action;
        std::uint16_t after;
        std::uint16_t motionAfter; // 0: not checked
        std::uint8_t stepAfter;
    };
    const DispatchCase cases[] = {
        {38, 1, 0, 0},      {41, 1, 0, 0},       {70, 1, 0, 0},       {71, 1, 0, 0},
        {72, 1, 0, 0},      {73, crouch, 0, 0},  {74, 1, 0, 0},       {75, 1, 0, 0},
        {76, crouch, 0, 0}, {77, 1, 0, 0},       {78, 1, 0, 0},       {87, 1, 0, 0},
        {95, 1, 0, 0},      {197, 197, 0, 1},    {198, 199, 3030, 0}, {199, 1, 0, 0},
        {208, 208, 0, 1},   {209, 210, 3130, 0}, {210, 1, 0, 0}};
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = bareFighter();
        fighter->actionId = c.action;
        fighter->actionFrame = 100;
        fighter->frameEvents.endPassed = 1;
        garnActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.after);
        EXPECT_EQ(fighter->actionStep, c.stepAfter);
        if (c.motionAfter != 0) {
            EXPECT_EQ(fighter->motionId, c.motionAfter);
        }
        if (c.stepAfter == 1) {
            // The pose holds from the frame its opening motion ended.
            EXPECT_EQ(fighter->actionFrame, 0);
            EXPECT_FLOAT_EQ(fighter->animationSpeed, 0.0f);
        }
    }
}

// An id of none of his moves leaves the fighter as the common dispatcher leaves it.
TEST_F(GarnInstaller, AnIdHeDoesNotKnowGoesToTheCommonDispatcher) {
    hook_slot_rows::expectCommonDispatch(&garnActionUpdate, {1, 14, 39, 79, 88, 96, 196, 200, 211});
}

// ---------------------------------------------------------------------------------------------
// The start table over fighters of a bare battle: the opponent stands to his left, so only the
// starts that turn face left; the follow-ups keep the EX variant and flash white, the others
// show the start effect at half his height.

using GarnStarts = ShotTest;

TEST_F(GarnStarts, EachStartBindsItsRowAndOnlyTheTurningOnesFaceTheOpponent) {
    struct StartCase {
        const char* name;
        void (*start)(LCharacter&);
        std::uint16_t action;
        std::uint16_t motion;
        std::uint8_t variant; // with 3 before the start
        std::uint8_t counterFlags;
        float riseSpeed;
        bool flash;
        bool turns;
        std::int32_t gaugeSpent;
    };
    const StartCase cases[] = {
        {"70", &garnStartAction70, 70, 2010, 0, 0x01, 0.0f, false, false, 0},
        {"71", &garnStartAction71, 71, 2330, 3, 0x00, 0.0f, false, true, 0},
        {"72", &garnStartAction72, 72, 2020, 3, 0x01, 0.0f, true, false, 0},
        {"73", &garnStartAction73, 73, 2120, 3, 0x01, 0.0f, true, false, 0},
        {"74", &garnStartAction74, 74, 2220, 3, 0x01, 0.0f, true, false, 0},
        {"75", &garnStartAction75, 75, 2030, 3, 0x00, 0.0f, true, false, 0},
        {"76", &garnStartAction76, 76, 2130, 3, 0x00, 0.0f, true, false, 0},
        {"77", &garnStartAction77, 77, 2230, 3, 0x01, 0.0f, true, false, 0},
        {"78", &garnStartAction78, 78, 2110, 1, 0x01, 0.15f, false, false, 0},
        {"87", &garnStartAction87, 87, 2330, 2, 0x01, 0.0f, false, false, 0},
        {"95 (2310, strength 1)", [](LCharacter& f) { garnStartAction95(f, 2310, 1); }, 95, 2310, 1,
         0x01, 0.0f, false, false, 0},
        {"197", &garnStartAction197, 197, 3010, 3, 0x40, 0.0f, false, true, 1000},
        {"198", &garnStartAction198, 198, 3020, 3, 0x42, 0.0f, false, false, 0},
        {"208", &garnStartAction208, 208, 3110, 3, 0x42, 0.0f, false, true, 1000},
        {"209", &garnStartAction209, 209, 3120, 3, 0x42, 0.0f, false, false, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        LCharacter* garn = makeFighter(0, false);
        LCharacter* opponent = makeFighter(1, true);
        ASSERT_TRUE(garn && opponent);
        garn->opponentHandle = opponent->handle;
        garn->position = Vec3{1.0f, 0.4f, 0.25f};
        opponent->position = Vec3{-2.0f, 0.0f, 0.0f};
        garn->strengthVariant = 3;
        garn->gauge1 = 3000;
        garn->counterFlags = 0x1f;
        garn->velocity = Vec3{0.3f, 0.3f, 0.3f};
        c.start(*garn);
        EXPECT_EQ(garn->actionId, c.action);
        EXPECT_EQ(garn->motionId, c.motion);
        EXPECT_EQ(garn->strengthVariant, c.variant);
        EXPECT_EQ(garn->counterFlags, c.counterFlags);
        EXPECT_FLOAT_EQ(garn->velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(garn->velocity.y, c.riseSpeed);
        EXPECT_EQ(facesLeft(*garn), c.turns);
        EXPECT_EQ(garn->gauge1, 3000 - c.gaugeSpent);
        const bool super = c.action >= 197;
        EXPECT_EQ(garn->flashTimer == 8, c.flash);
        if (c.flash) {
            EXPECT_EQ(garn->userWord, 2);
        }
        if (c.flash || super) {
            EXPECT_TRUE(spawns.spawns().empty());
        } else {
            ASSERT_EQ(spawns.spawns().size(), 1u);
            const EffectSpawnRequest& effect = spawns.spawns()[0].effect;
            EXPECT_EQ(spawns.spawns()[0].id, 58);
            EXPECT_FLOAT_EQ(effect.position.x, 1.0f);
            EXPECT_FLOAT_EQ(effect.position.y, movementRecord(*garn).height * 0.5f);
            EXPECT_FLOAT_EQ(effect.position.z, 0.25f);
            EXPECT_EQ(effect.facingLeft, c.turns ? 1 : 0);
            EXPECT_EQ(effect.ownerHandle, 0u);
        }
        objects().destroyAll();
    }
}

// Below the super's price the super hook answers false before it reads anything: the matched
// double quarter circle stays matched; at 1000 the same state starts the tornado super and is
// taken.
TEST_F(GarnStarts, TheSuperHookBelowOneThousandReadsNoInput) {
    LCharacter* garn = makeFighter(0, false);
    ASSERT_NE(garn, nullptr);
    garn->actionId = 1;
    garn->characterMatchState(84).matched = 1;
    garn->gauge1 = 999;
    EXPECT_FALSE(garnTrySuper(garn));
    EXPECT_EQ(garn->characterMatchState(84).matched, 1);
    EXPECT_EQ(garn->actionId, 1);
    EXPECT_EQ(garn->gauge1, 999);
    garn->gauge1 = 1000;
    EXPECT_TRUE(garnTrySuper(garn));
    EXPECT_EQ(garn->actionId, 197);
    EXPECT_EQ(garn->characterMatchState(84).matched, 0);
    EXPECT_EQ(garn->gauge1, 0);
}

// ---------------------------------------------------------------------------------------------
// The preload.

using GarnPreload = fighter_fixture::FighterTest;

TEST_F(GarnPreload, LoadsTheFinishThenTheDoubleAndNothingAfterAFailedFinish) {
    EXPECT_EQ(preloadEntry(3), &garnPreloadAssets);
    EXPECT_EQ(preloadEntry(7), &garnPreloadAssets);

    putAsset(21);
    EXPECT_FALSE(garnPreloadAssets());
    EXPECT_EQ(fighter_fixture::fixtureLoader()->slotOfAsset(21), -1);

    putAsset(25);
    EXPECT_TRUE(garnPreloadAssets());
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(25), 0);
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(21), 0);
}

TEST_F(GarnPreload, AFailedDoubleFailsThePreloadAfterTheFinishLoaded) {
    putAsset(25);
    EXPECT_FALSE(garnPreloadAssets());
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(25), 0);
}

// ---------------------------------------------------------------------------------------------
// The partner entries over bare fighters.

using GarnPartner = ShotTest;

// The table of partner_entry_cases.h (where the fighters stand), then variant 0.
TEST_F(GarnPartner, ThePartnerEntersWhereTheCallsVariantSays) {
    const Vec3 kept = partner_entry_cases::KEPT_VELOCITY;
    const partner_entry_cases::EnterCase cases[] = {
        // Variant 1: 3.4 behind the aim point 0.8 behind the caller, 2.0 up, in 16 frames.
        {1, false, true, true, {-3.2f, 2.0f, 0.0f}, {0.2125f, -0.125f, 0.0f}, 740},
        {1, true, true, true, {5.2f, 2.0f, 0.0f}, {-0.2125f, -0.125f, 0.0f}, 740},
        {1, false, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
        // Variants 2 and 3: 3.5 from the opponent on the caller's side, drifting toward it.
        {2, false, true, true, {-0.5f, 1.8f, 0.5f}, {0.14f, -0.1f, 0.0f}, 740},
        {2, true, true, true, {6.5f, 1.8f, 0.5f}, {-0.14f, -0.1f, 0.0f}, 740},
        {3, false, true, true, {-0.5f, 1.8f, 0.5f}, {0.14f, -0.1f, 0.0f}, 740},
        {3, true, true, true, {6.5f, 1.8f, 0.5f}, {-0.14f, -0.1f, 0.0f}, 740},
        // No opponent: around x 0 at z 0; no caller: as if facing right.
        {2, false, true, false, {-3.5f, 1.8f, 0.0f}, {0.14f, -0.1f, 0.0f}, 740},
        {3, true, true, false, {3.5f, 1.8f, 0.0f}, {-0.14f, -0.1f, 0.0f}, 740},
        {3, true, false, true, {-0.5f, 1.8f, 0.5f}, {0.14f, -0.1f, 0.0f}, 740},
    };
    const auto make = [this](std::uint8_t side, bool left) { return makeFighter(side, left); };
    const auto clear = [this] { objects().destroyAll(); };
    partner_entry_cases::expectEntries(cases, &garnPartnerEnter, make, clear);
    partner_entry_cases::expectVariantZeroIsTheDefault(&garnPartnerEnter, make, clear);
}

// ---------------------------------------------------------------------------------------------
// The dark double, age by age: made by the shot factory with Garn's callbacks, its callback run
// once per age as the shot's move step runs it (the age counted after it).

using GarnDouble = ShotTest;

struct DoubleAge {
    int age = 0;
    float x = 0.0f, y = 0.0f;
    float colour[4] = {};
    std::int32_t blend = 0;
    bool fading = false;
    bool attacks = false; // its boxes still registered
    bool removed = false;
    std::vector<RecordedSpawn> spawns;
};

struct DoubleRun {
    std::vector<DoubleAge> ages;
    const DoubleAge& at(int age) const { return ages[static_cast<std::size_t>(age)]; }
    int removedAt() const {
        for (const DoubleAge& a : ages)
            if (a.removed)
                return a.age;
        return -1;
    }
};

struct DoubleSetup {
    std::int32_t shotId = 42;
    std::int32_t param = 1;
    bool facingLeft = false;
    int ownerHitFrom = -1; // the owner is in action 280 from this age on
    bool withOwner = true;
    int motionEndsAt = -1; // the age on which its motion is over
    int ages = 160;
};

class GarnDoubleRunner : public GarnDouble {
protected:
    DoubleRun runDouble(const DoubleSetup& setup) {
        ShotSpawnerTable table;
        garnFillShotSpawners(table);
        setShotSpawners(table);
        LCharacter* owner = makeFighter(0, setup.facingLeft);
        EXPECT_NE(owner, nullptr);
        owner->actionId = 1;
        ShotSpawnRequest request;
        request.shotId = setup.shotId;
        request.ownerHandle = setup.withOwner ? owner->handle : 0;
        request.facingLeft = setup.facingLeft ? 1 : 0;
        request.position = Vec3{2.0f, 0.5f, 0.0f};
        request.spawnerParam = setup.param;
        const std::uint32_t handle = spawnShot(&request);
        LShot* shot = shotOf(handle);
        DoubleRun run;
        EXPECT_NE(shot, nullptr);
        if (!shot)
            return run;
        shot->position = request.position;
        for (int age = 0; age < setup.ages; ++age) {
            SpawnRecorder spawns;
            spawns.makesNothing = true;
            if (setup.ownerHitFrom >= 0 && age >= setup.ownerHitFrom)
                owner->actionId = 280;
            shot->activeFrames = static_cast<std::int16_t>(age);
            shot->frameEvents.endPassed = age == setup.motionEndsAt ? 1 : 0;
            shot->onMove(shot);
            DoubleAge a;
            a.age = age;
            a.x = shot->position.x;
            a.y = shot->position.y;
            for (int i = 0; i < 4; ++i)
                a.colour[i] = shot->colour[i];
            a.blend = shot->userWord;
            a.fading = shot->moverState == 1;
            a.attacks = shot->onRegisterBoxes != nullptr;
            a.removed = shot->lifeState == LObject::LIFE_FINISHED;
            a.spawns = spawns.spawns();
            run.ages.push_back(a);
            if (a.removed)
                break;
        }
        return run;
    }
};

// The fade-in of every kind: alpha 0.2 per age drawn unchanged (past 1.0 from age 6, as the
// fade-in writes it), the plain blend from age 10.
TEST_F(GarnDoubleRunner, EveryKindFadesInByAFifthPerAgeUntilAgeTen) {
    for (const auto& [id, param] : {std::pair{42, 1}, {43, 1}, {44, 1}, {45, 1}, {45, 0}}) {
        SCOPED_TRACE("shot " + std::to_string(id) + " parameter " + std::to_string(param));
        DoubleSetup setup;
        setup.shotId = id;
        setup.param = param;
        setup.ages = 11;
        const DoubleRun run = runDouble(setup);
        ASSERT_EQ(run.ages.size(), 11u);
        for (int age = 0; age <= 10; ++age) {
            SCOPED_TRACE(age);
            EXPECT_NEAR(run.at(age).colour[3], 0.2f * static_cast<float>(age), 1e-5f);
            EXPECT_EQ(run.at(age).blend, age < 10 ? 2 : 0);
            EXPECT_TRUE(run.at(age).attacks);
        }
        objects().destroyAll();
    }
}

// Kinds 0 to 2 jump forward at age 0 by their distance and glide to age 10, by their own facing;
// the arrival effect follows the double, the attack effect at 28 stands alone.
TEST_F(GarnDoubleRunner, TheQuarterCircleDoublesJumpThenGlideByTheirFacing) {
    struct JumpCase {
        std::int32_t shotId;
        float jump;
    };
    for (const JumpCase c : {JumpCase{42, 0.5f}, {43, 1.75f}, {44, 3.0f}}) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE("shot " + std::to_string(c.shotId) + (left ? " left" : " right"));
            DoubleSetup setup;
            setup.shotId = c.shotId;
            setup.facingLeft = left;
            setup.ages = 30;
            const DoubleRun run = runDouble(setup);
            const float sign = left ? -1.0f : 1.0f;
            float expected = 2.0f + sign * c.jump;
            for (int age = 0; age <= 12; ++age) {
                if (age <= 10)
                    expected += sign * (0.05f - 0.001f * static_cast<float>(age));
                EXPECT_NEAR(run.at(age).x, expected, 1e-5f) << "age " << age;
            }
            ASSERT_EQ(run.at(0).spawns.size(), 1u);
            const RecordedSpawn& in = run.at(0).spawns[0];
            EXPECT_EQ(in.id, 104);
            EXPECT_NE(in.effect.ownerHandle, 0u);
            EXPECT_EQ(in.effect.attachHandle, in.effect.ownerHandle);
            EXPECT_FLOAT_EQ(in.effect.position.y, 1.5f);
            EXPECT_EQ(in.effect.facingLeft, left ? 1 : 0);
            ASSERT_EQ(run.at(28).spawns.size(), 1u);
            EXPECT_EQ(run.at(28).spawns[0].id, 105);
            EXPECT_EQ(run.at(28).spawns[0].effect.ownerHandle, 0u);
            for (int age = 1; age < 30; ++age)
                if (age != 28) {
                    EXPECT_TRUE(run.at(age).spawns.empty()) << "age " << age;
                }
            objects().destroyAll();
        }
    }
}

// One table over kind, owner hit and age: when the fade begins, whether it still attacks, when
// it is gone.
struct ScheduleCase {
    const char* name;
    std::int32_t shotId;
    std::int32_t param;
    int ownerHitFrom;
    bool withOwner;
    int fadeFrom;     // the first age of the late or early fade (alpha below 1 after the fade-in)
    bool early;       // an early (hit) fade: no attack, blend 2, gone 10 ages later
    int removedAt;    // -1: still there after the run
    int motionEndsAt; // -1: never
};

const ScheduleCase SCHEDULE_CASES[] = {
    {"light, hit at 66: fades over 10 ages without attacking", 42, 1, 66, true, 66, true, 76, -1},
    {"light, hit at 67: its own fade from 67", 42, 1, 67, true, 67, false, 80, 80},
    {"medium, no hit: fades from 67 and ends with its motion", 43, 1, -1, true, 67, false, 77, 77},
    {"heavy, hit at 5", 44, 1, 5, true, 5, true, 15, -1},
    {"heavy, no hit: fades from 67 and ends with its motion", 44, 1, -1, true, 67, false, 77, 77},
    {"second super's, hit at 39: cancelled", 45, 0, 39, true, 39, true, 49, -1},
    {"second super's, hit from 40: ignored, fades from 132", 45, 0, 40, true, 132, false, 142, 142},
    {"EX, hit at 41: cancelled", 45, 1, 41, true, 41, true, 51, -1},
    {"EX, hit from 42: its own fade from 42", 45, 1, 42, true, 42, false, 52, 52},
    {"light without an owner keeps its schedule", 42, 1, -1, false, 67, false, 78, 78},
    {"EX without an owner keeps its schedule", 45, 1, -1, false, 42, false, 52, 52},
};

TEST_F(GarnDoubleRunner, TheOwnersHitCancelsOnlyAYoungDoubleAndEachEndsWithItsMotion) {
    for (const ScheduleCase& c : SCHEDULE_CASES) {
        SCOPED_TRACE(c.name);
        DoubleSetup setup;
        setup.shotId = c.shotId;
        setup.param = c.param;
        setup.ownerHitFrom = c.ownerHitFrom;
        setup.withOwner = c.withOwner;
        setup.motionEndsAt = c.motionEndsAt;
        const DoubleRun run = runDouble(setup);
        EXPECT_EQ(run.removedAt(), c.removedAt);
        const int last = static_cast<int>(run.ages.size()) - 1;
        for (int age = 11; age <= last; ++age) {
            SCOPED_TRACE(age);
            const DoubleAge& a = run.at(age);
            if (age < c.fadeFrom) {
                EXPECT_FALSE(a.fading);
                EXPECT_TRUE(a.attacks);
                continue;
            }
            if (a.removed)
                continue;
            // The step that cancels it leaves its colour; the fade shows from the next.
            const float alpha = 1.0f - 0.1f * static_cast<float>(age - c.fadeFrom);
            if (!c.early || age > c.fadeFrom) {
                EXPECT_NEAR(a.colour[3], alpha, 1e-5f);
            }
            EXPECT_EQ(a.fading, c.early);
            EXPECT_EQ(a.attacks, !c.early);
            if (c.early && age > c.fadeFrom) {
                EXPECT_EQ(a.blend, 2);
            }
        }
        objects().destroyAll();
    }
}

// The EX double: blue drawn unchanged on ages 11 to 42 that are not multiples of 4, white and
// plain on the others; its arrival effect at 1 and its loop effect at 13, both owned by it and
// following nothing; it rises and drifts forward by its age per mille to age 10.
TEST_F(GarnDoubleRunner, TheExDoubleFlickersBlueAndSpawnsItsTwoEffects) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        DoubleSetup setup;
        setup.shotId = 45;
        setup.param = 1;
        setup.facingLeft = left;
        setup.ages = 50;
        const DoubleRun run = runDouble(setup);
        for (int age = 11; age <= 42; ++age) {
            SCOPED_TRACE(age);
            const DoubleAge& a = run.at(age);
            if (age % 4 != 0) {
                EXPECT_FLOAT_EQ(a.colour[0], 0.1f);
                EXPECT_FLOAT_EQ(a.colour[2], 1.0f);
                EXPECT_EQ(a.blend, 2);
            } else {
                EXPECT_FLOAT_EQ(a.colour[0], 1.0f);
                EXPECT_EQ(a.blend, 0);
            }
        }
        for (int age = 0; age < 50; ++age) {
            const std::size_t expected = age == 1 || age == 13 ? 1u : 0u;
            ASSERT_EQ(run.at(age).spawns.size(), expected) << "age " << age;
        }
        EXPECT_EQ(run.at(1).spawns[0].id, 104);
        EXPECT_EQ(run.at(13).spawns[0].id, 106);
        for (const int age : {1, 13}) {
            const EffectSpawnRequest& e = run.at(age).spawns[0].effect;
            EXPECT_NE(e.ownerHandle, 0u);
            EXPECT_EQ(e.attachHandle, 0u);
            EXPECT_EQ(e.facingLeft, left ? 1 : 0);
        }
        const float drift = 0.055f; // 0.001 x (0 + 1 + ... + 10)
        EXPECT_NEAR(run.at(12).x, 2.0f + (left ? -drift : drift), 1e-5f);
        EXPECT_NEAR(run.at(12).y, 0.5f + drift, 1e-5f);
        objects().destroyAll();
    }
}

// The EX double's loop effect (106), made by its real spawner: it lives while the double does
// and goes once the double's motion has ended it.
class GarnDoubleEffects : public UnitKindsTest {
protected:
    GarnDoubleEffects() : UnitKindsTest(&garnFillShotSpawners, &othersFillEffectSpawners) {}
};

TEST_F(GarnDoubleEffects, TheExDoublesLoopEffectEndsWithTheDouble) {
    LCharacter* owner = makeFighter(0, false);
    ASSERT_NE(owner, nullptr);
    owner->actionId = 1;
    ShotSpawnRequest request;
    request.shotId = 45;
    request.ownerHandle = owner->handle;
    request.spawnerParam = 1;
    LShot* shot = shotOf(spawnShot(&request));
    ASSERT_NE(shot, nullptr);
    SpawnRecorder spawns;
    for (int age = 0; age <= 13; ++age) {
        shot->activeFrames = static_cast<std::int16_t>(age);
        shot->onMove(shot);
    }
    std::uint32_t loopHandle = 0;
    for (const RecordedSpawn& spawn : spawns.spawns())
        if (spawn.id == 106)
            loopHandle = spawn.handle;
    LEffect* loop = LObject::asEffect(objectFromHandle(loopHandle));
    ASSERT_NE(loop, nullptr) << "no loop effect at age 13";
    loop->onMove(loop);
    EXPECT_NE(loop->lifeState, LObject::LIFE_FINISHED) << "gone while the double lives";
    shot->activeFrames = 14;
    shot->frameEvents.endPassed = 1;
    shot->onMove(shot);
    EXPECT_EQ(shot->lifeState, LObject::LIFE_FINISHED);
    step();
    step();
    const LEffect* after = LObject::asEffect(objectFromHandle(loopHandle));
    EXPECT_TRUE(!after || after->isDead()) << "the loop outlived its double";
}

} // namespace garn_unit_tests
