// The roster's move battles: every move of every character started from a player's inputs on
// both sides and as partner, each in its own training battle, checked against its table row
// (reached, ended within its limit, nothing left behind) with every motion it binds checked
// against its manifest; a character's battles played twice in one program give the same step
// lines. The writer's mirrored tokens, a move made to hang and an effect that never ends show
// the checks failing.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/move_battles.h"
#include "game/devtools/move_script.h"
#include "game/devtools/roster_moves.h"
#include "game/fighter/character_installers.h"
#include "game/fighter/command_input.h"
#include "game/fighter/movement_support.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace roster_smoke_tests {

// One play of a character's battles: each battle's outcome in order, and the motions bound that
// no manifest lists.
struct CharacterPlay {
    int code = -1;
    std::vector<MoveBattle> battles;
    std::vector<MoveBattleOutcome> outcomes;
    std::vector<std::string> unlisted;
};

// Plays the battles of each character given, in turn, in one headless program (the program's
// start-up once, every battle set up by the runner as runBattleProgram sets it up).
std::vector<CharacterPlay> playCharacters(const std::vector<std::int32_t>& characters,
                                          const BattleRunOptions& options = {}) {
    std::vector<CharacterPlay> plays(characters.size());
    const script_run::InFolder root(script_run::projectRoot());
    script_run::UnlistedMotionCheck motions;
    const int code = runHeadlessProgram([&](GameApp& app) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            CharacterPlay& play = plays[i];
            play.battles = moveBattlesOf(characters[i]);
            for (const MoveBattle& battle : play.battles) {
                std::int32_t step = 0;
                motions.setStep(step);
                play.outcomes.push_back(playMoveBattle(
                    app, battle, options, [&](const BattleRunner&, const BattleStepResult& result) {
                        step = result.step + 1;
                        motions.setStep(step);
                    }));
            }
        }
        return 0;
    });
    for (CharacterPlay& play : plays) {
        play.code = code;
        play.unlisted = motions.unlisted();
    }
    return plays;
}

CharacterPlay playCharacter(std::int32_t character, const BattleRunOptions& options = {}) {
    return playCharacters({character}, options).front();
}

std::vector<std::vector<std::string>> linesOf(const CharacterPlay& play) {
    std::vector<std::vector<std::string>> lines;
    for (const MoveBattleOutcome& outcome : play.outcomes)
        lines.push_back(outcome.lines);
    return lines;
}

// Every battle ran and met its row.
void expectEveryMoveMetItsRow(const CharacterPlay& play) {
    ASSERT_EQ(play.code, 0);
    ASSERT_EQ(play.outcomes.size(), play.battles.size());
    for (std::size_t i = 0; i < play.battles.size(); ++i) {
        const MoveBattleOutcome& outcome = play.outcomes[i];
        EXPECT_TRUE(outcome.ran) << moveBattleName(play.battles[i]) << ": " << outcome.error;
        for (const std::string& fault : outcome.faults)
            ADD_FAILURE() << fault;
    }
}

// The characters whose battles are also played with drawing and paced frames, with another
// seed of the first generator and after another character's battles: a fixed subset in the
// test run (the whole roster by hand with --gtest_also_run_disabled_tests, see below).
bool replayVariantsFor(std::int32_t character) {
    // The companion's mistress and the air laser's forty boxes: the two whose battles hold the
    // most objects at once.
    return character == 9 || character == 12;
}

void checkReplays(std::int32_t character, const CharacterPlay& first) {
    const std::vector<std::vector<std::string>> expected = linesOf(first);
    EXPECT_EQ(linesOf(playCharacter(character)), expected) << "a second play differs";
    BattleRunOptions drawn;
    drawn.render = true;
    drawn.pacingSeed = 0x5eedu + static_cast<std::uint32_t>(character);
    EXPECT_EQ(linesOf(playCharacter(character, drawn)), expected) << "a drawn play differs";
    BattleRunOptions seeded;
    seeded.firstGeneratorSeed = 0xc0ffeeu + static_cast<std::uint32_t>(character);
    EXPECT_EQ(linesOf(playCharacter(character, seeded)), expected)
        << "a play with another first generator's seed differs";
    const std::int32_t other = character % ROSTER_LAST_CHARACTER + 1;
    EXPECT_EQ(linesOf(playCharacters({other, character}).back()), expected)
        << "a play after character " << other << "'s battles differs";
}

void checkCharacter(std::int32_t character, bool allVariants = false) {
    const CharacterPlay play = playCharacter(character);
    expectEveryMoveMetItsRow(play);
    EXPECT_TRUE(play.unlisted.empty());
    if (allVariants || replayVariantsFor(character)) {
        checkReplays(character, play);
    } else {
        EXPECT_EQ(linesOf(playCharacter(character)), linesOf(play)) << "a second play differs";
    }
}

// RosterSmoke.Character01 to Character16.
#define ROSTER_SMOKE_CHARACTER(NN)                                                                 \
    TEST(RosterSmoke, Character##NN) {                                                             \
        checkCharacter(1##NN - 100);                                                               \
    }                                                                                              \
    TEST(RosterSmoke, DISABLED_AllReplaysCharacter##NN) {                                          \
        checkCharacter(1##NN - 100, true);                                                         \
    }
ROSTER_SMOKE_CHARACTER(01)
ROSTER_SMOKE_CHARACTER(02)
ROSTER_SMOKE_CHARACTER(03)
ROSTER_SMOKE_CHARACTER(04)
ROSTER_SMOKE_CHARACTER(05)
ROSTER_SMOKE_CHARACTER(06)
ROSTER_SMOKE_CHARACTER(07)
ROSTER_SMOKE_CHARACTER(08)
ROSTER_SMOKE_CHARACTER(09)
ROSTER_SMOKE_CHARACTER(10)
ROSTER_SMOKE_CHARACTER(11)
ROSTER_SMOKE_CHARACTER(12)
ROSTER_SMOKE_CHARACTER(13)
ROSTER_SMOKE_CHARACTER(14)
ROSTER_SMOKE_CHARACTER(15)
ROSTER_SMOKE_CHARACTER(16)
#undef ROSTER_SMOKE_CHARACTER

// Every row of the table is one the writer can write and the parser reads, on both sides.
TEST(RosterSmoke, EveryRowWritesAScriptThatParses) {
    for (std::int32_t character = ROSTER_FIRST_CHARACTER; character <= ROSTER_LAST_CHARACTER;
         ++character) {
        EXPECT_FALSE(rosterMovesOf(character).empty()) << "character " << character;
        for (const MoveBattle& battle : moveBattlesOf(character)) {
            std::string text;
            std::string error;
            MoveScriptLayout layout;
            ASSERT_TRUE(writeMoveScript(*battle.move, character, battle.side, text, layout, error))
                << moveBattleName(battle) << ": " << error;
            const std::optional<BattleScript> script = parseBattleScript(text, error);
            ASSERT_TRUE(script) << moveBattleName(battle) << ": " << error << "\n" << text;
            EXPECT_EQ(script->steps, layout.steps);
        }
    }
    EXPECT_TRUE(rosterMovesOf(0).empty());
    EXPECT_TRUE(rosterMovesOf(17).empty());
}

// Side 1 faces left: the writer exchanges L and R, so a quarter circle forward, a back-forward
// charge and a double quarter circle each reach side 1's fighter as its own forward command.
TEST(RosterSmoke, TheWriterMirrorsTheTokensForSideOne) {
    struct Case {
        const char* name;
        const char* inputs;
        std::vector<std::string> right;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"quarter circle", "D/D R/R 1", {"D", "D R", "R 1"}, {"D", "D L", "L 1"}},
        {"charge", "L*3/R 2/R", {"L", "L", "L", "R 2", "R"}, {"R", "R", "R", "L 2", "L"}},
        {"double quarter circle",
         "D/D R/R/D/D R/R 3",
         {"D", "D R", "R", "D", "D R", "R 3"},
         {"D", "D L", "L", "D", "D L", "L 3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> steps;
        std::string error;
        ASSERT_TRUE(expandMoveInputs(c.inputs, false, steps, error)) << c.name << ": " << error;
        EXPECT_EQ(steps, c.right) << c.name;
        ASSERT_TRUE(expandMoveInputs(c.inputs, true, steps, error)) << c.name << ": " << error;
        EXPECT_EQ(steps, c.left) << c.name;

        const RosterMove move{"probe", RosterMoveKind::SPECIAL, 0, false, c.inputs, 70,
                              50,      RosterMoveEnd::COMMON,   0, 0};
        std::string text;
        MoveScriptLayout layout;
        ASSERT_TRUE(writeMoveScript(move, 1, 1, text, layout, error)) << error;
        const std::optional<BattleScript> script = parseBattleScript(text, error);
        ASSERT_TRUE(script) << c.name << ": " << error;
        // The player's slot drives side 1's fighter through the armed recorder.
        ASSERT_EQ(script->recorder.size(), 1u);
        EXPECT_EQ(script->recorder[0].state, SCRIPT_RECORDER_ARMED);
        EXPECT_EQ(script->sides[1].mainCharacter, 1);
        for (std::size_t i = 0; i < c.left.size(); ++i) {
            std::string tokens;
            const std::uint32_t held =
                script->heldWord(0, layout.firstInputStep + static_cast<std::int32_t>(i));
            EXPECT_EQ((held & SCRIPT_LEFT) != 0, c.left[i].find('L') != std::string::npos)
                << c.name << " step " << i;
            EXPECT_EQ((held & SCRIPT_RIGHT) != 0, c.left[i].find('R') != std::string::npos)
                << c.name << " step " << i;
        }
    }
    std::vector<std::string> steps;
    std::string error;
    EXPECT_FALSE(expandMoveInputs("D/X 1", false, steps, error));
    EXPECT_NE(error.find("bad token 'X'"), std::string::npos) << error;
    EXPECT_FALSE(expandMoveInputs("L*0", false, steps, error));
    EXPECT_FALSE(expandMoveInputs("L*9999", false, steps, error));
}

// A test unit on character 5: button 4 on the ground starts action 80 (the common standing
// heavy's motion) and, in the hanging unit, its routine never leaves it; the leaking unit's
// move ends with its motion but leaves an endless effect behind.
constexpr std::int32_t TEST_UNIT_CHARACTER = 5;
constexpr std::uint16_t TEST_MOVE_ACTION = 80;
constexpr std::uint16_t TEST_MOVE_MOTION = 1030;
constexpr std::int32_t ENDLESS_EFFECT = 58;

bool testMoveSpecial(LCharacter* fighter) {
    LCharacter::applyStageCollision(fighter);
    if (!isGrounded(*fighter) || !fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_4))
        return false;
    fighter->enterAttackAction(TEST_MOVE_ACTION, TEST_MOVE_MOTION);
    return true;
}
bool leakingMoveSpecial(LCharacter* fighter) {
    if (!testMoveSpecial(fighter))
        return false;
    EffectSpawnRequest request;
    request.effectId = ENDLESS_EFFECT;
    request.position = fighter->position;
    request.lifetime = -1;
    spawnEffect(request);
    return true;
}
void hangingMoveUpdate(LCharacter* fighter) {
    if (fighter->actionId != TEST_MOVE_ACTION)
        LCharacter::updateCommonAction(fighter);
}
void endingMoveUpdate(LCharacter* fighter) {
    if (fighter->actionId != TEST_MOVE_ACTION)
        LCharacter::updateCommonAction(fighter);
    else if (motionEnded(*fighter))
        fighter->enterStand();
}
void installHangingUnit(LCharacter& fighter) {
    fighter.hooks.onTrySpecial = &testMoveSpecial;
    fighter.hooks.onActionUpdate = &hangingMoveUpdate;
}
void installLeakingUnit(LCharacter& fighter) {
    fighter.hooks.onTrySpecial = &leakingMoveSpecial;
    fighter.hooks.onActionUpdate = &endingMoveUpdate;
}

MoveBattleOutcome playTestUnit(CharacterInstaller install, const RosterMove& move) {
    BattleRunOptions options;
    CharacterInstallerTable table;
    table.rows[static_cast<std::size_t>(characterInstallerRow(TEST_UNIT_CHARACTER))] = install;
    options.characterInstallers = table;
    MoveBattleOutcome outcome;
    const script_run::InFolder root(script_run::projectRoot());
    const int code = runHeadlessProgram([&](GameApp& app) {
        outcome = playMoveBattle(app, {TEST_UNIT_CHARACTER, &move, 0, 1}, options);
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(outcome.ran) << outcome.error;
    return outcome;
}

constexpr RosterMove TEST_MOVE{
    "test_move", RosterMoveKind::SPECIAL, 0, false, "4*2", TEST_MOVE_ACTION,
    90,          RosterMoveEnd::COMMON,   0, 0};

TEST(RosterSmoke, AMoveThatNeverEndsFailsWithItsNameAndStep) {
    const MoveBattleOutcome outcome = playTestUnit(&installHangingUnit, TEST_MOVE);
    ASSERT_GE(outcome.startStep, 0);
    EXPECT_EQ(outcome.endStep, -1);
    ASSERT_FALSE(outcome.faults.empty());
    const std::string expected = "01_test_move_side0 at step " +
                                 std::to_string(outcome.startStep + TEST_MOVE.stepLimit) +
                                 ": still in action 80";
    EXPECT_EQ(outcome.faults.front().rfind(expected, 0), 0u) << outcome.faults.front();
}

TEST(RosterSmoke, AnEffectThatNeverEndsFailsTheObjectCheck) {
    const MoveBattleOutcome outcome = playTestUnit(&installLeakingUnit, TEST_MOVE);
    EXPECT_GE(outcome.endStep, 0);
    ASSERT_EQ(outcome.faults.size(), 1u);
    EXPECT_NE(outcome.faults.front().find("left objects behind"), std::string::npos)
        << outcome.faults.front();
    EXPECT_EQ(outcome.after.effects, outcome.before.effects + 1);
    // The same move with its row keeping the effect passes.
    RosterMove kept = TEST_MOVE;
    kept.keptEffects = 1;
    EXPECT_TRUE(playTestUnit(&installLeakingUnit, kept).passed());
}

} // namespace roster_smoke_tests
