// The headless battle runner over the program's own start-up and the build's generated content:
// the smoke script gives the same hash lines when it runs again in the same process, when the
// objects are drawn every step and when the first generator starts elsewhere; and its steps show
// the common actions at work (a walk at the asset's speed, a dash, a jump's top, a normal that
// registers its attack and marks the fighter it damaged), binding only motions the manifests
// list. The hashes themselves are never pinned: every later fighter change moves them. The
// runner also runs the participants' preloads and stops when one of them is missing; the battle
// drawn in a window runs the layers' passes every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/heap.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "engine/render/texture.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"
#include "game/ui/layer.h"
#include "tests/devtools/unit_script_run.h"

namespace battle_runner_tests {

namespace fs = std::filesystem;

// Common action ids the checks look for.
constexpr std::uint16_t WALK_FORWARD_ACTION = 2;
constexpr std::uint16_t FORWARD_DASH_ACTION = 4;
constexpr std::uint16_t JUMP_ACTION = 12;
constexpr std::uint16_t FIRST_NORMAL_ACTION = 31;
constexpr std::uint16_t LAST_NORMAL_ACTION = 33;

// One fighter as a step left it.
struct FighterState {
    bool exists = false;
    std::uint32_t handle = 0;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t damagedTarget = 0;
    bool attackRegistered = false; // an attack box of it in the step's collision records
    float walkSpeed = 0.0f;
};

struct SmokeRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<BattleStateDigest> digests;
    // The main fighters of sides 0 and 1, per step.
    std::vector<FighterState> fighters[2];
};

BattleScript smokeScript() {
    std::ifstream in(fs::path(MORVANE_SOURCE_DIR) / "game/devtools/scripts/smoke.battle",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<BattleScript> script = parseBattleScript(text, error);
    if (!script) {
        ADD_FAILURE() << "the smoke script: " << error;
        return BattleScript{};
    }
    return *script;
}

// Whether the step's attack records (the buffer the collision pass has just used) hold a box of
// the handle.
bool hasAttackRecord(std::uint32_t handle) {
    const CollisionWorld& world = collisionWorld();
    const int used = 1 - world.currentBuffer;
    for (int i = 0; i < world.attackCounts[used]; ++i)
        if (world.attackBuffers[used][i].owner == handle)
            return true;
    return false;
}

FighterState stateOf(const LCharacter* fighter) {
    FighterState s;
    if (!fighter)
        return s;
    s.exists = true;
    s.handle = fighter->handle;
    s.actionId = fighter->actionId;
    s.motionId = fighter->motionId;
    s.x = fighter->position.x;
    s.y = fighter->position.y;
    s.damagedTarget = fighter->damagedTarget;
    s.attackRegistered = hasAttackRecord(fighter->handle);
    s.walkSpeed = fighter->assetRecord ? fighter->assetRecord->walkSpeed : 0.0f;
    return s;
}

SmokeRun runSmoke(const BattleRunOptions& options) {
    const BattleScript script = smokeScript();
    SmokeRun run;
    const script_run::InFolder root(script_run::projectRoot());
    const script_run::UnlistedMotionCheck motions;
    run.code = runBattleProgram(
        script, options,
        [&run](const BattleRunner& runner, const BattleStepResult& step) {
            run.lines.push_back(formatBattleStepLine(step));
            run.digests.push_back(step.digest);
            for (int side = 0; side < 2; ++side)
                run.fighters[side].push_back(stateOf(runner.fighter(side, true)));
        },
        run.error);
    return run;
}

class SmokeBattle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { baseline = new SmokeRun(runSmoke(BattleRunOptions{})); }
    static void TearDownTestSuite() {
        delete baseline;
        baseline = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(baseline->code, 0) << baseline->error;
        ASSERT_EQ(static_cast<int>(baseline->lines.size()), smokeScript().steps);
    }

    // The steps of side 0's main fighter, from step first up to (not including) last.
    static std::vector<FighterState> sideZero(int first, int last) {
        const std::vector<FighterState>& all = baseline->fighters[0];
        return {all.begin() + first, all.begin() + std::min<std::size_t>(last, all.size())};
    }

    static inline SmokeRun* baseline = nullptr;
};

TEST_F(SmokeBattle, RunsAgainInTheSameProcessWithTheSameLines) {
    const SmokeRun again = runSmoke(BattleRunOptions{});
    ASSERT_EQ(again.code, 0) << again.error;
    EXPECT_EQ(again.lines, baseline->lines);
}

TEST_F(SmokeBattle, DrawingEveryStepChangesNoLine) {
    BattleRunOptions options;
    options.render = true;
    const SmokeRun drawn = runSmoke(options);
    ASSERT_EQ(drawn.code, 0) << drawn.error;
    EXPECT_EQ(drawn.lines, baseline->lines);
}

TEST_F(SmokeBattle, TheFirstGeneratorFeedsNoBattleState) {
    BattleRunOptions options;
    options.firstGeneratorSeed = 0x5eed1234;
    const SmokeRun reseeded = runSmoke(options);
    ASSERT_EQ(reseeded.code, 0) << reseeded.error;
    EXPECT_EQ(reseeded.lines, baseline->lines);
    // The seed did take: the first generator's words, reported beside the hash, differ.
    const auto& a = reseeded.digests.front().firstGeneratorWords;
    const auto& b = baseline->digests.front().firstGeneratorWords;
    EXPECT_FALSE(std::equal(std::begin(a), std::end(a), std::begin(b)));
}

TEST_F(SmokeBattle, TheFightersAppearWhenTheCreationCommandEnds) {
    for (int side = 0; side < 2; ++side) {
        EXPECT_FALSE(baseline->fighters[side][1].exists) << "side " << side;
        EXPECT_TRUE(baseline->fighters[side][2].exists) << "side " << side;
    }
}

// Every step of the walk that follows another step of it moves the fighter by its speed.
TEST_F(SmokeBattle, TheWalkMovesByTheWalkSpeedEachStep) {
    const std::vector<FighterState> steps = sideZero(2, 40);
    int walked = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (steps[i].actionId != WALK_FORWARD_ACTION ||
            steps[i - 1].actionId != WALK_FORWARD_ACTION)
            continue;
        EXPECT_FLOAT_EQ(steps[i].x, steps[i - 1].x + steps[i].walkSpeed) << "step " << i + 2;
        ++walked;
    }
    EXPECT_GE(walked, 20);
    EXPECT_GT(steps.front().walkSpeed, 0.0f);
}

TEST_F(SmokeBattle, TheDashRunsInAction4) {
    const std::vector<FighterState> steps = sideZero(40, 80);
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const FighterState& s) {
        return s.actionId == FORWARD_DASH_ACTION;
    }));
}

// The highest step of the jump is in the jump action.
TEST_F(SmokeBattle, TheJumpIsInAction12AtItsTop) {
    const std::vector<FighterState> steps = sideZero(80, 125);
    const auto top =
        std::max_element(steps.begin(), steps.end(),
                         [](const FighterState& a, const FighterState& b) { return a.y < b.y; });
    ASSERT_NE(top, steps.end());
    EXPECT_GT(top->y, 0.1f);
    EXPECT_EQ(top->actionId, JUMP_ACTION) << "at step " << 80 + (top - steps.begin());
}

// Each of side 0's three normals registers its attack boxes, and on the first step it touches
// side 1's main fighter it records that fighter as the one it damaged.
TEST_F(SmokeBattle, EachNormalRegistersItsAttackAndMarksWhomItDamaged) {
    const std::vector<FighterState> steps = sideZero(140, 250);
    const std::vector<FighterState>& opponent = baseline->fighters[1];
    for (std::uint16_t action = FIRST_NORMAL_ACTION; action <= LAST_NORMAL_ACTION; ++action) {
        const auto touch =
            std::find_if(steps.begin(), steps.end(), [action](const FighterState& s) {
                return s.actionId == action && s.damagedTarget != 0;
            });
        ASSERT_NE(touch, steps.end()) << "action " << action << " damaged nothing";
        const std::size_t step = 140 + static_cast<std::size_t>(touch - steps.begin());
        EXPECT_TRUE(touch->attackRegistered) << "action " << action << ", step " << step;
        EXPECT_EQ(touch->damagedTarget, opponent[step].handle) << "action " << action;
        // The steps of the action before the touch had no one to mark.
        for (auto before = touch; before != steps.begin() && (before - 1)->actionId == action;)
            EXPECT_EQ((--before)->damagedTarget, 0u) << "action " << action;
    }
}

// The runner runs the preload entry of every side's main and partner character before step 0:
// the build's content holds every preload, so the characters with one start like the others;
// a data folder that lacks one of them stops the start, naming the character and the asset.
std::string sidesScript(const std::int32_t (&characters)[4]) {
    return "seed 1\nstage 1\nplay 3\nsteps 3\nmain 0 " + std::to_string(characters[0]) +
           "\npartner 0 " + std::to_string(characters[1]) + "\nmain 1 " +
           std::to_string(characters[2]) + "\npartner 1 " + std::to_string(characters[3]) + "\n";
}

int playFrom(const fs::path& folder, const std::string& text, std::string& error) {
    std::vector<std::string> lines;
    return script_run::playScript(
        text, folder, BattleRunOptions{}, [](const BattleRunner&) {}, lines, error);
}

// Battles run one after another inside one frame of the program (the soak's lists, the move
// battles): each runner lets its battle's textures and buffers go when it ends, so the device heap
// holds after the tenth battle what it held after the first.
TEST(BattleRunnerTeardown, EachBattleLetsItsTexturesAndBuffersGo) {
    const BattleScript script = smokeScript();
    std::vector<std::size_t> textures;
    std::vector<std::size_t> deviceHeapUsed;
    const script_run::InFolder root(script_run::projectRoot());
    const int code = runHeadlessProgram([&](GameApp& app) {
        for (int run = 0; run < 10; ++run) {
            std::string error;
            if (!runBattleScript(app, script, BattleRunOptions{}, {}, error))
                return 1;
            textures.push_back(textureCount());
            deviceHeapUsed.push_back(heapTable()->slots[DEVICE_HEAP_ID]->getStats().usedBytes);
        }
        return 0;
    });
    ASSERT_EQ(code, 0);
    ASSERT_EQ(textures.size(), 10u);
    EXPECT_EQ(textures.back(), textures.front());
    EXPECT_EQ(deviceHeapUsed.back(), deviceHeapUsed.front());
}

TEST(BattleRunnerPreloads, EveryCharacterStartsWithItsPreloadLoaded) {
    const std::int32_t groups[][4] = {
        {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    for (const auto& group : groups) {
        SCOPED_TRACE(sidesScript(group));
        std::string error;
        EXPECT_EQ(playFrom(script_run::projectRoot(), sidesScript(group), error), 0) << error;
    }
}

TEST(BattleRunnerPreloads, AMissingPreloadAssetStopsTheStartNamingIt) {
    struct Case {
        std::int32_t sides[4];
        std::int32_t asset;
        const char* who;
    } cases[] = {
        // Character 4's preload is asset 26; side 1's partner brings it in.
        {{5, 8, 8, 4}, 26, "side 1's partner character 4"},
        // Character 9's is her companion's asset 22, which is also the companion's own
        // animation: the check of the fighters' files finds it missing first.
        {{9, 8, 8, 5}, 22, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        const std::u16string& lost = characterAssetRecord(c.asset)->animePaths[0];
        const script_run::MirroredDataRoot root({script_run::underDataRoot(lost)});
        ASSERT_TRUE(root.failure().empty()) << root.failure();
        std::string error;
        EXPECT_EQ(playFrom(root.folder(), sidesScript(c.sides), error), BATTLE_EXIT_FAILED);
        if (c.who)
            EXPECT_EQ(error, std::string("missing content: ") + c.who +
                                 "'s preload did not load (character asset " +
                                 std::to_string(c.asset) + ", " + utf16ToUtf8(lost) +
                                 ": not opened)");
        else
            EXPECT_EQ(error, "missing content: the follower character 22 cannot be loaded (" +
                                 utf16ToUtf8(lost) + " does not open)");
    }
}

// Whichever of a fighter's files fails, the message names that file: a corrupt animation or box
// data file (file error 7, the readers' refusal), an empty box data file, a missing voice archive.
TEST(BattleRunnerContent, AFighterThatDoesNotLoadNamesTheFileThatFailed) {
    const CharacterAssetRecord& record = *characterAssetRecord(5);
    ASSERT_FALSE(record.voicePath.empty());
    const std::string corrupt = "not a file of its kind, far too short for any header";
    struct Case {
        const char* name;
        const std::u16string& file;
        std::optional<std::string> bytes; // none: the file is missing
        std::string fault;
    } cases[] = {
        {"corrupt box data", record.boxPath, corrupt, ": file error 7"},
        {"empty box data", record.boxPath, std::string(), ": empty"},
        {"corrupt animation", record.animePaths[0], corrupt, ": file error 7"},
        {"missing voices", record.voicePath, std::nullopt, ": file error "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path relative = script_run::underDataRoot(c.file);
        script_run::MirroredDataRoot root({relative});
        if (c.bytes)
            std::ofstream(root.dataRoot() / relative, std::ios::binary) << *c.bytes;
        ASSERT_TRUE(root.failure().empty()) << root.failure();
        std::string error;
        EXPECT_EQ(playFrom(root.folder(), sidesScript({5, 8, 8, 6}), error), BATTLE_EXIT_FAILED);
        const std::string named = "missing content: side 0's main character 5 did not load (" +
                                  utf16ToUtf8(c.file) + c.fault;
        EXPECT_EQ(error.substr(0, named.size()), named) << error;
    }
}

// A layer that counts the passes that reach it.
class PassCountingLayer final : public LLayer {
public:
    PassCountingLayer() : LLayer(0, 0) {}
    void update() override { ++updates; }
    void advance(float) override { ++advances; }
    int updates = 0;
    int advances = 0;
};

// The battle drawn in a window runs the layers' passes as the game's frame does, one update
// and one advance a step, so that the fighters' cut-ins play and draw. The layer joins after
// step 0 and leaves after the last step, before the program ends.
TEST(DrawnBattle, RunsTheLayersPassesEveryStep) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display";
    std::string error;
    const std::optional<BattleScript> parsed =
        parseBattleScript("seed 7\nstage 1\nmain 0 5\nmain 1 10\nsteps 6\n0-5 0 R\n", error);
    ASSERT_TRUE(parsed) << error;
    const BattleScript& script = *parsed;
    const fs::path shot = fs::temp_directory_path() / "morvane_drawn_battle_layers.png";
    const script_run::InFolder root(script_run::projectRoot());
    RRef<PassCountingLayer> layer;
    int updates = -1;
    int advances = -1;
    int steps = 0;
    const int code = runDrawnBattleProgram(
        script, shot.string(),
        [&](const BattleRunner& runner, const BattleStepResult&) {
            ++steps;
            if (!layer && steps == 1)
                layer = RRef<PassCountingLayer>(new PassCountingLayer);
            if (runner.finished() && layer) {
                updates = layer->updates;
                advances = layer->advances;
                layer.reset();
            }
        },
        error);
    std::error_code removed;
    fs::remove(shot, removed);
    ASSERT_EQ(code, 0) << error;
    EXPECT_EQ(steps, script.steps);
    EXPECT_EQ(updates, script.steps - 1);
    EXPECT_EQ(advances, script.steps - 1);
}

} // namespace battle_runner_tests
