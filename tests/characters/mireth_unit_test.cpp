// Mireth's unit on its own over a bare battle: the installer over every hook slot, the action
// hook's dispatch, the preload, the move-start hooks over set match states (the priority order,
// the EX gate, the supers' gauge gate), the partner entries, the contact slow-down by where the
// touching fighter stands, the charged dash's machine over press and release frames (real
// effects of the effect factory), the EX hop's shot immunity and the hops' and leaps' paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/mireth/mireth.h"
#include "game/characters/mireth/mireth_moves.h"
#include "game/characters/mireth/mireth_records.h"
#include "game/characters/preload_table.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/unit_support.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/movement_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/partner_entry_cases.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/spawn_recorder.h"

namespace mireth_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::bareFighter;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

float word(const LCharacter& f, int k) {
    return unitWordFloat(f, k);
}

} // namespace

using MirethInstaller = BattleTest;

// Her own functions where her row names them, Tovan's command check and leave, Dorn's button-4
// hook, the universal technique as the neutral move, the shared still start of motion 7110, and
// the received-hit, arrive, fallback, leave and stage-collision slots at the constructor's
// defaults.
TEST_F(MirethInstaller, EveryHookSlotHoldsWhatHerRowNames) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &mirethActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &tovanCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &LCharacter::tryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &LCharacter::tryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &LCharacter::tryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &dornTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &LCharacter::tryUniversalTechnique),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &mirethTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &mirethTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &mirethPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, nullptr),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &mirethPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &mirethPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &mirethPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &mirethPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &mirethPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &mirethPartnerAttack4Update),
    };
    ASSERT_EQ(rows.size() + 1, 28u);
    EXPECT_EQ(hook_slot_rows::expectSlots(rows, &mirethInstallHooks), 23);
}

// Each of her ids reaches its routine: with its motion finished each one ends its action or
// moves on to its next stage, which shows the routine that ran.
TEST_F(MirethInstaller, TheActionHookRunsHerRoutineForEachOfHerIds) {
    struct DispatchCase {
        std::uint16_t action;
        std::uint8_t variant;
        std::uint16_t after;
        std::uint16_t motionAfter; // 0: not checked
    };
    const DispatchCase cases[] = {{70, 0, 1, 0},       {78, 1, 1, 0},       {87, 2, 87, 2050},
                                  {95, 3, 1, 0},       {101, 0, 1, 0},      {107, 1, 1, 0},
                                  {113, 2, 1, 0},      {119, 3, 1, 0},      {125, 0, 125, 2250},
                                  {131, 1, 131, 2250}, {137, 2, 137, 2250}, {143, 3, 143, 2250},
                                  {197, 0, 197, 3020}, {219, 0, 219, 3120}};
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = bareFighter();
        fighter->actionId = c.action;
        fighter->strengthVariant = c.variant;
        fighter->actionFrame = 100;
        fighter->frameEvents.frame = 9;
        fighter->frameEvents.endPassed = 1;
        mirethActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.after);
        if (c.motionAfter != 0) {
            EXPECT_EQ(fighter->motionId, c.motionAfter);
        }
    }
    // An id of none of her moves leaves the fighter as the common dispatcher leaves it.
    hook_slot_rows::expectCommonDispatch(&mirethActionUpdate,
                                         {1, 14, 71, 88, 96, 102, 126, 198, 220});
}

using MirethPreload = fighter_fixture::FighterTest;

// Entry 4 is her preload: false while the data root lacks asset 26, true once it is there.
TEST_F(MirethPreload, EntryFourLoadsAssetTwentySix) {
    EXPECT_EQ(preloadEntry(4), &mirethPreloadAssets);
    EXPECT_FALSE(mirethPreloadAssets());
    putAsset(26);
    EXPECT_TRUE(mirethPreloadAssets());
    EXPECT_GE(fighter_fixture::fixtureLoader()->slotOfAsset(26), 0);
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks over set match states.

class MirethHooks : public UnitKindsTest {
protected:
    MirethHooks() : UnitKindsTest(nullptr, nullptr) {}
    void SetUp() override {
        UnitKindsTest::SetUp();
        stageBounds.ceiling = 10.0f; // room to hop and leap
    }
    LCharacter* mireth(bool left = false) {
        LCharacter* f = makeFighter(0, left);
        if (f) {
            mirethInstallHooks(*f);
            f->actionId = 1;
        }
        return f;
    }
};

// The first matched pair in the order leap, dash, hop (each EX, 2, 1, 0) starts with its
// strength, motion and gauge change; an EX pair counts only from 500 of gauge 1, so below it the
// EX command's own plain strengths decide; the started pair's states are taken, the others kept.
TEST_F(MirethHooks, TheSpecialHookStartsTheFirstMatchedPairInItsOrder) {
    struct SpecialCase {
        const char* name;
        std::vector<std::uint8_t> matched; // per-character states matched before the hook
        std::int16_t gauge;
        bool left;
        std::uint16_t action; // 0: nothing starts
        std::uint16_t motion;
        std::uint8_t strength;
        std::int32_t gaugeChange;
        std::vector<std::uint8_t> taken; // the started pair's two states
    };
    // clang-format off
    const SpecialCase cases[] = {
        {"dash 0", {8}, 0, false, 70, 2010, 0, 35, {8, 16}},
        {"dash 1", {9}, 0, false, 78, 2020, 1, 35, {9, 17}},
        {"charged dash", {10}, 0, false, 87, 2030, 2, 0, {10, 18}},
        {"EX dash", {11}, 500, false, 95, 2060, 3, -500, {11, 19}},
        {"hop 0", {16}, 0, false, 101, 2110, 0, 45, {16, 8}},
        {"hop 1", {17}, 0, false, 107, 2120, 1, 45, {17, 9}},
        {"hop 2", {18}, 0, false, 113, 2130, 2, 45, {18, 10}},
        {"EX hop", {19}, 500, false, 119, 2140, 3, -500, {19, 11}},
        {"leap 0", {40}, 0, false, 125, 2210, 0, 45, {40, 44}},
        {"leap 1", {41}, 0, false, 131, 2220, 1, 45, {41, 45}},
        {"leap 2", {42}, 0, false, 137, 2230, 2, 45, {42, 46}},
        {"EX leap", {43}, 500, false, 143, 2240, 3, -500, {43, 47}},
        // Facing left the pairs read their second state.
        {"dash 0 facing left", {16}, 0, true, 70, 2010, 0, 35, {8, 16}},
        {"hop 0 facing left", {8}, 0, true, 101, 2110, 0, 45, {16, 8}},
        {"leap 1 facing left", {45}, 0, true, 131, 2220, 1, 45, {41, 45}},
        // The order: a leap before a dash, a dash before a hop, the EX before the plain ones.
        {"leap and dash", {8, 40}, 0, false, 125, 2210, 0, 45, {40, 44}},
        {"dash and hop", {9, 18}, 0, false, 78, 2020, 1, 35, {9, 17}},
        {"EX dash and dash 0", {11, 8}, 500, false, 95, 2060, 3, -500, {11, 19}},
        // At 499 an EX pair alone gives nothing, with a plain one of the same or a later move the
        // plain one.
        {"EX dash at 499", {11}, 499, false, 0, 0, 0, 0, {}},
        {"EX dash and dash 2 at 499", {11, 10}, 499, false, 87, 2030, 2, 0, {10, 18}},
        {"EX leap and hop 0 at 499", {43, 16}, 499, false, 101, 2110, 0, 45, {16, 8}},
        {"nothing matched", {}, 3000, false, 0, 0, 0, 0, {}},
    };
    // clang-format on
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = mireth(c.left);
        ASSERT_NE(f, nullptr);
        if (c.left)
            f->facingFlags = 0x1f;
        f->gauge1 = c.gauge;
        for (const std::uint8_t state : c.matched)
            f->characterMatchState(state).matched = 1;
        EXPECT_EQ(mirethTrySpecial(f), c.action != 0);
        if (c.action == 0) {
            EXPECT_EQ(f->actionId, 1);
            EXPECT_EQ(f->gauge1, c.gauge);
        } else {
            EXPECT_EQ(f->actionId, c.action);
            EXPECT_EQ(f->motionId, c.motion);
            EXPECT_EQ(f->strengthVariant, c.strength);
            EXPECT_EQ(f->gauge1 - c.gauge, c.gaugeChange);
            EXPECT_NE(f->counterFlags & LCharacter::COUNTER_KIND_1, 0);
        }
        // The started pair is taken, both its states; every other state stays matched.
        for (const std::uint8_t state : c.taken)
            EXPECT_EQ(f->characterMatchState(state).matched, 0) << "state " << int(state);
        for (const std::uint8_t state : c.matched)
            if (std::find(c.taken.begin(), c.taken.end(), state) == c.taken.end()) {
                EXPECT_EQ(f->characterMatchState(state).matched, 1) << "state " << int(state);
            }
        objects().destroyAll();
    }
}

// Below 1000 the super hook answers false before it reads anything; at 1000 the rush super's
// pair wins over the blade super's, each taken when it starts.
TEST_F(MirethHooks, TheSuperHookIsGatedAtOneThousandAndPrefersTheRush) {
    LCharacter* f = mireth();
    ASSERT_NE(f, nullptr);
    f->characterMatchState(84).matched = 1;
    f->characterMatchState(85).matched = 1;
    f->gauge1 = 999;
    EXPECT_FALSE(mirethTrySuper(f));
    EXPECT_EQ(f->actionId, 1);
    EXPECT_EQ(f->characterMatchState(84).matched, 1);
    f->gauge1 = 1000;
    f->grabTarget = 77;
    EXPECT_TRUE(mirethTrySuper(f));
    EXPECT_EQ(f->actionId, 219);
    EXPECT_EQ(f->motionId, 3110);
    EXPECT_EQ(f->gauge1, 0);
    EXPECT_EQ(f->grabTarget, 0u);
    // The rush's pair is the blade's mirrored: both states are taken.
    EXPECT_EQ(f->characterMatchState(84).matched, 0);
    EXPECT_EQ(f->characterMatchState(85).matched, 0);
    f->characterMatchState(85).matched = 1;
    f->gauge1 = 1000;
    f->actionId = 1;
    EXPECT_TRUE(mirethTrySuper(f));
    EXPECT_EQ(f->actionId, 197);
    EXPECT_EQ(f->motionId, 3010);
    EXPECT_EQ(f->characterMatchState(85).matched, 0);
}

// A stage collision of the tests' own for the super hooks' ground tests (each runs the stage
// collision before it reads the ground contact): it counts its runs and leaves the fighter where
// she stands, grounded at height 0 and in the air above it, unless it lands her on the run
// numbered landOnRun.
struct GroundTests {
    int runs = 0;
    int landOnRun = 0;
};
GroundTests groundTests;

bool recordGroundTest(LCharacter* fighter, float, float, const float*, float, std::uint8_t) {
    ++groundTests.runs;
    if (groundTests.runs == groundTests.landOnRun)
        fighter->position.y = 0.0f;
    if (fighter->position.y <= 0.0f)
        fighter->contactFlags |= LMove::CONTACT_GROUNDED;
    else
        fighter->contactFlags &= static_cast<std::uint8_t>(~LMove::CONTACT_GROUNDED);
    return false;
}

// Below 1000 the super hook answers false before it reads anything: not even its own ground test
// runs, so the common gauge move is never tried. From 1000 in the air (and on the ground with
// none of her supers matched) it tries the common gauge move, whose own ground test is the
// second run, and answers what that move answers: false below its price of 2000 or while she
// stays in the air, its gauge attack (action 252) when she is grounded by then. Her super pairs
// are neither started nor taken in the air.
TEST_F(MirethHooks, InTheAirTheSuperHookTriesTheCommonGaugeMove) {
    struct AirCase {
        const char* name;
        float y;
        std::int16_t gauge;
        int landOnRun;    // 0: never
        bool rushMatched; // her rush super's command entered
        // Expected: the answer, the ground tests run, the action after.
        bool started;
        int runs;
        std::uint16_t action;
    };
    // clang-format off
    const AirCase cases[] = {
        {"in the air at 999", 2.0f, 999, 2, true, false, 0, 1},
        {"on the ground at 999", 0.0f, 999, 0, true, false, 0, 1},
        {"in the air at 1000", 2.0f, 1000, 0, true, false, 2, 1},
        {"in the air at 2000", 2.0f, 2000, 0, true, false, 2, 1},
        {"in the air at 2000, grounded for the common move", 2.0f, 2000, 2, true, true, 2, 252},
        {"on the ground at 1000, nothing of hers", 0.0f, 1000, 0, false, false, 2, 1},
        {"on the ground at 2000, nothing of hers", 0.0f, 2000, 0, false, true, 2, 252},
    };
    // clang-format on
    for (const AirCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = mireth();
        ASSERT_NE(f, nullptr);
        f->hooks.onStageCollision = &recordGroundTest;
        groundTests = GroundTests{0, c.landOnRun};
        f->position.y = c.y;
        f->gauge1 = c.gauge;
        f->colorIndex = 6; // the colour that unlocks the common gauge move's input
        f->characterMatchState(MATCH_SUPER).matched = 1;
        f->characterMatchState(84).matched = c.rushMatched ? 1 : 0;
        EXPECT_EQ(mirethTrySuper(f), c.started);
        EXPECT_EQ(groundTests.runs, c.runs);
        EXPECT_EQ(f->actionId, c.action);
        EXPECT_NE(f->actionId, 219);
        EXPECT_EQ(f->characterMatchState(84).matched, c.rushMatched ? 1 : 0);
        // The common move takes its own command only when it starts.
        EXPECT_EQ(f->characterMatchState(MATCH_SUPER).matched, c.started ? 0 : 1);
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// The partner entries over bare fighters.

TEST_F(MirethHooks, ThePartnerEntersWhereTheCallsVariantSays) {
    const Vec3 kept = partner_entry_cases::KEPT_VELOCITY;
    constexpr float glide = 3.4f * 0.0625f;
    const partner_entry_cases::EnterCase cases[] = {
        // Variant 1: 0.1 behind the caller (x 1.0), from 3.4 further back, 2 up, in 16 frames.
        {1, false, true, true, {-2.5f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {1, true, true, true, {4.5f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        // Variants 2 and 3: 1.0 and 1.2 before the opponent (x 3.0) on the caller's side.
        {2, false, true, true, {-1.4f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {2, true, true, true, {7.4f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        {3, false, true, true, {-1.6f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {3, true, true, true, {7.6f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        // The opponent gone: at the caller's x.
        {2, false, true, false, {-2.4f, 2.0f, 0.0f}, {glide, -0.125f, 0.0f}, 740},
        {3, true, true, false, {4.4f, 2.0f, 0.0f}, {-glide, -0.125f, 0.0f}, 740},
        // No caller: nothing moves.
        {1, false, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
        {3, true, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
    };
    const auto make = [this](std::uint8_t side, bool left) { return makeFighter(side, left); };
    const auto clear = [this] { objects().destroyAll(); };
    partner_entry_cases::expectEntries(cases, &mirethPartnerEnter, make, clear);
    partner_entry_cases::expectVariantZeroIsTheDefault(&mirethPartnerEnter, make, clear);
}

// ---------------------------------------------------------------------------------------------
// The dash's contact slow-down: a fighter the push-out pass found touching her counts only while
// it stands in front of her, and only once a move.

TEST_F(MirethHooks, OnlyAFighterInFrontSlowsTheDashAndOnlyOnce) {
    struct ContactCase {
        const char* name;
        bool left;
        float otherX; // -100: the handle no longer resolves
        bool slowed;
    };
    const ContactCase cases[] = {
        {"in front facing right", false, 1.0f, true}, {"behind facing right", false, -1.0f, false},
        {"in front facing left", true, -1.0f, true},  {"behind facing left", true, 1.0f, false},
        {"a stale handle", false, -100.0f, false},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* f = mireth(c.left);
        LCharacter* other = makeFighter(1, !c.left);
        ASSERT_TRUE(f && other);
        mirethStart70(*f, 1);
        const float sign = c.left ? -1.0f : 1.0f;
        ASSERT_FLOAT_EQ(f->velocity.x, 0.25f * sign);
        other->position.x = c.otherX;
        // A handle of no live object stands for a fighter that is gone.
        f->pushPartner = c.otherX == -100.0f ? other->handle + 0x10000u : other->handle;
        const float factor = c.slowed ? 0.4f : 1.0f;
        // Frame 6, the window's first: slowed (or not), then moved by the speed before the
        // change.
        f->frameEvents.frame = 6;
        mirethActionUpdate(f);
        EXPECT_NEAR(f->position.x, 0.25f * factor * sign, 1e-6f);
        EXPECT_NEAR(f->velocity.x, (0.25f - 0.025f) * factor * sign, 1e-6f);
        EXPECT_NEAR(word(*f, MIRETH_CHANGE_WORD), -0.025f * factor * sign, 1e-6f);
        EXPECT_EQ(f->unitScratch(MIRETH_SLOWED_WORD), c.slowed ? 1 : 0);
        // The same contact on the next frame slows nothing again.
        f->frameEvents.frame = 7;
        mirethActionUpdate(f);
        EXPECT_NEAR(f->velocity.x, (0.25f - 0.05f) * factor * sign, 1e-6f);
        objects().destroyAll();
    }
}

// The dash moves only in its window, by the speed before each frame's change, and ends with both
// the speed and its change at 0 once the speed is no larger than the change: strength 0 covers
// 0.55 (0.1 + 0.09 + ... + 0.01, the last step's remainder below the change stopping it).
TEST_F(MirethHooks, TheDashMovesInItsWindowAndStopsBelowItsChange) {
    LCharacter* f = mireth();
    ASSERT_NE(f, nullptr);
    mirethStart70(*f, 0);
    for (std::uint16_t frame = 0; frame <= 20; ++frame) {
        f->frameEvents.frame = frame;
        mirethActionUpdate(f);
        if (frame < 4) {
            EXPECT_EQ(f->position.x, 0.0f) << "frame " << frame;
        }
    }
    EXPECT_NEAR(f->position.x, 0.55f, 1e-5f);
    EXPECT_EQ(f->velocity.x, 0.0f);
    EXPECT_EQ(word(*f, MIRETH_CHANGE_WORD), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The charged dash over press and release frames: frame i of the charge motion is the i-th run
// of the routine.

struct ChargeCase {
    const char* name;
    int heldThrough; // the last frame button 3 is held (the start's frame counts as held)
    int press1;      // the frame button 1 is pressed on, -1 never
    bool left;
    // Expected: the frame the charge ends on, its motion, the speed (facing right), the
    // level's bursts (effect 44), the full burst (111), the auras made (109, 110).
    int endFrame;
    std::uint16_t motion;
    float speed;
    int bursts;
    bool fullBurst;
    bool aura;
};

TEST_F(MirethHooks, TheChargedDashReleasesFeintsAndLevelsOnTheFramesItsButtonsSay) {
    // clang-format off
    const ChargeCase cases[] = {
        {"let go at once: level 0 on frame 9", 0, -1, false, 9, 2050, 0.35f, 0, false, true},
        {"let go on frame 8: level 0 on frame 9", 7, -1, false, 9, 2050, 0.35f, 0, false, true},
        {"let go on frame 9: level 0 on 9", 8, -1, false, 9, 2050, 0.35f, 0, false, true},
        {"held through 9: level 0 on 10", 9, -1, false, 10, 2050, 0.35f, 0, false, true},
        {"level 1", 20, -1, false, 21, 2051, 0.35f, 1, false, true},
        {"level 2", 31, -1, false, 32, 2052, 0.38f, 2, false, true},
        {"level 3", 50, -1, false, 51, 2053, 0.42f, 3, false, true},
        {"level 3 facing left", 50, -1, true, 51, 2053, 0.42f, 3, false, true},
        {"held: level 4 on its own on frame 59", 100, -1, false, 59, 2054, 0.45f, 3, true, true},
        {"button 1 on frame 0: feint on 7", 100, 0, false, 7, 2040, 0.0f, 0, false, false},
        {"button 1 on frame 6: feint on 7", 100, 6, false, 7, 2040, 0.0f, 0, false, false},
        {"button 1 on frame 7", 100, 7, false, 7, 2040, 0.0f, 0, false, false},
        {"button 1 on frame 8", 100, 8, false, 8, 2040, 0.0f, 0, false, false},
        {"button 1 while charging", 100, 20, false, 20, 2040, 0.0f, 1, false, true},
        {"button 1 on the full step", 100, 59, false, 59, 2040, 0.0f, 3, true, true},
        {"let go early, button 1 on 8", 2, 8, false, 8, 2040, 0.0f, 0, false, false},
    };
    // clang-format on
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnRecorder spawns;
        LCharacter* f = mireth(c.left);
        ASSERT_NE(f, nullptr);
        f->gauge1 = 1000;
        mirethStart70(*f, 2);
        EXPECT_EQ(f->actionId, 87);
        EXPECT_EQ(f->gauge1, 1000) << "the start gains nothing";
        int ended = -1;
        for (int frame = 0; frame < 70 && ended < 0; ++frame) {
            f->frameEvents.frame = static_cast<std::uint16_t>(frame);
            f->commandInput.held = frame <= c.heldThrough ? CommandInput::BUTTON_3 : 0;
            f->commandInput.pressed = frame == c.press1 ? CommandInput::BUTTON_1 : 0;
            mirethActionUpdate(f);
            if (f->actionStep != MIRETH_CHARGE_STEP_HOLD)
                ended = frame;
        }
        EXPECT_EQ(ended, c.endFrame);
        EXPECT_EQ(f->actionId, 87);
        EXPECT_EQ(f->motionId, c.motion);
        EXPECT_EQ(f->actionFrame, 0);
        const bool feint = c.motion == 2040;
        EXPECT_EQ(f->actionStep, feint ? MIRETH_CHARGE_STEP_FEINT : MIRETH_CHARGE_STEP_RELEASE);
        const float sign = c.left ? -1.0f : 1.0f;
        EXPECT_NEAR(f->velocity.x, c.speed * sign, 1e-6f);
        EXPECT_NEAR(word(*f, MIRETH_CHANGE_WORD), -c.speed * sign / 8.0f, 1e-6f);
        EXPECT_EQ(f->gauge1, feint ? 1000 : 1035) << "the release gains 35, the feint nothing";
        // The feint takes the buttons pressed on its own frame.
        if (feint) {
            EXPECT_EQ(f->commandInput.consumedMask,
                      c.press1 == c.endFrame ? CommandInput::BUTTON_1 : 0u);
        }
        int bursts = 0;
        int full = 0;
        std::vector<std::int32_t> auras;
        for (const RecordedSpawn& s : spawns.spawns()) {
            bursts += s.id == 44 ? 1 : 0;
            full += s.id == 111 ? 1 : 0;
            if (s.id == 109 || s.id == 110) {
                auras.push_back(s.id);
                EXPECT_EQ(s.effect.attachHandle, f->handle);
                EXPECT_EQ(s.effect.ownerHandle, f->handle);
                EXPECT_EQ(s.effect.followAction, 1);
                EXPECT_FLOAT_EQ(s.effect.position.y, 0.0f);
            }
        }
        EXPECT_EQ(bursts, c.bursts);
        EXPECT_EQ(full, c.fullBurst ? 1 : 0);
        std::vector<std::int32_t> expectedAuras;
        if (c.aura)
            expectedAuras.push_back(109);
        if (c.fullBurst)
            expectedAuras.push_back(110);
        EXPECT_EQ(auras, expectedAuras);
        // The release fades the live auras over 4 steps; level 4 faded the first already.
        if (!feint)
            for (int slot = 0; slot < 2; ++slot)
                if (const LEffect* aura = f->ownedEffect(slot)) {
                    EXPECT_TRUE(aura->isEndingOrFading()) << "aura slot " << slot;
                    EXPECT_EQ(aura->fadeLength, 4) << "aura slot " << slot;
                }
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// The hop and the leap in the air.

// The EX hop clears the shot-hittable bit at its start and sets it again from frame 18.
TEST_F(MirethHooks, TheExHopIsShotImmuneUntilFrameEighteen) {
    LCharacter* f = mireth();
    ASSERT_NE(f, nullptr);
    f->gauge1 = 500;
    f->hitStateFlags |= LCharacter::HIT_STATE_SHOT_HITTABLE;
    mirethStart101(*f, 3);
    EXPECT_EQ(f->hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE, 0);
    for (std::uint16_t frame = 0; frame <= 18; ++frame) {
        f->frameEvents.frame = frame;
        mirethActionUpdate(f);
        EXPECT_EQ((f->hitStateFlags & LCharacter::HIT_STATE_SHOT_HITTABLE) != 0, frame >= 18)
            << "frame " << frame;
    }
}

// Each hop rises from its first vertical frame and falls back by its change of -2 vy / d, so it
// peaks where the sum of its speeds puts it and is back on the ground, grounded at height 0, on
// the frame that sum first reaches 0; each leap rises from its jump frame by its speed
// changing by -0.005 a frame; the EX leap starts 0.1 further forward.
TEST_F(MirethHooks, TheHopsAndLeapsFollowTheirArithmetic) {
    struct PathCase {
        void (*start)(LCharacter&, std::uint8_t);
        std::uint8_t strength;
        std::uint16_t riseFrom;
        float vy;
        float change;
    };
    const PathCase cases[] = {
        {&mirethStart101, 0, 4, 0.04f, -0.08f / 15.0f},
        {&mirethStart101, 1, 6, 0.06f, -0.12f / 15.0f},
        {&mirethStart101, 2, 6, 0.06f, -0.12f / 20.0f},
        {&mirethStart101, 3, 0, 0.06f, -0.12f / 15.0f},
        {&mirethStart125, 0, 8, 0.06f, -0.005f},
        {&mirethStart125, 1, 8, 0.09f, -0.005f},
        {&mirethStart125, 2, 8, 0.12f, -0.005f},
        {&mirethStart125, 3, 5, 0.12f, -0.005f},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.start == &mirethStart101 ? "hop " : "leap ") +
                     std::to_string(c.strength));
        LCharacter* f = mireth();
        ASSERT_NE(f, nullptr);
        f->gauge1 = 500;
        c.start(*f, c.strength);
        if (c.start == &mirethStart125) {
            EXPECT_NEAR(f->position.x, c.strength == 3 ? 0.1f : 0.0f, 1e-6f);
            EXPECT_NEAR(unitWordFloat(*f, MIRETH_TIMER_WORD), -0.005f, 1e-7f);
        } else {
            EXPECT_NEAR(unitWordFloat(*f, MIRETH_CHANGE_WORD), c.change, 1e-7f);
        }
        float y = 0.0f;
        float vy = c.vy;
        bool landed = false;
        for (std::uint16_t frame = 0; frame < 30 && !landed; ++frame) {
            f->frameEvents.frame = frame;
            mirethActionUpdate(f);
            if (frame >= c.riseFrom) {
                y += vy;
                if (y > 0.0f)
                    vy += c.change;
            }
            landed = y <= 0.0f && frame > c.riseFrom;
            if (!landed) {
                EXPECT_NEAR(f->position.y, y, 1e-4f) << "frame " << frame;
                // The hop's vertical step tests the ground; the leap's slide does not.
                if (c.start == &mirethStart101 && y > 0.0f) {
                    EXPECT_FALSE(isGrounded(*f)) << "frame " << frame;
                }
            } else {
                EXPECT_EQ(f->position.y, 0.0f) << "frame " << frame;
                EXPECT_TRUE(isGrounded(*f)) << "frame " << frame;
            }
        }
        // The leaps' slide ends with their motion before the sum comes back to 0; their fall is
        // another step's.
        EXPECT_EQ(landed, c.start == &mirethStart101);
        objects().destroyAll();
    }
}

// Each leap followed from its start to its stand: the slide by its speed shrinking by -vx / c
// down to 0, the rise from its jump frame by its speed changing by -0.005 until the rise motion
// ends, then the fall (2250) by gravity first and the move after it, back on the ground at
// height 0 on the step that takes it there, the landing (2251) with its speed across cut, and
// the stand once the landing motion ends. The expected path is worked out here from the start
// rows (x, y, c), the jump frames (8, EX 5) and the gravity, step by step in the order the
// moves are made; the EX leap starts 0.1 ahead of her, to the left when she faces left.
TEST_F(MirethHooks, EachLeapSlidesRisesFallsAndLandsByItsArithmetic) {
    struct LeapCase {
        std::uint8_t strength;
        bool left;
        float vx;
        float vy;
        float c;
        std::uint16_t jump;
        float startX;
        std::uint16_t motion;
    };
    const LeapCase cases[] = {
        {0, false, 0.06f, 0.06f, 14.0f, 8, 0.0f, 2210},
        {1, false, 0.07f, 0.09f, 18.0f, 8, 0.0f, 2220},
        {2, false, 0.08f, 0.12f, 22.0f, 8, 0.0f, 2230},
        {3, false, 0.08f, 0.12f, 22.0f, 5, 0.1f, 2240},
        {1, true, 0.07f, 0.09f, 18.0f, 8, 0.0f, 2220},
        {3, true, 0.08f, 0.12f, 22.0f, 5, -0.1f, 2240},
    };
    const std::uint16_t riseLast = 13; // the rise motions' last frame (14 frames)
    const float gravity = 0.012f;
    for (const LeapCase& c : cases) {
        SCOPED_TRACE(std::string("leap ") + std::to_string(c.strength) +
                     (c.left ? " facing left" : ""));
        LCharacter* f = mireth(c.left);
        ASSERT_NE(f, nullptr);
        f->gauge1 = 500;
        f->gravity = gravity;
        mirethStart125(*f, c.strength);
        ASSERT_EQ(f->motionId, c.motion);
        EXPECT_NEAR(f->position.x, c.startX, 1e-6f);
        float x = c.startX;
        float y = 0.0f;
        float vx = c.left ? -c.vx : c.vx;
        float vy = c.vy;
        const float change = -vx / c.c;
        for (std::uint16_t frame = 0; frame <= riseLast; ++frame) {
            f->frameEvents.frame = frame;
            f->frameEvents.endPassed = frame == riseLast ? 1 : 0;
            mirethActionUpdate(f);
            x += vx;
            vx = std::fabs(vx) >= std::fabs(change) ? vx + change : 0.0f;
            if (frame >= c.jump) {
                y += vy;
                vy = std::max(vy - 0.005f, -0.5f);
            }
            EXPECT_NEAR(f->position.x, x, 1e-5f) << "rise frame " << frame;
            EXPECT_NEAR(f->position.y, y, 1e-5f) << "rise frame " << frame;
            EXPECT_EQ(f->position.y > 0.0f, frame >= c.jump) << "rise frame " << frame;
            EXPECT_EQ(f->counterFlags & LCharacter::COUNTER_KIND_2, 0) << "rise frame " << frame;
        }
        EXPECT_EQ(f->actionStep, MIRETH_LEAP_STEP_FALL);
        EXPECT_EQ(f->motionId, 2250);
        EXPECT_EQ(f->actionFrame, 0);
        EXPECT_EQ(unitWordFloat(*f, MIRETH_CHANGE_WORD), 0.0f);
        EXPECT_EQ(unitWordFloat(*f, MIRETH_TIMER_WORD), 0.0f);
        ASSERT_GT(y, 0.0f) << "the rise ends in the air";

        // The fall: her own speeds carried on, gravity first, then the move; she lands on the
        // step that takes her to the ground, and not before.
        f->frameEvents.endPassed = 0;
        int fallSteps = 0;
        while (y > 0.0f && fallSteps < 120) {
            f->frameEvents.frame = static_cast<std::uint16_t>(fallSteps % 8);
            mirethActionUpdate(f);
            ++fallSteps;
            vy -= gravity;
            if (vy < -0.5f) {
                vy = -0.5f;
                vx *= 0.984375f;
            }
            x += vx;
            y += vy;
            EXPECT_NE(f->counterFlags & LCharacter::COUNTER_KIND_2, 0) << "fall step " << fallSteps;
            if (y > 0.0f) {
                EXPECT_NEAR(f->position.x, x, 1e-5f) << "fall step " << fallSteps;
                EXPECT_NEAR(f->position.y, y, 1e-5f) << "fall step " << fallSteps;
                EXPECT_FALSE(isGrounded(*f)) << "fall step " << fallSteps;
                EXPECT_EQ(f->actionStep, MIRETH_LEAP_STEP_FALL) << "fall step " << fallSteps;
                EXPECT_EQ(f->motionId, 2250) << "fall step " << fallSteps;
            }
        }
        ASSERT_LE(y, 0.0f) << "the fall reaches the ground";
        EXPECT_GT(fallSteps, 1);
        EXPECT_NEAR(f->position.x, x, 1e-5f);
        EXPECT_EQ(f->position.y, 0.0f);
        EXPECT_TRUE(isGrounded(*f));
        EXPECT_EQ(f->velocity.x, 0.0f);
        EXPECT_EQ(f->actionId, 125 + 6 * c.strength);
        EXPECT_EQ(f->actionStep, MIRETH_LEAP_STEP_LANDING);
        EXPECT_EQ(f->motionId, 2251);
        EXPECT_EQ(f->actionFrame, 0);

        // The landing holds her where she came down until its motion ends, then she stands.
        const float landedX = f->position.x;
        f->counterFlags = 0;
        f->frameEvents.frame = 3;
        mirethActionUpdate(f);
        EXPECT_NE(f->counterFlags & LCharacter::COUNTER_KIND_2, 0);
        EXPECT_EQ(f->motionId, 2251);
        EXPECT_EQ(f->position.x, landedX);
        EXPECT_EQ(f->position.y, 0.0f);
        f->frameEvents.frame = 9;
        f->frameEvents.endPassed = 1;
        mirethActionUpdate(f);
        EXPECT_EQ(f->actionId, 1) << "standing";
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// The partner attacks on a bare partner.

// Attack 2 is the strength-1 dash with her body pushing: a fighter touching her from in front
// slows it once, and its end leaves.
TEST_F(MirethHooks, PartnerAttackTwoDashesAndSlowsOnceAgainstAFighterInFront) {
    LCharacter* partner = mireth();
    LCharacter* other = makeFighter(1, true);
    ASSERT_TRUE(partner && other);
    partner->throwHoldFlags = 0;
    ASSERT_TRUE(mirethPartnerAttack2Start(partner));
    EXPECT_EQ(partner->motionId, 7210);
    EXPECT_NE(partner->throwHoldFlags & LCharacter::PUSHABLE, 0);
    EXPECT_FLOAT_EQ(partner->velocity.x, 0.25f);
    other->position.x = 1.0f;
    partner->pushPartner = other->handle;
    for (std::uint16_t frame = 5; frame <= 7; ++frame) {
        partner->frameEvents.frame = frame;
        EXPECT_FALSE(mirethPartnerAttack2Update(partner));
    }
    // Frame 5 is before the window; 6 slows (0.1) and moves, 7 moves by the slowed speed.
    EXPECT_NEAR(partner->position.x, 0.1f + 0.09f, 1e-6f);
    EXPECT_NEAR(partner->velocity.x, 0.08f, 1e-6f);
    partner->frameEvents.endPassed = 1;
    EXPECT_TRUE(mirethPartnerAttack2Update(partner));
    EXPECT_EQ(partner->velocity.x, 0.0f);
}

// Attack 3 is the leap with its jump on frame 5 and without dust or smoke: 0.1 forward at its
// start, the fall (2250) and the landing (2251) before it leaves.
TEST_F(MirethHooks, PartnerAttackThreeLeapsFromFrameFiveWithoutDust) {
    SpawnRecorder spawns;
    LCharacter* partner = mireth(true);
    ASSERT_NE(partner, nullptr);
    partner->facingFlags = 0x1f;
    ASSERT_TRUE(mirethPartnerAttack3Start(partner));
    EXPECT_EQ(partner->motionId, 7310);
    EXPECT_NEAR(partner->position.x, -0.1f, 1e-6f);
    EXPECT_NEAR(partner->velocity.x, -0.08f, 1e-6f);
    EXPECT_NEAR(unitWordFloat(*partner, MIRETH_CHANGE_WORD), 0.08f / 22.0f, 1e-7f);
    for (std::uint16_t frame = 0; frame <= 5; ++frame) {
        partner->frameEvents.frame = frame;
        mirethPartnerAttack3Update(partner);
        EXPECT_EQ(partner->position.y > 0.0f, frame == 5) << "frame " << frame;
    }
    partner->frameEvents.endPassed = 1;
    EXPECT_FALSE(mirethPartnerAttack3Update(partner));
    EXPECT_EQ(partner->motionId, 2250);
    partner->frameEvents.endPassed = 0;
    partner->position.y = 0.0f;
    partner->velocity.y = -0.1f;
    EXPECT_FALSE(mirethPartnerAttack3Update(partner));
    EXPECT_EQ(partner->motionId, 2251);
    partner->frameEvents.endPassed = 1;
    EXPECT_TRUE(mirethPartnerAttack3Update(partner));
    EXPECT_TRUE(spawns.spawns().empty()) << "no dust, no smoke";
}

} // namespace mireth_unit_tests
