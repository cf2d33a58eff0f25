// Turning toward the opponent: the raw opponent side, the wanted facing with its hysteresis, the
// turn itself and the side the command input is read for on the ground, in the air and in the
// knock-backs, with two fighters on stage 1.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/battle/character.h"
#include "game/battle/stage_bounds.h"
#include "tests/fighter/fighter_spawn_fixture.h"

namespace fighter_facing_tests {

using fighter_fixture::FighterTest;

constexpr std::uint8_t WANTED_LEFT = 0x02;
constexpr std::uint8_t OPPONENT_LEFT = 0x04;
constexpr std::uint8_t OPPONENT_CROSSED = 0x40;

class FighterFacingTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        load(0, 5);
        load(2, 8);
        setStageBounds(1);
        fighter = spawn(LCharacter::KIND_MAIN, false, 0, 5, 0);
        opponent = spawn(LCharacter::KIND_MAIN, false, 1, 8, 1);
        ASSERT_TRUE(fighter && opponent);
        fighter->opponentHandle = opponent->handle;
        opponent->opponentHandle = fighter->handle;
        fighter->position.x = 0.0f;
        opponent->position.x = 1.0f;
    }

    bool bit(std::uint8_t mask) const { return (fighter->facingFlags & mask) != 0; }
    // The facing the command input stores for its current step and its newest history entry.
    bool storedFacingLeft() const {
        return (fighter->commandInput.currentStep().flags & CommandInput::FLAG_FACING_LEFT) != 0;
    }
    bool storedHistoryFacingLeft() const {
        return (fighter->commandInput.history[0].flags & CommandInput::FLAG_FACING_LEFT) != 0;
    }
    bool facingInverted() const {
        return (fighter->commandInput.flags & CommandInput::FLAG_FACING_INVERT) != 0;
    }

    LCharacter* fighter = nullptr;
    LCharacter* opponent = nullptr;
};

// The fighter stands at 0; 0.18 either side is the last distance that keeps its wanted facing.
TEST_F(FighterFacingTest, TheWantedFacingTurnsOnlyBeyond018) {
    struct Case {
        const char* name;
        bool wantedLeft;
        float opponentX;
        bool wantedLeftAfter;
    } cases[] = {
        {"0.18 to the left keeps facing right", false, -0.18f, false},
        {"0.19 to the left turns left", false, -0.19f, true},
        {"0.18 to the right keeps facing left", true, 0.18f, true},
        {"0.19 to the right turns right", true, 0.19f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighter->facingFlags = c.wantedLeft ? WANTED_LEFT : 0;
        opponent->position.x = c.opponentX;
        fighter->faceOpponent();
        EXPECT_EQ(bit(WANTED_LEFT), c.wantedLeftAfter);
        EXPECT_EQ(bit(LCharacter::FACING_LEFT), false) << "only the wanted facing moves";
    }
}

// The raw side has no hysteresis; the answer and 0x40 say whether it changed in this call.
TEST_F(FighterFacingTest, TheOpponentSideAndTheCrossing) {
    struct Case {
        const char* name;
        bool opponentLeft;
        float fighterX;
        float opponentX;
        bool opponentLeftAfter;
        bool crossed;
    } cases[] = {
        {"equal positions keep a set side", true, 0.5f, 0.5f, true, false},
        {"equal positions keep a clear side", false, 0.5f, 0.5f, false, false},
        {"the opponent passes to the left", false, 0.0f, -0.01f, true, true},
        {"the opponent passes to the right", true, 0.0f, 0.01f, false, true},
        {"the opponent stays on the left", true, 0.0f, -1.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighter->facingFlags =
            static_cast<std::uint8_t>((c.opponentLeft ? OPPONENT_LEFT : 0) | OPPONENT_CROSSED);
        fighter->position.x = c.fighterX;
        opponent->position.x = c.opponentX;
        EXPECT_EQ(fighter->faceOpponent(), c.crossed);
        EXPECT_EQ(bit(OPPONENT_LEFT), c.opponentLeftAfter);
        EXPECT_EQ(bit(OPPONENT_CROSSED), c.crossed);
    }
}

TEST_F(FighterFacingTest, ApplyFacingTakesTheWantedFacing) {
    fighter->facingFlags = WANTED_LEFT;
    EXPECT_TRUE(fighter->applyFacing());
    EXPECT_TRUE(bit(LCharacter::FACING_LEFT));
    EXPECT_FALSE(fighter->applyFacing());
    fighter->facingFlags = LCharacter::FACING_LEFT;
    EXPECT_TRUE(fighter->applyFacing());
    EXPECT_FALSE(bit(LCharacter::FACING_LEFT));
}

// Without an opponent (no handle, then the handle of one removed) nothing turns and the stage
// collision does not run: the fighter above the ground keeps its grounded bit.
TEST_F(FighterFacingTest, WithoutALiveOpponentNothingChanges) {
    const std::uint32_t removedHandle = opponent->handle;
    struct Case {
        const char* name;
        std::uint32_t handle;
    } cases[] = {{"no handle", 0}, {"a stale handle", removedHandle}};
    objects().removeObjectNow(opponent);
    opponent = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighter->opponentHandle = c.handle;
        fighter->facingFlags = WANTED_LEFT | OPPONENT_CROSSED;
        fighter->position = Vec3{-2.0f, 2.0f, 0.0f};
        fighter->contactFlags = LMove::CONTACT_GROUNDED;
        fighter->commandInput.flags = 0;
        EXPECT_FALSE(fighter->faceOpponent());
        EXPECT_FALSE(fighter->applyFacing());
        EXPECT_FALSE(fighter->updateFacing());
        EXPECT_EQ(fighter->facingFlags, WANTED_LEFT | OPPONENT_CROSSED);
        EXPECT_EQ(fighter->contactFlags, LMove::CONTACT_GROUNDED);
        EXPECT_FLOAT_EQ(fighter->position.y, 2.0f);
        EXPECT_EQ(fighter->commandInput.flags, 0);
    }
}

// The opponent has just crossed to the fighter's left. On the ground the input side follows it
// at once; in the air and in actions 289 to 304 it follows the fighter's own facing. After a
// change the phase sets the command input's facing to the input side: in the air the inversion
// keeps the stored facing as it was.
TEST_F(FighterFacingTest, TheInputSideOnTheGroundInTheAirAndInKnockBacks) {
    struct Case {
        const char* name;
        std::uint16_t actionId;
        bool airborne;
        bool facingLeft; // the fighter's own facing (and its wanted facing)
        bool inputLeft;
        bool airBit;
        bool inverted;
        bool storedLeft;
    } cases[] = {
        {"standing: follows the opponent", 1, false, false, true, false, false, true},
        {"288: follows the opponent", 288, false, false, true, false, false, true},
        {"289: keeps the own facing", 289, false, false, false, false, false, false},
        {"304: keeps the own facing", 304, false, false, false, false, false, false},
        {"305: follows the opponent", 305, false, false, true, false, false, true},
        {"in the air: keeps the own facing", 1, true, false, false, true, false, false},
        {"turned in the air: stored facing kept", 1, true, true, true, true, true, false},
        {"turned in the air in 289: no air bit", 289, true, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighter->actionId = c.actionId;
        fighter->position = Vec3{};
        fighter->airborneOverride = c.airborne ? 1 : 0;
        fighter->facingFlags = c.facingLeft ? LCharacter::FACING_LEFT | WANTED_LEFT : 0;
        fighter->commandInput.flags = 0;
        fighter->commandInput.setFacingEverywhere(false);
        opponent->position.x = -1.0f;
        const bool changed = fighter->updateFacing();
        EXPECT_EQ(changed, c.inputLeft);
        EXPECT_TRUE(bit(OPPONENT_LEFT));
        EXPECT_EQ(bit(LCharacter::FACING_INPUT_LEFT), c.inputLeft);
        EXPECT_EQ(bit(LCharacter::FACING_AIRBORNE), c.airBit);
        EXPECT_EQ(facingInverted(), c.inverted);
        EXPECT_FALSE(storedHistoryFacingLeft());
        if (changed)
            fighter->commandInput.setFacing(bit(LCharacter::FACING_INPUT_LEFT));
        EXPECT_EQ(storedFacingLeft(), c.storedLeft);
    }
}

// The opponent crosses below a jumping fighter: the input side stays until the fighter lands
// (the command check of each step clearing the air bit), then follows the opponent.
TEST_F(FighterFacingTest, ACrossingInTheAirTurnsTheInputSideOnLanding) {
    EXPECT_FALSE(fighter->updateFacing());
    ASSERT_FALSE(bit(LCharacter::FACING_INPUT_LEFT));
    fighter->airborneOverride = 1;
    fighter->position.y = 1.0f;
    opponent->position.x = -1.0f;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(fighter->updateFacing());
        EXPECT_FALSE(bit(LCharacter::FACING_INPUT_LEFT));
        EXPECT_TRUE(bit(WANTED_LEFT));
        fighter->updateFacingFlags();
    }
    fighter->airborneOverride = 0;
    fighter->position.y = 0.0f;
    EXPECT_TRUE(fighter->updateFacing());
    EXPECT_TRUE(bit(LCharacter::FACING_INPUT_LEFT));
    EXPECT_FALSE(bit(LCharacter::FACING_AIRBORNE));
    EXPECT_FALSE(facingInverted());
}

} // namespace fighter_facing_tests
