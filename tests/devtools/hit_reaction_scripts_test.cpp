// Whole battles in which a hit lands: a standing normal that hits, one that is guarded and a
// grab, each played twice by the headless runner with the same hash lines, and each leaving the
// defender in the reaction the hit asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/devtools/defender_script_run.h"

namespace hit_reaction_script_tests {

constexpr std::uint16_t GROUND_HIT_ACTION = 273;
constexpr std::uint16_t GUARD_STUN_ACTION = 269;
constexpr std::uint16_t HELD_ACTION = 299;

// Side 0 walks up to side 1; the settings are those of every script here.
constexpr char SCRIPT_HEAD[] = "seed 77\n"
                               "stage 1\n"
                               "play 3\n"
                               "main 0 5\n"
                               "main 1 8\n"
                               "steps 200\n"
                               "4-120 0 R\n";

using defender_script_run::DefenderStep;
using defender_script_run::firstStepIn;
using defender_script_run::ScriptRun;

// Plays the inputs twice and answers the first run; both must give the same lines.
ScriptRun playTwice(const std::string& inputs) {
    return defender_script_run::playDefenderScriptTwice(std::string(SCRIPT_HEAD) + inputs);
}

TEST(HitReactionScripts, AStandingNormalThatHitsTakesItsScaledDamageAndStaggers) {
    const ScriptRun run = playTwice("122-123 0 1\n");
    const int hit = firstStepIn(run, GROUND_HIT_ACTION);
    ASSERT_GT(hit, 2) << "the defender never entered the ground hit";
    const DefenderStep& before = run.defender[static_cast<std::size_t>(hit - 1)];
    const DefenderStep& after = run.defender[static_cast<std::size_t>(hit)];
    EXPECT_GT(after.lastHitDamage, 0);
    EXPECT_EQ(before.hp - after.hp, after.lastHitDamage);
}

TEST(HitReactionScripts, AGuardedNormalLeavesTheDefenderInGuardStunWithChipDamage) {
    // Side 1 holds back (right, away from side 0) once side 0 is close, so that it guards
    // instead of walking away.
    const ScriptRun run = playTwice("115-199 1 R\n122-123 0 1\n");
    const int guarded = firstStepIn(run, GUARD_STUN_ACTION);
    ASSERT_GT(guarded, 2) << "the defender never went into guard stun";
    EXPECT_LT(run.defender[static_cast<std::size_t>(guarded)].hp, run.defender[2].hp);
    EXPECT_EQ(firstStepIn(run, GROUND_HIT_ACTION), -1);
}

TEST(HitReactionScripts, AGrabThrowsTheOpponentIntoTheHold) {
    const ScriptRun run = playTwice("122-123 0 12\n");
    EXPECT_GT(firstStepIn(run, HELD_ACTION), 2) << "the defender was never held";
}

} // namespace hit_reaction_script_tests
