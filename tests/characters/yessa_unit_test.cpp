// Yessa's unit on its own over a bare battle with the real shot factory: the installer over every
// hook slot, the action hook's dispatch, the gain table, the move-start hooks over set match
// states (the priority order of the ground specials, the EX gate, the dash EX's price and gain,
// the air specials' heights and the free shot slot, the supers' gauge gate and input style 1's
// three buttons), and the partner's entry and warp in.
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
#include "game/characters/harvo/harvo.h"
#include "game/characters/preload_table.h"
#include "game/characters/shots/mavik_yessa.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/unit_support.h"
#include "game/characters/yessa/yessa.h"
#include "game/characters/yessa/yessa_moves.h"
#include "game/characters/yessa/yessa_records.h"
#include "game/fighter/cpu_entry.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/partner_entry_cases.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/support/battle/camera_recorder.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"

namespace yessa_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::bareFighter;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

} // namespace

using YessaInstaller = BattleTest;

// The 26 slots she writes hold what her row names (Harvo's neutral move, Snerravel's still start
// of 7110, the defaults written again); the received-hit and stage-collision slots keep theirs.
TEST_F(YessaInstaller, EveryHookSlotHoldsWhatHerRowNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &yessaActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &yessaCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &yessaTryMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &yessaTryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &yessaTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &harvoTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &yessaTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &yessaTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &yessaPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &yessaPartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart,
                &LCharacter::defaultPartnerFallbackStart),
        testSlot("onPartnerLeave", &B::onPartnerLeave, &yessaPartnerLeave),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &yessaPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &yessaPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &yessaPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &yessaPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &yessaPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &yessaPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &yessaPartnerAttack4Update),
    };
    ASSERT_EQ(rows.size() + 1, 28u);
    EXPECT_EQ(hook_slot_rows::expectSlots(rows, &yessaInstallHooks), 26);
    // Entry 13 of the preload table is the empty one: nothing to load.
    EXPECT_TRUE(preloadEntry(13) == nullptr || preloadEntry(13)());
}

// Each of the 20 rows in its order, and the EX and super ids that have none.
TEST_F(YessaInstaller, TheGainTableAnswersEachRowAndNothingForTheExAndSuperIds) {
    const std::pair<std::uint16_t, std::int32_t> rows[] = {
        {70, 20},  {71, 20},  {72, 20},  {78, 20},  {79, 20},  {80, 20},  {95, 35},
        {97, 35},  {101, 30}, {107, 25}, {108, 25}, {109, 25}, {113, 10}, {114, 10},
        {115, 10}, {119, 10}, {120, 10}, {121, 10}, {126, 10}, {127, 10},
    };
    ASSERT_EQ(yessaGaugeGainTable.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(yessaGaugeGainTable[i].actionId, rows[i].first);
        EXPECT_EQ(gaugeGainOf(yessaGaugeGainTable, rows[i].first), rows[i].second);
    }
    for (const std::uint16_t none : {81, 96, 98, 102, 110, 122, 128, 197, 208, 219, 230})
        EXPECT_EQ(gaugeGainOf(yessaGaugeGainTable, none), 0) << none;
}

// Each id reaches its routine: with its motion finished each one ends its action or moves on to
// its next stage, which shows the routine that ran; any other id runs the common dispatcher.
TEST_F(YessaInstaller, TheActionHookRunsHerRoutineForEachOfHerIds) {
    struct DispatchCase {
        std::uint16_t action;
        std::uint8_t variant;
        std::uint8_t step;
        std::uint16_t after;
        std::uint16_t motionAfter; // 0: not checked
        float y = 0.0f;            // the height she runs it at
        int stepAfter = -1;        // -1: not checked
    };
    // A move that ends on landing runs at 0 (the ground) and lands; action 60 in the air does
    // not end with its motion; the warp's and the EX leaps' stages show in the step.
    // clang-format off
    const DispatchCase cases[] = {
        {21, 0, 0, 13, 0},      {22, 0, 0, 13, 0},      {32, 0, 0, 1, 0},
        {41, 0, 0, 1, 0},       {46, 0, 0, 6, 0},       {56, 0, 0, 14, 0},
        {57, 0, 0, 14, 0},      {60, 0, 0, 60, 0, 2.0f},
        {70, 0, 0, 70, 2020},   {71, 0, 0, 1, 0},       {72, 0, 0, 1, 0},
        {78, 0, 0, 1, 0},       {79, 1, 0, 1, 0},       {80, 2, 0, 1, 0},
        {81, 3, 0, 1, 0},       {95, 0, 0, 95, 2320},   {96, 3, 10, 12, 0},
        {97, 0, 0, 97, 2340},   {98, 3, 10, 12, 0},
        {101, 0, 0, 101, 0, 0.0f, 10},                  {102, 3, 0, 102, 0, 0.0f, 10},
        {107, 0, 0, 14, 0},     {108, 1, 0, 14, 0},     {109, 2, 0, 14, 0},
        {110, 3, 0, 14, 0},     {113, 0, 0, 20, 980},   {114, 1, 0, 20, 980},
        {115, 2, 0, 20, 980},   {119, 0, 0, 14, 0},     {120, 1, 0, 14, 0},
        {121, 2, 0, 14, 0},     {122, 3, 0, 13, 0},     {126, 1, 0, 126, 2820},
        {127, 2, 0, 127, 2821}, {128, 3, 0, 128, 2822}, {197, 0, 0, 197, 3011},
        {208, 0, 0, 208, 3111}, {219, 0, 0, 1, 0},      {230, 0, 0, 1, 0},
    };
    // clang-format on
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = bareFighter();
        fighter->actionId = c.action;
        fighter->strengthVariant = c.variant;
        fighter->actionStep = c.step;
        fighter->actionFrame = 100;
        fighter->frameEvents.frame = 40;
        fighter->frameEvents.endPassed = 1;
        fighter->position.y = c.y;
        yessaActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.after);
        if (c.motionAfter != 0) {
            EXPECT_EQ(fighter->motionId, c.motionAfter);
        }
        if (c.stepAfter >= 0) {
            EXPECT_EQ(fighter->actionStep, c.stepAfter);
        }
    }
    // The common standing attack 3 (33) slides forward from its third frame.
    {
        const auto fighter = bareFighter();
        fighter->actionId = 33;
        fighter->frameEvents.frame = 2;
        yessaActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, 33);
        EXPECT_FLOAT_EQ(fighter->position.x, 0.06f);
    }
    // The cling (20) runs its idle count: on the wall's 60th idle step she drops.
    {
        const auto fighter = bareFighter();
        fighter->actionId = 20;
        fighter->actionWords[3] = 59;
        yessaActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, 21);
        EXPECT_EQ(fighter->motionId, 991);
    }
    hook_slot_rows::expectCommonDispatch(&yessaActionUpdate, {1, 14, 45, 58, 73, 100, 200});
}

class YessaUnit : public UnitKindsTest {
protected:
    YessaUnit() : UnitKindsTest(&mavikYessaFillShotSpawners, &mavikYessaFillEffectSpawners) {}
    void SetUp() override {
        UnitKindsTest::SetUp();
        stageBounds.ceiling = 10.0f;
    }
    LCharacter* yessa(bool left = false, float y = 0.0f) {
        LCharacter* f = makeFighter(0, left);
        if (f) {
            yessaInstallHooks(*f);
            f->actionId = 1;
            f->position = Vec3{0.0f, y, 0.0f};
            if (left)
                f->facingFlags = 0x1f;
        }
        return f;
    }
    // A registered main fighter facing left: the only kind her grab supers catch.
    LCharacter* mainFighter(int side) {
        LCharacter* f = makeFighter(side, true);
        if (f)
            f->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        return f;
    }
    static void input(LCharacter& f, std::uint32_t held, std::uint32_t pressed) {
        f.commandInput.held = held;
        f.commandInput.pressed = pressed;
        f.commandInput.deriveDirectionCodes();
    }
};

// The first ready row in the order half-circle, leap forward, leap back, dash, warp (each EX, 3,
// 2, 1) starts with its strength, motion and gauge change; an EX pair counts only from 500.
TEST_F(YessaUnit, TheGroundSpecialHookStartsTheFirstMatchedPairInItsOrder) {
    struct SpecialCase {
        const char* name;
        std::vector<std::uint8_t> matched;
        std::int16_t gauge;
        std::uint16_t action; // 0: nothing starts
        std::uint16_t motion;
        std::uint8_t strength;
        std::int32_t gaugeChange;
    };
    // clang-format off
    const SpecialCase cases[] = {
        {"half-circle 1", {64}, 0, 78, 2210, 0, 20},
        {"half-circle 2", {65}, 0, 79, 2220, 1, 20},
        {"half-circle 3", {66}, 0, 80, 2230, 2, 20},
        {"half-circle EX", {67}, 500, 81, 2240, 3, -500},
        {"half-circle EX at 499 goes on to 2", {67, 65}, 499, 79, 2220, 1, 20},
        {"half-circle EX at 499 alone", {67}, 499, 0, 0, 0, 0},
        {"leap A 2", {41}, 0, 95, 2310, 1, 35},
        {"leap A EX", {43}, 500, 96, 2311, 3, -500},
        {"leap B 3", {46}, 0, 97, 2330, 2, 35},
        {"leap B EX", {47}, 500, 98, 2331, 3, -500},
        {"dash 1", {8}, 0, 70, 2010, 0, 20},
        {"dash EX spends 500 and gains 20", {11}, 500, 70, 2010, 3, -480},
        {"warp 1", {0}, 0, 101, 2410, 0, 30},
        {"warp EX", {3}, 500, 102, 2410, 3, -500},
        {"half-circle before the leaps", {40, 64}, 0, 78, 2210, 0, 20},
        {"leap A before leap B", {44, 40}, 0, 95, 2310, 0, 35},
        {"the leaps before the dash", {8, 44}, 0, 97, 2330, 0, 35},
        {"the dash before the warp", {2, 8}, 0, 70, 2010, 0, 20},
        {"nothing", {}, 3000, 0, 0, 0, 0},
    };
    // clang-format on
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa();
        ASSERT_NE(f, nullptr);
        f->gauge1 = c.gauge;
        for (const std::uint8_t state : c.matched)
            f->characterMatchState(state).matched = 1;
        EXPECT_EQ(yessaTrySpecial(f), c.action != 0);
        if (c.action == 0) {
            EXPECT_EQ(f->actionId, 1);
            EXPECT_EQ(f->gauge1, c.gauge);
        } else {
            EXPECT_EQ(f->actionId, c.action);
            EXPECT_EQ(f->motionId, c.motion);
            EXPECT_EQ(f->strengthVariant, c.strength);
            EXPECT_EQ(f->gauge1 - c.gauge, c.gaugeChange);
        }
        objects().destroyAll();
    }
}

// In the air: the back-flip from 0.3, the throw from 0.6 only while slot 0 is free, the dives
// from 0.6 with down held and button 2, 3 or both (EX); air down + button 1 is action 60.
TEST_F(YessaUnit, TheAirSpecialsKeepTheirHeightsAndTheThrowItsFreeSlot) {
    struct AirCase {
        const char* name;
        float y;
        std::vector<std::uint8_t> matched;
        std::uint32_t held, pressed;
        std::int16_t gauge;
        std::uint16_t action; // 0: nothing
    };
    constexpr std::uint32_t D = CommandInput::DIRECTION_DOWN;
    constexpr std::uint32_t B1 = CommandInput::BUTTON_1;
    constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
    constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
    // clang-format off
    const AirCase cases[] = {
        {"flip at 0.3", 0.3f, {16}, 0, 0, 0, 119},
        {"flip at 0.29", 0.29f, {16}, 0, 0, 0, 0},
        {"throw at 0.6", 0.6f, {9}, 0, 0, 0, 108},
        {"throw at 0.59", 0.59f, {9}, 0, 0, 0, 0},
        {"throw EX", 1.0f, {11}, 0, 0, 500, 110},
        {"flip before throw", 1.0f, {8, 16}, 0, 0, 0, 119},
        {"dive 2", 1.0f, {}, D, B2, 0, 126},
        {"dive 3", 1.0f, {}, D, B3, 0, 127},
        {"dive EX", 1.0f, {}, D, B2 | B3, 500, 128},
        {"dive at 0.59", 0.59f, {}, D, B2, 0, 0},
        {"down and button 1 is no dive", 1.0f, {}, D, B1, 0, 0},
    };
    // clang-format on
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa(false, c.y);
        ASSERT_NE(f, nullptr);
        f->actionId = 12;
        f->gauge1 = c.gauge;
        input(*f, c.held, c.pressed);
        for (const std::uint8_t state : c.matched)
            f->characterMatchState(state).matched = 1;
        EXPECT_EQ(yessaTrySpecial(f), c.action != 0);
        EXPECT_EQ(f->actionId, c.action != 0 ? c.action : 12);
        objects().destroyAll();
    }
    // Air down + button 1 from 0.6: the normal 60 through the button hook.
    LCharacter* f = yessa(false, 0.6f);
    input(*f, D, B1);
    EXPECT_TRUE(yessaTryAttack4(f));
    EXPECT_EQ(f->actionId, 60);
    EXPECT_EQ(f->motionId, 1340);
    LCharacter* g = yessa(false, 0.59f);
    input(*g, D, B1);
    EXPECT_FALSE(yessaTryAttack4(g));
}

// A live shuriken of hers still on screen keeps the throw from starting (a dive may start
// instead, the throw's command left matched); one that flew off the screen, or is gone (dead,
// or its slot empty), frees it.
TEST_F(YessaUnit, TheAirThrowWaitsForHerEarlierShuriken) {
    enum class Shot : std::uint8_t { ON_SCREEN, OFF_SCREEN, DEAD, SLOT_EMPTY };
    for (const Shot shot : {Shot::ON_SCREEN, Shot::OFF_SCREEN, Shot::DEAD, Shot::SLOT_EMPTY}) {
        SCOPED_TRACE(static_cast<int>(shot));
        LCharacter* f = yessa(false, 1.0f);
        ASSERT_NE(f, nullptr);
        f->actionId = 12;
        f->characterMatchState(8).matched = 1;
        ShotSpawnRequest request;
        request.shotId = 63;
        request.ownerHandle = f->handle;
        request.position = Vec3{0.5f, 1.0f, 0.0f};
        request.speed = 0.0f;
        request.maxSpeed = 0.0f;
        f->ownedShots[0] = spawnShot(&request);
        LShot* thrown = LObject::asShot(objectFromHandle(f->ownedShots[0]));
        ASSERT_NE(thrown, nullptr);
        if (shot == Shot::OFF_SCREEN)
            thrown->position.x = 100.0f;
        if (shot == Shot::DEAD)
            thrown->kill();
        if (shot == Shot::SLOT_EMPTY)
            f->ownedShots[0] = 0;
        const bool free = shot != Shot::ON_SCREEN;
        EXPECT_EQ(yessaTrySpecial(f), free);
        EXPECT_EQ(f->actionId, free ? 107 : 12);
        if (!free) {
            // The dive needs no command: down and button 2 start it over the throw's matched
            // command, which it leaves matched.
            input(*f, CommandInput::DIRECTION_DOWN, CommandInput::BUTTON_2);
            EXPECT_TRUE(yessaTrySpecial(f));
            EXPECT_EQ(f->actionId, 126);
            EXPECT_EQ(f->characterMatchState(8).matched, 1);
        }
        objects().destroyAll();
    }
}

// Below 1000 false without the common gauge move; the rush on the ground, the dive in the air,
// the shuriken supers by their command; input style 1's three buttons with down the shuriken.
TEST_F(YessaUnit, TheSuperHookIsGatedAndPicksByGroundAndInputStyle) {
    struct SuperCase {
        const char* name;
        float y;
        std::uint8_t matched; // 0: none
        std::uint32_t style;
        std::uint32_t held, pressed;
        std::int16_t gauge;
        std::uint16_t action;
    };
    constexpr std::uint32_t D = CommandInput::DIRECTION_DOWN;
    constexpr std::uint32_t ALL = YESSA_ALL_BUTTONS;
    const SuperCase cases[] = {
        {"rush at 999", 0.0f, 87, 0, 0, 0, 999, 0},
        {"rush", 0.0f, 87, 0, 0, 0, 1000, 197},
        {"dive super", 1.0f, 87, 0, 0, 0, 1000, 208},
        {"shuriken", 0.0f, 84, 0, 0, 0, 1000, 219},
        {"air shuriken", 1.0f, 84, 0, 0, 0, 1000, 230},
        {"style 1 with down", 0.0f, 0, 1, D, ALL, 1000, 219},
        {"style 1 without down", 0.0f, 0, 1, 0, ALL, 1000, 197},
        {"style 1 in the air", 1.0f, 0, 1, 0, ALL, 1000, 208},
    };
    for (const SuperCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa(false, c.y);
        ASSERT_NE(f, nullptr);
        f->gauge1 = c.gauge;
        f->inputStyle = c.style;
        f->grabTarget = 55;
        input(*f, c.held, c.pressed);
        if (c.matched != 0)
            f->characterMatchState(c.matched).matched = 1;
        EXPECT_EQ(yessaTrySuper(f), c.action != 0);
        if (c.action == 0) {
            EXPECT_EQ(f->actionId, 1);
            EXPECT_EQ(f->gauge1, c.gauge);
            continue;
        }
        EXPECT_EQ(f->actionId, c.action);
        EXPECT_EQ(f->gauge1, c.gauge - 1000);
        if (c.action == 197 || c.action == 208) {
            EXPECT_EQ(f->grabTarget, 0u);
        }
        objects().destroyAll();
    }
}

// Variant 1 comes out 0.2 in front of the caller on the ground, 2 and 3 in the air in front of
// the opponent; the arrival answers true after 24 action frames, and at once without the caller.
TEST_F(YessaUnit, ThePartnerWarpsInByItsVariant) {
    struct ArriveCase {
        std::uint8_t variant;
        bool callerLeft;
        float x, y;
        std::uint16_t motion;
    };
    const ArriveCase cases[] = {
        {1, false, 1.2f, 0.0f, 7040}, {1, true, 0.8f, 0.0f, 7040},  {2, false, 1.4f, 1.6f, 7050},
        {2, true, 4.6f, 1.6f, 7050},  {3, false, 2.0f, 1.3f, 7051}, {3, true, 4.0f, 1.3f, 7051},
    };
    for (const ArriveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.variant) << (c.callerLeft ? " left" : ""));
        LCharacter* caller = makeFighter(0, c.callerLeft);
        LCharacter* target = makeFighter(1, !c.callerLeft);
        LCharacter* p = yessa();
        ASSERT_TRUE(caller && target && p);
        caller->position = Vec3{1.0f, 0.0f, 0.0f};
        target->position = Vec3{3.0f, 0.0f, 0.0f};
        p->mainFighter = caller->handle;
        p->partnerTarget = target->handle;
        p->partnerVariant = c.variant;
        yessaPartnerEnter(p);
        EXPECT_FLOAT_EQ(p->position.x, c.callerLeft ? 4.4f : -2.4f);
        EXPECT_FLOAT_EQ(p->position.y, 2.0f);
        EXPECT_EQ(p->facingFlags & 1, c.callerLeft ? 1 : 0);
        p->actionStep = 0;
        EXPECT_FALSE(yessaPartnerArrive(p));
        EXPECT_FLOAT_EQ(p->position.x, c.x);
        EXPECT_FLOAT_EQ(p->position.y, c.y);
        EXPECT_EQ(p->motionId, c.motion);
        p->actionFrame = 23;
        EXPECT_FALSE(yessaPartnerArrive(p));
        p->actionFrame = 24;
        EXPECT_TRUE(yessaPartnerArrive(p));
        objects().destroyAll();
    }
    LCharacter* p = yessa();
    p->partnerVariant = 2;
    p->mainFighter = 0;
    EXPECT_TRUE(yessaPartnerArrive(p));
    LCharacter* caller = makeFighter(0, false);
    p->mainFighter = caller->handle;
    p->partnerTarget = 0;
    EXPECT_TRUE(yessaPartnerArrive(p));
}

// Variant 0 (and any variant past 3) enters exactly as the common partner entry does.
TEST_F(YessaUnit, PartnerVariantZeroEntersByTheDefaults) {
    const auto make = [this](std::uint8_t side, bool left) { return makeFighter(side, left); };
    const auto clear = [this] { objects().destroyAll(); };
    partner_entry_cases::expectVariantZeroIsTheDefault(&yessaPartnerEnter, make, clear);
    // Variant 4 goes the same way.
    LCharacter* caller = make(0, true);
    LCharacter* mine = make(0, false);
    LCharacter* theirs = make(0, false);
    ASSERT_TRUE(caller && mine && theirs);
    for (LCharacter* p : {mine, theirs}) {
        p->mainFighter = caller->handle;
        p->partnerVariant = 4;
    }
    yessaPartnerEnter(mine);
    LCharacter::defaultPartnerEnter(theirs);
    EXPECT_FLOAT_EQ(mine->position.x, theirs->position.x);
    EXPECT_FLOAT_EQ(mine->position.y, theirs->position.y);
    EXPECT_EQ(mine->motionId, theirs->motionId);
}

// The last shot of the id the recorder saw (its effects come after it).
RecordedSpawn lastShot(const SpawnRecorder& spawns, std::int32_t id) {
    RecordedSpawn found;
    for (const RecordedSpawn& s : spawns.spawns())
        if (s.call == SpawnCall::SHOT && s.id == id)
            found = s;
    return found;
}

// One routine step as the action hook runs it: the motion frame m (from 1), then the routine.
void runAt(LCharacter& f, std::int32_t m) {
    f.frameEvents.frame = static_cast<decltype(f.frameEvents.frame)>(m - 1);
    yessaActionUpdate(&f);
}

// The warp's emerging x for each distance with the opponent facing both ways, the clamp 0.6
// inside the walls, the held button's height, the EX's x where it sank, no opponent.
TEST_F(YessaUnit, TheWarpEmergesByItsDistanceClampedInsideTheWalls) {
    struct WarpCase {
        const char* name;
        std::int32_t distance;
        float opponentX;
        bool herLeft; // she ends facing the opponent; this is her facing before
        float startX;
        std::int32_t held;
        float x, y;
    };
    const WarpCase cases[] = {
        {"far, opponent right", 1, 3.0f, false, -2.0f, 0, -1.9f, 0.0f},
        {"middle, opponent right", 2, 3.0f, false, -2.0f, 0, 0.55f, 0.0f},
        {"near, opponent right", 3, 3.0f, false, -2.0f, 0, 2.0f, 0.0f},
        {"far, opponent left", 1, -3.0f, true, 2.0f, 0, 1.9f, 0.0f},
        {"middle, opponent left", 2, -3.0f, true, 2.0f, 0, -0.55f, 0.0f},
        {"near, opponent left", 3, -3.0f, true, 2.0f, 0, -2.0f, 0.0f},
        {"held through the hidden phase", 3, 3.0f, false, -2.0f, 31, 2.0f, 31.0f / 30.0f + 0.4f},
        {"EX where it sank", 0, 3.0f, false, -2.0f, 0, -2.0f, 0.0f},
    };
    for (const WarpCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa(c.herLeft);
        LCharacter* opponent = makeFighter(1, !c.herLeft);
        ASSERT_TRUE(f && opponent);
        opponent->position = Vec3{c.opponentX, 0.0f, 0.0f};
        f->opponentHandle = opponent->handle;
        yessaStart101(*f, 0);
        f->position.x = c.startX;
        f->actionStep = 20;
        f->actionFrame = 1;
        f->actionWords[6] = c.distance;
        f->actionWords[3] = c.held;
        runAt(*f, 1);
        EXPECT_NEAR(f->position.x, c.x, 1e-4f);
        EXPECT_NEAR(f->position.y, c.y, 1e-4f);
        EXPECT_EQ(f->motionId, c.y > 0.0f ? 2520 : 2420);
        objects().destroyAll();
    }
    // Near a wall (at 2.5 from the middle here) the far point comes back to 0.6 inside it: the
    // left wall behind an opponent at -1 she faces right to, the right wall behind one at 1.
    for (const bool rightWall : {false, true}) {
        SCOPED_TRACE(rightWall ? "right wall" : "left wall");
        const float keptLeft = stageBounds.leftWall;
        const float keptRight = stageBounds.rightWall;
        (rightWall ? stageBounds.rightWall : stageBounds.leftWall) = rightWall ? 2.5f : -2.5f;
        LCharacter* f = yessa(rightWall);
        LCharacter* opponent = makeFighter(1, !rightWall);
        opponent->position = Vec3{rightWall ? 1.0f : -1.0f, 0.0f, 0.0f};
        f->opponentHandle = opponent->handle;
        yessaStart101(*f, 0);
        f->position.x = rightWall ? 2.0f : -2.0f;
        f->actionStep = 20;
        f->actionFrame = 1;
        runAt(*f, 1);
        EXPECT_NEAR(f->position.x, rightWall ? 1.9f : -1.9f, 1e-5f);
        objects().destroyAll();
        stageBounds.leftWall = keptLeft;
        stageBounds.rightWall = keptRight;
    }
    // Without an opponent x stays where it was, unclamped (beyond the 0.6 margin here).
    LCharacter* f = yessa();
    yessaStart101(*f, 0);
    f->position.x = -9.9f;
    f->actionStep = 20;
    f->actionFrame = 1;
    runAt(*f, 1);
    EXPECT_FLOAT_EQ(f->position.x, -9.9f);
}

// The air throws aim 70, 60, 50 and 40 degrees below forward on m 8; the EX shuriken hits twice;
// the wall throws 65, 50 and 35 with one hit; each handle into slot 0.
TEST_F(YessaUnit, TheShurikenThrowsAimByStrength) {
    SpawnRecorder spawns;
    for (std::uint8_t v = 0; v <= 3; ++v) {
        SCOPED_TRACE(int(v));
        LCharacter* f = yessa(false, 1.5f);
        f->gauge1 = 3000;
        yessaStart107(*f, v);
        EXPECT_EQ(f->actionId, 107 + v);
        const std::size_t before = spawns.spawns().size();
        runAt(*f, 8);
        ASSERT_GT(spawns.spawns().size(), before);
        const RecordedSpawn s = lastShot(spawns, 63);
        EXPECT_EQ(s.id, 63);
        EXPECT_FLOAT_EQ(s.shot.angle, -70.0f + 10.0f * v);
        EXPECT_FLOAT_EQ(s.shot.speed, 0.08f);
        EXPECT_EQ(s.shot.hits, v == 3 ? 2 : 1);
        EXPECT_NEAR(s.shot.position.x, 0.34f, 1e-5f);
        EXPECT_NEAR(s.shot.position.y, 1.5f + 0.84f, 1e-5f);
        EXPECT_EQ(f->ownedShots[0], s.handle);
        objects().destroyAll();
    }
    for (std::uint8_t v = 0; v <= 2; ++v) {
        SCOPED_TRACE(int(v));
        LCharacter* f = yessa(true, 1.5f);
        yessaStart113(*f, v);
        runAt(*f, 8);
        const RecordedSpawn s = lastShot(spawns, 63);
        EXPECT_EQ(s.id, 63);
        EXPECT_FLOAT_EQ(s.shot.angle, -65.0f + 15.0f * v);
        EXPECT_EQ(s.shot.hits, 1);
        EXPECT_EQ(s.shot.boxCount, 1);
        EXPECT_NEAR(s.shot.position.x, -0.3f, 1e-5f);
        objects().destroyAll();
    }
}

// The ground scattering shuriken flies straight ahead up to 12 with variant 0 into slot 2; the
// air one down at 50 degrees up to 3 with variant 1 and record A's five boxes, then the recoil.
TEST_F(YessaUnit, TheScatteringShurikenFlyStraightOnTheGroundAndDownInTheAir) {
    SpawnRecorder spawns;
    LCharacter* f = yessa();
    f->gauge1 = 3000;
    yessaStart219(*f);
    f->actionFrame = 61;
    runAt(*f, 8);
    const RecordedSpawn ground = lastShot(spawns, 64);
    EXPECT_EQ(ground.id, 64);
    EXPECT_FLOAT_EQ(ground.shot.angle, 0.0f);
    EXPECT_FLOAT_EQ(ground.shot.range, 12.0f);
    EXPECT_FLOAT_EQ(ground.shot.speed, 0.12f);
    EXPECT_EQ(ground.shot.spawnerParam, 0);
    EXPECT_EQ(ground.shot.hits, 5);
    EXPECT_EQ(ground.shot.boxCount, 1);
    EXPECT_EQ(f->ownedShots[2], ground.handle);
    objects().destroyAll();

    LCharacter* g = yessa(false, 2.0f);
    g->gauge1 = 3000;
    yessaStart230(*g);
    g->actionFrame = 61;
    runAt(*g, 8);
    const RecordedSpawn air = lastShot(spawns, 64);
    EXPECT_EQ(air.id, 64);
    EXPECT_FLOAT_EQ(air.shot.angle, -50.0f);
    EXPECT_FLOAT_EQ(air.shot.range, 3.0f);
    EXPECT_EQ(air.shot.spawnerParam, 1);
    EXPECT_EQ(air.shot.boxCount, 5);
    EXPECT_NEAR(g->velocity.x, -0.04f, 1e-6f);
    EXPECT_NEAR(g->velocity.y, 0.1f, 1e-6f);
    EXPECT_EQ(g->ownedShots[2], air.handle);
}

// A dash follow-up counts once work 6 has run out (dash step 6, 8, 10 or 3 by variant): a
// button 2 pressed on that step turns the dash into 71 at once, one step earlier counts nothing;
// an unchosen dash stops after 10, 17, 24 or 19 steps and brakes from 0.08 to rest over 11.
TEST_F(YessaUnit, TheDashChoosesItsFollowUpOnlyOnceItsDelayHasRunOut) {
    const std::int32_t delays[4] = {6, 8, 10, 3};
    const std::int32_t lengths[4] = {10, 17, 24, 19};
    for (std::uint8_t v = 0; v <= 3; ++v) {
        SCOPED_TRACE(int(v));
        for (const std::int32_t pressStep : {delays[v] - 1, delays[v]}) {
            LCharacter* f = yessa();
            f->gauge1 = 3000;
            yessaStart70(*f, v);
            f->actionStep = 10;
            int turned = -1;
            for (int step = 1; step <= lengths[v] && f->actionId == 70; ++step) {
                input(*f, 0, step == pressStep ? CommandInput::BUTTON_2 : 0);
                runAt(*f, step);
                if (f->actionId == 71)
                    turned = step;
            }
            EXPECT_EQ(turned, pressStep == delays[v] ? delays[v] : -1);
            objects().destroyAll();
        }
        LCharacter* f = yessa();
        f->gauge1 = 3000;
        yessaStart70(*f, v);
        f->actionStep = 10;
        int stopped = -1;
        for (int step = 1; step <= 40 && stopped < 0; ++step) {
            input(*f, 0, 0);
            runAt(*f, step);
            if (f->actionStep == 20)
                stopped = step;
        }
        EXPECT_EQ(stopped, lengths[v]);
        EXPECT_FLOAT_EQ(f->velocity.x, 0.08f);
        // The stop brakes by 0.08 / 11 a step over its first 11 motion frames: at rest by
        // then, 0.8 - 45 brakes on (a last brake's worth either way), and no slide after.
        const float from = f->position.x;
        for (int m = 1; m <= 11; ++m)
            runAt(*f, m);
        EXPECT_FLOAT_EQ(f->velocity.x, 0.0f);
        EXPECT_NEAR(f->position.x - from, 0.8f - 45.0f * (0.08f / 11.0f), 0.08f / 11.0f);
        const float rested = f->position.x;
        f->velocity.x = 0.05f;
        runAt(*f, 12);
        EXPECT_FLOAT_EQ(f->position.x, rested);
        objects().destroyAll();
    }
}

// A follow-up press still among the five latest buffered entries when the delay runs out counts
// (button 2 turns the dash into 71 on that step); one in the sixth entry is gone, and the dash
// runs out into its stop.
TEST_F(YessaUnit, ABufferedFollowUpPressCountsWithinTheFiveLatestEntries) {
    struct BufferCase {
        int entry; // the short-history entry holding the press (0 the newest)
        bool counts;
    };
    const BufferCase cases[] = {{0, true}, {2, true}, {4, true}, {5, false}, {9, false}};
    constexpr std::int32_t DELAY = 6; // variant 0's choice opens on its 6th dash step
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.entry);
        LCharacter* f = yessa();
        yessaStart70(*f, 0);
        f->actionStep = 10;
        int turned = -1;
        for (int step = 1; step <= 10 && f->actionId == 70; ++step) {
            input(*f, 0, 0);
            for (InputStepEntry& entry : f->commandInput.shortHistory)
                entry.pressed = 0;
            if (step == DELAY)
                f->commandInput.shortHistory[c.entry].pressed = CommandInput::BUTTON_2;
            runAt(*f, step);
            if (f->actionId == 71 && turned < 0)
                turned = step;
        }
        EXPECT_EQ(turned, c.counts ? DELAY : -1);
        if (!c.counts) {
            EXPECT_EQ(f->actionStep, 20);
            EXPECT_EQ(f->motionId, 2040);
        }
        objects().destroyAll();
    }
}

// The dash EX spends 500 and still gains its row's 20.
TEST_F(YessaUnit, TheDashExSpendsFiveHundredAndGainsTwenty) {
    LCharacter* f = yessa();
    f->gauge1 = 1000;
    yessaStart70(*f, 3);
    EXPECT_EQ(f->actionId, 70);
    EXPECT_EQ(f->gauge1, 520);
    EXPECT_FLOAT_EQ(f->velocity.x, 0.18f);
}

// The button-3 half-circle strike's slide: once the brake's size reaches the speed's, the speed
// becomes the brake itself, so she drifts back to the window's end (m 26) rather than stopping.
TEST_F(YessaUnit, TheHalfCircleStrikeDriftsBackAtTheEndOfItsSlide) {
    LCharacter* f = yessa();
    yessaStart80(*f, 2);
    const float brake = -0.06f / 14.0f;
    float peak = 0.0f;
    bool drifted = false;
    for (int m = 1; m <= 26; ++m) {
        runAt(*f, m);
        ASSERT_EQ(f->actionId, 80);
        peak = std::max(peak, f->position.x);
        drifted = drifted || std::fabs(f->velocity.x - brake) < 1e-6f;
    }
    EXPECT_TRUE(drifted);
    EXPECT_LT(f->velocity.x, 0.0f); // the brake keeps adding up once it took the speed's place
    EXPECT_LT(f->position.x, peak);
    const float end = f->position.x;
    runAt(*f, 27);
    EXPECT_FLOAT_EQ(f->position.x, end);
}

// The EX back-flip ends in action 15 falling after an air action, else in the plain fall.
TEST_F(YessaUnit, TheExBackFlipEndsByTheAirActionFlag) {
    for (const std::uint8_t used : {0, 1}) {
        SCOPED_TRACE(int(used));
        LCharacter* f = yessa(false, 2.0f);
        f->gauge1 = 3000;
        yessaStart119(*f, 3);
        EXPECT_EQ(f->actionId, 122);
        f->airActionUsed = used;
        f->frameEvents.endPassed = 1;
        runAt(*f, 12);
        EXPECT_EQ(f->actionId, used ? 15 : 12);
        objects().destroyAll();
    }
}

// The rush super that touches nothing misses after 10 rush steps; a guarded one at once; a
// caught fighter in 291 does not count.
TEST_F(YessaUnit, TheRushSuperMissesAfterTenStepsOrAtOnceWhenGuarded) {
    struct RushCase {
        const char* name;
        bool guarded;
        bool victimIn291;
        int missStep;
    };
    const RushCase cases[] = {
        {"nothing touched", false, false, 10},
        {"guarded", true, false, 1},
        {"caught fighter in 291", false, true, 10},
    };
    for (const RushCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa();
        LCharacter* victim = mainFighter(1);
        f->gauge1 = 1000;
        yessaStart197(*f);
        f->actionStep = 20;
        f->actionWords[3] = 10;
        if (c.victimIn291) {
            victim->actionId = 291;
            f->grabTarget = victim->handle;
        }
        if (c.guarded)
            f->guardedTarget = victim->handle;
        int missed = -1;
        for (int step = 1; step <= 12 && missed < 0; ++step) {
            runAt(*f, step);
            if (f->actionStep == 21)
                missed = step;
        }
        EXPECT_EQ(missed, c.missStep);
        EXPECT_EQ(f->motionId, 3012);
        objects().destroyAll();
    }
    // A live fighter caught: placed 0.6 ahead on the ground in 273, the combination begins.
    LCharacter* f = yessa();
    LCharacter* victim = mainFighter(1);
    victim->position = Vec3{0.3f, 0.5f, 0.0f};
    victim->actionId = 1;
    f->gauge1 = 1000;
    yessaStart197(*f);
    f->actionStep = 20;
    f->grabTarget = victim->handle;
    CameraRecorder camera;
    runAt(*f, 1);
    EXPECT_EQ(f->actionStep, 30);
    EXPECT_EQ(f->motionId, 3030);
    EXPECT_EQ(victim->actionId, 273);
    // The catch shakes the camera (0.1, decaying by 1/300).
    int shakes = 0;
    for (const RecordedCameraCall& call : camera.calls())
        if (call.kind == RecordedCameraCall::Kind::SHAKE) {
            ++shakes;
            EXPECT_FLOAT_EQ(call.amplitude, 0.1f);
            EXPECT_FLOAT_EQ(call.decay, 1.0f / 300.0f);
        }
    EXPECT_EQ(shakes, 1);
    EXPECT_NEAR(victim->position.x, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(victim->position.y, 0.0f);
}

// The dive super carries the caught fighter at (+0.2, +0.4) only while it is at least 0.4 high;
// below it still counts as caught (motion 3112, then the combination on landing).
TEST_F(YessaUnit, TheDiveSuperCarriesOnlyFromPointFourUp) {
    for (const float height : {0.5f, 0.3f}) {
        SCOPED_TRACE(height);
        LCharacter* f = yessa(false, 2.0f);
        LCharacter* victim = mainFighter(1);
        victim->position = Vec3{1.0f, height, 0.0f};
        victim->actionId = 273;
        f->gauge1 = 1000;
        yessaStart208(*f);
        f->actionStep = 20;
        f->motionId = 3111;
        f->grabTarget = victim->handle;
        runAt(*f, 1);
        EXPECT_EQ(f->motionId, 3112);
        if (height >= 0.4f) {
            EXPECT_NEAR(victim->position.x, f->position.x + 0.2f, 1e-5f);
            EXPECT_NEAR(victim->position.y, f->position.y + 0.4f, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(victim->position.x, 1.0f);
            EXPECT_FLOAT_EQ(victim->position.y, height);
        }
        f->position.y = 0.1f;
        runAt(*f, 2);
        EXPECT_EQ(f->actionStep, 30);
        EXPECT_EQ(f->motionId, 3130);
        objects().destroyAll();
    }
}

// Partner attack 4 leaves on the first grounded step, before its throw when she is down.
TEST_F(YessaUnit, PartnerAttackFourLeavesOnItsFirstGroundedStep) {
    SpawnRecorder spawns;
    LCharacter* p = yessa();
    yessaPartnerAttack4Start(p);
    EXPECT_EQ(p->motionId, 3320);
    p->frameEvents.frame = 2;
    EXPECT_TRUE(yessaPartnerAttack4Update(p));
    EXPECT_EQ(p->actionId, 314);
    for (const RecordedSpawn& s : spawns.spawns())
        EXPECT_NE(s.id, 64);
}

// In stage 50 of the dive super every other fighter is stopped again on every step (10 steps);
// the rush super's stage 50 stops nothing.
TEST_F(YessaUnit, OnlyTheDiveSupersRiseFreezesEveryoneElse) {
    for (const bool dive : {true, false}) {
        SCOPED_TRACE(dive ? "dive" : "rush");
        LCharacter* f = yessa(false, 0.0f);
        LCharacter* other = makeFighter(1, true);
        other->position = Vec3{2.0f, 0.0f, 0.0f};
        f->gauge1 = 1000;
        if (dive)
            yessaStart208(*f);
        else
            yessaStart197(*f);
        f->actionStep = 50;
        f->actionWords[3] = 5;
        other->hitStopCount = 0;
        other->hitStopRequest = 0;
        runAt(*f, 1);
        const std::int16_t stop = std::max(other->hitStopCount, other->hitStopRequest);
        if (dive) {
            EXPECT_EQ(stop, 10);
        } else {
            EXPECT_EQ(stop, 0);
        }
        objects().destroyAll();
    }
}

// Input style 1's button-3 shortcuts on the ground: down → warp 3, forward → dash 1, back →
// half-circle 2; in the air forward → throw 3 and back → flip 3 from 0.6.
TEST_F(YessaUnit, InputStyleOneShortcutsStartTheirRows) {
    struct StyleCase {
        const char* name;
        float y;
        std::uint32_t held;
        std::uint16_t action;
        std::uint8_t strength;
    };
    constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
    const StyleCase cases[] = {
        {"down", 0.0f, CommandInput::DIRECTION_DOWN, 101, 2},
        {"forward", 0.0f, CommandInput::DIRECTION_RIGHT, 70, 0},
        {"back", 0.0f, CommandInput::DIRECTION_LEFT, 79, 1},
        {"air forward", 1.0f, CommandInput::DIRECTION_RIGHT, 109, 2},
        {"air back", 1.0f, CommandInput::DIRECTION_LEFT, 121, 2},
        {"air back at 0.59", 0.59f, CommandInput::DIRECTION_LEFT, 0, 0},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa(false, c.y);
        f->inputStyle = 1;
        if (c.y > 0.0f)
            f->actionId = 12;
        input(*f, c.held, B3);
        EXPECT_EQ(yessaTrySpecial(f), c.action != 0);
        if (c.action != 0) {
            EXPECT_EQ(f->actionId, c.action);
            EXPECT_EQ(f->strengthVariant, c.strength);
        }
        objects().destroyAll();
    }
}

// The supers' first step: one camera event on her (offset (0, -0.2), zoom 1.2 over 6 steps, 60
// frames), effects 47 and 48, the pose held while the action frame is below 60; the scattering
// supers speak voice line 65, the grab supers mark the super under way and glow in the super
// colour on every step.
TEST_F(YessaUnit, TheSuperOpeningsSpeakMarkAndHoldThePose) {
    struct OpeningCase {
        std::uint16_t action;
        bool voice;
        bool underWay;
    };
    for (const OpeningCase& c : {OpeningCase{197, false, true}, OpeningCase{208, false, true},
                                 OpeningCase{219, true, false}, OpeningCase{230, true, false}}) {
        SCOPED_TRACE(c.action);
        SoundRecorder sounds;
        SpawnRecorder spawns;
        CameraRecorder camera;
        LCharacter* f = yessa(false, c.action == 208 || c.action == 230 ? 2.0f : 0.0f);
        f->setCharacterId(13);
        f->gauge1 = 1000;
        switch (c.action) {
        case 197:
            yessaStart197(*f);
            break;
        case 208:
            yessaStart208(*f);
            break;
        case 219:
            yessaStart219(*f);
            break;
        default:
            yessaStart230(*f);
            break;
        }
        EXPECT_EQ(f->gauge1, 0);
        f->actionFrame = 0;
        runAt(*f, 1);
        std::vector<std::int32_t> effects;
        for (const RecordedSpawn& s : spawns.spawns())
            if (s.call != SpawnCall::SHOT)
                effects.push_back(s.id);
        EXPECT_NE(std::find(effects.begin(), effects.end(), 47), effects.end());
        EXPECT_NE(std::find(effects.begin(), effects.end(), 48), effects.end());
        EXPECT_FLOAT_EQ(f->animationSpeed, 0.0f);
        bool spoke = false;
        for (const std::string& text : sounds.texts())
            spoke = spoke || text.rfind("playCharacterVoice(13,65,", 0) == 0;
        EXPECT_EQ(spoke, c.voice);
        EXPECT_EQ((f->counterFlags & 0x40) != 0, c.underWay);
        std::vector<RecordedCameraCall> events;
        for (const RecordedCameraCall& call : camera.calls())
            if (call.kind == RecordedCameraCall::Kind::EVENT)
                events.push_back(call);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].object, f->handle);
        EXPECT_FLOAT_EQ(events[0].offset.x, 0.0f);
        EXPECT_FLOAT_EQ(events[0].offset.y, -0.2f);
        EXPECT_FLOAT_EQ(events[0].zoom, 1.2f);
        EXPECT_EQ(events[0].zoomSteps, 6);
        EXPECT_EQ(events[0].frames, 60);
        // Later steps of the pause start no second event.
        for (std::int32_t frame = 1; frame <= 3; ++frame) {
            f->actionFrame = frame;
            runAt(*f, frame + 1);
        }
        int later = 0;
        for (const RecordedCameraCall& call : camera.calls())
            later += call.kind == RecordedCameraCall::Kind::EVENT;
        EXPECT_EQ(later, 1);
        objects().destroyAll();
    }
}

// The hidden phase: a button held on each of its 31 steps counts 31 (she comes up at 31/30 +
// 0.4); let go, the count stops for good; the EX's buttons 2 and 3 held choose distance 0, where
// she sank. Stage collision is off while hidden, 4 under the ground.
TEST_F(YessaUnit, TheWarpsHiddenPhaseCountsTheHeldButton) {
    struct HiddenCase {
        const char* name;
        std::uint8_t variant;
        std::uint32_t held;
        int releasedAt; // the step the button goes; 0: held throughout
        std::int32_t count;
        std::int32_t distance;
    };
    constexpr std::uint32_t B1 = CommandInput::BUTTON_1;
    constexpr std::uint32_t B23 = CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
    const HiddenCase cases[] = {
        {"held throughout", 0, B1, 0, 31, 1},
        {"let go after 10", 0, B1, 11, 10, 1},
        {"nothing held", 1, 0, 0, 0, 2},
        {"EX with 2 and 3", 3, B23, 0, 31, 0},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa();
        f->gauge1 = 3000;
        yessaStart101(*f, c.variant);
        f->frameEvents.endPassed = 1;
        runAt(*f, 18);
        ASSERT_EQ(f->actionStep, 10);
        EXPECT_FLOAT_EQ(f->position.y, -4.0f);
        f->frameEvents.endPassed = 0;
        for (int frame = 1; frame <= 31; ++frame) {
            f->actionFrame = static_cast<std::int16_t>(frame);
            // Let go on releasedAt and the step after, then held again: the count stays stopped.
            const bool holding =
                c.releasedAt == 0 || frame < c.releasedAt || frame > c.releasedAt + 1;
            input(*f, holding ? c.held : 0, 0);
            runAt(*f, frame);
            EXPECT_EQ(f->collisionKind, 2);
            if (frame < 31) {
                ASSERT_EQ(f->actionStep, 10);
            }
        }
        EXPECT_EQ(f->actionStep, 20);
        EXPECT_EQ(f->actionWords[3], c.count);
        EXPECT_EQ(f->actionWords[6], c.distance);
        objects().destroyAll();
    }
}

// The button-3 half-circle strike jumps (motion 2250, step 10) only when up or up-forward was
// held between m 14 and 27 and its strike made contact, on the first step from m 22 to 27 with
// both; up held only before m 14 or no contact: no jump.
TEST_F(YessaUnit, TheHalfCircleStrikeJumpsOnlyWithUpAndAContact) {
    struct CancelCase {
        const char* name;
        int upFrom, upTo; // m range up is held (0: never)
        std::uint32_t up;
        int contactFrom; // m from which damagedTarget is set (0: never)
        int jumpAt;      // -1: no jump
    };
    constexpr std::uint32_t U = CommandInput::DIRECTION_UP;
    constexpr std::uint32_t UR = CommandInput::DIRECTION_UP | CommandInput::DIRECTION_RIGHT;
    const CancelCase cases[] = {
        {"up early, contact early", 14, 14, U, 5, 22},
        {"up-forward at 20, contact at 25", 20, 20, UR, 25, 25},
        {"up before 14 only", 10, 13, U, 5, -1},
        {"no contact", 14, 27, U, 0, -1},
        {"contact at 28", 14, 27, U, 28, -1},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = yessa();
        yessaStart80(*f, 2);
        int jumped = -1;
        for (int m = 1; m <= 30 && jumped < 0 && f->actionId == 80; ++m) {
            input(*f, m >= c.upFrom && m <= c.upTo && c.upFrom != 0 ? c.up : 0, 0);
            f->damagedTarget = c.contactFrom != 0 && m >= c.contactFrom ? 99u : 0u;
            runAt(*f, m);
            if (f->actionStep == 10) {
                jumped = m;
                EXPECT_EQ(f->motionId, 2250);
                EXPECT_FLOAT_EQ(f->velocity.x, 0.05f);
            }
        }
        EXPECT_EQ(jumped, c.jumpAt);
        objects().destroyAll();
    }
}

} // namespace yessa_unit_tests
