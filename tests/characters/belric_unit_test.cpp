// Belric's unit on its own over a bare battle: the installer over every hook slot, and the
// action hook's dispatch of each of his ids to its routine and of every other id to the common
// dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/characters/belric/belric.h"
#include "game/characters/belric/belric_moves.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "tests/battle/shot_test_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/partner_entry_cases.h"
#include "tests/support/battle/spawn_recorder.h"

namespace belric_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::bareFighter;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

} // namespace

using BelricInstaller = BattleTest;

// His own functions where his row names them, the shared functions by their units' names (the
// command check and the arrive hook of character 8, the still starts of motions 7210 and 7110
// and the leave at their ends), the defaults written again, and the fallback, leave,
// received-hit and stage-collision slots at the constructor's defaults.
TEST_F(BelricInstaller, EveryHookSlotHoldsWhatHisRowNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &belricActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &vaskorCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &belricTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &LCharacter::tryUniversalTechnique),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &belricTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &belricTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &belricPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &vaskorPartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack2Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &belricPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &belricPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &belricPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &belricPartnerAttack4Update),
    };
    // With the stage-collision slot, whose hook is of its own kind, the block's 28 slots.
    ASSERT_EQ(rows.size() + 1, 28u);
    hook_slot_rows::expectSlots(rows, &belricInstallHooks);
}

// Each of his ids reaches its routine: with its motion finished every routine ends its action,
// and where it ends shows which routine ran (the heavy slide follows up, the follow-up and its
// hit recover, the stance holds and ends, the kick super falls); the variant decides only where
// the routine reads it.
TEST_F(BelricInstaller, TheActionHookRunsHisRoutineForEachOfHisIds) {
    struct DispatchCase {
        std::uint16_t action;
        std::uint8_t variant;
        std::uint16_t after;
        std::uint16_t motionAfter; // 0: not checked
    };
    const DispatchCase cases[] = {
        {41, 0, 1, 0},     {70, 0, 1, 0},     {71, 1, 1, 0},  {72, 2, 74, 2040}, {73, 3, 1, 0},
        {74, 0, 76, 2050}, {75, 0, 76, 2060}, {76, 0, 1, 0},  {78, 0, 1, 0},     {79, 1, 1, 0},
        {81, 2, 1, 0},     {82, 3, 1, 0},     {87, 2, 1, 0},  {95, 1, 96, 2420}, {96, 2, 97, 2530},
        {97, 0, 1, 0},     {98, 0, 1, 0},     {101, 0, 1, 0}, {102, 1, 1, 0},    {197, 0, 1, 0},
        {208, 0, 18, 740}};
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = bareFighter();
        fighter->actionId = c.action;
        fighter->strengthVariant = c.variant;
        fighter->actionFrame = 100;
        fighter->frameEvents.endPassed = 1;
        belricActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.after);
        if (c.motionAfter != 0) {
            EXPECT_EQ(fighter->motionId, c.motionAfter);
        }
    }
}

// An id of none of his moves leaves the fighter as the common dispatcher leaves it.
TEST_F(BelricInstaller, AnIdHeDoesNotKnowGoesToTheCommonDispatcher) {
    hook_slot_rows::expectCommonDispatch(&belricActionUpdate, {1, 14, 77, 80, 99, 103, 198});
}

// The starts that continue his current move keep its attack serial, the super bit (0x40) and
// the partner window; the others take a new serial, clear the bit and reset the window to -1.
// Each binds its action and motion and stops him.
TEST_F(BelricInstaller, OnlyTheStartsOfANewAttackTakeANewSerial) {
    struct StartCase {
        const char* name;
        void (*start)(LCharacter&);
        std::uint16_t fromAction;
        std::uint8_t variant;
        bool newAttack;
        std::uint16_t action;
        std::uint16_t motion;
    };
    const StartCase cases[] = {
        {"41", &belricStart41, 1, 0, true, 41, 1310},
        {"70 (2030 given)", [](LCharacter& f) { belricStart70(f, 2030); }, 1, 2, true, 72, 2030},
        {"74", &belricStart74, 72, 2, false, 74, 2040},
        {"75", &belricStart75, 74, 2, false, 75, 2040},
        {"76 after 75", &belricStart76, 75, 2, false, 76, 2060},
        {"76 after 74", &belricStart76, 74, 2, false, 76, 2050},
        {"78 (2120 given)", [](LCharacter& f) { belricStart78(f, 2120); }, 1, 1, true, 79, 2120},
        {"81 EX", &belricStart81, 1, 3, true, 82, 2150},
        {"87", &belricStart87, 1, 2, true, 87, 2250},
        {"95", &belricStart95, 1, 2, true, 95, 2510},
        {"96", &belricStart96, 95, 2, false, 96, 2520},
        {"97", &belricStart97, 96, 2, false, 97, 2530},
        {"98 EX", &belricStart98, 96, 3, false, 98, 2720},
        {"101 (2230 given)", [](LCharacter& f) { belricStart101(f, 2230); }, 1, 3, true, 101, 2230},
        {"102 after 101", &belricStart102, 101, 3, false, 102, 2240},
        {"102 alone", &belricStart102, 1, 1, false, 102, 2220},
        {"208", &belricStart208, 1, 0, true, 208, 3110},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = bareFighter();
        f->actionId = c.fromAction;
        f->strengthVariant = c.variant;
        f->attackSerial = 77;
        f->counterFlags = 0x40;
        f->moveTimer = 33;
        f->gauge1 = 3000;
        f->grabTarget = 0x1234;
        f->velocity = Vec3{0.1f, 0.2f, 0.3f};
        c.start(*f);
        EXPECT_EQ(f->actionId, c.action);
        EXPECT_EQ(f->motionId, c.motion);
        EXPECT_EQ(f->attackSerial != 77, c.newAttack);
        EXPECT_EQ((f->counterFlags & 0x40) == 0, c.newAttack);
        EXPECT_EQ(f->moveTimer, c.newAttack ? -1 : 33);
        EXPECT_FLOAT_EQ(f->velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(f->velocity.y, 0.0f);
        EXPECT_FLOAT_EQ(f->velocity.z, 0.0f);
        // Only the counter forgets the fighter last struck; the follow-up reads it.
        EXPECT_EQ(f->grabTarget, c.action == 98 ? 0u : 0x1234u);
    }
}

// ---------------------------------------------------------------------------------------------
// The partner hooks over bare fighters.

using BelricPartner = ShotTest;

// The table of partner_entry_cases.h (where the fighters stand), then variant 0.
TEST_F(BelricPartner, ThePartnerEntersWhereTheCallsVariantSays) {
    const Vec3 kept = partner_entry_cases::KEPT_VELOCITY;
    const partner_entry_cases::EnterCase cases[] = {
        // Variants 1 and 2: 3.0 from the opponent on the caller's side, toward it.
        {1, false, true, true, {0.0f, 1.8f, 0.5f}, {0.12f, -0.1f, 0.0f}, 740},
        {1, true, true, true, {6.0f, 1.8f, 0.5f}, {-0.12f, -0.1f, 0.0f}, 740},
        {2, false, true, true, {0.0f, 1.8f, 0.5f}, {0.12f, -0.1f, 0.0f}, 740},
        {2, true, true, true, {6.0f, 1.8f, 0.5f}, {-0.12f, -0.1f, 0.0f}, 740},
        // No opponent: it counts as x = z = 0; no caller: facing right.
        {1, true, true, false, {3.0f, 1.8f, 0.0f}, {-0.12f, -0.1f, 0.0f}, 740},
        {2, true, false, true, {0.0f, 1.8f, 0.5f}, {0.12f, -0.1f, 0.0f}, 740},
        // Variant 3: 3.4 behind the caller at height 2, reaching it in 16 frames.
        {3, false, true, true, {-2.4f, 2.0f, 0.0f}, {0.2125f, -0.125f, 0.0f}, 740},
        {3, true, true, true, {4.4f, 2.0f, 0.0f}, {-0.2125f, -0.125f, 0.0f}, 740},
        // Variant 3 without a caller: nothing moves.
        {3, false, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
    };
    const auto make = [this](std::uint8_t side, bool left) { return makeFighter(side, left); };
    const auto clear = [this] { objects().destroyAll(); };
    partner_entry_cases::expectEntries(cases, &belricPartnerEnter, make, clear);
    partner_entry_cases::expectVariantZeroIsTheDefault(&belricPartnerEnter, make, clear);
}

// Attack 3 slows the opponent for 360 frames at its end only after a body contact in action
// 309 while the opponent is a live main fighter; the rescue's 310, no contact or a partner
// opponent slow nothing. It leaves at its end either way.
TEST_F(BelricPartner, AttackThreeSlowsOnlyAMainOpponentItTouchedInAction309) {
    struct Case {
        const char* name;
        std::uint16_t action;
        bool contact;
        bool opponentMain;
        bool slowed;
    };
    const Case cases[] = {
        {"a contact in 309", 309, true, true, true},
        {"a contact in 310", 310, true, true, false},
        {"no contact", 309, false, true, false},
        {"a partner opponent", 309, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnRecorder spawns;
        LCharacter* partner = makeFighter(0, false);
        LCharacter* opponent = makeFighter(1, true);
        ASSERT_TRUE(partner && opponent);
        if (c.opponentMain)
            opponent->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        partner->opponentHandle = opponent->handle;
        partner->grabTarget = 0;
        partner->actionWords[0] = 7;
        ASSERT_TRUE(belricPartnerAttack3Start(partner));
        EXPECT_EQ(partner->motionId, 7310);
        EXPECT_EQ(partner->actionWords[0] & 0xffff, 0);
        partner->actionId = c.action;
        if (c.contact)
            partner->damagedTarget = opponent->handle;
        EXPECT_FALSE(belricPartnerAttack3Update(partner));
        partner->frameEvents.endPassed = 1;
        EXPECT_TRUE(belricPartnerAttack3Update(partner));
        EXPECT_NE(partner->actionId, c.action) << "did not leave";
        bool marked = false;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call != SpawnCall::SHOT && s.id == 255) {
                marked = true;
                EXPECT_EQ(s.effect.lifetime, 360);
                EXPECT_EQ(s.effect.ownerHandle, opponent->handle);
            }
        EXPECT_EQ(marked, c.slowed);
        EXPECT_EQ((opponent->speedBuffFlags & 0x20) != 0, c.slowed);
        objects().destroyAll();
    }
}

// Attack 4: effects 47 and 48 at its start, the sinking dragon on action frame 13 (behind him,
// with his facing) and the dragon on 54 (before him), the glow throughout, and the leave at its
// end.
TEST_F(BelricPartner, AttackFourFiresItsDragonsOnActionFrames13And54) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        SpawnRecorder spawns;
        LCharacter* partner = makeFighter(0, left);
        ASSERT_NE(partner, nullptr);
        partner->position = Vec3{1.0f, 0.0f, 0.25f};
        partner->velocity = Vec3{0.2f, 0.1f, 0.0f};
        ASSERT_TRUE(belricPartnerAttack4Start(partner));
        EXPECT_EQ(partner->motionId, 3010);
        EXPECT_FLOAT_EQ(partner->velocity.x, 0.0f);
        std::vector<std::int32_t> started;
        for (const RecordedSpawn& s : spawns.spawns())
            started.push_back(s.id);
        EXPECT_EQ(started, (std::vector<std::int32_t>{47, 48}));
        const float sign = left ? -1.0f : 1.0f;
        for (std::int16_t frame = 0; frame < 60; ++frame) {
            const std::size_t before = spawns.spawns().size();
            partner->actionFrame = frame;
            EXPECT_FALSE(belricPartnerAttack4Update(partner));
            const std::vector<RecordedSpawn> all = spawns.spawns();
            if (frame != 13 && frame != 54) {
                EXPECT_EQ(all.size(), before) << "frame " << frame;
                continue;
            }
            ASSERT_EQ(all.size(), before + 1) << "frame " << frame;
            const ShotSpawnRequest& shot = all.back().shot;
            EXPECT_EQ(all.back().call, SpawnCall::SHOT);
            EXPECT_EQ(shot.facingLeft, left ? 1 : 0);
            if (frame == 13) {
                EXPECT_EQ(shot.shotId, 36);
                EXPECT_NEAR(shot.position.x, 1.0f - sign * 0.3f, 1e-5f);
                EXPECT_NEAR(shot.position.y, -0.1f, 1e-5f);
                EXPECT_FLOAT_EQ(shot.position.z, 0.0f);
                EXPECT_FLOAT_EQ(shot.scaleX, 2.0f);
            } else {
                EXPECT_EQ(shot.shotId, 35);
                EXPECT_NEAR(shot.position.x, 1.0f + sign * 0.5f, 1e-5f);
                EXPECT_NEAR(shot.position.y, 0.2f, 1e-5f);
                EXPECT_FLOAT_EQ(shot.position.z, 0.25f);
            }
        }
        partner->frameEvents.endPassed = 1;
        EXPECT_TRUE(belricPartnerAttack4Update(partner));
        objects().destroyAll();
    }
}

// Attacks 1 and 2 play motions 7210 and 7110 where he stands and leave once they end.
TEST_F(BelricPartner, AttacksOneAndTwoPlayTheirMotionsAndLeaveAtTheirEnds) {
    const struct {
        int attack;
        std::uint16_t motion;
    } cases[] = {{1, 7210}, {2, 7110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attack);
        LCharacter* partner = makeFighter(0, false);
        ASSERT_NE(partner, nullptr);
        belricInstallHooks(*partner);
        partner->velocity = Vec3{0.2f, 0.0f, 0.0f};
        partner->actionId = 307;
        const FighterHookBlock& h = partner->hooks;
        ASSERT_TRUE((c.attack == 1 ? h.onPartnerAttack1Start : h.onPartnerAttack2Start)(partner));
        EXPECT_EQ(partner->motionId, c.motion);
        EXPECT_FLOAT_EQ(partner->velocity.x, 0.0f);
        const auto update = c.attack == 1 ? h.onPartnerAttack1Update : h.onPartnerAttack2Update;
        EXPECT_FALSE(update(partner));
        EXPECT_EQ(partner->actionId, 307);
        partner->frameEvents.endPassed = 1;
        EXPECT_TRUE(update(partner));
        EXPECT_NE(partner->actionId, 307);
        objects().destroyAll();
    }
}

} // namespace belric_unit_tests
