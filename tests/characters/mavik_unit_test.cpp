// Mavik's unit on its own over a bare battle with the real shot factory: the installer over every
// hook slot, the action hook's dispatch, the move-start hooks over set match states (the priority
// order, the EX gate, the supers' gauge gate), the partner entries, and his set shots: the
// placement that ends the slot's earlier shot and keeps inside the walls, the queue the action
// hook empties only once its gate is open, the launch table, the explosion's sounds, and the round
// start's clearing of the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/battle/stage_bounds.h"
#include "game/characters/mavik/mavik.h"
#include "game/characters/mavik/mavik_moves.h"
#include "game/characters/mavik/mavik_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/shots/mavik_yessa.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/cpu_entry.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/partner_entry_cases.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace mavik_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::bareFighter;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

std::vector<std::int64_t> seIds(const SoundRecorder& sounds) {
    std::vector<std::int64_t> ids;
    for (const SoundCall& call : sounds.callsOf("playSe"))
        if (!call.arguments.empty())
            ids.push_back(call.arguments[0]);
    return ids;
}
// The sounds of his own, without the hidden shot's (92) that each explosion shot plays.
std::vector<std::int64_t> ownSeIds(const SoundRecorder& sounds) {
    std::vector<std::int64_t> ids = seIds(sounds);
    std::erase(ids, 92);
    return ids;
}

std::vector<RecordedSpawn> shotsOf(const SpawnRecorder& spawns) {
    std::vector<RecordedSpawn> out;
    for (const RecordedSpawn& s : spawns.spawns())
        if (s.call == SpawnCall::SHOT)
            out.push_back(s);
    return out;
}

} // namespace

using MavikInstaller = BattleTest;

// His own functions where his row names them, the defaults written again, Snerravel's still
// starts and Tovan's leave for the first two partner attacks, the start of 7310 for the third;
// the arrive, fallback, leave, received-hit and stage-collision slots at the constructor's
// defaults. No preload.
TEST_F(MavikInstaller, EveryHookSlotHoldsWhatHisRowNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &mavikActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &mavikCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &mavikTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &mavikTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &mavikTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &mavikTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &mavikPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, nullptr),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &snerravelPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &snerravelPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &mavikPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &mavikPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &mavikPartnerAttack4Update),
    };
    ASSERT_EQ(rows.size() + 1, 28u);
    EXPECT_EQ(hook_slot_rows::expectSlots(rows, &mavikInstallHooks), 23);
    EXPECT_EQ(bareFighter()->launchQueueReady, 1);
}

// Each of his ids reaches its routine: with its motion finished each one ends its action or
// moves on to its next stage, which shows the routine that ran.
TEST_F(MavikInstaller, TheActionHookRunsHisRoutineForEachOfHisIds) {
    struct DispatchCase {
        std::uint16_t action;
        std::uint8_t variant;
        std::int32_t work0;
        std::uint16_t after;
        std::uint16_t motionAfter; // 0: not checked
    };
    const DispatchCase cases[] = {
        {20, 0, 0, 1, 0},     {38, 0, 0, 39, 1323},   {70, 0, 0, 1, 0},
        {73, 3, 0, 1, 0},     {78, 0, 0, 1, 0},       {78, 0, 1, 20, 2150},
        {87, 1, 1, 20, 2150}, {95, 2, 1, 20, 2150},   {96, 3, 1, 20, 2150},
        {97, 3, 1, 20, 2150}, {113, 0, 0, 114, 2220}, {113, 2, 0, 116, 2420},
        {114, 0, 0, 1, 0},    {117, 3, 0, 1, 0},      {199, 0, 0, 1, 0},
        {208, 0, 0, 1, 0},    {197, 0, 0, 199, 3130},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = bareFighter();
        fighter->actionId = c.action;
        fighter->strengthVariant = c.variant;
        fighter->actionWords[0] = c.work0;
        fighter->actionFrame = 100;
        fighter->actionStep = 1;
        fighter->frameEvents.frame = 30;
        fighter->frameEvents.endPassed = 1;
        mavikActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.after);
        if (c.motionAfter != 0) {
            EXPECT_EQ(fighter->motionId, c.motionAfter);
        }
    }
    // An id of none of his moves leaves the fighter as the common dispatcher leaves it.
    hook_slot_rows::expectCommonDispatch(&mavikActionUpdate,
                                         {1, 14, 41, 74, 88, 105, 118, 200, 209});
    // Entry 15 of the preload table is the empty one: nothing to load.
    EXPECT_TRUE(preloadEntry(15) == nullptr || preloadEntry(15)());
}

class MavikUnit : public UnitKindsTest {
protected:
    MavikUnit() : UnitKindsTest(&mavikYessaFillShotSpawners, &mavikYessaFillEffectSpawners) {}
    void SetUp() override {
        UnitKindsTest::SetUp();
        stageBounds.ceiling = 10.0f;
    }
    LCharacter* mavik(bool left = false, float x = 0.0f) {
        LCharacter* f = makeFighter(0, left);
        if (f) {
            mavikInstallHooks(*f);
            f->actionId = 1;
            f->position = Vec3{x, 0.0f, 0.0f};
            if (left)
                f->facingFlags = 0x1f;
        }
        return f;
    }
};

// The first matched pair in the order down-down, strikes, placement (each EX, 2, 1, 0) starts
// with its strength, motion and gauge change; an EX pair counts only from 500 of gauge 1.
TEST_F(MavikUnit, TheSpecialHookStartsTheFirstMatchedPairInItsOrder) {
    struct SpecialCase {
        const char* name;
        std::vector<std::uint8_t> matched;
        std::int16_t gauge;
        bool left;
        std::uint16_t action; // 0: nothing starts
        std::uint16_t motion;
        std::uint8_t strength;
        std::int32_t gaugeChange;
        std::vector<std::uint8_t> taken;
    };
    // clang-format off
    const SpecialCase cases[] = {
        {"DD1", {0}, 0, false, 113, 2210, 0, 10, {0}},
        {"DD2", {1}, 0, false, 113, 2310, 1, 25, {1}},
        {"DD3", {2}, 0, false, 113, 2410, 2, 25, {2}},
        {"DDEX", {3}, 500, false, 113, 2510, 3, -500, {3}},
        {"QCB1", {16}, 0, false, 78, 2010, 0, 45, {16, 8}},
        {"QCB2", {17}, 0, false, 87, 2020, 1, 45, {17, 9}},
        {"QCB3", {18}, 0, false, 95, 2030, 2, 45, {18, 10}},
        {"QCBEX", {19}, 500, false, 96, 2040, 3, -500, {19, 11}},
        {"QCF1", {8}, 0, false, 70, 2110, 0, 35, {8, 16}},
        {"QCF2", {9}, 0, false, 71, 2113, 1, 35, {9, 17}},
        {"QCF3", {10}, 0, false, 72, 2116, 2, 35, {10, 18}},
        {"QCFEX", {11}, 500, false, 73, 2120, 3, -500, {11, 19}},
        {"QCF1 facing left", {16}, 0, true, 70, 2110, 0, 35, {8, 16}},
        {"QCB1 facing left", {8}, 0, true, 78, 2010, 0, 45, {16, 8}},
        {"DD before QCB", {0, 16}, 0, false, 113, 2210, 0, 10, {0}},
        {"QCB before QCF", {9, 16}, 0, false, 78, 2010, 0, 45, {16, 8}},
        {"EX placement at 499", {11}, 499, false, 0, 0, 0, 0, {}},
        {"EX placement and QCF1 at 499", {11, 8}, 499, false, 70, 2110, 0, 35, {8, 16}},
        {"DDEX and QCF2 at 499", {3, 9}, 499, false, 71, 2113, 1, 35, {9, 17}},
        {"nothing", {}, 3000, false, 0, 0, 0, 0, {}},
    };
    // clang-format on
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = mavik(c.left);
        ASSERT_NE(f, nullptr);
        f->gauge1 = c.gauge;
        for (const std::uint8_t state : c.matched)
            f->characterMatchState(state).matched = 1;
        EXPECT_EQ(mavikTrySpecial(f), c.action != 0);
        if (c.action == 0) {
            EXPECT_EQ(f->actionId, 1);
            EXPECT_EQ(f->gauge1, c.gauge);
        } else {
            EXPECT_EQ(f->actionId, c.action);
            EXPECT_EQ(f->motionId, c.motion);
            EXPECT_EQ(f->strengthVariant, c.strength);
            EXPECT_EQ(f->gauge1 - c.gauge, c.gaugeChange);
            EXPECT_NE(f->counterFlags & LCharacter::COUNTER_KIND_1, 0);
            EXPECT_EQ(f->facingFlags & 1, c.left ? 1 : 0);
        }
        for (const std::uint8_t state : c.taken)
            EXPECT_EQ(f->characterMatchState(state).matched, 0) << "state " << int(state);
        for (const std::uint8_t state : c.matched)
            if (std::find(c.taken.begin(), c.taken.end(), state) == c.taken.end()) {
                EXPECT_EQ(f->characterMatchState(state).matched, 1) << "state " << int(state);
            }
        objects().destroyAll();
    }
}

// In the air only the placement starts (101 to 104), the strikes' and down-down's pairs unread;
// the super hook falls back to the common gauge move.
TEST_F(MavikUnit, InTheAirOnlyThePlacementStartsAndTheSuperHookFallsBack) {
    LCharacter* f = mavik();
    ASSERT_NE(f, nullptr);
    f->position.y = 2.0f;
    f->characterMatchState(0).matched = 1;
    f->characterMatchState(16).matched = 1;
    EXPECT_FALSE(mavikTrySpecial(f));
    f->characterMatchState(10).matched = 1;
    EXPECT_TRUE(mavikTrySpecial(f));
    EXPECT_EQ(f->actionId, 103);
    EXPECT_EQ(f->motionId, 2136);
    EXPECT_EQ(f->characterMatchState(0).matched, 1);

    LCharacter* g = mavik();
    LCharacter* twin = mavik();
    for (LCharacter* fighter : {g, twin}) {
        fighter->position.y = 2.0f;
        fighter->gauge1 = 1000;
        fighter->characterMatchState(85).matched = 1;
    }
    const bool common = LCharacter::trySuper(twin);
    EXPECT_EQ(mavikTrySuper(g), common);
    EXPECT_EQ(g->actionId, twin->actionId);
    EXPECT_NE(g->actionId, 197);
}

// Below 1000 nothing; S1 before S2, each with its start: 197 with its call window and the
// struck fighter forgotten, 208 unhittable, unthrowable and shot-proof.
TEST_F(MavikUnit, TheSuperHookIsGatedAtOneThousandAndPrefersTheHold) {
    LCharacter* f = mavik();
    ASSERT_NE(f, nullptr);
    f->characterMatchState(84).matched = 1;
    f->characterMatchState(85).matched = 1;
    f->gauge1 = 999;
    EXPECT_FALSE(mavikTrySuper(f));
    EXPECT_EQ(f->actionId, 1);
    f->gauge1 = 1000;
    f->grabTarget = 77;
    EXPECT_TRUE(mavikTrySuper(f));
    EXPECT_EQ(f->actionId, 197);
    EXPECT_EQ(f->motionId, 3110);
    EXPECT_EQ(f->gauge1, 0);
    EXPECT_EQ(f->grabTarget, 0u);
    EXPECT_EQ(f->moveTimer, 84);
    EXPECT_NE(f->counterFlags & 0x40, 0);
    f->characterMatchState(84).matched = 1;
    f->gauge1 = 1000;
    f->actionId = 1;
    EXPECT_TRUE(mavikTrySuper(f));
    EXPECT_EQ(f->actionId, 208);
    EXPECT_EQ(f->motionId, 3010);
    EXPECT_EQ(f->moveTimer, 110);
    EXPECT_EQ(f->counterFlags & 0x41, 0x41);
    EXPECT_EQ(f->hitStateFlags & 0xe0, 0);
}

TEST_F(MavikUnit, ThePartnerEntersWhereTheCallsVariantSays) {
    const Vec3 kept = partner_entry_cases::KEPT_VELOCITY;
    constexpr float glide = 3.4f * 0.0625f;
    const partner_entry_cases::EnterCase cases[] = {
        // Variant 0: 0.4 ahead of the caller (x 1.0), from 3.4 behind that, 2 up, in 16 frames.
        {0, false, true, true, {-2.0f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {0, true, true, true, {4.0f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        // Variant 1: 1 short of the opponent (x 3.0), or the caller's x without one.
        {1, false, true, true, {-1.4f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {1, true, true, true, {7.4f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        {1, false, true, false, {-2.4f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        // Variant 2: 0.1 behind the caller.
        {2, false, true, true, {-2.5f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {2, true, true, true, {4.5f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        // Variant 3: 1.2 short of the opponent, or the caller's x.
        {3, false, true, true, {-1.6f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {3, true, true, true, {7.6f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        {3, true, true, false, {4.4f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        // No caller: nothing moves.
        {1, false, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
    };
    const auto make = [this](std::uint8_t side, bool left) { return makeFighter(side, left); };
    const auto clear = [this] { objects().destroyAll(); };
    partner_entry_cases::expectEntries(cases, &mavikPartnerEnter, make, clear);
}

// A placement into a slot that still holds a live set shot ends that one first; the set shots
// of the specials and the throw keep 0.5 inside the walls, those of the follow-up 198 do not.
TEST_F(MavikUnit, APlacementEndsTheSlotsShotAndKeepsInsideTheWalls) {
    LCharacter* f = mavik(false, 9.0f);
    ASSERT_NE(f, nullptr);
    mavikPlaceSetShot(*f, 1, false, MAVIK_R0, 1, 1, Vec3{2.0f, 0.8f, 0.0f}, true);
    LShot* first = mavikLiveShot(*f, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->shotId, 73);
    EXPECT_EQ(first->cpuIgnores, 1);
    mavikPlaceSetShot(*f, 1, true, MAVIK_R0, 1, 1, Vec3{12.0f, 0.8f, 0.0f}, true);
    EXPECT_TRUE(first->lifeState == LObject::LIFE_ENDING ||
                first->lifeState == LObject::LIFE_FINISHED);
    LShot* second = mavikLiveShot(*f, 1);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->shotId, 70);
    EXPECT_NEAR(second->position.x, 9.5f, 1e-6f);
    mavikPlaceSetShot(*f, 2, false, MAVIK_R0, 1, 2, Vec3{-12.0f, 0.8f, 0.0f}, true);
    EXPECT_NEAR(mavikLiveShot(*f, 2)->position.x, -9.5f, 1e-6f);
    mavikPlaceSetShot(*f, 0, false, MAVIK_R0, 1, 0, Vec3{12.0f, 0.8f, 0.0f}, false);
    EXPECT_NEAR(mavikLiveShot(*f, 0)->position.x, 12.0f, 1e-6f);
    // Side 1's sets are 71 and 74.
    LCharacter* other = makeFighter(1, true);
    mavikInstallHooks(*other);
    mavikPlaceSetShot(*other, 0, true, MAVIK_R0, 1, 0, Vec3{}, true);
    mavikPlaceSetShot(*other, 1, false, MAVIK_R0, 1, 1, Vec3{}, true);
    EXPECT_EQ(mavikLiveShot(*other, 0)->shotId, 71);
    EXPECT_EQ(mavikLiveShot(*other, 1)->shotId, 74);
}

// The launch table: speed and angle by the hitting action, the launched shot 0.3 ahead (0.15
// ahead and 0.15 up or down when steep), fire as 72 with three hits, dark as 75, into owned slot
// 4 + the launch slot; effect 217 or 224 and sound 89.
TEST_F(MavikUnit, EachHittingActionLaunchesByItsRow) {
    struct LaunchCase {
        std::uint16_t action;
        std::uint16_t motion;
        float speed;
        float angle;
    };
    const LaunchCase cases[] = {
        {33, 0, 0.09f, 0.0f},    {78, 0, 0.09f, 0.0f},    {199, 0, 0.09f, 0.0f},
        {34, 1427, 0.09f, 0.0f}, {34, 1420, 0.07f, 0.0f}, {32, 0, 0.07f, 0.0f},
        {38, 0, 0.07f, -30.0f},  {40, 0, 0.07f, -30.0f},  {56, 0, 0.05f, -30.0f},
        {58, 0, 0.09f, -30.0f},  {87, 0, 0.07f, 30.0f},   {97, 0, 0.07f, 30.0f},
        {31, 0, 0.05f, 0.0f},    {113, 0, 0.05f, 0.0f},
    };
    for (const bool left : {false, true}) {
        for (const LaunchCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.action) + (left ? " left" : ""));
            LCharacter* f = mavik(left);
            f->motionId = c.motion;
            SpawnRecorder spawns;
            SoundRecorder sounds;
            const std::uint8_t kind = c.action % 2 == 0 ? MAVIK_QUEUE_FIRE : MAVIK_QUEUE_DARK;
            mavikLaunchSetShot(*f, kind, c.action, 3, Vec3{1.0f, 1.0f, 0.0f});
            const std::vector<RecordedSpawn> shots = shotsOf(spawns);
            ASSERT_EQ(shots.size(), 1u);
            const ShotSpawnRequest& r = shots[0].shot;
            EXPECT_EQ(r.shotId, kind == MAVIK_QUEUE_FIRE ? 72 : 75);
            EXPECT_EQ(r.hits, kind == MAVIK_QUEUE_FIRE ? 3 : 1);
            EXPECT_FLOAT_EQ(r.speed, c.speed);
            EXPECT_FLOAT_EQ(r.maxSpeed, c.speed);
            EXPECT_FLOAT_EQ(r.angle, c.angle);
            EXPECT_EQ(r.spawnerParam, static_cast<std::int32_t>(c.angle));
            const float sign = left ? -1.0f : 1.0f;
            const bool steep = std::fabs(c.angle) >= 10.0f;
            EXPECT_NEAR(r.position.x, 1.0f + sign * (steep ? 0.15f : 0.3f), 1e-6f);
            EXPECT_NEAR(r.position.y, 1.0f + (steep ? (c.angle > 0 ? 0.15f : -0.15f) : 0.0f),
                        1e-6f);
            EXPECT_EQ(f->ownedShots[7], shots[0].handle);
            EXPECT_EQ(seIds(sounds), std::vector<std::int64_t>{89});
            objects().destroyAll();
        }
    }
}

// The queue waits while the gate is 0 (the hook opens it at the end of that call) and is
// emptied in index order on the next; a launch with the motion ended stands him up.
TEST_F(MavikUnit, TheQueueWaitsForTheGateAndLaunchesInIndexOrder) {
    LCharacter* f = mavik();
    ASSERT_NE(f, nullptr);
    f->collectedShots[0] = {MAVIK_QUEUE_DARK, 78, Vec3{1.0f, 1.0f, 0.0f}, 0};
    f->collectedShots[5] = {MAVIK_QUEUE_FIRE, 87, Vec3{2.0f, 1.0f, 0.0f}, 1};
    f->launchQueueReady = 0;
    SpawnRecorder spawns;
    mavikActionUpdate(f);
    EXPECT_TRUE(shotsOf(spawns).empty());
    EXPECT_EQ(f->collectedShots[0].kind, MAVIK_QUEUE_DARK);
    EXPECT_EQ(f->launchQueueReady, 1);
    mavikActionUpdate(f);
    const std::vector<RecordedSpawn> shots = shotsOf(spawns);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].id, 75);
    EXPECT_EQ(shots[1].id, 72);
    EXPECT_EQ(f->ownedShots[4], shots[0].handle);
    EXPECT_EQ(f->ownedShots[5], shots[1].handle);
    EXPECT_EQ(f->collectedShots[0].kind, 0);
    EXPECT_EQ(f->collectedShots[5].kind, 0);

    // A launch on the step his motion ended stands him up.
    f->actionId = 78;
    f->frameEvents.endPassed = 1;
    f->actionWords[0] = 0;
    f->collectedShots[2] = {MAVIK_QUEUE_DARK, 78, Vec3{}, 2};
    mavikLaunchSetShot(*f, MAVIK_QUEUE_DARK, 78, 2, Vec3{});
    EXPECT_EQ(f->actionId, 1);
}

// Every live set shot of slots 0 to 3 explodes where it is: hidden shot 7 with R2 (slot 3) or
// R3, effect 228 at 1.5 or 229; sound 126 when the last was in slot 3, 125 otherwise, none when
// none lived.
TEST_F(MavikUnit, TheExplosionSoundsByTheLastSlotItHandled) {
    struct ExplodeCase {
        std::vector<int> slots;
        std::vector<std::int64_t> sounds;
    };
    const ExplodeCase cases[] = {
        {{}, {}}, {{0}, {125}}, {{0, 2}, {125}}, {{3}, {126}}, {{1, 3}, {126}},
    };
    for (const ExplodeCase& c : cases) {
        SCOPED_TRACE(c.slots.size());
        LCharacter* f = mavik();
        for (const int slot : c.slots)
            mavikPlaceSetShot(*f, slot, slot == 3, MAVIK_R0, 1, slot,
                              Vec3{static_cast<float>(slot), 0.8f, 0.0f}, true);
        SpawnRecorder spawns;
        SoundRecorder sounds;
        mavikExplodeSetShots(*f);
        const std::vector<RecordedSpawn> shots = shotsOf(spawns);
        ASSERT_EQ(shots.size(), c.slots.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const bool big = c.slots[i] == 3;
            EXPECT_EQ(shots[i].id, 7);
            EXPECT_EQ(shots[i].shot.attack.damage, big ? 1550 : 1200);
            EXPECT_EQ(shots[i].shot.spawnerParam, big ? 10 : 8);
            EXPECT_NEAR(shots[i].shot.position.x, static_cast<float>(c.slots[i]), 1e-6f);
            EXPECT_EQ(mavikLiveShot(*f, c.slots[i]), nullptr);
        }
        EXPECT_EQ(ownSeIds(sounds), c.sounds);
        objects().destroyAll();
    }
}

// The round start clears the kinds of the queue (and nothing else of it).
TEST_F(MavikUnit, TheRoundStartClearsTheQueuesKinds) {
    LCharacter* f = mavik();
    for (int i = 0; i < LCharacter::COLLECTED_SHOT_COUNT; ++i)
        f->collectedShots[i] = {MAVIK_QUEUE_FIRE, 78, Vec3{1.0f, 2.0f, 3.0f}, 4};
    f->resetRoundUnitState();
    for (const LCharacter::CollectedShot& entry : f->collectedShots) {
        EXPECT_EQ(entry.kind, 0);
        EXPECT_EQ(entry.actionId, 78);
    }
}

// The bomb of super 208 on its frame 40 lies 1.2 ahead with fewer than two set shots live at the
// opening's end, else 1.4; partner attack 4 drops the same bomb on its frame 40 (1.2 ahead) and
// leaves at its motion's end.
TEST_F(MavikUnit, TheBombLiesAheadByTheLiveSetShotsAndPartnerAttackFourDropsItToo) {
    for (const bool left : {false, true}) {
        for (const std::int32_t live : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(live) + (left ? " left" : ""));
            LCharacter* f = mavik(left, 1.0f);
            f->actionId = 208;
            f->actionStep = 1;
            f->actionWords[0] = live;
            f->frameEvents.frame = 39;
            SpawnRecorder spawns;
            SoundRecorder sounds;
            mavikActionUpdate(f);
            const std::vector<RecordedSpawn> shots = shotsOf(spawns);
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0].id, 7);
            EXPECT_EQ(shots[0].shot.attack.damage, 2870);
            const float ahead = live >= 2 ? 1.4f : 1.2f;
            EXPECT_NEAR(shots[0].shot.position.x, 1.0f + (left ? -ahead : ahead), 1e-6f);
            EXPECT_NEAR(shots[0].shot.position.y, 0.8f, 1e-6f);
            EXPECT_NE(f->hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE, 0);
            EXPECT_EQ(ownSeIds(sounds), std::vector<std::int64_t>{126});
            objects().destroyAll();
        }
    }
    LCharacter* p = mavik(false, 2.0f);
    ASSERT_TRUE(mavikPartnerAttack4Start(p));
    EXPECT_EQ(p->motionId, 3010);
    SpawnRecorder spawns;
    for (std::uint16_t frame = 0; frame < 45; ++frame) {
        p->frameEvents.frame = frame;
        EXPECT_FALSE(mavikPartnerAttack4Update(p));
    }
    const std::vector<RecordedSpawn> shots = shotsOf(spawns);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0].shot.position.x, 3.2f, 1e-6f);
    p->frameEvents.endPassed = 1;
    EXPECT_TRUE(mavikPartnerAttack4Update(p));
}

// Partner attack 3 slides forward by 0.15 less 0.01 a frame from frame 8 to 35, with the dash
// puff on frames 9 to 13, and leaves at its motion's end.
TEST_F(MavikUnit, PartnerAttackThreeSlidesAndLeaves) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        LCharacter* p = mavik(left, 0.0f);
        SpawnRecorder spawns;
        float expected = 0.0f;
        for (std::uint16_t frame = 0; frame < 40; ++frame) {
            p->frameEvents.frame = frame;
            const std::int32_t m = frame + 1;
            if (m >= 8 && m <= 35)
                expected += std::max(0.0f, 0.15f - 0.01f * static_cast<float>(m - 8));
            EXPECT_FALSE(mavikPartnerAttack3Update(p));
            EXPECT_NEAR(p->position.x, left ? -expected : expected, 1e-5f) << "frame " << m;
        }
        int puffs = 0;
        for (const RecordedSpawn& s : spawns.spawns())
            puffs += s.call != SpawnCall::SHOT && s.id == 56 ? 1 : 0;
        EXPECT_EQ(puffs, 5);
        p->frameEvents.endPassed = 1;
        EXPECT_TRUE(mavikPartnerAttack3Update(p));
        objects().destroyAll();
    }
}

// The hold of super 197: a registered main fighter struck in a knock-back reaction is set down
// 0.25 in front of him (he moves 0.25 back) into a new knock-back of strength 100, once; his
// contacts are cleared and he is unhittable and unthrowable; at the motion's end he goes on into
// 198. A partner struck, or nothing struck, leaves him to 199.
TEST_F(MavikUnit, TheHoldSuperHoldsAStruckMainFighterOnceAndGoesOnInto198) {
    struct HoldCase {
        const char* name;
        std::uint8_t victimFlags;
        std::uint16_t victimAction;
        bool struck;
        std::uint16_t after;
    };
    const HoldCase cases[] = {
        {"main fighter in 273", LCharacter::FIGHTER_REGISTERED_PLAYER, 273, true, 198},
        {"main fighter in 289", LCharacter::FIGHTER_REGISTERED_PLAYER, 289, true, 198},
        {"main fighter standing", LCharacter::FIGHTER_REGISTERED_PLAYER, 1, true, 199},
        {"partner in 273", LCharacter::FIGHTER_REGISTERED_PARTNER, 273, true, 199},
        {"nothing struck", LCharacter::FIGHTER_REGISTERED_PLAYER, 273, false, 199},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = mavik(false, 0.0f);
        LCharacter* victim = makeFighter(1, true);
        ASSERT_TRUE(f && victim);
        victim->fighterFlags = c.victimFlags;
        victim->actionId = c.victimAction;
        victim->position = Vec3{0.8f, 0.5f, 0.0f};
        f->actionId = 197;
        f->actionStep = 1;
        f->actionFrame = 5;
        f->grabTarget = victim->handle;
        f->damagedTarget = c.struck ? victim->handle : 0;
        f->guardedTarget = f->damagedTarget;
        mavikActionUpdate(f);
        const bool held = c.after == 198;
        EXPECT_EQ(f->actionWords[0], held ? 1 : 0);
        if (held) {
            EXPECT_NEAR(victim->position.x, 0.25f, 1e-6f);
            EXPECT_NEAR(f->position.x, -0.25f, 1e-6f);
            EXPECT_EQ(victim->position.y, 0.0f);
            EXPECT_EQ(victim->actionId, 273);
            EXPECT_EQ(f->damagedTarget, 0u);
            EXPECT_EQ(f->guardedTarget, 0u);
            EXPECT_EQ(f->hitStateFlags & 0x60, 0);
            // A second contact holds again but takes nothing more.
            f->damagedTarget = victim->handle;
            victim->actionId = 273;
            mavikActionUpdate(f);
            EXPECT_NEAR(f->position.x, -0.5f, 1e-6f);
            EXPECT_EQ(f->damagedTarget, victim->handle);
        }
        f->frameEvents.endPassed = 1;
        mavikActionUpdate(f);
        EXPECT_EQ(f->actionId, c.after);
        EXPECT_EQ(f->motionId, c.after == 198 ? 3120 : 3130);
        objects().destroyAll();
    }
}

// The follow-up 198's second motion, on its frame 6 with a live opponent: three dark set shots
// into slots 0 to 2 (unclamped, past the wall here), each after the set shot and the launched
// shot of its slot were ended; the fire set shot of slot 3 and launched slot 7 stay.
TEST_F(MavikUnit, TheFollowUpReplacesSlotsZeroToTwoAndLeavesSlotThree) {
    LCharacter* f = mavik(false, 8.0f);
    LCharacter* opponent = makeFighter(1, true);
    ASSERT_TRUE(f && opponent);
    opponent->position = Vec3{9.8f, 0.0f, 0.0f};
    f->opponentHandle = opponent->handle;
    for (int slot = 0; slot < 4; ++slot)
        mavikPlaceSetShot(*f, slot, slot == 3, MAVIK_R0, 1, slot, Vec3{0.0f, 0.8f, 0.0f}, true);
    std::vector<LShot*> before;
    for (int slot = 0; slot < 8; ++slot) {
        if (slot >= 4) {
            ShotSpawnRequest r;
            r.shotId = 75;
            r.ownerHandle = f->handle;
            r.position = Vec3{static_cast<float>(slot), 1.0f, 0.0f};
            f->ownedShots[slot] = spawnShot(&r);
        }
        before.push_back(mavikLiveShot(*f, slot));
        ASSERT_NE(before.back(), nullptr) << slot;
    }
    f->actionId = 198;
    f->actionStep = 1;
    f->frameEvents.frame = 5;
    SpawnRecorder spawns;
    SoundRecorder sounds;
    mavikActionUpdate(f);
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const bool replaced = slot < 3;
        const bool ended = slot < 3 || (slot >= 4 && slot < 7);
        const std::uint8_t state = before[static_cast<std::size_t>(slot)]->lifeState;
        EXPECT_EQ(state == LObject::LIFE_ENDING || state == LObject::LIFE_FINISHED, ended);
        if (replaced) {
            LShot* now = mavikLiveShot(*f, slot);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->shotId, 73);
            EXPECT_EQ(now->spawnerValue16(MAVIK_SHOT_LAUNCH_SLOT_VALUE), slot);
        }
    }
    // Unclamped: the third lies 0.6 short of the opponent, beyond the wall less 0.5.
    EXPECT_NEAR(mavikLiveShot(*f, 2)->position.x, 9.2f, 1e-5f);
    EXPECT_NEAR(mavikLiveShot(*f, 1)->position.x, 8.0f + 0.9f, 1e-5f);
    EXPECT_NEAR(mavikLiveShot(*f, 1)->position.y, 2.0f, 1e-5f);
    EXPECT_EQ(mavikLiveShot(*f, 3), before[3]);
    EXPECT_EQ(ownSeIds(sounds).back(), 155);
}

} // namespace mavik_unit_tests
