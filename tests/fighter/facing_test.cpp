// Motion commands across a turn: entries of the old facing mirrored, absolute dashes not,
// consumed commands, the charge states swapped on the ground and kept in the air, the state
// index above the last, and the facing bits themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"
#include "tests/fighter/motion_script_fixture.h"

namespace facing_tests {

// A fighter whose command check watches the common commands, the forward and backward
// quarter circles with button 1 (8, 16) and the back-to-forward charges with button 1 (52, 56),
// as a character unit would.
class FacingRig {
public:
    FacingRig() : fighter(std::make_unique<LCharacter>()), m_feeder(fighter->commandInput) {}

    // One step of input entered under the facing; a facing change also turns the input side,
    // while airborne keeps bit 0x20 set on the step.
    void step(const std::string& script, bool left, bool airborne = false) {
        for (const motion_script::ScriptStep& s : motion_script::parseScript(script)) {
            fighter->facingFlags = static_cast<std::uint8_t>(
                (fighter->facingFlags &
                 ~(LCharacter::FACING_LEFT | 0x04 | LCharacter::FACING_INPUT_LEFT)) |
                (left ? LCharacter::FACING_LEFT | 0x04 | LCharacter::FACING_INPUT_LEFT : 0));
            if (airborne)
                fighter->facingFlags |= LCharacter::FACING_AIRBORNE;
            m_feeder.step(s, left);
            fighter->updateFacingFlags();
            LCharacter::matchCommonCommands(fighter.get());
            CommandInput& input = fighter->commandInput;
            matchMotionCommand(input, fighter->characterMatchState(8), MOTION_D_DR_R_1);
            matchMotionCommand(input, fighter->characterMatchState(16), MOTION_D_DL_L_1);
            matchMotionCommand(input, fighter->characterMatchState(52), MOTION_CHARGE_L_R_1);
            matchMotionCommand(input, fighter->characterMatchState(56), MOTION_CHARGE_R_L_1);
        }
    }

    MoveCommandRef ref(std::uint8_t right, std::uint8_t left) const {
        return MoveCommandRef{fighter.get(), right, left};
    }

    std::unique_ptr<LCharacter> fighter;

private:
    motion_script::ScriptFeeder m_feeder;
};

class FacingTest : public motion_script::ScriptFighterTest {};

TEST_F(FacingTest, QuarterCircleAcrossATurnMatchesTheForwardVariant) {
    FacingRig rig;
    rig.step("5 2 3", false);
    rig.step("4a", true); // turned: forward is now left
    EXPECT_TRUE(rig.ref(8, 16).isMatched());
    EXPECT_FALSE(rig.ref(16, 8).isMatched());
    EXPECT_EQ(rig.fighter->characterMatchState(16).matched, 1);
}

// Steps before the turn are read mirrored: held codes, entered codes and direction words.
TEST(FacingMirror, EntriesOfTheOldFacingAreMirrored) {
    struct MirrorCase {
        const char* name;
        const MotionCommandStep* table; // read facing left
        const char* beforeTurn;         // entered facing right
        const char* afterTurn;
        bool matches;
    };
    const MirrorCase cases[] = {
        {"held right becomes held left", MOTION_L_D_DL_1, "6 2", "1a", true},
        {"held right read unmirrored", MOTION_R_D_DR_1, "6 2", "1a", false},
        {"entered down-right becomes down-left", MOTION_D_DL_L_1, "2 3", "4a", true},
        {"up bit stays", MOTION_HIGH_JUMP, "2", "8", true},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        CommandInput input;
        MotionMatchState state;
        motion_script::ScriptFeeder feeder(input);
        bool result = false;
        for (const auto& s : motion_script::parseScript(c.beforeTurn)) {
            feeder.step(s, false);
            result = matchMotionCommand(input, state, c.table);
        }
        for (const auto& s : motion_script::parseScript(c.afterTurn)) {
            feeder.step(s, true);
            result = matchMotionCommand(input, state, c.table);
        }
        EXPECT_EQ(result, c.matches);
    }
}

TEST_F(FacingTest, HalfEnteredForwardCommandDoesNotCompleteAsTheBackOneAfterATurn) {
    FacingRig rig;
    rig.step("5 2 3", false);
    rig.step("6a", true); // physically right, which is back after the turn
    EXPECT_FALSE(rig.ref(16, 8).isMatched());
    EXPECT_FALSE(rig.ref(8, 16).isMatched());
}

TEST_F(FacingTest, AbsoluteDashIsNotMirroredAcrossATurn) {
    FacingRig rig;
    rig.step("5 4 5", false);
    rig.step("4", true);
    EXPECT_EQ(rig.fighter->commonMatchState(0).matched, 1); // left dash
    EXPECT_EQ(rig.fighter->commonMatchState(1).matched, 0);
}

TEST_F(FacingTest, ConsumedCommandCannotMatchAgainFromTheSameInputs) {
    for (const std::uint8_t hitState : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(hitState);
        FacingRig rig;
        FacingRig control;
        rig.fighter->startedInHitState = hitState;
        rig.step("5 2 3 6a", false);
        control.step("5 2 3 6a", false);
        ASSERT_TRUE(rig.ref(8, 16).isMatched());
        rig.ref(8, 16).consume();
        EXPECT_EQ(rig.fighter->reversalMark, hitState);
        const MotionMatchState& state = rig.fighter->characterMatchState(8);
        EXPECT_EQ(state.age, 0);
        EXPECT_FALSE(rig.ref(8, 16).isMatched());
        rig.step("5", false);
        control.step("5", false);
        EXPECT_FALSE(rig.ref(8, 16).isMatched());
        EXPECT_TRUE(control.ref(8, 16).isMatched());
    }
    MoveCommandRef{nullptr, 8, 16}.consume();
    MoveCommandRef{nullptr, 8, 16}.reset();
}

// Holding back (left) then, after the opponent crosses, back (right): the progress moves with it
// on the ground; in the air the states stay where they are and the charge is lost.
TEST_F(FacingTest, BackChargeKeepsItsProgressThroughATurnOnTheGroundOnly) {
    for (const bool airborne : {false, true}) {
        SCOPED_TRACE(airborne);
        FacingRig rig;
        rig.step("5 4x20", false);
        rig.step("6", true, airborne);
        rig.step("6x8", true);
        rig.step("4 4a", true);
        EXPECT_EQ(rig.ref(52, 56).isMatched(), !airborne);
    }
}

TEST_F(FacingTest, SwapHappensOnceAndOnlyWhenTheInputSideChanges) {
    auto fighter = std::make_unique<LCharacter>();
    fighter->setFacingAll(false);
    for (std::uint8_t i = 52; i < 60; ++i)
        fighter->characterMatchState(i) = MotionMatchState{0, 0, i, 0};
    fighter->characterMatchState(92) = MotionMatchState{1, 2, 3, 4};
    fighter->updateFacingFlags();
    EXPECT_EQ(fighter->characterMatchState(52).counter, 52);

    fighter->facingFlags |= LCharacter::FACING_INPUT_LEFT;
    fighter->updateFacingFlags();
    EXPECT_NE(fighter->facingFlags & LCharacter::FACING_CHECKED_LEFT, 0);
    for (std::uint8_t i = 52; i < 56; ++i) {
        EXPECT_EQ(fighter->characterMatchState(i).counter, i + 4);
        EXPECT_EQ(fighter->characterMatchState(static_cast<std::uint8_t>(i + 4)).counter, i);
    }
    EXPECT_EQ(fighter->characterMatchState(92).counter, 3);
    fighter->updateFacingFlags(); // no further change
    EXPECT_EQ(fighter->characterMatchState(52).counter, 56);

    // Airborne: the side the check sees follows, the states stay; bit 0x20 is cleared.
    fighter->facingFlags = static_cast<std::uint8_t>(
        (fighter->facingFlags & ~LCharacter::FACING_INPUT_LEFT) | LCharacter::FACING_AIRBORNE);
    fighter->updateFacingFlags();
    EXPECT_EQ(
        fighter->facingFlags & (LCharacter::FACING_CHECKED_LEFT | LCharacter::FACING_AIRBORNE), 0);
    EXPECT_EQ(fighter->characterMatchState(52).counter, 56);
}

TEST_F(FacingTest, SetFacingAllSetsTheFiveSideBitsAndClearsTheAirBits) {
    auto fighter = std::make_unique<LCharacter>();
    fighter->facingFlags = 0xe0;
    fighter->setFacingAll(true);
    EXPECT_EQ(fighter->facingFlags, 0x9f);
    fighter->setFacingAll(false);
    EXPECT_EQ(fighter->facingFlags, 0x80);
}

TEST_F(FacingTest, IndexAboveTheLastAddressesTheSuperState) {
    auto fighter = std::make_unique<LCharacter>();
    fighter->characterMatchState(92) = MotionMatchState{1, 1, 1, 1};
    const MoveCommandRef ref{fighter.get(), 200, 200};
    EXPECT_TRUE(ref.isMatched());
    ref.reset();
    const MotionMatchState& super = fighter->characterMatchState(92);
    EXPECT_EQ(super.matched + super.step + super.counter + super.age, 0);
}

} // namespace facing_tests
