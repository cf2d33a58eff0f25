// Spawning the same four fighters twice from a reset battle world gives the same objects:
// handles, names, asset slots, the fighter state hash of each and the battle state hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/state_hasher.h"
#include "tests/fighter/fighter_spawn_fixture.h"

namespace spawn_determinism_tests {

using fighter_fixture::FighterTest;

struct SpawnedFighter {
    std::uint32_t handle = 0;
    std::string name;
    int assetSlot = 0;
    std::uint64_t fighterHash = 0;

    bool operator==(const SpawnedFighter&) const = default;
};

struct SpawnRun {
    std::vector<SpawnedFighter> fighters;
    std::uint64_t battleHash = 0;
};

class SpawnDeterminismTest : public FighterTest {
protected:
    // As a game mode's scene set-up does: the collision world (with the attack serial that
    // every action change numbers from) and the object manager start afresh.
    SpawnRun spawnFour() {
        resetCollisionWorld();
        objects().resetForBattle();
        SpawnRun run;
        LCharacter* made[] = {
            spawn(LCharacter::KIND_MAIN, false, 0, 5, 0, 0, 1),
            spawn(LCharacter::KIND_PARTNER, false, 0, 8, 0, 0, 1),
            spawn(LCharacter::KIND_MAIN, true, 1, 10, 1, 0, 2),
            spawn(LCharacter::KIND_PARTNER, true, 1, 12, 1, 0, 2),
        };
        for (LCharacter* fighter : made) {
            EXPECT_TRUE(fighter);
            if (!fighter)
                continue;
            StateHasher hasher;
            hashFighterState(*fighter, hasher);
            run.fighters.push_back(
                {fighter->handle, fighter->name, fighter->assetSlot, hasher.value()});
        }
        StateHasher hasher;
        run.battleHash = hashBattleState(hasher, &objects());
        return run;
    }
};

TEST_F(SpawnDeterminismTest, TwoSpawnsFromAResetManagerAgree) {
    load(0, 5);
    load(1, 8);
    load(3, 10);
    load(2, 12);
    const SpawnRun first = spawnFour();
    const SpawnRun second = spawnFour();
    ASSERT_EQ(first.fighters.size(), 4u);
    EXPECT_EQ(first.fighters, second.fighters);
    EXPECT_EQ(first.battleHash, second.battleHash);
    EXPECT_NE(first.fighters[0].fighterHash, first.fighters[2].fighterHash)
        << "different fighters hash differently";
}

} // namespace spawn_determinism_tests
