// Whole battles in which a hit lands: a standing normal that hits, one that is guarded and a
// grab, each played twice by the headless runner with the same hash lines, and each leaving the
// defender in the reaction the hit asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"

namespace hit_reaction_script_tests {

namespace fs = std::filesystem;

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

struct DefenderStep {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::int16_t hp = 0;
    std::int16_t lastHitDamage = 0;
};

struct ScriptRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<DefenderStep> defender;
};

class InProjectRoot {
public:
    InProjectRoot() : m_previous(fs::current_path()) { fs::current_path(MORVANE_SOURCE_DIR); }
    ~InProjectRoot() { fs::current_path(m_previous); }
    InProjectRoot(const InProjectRoot&) = delete;
    InProjectRoot& operator=(const InProjectRoot&) = delete;

private:
    fs::path m_previous;
};

ScriptRun play(const std::string& inputs) {
    ScriptRun run;
    std::string error;
    const std::optional<BattleScript> script =
        parseBattleScript(std::string(SCRIPT_HEAD) + inputs, error);
    if (!script) {
        run.error = error;
        return run;
    }
    const InProjectRoot root;
    run.code = runBattleProgram(
        *script, BattleRunOptions{},
        [&run](const BattleRunner& runner, const BattleStepResult& step) {
            run.lines.push_back(formatBattleStepLine(step));
            DefenderStep s;
            if (const LCharacter* defender = runner.fighter(1, true)) {
                s.exists = true;
                s.actionId = defender->actionId;
                s.hp = defender->hp;
                s.lastHitDamage = defender->lastHitDamage;
            }
            run.defender.push_back(s);
        },
        run.error);
    return run;
}

// The first step in which the defender is in the action, or -1.
int firstStepIn(const ScriptRun& run, std::uint16_t action) {
    const auto found =
        std::find_if(run.defender.begin(), run.defender.end(),
                     [action](const DefenderStep& s) { return s.actionId == action; });
    return found == run.defender.end() ? -1 : static_cast<int>(found - run.defender.begin());
}

// Plays the inputs twice and answers the first run; both must give the same lines.
ScriptRun playTwice(const std::string& inputs) {
    const ScriptRun first = play(inputs);
    EXPECT_EQ(first.code, 0) << first.error;
    const ScriptRun second = play(inputs);
    EXPECT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(first.lines, second.lines);
    return first;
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
    // Side 1 holds back (right, away from side 0) the whole time.
    const ScriptRun run = playTwice("4-199 1 R\n122-123 0 1\n");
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
