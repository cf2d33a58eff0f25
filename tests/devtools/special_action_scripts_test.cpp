// Whole battles through the special common actions: the common gauge attack through its freeze,
// partner calls, a grab with its escape, and a knock-out that ends in the end state. Each is
// played twice by the headless runner with the same hash lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "tests/devtools/defender_script_run.h"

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
    return s;
}

SidesRun playSides(const std::string& text) {
    SidesRun run;
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(text, error);
    if (!script) {
        run.error = error;
        return run;
    }
    const defender_script_run::InProjectRoot root;
    run.code = runBattleProgram(
        *script, BattleRunOptions{},
        [&run](const BattleRunner& runner, const BattleStepResult& step) {
            run.lines.push_back(formatBattleStepLine(step));
            SidesStep s;
            for (int side = 0; side < 2; ++side)
                for (int main = 0; main < 2; ++main)
                    s.fighters[side][main] = recordFighter(runner.fighter(side, main == 0));
            s.knockOutChecks = runner.mode().knockOutChecks();
            run.steps.push_back(s);
        },
        run.error);
    return run;
}

// Plays the script twice and answers the first run; both must give the same lines.
SidesRun playTwice(const std::string& text) {
    const SidesRun first = playSides(text);
    EXPECT_EQ(first.code, 0) << first.error;
    const SidesRun second = playSides(text);
    EXPECT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(first.lines, second.lines);
    return first;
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

} // namespace special_action_script_tests
