// Whole battles through the reaction actions: a fighter knocked out of the air lies down and
// rises quickly while a button is held, played twice by the headless runner with the same hash
// lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/devtools/defender_script_run.h"

namespace reaction_script_tests {

constexpr std::uint16_t AIR_KNOCK_BACK_ACTION = 289;
constexpr std::uint16_t DOWN_ACTION = 294;
constexpr std::uint16_t GET_UP_ACTION = 297;

using defender_script_run::firstStepIn;
using defender_script_run::playDefenderScript;
using defender_script_run::ScriptRun;

// Side 0 walks up to side 1, which jumps straight up into side 0's standing normal, falls
// and lies down; the quick rise holds button 1 from its landing on.
constexpr char KNOCK_DOWN_SCRIPT[] = "seed 91\n"
                                     "stage 1\n"
                                     "play 3\n"
                                     "main 0 5\n"
                                     "main 1 8\n"
                                     "steps 260\n"
                                     "4-120 0 R\n"
                                     "122-124 1 U\n"
                                     "128-129 0 1\n";
constexpr char HOLD_TO_RISE[] = "166-259 1 1\n";

struct KnockDown {
    int knocked = -1; // the first step in the air knock-back
    int down = -1;    // the first step lying down after it
    int up = -1;      // the first step getting up after that
    std::uint8_t quickRiseFlag = 0;
};

KnockDown knockDownOf(const ScriptRun& run) {
    KnockDown k;
    k.knocked = firstStepIn(run, AIR_KNOCK_BACK_ACTION);
    if (k.knocked >= 0)
        k.down = firstStepIn(run, DOWN_ACTION, k.knocked);
    if (k.down >= 0)
        k.up = firstStepIn(run, GET_UP_ACTION, k.down);
    if (k.up >= 0)
        k.quickRiseFlag = run.defender[static_cast<std::size_t>(k.up)].quickRiseFlag;
    return k;
}

TEST(ReactionScripts, AFighterKnockedOutOfTheAirRisesQuicklyWhileAButtonIsHeld) {
    const std::string held = std::string(KNOCK_DOWN_SCRIPT) + HOLD_TO_RISE;
    const ScriptRun quick = playDefenderScript(held);
    ASSERT_EQ(quick.code, 0) << quick.error;
    const ScriptRun again = playDefenderScript(held);
    ASSERT_EQ(again.code, 0) << again.error;
    EXPECT_EQ(quick.lines, again.lines);
    const ScriptRun plain = playDefenderScript(KNOCK_DOWN_SCRIPT);
    ASSERT_EQ(plain.code, 0) << plain.error;

    const KnockDown q = knockDownOf(quick);
    const KnockDown p = knockDownOf(plain);
    ASSERT_GE(q.knocked, 0) << "the defender was never knocked out of the air";
    ASSERT_GE(q.down, 0) << "the defender never lay down";
    ASSERT_GE(q.up, 0) << "the quick riser never got up";
    ASSERT_GE(p.up, 0) << "the plain riser never got up";
    EXPECT_EQ(q.down, p.down);
    EXPECT_EQ(q.quickRiseFlag, 1);
    EXPECT_EQ(p.quickRiseFlag, 0);
    EXPECT_LT(q.up, p.up) << "the held button did not shorten the time lying down";
}

} // namespace reaction_script_tests
