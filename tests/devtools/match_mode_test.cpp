// The battle mode playing a first round through the program's own start-up and frame loop over
// the build's generated content (morvane --match's run): the steps in their order, the lock
// word, the round calls, the layer build, the HUD, the waits, the pre-fight dialogue's leader;
// the load-timing independence of the fight (a loader held busy moves the first world step, not
// the fight) and the step-8 load check; and the determinism of a computer-against-computer round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/stage_command.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/character_loader.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/match_program.h"
#include "game/screens/battle_mode.h"
#include "game/screens/prefight_dialogue.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "platform/clock.h"
#include "tests/devtools/script_run.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/hud_colour.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/fighter_content.h"
#include "tools/content/hud_content.h"
#include "tools/content/hud_icon_content.h"

namespace match_mode_tests {

using script_run::InFolder;
using script_run::projectRoot;

// A first round between two computer-driven sides, characters 8 and 10, on the 30-second
// clock; with rounds option 0 it is the final round, with 1 (two wins) it is not.
std::string firstRoundText(int roundsOption) {
    return "seed 3\nstage 1\nplay 3\nmain 0 8\nmain 1 10\ncpu 0 2 3\ncpu 1 2 3\noptions " +
           std::to_string(roundsOption) + " 0\nsteps 4000\n";
}
const std::string FIRST_ROUND = firstRoundText(0);
const std::string TWO_WINS = firstRoundText(1);

// While it lives, every leader has nothing to say: the drawn runs check the HUD at steps their
// fights were tuned for, which the pre-fight dialogue's length would move.
struct QuietDialogue {
    QuietDialogue() {
        for (std::int32_t id = PREFIGHT_FIRST_CHARACTER; id <= PREFIGHT_LAST_CHARACTER; ++id)
            registerPrefightDialogue(id, PrefightDialoguePair{[] {}, [](bool) { return true; }});
    }
    ~QuietDialogue() {
        for (std::int32_t id = PREFIGHT_FIRST_CHARACTER; id <= PREFIGHT_LAST_CHARACTER; ++id)
            registerPrefightDialogue(id, {});
    }
    QuietDialogue(const QuietDialogue&) = delete;
    QuietDialogue& operator=(const QuietDialogue&) = delete;
};

BattleScript matchScript(const std::string& text) {
    std::string error;
    const std::optional<BattleScript> script =
        parseBattleScript(text, error, BattleScriptUse::MATCH);
    EXPECT_TRUE(script) << error;
    return script.value_or(BattleScript{});
}

// What one step of the mode left that the checks read.
struct StepRecord {
    MatchStepLine line;
    std::int32_t loadPhase = 0;
    std::int32_t lockWord = 0;
    bool nowLoadingVisible = false;
    bool hudShown = false;
    std::int32_t waitFrames = 0;
    bool clockRunning = false;
    std::int16_t lockDelay = 0;
    std::vector<std::int32_t> messages; // the round messages queued, oldest first
};

struct MatchRun {
    int code = -1;
    std::string error;
    MatchRunResult result;
    std::vector<StepRecord> steps;
    bool layersBuilt = false;
    bool demoLogo = false;
    bool networkIcon = false;
};

// Plays the script from the project root; onStep (may be empty) runs after the record of each
// step and may end the run.
MatchRun playMatch(const BattleScript& script, MatchRunOptions options = {},
                   const std::function<bool(LGameMode_stage&, const StepRecord&)>& onStep = {}) {
    MatchRun run;
    InFolder inRoot(projectRoot());
    options.onStep = [&](LGameMode_stage& mode, const MatchStepLine& line) {
        StepRecord record;
        record.line = line;
        record.loadPhase = mode.loadPhase;
        GameApp* app = GameApp::instance();
        const GameStatManager* state = app->gameStatManagerInPlace();
        record.lockWord = state->match().lockWord;
        record.nowLoadingVisible = mode.nowLoadingLayer() && mode.nowLoadingLayer()->isVisible();
        record.hudShown = app->gaugeUpperTask() && app->gaugeUpperTask()->isVisible();
        record.waitFrames = mode.waitFrames;
        record.clockRunning = mode.clockRunning;
        record.lockDelay = mode.lockDelay;
        for (auto it = app->commandQueue().rbegin(); it != app->commandQueue().rend(); ++it)
            if (const auto* message = dynamic_cast<const LCmd_SHOW_QUEST_MESSAGE*>(it->get()))
                record.messages.push_back(message->messageType());
        if (mode.loadPhase == LGameMode_stage::LAYERS_DONE) {
            run.layersBuilt = mode.specialBackgroundLayer() && mode.finishLayer() &&
                              mode.trainingDamageLayer() && mode.recordingLayer() &&
                              mode.cutInLayer(0) && mode.cutInLayer(1) && mode.damageDigit(14) &&
                              mode.roundMessagesLayer();
            run.demoLogo = static_cast<bool>(mode.demoLogoLayer());
            run.networkIcon = static_cast<bool>(mode.networkIconLayer());
        }
        run.steps.push_back(record);
        return !onStep || onStep(mode, run.steps.back());
    };
    run.code = runMatchProgram(script, "", {}, run.result, run.error, options);
    return run;
}

// The lines of the steps in which the world ran, by world step.
std::map<std::int32_t, std::uint64_t> worldLines(const MatchRun& run) {
    std::map<std::int32_t, std::uint64_t> lines;
    for (const StepRecord& step : run.steps)
        if (step.line.worldStep >= 0)
            lines[step.line.worldStep] = step.line.hash;
    return lines;
}

std::int32_t firstWorldLogicStep(const MatchRun& run) {
    for (const StepRecord& step : run.steps)
        if (step.line.worldStep == 0)
            return step.line.step;
    return -1;
}

// The first round with both fighters left standing where they are (control mode 2): side 1
// falls when the test empties its hit points a while into the fight.
class FirstRound : public ::testing::Test {
protected:
    static constexpr std::int32_t KNOCK_OUT_WORLD_STEP = 400;

    static void SetUpTestSuite() {
        leaderCalls = new std::vector<bool>();
        registerPrefightDialogue(8, PrefightDialoguePair{
                                        [] {},
                                        [](bool leaderIsSecond) {
                                            leaderCalls->push_back(leaderIsSecond);
                                            return leaderCalls->size() >= 5;
                                        },
                                    });
        // The versus screen leaves the screen covered; the round's set-up fades it in.
        MatchRunOptions options;
        options.beforeMatch = [](GameApp& app) { app.fadeOutBlack(0, 0); };
        baseline = new MatchRun(playMatch(
            matchScript(TWO_WINS), options, [](LGameMode_stage& mode, const StepRecord& step) {
                GameStatManager* state = GameApp::instance()->gameStatManagerInPlace();
                if (mode.step == 1)
                    for (int side = 0; side < 2; ++side)
                        state->entry(side).controlKind =
                            static_cast<std::int32_t>(LCharacter::CONTROL_NONE);
                if (step.line.worldStep == KNOCK_OUT_WORLD_STEP)
                    if (LCharacter* fighter = battlePlayerFighter(1)) {
                        fighter->hp = 0;
                        fighter->hpRecoverLimit = 0;
                    }
                // The first round's decision ends the run.
                return step.line.modeStep != 14;
            }));
        registerPrefightDialogue(8, {});
    }
    static void TearDownTestSuite() {
        delete baseline;
        delete leaderCalls;
    }
    void SetUp() override {
        ASSERT_EQ(baseline->code, 0) << baseline->error;
        ASSERT_FALSE(baseline->steps.empty());
    }

    static MatchRun* baseline;
    static std::vector<bool>* leaderCalls;
};
MatchRun* FirstRound::baseline = nullptr;
std::vector<bool>* FirstRound::leaderCalls = nullptr;

TEST_F(FirstRound, PassesTheStepsInOrderUnderTheLockWord) {
    std::vector<std::int32_t> order;
    for (const StepRecord& step : baseline->steps)
        if (order.empty() || order.back() != step.line.modeStep)
            order.push_back(step.line.modeStep);
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(baseline->result.decided);
    // Lock 2 from step 0 until the round starts; 1 for the round call, 0 for the fight.
    std::vector<std::int32_t> locks;
    for (const StepRecord& step : baseline->steps)
        if (locks.empty() || locks.back() != step.lockWord)
            locks.push_back(step.lockWord);
    ASSERT_GE(locks.size(), 3u);
    EXPECT_EQ(baseline->steps.front().lockWord, 2);
    EXPECT_EQ(std::vector<std::int32_t>(locks.begin(), locks.begin() + 3),
              (std::vector<std::int32_t>{2, 1, 0}));
}

TEST_F(FirstRound, BuildsOneLayerPhasePerCallAndTheTabledLayers) {
    std::vector<std::int32_t> phases;
    for (const StepRecord& step : baseline->steps)
        if (step.line.modeStep == 1)
            phases.push_back(step.loadPhase);
    EXPECT_EQ(phases, (std::vector<std::int32_t>{1, 2, 3, 4, 99}));
    EXPECT_TRUE(baseline->layersBuilt);
    // Versus play: no demo logo, no training icons.
    EXPECT_FALSE(baseline->demoLogo);
    EXPECT_FALSE(baseline->networkIcon);
}

TEST_F(FirstRound, StopsTheLoadingLayerAndShowsTheHudInStepEight) {
    for (const StepRecord& step : baseline->steps) {
        if (step.line.modeStep < 8) {
            EXPECT_TRUE(step.nowLoadingVisible) << "step " << step.line.step;
        } else {
            EXPECT_FALSE(step.nowLoadingVisible) << "step " << step.line.step;
            EXPECT_TRUE(step.hudShown) << "step " << step.line.step;
        }
    }
}

TEST_F(FirstRound, WaitsSixtyStepsAfterTheFadeAndCallsTheRound) {
    const auto inStep = [](std::int32_t modeStep) {
        return std::count_if(baseline->steps.begin(), baseline->steps.end(),
                             [&](const StepRecord& s) { return s.line.modeStep == modeStep; });
    };
    // The 30-step fade-in, then at least 60 steps more.
    EXPECT_GE(inStep(9), 90);
    // The round call of the first round (10 + roundIndex 0) and the fight call, queued in step
    // 12 in that order.
    const auto call = std::find_if(baseline->steps.begin(), baseline->steps.end(),
                                   [](const StepRecord& s) { return s.line.modeStep == 12; });
    ASSERT_NE(call, baseline->steps.end());
    EXPECT_EQ(call->messages, (std::vector<std::int32_t>{10, 21}));
}

TEST_F(FirstRound, TheLeaderIsSideZeroWhenSideOneIsNoPlayer) {
    ASSERT_EQ(leaderCalls->size(), 5u);
    EXPECT_TRUE(std::none_of(leaderCalls->begin(), leaderCalls->end(), [](bool b) { return b; }));
}

TEST_F(FirstRound, AKnockOutStopsTheClockAndLocksAfterThreeSteps) {
    const auto out = std::find_if(baseline->steps.begin(), baseline->steps.end(),
                                  [](const StepRecord& s) { return s.lockDelay == 3; });
    ASSERT_NE(out, baseline->steps.end());
    EXPECT_EQ(out->line.worldStep, KNOCK_OUT_WORLD_STEP + 1);
    EXPECT_FALSE(out->clockRunning);
    EXPECT_GE(out->waitFrames, 89);
    EXPECT_NE(std::find(out->messages.begin(), out->messages.end(), 25), out->messages.end());
    const auto locked = out + 3;
    ASSERT_LT(locked, baseline->steps.end());
    EXPECT_EQ(locked->lockDelay, 0);
    // The lock queues behind the knock-out message and holds from its end on.
    EXPECT_EQ(baseline->steps.back().lockWord, 2);
    // The round goes to the side still up.
    EXPECT_EQ(baseline->steps.back().line.roundState, LGameMode_stage::ROUND_KNOCK_OUT);
}

// A loader that keeps its busy flag for a number of polls once the fighters' assets have been
// asked for, as a slow disk would; otherwise a poll waits for the loads under way, so that the
// machine's own disk adds nothing.
class HeldLoader final : public CharacterLoader {
public:
    static inline int holdPolls = 0;
    void poll() override {
        if (!m_armed && slotOfPlayer(0) >= 0)
            m_armed = true;
        if (m_armed && m_held < holdPolls && busy()) {
            ++m_held;
            return;
        }
        CharacterLoader::poll();
        for (int wait = 0; busy() && wait < 60000; ++wait) {
            kq::platform::sleepMilliseconds(1);
            CharacterLoader::poll();
        }
    }

private:
    bool m_armed = false;
    int m_held = 0;
};

MatchRunOptions heldLoaderOptions() {
    MatchRunOptions options;
    options.adjustFactory = [](GameAppFactory& factory) {
        factory.characterLoader = [] { return RRef<CharacterLoader>(new HeldLoader); };
    };
    options.settleLoads = false;
    return options;
}

// Stops a computer-against-computer run 300 world steps in.
bool untilWorldStep300(LGameMode_stage& /*mode*/, const StepRecord& step) {
    return step.line.worldStep < 300;
}

TEST(MatchIntro, ASkippedIntroCallsNoRound) {
    const MatchRun run =
        playMatch(matchScript(FIRST_ROUND), {}, [](LGameMode_stage& mode, const StepRecord& step) {
            if (step.line.modeStep == 11)
                mode.skipIntro = true;
            return step.line.modeStep != 13;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    const auto call = std::find_if(run.steps.begin(), run.steps.end(),
                                   [](const StepRecord& s) { return s.line.modeStep == 12; });
    ASSERT_NE(call, run.steps.end());
    EXPECT_TRUE(call->messages.empty());
    EXPECT_EQ(run.steps.back().line.modeStep, 13);
}

TEST(MatchLoadTiming, AHeldLoaderMovesTheFirstWorldStepButNotTheFight) {
    std::vector<MatchRun> runs;
    for (const int hold : {0, 7, 40}) {
        HeldLoader::holdPolls = hold;
        runs.push_back(playMatch(matchScript(FIRST_ROUND), heldLoaderOptions(), untilWorldStep300));
        ASSERT_EQ(runs.back().code, 0) << runs.back().error;
    }
    HeldLoader::holdPolls = 0;
    EXPECT_EQ(worldLines(runs[0]), worldLines(runs[1]));
    EXPECT_EQ(worldLines(runs[0]), worldLines(runs[2]));
    EXPECT_EQ(worldLines(runs[0]).size(), 301u);
    EXPECT_EQ(firstWorldLogicStep(runs[1]) - firstWorldLogicStep(runs[0]), 7);
    EXPECT_EQ(firstWorldLogicStep(runs[2]) - firstWorldLogicStep(runs[0]), 40);
}

TEST(MatchLoadTiming, WithoutTheWorldGateTheWaitShowsInTheFight) {
    const auto ungated = [](LGameMode_stage& mode, const StepRecord& step) {
        mode.setWorldGate(false);
        return untilWorldStep300(mode, step);
    };
    std::vector<MatchRun> runs;
    for (const int hold : {0, 40}) {
        HeldLoader::holdPolls = hold;
        runs.push_back(playMatch(matchScript(FIRST_ROUND), heldLoaderOptions(), ungated));
        ASSERT_EQ(runs.back().code, 0) << runs.back().error;
    }
    HeldLoader::holdPolls = 0;
    EXPECT_NE(worldLines(runs[0]), worldLines(runs[1]));
}

TEST(MatchLoadTiming, ALoaderThatNeverSettlesGivesUpAfterTheLimit) {
    // Held busy for good: the wait for the fighters' assets ends after the limit like a failed
    // load, and the match exits as with missing content.
    HeldLoader::holdPolls = 1 << 30;
    const MatchRun run = playMatch(matchScript(FIRST_ROUND), heldLoaderOptions());
    HeldLoader::holdPolls = 0;
    EXPECT_EQ(run.code, BATTLE_EXIT_FAILED);
    EXPECT_NE(run.error.find("missing content"), std::string::npos) << run.error;
    ASSERT_FALSE(run.steps.empty());
    std::int32_t waited = 0;
    for (const StepRecord& step : run.steps)
        if (step.line.modeStep == run.steps.back().line.modeStep)
            ++waited;
    EXPECT_GE(waited, LGameMode_stage::WAIT_LIMIT - 2);
    EXPECT_LE(waited, LGameMode_stage::WAIT_LIMIT + 1);
    EXPECT_LE(run.steps.back().line.modeStep, 5);
    for (const StepRecord& step : run.steps)
        EXPECT_EQ(step.line.worldStep, -1);
}

std::vector<std::string>* loadCheckMessages = nullptr;

TEST(MatchLoadTiming, StepEightChecksThatTheFightersAreLoaded) {
    std::vector<std::string> messages;
    loadCheckMessages = &messages;
    LGameMode_stage::setLoadCheckFailure(
        [](const std::string& message) { loadCheckMessages->push_back(message); });
    const MatchRun run =
        playMatch(matchScript(FIRST_ROUND), {}, [](LGameMode_stage& mode, const StepRecord&) {
            if (mode.requestedStep == 7)
                if (const RRef<CharacterLoader> loader = GameApp::instance()->characterLoader())
                    loader->freePlayerSlot(2, 10);
            return mode.step < 8;
        });
    LGameMode_stage::setLoadCheckFailure(nullptr);
    loadCheckMessages = nullptr;
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("side 1's character 10"), std::string::npos) << messages[0];
}

TEST(MatchDeterminism, TwoComputerRoundsFromOneSeedAgreeEveryWorldStep) {
    const MatchRun first = playMatch(matchScript(FIRST_ROUND), {}, untilWorldStep300);
    MatchRunOptions drawn;
    drawn.renderObjects = true;
    const MatchRun second = playMatch(matchScript(FIRST_ROUND), drawn, untilWorldStep300);
    ASSERT_EQ(first.code, 0) << first.error;
    ASSERT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(worldLines(first), worldLines(second));
    // One round to win: the first round is the final round, called as such.
    const auto call = std::find_if(first.steps.begin(), first.steps.end(),
                                   [](const StepRecord& s) { return s.line.modeStep == 12; });
    ASSERT_NE(call, first.steps.end());
    EXPECT_EQ(call->messages, (std::vector<std::int32_t>{19, 21}));
    // The mode's clock is part of the hash: one step's change shows in that step's line.
    const MatchRun changed =
        playMatch(matchScript(FIRST_ROUND), {}, [](LGameMode_stage& mode, const StepRecord& step) {
            if (step.line.worldStep == 149)
                mode.roundTimer -= 1;
            return step.line.worldStep < 150;
        });
    ASSERT_EQ(changed.code, 0) << changed.error;
    const auto a = worldLines(first);
    const auto b = worldLines(changed);
    EXPECT_EQ(a.at(149), b.at(149));
    EXPECT_NE(a.at(150), b.at(150));
}

TEST(MatchHud, TheHudFeedsNoBattleState) {
    bool hudRan = false;
    const MatchRun withHud =
        playMatch(matchScript(FIRST_ROUND), {}, [&](LGameMode_stage& mode, const StepRecord& step) {
            const LBgTask_gaugeUpper* upper = GameApp::instance()->gaugeUpperTask();
            if (mode.step == 13 && upper && upper->isVisible() && upper->side[0].activeHandle != 0)
                hudRan = true;
            return untilWorldStep300(mode, step);
        });
    const MatchRun withoutHud =
        playMatch(matchScript(FIRST_ROUND), {}, [](LGameMode_stage& mode, const StepRecord& step) {
            GameApp::instance()->removeGaugeTasks();
            return untilWorldStep300(mode, step);
        });
    ASSERT_EQ(withHud.code, 0) << withHud.error;
    ASSERT_EQ(withoutHud.code, 0) << withoutHud.error;
    EXPECT_TRUE(hudRan);
    const auto a = worldLines(withHud);
    const auto b = worldLines(withoutHud);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [worldStep, hash] : a)
        EXPECT_EQ(hash, b.at(worldStep)) << "world step " << worldStep;
}

// The battle mode attaches the stage background: once the fight runs, the stage scene the map
// change loaded hangs under the back world, headless too.
TEST(MatchStage, TheLoadedStageHangsUnderTheBackWorldDuringTheFight) {
    bool checked = false;
    const MatchRun run =
        playMatch(matchScript(FIRST_ROUND), {}, [&](LGameMode_stage& mode, const StepRecord& step) {
            if (step.line.worldStep != 10)
                return true;
            GameApp* app = GameApp::instance();
            const RRef<BGStageManager> stage = app->bgStageManager();
            EXPECT_TRUE(mode.stageAttached);
            EXPECT_TRUE(stage && stage->isVisible());
            EXPECT_TRUE(stage && stage->scene());
            if (stage && stage->scene()) {
                EXPECT_EQ(stage->scene()->parentNode(),
                          app->world(FrameDrawPasses::BACK_WORLD).get());
            }
            checked = true;
            return false;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(checked);
}

} // namespace match_mode_tests

namespace match_mode_tests {

// The colour of a generated fighter's torso as its content's palette gives it, opaque.
Rgba8 bodyColourOf(std::int32_t character, std::int32_t colour) {
    const FigureRgb body = fighterColours(character, colour).body;
    return {body[0], body[1], body[2], 255};
}

// Each side's fighter shows in its own generated body colour around the place given for it,
// and not in the other side's.
void expectFighterBodies(const Screenshot& screenshot,
                         const std::vector<MatchFighterPlace>& places, const BattleScript& script) {
    for (const MatchFighterPlace& place : places) {
        if (place.side < 0 || place.side > 1) {
            ADD_FAILURE() << "side " << place.side;
            continue;
        }
        const BattleScriptSide& own = script.sides[static_cast<std::size_t>(place.side)];
        const BattleScriptSide& other = script.sides[static_cast<std::size_t>(1 - place.side)];
        // The figure stands on its place: the torso lies within a body's width either side
        // and within a standing height above it.
        const int x = static_cast<int>(place.x);
        const int y = static_cast<int>(place.y);
        const std::string side = "side " + std::to_string(place.side);
        const ColourRegion around{side.c_str(), x - 60, y - 260, 120, 260,
                                  bodyColourOf(own.mainCharacter, own.mainColour), 6};
        EXPECT_TRUE(screenshot.holdsPatch(around, 6));
        // The other side's colour is looked for only on the far side from its fighter, which
        // may stand close enough in a fight for the two bodies to overlap.
        ColourRegion otherBody = around;
        otherBody.colour = bodyColourOf(other.mainCharacter, other.mainColour);
        otherBody.width = 60;
        for (const MatchFighterPlace& opponent : places)
            if (opponent.side == 1 - place.side && opponent.x < place.x)
                otherBody.x = x;
        EXPECT_FALSE(screenshot.holdsPatch(otherBody, 6));
    }
}

// The committed first-round script, stopped inside the fight and drawn: each side's fighter
// shows in its own generated body colour around the place the run gives for it, and not the
// other side's; the stage's ground shows below them.
TEST(MatchDrawn, TheLastFrameShowsEachFighterInItsBodyColourWhereTheRunPlacesIt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    const std::filesystem::path shotPath =
        std::filesystem::temp_directory_path() / "morvane_match_shot.png";
    std::ifstream file(projectRoot() / "game/devtools/scripts/first_round.match");
    ASSERT_TRUE(file) << "the committed first-round script is missing";
    BattleScript script = matchScript(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_EQ(script.sides[0].mainCharacter, 8);
    ASSERT_EQ(script.sides[1].mainCharacter, 10);
    // Twenty steps into the fight, before the fighters meet.
    int fightSteps = 0;
    MatchRunOptions options;
    options.onStep = [&](LGameMode_stage& mode, const MatchStepLine&) {
        fightSteps += mode.step == 13 ? 1 : 0;
        return fightSteps < 20;
    };
    MatchRun run;
    {
        InFolder inRoot(projectRoot());
        run.code = runMatchProgram(script, shotPath.string(), {}, run.result, run.error, options);
    }
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_FALSE(run.result.decided);
    ASSERT_EQ(run.result.fighters.size(), 2u);
    EXPECT_LT(run.result.fighters[0].x, run.result.fighters[1].x);
    SmallHeaps heaps;
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::readFile(shotPath.string(), error);
    std::filesystem::remove(shotPath);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    expectFighterBodies(*shot, run.result.fighters, script);
    // The stage: its ground, an untextured square without vertex colours, draws in the white
    // its model leaves, in front of the fighters' feet, where the screen was clear
    // black while the stage stayed unattached or its ground failed the capture's depth test.
    const int feet = static_cast<int>(run.result.fighters[0].y);
    const int groundTop = feet + 20;
    const int groundHeight = shot->height() - 4 - groundTop;
    ASSERT_GT(groundHeight, 10);
    const Rgba8 ground{255, 255, 255, 255};
    // Between the fighters, where the lower HUD's gauges and stocks leave the ground uncovered.
    EXPECT_TRUE(shot->matches({{"ground, centre", 540, groundTop, 200, groundHeight, ground, 8}}));
}

} // namespace match_mode_tests

namespace match_mode_tests {

constexpr const char16_t* HUD_LIFE_BAR =
    u"/spec_win/ui/battle_hud/gauge2/hp_gauge_naka_ver2.0.rtex";
constexpr const char16_t* HUD_FRAME = u"/spec_win/ui/battle_hud/gauge2/hp_gauge_ver2.0.rtex";
constexpr const char16_t* HUD_AP = u"/spec_win/ui/battle_hud/gauge2/AP_gauge_ver2.0.rtex";
constexpr const char16_t* HUD_FORCE = u"/spec_win/ui/battle_hud/gauge2/force_gauge_ver2.0.rtex";
constexpr const char16_t* HUD_SUPPORT = u"/spec_win/ui/battle_hud/gauge2/support_gauge_ver2.0.rtex";

// What the HUD reads of one side, and for how many steps in a row it has not changed.
struct SideHistory {
    HudSnapshot last;
    int heldSteps = 0;
    bool seen = false;
};

bool sameGauges(const HudSnapshot& a, const HudSnapshot& b) {
    return std::equal(std::begin(a.values), std::end(a.values), std::begin(b.values));
}

// One step of both sides' gauge histories: settled when neither side's gauges have changed for
// a second, fought when a side has lost hit points; false when a side has no snapshot.
bool noteGauges(GameStatManager& state, SideHistory (&sides)[2], bool& settled, bool& fought) {
    settled = true;
    fought = false;
    for (int s = 0; s < 2; ++s) {
        HudSnapshot now;
        if (!state.hudSnapshotOfSide(now, s))
            return false;
        SideHistory& h = sides[s];
        h.heldSteps = h.seen && sameGauges(now, h.last) ? h.heldSteps + 1 : 0;
        h.last = now;
        h.seen = true;
        settled = settled && h.heldSteps >= 60;
        fought = fought || now.values[0] < now.values[2];
    }
    return true;
}

// The regions a settled side's gauges fill, from the values the HUD reads: the life gauge (the
// lit part from the centre, the emptied part beyond it), the AP fill, the first force bar and
// the full support stocks.
void addSideRegions(std::vector<ColourRegion>& regions, std::deque<std::string>& names, int s,
                    const HudSnapshot& r) {
    const auto named = [&](const std::string& what) {
        names.push_back("side " + std::to_string(s) + " " + what);
        return names.back().c_str();
    };
    constexpr int TOLERANCE = 3;
    const float hp = std::max<float>(r.values[0], 0.0f);
    const float hpMax = std::max<float>(r.values[2], 1.0f);
    // Both segments of the life gauge draw over one 404-pixel bar from the centre outwards; the
    // first holds 55 % of the maximum.
    const int lit = static_cast<int>(std::min(hp / (0.55f * hpMax), 1.0f) * 404.0f);
    const Rgba8 hpBar = litHudPixel(HUD_LIFE_BAR, 10, 20, 0.0f, 0.0f, 224.0f / 255.0f);
    const int litFrom = s == 0 ? 553 - lit : 727;
    if (lit > 16)
        regions.push_back({named("life gauge"), litFrom + 4, 66, lit - 8, 12, hpBar, TOLERANCE});
    if (lit < 380) {
        const int emptyFrom = s == 0 ? 152 : 727 + lit + 6;
        const int emptyTo = s == 0 ? 553 - lit - 6 : 1126;
        regions.push_back({named("life gauge, emptied"),
                           emptyFrom,
                           66,
                           emptyTo - emptyFrom,
                           12,
                           {0, 0, 0, 255},
                           TOLERANCE});
    }
    const float ap = std::max<float>(r.values[7], 0.0f);
    const float apMax = std::max<float>(r.values[8], 1.0f);
    if (ap >= 0.6f * apMax)
        regions.push_back({named("AP fill"), s == 0 ? 434 : 765, 84, 80, 9,
                           litHudPixel(HUD_AP, 5, 5), TOLERANCE});
    // The first force bar, 270 pixels for 1000 points, tinted by the level it reaches.
    const int force = r.values[3];
    if (force > 100 && force < 1000) {
        const int width = force * 270 / 1000;
        const Rgba8 tint = force < 500 ? Rgba8{120, 180, 80, 255} : Rgba8{200, 226, 100, 255};
        const int from = s == 0 ? 358 - width : 922;
        regions.push_back(
            {named("force bar"), from + 4, 661, width - 8, 8,
             litHudPixel(HUD_FORCE, 5, 32, tint[0] / 255.0f, tint[1] / 255.0f, tint[2] / 255.0f),
             TOLERANCE});
    }
    const int unit = std::max<int>(r.values[6], 4) / 4;
    const int stocks = std::min(std::max<int>(r.values[5], 0) / unit, 4);
    for (int i = 0; i < stocks; ++i)
        regions.push_back({named("stock " + std::to_string(i)),
                           s == 0 ? 151 - 30 * i : 1106 + 30 * i, 630, 24, 20,
                           litHudPixel(HUD_SUPPORT, 5, 5), TOLERANCE});
}

// The round clock of a step as the HUD draws it: the seconds of timer, two digits.
void expectClockDigits(const Screenshot& screenshot, std::int32_t timer) {
    const int seconds = std::clamp(timer / 72, 0, 99);
    ASSERT_GE(seconds, 10) << "two digits inside the first round";
    const int tens = seconds / 10;
    const int ones = seconds % 10;
    // Digit d is a light plate with d + 1 dark bars, 4 pixels apart: the bars of each digit
    // along a row 20 pixels into it (clear of the glow that the HUD's top effect puts at (640,
    // 96)); the ones digit at x 633 is drawn over the tens digit at x 600.
    const auto darkRuns = [&](int from, int to) {
        int runs = 0;
        bool dark = false;
        for (int x = from; x < to; ++x) {
            const bool now = screenshot.pixel(x, 72)[0] < 128;
            runs += now && !dark ? 1 : 0;
            dark = now;
        }
        return runs;
    };
    EXPECT_EQ(darkRuns(634, 679), ones + 1) << seconds;
    EXPECT_EQ(darkRuns(601, 633), std::min(tens + 1, 8)) << seconds;
    EXPECT_GT(screenshot.pixel(670, 60)[0], 200) << "the plate above the bars";
}

// The windowed match runs on, after the first exchange of hits, to a step where neither side's
// gauges have changed for a second, so that every bar has reached what the fighters hold; the HUD
// then draws both life gauges, the AP fills, the force bars and stocks where those values put
// them, and the clock of the step.
TEST(MatchDrawnHud, TheHudDrawsTheFightersGaugesAndTheClockOfTheLastStep) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    const QuietDialogue quiet;
    const std::filesystem::path shotPath =
        std::filesystem::temp_directory_path() / "morvane_match_hud_shot.png";
    BattleScript script = matchScript(FIRST_ROUND);
    GameApp* app = nullptr;
    SideHistory sides[2];
    MatchRunOptions options;
    options.beforeMatch = [&](GameApp& game) { app = &game; };
    options.onStep = [&](LGameMode_stage& mode, const MatchStepLine&) {
        GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
        if (!state || mode.step != 13)
            return true;
        bool settled = false;
        bool fought = false;
        if (!noteGauges(*state, sides, settled, fought))
            return true;
        // The shot is taken on the step after the last one the onStep sees.
        return !(settled && fought);
    };
    MatchRun run;
    MatchStepLine last;
    {
        InFolder inRoot(projectRoot());
        run.code = runMatchProgram(
            script, shotPath.string(), [&](const MatchStepLine& line) { last = line; }, run.result,
            run.error, options);
    }
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(last.modeStep, 13) << "the fight settled before the round ended";
    ASSERT_FALSE(run.result.decided);
    SmallHeaps heaps;
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::readFile(shotPath.string(), error);
    std::filesystem::remove(shotPath);
    ASSERT_TRUE(shot) << error;

    expectClockDigits(*shot, last.roundTimer);

    std::vector<ColourRegion> regions;
    std::deque<std::string> names; // the regions' names, which stay where they are
    regions.push_back({"centre frame", 563, 56, 30, 40, litHudPixel(HUD_FRAME, 5, 5), 3});
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE("side " + std::to_string(s) + ": hp " +
                     std::to_string(sides[s].last.values[0]) + " of " +
                     std::to_string(sides[s].last.values[2]) + ", force " +
                     std::to_string(sides[s].last.values[3]) + ", support " +
                     std::to_string(sides[s].last.values[5]));
        addSideRegions(regions, names, s, sides[s].last);
    }
    EXPECT_TRUE(shot->matches(regions));

    // Each side's main portrait (its torso, side 1's mirrored into its corner; inside the reach
    // of a damage shake) in the fighter's colour, and its name label against the band's outer
    // edge in the character's own colour.
    std::vector<ColourRegion> faces;
    const std::string faceNames[2][2] = {{"side 0 portrait", "side 0 name"},
                                         {"side 1 portrait", "side 1 name"}};
    for (int s = 0; s < 2; ++s) {
        const BattleScriptSide& own = script.sides[static_cast<std::size_t>(s)];
        const int ink = namePictureInkWidth(own.mainCharacter);
        faces.push_back({faceNames[s][0].c_str(), s == 0 ? 20 : 1144, 14, 100, 36,
                         bodyColourOf(own.mainCharacter, own.mainColour), 3});
        // The name's solid rows, three pixels inside the ink's edges.
        const int inkLeft = s == 0 ? 3 : 1149 + 128 - ink;
        faces.push_back({faceNames[s][1].c_str(), inkLeft + 3, 83 + NAME_INK_TOP + 3, ink - 6,
                         NAME_SOLID_ROWS - 6, bodyColourOf(own.mainCharacter, 0), 3});
    }
    EXPECT_TRUE(shot->matches(faces));
}

} // namespace match_mode_tests

namespace match_mode_tests {

// Two wins needed: a match of several rounds between the two computer sides.
const std::string SEVERAL_ROUNDS =
    "seed 5\nstage 1\nplay 3\nmain 0 8\nmain 1 10\ncpu 0 2 3\ncpu 1 2 3\noptions 1 0\n"
    "steps 40000\n";

BattleScript committedScript(const char* name) {
    std::ifstream file(projectRoot() / "game/devtools/scripts" / name);
    EXPECT_TRUE(file) << name << " is missing";
    return matchScript(std::string(std::istreambuf_iterator<char>(file), {}));
}

// A whole match twice from one seed: the same line at every world step, over every round; the
// world waits through the loading steps of every later round, as it does in the first; and the
// match ends in the result screen with the wins it counted.
TEST(MatchDeterminism, AWholeMatchFromOneSeedAgreesEveryWorldStep) {
    const MatchRun first = playMatch(matchScript(SEVERAL_ROUNDS));
    const MatchRun second = playMatch(matchScript(SEVERAL_ROUNDS));
    ASSERT_EQ(first.code, 0) << first.error;
    ASSERT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(worldLines(first), worldLines(second));
    ASSERT_TRUE(first.result.ended);
    EXPECT_EQ(first.result.nextMode, GAMEMODE_CS_RESULT);
    const std::int32_t winner = first.result.resultCode;
    ASSERT_TRUE(winner == 0 || winner == 1) << winner;
    EXPECT_EQ(first.result.roundWins[winner], 2);
    int teardowns = 0;
    for (std::size_t i = 1; i < first.steps.size(); ++i) {
        const StepRecord& step = first.steps[i];
        teardowns += step.line.modeStep == 21 && first.steps[i - 1].line.modeStep != 21 ? 1 : 0;
        if (step.line.modeStep >= 5 && step.line.modeStep <= 7) {
            EXPECT_EQ(step.line.worldStep, -1) << "step " << step.line.step;
        }
    }
    EXPECT_GE(teardowns, 1) << "more than one round";
    EXPECT_EQ(first.result.roundsPlayed, teardowns);
    // A slot of the presentation tables is battle state: changed in one step, that step's
    // line differs.
    const MatchRun changed = playMatch(
        matchScript(SEVERAL_ROUNDS), {}, [](LGameMode_stage& mode, const StepRecord& step) {
            if (step.line.worldStep == 149)
                mode.dimSlots[3].frames = 7;
            return step.line.worldStep < 150;
        });
    ASSERT_EQ(changed.code, 0) << changed.error;
    const auto a = worldLines(first);
    const auto b = worldLines(changed);
    EXPECT_EQ(a.at(149), b.at(149));
    EXPECT_NE(a.at(150), b.at(150));
}

// Slow motion asked for 60 steps at half speed during the fight changes the pace of the steps
// and nothing of the battle: at the game's pace, one step a frame and two steps a frame, every
// world step's line is the same, while the frames it took grow.
TEST(MatchPacing, SlowMotionChangesThePaceAndNothingElse) {
    struct Run {
        MatchPacing pacing;
        MatchRun run;
        std::uint32_t frames = 0; // frames from world step 100 to 200
    };
    std::vector<Run> runs = {{MatchPacing::UNPACED, {}, 0},
                             {MatchPacing::TWO_STEPS_A_FRAME, {}, 0},
                             {MatchPacing::GAME, {}, 0}};
    for (Run& r : runs) {
        MatchRunOptions options;
        options.pacing = r.pacing;
        std::int32_t framesAt100 = 0;
        r.run = playMatch(matchScript(FIRST_ROUND), options,
                          [&](LGameMode_stage& mode, const StepRecord& step) {
                              GameApp* app = GameApp::instance();
                              if (step.line.worldStep == 100) {
                                  mode.requestSlowMotion(battlePlayerFighter(0), 60, 0.5f);
                                  framesAt100 = app->updateCounter();
                              }
                              if (step.line.worldStep == 200)
                                  r.frames = static_cast<std::uint32_t>(app->updateCounter() -
                                                                         framesAt100);
                              return step.line.worldStep < 240;
                          });
        ASSERT_EQ(r.run.code, 0) << r.run.error;
    }
    EXPECT_EQ(worldLines(runs[0].run), worldLines(runs[1].run));
    EXPECT_EQ(worldLines(runs[0].run), worldLines(runs[2].run));
    EXPECT_EQ(worldLines(runs[0].run).size(), 241u);
    // One step a frame: the half-speed stretch leaves frames without a step.
    EXPECT_GT(runs[0].frames, 150u) << "a step in every frame would take 100";
    // Two steps a frame: about one a frame while the battle is slowed.
    EXPECT_GT(runs[1].frames, 75u) << "two steps in every frame would take 50";
}

} // namespace match_mode_tests

namespace match_mode_tests {

// The committed whole match run unpaced in its window (a suite of its own: one
// process and one time limit apart from the other drawn matches): the frame after a step early
// in the fight, once both sides' gauges have held for a second, is saved while the match plays
// on to its result, and it shows the HUD of that step (life and AP gauges, force bars and
// stocks, the clock) and both fighters in their body colours where the run placed them at that
// step. Unpaced, only the shot's frame is drawn; the round is still ended soon after the shot
// (side 1 knocked out) to keep the run short.
TEST(WholeMatchDrawn, SavesTheFrameOfItsScreenshotStepAndPlaysOn) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    const QuietDialogue quiet;
    const BattleScript script = committedScript("whole_match.match");
    const std::filesystem::path shotPath =
        std::filesystem::temp_directory_path() / "morvane_whole_match_shot.png";
    SideHistory sides[2];
    HudSnapshot atShot[2];
    MatchStepLine shotLine;
    MatchRunOptions options;
    options.pacing = MatchPacing::UNPACED;
    options.onStep = [&](LGameMode_stage& mode, const MatchStepLine& line) {
        if (options.screenshotStep >= 0) {
            if (line.step == options.screenshotStep + 2)
                if (LCharacter* fighter = battlePlayerFighter(1)) {
                    fighter->hp = 0;
                    fighter->hpRecoverLimit = 0;
                }
            return true;
        }
        GameStatManager* state = GameApp::instance()->gameStatManagerInPlace();
        if (mode.step != 13 || line.roundTimer >= mode.roundTime)
            return true;
        bool settled = false;
        bool fought = false;
        if (!noteGauges(*state, sides, settled, fought))
            return true;
        if (settled) {
            options.screenshotStep = line.step;
            shotLine = line;
            atShot[0] = sides[0].last;
            atShot[1] = sides[1].last;
        }
        return true;
    };
    MatchRun drawn;
    {
        InFolder inRoot(projectRoot());
        drawn.code = runMatchProgram(script, shotPath.string(), {}, drawn.result, drawn.error,
                                     options);
    }
    ASSERT_EQ(drawn.code, 0) << drawn.error;
    ASSERT_GE(options.screenshotStep, 0) << "no settled step inside the fight";
    EXPECT_TRUE(drawn.result.ended) << "the match played on to its end";
    EXPECT_EQ(drawn.result.resultCode, 0) << "side 1 was knocked out";
    SmallHeaps heaps;
    std::string error;
    const std::optional<Screenshot> shot = Screenshot::readFile(shotPath.string(), error);
    std::filesystem::remove(shotPath);
    ASSERT_TRUE(shot) << error;
    expectClockDigits(*shot, shotLine.roundTimer);
    std::vector<ColourRegion> regions;
    std::deque<std::string> names;
    regions.push_back({"centre frame", 563, 56, 30, 40, litHudPixel(HUD_FRAME, 5, 5), 3});
    for (int s = 0; s < 2; ++s)
        addSideRegions(regions, names, s, atShot[s]);
    EXPECT_TRUE(shot->matches(regions));
    ASSERT_EQ(drawn.result.fighters.size(), 2u);
    expectFighterBodies(*shot, drawn.result.fighters, script);
}

} // namespace match_mode_tests
