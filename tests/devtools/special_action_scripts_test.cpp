// Whole battles through the special common actions: the common gauge attack through its freeze,
// a partner call of each kind, a grab with and without its escape, and a knock-out that ends in
// the end state. Each is played twice by the headless runner with the same hash lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/character.h"
#include "game/devtools/headless_battle_mode.h"
#include "tests/devtools/unit_script_run.h"

namespace special_action_script_tests {

// One fighter's state after a step.
struct FighterStep {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::int16_t hp = 0;
    std::int16_t gauge1 = 0;
    std::int16_t gauge2 = 0;
    bool hitStopped = false;
    std::uint8_t partnerVariant = 0;
    float x = 0.0f;
};

// Side s's main fighter is fighters[s][0], its partner fighters[s][1].
struct SidesStep {
    FighterStep fighters[2][2];
    std::int32_t knockOutChecks = 0; // the battle mode's knock-out questions so far
};

struct SidesRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<SidesStep> steps;
    // What the battle mode was asked for, by the end of the run.
    std::vector<HeadlessBattleMode::Request> requests;

    int requestsOf(HeadlessBattleMode::RequestKind kind) const {
        int count = 0;
        for (const HeadlessBattleMode::Request& r : requests)
            count += r.kind == kind ? 1 : 0;
        return count;
    }

    const FighterStep& at(std::size_t step, int side, bool main) const {
        return steps[step].fighters[side][main ? 0 : 1];
    }
    // The first step from start on in which that fighter is in the action, or -1.
    int firstStepIn(int side, bool main, std::uint16_t action, int start = 0) const {
        for (std::size_t i = static_cast<std::size_t>(start < 0 ? 0 : start); i < steps.size();
             ++i)
            if (at(i, side, main).exists && at(i, side, main).actionId == action)
                return static_cast<int>(i);
        return -1;
    }
};

FighterStep recordFighter(const LCharacter* fighter) {
    FighterStep s;
    if (!fighter)
        return s;
    s.exists = true;
    s.actionId = fighter->actionId;
    s.hp = fighter->hp;
    s.gauge1 = fighter->gauge1;
    s.gauge2 = fighter->gauge2;
    s.hitStopped = fighter->isHitStopped();
    s.partnerVariant = fighter->partnerVariant;
    s.x = fighter->position.x;

    return s;
}

SidesRun playSides(const std::string& text) {
    SidesRun run;
    script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&run](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            SidesStep s;
            for (int side = 0; side < 2; ++side)
                for (int main = 0; main < 2; ++main)
                    s.fighters[side][main] = recordFighter(runner.fighter(side, main == 0));
            s.knockOutChecks = runner.mode().knockOutChecks();
            run.steps.push_back(s);
            run.requests = runner.mode().requests();
        });
    run.code = played.code;
    run.error = std::move(played.error);
    run.lines = std::move(played.lines);
    return run;
}

// Plays the script twice and answers the first run; both must give the same lines.
SidesRun playTwice(const std::string& text) {
    return script_run::playTwiceAlike([&text] { return playSides(text); });
}

// Side 0 is character 5 in its sixth colour, which may use the gauge attack; training play starts
// its gauge 1 full and refills it, and side 1 is not kept alive. The gauge attack's input (up,
// neutral, up, then buttons 1 to 3) is typed while a light normal runs, so that the first up
// starts no jump, and completed as the normal ends.
constexpr char GAUGE_ATTACK_HEAD[] = "seed 5\n"
                                     "stage 1\n"
                                     "play 4\n"
                                     "main 0 5 colour 6\n"
                                     "main 1 8\n"
                                     "training 0 gauge1 6\n"
                                     "training 1 keep-alive 0\n";

std::string gaugeAttackInput(int at) {
    const auto line = [at](int offset, const char* tokens) {
        return std::to_string(at + offset) + " 0 " + tokens + "\n";
    };
    return line(0, "1") + line(13, "U") + line(15, "U") + std::to_string(at + 17) + "-" +
           std::to_string(at + 18) + " 0 1 2 3\n";
}

constexpr std::uint16_t GAUGE_ATTACK_ACTION = 252;
constexpr std::uint16_t DOWN_ACTION = 294;

// Three gauge attacks in a row: each freezes the opponent through its wind-up and release, then
// its volley hurts; the third knocks the opponent out, which goes down and leaves play through
// the end state and the knock-out question.
TEST(SpecialActionScripts, GaugeAttacksFreezeTheOpponentAndKnockItOut) {
    const SidesRun run = playTwice(std::string(GAUGE_ATTACK_HEAD) + "steps 900\n" +
                                   gaugeAttackInput(40) + gaugeAttackInput(270) +
                                   gaugeAttackInput(500));
    ASSERT_EQ(run.steps.size(), 900u);

    const int start = run.firstStepIn(0, true, GAUGE_ATTACK_ACTION);
    ASSERT_GT(start, 0) << "the gauge attack never started";
    const auto at = [](int step) { return static_cast<std::size_t>(step); };
    EXPECT_EQ(run.at(at(start - 1), 0, true).gauge1, 3000);
    EXPECT_EQ(run.at(at(start), 0, true).gauge1, 1000);
    // The wind-up's 60 steps and the release's 30 stop the opponent, never the attacker.
    for (int i = start; i < start + 90; ++i) {
        EXPECT_TRUE(run.at(at(i), 1, true).hitStopped) << "step " << i;
        EXPECT_FALSE(run.at(at(i), 0, true).hitStopped) << "step " << i;
    }
    EXPECT_EQ(run.at(at(start + 90), 1, true).hp, run.at(at(start), 1, true).hp)
        << "nothing hurts before the volley";
    const int volleyEnd = start + 90 + 30 + 101;
    EXPECT_LT(run.at(at(volleyEnd), 1, true).hp, run.at(at(start), 1, true).hp);

    int knockedOut = -1;
    for (std::size_t i = 0; i < run.steps.size() && knockedOut < 0; ++i)
        if (run.at(i, 1, true).exists && run.at(i, 1, true).hp <= 0)
            knockedOut = static_cast<int>(i);
    ASSERT_GT(knockedOut, volleyEnd) << "three volleys knock the opponent out";
    const int down = run.firstStepIn(1, true, DOWN_ACTION, knockedOut);
    ASSERT_GT(down, knockedOut) << "the knocked-out fighter goes down";
    int gone = -1;
    for (std::size_t i = at(down); i < run.steps.size() && gone < 0; ++i)
        if (!run.at(i, 1, true).exists)
            gone = static_cast<int>(i);
    ASSERT_GT(gone, down) << "the end state takes the fighter out of play";
    EXPECT_GT(run.steps[at(gone)].knockOutChecks, run.steps[at(down)].knockOutChecks);
    EXPECT_TRUE(run.at(at(gone), 0, true).exists) << "the winner stays";
}

// Side 0 has a partner; in training both its gauges start full. Side 1's input only counts
// outside training, where the dummy stands still: the rescue, which needs side 1 to attack, is
// played as a versus battle in which side 0 earns gauge 2 by the hits it takes.
constexpr char PARTNER_HEAD[] = "seed 9\n"
                                "stage 1\n"
                                "main 0 5 colour 6\n"
                                "partner 0 8\n"
                                "main 1 8\n"
                                "steps 500\n";
constexpr char TRAINING_GAUGES[] = "play 4\ntraining 0 gauge1 6 gauge2 4\n";
// Side 1 walks in and lands four heavies; side 0 calls during the fourth one's stun.
constexpr char RESCUE_INPUT[] = "play 3\n4-120 0 R\n100-118 1 L\n122-123 1 3\n182-183 1 3\n"
                                "242-243 1 3\n302-303 1 3\n325 0 4\n";

constexpr std::uint16_t PARTNER_ARRIVE = 305;
constexpr std::uint16_t PARTNER_ARRIVE_ASSIST = 306;
constexpr std::uint16_t PARTNER_ATTACK_4 = 311;
constexpr std::uint16_t PARTNER_EXIT = 314;
constexpr float PARKED_X = -30.0f;

struct PartnerCallCase {
    const char* name;
    std::string script;
    std::uint16_t arrival;
    std::uint8_t variant;
    std::int16_t cost;
};

const PartnerCallCase PARTNER_CALL_CASES[] = {
    {"button 4 in neutral", std::string(TRAINING_GAUGES) + "40 0 4\n", PARTNER_ARRIVE, 0, 1000},
    {"buttons 2 and 4", std::string(TRAINING_GAUGES) + "40 0 2 4\n", PARTNER_ARRIVE, 1, 2000},
    {"buttons 3 and 4", std::string(TRAINING_GAUGES) + "40 0 3 4\n", PARTNER_ARRIVE, 2, 3000},
    {"button 4 in a normal", std::string(TRAINING_GAUGES) + "40 0 1\n45 0 4\n", PARTNER_ARRIVE,
     1, 2000},
    {"button 4 in the burst", std::string(TRAINING_GAUGES) + "40 0 1 3\n46 0 4\n",
     PARTNER_ARRIVE, 2, 3000},
    {"button 4 after a landed gauge attack",
     std::string(TRAINING_GAUGES) + gaugeAttackInput(40) + "170 0 4\n", PARTNER_ARRIVE, 3, 4000},
    {"button 4 in hit stun", RESCUE_INPUT, PARTNER_ARRIVE_ASSIST, 2, 3000},
};

// Every row of the call: the partner arrives with the row's variant, paid from gauge 2, makes
// its attack (the default one leaves at once) and is parked off the stage again.
TEST(SpecialActionScripts, PartnerCallsOfEachRowComeInAndLeave) {
    for (const PartnerCallCase& c : PARTNER_CALL_CASES) {
        SCOPED_TRACE(c.name);
        const SidesRun run = playTwice(PARTNER_HEAD + c.script);
        const int called = run.firstStepIn(0, false, c.arrival);
        ASSERT_GT(called, 0) << "the partner never came";
        const auto at = [](int step) { return static_cast<std::size_t>(step); };
        EXPECT_EQ(run.at(at(called), 0, false).partnerVariant, c.variant);
        EXPECT_EQ(run.at(at(called - 1), 0, true).gauge2 - run.at(at(called), 0, true).gauge2,
                  c.cost);
        const int exit = run.firstStepIn(0, false, PARTNER_EXIT, called);
        ASSERT_GT(exit, called) << "the partner never jumped out";
        if (c.variant == 3) {
            EXPECT_GT(run.firstStepIn(0, false, PARTNER_ATTACK_4, called), called);
            EXPECT_EQ(run.requestsOf(HeadlessBattleMode::RequestKind::PAIR_CUT_IN), 1);
        }
        const int back = run.firstStepIn(0, false, 1, exit);
        ASSERT_GT(back, exit) << "the partner never left";
        EXPECT_EQ(run.at(at(back), 0, false).x, PARKED_X);
    }
}

TEST(SpecialActionScripts, RescueCallSlowsTheBattle) {
    const SidesRun run = playTwice(std::string(PARTNER_HEAD) + RESCUE_INPUT);
    const int called = run.firstStepIn(0, false, PARTNER_ARRIVE_ASSIST);
    ASSERT_GT(called, 0);
    bool slowed = false;
    for (const HeadlessBattleMode::Request& r : run.requests)
        slowed = slowed || (r.kind == HeadlessBattleMode::RequestKind::SLOW_MOTION &&
                            r.frames == 30 && r.step == called);
    EXPECT_TRUE(slowed) << "the rescue asks for 30 steps of slow motion";
}

constexpr char GRAB_HEAD[] = "seed 77\n"
                             "stage 1\n"
                             "play 3\n"
                             "main 0 5\n"
                             "main 1 8\n"
                             "steps 220\n"
                             "4-120 0 R\n"
                             "122-123 0 1 2\n";
constexpr std::uint16_t GRAB_ACTION = 254;
constexpr std::uint16_t HELD_ACTION = 299;
constexpr std::uint16_t HOP_BACK_ACTION = 10;

// A grab that catches: thrown, the held fighter takes the throw's damage and hops back once the
// thrower is done; escaped with buttons 1 and 2 in the window, both fighters hop back at once.
TEST(SpecialActionScripts, AGrabThrowsUnlessTheHeldFighterEscapes) {
    const auto at = [](int step) { return static_cast<std::size_t>(step); };
    {
        SCOPED_TRACE("thrown");
        const SidesRun run = playTwice(GRAB_HEAD);
        const int held = run.firstStepIn(1, true, HELD_ACTION);
        ASSERT_GT(held, 0) << "the grab never caught";
        EXPECT_LT(run.at(at(held), 1, true).hp, run.at(at(held - 1), 1, true).hp);
        const int free = run.firstStepIn(1, true, HOP_BACK_ACTION, held);
        ASSERT_GT(free, held);
        EXPECT_NE(run.at(at(free), 0, true).actionId, GRAB_ACTION)
            << "the held fighter hops back once the thrower has let go";
        EXPECT_EQ(run.firstStepIn(0, true, HOP_BACK_ACTION, held), -1)
            << "the thrower itself never hops back";
    }
    {
        SCOPED_TRACE("escaped");
        const SidesRun run = playTwice(std::string(GRAB_HEAD) + "132-133 1 1 2\n");
        const int held = run.firstStepIn(1, true, HELD_ACTION);
        ASSERT_GT(held, 0) << "the grab never caught";
        const int holderFree = run.firstStepIn(0, true, HOP_BACK_ACTION, held);
        const int heldFree = run.firstStepIn(1, true, HOP_BACK_ACTION, held);
        ASSERT_GT(holderFree, held) << "the escape lets the holder hop back";
        ASSERT_GT(heldFree, held);
        EXPECT_LE(std::abs(heldFree - holderFree), 1);
        EXPECT_LT(heldFree, 160) << "long before a throw would have ended";
    }
}

} // namespace special_action_script_tests
