// Whole battles through the reaction actions: a fighter knocked out of the air lies down and
// rises quickly while a button is held, played twice by the headless runner with the same hash
// lines.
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

namespace reaction_script_tests {

namespace fs = std::filesystem;

constexpr std::uint16_t AIR_KNOCK_BACK_ACTION = 289;
constexpr std::uint16_t DOWN_ACTION = 294;
constexpr std::uint16_t GET_UP_ACTION = 297;

struct DefenderStep {
    std::uint16_t actionId = 0;
    std::uint8_t quickRiseFlag = 0;
};

struct ScriptRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<DefenderStep> defender;
};

class ReactionScriptRoot {
public:
    ReactionScriptRoot() : m_previous(fs::current_path()) { fs::current_path(MORVANE_SOURCE_DIR); }
    ~ReactionScriptRoot() { fs::current_path(m_previous); }
    ReactionScriptRoot(const ReactionScriptRoot&) = delete;
    ReactionScriptRoot& operator=(const ReactionScriptRoot&) = delete;

private:
    fs::path m_previous;
};

ScriptRun playReactionScript(const std::string& text) {
    ScriptRun run;
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(text, error);
    if (!script) {
        run.error = error;
        return run;
    }
    const ReactionScriptRoot root;
    run.code = runBattleProgram(
        *script, BattleRunOptions{},
        [&run](const BattleRunner& runner, const BattleStepResult& step) {
            run.lines.push_back(formatBattleStepLine(step));
            DefenderStep s;
            if (const LCharacter* defender = runner.fighter(1, true)) {
                s.actionId = defender->actionId;
                s.quickRiseFlag = defender->quickRiseFlag;
            }
            run.defender.push_back(s);
        },
        run.error);
    return run;
}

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
    const auto& steps = run.defender;
    const auto from = [&steps](int start, std::uint16_t action) {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (steps[static_cast<std::size_t>(i)].actionId == action)
                return i;
        return -1;
    };
    k.knocked = from(0, AIR_KNOCK_BACK_ACTION);
    if (k.knocked >= 0)
        k.down = from(k.knocked, DOWN_ACTION);
    if (k.down >= 0)
        k.up = from(k.down, GET_UP_ACTION);
    if (k.up >= 0)
        k.quickRiseFlag = steps[static_cast<std::size_t>(k.up)].quickRiseFlag;
    return k;
}

TEST(ReactionScripts, AFighterKnockedOutOfTheAirRisesQuicklyWhileAButtonIsHeld) {
    const std::string held = std::string(KNOCK_DOWN_SCRIPT) + HOLD_TO_RISE;
    const ScriptRun quick = playReactionScript(held);
    ASSERT_EQ(quick.code, 0) << quick.error;
    const ScriptRun again = playReactionScript(held);
    ASSERT_EQ(again.code, 0) << again.error;
    EXPECT_EQ(quick.lines, again.lines);
    const ScriptRun plain = playReactionScript(KNOCK_DOWN_SCRIPT);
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
