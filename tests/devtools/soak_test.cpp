// The lockstep soak: its hash log and the log's reader, the content hash, the mismatch report,
// the round restart and the training recorder under the runner, and what the soak compares: two
// runs in one process, a battle after others against the same battle alone, two seeds of the
// first generator, drawing and frame pacing, the screen size, and the fuzz build's logs read
// back by this build. Injected faults (a generator draw, a render-side write) are reported at
// their step with the group and object they touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/app_base.h"
#include "engine/core/call_log.h"
#include "engine/core/random.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/hash_log.h"
#include "game/devtools/soak_runner.h"
#include "game/ui/ss_layer.h"
#include "tests/devtools/script_run.h"

namespace soak_tests {

namespace fs = std::filesystem;

const fs::path SOAK_FOLDER = fs::path(MORVANE_SOURCE_DIR) / "game/devtools/scripts/soak";
// The scenario most comparisons play: two rounds at battle kind 3, so that supers, the gauge
// attack, a knock-out and a round restart all come in its 5000 steps. By hand, the comparisons
// run over another scenario of the soak folder with MORVANE_SOAK_COMPARED=NAME (the round
// test expects what this one does).
std::string comparedName() {
    const char* name = std::getenv("MORVANE_SOAK_COMPARED");
    return name && *name ? name : "ci/pair_05_10.battle";
}

SoakScenario scenario(const std::string& name) {
    SoakScenario read;
    std::string error;
    if (!readSoakScenario(SOAK_FOLDER, name, read, error))
        ADD_FAILURE() << error;
    return read;
}

// Work in a headless program of its own, from the project root where the content is.
void inProgram(const std::function<void(GameApp&)>& work) {
    const script_run::InFolder root(script_run::projectRoot());
    EXPECT_EQ(runHeadlessProgram([&](GameApp& app) {
                  work(app);
                  return 0;
              }),
              0);
}

std::vector<std::uint64_t> hashesOf(GameApp& app, const BattleScript& script,
                                    const BattleRunOptions& options = {}) {
    std::vector<std::uint64_t> hashes;
    std::string error;
    EXPECT_TRUE(runSoakScenario(app, script, options, hashes, error)) << error;
    return hashes;
}

// --- The log -------------------------------------------------------------------------------

const std::string LOG_HEAD =
    "morvane-hash-log 1\nscenario ci/a.battle\nseed 17\ncontent 00000000deadbeef\n";

TEST(HashLog, WritesAndReadsBack) {
    const HashLog log{{"ci/a.battle", 17, 0xdeadbeef},
                      {0, 0xffffffffffffffffu, 0x0123456789abcdef}};
    const std::string text = formatHashLog(log);
    EXPECT_EQ(text, LOG_HEAD + "0 0000000000000000\n1 ffffffffffffffff\n2 0123456789abcdef\n");
    std::string error;
    const std::optional<HashLog> read = parseHashLog(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->header, log.header);
    EXPECT_EQ(read->stepHashes, log.stepHashes);
}

TEST(HashLog, RefusesAMalformedLogNamingTheLine) {
    const std::string step0 = "0 0123456789abcdef\n";
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", 1, "ends inside its header"},
        {"another format", "morvane-hash-log 2\n", 1, "not a hash log"},
        {"header cut short", "morvane-hash-log 1\nscenario a\n", 3, "ends inside its header"},
        {"no steps", LOG_HEAD, 5, "no steps"},
        {"scenario key", "morvane-hash-log 1\nscene a\nseed 1\ncontent 0000000000000000\n" + step0,
         2, "expected 'scenario"},
        {"scenario name",
         "morvane-hash-log 1\nscenario a b\nseed 1\ncontent 0000000000000000\n" + step0, 2,
         "scenario name"},
        {"seed zero", "morvane-hash-log 1\nscenario a\nseed 0\ncontent 0000000000000000\n" + step0,
         3, "the seed"},
        {"seed too large",
         "morvane-hash-log 1\nscenario a\nseed 4294967296\ncontent 0000000000000000\n" + step0, 3,
         "the seed"},
        {"seed with a leading zero",
         "morvane-hash-log 1\nscenario a\nseed 017\ncontent 0000000000000000\n" + step0, 3,
         "the seed"},
        {"content short", "morvane-hash-log 1\nscenario a\nseed 1\ncontent 00000000\n" + step0, 4,
         "content hash"},
        {"first step not 0", LOG_HEAD + "1 0123456789abcdef\n", 5, "expected step 0"},
        {"a step skipped", LOG_HEAD + step0 + "2 0123456789abcdef\n", 6, "expected step 1"},
        {"a step twice", LOG_HEAD + step0 + "0 0123456789abcdef\n", 6, "expected step 1"},
        {"upper-case hash", LOG_HEAD + "0 0123456789ABCDEF\n", 5, "16 lower-case hex digits"},
        {"hash of 15 digits", LOG_HEAD + "0 0123456789abcde\n", 5, "16 lower-case hex digits"},
        {"trailing word", LOG_HEAD + "0 0123456789abcdef x\n", 5, "16 lower-case hex digits"},
        {"carriage return", LOG_HEAD + "0 0123456789abcdef\r\n", 5, "16 lower-case hex digits"},
        {"two spaces", LOG_HEAD + "0  0123456789abcdef\n", 5, "16 lower-case hex digits"},
        {"no hash", LOG_HEAD + "0\n", 5, "a step number and a hash"},
        {"step not decimal", LOG_HEAD + "+0 0123456789abcdef\n", 5, "decimal number"},
        {"no line feed at the end", LOG_HEAD + step0 + "1 0123456789abcdef", 6, "no line feed"},
        {"blank line", LOG_HEAD + step0 + "\n", 6, "a step number and a hash"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseHashLog(c.text, error)) << c.name;
        const std::string line = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(line, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// The content hash follows the generated files' bytes and paths, and nothing else in the root.
TEST(SoakContent, TheHashFollowsTheGeneratedFilesOnly) {
    std::random_device random;
    const fs::path root =
        fs::temp_directory_path() / ("morvane_soak_content_" + std::to_string(random()));
    fs::create_directories(root / "chara");
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(root / name, std::ios::binary) << bytes;
    };
    write("chara/a.rani", "anime");
    write("chara/a.rbox", "boxes");
    write("notes.txt", "not content");
    const std::uint64_t first = generatedContentHash(root);
    EXPECT_EQ(generatedContentHash(root), first);
    write("notes.txt", "still not content");
    EXPECT_EQ(generatedContentHash(root), first);
    write("chara/a.rbox", "boxeS");
    const std::uint64_t changed = generatedContentHash(root);
    EXPECT_NE(changed, first);
    fs::rename(root / "chara/a.rbox", root / "chara/b.rbox");
    EXPECT_NE(generatedContentHash(root), changed);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

// --- The report ----------------------------------------------------------------------------

TEST(SoakReport, NamesTheFirstDifferingGroupAndReadsBreakdownsBack) {
    const std::vector<StateHashGroup> a = {{0, "object table", 1},
                                           {0x3002, "object", 2, StateHashObjectKind::FIGHTER},
                                           {0x4003, "object", 3},
                                           {0, "game generator", 4}};
    std::vector<StateHashGroup> b = a;
    EXPECT_EQ(soakMismatchReport(12, a, b), "step 12, no group differs");
    b[2].hash = 9;
    b[3].hash = 9;
    EXPECT_EQ(soakMismatchReport(12, a, b), "step 12, object 0x4003, object");
    b = a;
    b[3].hash = 9;
    EXPECT_EQ(soakMismatchReport(7, a, b), "step 7, battle, game generator");
    b = a;
    b.pop_back();
    EXPECT_EQ(soakMismatchReport(7, a, b), "step 7, battle, game generator (in one run only)");

    // The writing build's breakdown comes as text; read back it reports the same.
    std::string error;
    const auto lines = parseSoakGroups(formatSoakGroups(a), error);
    ASSERT_TRUE(lines) << error;
    b = a;
    b[1].hash = 9;
    // The kind comes back too: it names the object, and a kind that differs is a difference.
    EXPECT_EQ(soakMismatchReport(3, soakGroupsOf(*lines), b), "step 3, fighter 0x3002, object");
    EXPECT_EQ(soakMismatchReport(3, soakGroupsOf(*lines), a), "step 3, no group differs");
    for (const char* bad : {"", "3002 2 0000000000000002\n", "zz 2 0000000000000002 object\n",
                            "3002 0000000000000002 object\n", "3002 7 0000000000000002 object\n"})
        EXPECT_FALSE(parseSoakGroups(bad, error)) << bad;
}

// --- Runs ----------------------------------------------------------------------------------

// The compared scenario's hashes, played first in a program of its own.
class SoakRuns : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        alone = new std::vector<std::uint64_t>;
        compared = new SoakScenario(scenario(comparedName()));
        inProgram([](GameApp& app) { *alone = hashesOf(app, compared->script); });
    }
    static void TearDownTestSuite() {
        delete alone;
        delete compared;
        alone = nullptr;
        compared = nullptr;
    }

    // Empty when the hashes agree with the run alone, otherwise the first differing step; the
    // group then comes from compareSoakRuns in the test itself.
    static std::string againstAlone(const std::vector<std::uint64_t>& hashes) {
        const std::int32_t step = firstDifferingStep(*alone, hashes);
        return step < 0 ? std::string()
                        : "differs from the run alone at step " + std::to_string(step);
    }

    static std::vector<std::uint64_t>* alone;
    static SoakScenario* compared;
};
std::vector<std::uint64_t>* SoakRuns::alone = nullptr;
SoakScenario* SoakRuns::compared = nullptr;

TEST_F(SoakRuns, TheScenarioKeepsGaugesFullAndPlaysTwoRoundsWithARestart) {
    ASSERT_GT(alone->size(), 1000u);
    std::int32_t ended = 0;
    std::int32_t restarts = 0;
    bool fightersAfterRestart = false;
    // When the second round's fight begins, the camera's event is on side 0's new fighter.
    std::uint32_t cameraEventObject = 0;
    std::uint32_t sideZeroFighter = 0;
    int gaugeSpends = 0;
    int gaugesNotRefilled = 0;
    bool fullBefore[2] = {true, true};
    bool attackOpenBefore[2] = {false, false};
    // A gauge spend restarts the fighter's refill delay at this many steps.
    constexpr std::int16_t SPEND_REFILL_DELAY = 150;
    std::int16_t refillDelayBefore[2] = {0, 0};
    std::string error;
    inProgram([&](GameApp& app) {
        HeadlessBattleMode::RoundPhase phase = HeadlessBattleMode::RoundPhase::WAITING;
        EXPECT_TRUE(runBattleScript(
            app, compared->script, {},
            [&](const BattleRunner& runner, const BattleStepResult&) {
                ended = runner.mode().roundsEnded();
                restarts = runner.mode().roundNumber();
                if (restarts > 0 && runner.fighter(0, true) && runner.fighter(1, true))
                    fightersAfterRestart = true;
                // Battle kind 3 keeps the computer-driven fighters' gauges full: a gauge a step
                // spends (a super, a partner call) is full again by the next step's end, unless
                // the fighter's attack is open then, which holds every refill back. A spend the
                // same step's refill hides still shows: it restarts the refill delay, which only
                // training counts down.
                for (int side = 0; side < 2; ++side) {
                    const LCharacter* fighter = runner.fighter(side, true);
                    const bool full = fighter && fighter->battleKind == 3 &&
                                      fighter->gauge1 == fighter->gauge1Max &&
                                      fighter->gauge2 == fighter->gauge2Max;
                    const std::int16_t refillDelay = fighter ? fighter->refillDelay : 0;
                    if (fighter && !full) {
                        ++gaugeSpends;
                        if (!fullBefore[side] && !attackOpenBefore[side])
                            ++gaugesNotRefilled;
                    } else if (fighter && refillDelay == SPEND_REFILL_DELAY &&
                               refillDelayBefore[side] != SPEND_REFILL_DELAY) {
                        ++gaugeSpends;
                    }
                    refillDelayBefore[side] = refillDelay;
                    fullBefore[side] = full || !fighter;
                    attackOpenBefore[side] = fighter && (fighter->counterFlags & 0x40) != 0;
                }
                const HeadlessBattleMode::RoundPhase now = runner.mode().roundPhase();
                if (restarts == 1 && phase == HeadlessBattleMode::RoundPhase::WAITING &&
                    now == HeadlessBattleMode::RoundPhase::FIGHTING) {
                    cameraEventObject = app.eventCamera()->eventObject;
                    sideZeroFighter = runner.fighter(0, true)->handle;
                }
                phase = now;
            },
            error))
            << error;
    });
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(fightersAfterRestart);
    EXPECT_NE(sideZeroFighter, 0u);
    EXPECT_EQ(cameraEventObject, sideZeroFighter);
    EXPECT_GT(gaugeSpends, 0) << "full gauges let the computer take supers";
    EXPECT_EQ(gaugesNotRefilled, 0);
}

TEST_F(SoakRuns, TwoRunsInOneProcessAgree) {
    inProgram([&](GameApp& app) {
        EXPECT_EQ(compareSoakRuns(app, compared->script, {}, compared->script, {}), "");
    });
}

// Everything a match must reset is reset when a battle is set up: the compared battle played
// after Pimsy's and the training battle gives what it gives alone.
TEST_F(SoakRuns, ABattleAfterOthersAgreesWithItAlone) {
    std::vector<std::uint64_t> after;
    inProgram([&](GameApp& app) {
        for (const char* other : {"ci/pair_09_10.battle", "ci/training_record.battle"})
            hashesOf(app, scenario(other).script);
        after = hashesOf(app, compared->script);
    });
    EXPECT_EQ(againstAlone(after), "");
}

// The first generator serves effects, voices and trails only; drawing never feeds battle state,
// whether every step or in frames of 0 to 3 steps.
TEST_F(SoakRuns, TheFirstGeneratorDrawingAndFramePacingDoNotMatter) {
    struct Case {
        const char* name;
        BattleRunOptions options;
    };
    std::vector<Case> cases(5);
    cases[0].name = "first generator seed 1";
    cases[0].options.firstGeneratorSeed = 1;
    cases[1].name = "first generator seed 0x9e3779b9";
    cases[1].options.firstGeneratorSeed = 0x9e3779b9u;
    cases[2].name = "drawn every step";
    cases[2].options.render = true;
    cases[3].name = "paced frames, pattern 7";
    cases[3].options.render = true;
    cases[3].options.pacingSeed = 7;
    cases[4].name = "paced frames, pattern 20240611";
    cases[4].options.render = true;
    cases[4].options.pacingSeed = 20240611;
    inProgram([&](GameApp& app) {
        for (const Case& c : cases)
            EXPECT_EQ(compareSoakRuns(app, compared->script, {}, compared->script, c.options), "")
                << c.name;
    });
}

// The cut-ins are layers: played from the battle's logic, advanced by the layer list's update
// pass, and never part of the battle state. The battle with the layer passes running (alone,
// drawn every step, in paced frames) gives the hashes of the battle without them; with them a
// fighter's cut-in plays past its first frame and finishes, without them it never moves.
TEST_F(SoakRuns, TheLayerPassesPlayTheCutInsAndDoNotMatter) {
    struct Case {
        const char* name;
        bool layerPasses;
        bool render;
        std::optional<std::uint32_t> pacingSeed;
    };
    const Case cases[] = {
        {"without the layer passes", false, false, std::nullopt},
        {"with the layer passes", true, false, std::nullopt},
        {"with the layer passes, drawn every step", true, true, std::nullopt},
        {"with the layer passes, paced frames", true, true, 7u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleRunOptions options;
        options.layerPasses = c.layerPasses;
        options.render = c.render;
        options.pacingSeed = c.pacingSeed;
        std::vector<std::uint64_t> hashes;
        int cutInsPlayed = 0;
        float furthestFrame = 0.0f;
        int cutInsFinished = 0;
        std::string error;
        inProgram([&](GameApp& app) {
            std::int16_t stateBefore[2] = {LSsLayer::STATE_IDLE, LSsLayer::STATE_IDLE};
            EXPECT_TRUE(runBattleScript(
                app, compared->script, options,
                [&](const BattleRunner& runner, const BattleStepResult& result) {
                    hashes.push_back(result.digest.hash);
                    for (int side = 0; side < 2; ++side) {
                        const LCharacter* fighter = runner.fighter(side, true);
                        const LSsLayer* cutIn = fighter ? fighter->cutInLayer.get() : nullptr;
                        const std::int16_t state = cutIn ? cutIn->playState() : 0;
                        if (state == LSsLayer::STATE_PLAYING) {
                            if (stateBefore[side] != LSsLayer::STATE_PLAYING)
                                ++cutInsPlayed;
                            furthestFrame = std::max(furthestFrame, cutIn->currentFrame());
                        }
                        if (state == LSsLayer::STATE_FINISHED &&
                            stateBefore[side] != LSsLayer::STATE_FINISHED)
                            ++cutInsFinished;
                        stateBefore[side] = state;
                    }
                },
                error))
                << error;
        });
        EXPECT_EQ(againstAlone(hashes), "");
        EXPECT_GT(cutInsPlayed, 0) << "the computer takes supers";
        if (c.layerPasses) {
            EXPECT_GT(furthestFrame, 1.0f);
            EXPECT_GT(cutInsFinished, 0);
        } else {
            EXPECT_EQ(furthestFrame, 0.0f);
            EXPECT_EQ(cutInsFinished, 0);
        }
    }
}

// The screen size the window mapping records (as after a resize) leaves the battle alone.
TEST_F(SoakRuns, TheScreenSizeDoesNotMatter) {
    const std::int32_t sizes[][2] = {{1280, 720}, {1920, 1080}, {800, 600}};
    for (const auto& size : sizes) {
        std::vector<std::uint64_t> hashes;
        inProgram([&](GameApp& app) {
            RAppBase::onWindowResized(size[0], size[1]);
            EXPECT_EQ(app.windowWidth(), size[0]);
            EXPECT_EQ(app.windowHeight(), size[1]);
            BattleRunOptions drawn;
            drawn.render = true;
            hashes = hashesOf(app, compared->script, drawn);
        });
        EXPECT_EQ(againstAlone(hashes), "") << size[0] << " x " << size[1];
    }
}

// Training: the dummy is recorded for 30 seconds from the first input, the recording is kept,
// then played back; the battle agrees with itself through all of it.
TEST(SoakTraining, TheRecorderRecordsHoldsAndPlaysBack) {
    const SoakScenario training = scenario("ci/training_record.battle");
    std::int32_t stateAt[3] = {-1, -1, -1};
    std::uint32_t recorded = 0;
    std::uint32_t cursor = 0;
    std::string error;
    inProgram([&](GameApp& app) {
        EXPECT_TRUE(runBattleScript(
            app, training.script, {},
            [&](const BattleRunner&, const BattleStepResult& step) {
                if (step.step == 100)
                    stateAt[0] = app.recordingState();
                if (step.step == 1835)
                    stateAt[1] = app.recordingState();
                if (step.step == 2500) {
                    stateAt[2] = app.recordingState();
                    cursor = app.playbackCursor();
                }
                recorded = app.recording().count;
            },
            error))
            << error;
        EXPECT_EQ(compareSoakRuns(app, training.script, {}, training.script, {}), "");
    });
    EXPECT_EQ(stateAt[0], GameApp::RECORDING_ACTIVE);
    EXPECT_EQ(stateAt[1], GameApp::RECORDING_HELD);
    EXPECT_EQ(stateAt[2], GameApp::RECORDING_PLAYBACK);
    // Recorded from the first input at step 30 to the hold at step 1830: 30 seconds.
    EXPECT_EQ(recorded, 1800u);
    // Played back from step 1840, one recorded step a step.
    EXPECT_EQ(cursor, 661u);
}

// --- Assets --------------------------------------------------------------------------------

// What the runner's assertion before the first step covers is what the battle reads: every
// animation any object binds in the CI scenarios (fighters, partners, followers, shots and
// effects, super-move effect sets included) was already loaded when the first step began.
TEST(SoakAssets, EveryAnimationABattleBindsIsLoadedBeforeItsFirstStep) {
    std::vector<SoakScenario> scenarios;
    std::string error;
    ASSERT_TRUE(readSoakList(SOAK_FOLDER / "ci.list", scenarios, error)) << error;
    constexpr int KINDS = CharacterLoader::KIND_BY_ASSET + 1;
    const std::string bind = "LDisplay::bindAnimeData(";
    inProgram([&](GameApp& app) {
        for (const SoakScenario& s : scenarios) {
            bool loadedAtStart[KINDS][CHARACTER_ASSET_COUNT] = {};
            CallLog calls;
            {
                BattleRunner runner(app, s.script);
                ASSERT_TRUE(runner.start(error)) << s.name << ": " << error;
                const RRef<CharacterLoader> loader = app.characterLoader();
                for (int kind = 0; kind < KINDS; ++kind)
                    for (int asset = 0; asset < CHARACTER_ASSET_COUNT; ++asset) {
                        const auto anime = loader->animeDataOf(kind, asset);
                        loadedAtStart[kind][asset] = anime && anime->isLoaded();
                    }
                calls.clear();
                while (!runner.finished()) {
                    BattleStepResult result;
                    ASSERT_TRUE(runner.step(result, error)) << s.name << ": " << error;
                }
            }
            int binds = 0;
            for (const std::string& call : calls.calls()) {
                if (call.rfind(bind, 0) != 0)
                    continue;
                ++binds;
                int kind = -1;
                int asset = -1;
                ASSERT_EQ(std::sscanf(call.c_str() + bind.size(), "%d,%d", &kind, &asset), 2)
                    << call;
                const bool known =
                    kind >= 0 && kind < KINDS && asset >= 0 && asset < CHARACTER_ASSET_COUNT;
                EXPECT_TRUE(known && loadedAtStart[kind][asset])
                    << s.name << ": " << call << " binds an animation not loaded at the start";
            }
            EXPECT_GT(binds, 0) << s.name;
        }
    });
}

// --- Injected faults -----------------------------------------------------------------------

std::uint32_t mainFighterHandle(GameApp& app, int side) {
    const PlayerEntry& entry = app.gameStatManager()->entry(side);
    return entry.fighterHandles[entry.mainSlot()];
}

// The draw comes at the end of the step, so that nothing else of the step has used it yet.
TEST(SoakFaults, AnExtraGeneratorDrawIsReportedAtItsStep) {
    const SoakScenario compared = scenario(comparedName());
    BattleRunOptions faulty;
    faulty.afterRenderFault = [](std::int32_t step) {
        if (step == 1000)
            secondGlobalRandom().nextInt();
    };
    inProgram([&](GameApp& app) {
        EXPECT_EQ(compareSoakRuns(app, compared.script, {}, compared.script, faulty),
                  "step 1000, battle, game generator");
    });
}

// The write comes at step 1200, or at the first step after it at which side 1's main fighter
// exists (between rounds there is none).
TEST(SoakFaults, ARenderSideWriteIsReportedAtTheObjectItWrote) {
    const SoakScenario compared = scenario(comparedName());
    std::uint32_t written = 0;
    std::int32_t writtenAt = -1;
    inProgram([&](GameApp& app) {
        BattleRunOptions faulty;
        faulty.render = true;
        // The compare plays the faulty run again for its breakdown: every run writes once.
        bool armed = false;
        faulty.afterRenderFault = [&](std::int32_t step) {
            if (step == 0)
                armed = true;
            if (step < 1200 || !armed)
                return;
            const std::uint32_t handle = mainFighterHandle(app, 1);
            if (LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle))) {
                fighter->position.x += 0.25f;
                armed = false;
                written = handle;
                writtenAt = step;
            }
        };
        const std::string report =
            compareSoakRuns(app, compared.script, {}, compared.script, faulty);
        // "step 1200, fighter 0x3002, move" (the group of that fighter the write changed).
        char object[32];
        std::snprintf(object, sizeof object, "fighter 0x%x, ", written);
        EXPECT_EQ(report.rfind("step " + std::to_string(writtenAt) + ", ", 0), 0u) << report;
        EXPECT_NE(report.find(object), std::string::npos) << report;
    });
    EXPECT_NE(written, 0u);
}

// The computer's level comes from the match, which both peers of a net match set up from the
// same settings, and never from one machine's arcade stage counter: rewriting the counter before
// every step changes no hash, while another level in the match gives the fighters another set-up
// from the step that creates them.
TEST(SoakLevel, TheMatchGivesTheLevelAndTheArcadeCounterDoesNot) {
    SoakScenario shortRun = scenario(comparedName());
    shortRun.script.steps = 600;
    const auto arcadeCounterAt = [](std::int32_t stage) {
        BattleRunOptions options;
        options.beforeStepFault = [stage](std::int32_t) {
            GameApp::instance()->gameStatManager()->setArcadeStage(stage);
        };
        return options;
    };
    BattleScript otherLevel = shortRun.script;
    otherLevel.cpuLevel = shortRun.script.cpuLevel == 4 ? 5 : 4;
    inProgram([&](GameApp& app) {
        EXPECT_EQ(compareSoakRuns(app, shortRun.script, arcadeCounterAt(0), shortRun.script,
                                  arcadeCounterAt(7)),
                  "");
        const std::string report = compareSoakRuns(app, shortRun.script, {}, otherLevel, {});
        EXPECT_EQ(report.rfind("step 2, fighter 0x", 0), 0u) << report;
        EXPECT_NE(report.find(", set-up"), std::string::npos) << report;
    });
}

// --- Verifying a log -----------------------------------------------------------------------

// A short stretch of the compared scenario, its log written and then checked against runs of
// this build: the header's faults, a tampered step with the writer's breakdown at hand or not.
TEST(SoakVerify, ReportsTheHeaderOrTheFirstDifferingStepAndGroup) {
    SoakScenario shortRun = scenario(comparedName());
    shortRun.script.steps = 400;
    inProgram([&](GameApp& app) {
        const std::uint64_t content = generatedContentHash("fsroot");
        HashLog log{{shortRun.name, shortRun.script.seed, content}, hashesOf(app, shortRun.script)};
        ASSERT_EQ(log.stepHashes.size(), 400u);
        std::string report;
        std::string error;
        ASSERT_TRUE(verifySoakLog(app, shortRun, log, content, {}, report, error)) << error;
        EXPECT_EQ(report, "");

        // The writing build's breakdown at the step, with the generator's group changed there.
        std::int32_t askedStep = -1;
        const SoakOtherGroups writer = [&](const SoakScenario& s, std::int32_t step,
                                           std::string& why) {
            askedStep = step;
            std::vector<StateHashGroup> groups;
            std::optional<std::vector<SoakGroupLine>> lines;
            if (!soakGroupsAt(app, s.script, {}, step, groups, why))
                return lines;
            lines = parseSoakGroups(formatSoakGroups(groups), why);
            if (lines)
                lines->back().hash ^= 1;
            return lines;
        };
        HashLog tampered = log;
        tampered.stepHashes[250] ^= 1;
        ASSERT_TRUE(verifySoakLog(app, shortRun, tampered, content, writer, report, error));
        EXPECT_EQ(askedStep, 250);
        EXPECT_EQ(report, "step 250, battle, game generator");
        ASSERT_TRUE(verifySoakLog(app, shortRun, tampered, content, {}, report, error));
        EXPECT_EQ(report.rfind("step 250, the group is unknown", 0), 0u) << report;

        struct Case {
            const char* name;
            HashLog log;
            std::uint64_t content;
            const char* says;
        };
        std::vector<Case> cases(4, Case{"", log, content, ""});
        cases[0] = {"another scenario", log, content, "the log is of scenario"};
        cases[0].log.header.scenario = "ci/other.battle";
        cases[1] = {"another seed", log, content, "written with seed"};
        cases[1].log.header.seed += 1;
        cases[2] = {"other content", log, content ^ 1, "from other content"};
        cases[3] = {"fewer steps", log, content, "the log has 399 steps"};
        cases[3].log.stepHashes.pop_back();
        for (const Case& c : cases) {
            ASSERT_TRUE(verifySoakLog(app, shortRun, c.log, c.content, {}, report, error)) << error;
            EXPECT_NE(report.find(c.says), std::string::npos) << c.name << ": " << report;
        }
    });
}

// The CI list's logs as the fuzz configuration's program wrote them (tools/test.sh), played
// again by this build: the same hash on every step, or the first differing step and group,
// the writing build's breakdown coming from the program the logs' manifest names.
TEST(SoakCrossBuild, TheFuzzBuildsLogsVerifyHere) {
    const fs::path logs = MORVANE_SOAK_LOG_DIR;
    const std::optional<fs::path> writer = soakManifestProgram(logs);
    if (!writer)
        GTEST_SKIP() << "no soak logs in " << logs.string()
                     << " (tools/test.sh writes them with the fuzz build's program first)";
    std::vector<SoakScenario> scenarios;
    std::string error;
    ASSERT_TRUE(readSoakList(SOAK_FOLDER / "ci.list", scenarios, error)) << error;
    inProgram([&](GameApp& app) {
        const std::uint64_t content = generatedContentHash("fsroot");
        const SoakOtherGroups otherGroups =
            soakGroupsFromProgram(*writer, SOAK_FOLDER, fs::temp_directory_path());
        for (const SoakScenario& s : scenarios) {
            std::ifstream in(soakLogPath(logs, s.name), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const std::optional<HashLog> log = parseHashLog(text, error);
            if (!log) {
                ADD_FAILURE() << s.name << ": " << error;
                continue;
            }
            std::string report;
            EXPECT_TRUE(verifySoakLog(app, s, *log, content, otherGroups, report, error)) << error;
            EXPECT_EQ(report, "") << s.name << " against the log of " << writer->string()
                                  << " (logs of an older build are stale: tools/test.sh writes "
                                     "them again, or remove "
                                  << logs.string() << ")";
        }
    });
}

} // namespace soak_tests
