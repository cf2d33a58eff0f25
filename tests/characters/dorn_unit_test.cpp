// Dorn's unit on its own over a bare battle: the installer over every hook slot and the four
// state fields it clears, the action hook's dispatch, the power level's raise and decay with
// their auras (real effects of the effect factory), the one storage the fighter code reads, the
// move-start hooks over set inputs (chains, crouch chains, specials on the ground and in the air,
// the supers, the wake-up rule), the start table, the partner entries and arrival, the third
// partner attack's rise against the stage bounds, and the reflects of his manifest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/belric/belric.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/dorn/dorn_moves.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"
#include "game/fighter/command_input.h"
#include "game/fighter/cpu_entry.h"
#include "game/fighter/movement_support.h"
#include "tests/characters/hook_slot_rows.h"
#include "tests/characters/partner_entry_cases.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tools/content/dorn_manifest.h"

namespace dorn_unit_tests {

namespace {

using hook_slot_rows::actSlot;
using hook_slot_rows::bareFighter;
using hook_slot_rows::SlotRow;
using hook_slot_rows::testSlot;

constexpr float RED_GLOW[4] = {1.0f, 0.0f, 55.0f / 255.0f, 1.0f};

bool redGlow(const LCharacter& f) {
    if (!f.trail1On)
        return false;
    for (int k = 0; k < 4; ++k)
        if (std::abs(f.trail1.colour[k] - RED_GLOW[k]) > 1e-6f)
            return false;
    return true;
}

bool playedSound(const SoundCallLog& log, const std::string& text) {
    for (const SoundCall& call : log.calls())
        if (call.text() == text)
            return true;
    return false;
}

} // namespace

using DornInstaller = BattleTest;

// His own functions where his row names them, button 4's also character 4's, the shared still
// start of motion 7110 with the leave at its end, Belric's very start of partner attack 4, the
// defaults written again, and the fallback, leave, received-hit and stage-collision slots at the
// constructor's defaults; the four state fields are 0 whatever they held.
TEST_F(DornInstaller, EveryHookSlotHoldsWhatHisRowNamesAndHisStateStartsAtZero) {
    using B = FighterHookBlock;
    const std::vector<SlotRow> rows = {
        actSlot("onApplyHit", &B::onApplyHit, nullptr),
        actSlot("onActionUpdate", &B::onActionUpdate, &dornActionUpdate),
        actSlot("onCommandCheck", &B::onCommandCheck, &dornCommandCheck),
        testSlot("onTryMovement", &B::onTryMovement, &LCharacter::controlMovement),
        testSlot("onTryAttack1", &B::onTryAttack1, &dornTryAttack1),
        testSlot("onTryAttack2", &B::onTryAttack2, &dornTryAttack2),
        testSlot("onTryAttack3", &B::onTryAttack3, &dornTryAttack3),
        testSlot("onTryAttack4", &B::onTryAttack4, &dornTryAttack4),
        testSlot("onTryNeutralMove", &B::onTryNeutralMove, &dornTryNeutralMove),
        testSlot("onTryGrab", &B::onTryGrab, &LCharacter::tryGrab),
        testSlot("onTrySpecial", &B::onTrySpecial, &dornTrySpecial),
        testSlot("onTrySuper", &B::onTrySuper, &dornTrySuper),
        testSlot("onTryGaugeAction", &B::onTryGaugeAction, &LCharacter::tryGaugeAction),
        testSlot("onTryPartnerCall", &B::onTryPartnerCall, &LCharacter::tryPartnerCall),
        testSlot("onCpuThink", &B::onCpuThink, &cpuDecide),
        actSlot("onPartnerEnter", &B::onPartnerEnter, &dornPartnerEnter),
        testSlot("onPartnerArrive", &B::onPartnerArrive, &dornPartnerArrive),
        actSlot("onPartnerFallbackStart", &B::onPartnerFallbackStart, nullptr),
        testSlot("onPartnerLeave", &B::onPartnerLeave, nullptr),
        testSlot("onPartnerAttack1Start", &B::onPartnerAttack1Start, &snerravelPartnerAttack1Start),
        testSlot("onPartnerAttack1Update", &B::onPartnerAttack1Update, &tovanPartnerAttack1Update),
        testSlot("onPartnerAttack2Start", &B::onPartnerAttack2Start, &dornPartnerAttack2Start),
        testSlot("onPartnerAttack2Update", &B::onPartnerAttack2Update, &dornPartnerAttack2Update),
        testSlot("onPartnerAttack3Start", &B::onPartnerAttack3Start, &dornPartnerAttack3Start),
        testSlot("onPartnerAttack3Update", &B::onPartnerAttack3Update, &dornPartnerAttack3Update),
        testSlot("onPartnerAttack4Start", &B::onPartnerAttack4Start, &belricPartnerAttack4Start),
        testSlot("onPartnerAttack4Update", &B::onPartnerAttack4Update, &dornPartnerAttack4Update),
    };
    ASSERT_EQ(rows.size() + 1, 28u);
    hook_slot_rows::expectSlots(rows, &dornInstallHooks);

    const auto fighter = bareFighter();
    fighter->chainCount() = 3;
    fighter->crouchChainTaken() = 1;
    fighter->powerLevel() = 4;
    fighter->levelCountdown = 200;
    fighter->levelRaised() = 1;
    dornInstallHooks(*fighter);
    EXPECT_EQ(fighter->chainCount(), 0);
    EXPECT_EQ(fighter->crouchChainTaken(), 0);
    EXPECT_EQ(fighter->powerLevel(), 0);
    EXPECT_EQ(fighter->levelCountdown, 0);
    // The raised mark is beginAction's to clear, not the installer's.
    EXPECT_EQ(fighter->levelRaised(), 1);
}

// Each of his ids reaches its routine: with its motion finished every routine ends its action
// (or moves on to the next of its sequence), and where it ends shows which routine ran.
TEST_F(DornInstaller, TheActionHookRunsHisRoutineForEachOfHisIds) {
    const auto crouching = bareFighter();
    crouching->enterCrouching();
    const std::uint16_t crouch = crouching->actionId;
    struct DispatchCase {
        std::uint16_t action;
        std::uint16_t after;
        std::uint16_t motionAfter; // 0: not checked
    };
    const DispatchCase cases[] = {
        {38, 1, 0},    {41, 1, 0},  {44, crouch, 0},  {45, crouch, 0},  {46, crouch, 0},
        {71, 1, 0},    {72, 1, 0},  {73, 1, 0},       {74, 1, 0},       {75, 1, 0},
        {76, 1, 0},    {80, 1, 0},  {81, 1, 0},       {87, 88, 2120},   {89, crouch, 0},
        {90, 18, 740}, {197, 1, 0}, {208, 209, 3120}, {209, 214, 3170}, {210, 211, 3140},
        {213, 1, 0},   {214, 1, 0}};
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.action);
        const auto fighter = bareFighter();
        fighter->actionId = c.action;
        fighter->actionStep = 1;
        fighter->actionFrame = 100;
        fighter->frameEvents.endPassed = 1;
        dornActionUpdate(fighter.get());
        EXPECT_EQ(fighter->actionId, c.after);
        if (c.motionAfter != 0) {
            EXPECT_EQ(fighter->motionId, c.motionAfter);
        }
    }
    // An id of none of his moves leaves the fighter as the common dispatcher leaves it.
    hook_slot_rows::expectCommonDispatch(&dornActionUpdate, {1, 14, 31, 56, 79, 95, 196, 215});
}

// ---------------------------------------------------------------------------------------------
// The power level over real aura effects.

class DornLevel : public UnitKindsTest {
protected:
    DornLevel() : UnitKindsTest(nullptr, nullptr) {}
    void SetUp() override {
        UnitKindsTest::SetUp();
        // Room to stand in the air and in depth.
        stageBounds.ceiling = 10.0f;
        stageBounds.backLimit = -1.0f;
        stageBounds.frontLimit = 1.0f;
    }

    LCharacter* makeDorn() {
        LCharacter* dorn = makeFighter(0, false);
        LCharacter* other = makeFighter(1, true);
        EXPECT_TRUE(dorn && other);
        if (!dorn || !other)
            return nullptr;
        dorn->setCharacterId(7);
        dorn->position = Vec3{1.0f, 0.0f, 0.0f};
        m_other = other->handle;
        return dorn;
    }
    // An aura of the slot's effect made by the factory into the slot.
    void putAura(LCharacter& dorn, int slot) {
        EffectSpawnRequest request;
        request.effectId = 175 + slot;
        request.ownerHandle = dorn.handle;
        request.lifetime = -1;
        dorn.auraEffects[slot] = spawnEffect(request);
        ASSERT_NE(dorn.auraEffects[slot], 0u) << "the factory made no aura";
    }
    std::uint8_t liveAuras(const LCharacter& dorn) const {
        std::uint8_t mask = 0;
        for (int slot = 0; slot < LCharacter::AURA_EFFECT_COUNT; ++slot)
            if (dornAuraLives(dorn, slot))
                mask = static_cast<std::uint8_t>(mask | (1 << slot));
        return mask;
    }
    std::uint32_t other() const { return m_other; }

private:
    std::uint32_t m_other = 0;
};

enum class LevelCall : std::uint8_t { RAISE, DECAY };
enum Contact : std::uint8_t { NONE = 0, GUARDED = 1, DAMAGED = 2, BOTH = 3 };

struct LevelCase {
    const char* name;
    LevelCall call;
    std::uint8_t level;
    std::uint8_t countdown;
    bool raised;
    std::uint8_t contacts;
    std::uint8_t liveBefore;   // aura slots (bit 0 level 1) live before
    std::uint8_t fadingBefore; // of those, already fading
    std::uint16_t action;
    // Expected.
    std::uint8_t levelAfter;
    std::uint8_t countdownAfter;
    std::uint8_t liveAfter;
    std::vector<std::int32_t> spawned;
    bool sound89;
};

TEST_F(DornLevel, TheLevelRisesByEachContactOnceAndFallsByTheLiveAuras) {
    // clang-format off
    const std::vector<LevelCase> cases = {
        // The third chain hit's first connection.
        {"a guarded third hit raises by 1", LevelCall::RAISE, 0, 0, false, GUARDED, 0, 0, 72, 1, 240, 0x1, {175}, true},
        {"a touched third hit raises by 1", LevelCall::RAISE, 1, 7, false, DAMAGED, 0x1, 0, 74, 2, 240, 0x2, {176}, true},
        {"both handles raise by 2", LevelCall::RAISE, 0, 0, false, BOTH, 0, 0, 76, 2, 240, 0x2, {176}, true},
        {"a later connection in the action raises nothing", LevelCall::RAISE, 1, 100, true, BOTH, 0x1, 0, 72, 1, 100, 0x1, {}, false},
        {"no contact: nothing, the aura lives", LevelCall::RAISE, 2, 50, false, NONE, 0x2, 0, 72, 2, 50, 0x2, {}, false},
        {"no contact and the aura gone: it comes again", LevelCall::RAISE, 2, 50, false, NONE, 0, 0, 72, 2, 50, 0x2, {176}, true},
        {"at level 4 a raise keeps 4 and sets 240 again", LevelCall::RAISE, 4, 3, false, GUARDED, 0x8, 0, 72, 4, 240, 0x8, {}, false},
        // The decay.
        {"the countdown counts down", LevelCall::DECAY, 3, 10, false, NONE, 0x4, 0, 1, 3, 9, 0x4, {}, false},
        {"dropping from 4 spawns 177 and fades 178", LevelCall::DECAY, 4, 0, false, NONE, 0x8, 0, 1, 3, 240, 0x4, {177}, false},
        {"dropping from 2 to 1", LevelCall::DECAY, 2, 0, false, NONE, 0x2, 0, 1, 1, 240, 0x1, {175}, false},
        {"the level-1 aura fades and the level ends", LevelCall::DECAY, 1, 0, false, NONE, 0x1, 0, 1, 0, 0, 0x0, {}, false},
        {"a fading level-1 aura does not lower the level", LevelCall::DECAY, 1, 0, false, NONE, 0x1, 0x1, 1, 1, 0, 0x0, {}, false},
        {"in a super the countdown wraps to 255", LevelCall::DECAY, 4, 0, false, NONE, 0x8, 0, 197, 4, 255, 0x8, {}, false},
        {"the last super action wraps too", LevelCall::DECAY, 2, 0, false, NONE, 0x2, 0, 253, 2, 255, 0x2, {}, false},
        {"no aura live: the level stays", LevelCall::DECAY, 3, 0, false, NONE, 0, 0, 1, 3, 0, 0, {}, false},
        // A round start clears the level and leaves the auras: they fade, the level stays 0.
        {"a round start left a level-4 aura: it fades", LevelCall::DECAY, 0, 0, false, NONE, 0x8, 0, 1, 0, 0, 0, {}, false},
    };
    // clang-format on
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* dorn = makeDorn();
        ASSERT_NE(dorn, nullptr);
        for (int slot = 0; slot < 4; ++slot)
            if (c.liveBefore & (1 << slot)) {
                putAura(*dorn, slot);
                if (c.fadingBefore & (1 << slot))
                    LEffect::asEffect(objectFromHandle(dorn->auraEffects[slot]))->startFadeOut(10);
            }
        dorn->powerLevel() = c.level;
        dorn->levelCountdown = c.countdown;
        dorn->levelRaised() = c.raised ? 1 : 0;
        dorn->guardedTarget = (c.contacts & GUARDED) ? other() : 0;
        dorn->damagedTarget = (c.contacts & DAMAGED) ? other() : 0;
        dorn->actionId = c.action;
        SpawnRecorder spawns;
        SoundCallLog sounds;
        if (c.call == LevelCall::RAISE)
            dornRaisePowerLevel(*dorn);
        else
            dornDecayPowerLevel(*dorn);
        EXPECT_EQ(dorn->powerLevel(), c.levelAfter);
        EXPECT_EQ(dorn->levelCountdown, c.countdownAfter);
        EXPECT_EQ(liveAuras(*dorn), c.liveAfter);
        std::vector<std::int32_t> ids;
        for (const RecordedSpawn& s : spawns.spawns()) {
            ids.push_back(s.id);
            // Each aura follows him on his locator point, endless.
            EXPECT_EQ(s.effect.ownerHandle, dorn->handle);
            EXPECT_EQ(s.effect.attachHandle, dorn->handle);
            EXPECT_EQ(s.effect.followLocator, 1);
            EXPECT_EQ(s.effect.lifetime, -1);
        }
        EXPECT_EQ(ids, c.spawned);
        EXPECT_EQ(playedSound(sounds, "playSe(89,0)"), c.sound89);
        // The red glow is written while the decay starts at level 4.
        if (c.call == LevelCall::DECAY) {
            EXPECT_EQ(redGlow(*dorn), c.level == 4);
        }
        objects().destroyAll();
    }
}

// The glow stops with the drop from 4: the next decay (the countdown running) shows none.
TEST_F(DornLevel, TheRedGlowStopsOnceTheLevelDropsFromFour) {
    LCharacter* dorn = makeDorn();
    ASSERT_NE(dorn, nullptr);
    putAura(*dorn, 3);
    dorn->powerLevel() = 4;
    dornDecayPowerLevel(*dorn);
    EXPECT_TRUE(redGlow(*dorn));
    ASSERT_EQ(dorn->powerLevel(), 3);
    dorn->trail1On = 0;
    dornDecayPowerLevel(*dorn);
    EXPECT_FALSE(redGlow(*dorn));
    EXPECT_EQ(dorn->levelCountdown, 239);
}

// One storage: the fighter code reads his level and chain where his unit keeps them.
TEST_F(DornLevel, TheFighterCodeReadsTheOneStorageHisUnitKeeps) {
    LCharacter* dorn = makeDorn();
    ASSERT_NE(dorn, nullptr);
    for (std::uint8_t level = 0; level <= 4; ++level) {
        dorn->powerLevel() = level;
        EXPECT_EQ(characterSevenPowerLevel(*dorn), level);
        EXPECT_FALSE(usesFixedMovementSpeeds(*dorn)) << "level " << int{level};
    }
    // Another character's byte 4 is no power level.
    LCharacter* other = LObject::asCharacter(objectFromHandle(this->other()));
    other->setCharacterId(3);
    other->powerLevel() = 4;
    EXPECT_EQ(characterSevenPowerLevel(*other), 0);
    dorn->chainCount() = 2;
    dorn->crouchChainTaken() = 1;
    EXPECT_EQ(dorn->chainStepByte(0), 2);
    EXPECT_EQ(dorn->chainStepByte(1), 1);

    // An action change clears the two pairs and keeps the level and its countdown.
    dorn->powerLevel() = 3;
    dorn->levelCountdown = 77;
    dorn->levelRaised() = 1;
    dorn->airSuperBuffered() = 1;
    dorn->beginAction(true, true);
    EXPECT_EQ(dorn->chainCount(), 0);
    EXPECT_EQ(dorn->crouchChainTaken(), 0);
    EXPECT_EQ(dorn->levelRaised(), 0);
    EXPECT_EQ(dorn->airSuperBuffered(), 0);
    EXPECT_EQ(dorn->powerLevel(), 3);
    EXPECT_EQ(dorn->levelCountdown, 77);

    // The round start clears the four fields it names, and nothing of the crouch mark.
    dorn->chainCount() = 2;
    dorn->crouchChainTaken() = 1;
    dorn->airSuperBuffered() = 1;
    dorn->resetRoundUnitState();
    EXPECT_EQ(dorn->chainCount(), 0);
    EXPECT_EQ(dorn->powerLevel(), 0);
    EXPECT_EQ(dorn->levelCountdown, 0);
    EXPECT_EQ(dorn->airSuperBuffered(), 0);
    EXPECT_EQ(dorn->crouchChainTaken(), 1);
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks over set inputs.

enum class Hook : std::uint8_t { BUTTON_1, BUTTON_2, BUTTON_3, NEUTRAL, SPECIAL, SUPER, ALL };

struct HookCase {
    const char* name;
    Hook hook;
    std::uint32_t pressed; // buttons pressed this step
    std::uint8_t code;     // the held direction code (forward right: Dorn faces right)
    std::uint8_t chainCount;
    std::uint8_t crouchChain;
    std::int16_t gauge1;
    bool air;
    std::uint16_t action; // the current action (1 standing)
    std::uint16_t previousAction;
    std::int16_t actionFrame;
    std::uint8_t level;
    std::int16_t word0;
    // Expected.
    bool answer;
    std::uint16_t actionAfter;
    std::uint16_t motionAfter; // 0: not checked
    std::uint8_t chainAfter;
    std::int16_t gaugeAfter;
    std::uint8_t reversalMark;
};

constexpr std::uint32_t B1 = CommandInput::BUTTON_1;
constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
constexpr std::uint8_t NEUTRAL = INPUT_CODE_NEUTRAL;
constexpr std::uint8_t DOWN = INPUT_CODE_DOWN;
constexpr std::uint8_t BACK = INPUT_CODE_LEFT;
constexpr std::uint8_t FORWARD = INPUT_CODE_RIGHT;
constexpr std::uint8_t DOWN_FORWARD = INPUT_CODE_DOWN_RIGHT;

std::uint32_t heldOf(std::uint8_t code) {
    switch (code) {
    case INPUT_CODE_DOWN:
        return CommandInput::DIRECTION_DOWN;
    case INPUT_CODE_LEFT:
        return CommandInput::DIRECTION_LEFT;
    case INPUT_CODE_RIGHT:
        return CommandInput::DIRECTION_RIGHT;
    case INPUT_CODE_DOWN_RIGHT:
        return CommandInput::DIRECTION_DOWN | CommandInput::DIRECTION_RIGHT;
    default:
        return 0;
    }
}

class DornHooks : public DornLevel {
protected:
    bool runHook(LCharacter& f, Hook hook) {
        switch (hook) {
        case Hook::BUTTON_1:
            return dornTryAttack1(&f);
        case Hook::BUTTON_2:
            return dornTryAttack2(&f);
        case Hook::BUTTON_3:
            return dornTryAttack3(&f);
        case Hook::NEUTRAL:
            return dornTryNeutralMove(&f);
        case Hook::SPECIAL:
            return dornTrySpecial(&f);
        case Hook::SUPER:
            return dornTrySuper(&f);
        case Hook::ALL:
            // Every slot may start (its always bits), in the fighter's priority order.
            f.frameEvents.cancelMask = 0xffff;
            return f.tryStartMoves();
        }
        return false;
    }
};

TEST_F(DornHooks, EachHookStartsWhatItsInputChainGaugeAndStateSay) {
    // clang-format off
    const std::vector<HookCase> cases = {
        // The standing chain of button 1: 31, then 71 and 72 (2310 and 2320 at level 4).
        {"B1 at 0: the common 31", Hook::BUTTON_1, B1, NEUTRAL, 0, 0, 0, false, 1, 0, 20, 0, 0, true, 31, 1010, 1, 0, 0},
        {"B1 at 1: 71", Hook::BUTTON_1, B1, NEUTRAL, 1, 0, 0, false, 31, 0, 5, 0, 0, true, 71, 2010, 2, 0, 0},
        {"B1 at 2: 72", Hook::BUTTON_1, B1, NEUTRAL, 2, 0, 0, false, 71, 0, 5, 0, 0, true, 72, 2020, 3, 0, 0},
        {"B1 at 1, level 4: 2310", Hook::BUTTON_1, B1, NEUTRAL, 1, 0, 0, false, 31, 0, 5, 4, 0, true, 71, 2310, 2, 0, 0},
        {"B1 at 2, level 4: 2320", Hook::BUTTON_1, B1, NEUTRAL, 2, 0, 0, false, 71, 0, 5, 4, 0, true, 72, 2320, 3, 0, 0},
        {"B2 at 1: 73", Hook::BUTTON_2, B2, NEUTRAL, 1, 0, 0, false, 32, 0, 5, 0, 0, true, 73, 2030, 2, 0, 0},
        {"B3 at 2, level 4: 2360", Hook::BUTTON_3, B3, NEUTRAL, 2, 0, 0, false, 75, 0, 5, 4, 0, true, 76, 2360, 3, 0, 0},
        // At 3 buttons 1 and 2 are taken and start nothing; button 3 goes on.
        {"B1 at 3: taken", Hook::BUTTON_1, B1, NEUTRAL, 3, 0, 0, false, 72, 0, 5, 0, 0, true, 72, 0, 3, 0, 0},
        {"B2 at 3: taken", Hook::BUTTON_2, B2, NEUTRAL, 3, 0, 0, false, 72, 0, 5, 0, 0, true, 72, 0, 3, 0, 0},
        {"B3 at 3: not taken", Hook::BUTTON_3, B3, NEUTRAL, 3, 0, 0, false, 72, 0, 5, 0, 0, false, 72, 0, 3, 0, 0},
        // The whole pass: at 3 button 1 ends it with nothing started, so forward walks not;
        // button 3 reaches the movement, which walks.
        {"the pass, B1 at 3", Hook::ALL, B1, FORWARD, 3, 0, 0, false, 1, 0, 20, 0, 0, true, 1, 0, 3, 0, 0},
        {"the pass, B3 at 3", Hook::ALL, B3, FORWARD, 3, 0, 0, false, 1, 0, 20, 0, 0, true, 2, 0, 0, 0, 0},
        // The crouching branch.
        {"down B1: 44", Hook::BUTTON_1, B1, DOWN, 0, 0, 0, false, 3, 0, 5, 0, 0, true, 44, 1110, 1, 0, 0},
        {"down B2 from a connected 44: 45 and the crouch chain", Hook::BUTTON_2, B2, DOWN, 1, 0, 0, false, 44, 0, 5, 0, 1, true, 45, 1120, 1, 0, 0},
        {"down B2 from a 44 that missed: nothing", Hook::BUTTON_2, B2, DOWN, 1, 0, 0, false, 44, 0, 5, 0, 0, false, 44, 0, 1, 0, 0},
        {"down B1 in a crouching chain: nothing", Hook::BUTTON_1, B1, DOWN, 1, 0, 0, false, 45, 0, 5, 0, 0, false, 45, 0, 1, 0, 0},
        {"down B3 from a connected 45: 46", Hook::BUTTON_3, B3, DOWN, 1, 0, 0, false, 45, 0, 5, 0, 1, true, 46, 1130, 1, 0, 0},
        {"a standing chain while the crouch chain is taken: nothing", Hook::BUTTON_1, B1, NEUTRAL, 1, 1, 0, false, 45, 0, 5, 0, 0, false, 45, 0, 1, 0, 0},
        // Air normals.
        {"B2 in the air: 57", Hook::BUTTON_2, B2, NEUTRAL, 0, 0, 0, true, 11, 0, 5, 0, 0, true, 57, 1220, 0, 0, 0},
        // The forward attack, not at 3.
        {"forward B2: 38", Hook::NEUTRAL, B2, FORWARD, 0, 0, 0, false, 1, 0, 20, 0, 0, true, 38, 1310, 0, 0, 0},
        {"forward B2 at 3: nothing", Hook::NEUTRAL, B2, FORWARD, 3, 0, 0, false, 72, 0, 5, 0, 0, false, 72, 0, 3, 0, 0},
        // The ground specials: back (the reflect) and down-forward, plain and EX.
        {"back B3: 80", Hook::SPECIAL, B3, BACK, 0, 0, 0, false, 1, 0, 20, 0, 0, true, 80, 2210, 0, 35, 0},
        {"back B2 B3 at 500: 81", Hook::SPECIAL, B2 | B3, BACK, 0, 0, 500, false, 1, 0, 20, 0, 0, true, 81, 2240, 0, 0, 0},
        {"back B2 B3 at 499: the plain one", Hook::SPECIAL, B2 | B3, BACK, 0, 0, 499, false, 1, 0, 20, 0, 0, true, 80, 2210, 0, 534, 0},
        {"down-forward B3: 41", Hook::SPECIAL, B3, DOWN_FORWARD, 0, 0, 0, false, 1, 0, 20, 0, 0, true, 41, 1340, 0, 10, 0},
        {"down-forward EX: 41 in 2070", Hook::SPECIAL, B2 | B3, DOWN_FORWARD, 0, 0, 600, false, 1, 0, 20, 0, 0, true, 41, 2070, 0, 100, 0},
        {"a special past the second chain hit: nothing", Hook::SPECIAL, B3, BACK, 3, 0, 0, false, 72, 0, 5, 0, 0, false, 72, 0, 3, 0, 0},
        // The air special: once plain, the EX after at most one, none after the EX.
        {"air down B3: 87", Hook::SPECIAL, B3, DOWN, 0, 0, 0, true, 11, 0, 5, 0, 0, true, 87, 2110, 1, 35, 0},
        {"air down EX after one: 91", Hook::SPECIAL, B2 | B3, DOWN, 1, 0, 500, true, 90, 0, 5, 0, 0, true, 91, 2110, 2, 0, 0},
        {"air down B3 after one: nothing", Hook::SPECIAL, B3, DOWN, 1, 0, 500, true, 90, 0, 5, 0, 0, false, 90, 0, 1, 500, 0},
        {"air down EX after the EX: nothing", Hook::SPECIAL, B2 | B3, DOWN, 2, 0, 500, true, 94, 0, 5, 0, 0, false, 94, 0, 2, 500, 0},
        // The supers from the three buttons: with down 197 (3020 at level 4), else 208; in the
        // air the air super; below 1000 nothing.
        {"down B1 B2 B3: 197", Hook::SUPER, B1 | B2 | B3, DOWN, 0, 0, 1000, false, 1, 0, 20, 0, 0, true, 197, 3010, 0, 0, 0},
        {"down B1 B2 B3 at level 4: 3020", Hook::SUPER, B1 | B2 | B3, DOWN, 0, 0, 1500, false, 1, 0, 20, 4, 0, true, 197, 3020, 0, 500, 0},
        {"B1 B2 B3: 208", Hook::SUPER, B1 | B2 | B3, NEUTRAL, 0, 0, 1000, false, 1, 0, 20, 0, 0, true, 208, 3110, 0, 0, 0},
        {"B1 B2 B3 at 999: nothing", Hook::SUPER, B1 | B2 | B3, NEUTRAL, 0, 0, 999, false, 1, 0, 20, 0, 0, false, 1, 0, 0, 999, 0},
        {"air B1 B2 B3: the air super", Hook::SUPER, B1 | B2 | B3, NEUTRAL, 0, 0, 1000, true, 11, 0, 5, 0, 0, true, 211, 3140, 0, 0, 0},
        // The wake-up rule: within 5 frames of a knock-down action, not 6.
        {"back B3 5 frames after a knock-down", Hook::SPECIAL, B3, BACK, 0, 0, 0, false, 297, 290, 5, 0, 0, true, 80, 2210, 0, 35, 1},
        {"back B3 6 frames after a knock-down", Hook::SPECIAL, B3, BACK, 0, 0, 0, false, 297, 290, 6, 0, 0, true, 80, 2210, 0, 35, 0},
        {"back B3 after 274: not a hit", Hook::SPECIAL, B3, BACK, 0, 0, 0, false, 1, 274, 2, 0, 0, true, 80, 2210, 0, 35, 0},
        {"back B3 after 270", Hook::SPECIAL, B3, BACK, 0, 0, 0, false, 1, 270, 2, 0, 0, true, 80, 2210, 0, 35, 1},
        {"down-forward B3 after 270: not its set", Hook::SPECIAL, B3, DOWN_FORWARD, 0, 0, 0, false, 1, 270, 2, 0, 0, true, 41, 1340, 0, 10, 0},
        {"down-forward B3 in 270", Hook::SPECIAL, B3, DOWN_FORWARD, 0, 0, 0, false, 270, 1, 2, 0, 0, true, 41, 1340, 0, 10, 1},
        {"a super 3 frames after a guard stun", Hook::SUPER, B1 | B2 | B3, NEUTRAL, 0, 0, 1000, false, 1, 269, 3, 0, 0, true, 208, 3110, 0, 0, 1},
    };
    // clang-format on
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* dorn = makeDorn();
        ASSERT_NE(dorn, nullptr);
        LCharacter* opponent = LObject::asCharacter(objectFromHandle(other()));
        opponent->position = Vec3{4.0f, 0.0f, 0.0f};
        dorn->opponentHandle = opponent->handle;
        dornInstallHooks(*dorn);
        dorn->position.y = c.air ? 2.0f : 0.0f;
        dorn->actionId = c.action;
        dorn->prevActionId = c.previousAction;
        dorn->actionFrame = c.actionFrame;
        dorn->motionId = 0;
        dorn->gauge1Max = 3000;
        dorn->gauge1 = c.gauge1;
        dorn->powerLevel() = c.level;
        dorn->chainCount() = c.chainCount;
        dorn->crouchChainTaken() = c.crouchChain;
        setDornWork(*dorn, 0, c.word0);
        CommandInput& input = dorn->commandInput;
        input.pressed = c.pressed;
        input.held = c.pressed | heldOf(c.code);
        input.directionCode = c.code;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        EXPECT_EQ(runHook(*dorn, c.hook), c.answer);
        EXPECT_EQ(dorn->actionId, c.actionAfter);
        if (c.motionAfter != 0) {
            EXPECT_EQ(dorn->motionId, c.motionAfter);
        }
        EXPECT_EQ(dorn->chainCount(), c.chainAfter);
        EXPECT_EQ(dorn->gauge1, c.gaugeAfter);
        EXPECT_EQ(dorn->reversalMark, c.reversalMark);
        // A crouching attack chained from a lower one marks the crouch chain taken.
        if (c.answer && (c.actionAfter == 45 || c.actionAfter == 46)) {
            EXPECT_EQ(dorn->crouchChainTaken(), c.action >= 44 ? 1 : 0);
        }
        objects().destroyAll();
    }
}

// The command check: button 3 in the dive asks for the follow-up; the three buttons pressed at
// any time in the rise buffer the air super, which then starts without its command.
TEST_F(DornHooks, TheCommandCheckNotesTheFollowUpAndBuffersTheAirSuper) {
    LCharacter* dorn = makeDorn();
    ASSERT_NE(dorn, nullptr);
    dornInstallHooks(*dorn);
    dorn->actionId = 88;
    setDornWork(*dorn, 0, 0);
    dorn->commandInput.pressed = B3;
    dornCommandCheck(dorn);
    EXPECT_EQ(dornWork(*dorn, 0), 1);
    dorn->actionId = 90;
    dorn->commandInput.pressed = B1 | B2 | B3;
    dornCommandCheck(dorn);
    EXPECT_EQ(dorn->airSuperBuffered(), 1);
    // Later in the rise, no button held: the buffered super starts in the air.
    dorn->commandInput.pressed = 0;
    dorn->position.y = 2.0f;
    dorn->gauge1Max = 3000;
    dorn->gauge1 = 1000;
    EXPECT_TRUE(dornTrySuper(dorn));
    EXPECT_EQ(dorn->actionId, 211);
    EXPECT_EQ(dorn->motionId, 3140);
    EXPECT_EQ(dornWork(*dorn, 0), 1);
    EXPECT_EQ(dorn->moveTimer, 90);
    EXPECT_EQ(dorn->counterFlags & 0x43, 0x43);
    EXPECT_EQ(dorn->gauge1, 0);
}

// The specials' start flash: effect 58 at half his height on the ground, 1.2 above him in the
// air, facing as he faces, with no owner.
TEST_F(DornHooks, TheSpecialsFlashAtHalfHisHeightOrAboveHimInTheAir) {
    for (const bool air : {false, true}) {
        SCOPED_TRACE(air ? "air" : "ground");
        LCharacter* dorn = makeDorn();
        ASSERT_NE(dorn, nullptr);
        dorn->position = Vec3{1.0f, air ? 2.0f : 0.0f, 0.25f};
        dorn->commandInput.pressed = B3;
        dorn->commandInput.held = B3 | heldOf(air ? DOWN : BACK);
        dorn->commandInput.directionCode = air ? DOWN : BACK;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        ASSERT_TRUE(dornTrySpecial(dorn));
        ASSERT_EQ(spawns.spawns().size(), 1u);
        const RecordedSpawn& flash = spawns.spawns()[0];
        EXPECT_EQ(flash.id, 58);
        EXPECT_FLOAT_EQ(flash.effect.position.x, 1.0f);
        EXPECT_FLOAT_EQ(flash.effect.position.y, air ? 3.2f : movementRecord(*dorn).height * 0.5f);
        EXPECT_FLOAT_EQ(flash.effect.position.z, 0.25f);
        EXPECT_EQ(flash.effect.ownerHandle, 0u);
        EXPECT_FLOAT_EQ(dorn->velocity.x, 0.0f);
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// The routines step by step.

using DornRoutines = DornLevel;

// The dive lands into 89 only on the step the stage collision reports ground.
TEST_F(DornRoutines, TheDiveLandsOnlyWhenTheStageCollisionReportsGround) {
    LCharacter* dorn = makeDorn();
    ASSERT_NE(dorn, nullptr);
    dorn->actionId = 88;
    dorn->motionId = 2120;
    dorn->actionFrame = 11;
    dorn->position.y = 0.5f;
    int steps = 0;
    while (dorn->actionId == 88 && steps < 10) {
        const float y = dorn->position.y;
        dornMove88(*dorn);
        ++steps;
        if (dorn->actionId == 88) {
            EXPECT_NEAR(dorn->position.y, y - 0.15f, 1e-5f);
            EXPECT_GT(dorn->position.y, 0.0f);
        }
    }
    EXPECT_EQ(dorn->actionId, 89);
    EXPECT_EQ(dorn->motionId, 2130);
    EXPECT_EQ(steps, 4);
}

// The rise clears the hit-cancel bit each step until a body contact, then keeps it set to the
// end; the contact handle is taken.
TEST_F(DornRoutines, TheRiseOpensHitCancelsOnlyFromABodyContact) {
    LCharacter* dorn = makeDorn();
    ASSERT_NE(dorn, nullptr);
    dorn->actionId = 90;
    dorn->motionId = 2140;
    dorn->position.y = 0.2f;
    setDornWork(*dorn, 1, 1); // a contact in the dive does not open them
    for (std::int16_t f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        dorn->actionFrame = f;
        dorn->hitStateFlags |= LCharacter::HIT_STATE_CONTACT;
        if (f == 4)
            dorn->damagedTarget = other();
        dornMove90(*dorn);
        EXPECT_EQ((dorn->hitStateFlags & LCharacter::HIT_STATE_CONTACT) != 0, f >= 4);
        EXPECT_EQ(dorn->damagedTarget, 0u);
        EXPECT_EQ(dorn->chainCount(), 1);
    }
    // At its end he faces the opponent and falls with a recovery of 14.
    dorn->frameEvents.endPassed = 1;
    dornMove90(*dorn);
    EXPECT_EQ(dorn->actionId, 18);
    EXPECT_EQ(dorn->motionId, 740);
}

// Super 208's dash: only a main fighter touched in 209 carries the sequence on into the rise
// (210); a touched partner ends it in 214 as a miss does.
TEST_F(DornRoutines, TheDashGoesOnOnlyFromATouchedMainFighter) {
    struct DashCase {
        const char* name;
        int touched; // 0 nothing, 1 the main opponent, 2 a partner
        std::uint16_t action;
        std::uint16_t motion;
    };
    const DashCase cases[] = {
        {"nothing touched: the miss", 0, 214, 3170},
        {"the main opponent touched: the rise", 1, 210, 3130},
        {"a partner touched: the miss", 2, 214, 3170},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* dorn = makeDorn();
        ASSERT_NE(dorn, nullptr);
        LCharacter* opponent = LObject::asCharacter(objectFromHandle(other()));
        LCharacter* partner = makeFighter(1, true);
        ASSERT_NE(partner, nullptr);
        opponent->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        partner->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PARTNER;
        dorn->actionId = 209;
        dorn->motionId = 3120;
        dorn->actionFrame = 30;
        setDornWork(*dorn, 0, 0);
        dorn->damagedTarget =
            c.touched == 1 ? opponent->handle : (c.touched == 2 ? partner->handle : 0u);
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        SoundCallLog sounds;
        dornMove209(*dorn);
        EXPECT_EQ(dorn->damagedTarget, 0u) << "the contact is taken";
        EXPECT_EQ(dorn->actionId, 209);
        dorn->frameEvents.endPassed = 1;
        dornMove209(*dorn);
        EXPECT_EQ(dorn->actionId, c.action);
        EXPECT_EQ(dorn->motionId, c.motion);
        objects().destroyAll();
    }
}

// The slam: the held fighter is the opponent once work slot 1 is set, whatever touched first;
// a touched main fighter is taken hold of, a touched partner is not; at the ground the effect
// sits at him against a side limit, 0.8 ahead elsewhere, and he lands a step later.
TEST_F(DornRoutines, TheSlamHoldsTheOpponentAndPlacesItsEffectByTheWall) {
    struct SlamCase {
        const char* name;
        std::int16_t held; // work slot 1 before
        bool touchesMain;  // damagedTarget the main opponent (else a partner)
        float x;           // where he starts the step
        bool heldAfter;    // the opponent placed by him
        bool atWall;
    };
    const SlamCase cases[] = {
        {"already holding: the opponent, though a partner touched", 1, false, 0.0f, true, false},
        {"a main fighter touched: held", 0, true, 0.0f, true, false},
        {"a partner touched: nothing held", 0, false, 0.0f, false, false},
        {"against the side limit: the effect at him", 1, false, 2.2f, true, true},
    };
    for (const SlamCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter* dorn = makeDorn();
        ASSERT_NE(dorn, nullptr);
        LCharacter* opponent = LObject::asCharacter(objectFromHandle(other()));
        LCharacter* partner = makeFighter(1, true);
        opponent->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PLAYER;
        partner->fighterFlags |= LCharacter::FIGHTER_REGISTERED_PARTNER;
        opponent->position = Vec3{5.0f, 0.0f, 0.0f};
        dorn->opponentHandle = opponent->handle;
        dorn->actionId = 212;
        dorn->motionId = 3150;
        dorn->actionFrame = 3;
        dorn->position = Vec3{c.x, 0.5f, 0.0f};
        setDornWork(*dorn, 1, c.held);
        setDornWork(*dorn, 2, 0);
        dorn->damagedTarget = c.touchesMain ? opponent->handle : partner->handle;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        SoundCallLog sounds;
        dornMove212(*dorn);
        const bool held = opponent->position.x != 5.0f;
        EXPECT_EQ(held, c.heldAfter);
        if (held) {
            EXPECT_NEAR(opponent->position.x, c.x + 1.0f + 0.3f, 1e-5f);
            EXPECT_NEAR(opponent->position.y, 0.5f - 0.8f - 0.3f, 1e-5f);
        }
        ASSERT_EQ(spawns.spawns().size(), 1u) << "no slam on the ground";
        const RecordedSpawn& slam = spawns.spawns()[0];
        EXPECT_EQ(slam.id, 171);
        EXPECT_NEAR(slam.effect.position.x, dorn->position.x + (c.atWall ? 0.0f : 0.8f), 1e-5f);
        EXPECT_EQ(slam.effect.ownerHandle, dorn->handle);
        EXPECT_TRUE(playedSound(sounds, "playSe(194,0)"));
        EXPECT_EQ(dornWork(*dorn, 2), 1);
        dornMove212(*dorn);
        EXPECT_EQ(dorn->actionId, 213);
        EXPECT_EQ(dorn->motionId, 3160);
        objects().destroyAll();
    }
}

// The second partner attack reflects as the special does: on each report one blade from before
// his chest at 0.1, effect 59 before his feet, sound 96, the report cleared; nothing without one.
TEST_F(DornRoutines, ThePartnersReflectAnswersEachReport) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        LCharacter* partner = makeFighter(0, left);
        ASSERT_NE(partner, nullptr);
        partner->position = Vec3{1.0f, 0.0f, 0.0f};
        partner->actionId = 308;
        SpawnRecorder spawns;
        spawns.makesNothing = true;
        SoundCallLog sounds;
        dornPartnerAttack2Update(partner);
        EXPECT_TRUE(spawns.spawns().empty());
        partner->eventFlags |= LCharacter::EVENT_REFLECTED_SHOT;
        dornPartnerAttack2Update(partner);
        EXPECT_EQ(partner->eventFlags & LCharacter::EVENT_REFLECTED_SHOT, 0);
        ASSERT_EQ(spawns.spawns().size(), 2u);
        const float sign = left ? -1.0f : 1.0f;
        EXPECT_EQ(spawns.spawns()[0].id, 59);
        EXPECT_NEAR(spawns.spawns()[0].effect.position.x, 1.0f + sign * 0.6f, 1e-5f);
        EXPECT_NEAR(spawns.spawns()[0].effect.position.y, -0.1f, 1e-5f);
        const ShotSpawnRequest& blade = spawns.spawns()[1].shot;
        EXPECT_EQ(spawns.spawns()[1].id, 49);
        EXPECT_NEAR(blade.position.x, 1.0f + sign * 0.66f, 1e-5f);
        EXPECT_NEAR(blade.position.y, 0.9f, 1e-5f);
        EXPECT_FLOAT_EQ(blade.speed, 0.1f);
        EXPECT_FLOAT_EQ(blade.maxSpeed, 0.1f);
        EXPECT_EQ(blade.facingLeft, left ? 1 : 0);
        // The blade's record: its box authored facing right, mirrored by the facing.
        EXPECT_EQ(blade.attack.damage, 1800);
        EXPECT_NEAR(blade.boxes[0].centre[0], left ? 0.6f : -0.6f, 1e-6f);
        EXPECT_EQ(blade.reflectable, 1);
        EXPECT_TRUE(playedSound(sounds, "playSe(96,0)"));
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// The partner entries, the arrival of variant 2 and the third attack's rise.

using DornPartner = DornLevel;

TEST_F(DornPartner, ThePartnerEntersWhereTheCallsVariantSays) {
    const Vec3 kept = partner_entry_cases::KEPT_VELOCITY;
    const partner_entry_cases::EnterCase cases[] = {
        // Variant 1: 3.4 behind the point 0.6 ahead of the caller, 2.0 up, in 16 frames.
        {1, false, true, true, {-1.8f, 2.0f, 0.0f}, {0.2125f, -0.125f, 0.0f}, 740},
        {1, true, true, true, {3.8f, 2.0f, 0.0f}, {-0.2125f, -0.125f, 0.0f}, 740},
        {1, false, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
        // Variant 3: the same glide onto the caller's x.
        {3, false, true, true, {-2.4f, 2.0f, 0.0f}, {0.2125f, -0.125f, 0.0f}, 740},
        {3, true, true, true, {4.4f, 2.0f, 0.0f}, {-0.2125f, -0.125f, 0.0f}, 740},
        {3, true, false, true, {7.0f, 0.0f, 0.0f}, kept, 110},
    };
    const auto make = [this](std::uint8_t side, bool left) { return makeFighter(side, left); };
    const auto clear = [this] { objects().destroyAll(); };
    partner_entry_cases::expectEntries(cases, &dornPartnerEnter, make, clear);
    partner_entry_cases::expectVariantZeroIsTheDefault(&dornPartnerEnter, make, clear);
}

// Variant 2 takes motion 740 where he is (the table's helper expects a turned partner, so it is
// here), waits 30 steps, then appears 3.0 up, 3 from the target on the caller's side, facing as
// the caller does.
TEST_F(DornPartner, VariantTwoAppearsAboveTheTargetAfterThirtySteps) {
    for (const bool callerLeft : {false, true}) {
        SCOPED_TRACE(callerLeft ? "caller facing left" : "caller facing right");
        LCharacter* caller = makeFighter(0, callerLeft);
        LCharacter* target = makeFighter(1, !callerLeft);
        LCharacter* partner = makeFighter(0, !callerLeft);
        ASSERT_TRUE(caller && target && partner);
        target->position = Vec3{2.0f, 0.0f, 0.5f};
        partner->position = Vec3{-9.0f, 0.0f, 0.0f};
        partner->mainFighter = caller->handle;
        partner->partnerTarget = target->handle;
        partner->partnerVariant = 2;
        partner->velocity = Vec3{0.3f, 0.3f, 0.3f};
        dornPartnerEnter(partner);
        EXPECT_EQ(partner->motionId, 740);
        EXPECT_FLOAT_EQ(partner->position.x, -9.0f);
        EXPECT_FLOAT_EQ(partner->velocity.x, 0.3f);
        for (int step = 0; step < 30; ++step)
            ASSERT_FALSE(dornPartnerArrive(partner)) << "step " << step;
        EXPECT_FLOAT_EQ(partner->position.x, -9.0f);
        ASSERT_TRUE(dornPartnerArrive(partner));
        EXPECT_FLOAT_EQ(partner->position.x, callerLeft ? 5.0f : -1.0f);
        EXPECT_FLOAT_EQ(partner->position.y, 3.0f);
        EXPECT_FLOAT_EQ(partner->position.z, 0.5f);
        EXPECT_EQ(partner->facingFlags & 0x1f, callerLeft ? 0x1f : 0x00);
        objects().destroyAll();
    }
}

// The third attack's rise moves him forward only while he is inside the stage bounds narrowed by
// 1.2 (8.8 on this stage); its height keeps changing.
TEST_F(DornPartner, AttackThreesRiseStopsAtTheNarrowedStageBounds) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        LCharacter* partner = makeFighter(0, left);
        ASSERT_NE(partner, nullptr);
        partner->position = Vec3{left ? -8.5f : 8.5f, 0.0f, 0.0f};
        partner->actionStep = 2;
        setDornWork(*partner, 0, 0);
        float lastY = partner->position.y;
        int moved = 0;
        for (int step = 0; step < 12; ++step) {
            const float before = partner->position.x;
            dornPartnerAttack3Update(partner);
            const float x = partner->position.x;
            if (x != before) {
                ++moved;
                EXPECT_LE(std::abs(before), 8.8f + 1e-5f) << "moved from outside the bounds";
            }
            EXPECT_NE(partner->position.y, lastY);
            lastY = partner->position.y;
        }
        EXPECT_GE(moved, 2);
        EXPECT_GT(std::abs(partner->position.x), 8.8f);
        EXPECT_LT(std::abs(partner->position.x), 9.1f);
        objects().destroyAll();
    }
}

// ---------------------------------------------------------------------------------------------
// His manifest: the reflects take shots over, his other attacks do not.

TEST(DornManifest, TheReflectsAttacksTakeShotsOverAndNoOtherAttackDoes) {
    int reflecting = 0;
    for (const ManifestMotion& motion : dornFighterManifest().motions)
        for (const ManifestAttackKey& attack : motion.attacks) {
            if (attack.record.hitKind == 0)
                continue;
            const bool reflect = motion.id == 2210 || motion.id == 2240 || motion.id == 7210;
            EXPECT_EQ(attack.record.hitAttribute == 5, reflect) << "motion " << motion.id;
            reflecting += reflect ? 1 : 0;
        }
    EXPECT_EQ(reflecting, 3);
}

} // namespace dorn_unit_tests
