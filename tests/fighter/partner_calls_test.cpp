// The partner call and the partner's actions: which call the caller's action, buttons and
// gauge 2 make (or refuse), where the partner drops in, and the partner's way from its arrival
// through its attack and exit jump back off the stage.
#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/stage_bounds.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/spawn_recorder.h"

namespace partner_calls_tests {

namespace {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
using fighter_phase_fixture::sideInput;

// The same id is used to load the partner's data and to spawn it, so the two calls have to agree.
constexpr std::int32_t PARTNER_CHARACTER = 10;
// These bits are written straight into commandInput.pressed. They are not device words: a press
// sent through the side's input needs DEV_B4, which the button mapping translates.
constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
constexpr std::uint32_t B4 = CommandInput::BUTTON_4;
// Button 4's device word by the default mapping.
constexpr std::uint32_t DEV_B4 = 0x04;
// Set for the caller in every case, so the outcome cannot depend on the upper four bits being
// clear. The two flags below have to lie outside this mask, or the cases without them would be the
// same as the cases with them.
constexpr std::uint8_t HIGH_HIT_STATE = 0xf0;
constexpr std::uint8_t SPECIAL_LANDED = LCharacter::HIT_STATE_SPECIAL_LANDED;
constexpr std::uint8_t TOOK_FINISHER = LCharacter::HIT_STATE_TOOK_FINISHER;

// The motions the partner plays, with lengths that make each phase take steps: the stands,
// the fall and the landing of the entry, and the exit jump with its leave.
FighterFixtureDesc partnerMotions() {
    // The main fighters are spawned with this set too, so one description covers the stands of all
    // three.
    FighterFixtureDesc desc;
    desc.motions = {
        fighter_fixture::boxedMotion(110, 4, true, 0x0003),
        fighter_fixture::boxedMotion(720, 4, true, 0x0003),
        fighter_fixture::boxedMotion(740, 4, true),
        fighter_fixture::boxedMotion(750, 3, false),
        fighter_fixture::boxedMotion(7030, 3, false),
        fighter_fixture::boxedMotion(710, 3, false),
    };
    return desc;
}

// A start or update hook of a partner attack that keeps the partner in its attack action.
bool stayInAttack(LCharacter*) {
    // A false result leaves the partner in its attack action. The default attack hook returns true
    // and moves on to the exit jump at once, which would make the attack action hard to observe.
    return false;
}

// The tests work on two levels. Some write the caller's and partner's fields and call a single
// method or hook, so that nothing else moves in between; others run whole steps and watch the
// partner go from arrival (305 or 306) through its attack (307 to 311) to the exit jump 314 and
// back to standing at x = -30. spawnTeam comes first, and resetPartner and setCaller then set up
// each case.
class PartnerCallTest : public FighterPhaseTest {
protected:
    // The two main fighters facing each other, neither starting anything by itself, and side
    // 0's partner standing off the stage.
    void spawnTeam() {
        // The partner's data is loaded before the partner is spawned from it.
        load(1, PARTNER_CHARACTER, partnerMotions());
        spawnPair(partnerMotions());
        // Without an input slot or a controller, the partner moves only when a call or its own
        // action makes it.
        partner = spawnCharacter(LCharacter::KIND_PARTNER, false, 0, PARTNER_CHARACTER, 0,
                                 LCharacter::INPUT_SLOT_NONE, LCharacter::CONTROL_NONE, nullptr,
                                 nullptr, 1);
        ASSERT_TRUE(partner);
        holdAction(*first);
        holdAction(*second);
        step();
        ASSERT_EQ(partner->actionId, 1);
    }

    // Puts the partner back standing off the stage, out of any call.
    void resetPartner(std::uint16_t action) {
        // Standing comes first because the lines below overwrite what it sets. The action is then
        // written as a bare number, so the entry code of that action does not run.
        partner->enterStandAsPartner();
        partner->actionId = action;
        partner->position = Vec3{-30.0f, 0.0f, 0.0f};
        // With the links zeroed, a later match with the caller's or opponent's handle proves that
        // the call under test wrote them.
        partner->mainFighter = 0;
        partner->partnerTarget = 0;
        partner->partnerVariant = 0;
        partner->partnerMode = 0;
    }

    // The caller in action with only these buttons pressed in this step.
    void setCaller(std::uint16_t action, std::uint32_t buttons, std::int16_t gauge2,
                   std::uint8_t hitState, std::int16_t moveTimer) {
        first->actionId = action;
        // The reset drops presses left from the previous case, so the buttons below are the
        // complete input.
        first->commandInput.reset();
        first->commandInput.pressed = buttons;
        first->gauge2 = gauge2;
        first->hitStateFlags = static_cast<std::uint8_t>(HIGH_HIT_STATE | hitState);
        first->moveTimer = moveTimer;
        // These values are markers: a call that ends the super counters turns 40 and 20 into -1
        // and 0, and one that clears a landed byte turns 1 into 0. Anything else must leave them
        // as set here.
        first->superFrames = 40;
        first->superPauseFrames = 20;
        first->hitLandedFlags[0] = 1;
        first->hitLandedFlags[1] = 1;
        first->rescueCallFlag = 0;
    }

    // The text must match the recorder's format exactly. A fighter with handle 7 and 30 frames
    // gives "requestSlowMotion(7,30,0.5)".
    std::string slowMotionCall(const LCharacter& fighter, int frames) const {
        return "requestSlowMotion(" + std::to_string(fighter.handle) + "," +
               std::to_string(frames) + ",0.5)";
    }

    // Steps until the partner leaves the action it is in (at most limit steps); the partner's
    // action afterwards.
    std::uint16_t stepOutOf(std::uint16_t action, int limit) {
        // The limit keeps a partner that never leaves from hanging the test. In that case the same
        // action comes back and the caller's comparison fails. No step runs if the partner is
        // already in another action.
        for (int i = 0; i < limit && partner->actionId == action; ++i)
            step();
        return partner->actionId;
    }

    LCharacter* partner = nullptr;
};

// What a call should leave: no call (partner action 0), or the partner's arrival action and
// variant, with the caller's gauge 2 after it.
struct CallCase {
    const char* name;
    std::uint16_t action;
    std::uint32_t buttons;
    std::int16_t gauge2;
    // Added to HIGH_HIT_STATE by setCaller, so 0 here does not mean that the caller's flags are
    // zero.
    std::uint8_t hitState = 0;
    // Matters to the follow-up of a landed special, which is refused once the timer is 0.
    std::int16_t moveTimer = 0;
    std::uint16_t partnerAction = 1; // the partner's action before the call
    std::uint16_t arrival = 0;       // 305 or 306; 0: no call
    std::uint8_t variant = 0;
    // For a refused call this must repeat gauge2, since a refusal costs nothing. Otherwise it is
    // gauge2 less the price of the variant: 1000, 2000, 3000 and 4000 for variants 0 to 3.
    std::int16_t gauge2After = 0;
};

// The method is called directly with no step in between, so the partner's action right after it is
// the arrival action and the gauge shows the bare price. For example, a standing caller with 2500
// who presses 2 and 4 gets variant 1 and keeps 2500 - 2000 = 500.
TEST_F(PartnerCallTest, TheCallersActionButtonsAndGaugePickTheVariantOrRefuse) {
    spawnTeam();
    // The order in which the calls are tried shows in the third-button cases. With 2500, buttons 3
    // and 4 cannot pay 3000 for variant 2, so button 4 alone counts and variant 0 leaves 1500. In
    // guard stun there is no such step down: a rescue that cannot be paid ends the attempt.
    const CallCase cases[] = {
        {"attack 40, button 4 with 1500: too little", 40, B4, 1500, 0, 0, 1, 0, 0, 1500},
        {"attack 40, button 4 with 2000: variant 1", 40, B4, 2000, 0, 0, 1, 305, 1, 0},
        {"stand, buttons 2 and 4 with 2500: the pair's variant 1", 1, B2 | B4, 2500, 0, 0, 1, 305,
         1, 500},
        {"stand, buttons 3 and 4 with 2500: the pair falls through to variant 0", 1, B3 | B4, 2500,
         0, 0, 1, 305, 0, 1500},
        {"stand, buttons 3 and 4 with 3000: the pair's variant 2", 1, B3 | B4, 3000, 0, 0, 1, 305,
         2, 0},
        {"stand, button 4 with 1000: variant 0", 1, B4, 1000, 0, 0, 1, 305, 0, 0},
        {"stand, button 2 alone", 1, B2, 4000, 0, 0, 1, 0, 0, 4000},
        {"landing 13, button 4: variant 0", 13, B4, 1000, 0, 0, 1, 305, 0, 0},
        {"charged attack 34, button 4 alone calls nothing", 34, B4, 4000, 0, 0, 1, 0, 0, 4000},
        {"charged attack 34, buttons 2 and 4: variant 1", 34, B2 | B4, 2000, 0, 0, 1, 305, 1, 0},
        {"action 100, button 4 with 3000: variant 2", 100, B4, 3000, 0, 0, 1, 305, 2, 0},
        {"action 100, button 4 with 2999", 100, B4, 2999, 0, 0, 1, 0, 0, 2999},
        {"grab 254, button 4 alone calls nothing", 254, B4, 4000, 0, 0, 1, 0, 0, 4000},
        {"grab 254, buttons 3 and 4: variant 2", 254, B3 | B4, 3000, 0, 0, 1, 305, 2, 0},
        {"partner still attacking in 310", 1, B4, 4000, 0, 0, 310, 0, 0, 4000},
        {"partner in a hit reaction 290", 1, B4, 4000, 0, 0, 290, 0, 0, 4000},
        {"partner in the end state 304", 1, B4, 4000, 0, 0, 304, 0, 0, 4000},
        {"partner landing in 13", 1, B4, 4000, 0, 0, 13, 0, 0, 4000},
        {"partner in 271 is free", 1, B4, 1000, 0, 0, 271, 305, 0, 0},
        {"rescue from guard stun 269 with 3000", 269, B4, 3000, 0, 0, 1, 306, 2, 0},
        {"rescue from hit stun 280 with 4000", 280, B4, 4000, 0, 0, 1, 306, 2, 1000},
        {"guard stun 269 with 2999: no neutral call instead", 269, B4, 2999, 0, 0, 1, 0, 0, 2999},
        {"guard stun 269, buttons 2 and 4: no pair call either", 269, B2 | B4, 2500, 0, 0, 1, 0, 0,
         2500},
        {"landed special 200 running, 4000: variant 3", 200, B4, 4000, SPECIAL_LANDED, 5, 1, 305, 3,
         0},
        {"special 200 that has not landed", 200, B4, 4000, 0, 5, 1, 0, 0, 4000},
        {"landed special 200 with its timer at 0", 200, B4, 4000, SPECIAL_LANDED, 0, 1, 0, 0, 4000},
        {"landed special 200 with 3999", 200, B4, 3999, SPECIAL_LANDED, 5, 1, 0, 0, 3999},
        {"special 200 not landed, buttons 2 and 4: no pair call", 200, B2 | B4, 4000, 0, 5, 1, 0, 0,
         4000},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartner(c.partnerAction);
        setCaller(c.action, c.buttons, c.gauge2, c.hitState, c.moveTimer);
        // The log spans the whole test, so it is emptied to hold this case's requests alone.
        mode->calls.clear();
        const bool called = LCharacter::tryPartnerCall(first);
        EXPECT_EQ(called, c.arrival != 0);
        EXPECT_EQ(first->gauge2, c.gauge2After);
        // A refusal must leave the partner in the very action it was in, busy or not.
        EXPECT_EQ(partner->actionId, c.arrival != 0 ? c.arrival : c.partnerAction);
        // The arrival action tells a rescue from an ordinary call of variant 2, as both give the
        // partner the same variant.
        const bool rescue = c.arrival == 306;
        const bool followUp = called && c.variant == 3;
        EXPECT_EQ(first->rescueCallFlag, rescue ? 1 : 0);
        EXPECT_EQ(mode->calls, rescue ? std::vector<std::string>{slowMotionCall(*first, 30)}
                                      : std::vector<std::string>{});
        // Every call but the follow-up clears the second landed byte; the follow-up ends the
        // caller's super counters instead.
        EXPECT_EQ(first->hitLandedFlags[1], called && !followUp ? 0 : 1);
        EXPECT_EQ(first->hitLandedFlags[0], 1);
        EXPECT_EQ(first->superFrames, followUp ? -1 : 40);
        EXPECT_EQ(first->superPauseFrames, followUp ? 0 : 20);
        // The links are not checked after a refusal, because a refused call may still have written
        // them: see ABusyPartnerStillLearnsItsCaller.
        if (!called)
            continue;
        EXPECT_EQ(partner->partnerVariant, c.variant);
        EXPECT_EQ(partner->partnerMode, c.variant);
        EXPECT_EQ(partner->mainFighter, first->handle);
        EXPECT_EQ(partner->partnerTarget, second->handle);
    }
}

// The links to the caller and the opponent are written before the partner's action is found to be
// busy. A call that returns false is therefore not free of effects, and code that reads
// mainFighter cannot take it as proof of a successful call.
TEST_F(PartnerCallTest, ABusyPartnerStillLearnsItsCaller) {
    spawnTeam();
    resetPartner(310);
    setCaller(1, B4, 4000, 0, 0);
    EXPECT_FALSE(LCharacter::tryPartnerCall(first));
    EXPECT_EQ(partner->mainFighter, first->handle);
    EXPECT_EQ(partner->partnerTarget, second->handle);
    EXPECT_EQ(partner->actionId, 310);
}

// Every case has just enough gauge for variant 0, so the opponent's state or the hit taken is what
// decides. The finishing hit blocks only while the caller has an opponent: with the handle at 0
// the same flag lets the call through.
TEST_F(PartnerCallTest, AThrowingOrAttackingOpponentOrAFinishingHitTakenBlocksEveryCall) {
    spawnTeam();
    // Kept so that the free cases can use the opponent's real standing motion and the test can put
    // it back at the end.
    const std::uint16_t opponentMotion = second->motionId;
    const struct {
        const char* name;
        std::uint16_t opponentMotion;
        std::uint8_t opponentCounter;
        std::uint8_t callerHitState;
        bool opponent;
        bool called;
    } cases[] = {
        {"free opponent", opponentMotion, 0, 0, true, true},
        {"opponent throwing in motion 1520", 1520, 0, 0, true, false},
        {"opponent with its attack chain open", opponentMotion, 0x40, 0, true, false},
        {"caller took a finishing hit", opponentMotion, 0, TOOK_FINISHER, true, false},
        {"caller took a finishing hit without an opponent", opponentMotion, 0, TOOK_FINISHER, false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartner(1);
        setCaller(1, B4, 1000, c.callerHitState, 0);
        second->motionId = c.opponentMotion;
        second->counterFlags = c.opponentCounter;
        // A zero handle stands for having no opponent. It is written in every case, so a case
        // without one does not affect the next.
        first->opponentHandle = c.opponent ? second->handle : 0;
        EXPECT_EQ(LCharacter::tryPartnerCall(first), c.called);
        EXPECT_EQ(first->gauge2, c.called ? 0 : 1000);
    }
    second->motionId = opponentMotion;
    second->counterFlags = 0;
    first->opponentHandle = second->handle;
}

// The partner's data is loaded but no partner is spawned, so the refusal comes from the missing
// fighter and not from missing data. The gauge must stay untouched even though 4000 would pay for
// any variant.
TEST_F(PartnerCallTest, NoSidePartnerNoCall) {
    load(1, PARTNER_CHARACTER, partnerMotions());
    spawnPair(partnerMotions());
    holdAction(*first);
    holdAction(*second);
    step();
    setCaller(1, B4, 4000, 0, 0);
    EXPECT_FALSE(LCharacter::tryPartnerCall(first));
    EXPECT_EQ(first->gauge2, 4000);
}

// Both entries are called directly and checked before any step. They share everything but the hit
// state: an ordinary arrival can still be hit, while a rescue clears all three bits of 0x70.
TEST_F(PartnerCallTest, TheArrivingPartnerIsUnkillableUnpushableAndUnthrowable) {
    spawnTeam();
    const struct {
        const char* name;
        bool rescue;
        std::uint16_t action;
        std::uint8_t variant;
        std::uint8_t hitState; // of bits 0x10, 0x20 and 0x40
    } cases[] = {
        {"a call's arrival", false, 305, 1, LCharacter::HIT_STATE_HITTABLE},
        {"a rescue's arrival", true, 306, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartner(1);
        // The partner starts in the opposite of what is expected: low hp, grounded, pushable and
        // with all three bits set. Each check below then shows a change made by the entry.
        partner->hp = 10;
        partner->contactFlags |= LMove::CONTACT_GROUNDED;
        partner->throwHoldFlags |= LCharacter::PUSHABLE;
        partner->hitStateFlags |= 0x70;
        if (c.rescue)
            partner->enterPartnerArriveAssist(*first);
        else
            partner->enterPartnerArrive(*first, c.variant, c.variant);
        EXPECT_EQ(partner->actionId, c.action);
        EXPECT_EQ(partner->prevActionId, 1);
        // The largest value of a signed 16-bit number. The recovery limit and the maximum are
        // raised along with hp, so the three stay consistent.
        EXPECT_EQ(partner->hp, 32767);
        EXPECT_EQ(partner->hpRecoverLimit, 32767);
        EXPECT_EQ(partner->hpMax, 32767);
        EXPECT_EQ(partner->throwHoldFlags & LCharacter::PUSHABLE, 0);
        EXPECT_EQ(partner->hitStateFlags & 0x70, c.hitState);
        EXPECT_EQ(partner->partnerVariant, c.variant);
        EXPECT_EQ(partner->partnerMode, c.variant);
        EXPECT_EQ(partner->mainFighter, first->handle);
        EXPECT_EQ(partner->partnerTarget, second->handle);
        // The entry hook has put it in the air, falling toward the caller.
        EXPECT_EQ(partner->motionId, 740);
        EXPECT_EQ(partner->contactFlags & LMove::CONTACT_GROUNDED, 0);
        EXPECT_FLOAT_EQ(partner->position.y, 2.0f);
    }
}

TEST_F(PartnerCallTest, TheEntryDropsInBehindTheCallerAndLandsInsideTheWalls) {
    spawnTeam();
    const float right = stageBounds.rightWall;
    const float left = stageBounds.leftWall;
    const struct {
        const char* name;
        float callerX;
        bool callerLeft;
        std::uint8_t mode;
        float x; // where the entry aims
        // Start minus landing point. It is negative for a caller facing right, because the partner
        // comes from behind.
        float offset;
    } cases[] = {
        {"0.5 from the right limit facing right", right - 0.5f, false, 1,
         right - 0.20000005f - 1.0f, -3.4f},
        {"0.5 from the left limit facing left", left + 0.5f, true, 1, left + 0.20000005f + 1.0f,
         3.4f},
        {"mode 0 facing right lands 0.4 ahead", 0.0f, false, 0, 0.4f, -3.4f},
        {"mode 0 facing left lands 0.4 ahead", 0.0f, true, 0, -0.4f, 3.4f},
        {"mode 2 lands at the caller", 1.0f, false, 2, 1.0f, -3.4f},
        {"mode 0 ahead of a caller near the right limit stays inside", right - 1.3f, false, 0,
         right - 0.20000005f - 1.0f, -3.4f},
    };
    // In the last case the caller stands at right - 1.3. Landing 0.4 ahead would be right - 0.9,
    // which is past the limit of right - 1.2, so the limit is used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartner(1);
        first->position.x = c.callerX;
        first->setFacingAll(c.callerLeft);
        // The starting flags are the reverse of the expected result in all seven bits: 0x60 must
        // become 0x1f for left and 0x7f must become 0x00 for right. A bit the entry failed to
        // write would show.
        partner->facingFlags = c.callerLeft ? 0x60 : 0x7f;
        partner->enterPartnerArrive(*first, c.mode, c.mode);
        EXPECT_FLOAT_EQ(partner->position.x, c.x + c.offset);
        EXPECT_FLOAT_EQ(partner->position.y, 2.0f);
        EXPECT_FLOAT_EQ(partner->position.z, 0.0f);
        // The sign is turned round because the partner flies back across its offset: -3.4 gives
        // +0.2125 a step.
        EXPECT_FLOAT_EQ(partner->velocity.x, -c.offset / 16.0f);
        EXPECT_FLOAT_EQ(partner->velocity.y, -0.125f);
        EXPECT_FLOAT_EQ(partner->velocity.z, 0.0f);
        EXPECT_EQ(partner->facingFlags & 0x7f, c.callerLeft ? 0x1f : 0x00);
    }
    // The case the walls were made for: the partner starts 1.20000005 + 3.4 inside the right
    // limit.
    resetPartner(1);
    first->position.x = right - 0.5f;
    first->setFacingAll(false);
    partner->enterPartnerArrive(*first, 1, 1);
    // Written out as a sum instead of through the table: 1.2 for the limit plus 3.4 for the run-up
    // puts the start about 4.6 inside the wall.
    EXPECT_FLOAT_EQ(partner->position.x, right - 1.20000005f - 3.4f);
}

// The full path through real steps: a device press, the caller's hook, the arrival, the default
// attack and the exit. Unlike the tests above, nothing here calls tryPartnerCall by hand until the
// last check.
TEST_F(PartnerCallTest, AButtonFourPressInTheStandBringsThePartnerInAndOutAgain) {
    spawnTeam();
    // The fighter has to have this hook set for a press to lead to a call during its own step.
    first->hooks.onTryPartnerCall = &LCharacter::tryPartnerCall;
    first->gauge2 = 1000;
    const float callerX = first->position.x;
    // Created after the team is in place, so the list compared below holds just what the call
    // itself spawns.
    SpawnRecorder spawns;
    sideInput(0).hold(DEV_B4, 1);
    // The press reaches the fighter a step late.
    steps(2);
    ASSERT_EQ(partner->actionId, 305);
    EXPECT_EQ(first->gauge2, 0);
    EXPECT_EQ(first->actionId, 1);
    ASSERT_EQ(spawns.texts(), std::vector<std::string>{"effectAt(49)"});
    EXPECT_FLOAT_EQ(spawns.spawns()[0].effect.position.x, callerX);

    // It falls 2 at 0.125 a step, lands at the caller's x + 0.4 and plays its landing; then its
    // default attack jumps straight back out.
    std::vector<std::uint16_t> motions;
    bool landed = false;
    // The 16 steps of falling and the 3-frame landing fit well inside 40 steps. The limit ends the
    // loop if the arrival never finishes.
    for (int i = 0; i < 40 && partner->actionId == 305; ++i) {
        step();
        // The flag restricts the checks to the first step in the landing motion, the moment of
        // touching down.
        if (partner->motionId == 750 && !landed) {
            landed = true;
            EXPECT_FLOAT_EQ(partner->position.y, 0.0f);
            // The position is the sum of many small moves, so it gets a tolerance, while the
            // height must be the ground's.
            EXPECT_NEAR(partner->position.x, callerX + 0.4f, 1e-4f);
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(partner->actionId, 314);
    EXPECT_EQ(partner->motionId, 7030);
    EXPECT_EQ(partner->hitStateFlags & 0x60, LCharacter::HIT_STATE_HITTABLE);

    // The exit jump ends, the partner turns untouchable, waits three steps past its leave
    // motion, rises backwards and is parked off side 0 standing.
    bool untouchable = false;
    for (int i = 0; i < 200 && partner->actionId == 314; ++i) {
        step();
        // Written again on every step in the leave motion, so the value left after the loop is
        // that of the last such step.
        if (partner->motionId == 710)
            untouchable = (partner->hitStateFlags & LCharacter::HIT_STATE_HITTABLE) == 0;
    }
    EXPECT_TRUE(untouchable);
    EXPECT_EQ(partner->actionId, 1);
    EXPECT_EQ(partner->motionId, 720);
    EXPECT_FLOAT_EQ(partner->position.x, -30.0f);
    EXPECT_FLOAT_EQ(partner->position.y, 0.0f);
    EXPECT_FLOAT_EQ(partner->position.z, 0.0f);

    // Free again: the next call finds it.
    resetPartner(1);
    // Standing in action 1 is what makes the partner callable again. The caller needs a fresh
    // press and 1000 gauge, as the first call used up both.
    setCaller(1, B4, 1000, 0, 0);
    EXPECT_TRUE(LCharacter::tryPartnerCall(first));
}

// The attack follows from the variant and the kind of arrival: 307 + variant for variants 0 to 2,
// 310 for a rescue although its variant is also 2, and 311 for variant 3. The update that ends the
// landing is the one that starts the attack.
TEST_F(PartnerCallTest, TheLandedPartnerStartsItsVariantsAttack) {
    spawnTeam();
    const struct {
        const char* name;
        bool rescue;
        std::uint8_t variant;
        std::uint16_t attack;
        int flashes; // effect 49 at the caller on the first frame
    } cases[] = {
        {"variant 0", false, 0, 307, 1},
        {"variant 1", false, 1, 308, 1},
        {"variant 2", false, 2, 309, 2},
        {"variant 2 of a rescue", true, 2, 310, 2},
        {"variant 3 with the cut-in", false, 3, 311, 0},
    };
    FighterHookBlock& hooks = partner->hooks;
    // With both the start and the update hooks replaced, the partner stays in the attack it was
    // given, and the test can read the action long after the landing.
    for (FighterTestHook* slot : {&hooks.onPartnerAttack1Start, &hooks.onPartnerAttack1Update,
                                  &hooks.onPartnerAttack2Start, &hooks.onPartnerAttack2Update,
                                  &hooks.onPartnerAttack3Start, &hooks.onPartnerAttack3Update,
                                  &hooks.onPartnerAttack4Start, &hooks.onPartnerAttack4Update})
        *slot = &stayInAttack;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartner(1);
        // One step of plain standing comes before the recorders are looked at, so what it causes
        // is not counted for the arrival.
        step();
        mode->calls.clear();
        SpawnRecorder spawns;
        if (c.rescue)
            partner->enterPartnerArriveAssist(*first);
        else
            partner->enterPartnerArrive(*first, c.variant, c.variant);
        const std::uint16_t arrival = partner->actionId;
        step();
        // The vector holds the same text once per expected flash. It is empty for variant 3, which
        // must spawn nothing here.
        EXPECT_EQ(spawns.texts(), std::vector<std::string>(c.flashes, "effectAt(49)"));
        // Read after the arrival's first step, so a stop begun on that step is already in the base
        // value and the difference below belongs to the cut-in.
        const std::int16_t waitBefore = partner->hitStopCount2;
        const std::int16_t opponentBefore = second->hitStopCount;
        EXPECT_EQ(stepOutOf(arrival, 60), c.attack);
        const bool cutIn = c.variant == 3;
        EXPECT_EQ(mode->count("showPairCutIn"), cutIn ? 1 : 0);
        if (cutIn) {
            const std::string cutInCall = "showPairCutIn(" + std::to_string(partner->handle) + ")";
            // A search rather than a comparison of the whole log, since other requests may be
            // recorded during the arrival.
            EXPECT_NE(std::find(mode->calls.begin(), mode->calls.end(), cutInCall),
                      mode->calls.end());
            // The partner waits out the cut-in with everyone else.
            EXPECT_GE(partner->hitStopCount2, waitBefore + 50 - 1);
            // The cut-in adds 50 steps of stop. One may already have been counted down by the time
            // it is read, so 49 is enough.
            EXPECT_GE(second->hitStopCount, opponentBefore + 50 - 1);
        }
        // Let any stop run out before the next case.
        steps(60);
        // Sixty steps outlast the 50-step stop, so the partner has been free to act and is still
        // in its attack.
        EXPECT_EQ(partner->actionId, c.attack);
    }
}

// Both cases use variant 2, so the freeze must come from the kind of arrival. It is set during the
// arrival's first step, not by the entry call itself.
TEST_F(PartnerCallTest, ARescueInModeTwoFreezesTheStageForSixteenSteps) {
    spawnTeam();
    const struct {
        const char* name;
        bool rescue;
        bool freezes;
    } cases[] = {{"rescue", true, true}, {"call of variant 2", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPartner(1);
        // Longer than the 16-step freeze, so nothing of an earlier case is left. The assertion
        // below confirms it before the new arrival starts.
        steps(20);
        ASSERT_LE(second->hitStopCount, 0);
        if (c.rescue)
            partner->enterPartnerArriveAssist(*first);
        else
            partner->enterPartnerArrive(*first, 2, 2);
        step();
        if (c.freezes)
            EXPECT_GE(second->hitStopCount, 14);
        else
            EXPECT_LE(second->hitStopCount, 0);
    }
}

// A partner coming out of a hit reaction does not stand up on the stage: enterStand sends it to
// action 313, whose leave motion and rise end off the stage. Main-fighter code that expects action
// 1 after enterStand cannot assume it for a partner.
TEST_F(PartnerCallTest, AKnockedDownPartnerLeavesThroughTheLeaveAction) {
    spawnTeam();
    resetPartner(1);
    // On the stage and away from -30, so the position checked at the end can only come from the
    // parking.
    partner->position = Vec3{2.0f, 0.0f, 0.0f};
    partner->actionId = 290;
    partner->enterStand();
    ASSERT_EQ(partner->actionId, 313);
    EXPECT_EQ(partner->motionId, 710);
    EXPECT_EQ(stepOutOf(313, 200), 1);
    EXPECT_EQ(partner->motionId, 720);
    EXPECT_FLOAT_EQ(partner->position.x, -30.0f);
    EXPECT_FLOAT_EQ(partner->position.y, 0.0f);
}

// The hook is called directly, once per case. It moves the partner by its velocity first and
// compares the height with 4 afterwards: 3.95 + 0.08 = 4.03 is gone, 3.9 + 0.08 = 3.98 is not yet.
// Sides 0 and 1 are parked at -30 and 30; any other side reports being gone but stays where the
// move took it.
TEST_F(PartnerCallTest, TheLeaveHookRisesBackwardsAndParksBySide) {
    spawnTeam();
    const struct {
        const char* name;
        std::uint8_t side;
        bool facingLeft;
        float startY;
        bool gone;
        Vec3 after;
    } cases[] = {
        {"side 0 above 4", 0, false, 3.95f, true, Vec3{-30.0f, 0.0f, 0.0f}},
        {"side 1 above 4", 1, true, 3.95f, true, Vec3{30.0f, 0.0f, 0.0f}},
        {"another side keeps its place", 2, false, 3.95f, true, Vec3{1.9f, 4.03f, 0.5f}},
        {"not above 4 yet", 0, false, 3.9f, false, Vec3{1.9f, 3.98f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        partner->side = c.side;
        // Motion 720 puts the hook in its rising phase. In motion 710 it would still wait for the
        // motion's end.
        partner->motionId = 720;
        partner->position = Vec3{2.0f, c.startY, 0.5f};
        partner->velocity = Vec3{-0.1f, 0.08f, 0.0f};
        EXPECT_EQ(LCharacter::defaultPartnerLeave(partner), c.gone);
        EXPECT_NEAR(partner->position.x, c.after.x, 1e-5f);
        EXPECT_NEAR(partner->position.y, c.after.y, 1e-5f);
        EXPECT_NEAR(partner->position.z, c.after.z, 1e-5f);
        // The vertical speed is cleared on the call that reports the partner gone, so the parked
        // partner does not keep rising.
        EXPECT_FLOAT_EQ(partner->velocity.y, c.gone ? 0.0f : 0.08f);
    }
    // The loop left another side in the partner, so the real one is restored before the second
    // half.
    partner->side = 0;

    // The leave motion first plays to its end; then the rise goes away from the facing.
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        partner->setFacingAll(left);
        partner->motionId = 710;
        partner->velocity = Vec3{};
        // The end-of-motion mark is set by hand. While it is 0 the hook does nothing visible; with
        // 1 it starts the rise, still returning false because the partner has not left yet.
        partner->frameEvents.endPassed = 0;
        EXPECT_FALSE(LCharacter::defaultPartnerLeave(partner));
        EXPECT_EQ(partner->motionId, 710);
        partner->frameEvents.endPassed = 1;
        EXPECT_FALSE(LCharacter::defaultPartnerLeave(partner));
        EXPECT_EQ(partner->motionId, 720);
        // Away from the facing means to the right for a partner facing left, hence the positive
        // speed.
        EXPECT_FLOAT_EQ(partner->velocity.x, left ? 0.1f : -0.1f);
        EXPECT_FLOAT_EQ(partner->velocity.y, 0.08f);
    }
}

// The default attack does not attack: it returns true and has already moved the partner to the
// exit jump. The flags set beforehand show that it also lifts the partner off the ground and makes
// it unpushable.
TEST_F(PartnerCallTest, TheDefaultAttackAndFallbackHooks) {
    spawnTeam();
    resetPartner(307);
    partner->throwHoldFlags |= LCharacter::PUSHABLE;
    partner->contactFlags |= LMove::CONTACT_GROUNDED;
    EXPECT_TRUE(LCharacter::defaultPartnerAttack(partner));
    EXPECT_EQ(partner->actionId, 314);
    EXPECT_EQ(partner->prevActionId, 307);
    EXPECT_EQ(partner->motionId, 7030);
    EXPECT_EQ(partner->actionStep, 0);
    EXPECT_EQ(partner->throwHoldFlags & LCharacter::PUSHABLE, 0);
    EXPECT_EQ(partner->contactFlags & LMove::CONTACT_GROUNDED, 0);
    EXPECT_EQ(partner->hitStateFlags & 0x60, LCharacter::HIT_STATE_HITTABLE);

    // The fallback swaps the motion for the leave motion but keeps the action, so the partner goes
    // on leaving within 314.
    LCharacter::defaultPartnerFallbackStart(partner);
    EXPECT_EQ(partner->motionId, 710);
    EXPECT_EQ(partner->actionId, 314);
}

} // namespace

} // namespace partner_calls_tests
