// The fighter record: its construction (the battle layer's defaults, then fighter control's
// construction entry) from any previous memory contents, its destructor, the hook defaults that
// wait for later fighter code, and hashFighterState with its place in hashBattleState.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/state_hasher.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/cpu_entry.h"
#include "game/ui/ss_layer.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/small_heaps.h"

namespace {

// Installs a table whose only entry is the construction entry, and puts back the previous
// table afterwards.
class RecordConstructionInstalled {
public:
    // The previous table is kept by value before the new one is installed, so the destructor can
    // put it back whatever the test installs in between.
    RecordConstructionInstalled() : m_saved(fighterOperations()) {
        FighterOperations operations;
        operations.construct = &constructFighterDefaults;
        installFighterOperations(operations);
    }
    ~RecordConstructionInstalled() { installFighterOperations(m_saved); }
    // A copy would put the saved table back a second time, at the end of its own lifetime.
    RecordConstructionInstalled(const RecordConstructionInstalled&) = delete;
    RecordConstructionInstalled& operator=(const RecordConstructionInstalled&) = delete;

private:
    FighterOperations m_saved;
};

// Small heaps behind the battle objects, and fighter control's construction entry installed.
class CharacterRecord : public ::testing::Test {
protected:
    // Declared before the installed table, so the heaps exist first and are destroyed last. The
    // sizes are 16 MiB and 1 MiB.
    SmallHeaps heaps{16 << 20, 1 << 20};
    RecordConstructionInstalled installed;
};

// A new hasher per call makes the results comparable: two fighters have equal values when the same
// data was fed in the same order.
std::uint64_t recordFighterHash(const LCharacter& fighter) {
    StateHasher hasher;
    hashFighterState(fighter, hasher);
    return hasher.value();
}

// Constructs a fighter by placement into a block first filled with the byte, hashes it and
// destroys it again.
std::uint64_t recordHashConstructedOver(std::uint8_t fill) {
    // The storage has the size and alignment of a fighter but is raw bytes, so the test decides
    // what the constructor finds there.
    alignas(LCharacter) unsigned char block[sizeof(LCharacter)];
    std::memset(block, fill, sizeof block);
    // The global placement form is used because the class has an operator new of its own that
    // takes blocks from the pool. Without parentheses after the type, a member without an
    // initialiser keeps the fill byte, which is just what the comparison is meant to reveal.
    auto* fighter = ::new (static_cast<void*>(block)) LCharacter;
    const std::uint64_t hash = recordFighterHash(*fighter);
    // The block was not allocated, so the destructor is called by hand and nothing is deleted. The
    // hash has to be taken before this.
    fighter->~LCharacter();
    return hash;
}

TEST_F(CharacterRecord, PreviousMemoryNeverReachesTheFighter) {
    // Every field has its own default: a block full of 0xAA constructs the same fighter as a
    // zeroed one.
    EXPECT_EQ(recordHashConstructedOver(0xAA), recordHashConstructedOver(0x00));

    // Through the pool, whose block last held 0xAA bytes: the block is zeroed first, so also
    // the bits the defaults leave alone (fighterFlags 0x40, facingFlags bit 7, the upper four
    // bits of the command input's flags) start clear.
    ASSERT_TRUE(battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                        BATTLE_OBJECT_BLOCK_SIZE, 4));
    // The raw block is taken through the class's own operator, without constructing a fighter, so
    // that it can be filled with bytes and given back to the pool.
    void* used = LObject::operator new(sizeof(LCharacter));
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xAA, sizeof(LCharacter));
    LObject::operator delete(used);
    LCharacter* fighter = new LCharacter;
    // The checks below depend on this: in a block other than the one filled with 0xAA, clear bits
    // would prove nothing about the pool.
    ASSERT_EQ(static_cast<void*>(fighter), used) << "the pool hands out its last freed block";
    EXPECT_EQ(fighter->fighterFlags, 0);
    EXPECT_EQ(fighter->facingFlags, 0);
    EXPECT_EQ(fighter->commandInput.flags, 0);
    // The pool fighter must also match one built in zeroed memory outside the pool, which extends
    // the comparison from the three flag fields to everything the hash reads.
    EXPECT_EQ(recordFighterHash(*fighter), recordHashConstructedOver(0x00));
    delete fighter;
}

// Constructing over a fighter that has played: every word, code, history and raw entry of the
// command input goes, and of its flags the facing, invert, lock and derived bits; the other flag
// bits and the reserved word are the command input's own and stay.
TEST_F(CharacterRecord, ConstructionResetsACommandInputThatHasPlayed) {
    auto fighter = std::make_unique<LCharacter>();
    CommandInput& input = fighter->commandInput;
    // Two pushes with different buttons, directions and last arguments leave entries behind, so
    // the reset has something to remove.
    input.push(CommandInput::BUTTON_1 | CommandInput::DIRECTION_LEFT, CommandInput::BUTTON_1, 0, 0,
               true);
    input.push(CommandInput::BUTTON_2, CommandInput::BUTTON_2, CommandInput::BUTTON_1, 0, false);
    input.repeatWord = 0x20;
    input.consumedMask = CommandInput::BUTTON_3;
    // All eight flag bits are set, so both the bits that go and the bits that stay can be seen
    // afterwards.
    input.flags = 0xFF;
    input.reserved = 0x1234;
    // This guards the setup: had the pushes recorded nothing, an empty history after the reset
    // would say nothing.
    ASSERT_NE(input.history[0].held, 0u);

    // The construction entry is called directly on the live fighter. Creating a new one would
    // start with a new command input and would not show what the entry itself resets.
    constructFighterDefaults(*fighter);
    // The expected value is a default command input plus the two things that survive: the upper
    // four flag bits (0xFF becomes 0xF0) and the reserved word.
    CommandInput expected;
    expected.flags = 0xF0;
    expected.reserved = 0x1234;
    // The whole object is compared byte by byte, so a leftover in any history, raw entry or mask
    // fails, including fields that this test does not name.
    EXPECT_EQ(std::memcmp(&input, &expected, sizeof expected), 0);
    EXPECT_EQ(input.flags, 0xF0);
}

// These are the values after both stages have run, the constructor's own defaults and then the
// installed entry. Some depend on the entry: without it, the draw callback is noDrawCallback, as a
// later test shows.
TEST_F(CharacterRecord, ConstructionWritesTheListedDefaults) {
    auto fighter = std::make_unique<LCharacter>();
    const LCharacter& f = *fighter;
    EXPECT_EQ(f.typeId(), OBJTYPE_CHARACTER);
    EXPECT_EQ(f.drawCallback, &LCharacter::defaultDraw);
    EXPECT_EQ(f.hitCallback, &LCharacter::defaultHitCallback);
    EXPECT_EQ(f.assetSlot, 4);
    EXPECT_EQ(f.fighterKind, 0);
    EXPECT_EQ(f.damageScale, 100);
    EXPECT_EQ(f.actionId, 0);
    EXPECT_EQ(f.updateRate, 1.0f);
    EXPECT_EQ(f.updateClock, 0.0f);
    EXPECT_EQ(f.updateClockNext, 0.0f);
    EXPECT_EQ(f.side, 2);
    EXPECT_EQ(f.inputSlot, 4);
    EXPECT_EQ(f.hitStateFlags, 0xF0);
    EXPECT_EQ(f.throwHoldFlags, 0x03);
    // 322 is the value that the step beginning an action treats as no open chain, so the first
    // follow-up of a new fighter opens one.
    EXPECT_EQ(f.attackOriginAction, 322);
    EXPECT_EQ(f.characterId(), -1);
    // These six counters start at -1 and not at 0, unlike the effect timers further down. Code
    // that reads them has to tell the two values apart.
    for (const std::int16_t countdown : {f.flashTimer, f.colorResetCount, f.guardAfterHitCount,
                                         f.recoveryGrace, f.superFrames, f.superPauseFrames})
        EXPECT_EQ(countdown, -1);
    for (const float channel : f.colour)
        EXPECT_EQ(channel, 1.0f);
    for (const MotionMatchState& state : f.matchStates)
        EXPECT_EQ(state.matched + state.step + state.counter + state.age, 0);
    for (const std::int32_t word : f.actionWords)
        EXPECT_EQ(word, 0);
    for (int slot = 0; slot < LCharacter::OWNED_EFFECT_COUNT; ++slot) {
        EXPECT_EQ(f.ownedEffects[slot], 0u);
        EXPECT_EQ(f.ownedEffectTimers[slot], 0);
    }
    EXPECT_EQ(f.speedBuffFlags, 0);

    const FighterHookBlock& h = f.hooks;
    // The hooks have different function types, some returning nothing and some a bool, so they are
    // turned into plain addresses to fit one table. The slot name is kept to identify a failing
    // row.
    const struct {
        const char* slot;
        const void* actual;
        const void* wanted;
    } slots[] = {
        {"onApplyHit", reinterpret_cast<const void*>(h.onApplyHit),
         reinterpret_cast<const void*>(&LCharacter::applyReceivedHit)},
        {"onActionUpdate", reinterpret_cast<const void*>(h.onActionUpdate),
         reinterpret_cast<const void*>(&LCharacter::updateCommonAction)},
        {"onCommandCheck", reinterpret_cast<const void*>(h.onCommandCheck),
         reinterpret_cast<const void*>(&LCharacter::matchCommonCommands)},
        {"onTryMovement", reinterpret_cast<const void*>(h.onTryMovement),
         reinterpret_cast<const void*>(&LCharacter::controlMovement)},
        {"onTryAttack1", reinterpret_cast<const void*>(h.onTryAttack1),
         reinterpret_cast<const void*>(&LCharacter::tryAttack1)},
        {"onTryAttack2", reinterpret_cast<const void*>(h.onTryAttack2),
         reinterpret_cast<const void*>(&LCharacter::tryAttack2)},
        {"onTryAttack3", reinterpret_cast<const void*>(h.onTryAttack3),
         reinterpret_cast<const void*>(&LCharacter::tryAttack3)},
        {"onTryAttack4", reinterpret_cast<const void*>(h.onTryAttack4),
         reinterpret_cast<const void*>(&fighterHookAnswersFalse)},
        {"onTryNeutralMove", reinterpret_cast<const void*>(h.onTryNeutralMove),
         reinterpret_cast<const void*>(&fighterHookAnswersFalse)},
        {"onTryGrab", reinterpret_cast<const void*>(h.onTryGrab),
         reinterpret_cast<const void*>(&LCharacter::tryGrab)},
        {"onTrySpecial", reinterpret_cast<const void*>(h.onTrySpecial),
         reinterpret_cast<const void*>(&fighterHookAnswersFalse)},
        {"onTrySuper", reinterpret_cast<const void*>(h.onTrySuper),
         reinterpret_cast<const void*>(&LCharacter::trySuper)},
        {"onTryGaugeAction", reinterpret_cast<const void*>(h.onTryGaugeAction),
         reinterpret_cast<const void*>(&LCharacter::tryGaugeAction)},
        {"onTryPartnerCall", reinterpret_cast<const void*>(h.onTryPartnerCall),
         reinterpret_cast<const void*>(&LCharacter::tryPartnerCall)},
        {"onCpuThink", reinterpret_cast<const void*>(h.onCpuThink),
         reinterpret_cast<const void*>(&cpuDecide)},
        {"onPartnerEnter", reinterpret_cast<const void*>(h.onPartnerEnter),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerEnter)},
        {"onPartnerArrive", reinterpret_cast<const void*>(h.onPartnerArrive),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerArrive)},
        {"onPartnerFallbackStart", reinterpret_cast<const void*>(h.onPartnerFallbackStart),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerFallbackStart)},
        {"onPartnerLeave", reinterpret_cast<const void*>(h.onPartnerLeave),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerLeave)},
        {"onPartnerAttack1Start", reinterpret_cast<const void*>(h.onPartnerAttack1Start),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack1Update", reinterpret_cast<const void*>(h.onPartnerAttack1Update),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack2Start", reinterpret_cast<const void*>(h.onPartnerAttack2Start),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack2Update", reinterpret_cast<const void*>(h.onPartnerAttack2Update),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack3Start", reinterpret_cast<const void*>(h.onPartnerAttack3Start),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack3Update", reinterpret_cast<const void*>(h.onPartnerAttack3Update),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack4Start", reinterpret_cast<const void*>(h.onPartnerAttack4Start),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onPartnerAttack4Update", reinterpret_cast<const void*>(h.onPartnerAttack4Update),
         reinterpret_cast<const void*>(&LCharacter::defaultPartnerAttack)},
        {"onStageCollision", reinterpret_cast<const void*>(h.onStageCollision),
         reinterpret_cast<const void*>(&LCharacter::collideWithStage)},
    };
    // The two checks tie the table to the hook block. A hook added to the block changes its size
    // and stops the build until the count is raised, and raising the count requires a new row
    // above.
    static_assert(sizeof slots / sizeof slots[0] == 28);
    static_assert(sizeof(FighterHookBlock) == 28 * sizeof(void*), "28 slots, nothing else");
    for (const auto& s : slots)
        EXPECT_EQ(s.actual, s.wanted) << s.slot;
}

TEST_F(CharacterRecord, WithoutFighterControlEverySlotIsSafeToCall) {
    // Battle code alone (no construction entry): no slot is null, so a fighter made in a
    // battle-only test can run its hooks.
    installFighterOperations(FighterOperations{});
    auto fighter = std::make_unique<LCharacter>();
    const FighterHookBlock& h = fighter->hooks;
    // The slots are checked in two loops because a list needs a single type: five hooks returning
    // nothing here and 22 returning a bool below. With onStageCollision, checked by itself, that
    // makes the 28 slots of the block.
    for (const FighterHook hook : {h.onApplyHit, h.onActionUpdate, h.onCommandCheck,
                                   h.onPartnerEnter, h.onPartnerFallbackStart})
        ASSERT_NE(hook, nullptr);
    for (const FighterTestHook hook : {h.onTryMovement,
                                       h.onTryAttack1,
                                       h.onTryAttack2,
                                       h.onTryAttack3,
                                       h.onTryAttack4,
                                       h.onTryNeutralMove,
                                       h.onTryGrab,
                                       h.onTrySpecial,
                                       h.onTrySuper,
                                       h.onTryGaugeAction,
                                       h.onTryPartnerCall,
                                       h.onCpuThink,
                                       h.onPartnerArrive,
                                       h.onPartnerLeave,
                                       h.onPartnerAttack1Start,
                                       h.onPartnerAttack1Update,
                                       h.onPartnerAttack2Start,
                                       h.onPartnerAttack2Update,
                                       h.onPartnerAttack3Start,
                                       h.onPartnerAttack3Update,
                                       h.onPartnerAttack4Start,
                                       h.onPartnerAttack4Update})
        ASSERT_NE(hook, nullptr);
    // This slot has the same function with and without the construction entry, so it is compared
    // by address and not just against null.
    EXPECT_EQ(h.onStageCollision, &LCharacter::collideWithStage);
    EXPECT_EQ(fighter->drawCallback, &noDrawCallback);
}

TEST_F(CharacterRecord, DefaultsOfLaterFighterCodeAnswerFalseAndChangeNothing) {
    auto fighter = std::make_unique<LCharacter>();
    LCharacter* f = fighter.get();
    // The hash is taken before the hooks run and compared at the end, so a hook that writes to any
    // hashed field is noticed even when it answers false.
    const std::uint64_t before = recordFighterHash(*f);
    // The hooks are called from a copy of the block, so the set being run is fixed even if one of
    // them were to change the fighter's own slots.
    const FighterHookBlock h = f->hooks;
    // The command check is real now (it ages the match states) and is tested with matching;
    // the partner's arrival, fallback start and attack hooks (the landing, a motion, the exit
    // jump) are tested with the partner calls. A still fighter without a main fighter, side or
    // opponent is not placed for an entry, does not leave and calls no partner.
    for (const FighterHook hook : {h.onApplyHit, h.onActionUpdate, h.onPartnerEnter})
        hook(f);
    // These hooks report whether they started something. False means that the caller may go on to
    // the next possibility, and it must come without a side effect.
    for (const FighterTestHook hook :
         {h.onTryMovement, h.onTryAttack1, h.onTryAttack2, h.onTryAttack3, h.onTryAttack4,
          h.onTryNeutralMove, h.onTryGrab, h.onTrySpecial, h.onTrySuper, h.onTryGaugeAction,
          h.onTryPartnerCall, h.onCpuThink, h.onPartnerLeave})
        EXPECT_FALSE(hook(f));
    EXPECT_EQ(recordFighterHash(*f), before);
}

TEST_F(CharacterRecord, StandBeginsActionOneWithTheKindsMotion) {
    // Both entries lead to action 1 and differ in the motion alone: 110 for the main fighter and
    // 720 for the partner. Member pointers let one loop test both.
    const struct {
        const char* name;
        void (LCharacter::*enter)();
        std::uint16_t motion;
    } cases[] = {{"enterStand", &LCharacter::enterStand, 110},
                 {"enterStandAsPartner", &LCharacter::enterStandAsPartner, 720}};
    for (const auto& c : cases) {
        auto fighter = std::make_unique<LCharacter>();
        // Frame, step and action id get values other than those expected afterwards, so the zeroes
        // and the stored previous action 45 must come from the entry itself.
        fighter->actionId = 45;
        fighter->actionFrame = 12;
        fighter->actionStep = 3;
        (fighter.get()->*c.enter)();
        EXPECT_EQ(fighter->actionId, 1) << c.name;
        EXPECT_EQ(fighter->motionId, c.motion) << c.name;
        EXPECT_EQ(fighter->prevActionId, 45) << c.name;
        EXPECT_EQ(fighter->actionFrame, 0) << c.name;
        EXPECT_EQ(fighter->actionStep, 0) << c.name;
        EXPECT_EQ(fighter->actionChanged, 1) << c.name;
    }
}

TEST_F(CharacterRecord, MatchStatesFollowTheCommonOnesAndEndAtTheSuperInput) {
    auto fighter = std::make_unique<LCharacter>();
    // The common states take the places 0 to 10 and the character's own follow, so character index
    // 0 is place 11 and index 92 is place 103.
    EXPECT_EQ(&fighter->commonMatchState(10), &fighter->matchStates[10]);
    EXPECT_EQ(&fighter->characterMatchState(0), &fighter->matchStates[11]);
    EXPECT_EQ(&fighter->characterMatchState(LCharacter::MOTION_SUPER), &fighter->matchStates[103]);
    // Index 93 would be place 104, one past the last, and is held at 103. The largest byte value,
    // 255, ends there too, so no byte index reads outside the array.
    EXPECT_EQ(&fighter->characterMatchState(93), &fighter->matchStates[103]);
    EXPECT_EQ(&fighter->characterMatchState(255), &fighter->matchStates[103]);
}

// A hook is a plain function pointer and cannot capture a counter, so the count is kept in the
// fighter itself, in a unit byte that starts at zero.
void recordCountApplyHit(LCharacter* fighter) {
    ++fighter->unitBytes[0];
}

TEST_F(CharacterRecord, HitCallbackRunsTheApplyHitHookOnlyForARunningFighter) {
    auto fighter = std::make_unique<LCharacter>();
    fighter->hooks.onApplyHit = &recordCountApplyHit;
    // The callback is run once in each of four life states. The final count of 1 means that three
    // of the four calls were dropped before they reached the hook.
    for (const std::uint8_t life :
         {LObject::LIFE_NEW, LObject::LIFE_RUNNING, LObject::LIFE_ENDING, LObject::LIFE_FINISHED}) {
        fighter->lifeState = life;
        fighter->hitCallback(fighter.get());
    }
    EXPECT_EQ(fighter->unitBytes[0], 1);
}

TEST_F(CharacterRecord, DestructionReleasesTheCutInLayer) {
    // The test holds a reference of its own, so the layer outlives the fighter and its count can
    // still be read afterwards.
    RRef<LSsLayer> layer(new LSsLayer(1, 180, nullptr, nullptr));
    ASSERT_TRUE(layer);
    auto fighter = std::make_unique<LCharacter>();
    fighter->cutInLayer = layer;
    EXPECT_EQ(layer->referenceCount(), 2);
    // Destroying the fighter has to drop the reference it held, taking the count from 2 back to 1.
    // A count that stayed at 2 would keep the layer alive for good.
    fighter.reset();
    EXPECT_EQ(layer->referenceCount(), 1);
}

// Each change must reach the hash; a field left out of hashFighterState fails here.
TEST_F(CharacterRecord, HashSeesEverySimulationGroup) {
    // Each row changes one thing on a new fighter. For arrays the rows pick a late element, such
    // as history entry 119 or match state 103, so a hashing loop that stops too early is noticed.
    // A new row needs a value that differs from the constructed default, or the hash cannot
    // change.
    const struct {
        const char* name;
        void (*change)(LCharacter&);
    } changes[] = {
        {"assetSlot", [](LCharacter& f) { f.assetSlot = 1; }},
        {"colorIndex", [](LCharacter& f) { f.colorIndex = 6; }},
        {"gravity", [](LCharacter& f) { f.gravity = 0.01f; }},
        {"strengthVariant", [](LCharacter& f) { f.strengthVariant = 3; }},
        {"prevActionId", [](LCharacter& f) { f.prevActionId = 2; }},
        {"updateClockNext", [](LCharacter& f) { f.updateClockNext = 0.5f; }},
        {"pendingOffset", [](LCharacter& f) { f.pendingOffset.x = 0.25f; }},
        {"inputSlot", [](LCharacter& f) { f.inputSlot = 0; }},
        {"controlMode", [](LCharacter& f) { f.controlMode = 2; }},
        {"inputStyle", [](LCharacter& f) { f.inputStyle = 1; }},
        {"oldest history entry", [](LCharacter& f) { f.commandInput.history[119].held = 0x1; }},
        {"short history", [](LCharacter& f) { f.commandInput.shortHistory[9].pressed = 0x2; }},
        {"raw entry", [](LCharacter& f) { f.commandInput.raw[2].flags = 1; }},
        {"consumedMask", [](LCharacter& f) { f.commandInput.consumedMask = 0x4; }},
        {"last match state", [](LCharacter& f) { f.matchStates[103].age = 1; }},
        {"saved match state", [](LCharacter& f) { f.savedMatchStates[0].matched = 1; }},
        {"action word 8", [](LCharacter& f) { f.actionWords[8] = 1; }},
        {"unit byte 7", [](LCharacter& f) { f.unitBytes[7] = 1; }},
        {"battleFrames", [](LCharacter& f) { f.battleFrames = 1; }},
        {"tintKind", [](LCharacter& f) { f.tintKind = 2; }},
        {"reversalMark", [](LCharacter& f) { f.reversalMark = 1; }},
        {"escapeOrigin", [](LCharacter& f) { f.escapeOrigin = 2; }},
        {"chargeEffect", [](LCharacter& f) { f.chargeEffect = 9; }},
        {"refillDelay", [](LCharacter& f) { f.refillDelay = 150; }},
        {"holdWindow", [](LCharacter& f) { f.holdWindow = 7; }},
        {"partnerVariant", [](LCharacter& f) { f.partnerVariant = 3; }},
        {"wallPushSpeed", [](LCharacter& f) { f.wallPushSpeed = 0.1f; }},
        {"guardAfterHitCount", [](LCharacter& f) { f.guardAfterHitCount = 30; }},
        {"owned effect 11", [](LCharacter& f) { f.ownedEffects[11] = 9; }},
        {"owned effect timer 11", [](LCharacter& f) { f.ownedEffectTimers[11] = 9; }},
        {"owned shot 15", [](LCharacter& f) { f.ownedShots[15] = 9; }},
        {"owned effect list 7", [](LCharacter& f) { f.ownedEffectList[7] = 9; }},
        {"auraHandle", [](LCharacter& f) { f.auraHandle = 9; }},
        {"cpu guardHold", [](LCharacter& f) { f.cpuState.guardHold = 12; }},
        {"cpu reactionChance", [](LCharacter& f) { f.cpuState.reactionChance = 0.5f; }},
        {"cpu flags", [](LCharacter& f) { f.cpuState.flags = 0x10; }},
        {"cpu targetHandle", [](LCharacter& f) { f.cpuState.targetHandle = 9; }},
        {"cpu mode", [](LCharacter& f) { f.cpuState.mode = 3; }},
        {"cpu subState", [](LCharacter& f) { f.cpuState.subState = 2; }},
        {"cpu timers", [](LCharacter& f) { f.cpuState.modeTimer = 60; }},
        {"cpu idleSteps", [](LCharacter& f) { f.cpuState.idleSteps = 4; }},
        {"cpu situation", [](LCharacter& f) { f.cpuState.situation = 0x4000; }},
        {"cpu setShotTargetDy", [](LCharacter& f) { f.cpuState.setShotTargetDy = 1.0f; }},
        {"cpu gap", [](LCharacter& f) { f.cpuState.gap = 0.5f; }},
        {"cpu control summary", [](LCharacter& f) { f.cpuState.controlSummary.contact = 1; }},
        {"fighterTint", [](LCharacter& f) { f.fighterTint[3] = 6.0f / 255.0f; }},
        {"hook removed", [](LCharacter& f) { f.hooks.onTrySpecial = nullptr; }},
        {"partner stage collision",
         [](LCharacter& f) { f.hooks.onStageCollision = &LCharacter::collideWithStageAsPartner; }},
        {"comboUsedMoves (collision share)", [](LCharacter& f) { f.comboUsedMoves[10] = 1; }},
    };
    // The reference stays untouched and supplies the base value. That comparison works because
    // construction is repeatable: two new fighters have the same hash.
    auto reference = std::make_unique<LCharacter>();
    const std::uint64_t base = recordFighterHash(*reference);
    for (const auto& c : changes) {
        // A new fighter per row keeps the changes from adding up, so a failure belongs to the
        // named field alone.
        auto fighter = std::make_unique<LCharacter>();
        c.change(*fighter);
        EXPECT_NE(recordFighterHash(*fighter), base) << c.name;
    }
}

TEST_F(CharacterRecord, HashFeedsReferencesAsWhatTheyStandFor) {
    // Two variables with equal values but different addresses: the hash must follow the pointer
    // and take the 1, since addresses can differ between runs of the same battle.
    const std::int32_t styleA = 1;
    const std::int32_t styleB = 1;
    auto a = std::make_unique<LCharacter>();
    auto b = std::make_unique<LCharacter>();
    a->inputStyleSource = &styleA;
    b->inputStyleSource = &styleB;
    // Two installed hooks with other addresses that do the same job.
    a->hooks.onTrySpecial = [](LCharacter*) { return true; };
    // The two lambdas give opposite answers and still have to hash alike, so neither the address
    // nor the behaviour of this hook is fed in. An empty slot does count, as the "hook removed"
    // row above shows.
    b->hooks.onTrySpecial = [](LCharacter*) { return false; };
    RRef<LSsLayer> layer(new LSsLayer(1, 180, nullptr, nullptr));
    // Just one of the fighters gets a layer and a changed colour channel. Equal hashes therefore
    // show that neither of these fields is part of the fighter's state hash.
    a->cutInLayer = layer;
    a->colour[3] = 0.5f;
    EXPECT_EQ(recordFighterHash(*a), recordFighterHash(*b));
    // A missing source must differ from a source holding 1, so the null case is fed in as
    // something of its own.
    b->inputStyleSource = nullptr;
    EXPECT_NE(recordFighterHash(*a), recordFighterHash(*b));
}

// This fixture supplies the object manager needed for a whole battle. It does not install the
// construction entry, so the test does that itself.
class CharacterRecordBattle : public BattleTest {};

TEST_F(CharacterRecordBattle, BattleHashTakesTheFighterStateOfEveryFighter) {
    // Installed before the fighters are created, because the entry runs while they are
    // constructed.
    RecordConstructionInstalled installed;
    // Hashes the whole battle from a new hasher, so calls can be compared with each other and with
    // the first value.
    const auto battleHash = [this] {
        StateHasher hasher;
        return hashBattleState(hasher, &objects());
    };
    // Two fighters are needed to show that the battle hash goes on past the first one. A handle of
    // 0 would mean that none was created.
    const std::uint32_t first = objects().create(OBJTYPE_CHARACTER, "0:a", 0, 0, 0, 0, 0, 0, 0);
    const std::uint32_t second = objects().create(OBJTYPE_CHARACTER, "1:b", 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const std::uint64_t before = battleHash();
    // The vitals are hashed with the LHit part, beside the fighter's own state.
    LCharacter* vitals = LObject::asCharacter(objectFromHandle(second));
    ASSERT_NE(vitals, nullptr);
    vitals->gauge2 = 1000;
    EXPECT_NE(battleHash(), before);
    // Putting the gauge back must also bring back the first hash. This confirms that 0 was the
    // constructed value and that the loop below starts from the same state.
    vitals->gauge2 = 0;
    ASSERT_EQ(battleHash(), before);
    for (const std::uint32_t handle : {first, second}) {
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        ASSERT_NE(fighter, nullptr);
        // The old entry is saved and written back after the check, so the second fighter is tested
        // against an unchanged first one and a difference can come from one fighter alone.
        const std::uint32_t saved = fighter->commandInput.history[60].held;
        fighter->commandInput.history[60].held = 0x4000;
        EXPECT_NE(battleHash(), before) << "fighter " << handle;
        fighter->commandInput.history[60].held = saved;
        EXPECT_EQ(battleHash(), before);
    }
}

} // namespace
