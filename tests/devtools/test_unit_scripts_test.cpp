// Whole battles through a character unit of the test's own: its hooks start the charge and a
// launcher whose hits bounce the target, its manifest adds the launcher's motion, and its
// fighter's files are generated from that manifest into a data folder of the test's, beside the
// build's content. Each battle is played twice by the headless runner with the same hash lines,
// every motion bound checked against the unit's manifest; a unit whose launcher binds a motion
// the manifest leaves out fails its test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/mem_block.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/characters/character_units.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"
#include "game/fighter/character_installers.h"
#include "game/fighter/command_input.h"
#include "game/fighter/movement_support.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/small_heaps.h"
#include "tools/content/fighter_content.h"
#include "tools/content/fighter_manifest.h"
#include "tools/writers/fighter_fixture_writer.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace test_unit_script_tests {

namespace fs = std::filesystem;

// The test unit plays character 5 on side 0; side 1 is an ordinary character 8.
constexpr std::int32_t UNIT_CHARACTER = 5;
// The launcher: a unit action and a unit motion made from the common standing heavy, whose
// hit bounces the target off the ground (hit kind 13) or, hit in the air, off the wall (14).
constexpr std::uint16_t LAUNCHER_ACTION = 80;
constexpr std::uint16_t LAUNCHER_MOTION = 1610;
constexpr std::uint16_t LAUNCHER_SOURCE_MOTION = 1030;
constexpr std::uint8_t GROUND_BOUNCE_KIND = 13;
constexpr std::uint8_t WALL_BOUNCE_KIND = 14;
constexpr std::int16_t LAUNCH_ANGLE = 45;
constexpr float LAUNCH_SPEED = 0.3f;
constexpr std::int16_t LAUNCH_STUN = 30;

constexpr std::uint16_t CHARGE_ACTION = 271;
constexpr std::uint16_t CHARGED_ATTACK_ACTION = 34;
constexpr std::uint16_t GROUND_HIT_ACTION = 273;
constexpr std::uint16_t GROUND_BOUNCE_ACTION = 292;
constexpr std::uint16_t WALL_BOUNCE_ACTION = 293;
constexpr std::uint16_t AIR_KNOCK_BACK_ACTION = 289;
constexpr std::uint16_t DOWN_ACTION = 294;
// The hit-reaction actions a received hit enters.
constexpr std::uint16_t FIRST_REACTION_ACTION = 273;
constexpr std::uint16_t LAST_REACTION_ACTION = 304;

// The unit's hooks: the charge from neutral, the launcher from button 4 on the ground, and the
// launcher's action run until its motion ends; every other action is the common code's.
bool testUnitNeutralMove(LCharacter* fighter) {
    return LCharacter::tryUniversalTechnique(fighter);
}

bool startLauncherIn(LCharacter* fighter, std::uint16_t motion) {
    LCharacter::applyStageCollision(fighter);
    if (!isGrounded(*fighter) || !fighter->commandInput.anyPressedRecently(CommandInput::BUTTON_4))
        return false;
    fighter->enterAttackAction(LAUNCHER_ACTION, motion);
    return true;
}

bool testUnitSpecial(LCharacter* fighter) {
    return startLauncherIn(fighter, LAUNCHER_MOTION);
}

// The launcher of a unit whose routine moved on without its manifest: its motion is in neither
// the unit's manifest nor the common one.
constexpr std::uint16_t UNLISTED_MOTION = 1611;
bool unlistedLauncherSpecial(LCharacter* fighter) {
    return startLauncherIn(fighter, UNLISTED_MOTION);
}

void testUnitActionUpdate(LCharacter* fighter) {
    if (fighter->actionId != LAUNCHER_ACTION) {
        LCharacter::updateCommonAction(fighter);
        return;
    }
    if (motionEnded(*fighter))
        fighter->enterStand();
}

void installTestUnit(LCharacter& fighter) {
    fighter.hooks.onTryNeutralMove = &testUnitNeutralMove;
    fighter.hooks.onTrySpecial = &testUnitSpecial;
    fighter.hooks.onActionUpdate = &testUnitActionUpdate;
}

void installUnlistedLauncherUnit(LCharacter& fighter) {
    installTestUnit(fighter);
    fighter.hooks.onTrySpecial = &unlistedLauncherSpecial;
}

CharacterInstallerTable installersWith(CharacterInstaller install) {
    CharacterInstallerTable table;
    table.rows[static_cast<std::size_t>(characterInstallerRow(UNIT_CHARACTER))] = install;
    return table;
}

CharacterInstallerTable testUnitInstallers() {
    return installersWith(&installTestUnit);
}

// The unit's manifest: the launcher, the standing heavy's boxes and frames with the bounce kinds
// and a knock-back that flies.
FighterManifest testUnitManifest() {
    const FighterManifest& common = commonFighterManifest();
    const auto source =
        std::find_if(common.motions.begin(), common.motions.end(),
                     [](const ManifestMotion& m) { return m.id == LAUNCHER_SOURCE_MOTION; });
    FighterManifest unit;
    if (source == common.motions.end())
        return unit;
    ManifestMotion launcher = *source;
    launcher.id = LAUNCHER_MOTION;
    launcher.atLeast = false;
    launcher.events.clear();
    for (ManifestAttackKey& key : launcher.attacks) {
        if (key.record.damage == 0)
            continue;
        key.record.groundReaction = GROUND_BOUNCE_KIND;
        key.record.airReaction = WALL_BOUNCE_KIND;
        key.record.angleA = LAUNCH_ANGLE;
        key.record.angleB = LAUNCH_ANGLE;
        key.record.groundKnockSpeed = LAUNCH_SPEED;
        key.record.airKnockSpeed = LAUNCH_SPEED;
        key.record.groundStun = LAUNCH_STUN;
        key.record.airStun = LAUNCH_STUN;
    }
    unit.motions.push_back(launcher);
    return unit;
}

bool writeBlock(const fs::path& path, const RRef<RMemBlock>& block) {
    if (!block)
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(block->data()),
              static_cast<std::streamsize>(block->size()));
    return static_cast<bool>(out);
}

// A data folder of the test's own: the build's generated tree, but for the test unit's colour-0
// animation and its box data, generated from the common manifest merged with the unit's.
class TestUnitDataRoot {
public:
    TestUnitDataRoot() : m_mirror(unitFiles()) {
        const CharacterAssetRecord* row = characterAssetRecord(UNIT_CHARACTER);
        if (!row)
            m_mirror.fail("no asset row for the test unit");
        if (!m_mirror.failure().empty())
            return;
        writeUnitFiles(*row, m_mirror.dataRoot() / script_run::underDataRoot(row->animePaths[0]),
                       m_mirror.dataRoot() / script_run::underDataRoot(row->boxPath));
    }

    // The folder whose fsroot/ holds the data; empty failure when it is complete.
    const fs::path& folder() const { return m_mirror.folder(); }
    const std::string& failure() const { return m_mirror.failure(); }
    // The manifest the unit's files were made from: the common one merged with the unit's.
    const FighterManifest& manifest() const { return m_merged; }

private:
    static std::vector<fs::path> unitFiles() {
        const CharacterAssetRecord* row = characterAssetRecord(UNIT_CHARACTER);
        if (!row)
            return {};
        return {script_run::underDataRoot(row->animePaths[0]),
                script_run::underDataRoot(row->boxPath)};
    }

    // The generator's heaps live only while the two files are made; the program brings its own.
    void writeUnitFiles(const CharacterAssetRecord& row, const fs::path& anime,
                        const fs::path& box) {
        const SmallHeaps heaps(64 << 20, 1 << 20);
        const FighterManifest unit = testUnitManifest();
        if (unit.motions.empty()) {
            m_mirror.fail("the common manifest lacks the launcher's source motion");
            return;
        }
        std::string failure;
        if (!mergeFighterManifest(commonFighterManifest(), unit, m_merged, &failure) ||
            !validateFighterManifest(m_merged, &failure)) {
            m_mirror.fail("the test unit's manifest: " + failure);
            return;
        }
        const FighterFixtureDesc desc =
            fighterFixtureOf(m_merged, row, fighterColours(UNIT_CHARACTER, 0));
        if (!writeBlock(anime, encodeRani(fighterFixtureRaniDesc(desc))) ||
            !writeBlock(box, encodeRbox(fighterFixtureRboxDesc(desc))))
            m_mirror.fail("the test unit's files cannot be written");
    }

    script_run::MirroredDataRoot m_mirror;
    FighterManifest m_merged;
};

struct FighterStep {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::int16_t hp = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct UnitRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<FighterStep> unit;
    std::vector<FighterStep> defender;
    std::vector<std::string> unlistedMotions;
    std::vector<std::vector<RecordedSpawn>> spawnsByStep;
};

FighterStep observe(const LCharacter* fighter) {
    FighterStep s;
    if (fighter) {
        s.exists = true;
        s.actionId = fighter->actionId;
        s.hp = fighter->hp;
        s.x = fighter->position.x;
        s.y = fighter->position.y;
    }
    return s;
}

// Plays the text with the unit's installers, every motion checked against the unit's manifest.
UnitRun playTestUnit(const TestUnitDataRoot& root, const std::string& text,
                     const CharacterInstallerTable& installers = testUnitInstallers()) {
    UnitRun run;
    BattleRunOptions options;
    options.characterInstallers = installers;
    const script_run::UnitManifestOverrides manifests{{UNIT_CHARACTER, &root.manifest()}};
    script_run::UnitScriptRun played = script_run::playUnitScript(
        text, root.folder(), options,
        [&run](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            run.unit.push_back(observe(runner.fighter(0, true)));
            run.defender.push_back(observe(runner.fighter(1, true)));
        },
        manifests);
    run.code = played.code;
    run.error = std::move(played.error);
    run.lines = std::move(played.lines);
    run.unlistedMotions = std::move(played.unlistedMotions);
    run.spawnsByStep = std::move(played.spawnsByStep);
    return run;
}

// Plays the script twice and answers the first run; both must give the same lines.
UnitRun playTwice(const TestUnitDataRoot& root, const std::string& text) {
    return script_run::playTwiceAlike([&] { return playTestUnit(root, text); });
}

// The first step from start on in which the fighter is in the action, or -1.
int firstStepIn(const std::vector<FighterStep>& steps, std::uint16_t action, int start = 0) {
    for (int i = std::max(start, 0); i < static_cast<int>(steps.size()); ++i)
        if (steps[static_cast<std::size_t>(i)].actionId == action)
            return i;
    return -1;
}

// Side 0 walks up to side 1; the settings are those of every script here.
constexpr char SCRIPT_HEAD[] = "seed 53\n"
                               "stage 1\n"
                               "play 3\n"
                               "main 0 5\n"
                               "main 1 8\n"
                               "steps 240\n"
                               "4-120 0 R\n";

class TestUnitScripts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.failure().empty()) << root.failure(); }
    TestUnitDataRoot root;
};

// The first step from start on in which the fighter is in a hit reaction, or -1.
int firstStepInReaction(const std::vector<FighterStep>& steps, int start) {
    for (int i = std::max(start, 0); i < static_cast<int>(steps.size()); ++i) {
        const std::uint16_t action = steps[static_cast<std::size_t>(i)].actionId;
        if (action >= FIRST_REACTION_ACTION && action <= LAST_REACTION_ACTION)
            return i;
    }
    return -1;
}

TEST_F(TestUnitScripts, AChargeReleasedNearTheOpponentHitsWithTheChargedAttack) {
    // Forward with buttons 2 and 3 held for a while, then let go.
    const UnitRun run = playTwice(root, std::string(SCRIPT_HEAD) + "122-140 0 R23\n");
    const int charge = firstStepIn(run.unit, CHARGE_ACTION);
    ASSERT_GT(charge, 2) << "the test unit never charged";
    const int attack = firstStepIn(run.unit, CHARGED_ATTACK_ACTION, charge);
    ASSERT_GT(attack, charge) << "the charge never gave the charged attack";
    const int hit = firstStepInReaction(run.defender, attack);
    ASSERT_GT(hit, attack) << "the charged attack never hit";
    // Only the charged attack could have hit: the unit is still in it.
    EXPECT_EQ(run.unit[static_cast<std::size_t>(hit)].actionId, CHARGED_ATTACK_ACTION);
    EXPECT_LT(run.defender[static_cast<std::size_t>(hit)].hp, run.defender[2].hp);
    // The hit's spark is among the spawns of the step the hit landed in, and of no step before.
    const auto sparks = [&run](int step) {
        const std::vector<RecordedSpawn>& spawns = run.spawnsByStep[static_cast<std::size_t>(step)];
        return std::count_if(spawns.begin(), spawns.end(), [](const RecordedSpawn& spawn) {
            return spawn.call == SpawnCall::EFFECT_AT;
        });
    };
    ASSERT_EQ(run.spawnsByStep.size(), run.lines.size());
    EXPECT_GE(sparks(hit), 1);
    for (int step = 0; step < hit; ++step)
        EXPECT_EQ(sparks(step), 0) << step;
    // The runner gave the application's installer rows back (the character's own unit, where
    // one is built).
    const auto row = static_cast<std::size_t>(characterInstallerRow(UNIT_CHARACTER));
    EXPECT_EQ(characterInstallers().rows[row], characterUnitInstallers().rows[row]);
}

// The launcher's two bounces: a standing target flies up and bounces off the ground; a target
// that jumps at the right wall is hit in the air, flies into the wall and bounces off it.
struct BounceCase {
    const char* name;
    std::string script;
    std::uint16_t bounceAction;
};

const BounceCase BOUNCE_CASES[] = {
    {"off the ground", std::string(SCRIPT_HEAD) + "122-123 0 4\n", GROUND_BOUNCE_ACTION},
    {"off the wall",
     "seed 53\nstage 1\nplay 3\nmain 0 5\nmain 1 8\nsteps 400\n"
     "4-235 0 R\n4-140 1 R\n245-246 1 U\n245-246 0 4\n",
     WALL_BOUNCE_ACTION},
};

TEST_F(TestUnitScripts, ALaunchedTargetBouncesBackIntoTheAirKnockBackAndLands) {
    for (const BounceCase& c : BOUNCE_CASES) {
        SCOPED_TRACE(c.name);
        const UnitRun run = playTwice(root, c.script);
        const int launched = firstStepIn(run.unit, LAUNCHER_ACTION);
        ASSERT_GT(launched, 2) << "the test unit never started the launcher";
        const int bounce = firstStepIn(run.defender, c.bounceAction, launched);
        ASSERT_GT(bounce, launched) << "the launcher never sent the defender to the bounce";
        EXPECT_EQ(firstStepIn(run.defender, c.bounceAction == GROUND_BOUNCE_ACTION
                                                ? WALL_BOUNCE_ACTION
                                                : GROUND_BOUNCE_ACTION),
                  -1);
        EXPECT_LT(run.defender[static_cast<std::size_t>(bounce)].hp, run.defender[2].hp);
        // The bounce throws the defender back up: off the floor, or up and away from the wall.
        const int knocked = firstStepIn(run.defender, AIR_KNOCK_BACK_ACTION, bounce);
        ASSERT_GT(knocked, bounce) << "the bounce never turned into the air knock-back";
        const FighterStep& before = run.defender[static_cast<std::size_t>(knocked - 1)];
        const FighterStep& after = run.defender[static_cast<std::size_t>(knocked)];
        EXPECT_EQ(before.actionId, c.bounceAction);
        EXPECT_GT(after.y, before.y);
        if (c.bounceAction == GROUND_BOUNCE_ACTION)
            EXPECT_FLOAT_EQ(before.y, 0.0f);
        else
            EXPECT_LT(after.x, before.x);
        const int down = firstStepIn(run.defender, DOWN_ACTION, knocked);
        ASSERT_GT(down, knocked) << "the bounced defender never came down";
        EXPECT_FLOAT_EQ(run.defender[static_cast<std::size_t>(down)].y, 0.0f);
    }
}

// The harness fails a test whose fighter binds a motion that its manifest does not list: the
// launcher's motion left out of the manifest is named with the character and the action.
TEST_F(TestUnitScripts, AMotionTheUnitsManifestDoesNotListFailsTheTest) {
    UnitRun run;
    EXPECT_NONFATAL_FAILURE(run = playTestUnit(root, std::string(SCRIPT_HEAD) + "122-123 0 4\n",
                                               installersWith(&installUnlistedLauncherUnit)),
                            "character 5 motion 1611 in action 80 at step");
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(run.unlistedMotions.size(), 1u) << "once per character and motion";
    // Button 4 held on steps 122 and 123 reaches the fighter one step late; the motion, absent
    // from the files too, ends the launcher within the step it starts.
    EXPECT_EQ(run.unlistedMotions[0], "character 5 motion 1611 in action 80 at step 123");
}

} // namespace test_unit_script_tests
