// Two fighters step through the battle world: both come alive on the first step, stand, face
// each other and read their sides' inputs.
#include "tests/fighter/fighter_phase_fixture.h"

namespace fighter_phase_smoke_tests {

using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::sideInput;

TEST_F(FighterPhaseTest, TwoFightersComeAliveFaceEachOtherAndReadTheirInputs) {
    spawnPair();
    sideInput(0).hold(CommandInput::DIRECTION_RIGHT, 3);
    steps(3);
    EXPECT_EQ(first->lifeState, LObject::LIFE_RUNNING);
    EXPECT_EQ(second->lifeState, LObject::LIFE_RUNNING);
    EXPECT_EQ(first->actionId, 2); // holding forward walks
    EXPECT_EQ(second->actionId, 1);
    EXPECT_EQ(first->facingFlags & LCharacter::FACING_LEFT, 0);
    EXPECT_NE(second->facingFlags & LCharacter::FACING_LEFT, 0);
    EXPECT_NE(first->commandInput.held & CommandInput::DIRECTION_RIGHT, 0u);
    EXPECT_EQ(second->commandInput.held, 0u);
    EXPECT_GT(first->gravity, 0.0f);
}

} // namespace fighter_phase_smoke_tests
