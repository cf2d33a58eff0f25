// Belric's unit on its own over a bare battle: the installer over every hook slot, and the
// action hook's dispatch of each of his ids to its routine and of every other id to the common
// dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/characters/belric/belric.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "tests/battle/shot_test_support.h"
#include "tests/characters/hook_slot_rows.h"

namespace belric_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

std::unique_ptr<LCharacter> bareFighter() {
    auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    return fighter;
}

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
        {41, 0, 1, 0},       {70, 0, 1, 0},      {71, 1, 1, 0},       {72, 2, 74, 2040},
        {73, 3, 1, 0},       {74, 0, 76, 2050},  {75, 0, 76, 2060},   {76, 0, 1, 0},
        {78, 0, 1, 0},       {79, 1, 1, 0},      {81, 2, 1, 0},       {82, 3, 1, 0},
        {87, 2, 1, 0},       {95, 1, 96, 2420},  {96, 2, 97, 2530},   {97, 0, 1, 0},
        {98, 0, 1, 0},       {101, 0, 1, 0},     {102, 1, 1, 0},      {197, 0, 1, 0},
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
    for (const std::uint16_t action : {1, 14, 77, 80, 99, 103, 198}) {
        SCOPED_TRACE(action);
        const auto his = bareFighter();
        const auto common = bareFighter();
        for (LCharacter* f : {his.get(), common.get()}) {
            f->actionId = action;
            f->actionFrame = 100;
            f->frameEvents.endPassed = 1;
        }
        belricActionUpdate(his.get());
        LCharacter::updateCommonAction(common.get());
        EXPECT_EQ(his->actionId, common->actionId);
        EXPECT_EQ(his->motionId, common->motionId);
        EXPECT_EQ(his->actionStep, common->actionStep);
    }
}

} // namespace belric_unit_tests
