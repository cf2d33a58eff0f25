// Harvo's move set played as whole battles over the generated content: Harvo
// (character 10) against a fighter whose unit is not built (character 1) or against Vaskor.
// Each step the test records both fighters, the spawns and the sounds the step made, and reads
// the moves frame by frame from those records; every battle is played twice with the same hash
// lines. The routines whose corners a battle reaches only by chance (the re-catch's window, the
// grab super's later stages, the partner attacks) are also driven frame by frame on two fixture
// fighters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_manager.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/harvo/harvo_moves.h"
#include "game/characters/preload_table.h"
#include "game/characters/unit_support.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/movement_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/sound_recorder.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tools/content/harvo_manifest.h"

namespace harvo_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;

struct StepRecord {
    FighterSnap harvo;    // the side's main fighter Harvo plays
    FighterSnap opponent; // the other side's main fighter
    std::vector<RecordedSpawn> spawns;
    std::vector<std::int64_t> sounds; // the playSe ids of the step
    std::uint32_t firstNext = 0;      // the player entry whose phases run first in the next step
};

struct HarvoRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;

    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = std::max(start, 0); i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    int firstMotion(std::uint16_t motion, int start = 0) const {
        for (int i = std::max(start, 0); i < static_cast<int>(steps.size()); ++i)
            if (at(i).exists && at(i).motionId == motion)
                return i;
        return -1;
    }
    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].harvo; }
    const FighterSnap& opponentAt(int step) const {
        return steps[static_cast<std::size_t>(step)].opponent;
    }
    // Every spawn of the kind (effects by either call) and id, as (step, spawn).
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id &&
                    (s.call == call || (call != SpawnCall::SHOT && s.call != SpawnCall::SHOT)))
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
    std::vector<int> soundSteps(std::int64_t id) const {
        std::vector<int> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const std::int64_t s : steps[i].sounds)
                if (s == id)
                    found.push_back(static_cast<int>(i));
        return found;
    }
    // Each step's Harvo, from the first in action to the last in it.
    int lastIn(std::uint16_t action, int start) const {
        int last = -1;
        for (int i = start; i < static_cast<int>(steps.size()) && at(i).actionId == action; ++i)
            last = i;
        return last;
    }
    // Whether Harvo ran his phases before the other player in the step.
    bool harvoRanFirst(int step) const {
        return step > 0 && steps[static_cast<std::size_t>(step - 1)].firstNext == at(step).handle;
    }
};

constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

struct PlayOptions {
    int harvoSide = 0;
    bool simpleInputs = false;
    bool harvoPartner = false; // Harvo is the side's partner, not its main fighter
    // Gauges 1 and 2 of the side's main fighter once it stands (step 2), so that versus play,
    // where both start at 0 and neither is refilled, can pay for supers and partner calls.
    std::int16_t gauge1AtStart = -1;
    std::int16_t gauge2AtStart = -1;
    std::filesystem::path folder;
};

HarvoRun playHarvo(const std::string& text, const PlayOptions& options = {}) {
    HarvoRun run;
    SoundRecorder sounds;
    std::size_t soundsSeen = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, options.folder.empty() ? script_run::projectRoot() : options.folder,
        BattleRunOptions{}, [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* harvo = runner.fighter(options.harvoSide, !options.harvoPartner);
            if (harvo && options.simpleInputs)
                harvo->inputStyleSource = &SIMPLE_INPUT_STYLE;
            LCharacter* main = runner.fighter(options.harvoSide, true);
            if (main && run.steps.size() == 2) {
                main->gauge1 = options.gauge1AtStart >= 0 ? options.gauge1AtStart : main->gauge1;
                main->gauge2 = options.gauge2AtStart >= 0 ? options.gauge2AtStart : main->gauge2;
            }
            StepRecord step;
            step.harvo = snapOf(harvo);
            step.opponent = snapOf(runner.fighter(1 - options.harvoSide, true));
            step.spawns.assign(spawns.begin(), spawns.end());
            const std::vector<SoundCall> calls = sounds.calls();
            for (std::size_t i = soundsSeen; i < calls.size(); ++i)
                if (calls[i].name == "playSe" && !calls[i].arguments.empty())
                    step.sounds.push_back(calls[i].arguments[0]);
            soundsSeen = calls.size();
            if (const RRef<ObjectManager> objects = battleObjectManager())
                step.firstNext = objects->playerEntries[objects->frameToggle != 0 ? 1 : 0];
            run.steps.push_back(step);
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

HarvoRun playTwice(const std::string& text, const PlayOptions& options = {}) {
    return script_run::playTwiceAlike([&] { return playHarvo(text, options); });
}

// Training play (gauges refilled to the choice), or versus play where gauge 1 starts at 0:
// Harvo on side 0, the placeholder (or another character) on side 1.
std::string head(int steps, int gauge1Choice = 6, int playType = 4, int opponent = 1) {
    return "seed 31\nstage 1\nplay " + std::to_string(playType) + "\nmain 0 10\nmain 1 " +
           std::to_string(opponent) + "\ntraining 0 gauge1 " + std::to_string(gauge1Choice) +
           "\nsteps " + std::to_string(steps) + "\n";
}
constexpr int VERSUS_PLAY = 3;

using script_run::at;
using script_run::during;

// Side 0 walks up to the placeholder first.
std::string walkUp() {
    return during(4, 80, "R");
}

// The commands, for a fighter facing right, from step t (the button on the last two steps).
std::string downNeutralDown(int t, const std::string& buttons, int side = 0) {
    return at(t, "D", side) + during(t + 2, t + 3, "D", side) +
           during(t + 4, t + 5, "D " + buttons, side);
}
std::string quarterForward(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + during(t + 3, t + 4, "R " + buttons);
}
std::string quarterBack(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + during(t + 3, t + 4, "L " + buttons);
}

// The frame a step's routine acted on: the frame counter the step before left, plus one.
int frameSeen(const HarvoRun& run, int step) {
    return run.at(step - 1).frame + 1;
}
// The step of the action whose routine acted on the motion frame, or -1.
int stepOnFrame(const HarvoRun& run, std::uint16_t action, int frame, int start = 0) {
    for (int i = std::max(start, 1); i < static_cast<int>(run.steps.size()); ++i)
        if (run.at(i).actionId == action && run.at(i - 1).actionId == action &&
            frameSeen(run, i) == frame)
            return i;
    return -1;
}

bool facesLeftIn(const FighterSnap& s) {
    return (s.facingFlags & 0x01) != 0;
}

// ---------------------------------------------------------------------------------------------
// The installer and the preload.

FighterHookBlock constructorDefaults() {
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    return fighter->hooks;
}

class HarvoInstaller : public BattleTest {};

// Every slot of the hook block: the 23 slots his installer writes (his functions, the shared pair
// of partner attacks 2 and 3, the defaults written again) and the five it leaves as the
// constructor made them.
TEST_F(HarvoInstaller, WritesItsTwentyThreeSlotsAndLeavesTheOtherFiveAtTheDefaults) {
    const FighterHookBlock d = constructorDefaults();
    const auto fighter = std::make_unique<LCharacter>();
    constructFighterDefaults(*fighter);
    harvoInstallHooks(*fighter);
    const FighterHookBlock& h = fighter->hooks;
    struct SlotCase {
        const char* slot;
        bool holds;
    };
    const SlotCase cases[] = {
        {"onApplyHit: default, not written", h.onApplyHit == d.onApplyHit},
        {"onActionUpdate: his", h.onActionUpdate == &harvoActionUpdate},
        {"onCommandCheck: his", h.onCommandCheck == &harvoCommandCheck},
        {"onTryMovement: default", h.onTryMovement == d.onTryMovement},
        {"onTryAttack1: default", h.onTryAttack1 == d.onTryAttack1},
        {"onTryAttack2: his", h.onTryAttack2 == &harvoTryAttack2},
        {"onTryAttack3: his", h.onTryAttack3 == &harvoTryAttack3},
        {"onTryAttack4: his", h.onTryAttack4 == &harvoTryAttack4},
        {"onTryNeutralMove: his", h.onTryNeutralMove == &harvoTryNeutralMove},
        {"onTryGrab: default", h.onTryGrab == d.onTryGrab},
        {"onTrySpecial: his", h.onTrySpecial == &harvoTrySpecial},
        {"onTrySuper: his", h.onTrySuper == &harvoTrySuper},
        {"onTryGaugeAction: default", h.onTryGaugeAction == d.onTryGaugeAction},
        {"onTryPartnerCall: default", h.onTryPartnerCall == d.onTryPartnerCall},
        {"onCpuThink: default", h.onCpuThink == d.onCpuThink},
        {"onPartnerEnter: his", h.onPartnerEnter == &harvoPartnerEnter},
        {"onPartnerArrive: default, not written", h.onPartnerArrive == d.onPartnerArrive},
        {"onPartnerFallbackStart: default, not written",
         h.onPartnerFallbackStart == d.onPartnerFallbackStart},
        {"onPartnerLeave: default, not written", h.onPartnerLeave == d.onPartnerLeave},
        {"onPartnerAttack1Start: his", h.onPartnerAttack1Start == &harvoPartnerAttack1Start},
        {"onPartnerAttack1Update: his", h.onPartnerAttack1Update == &harvoPartnerAttack1Update},
        {"onPartnerAttack2Start: his", h.onPartnerAttack2Start == &harvoPartnerAttack2Start},
        {"onPartnerAttack2Update: his", h.onPartnerAttack2Update == &harvoPartnerAttack2Update},
        {"onPartnerAttack3Start: attack 2's", h.onPartnerAttack3Start == &harvoPartnerAttack2Start},
        {"onPartnerAttack3Update: attack 2's",
         h.onPartnerAttack3Update == &harvoPartnerAttack2Update},
        {"onPartnerAttack4Start: his", h.onPartnerAttack4Start == &harvoPartnerAttack4Start},
        {"onPartnerAttack4Update: his", h.onPartnerAttack4Update == &harvoPartnerAttack4Update},
        {"onStageCollision: default, not written", h.onStageCollision == d.onStageCollision},
    };
    for (const SlotCase& c : cases)
        EXPECT_TRUE(c.holds) << c.slot;
}

// His preload is entry 10 of the table: it loads the generated asset 32, and a data root without
// it stops the battle from starting, naming the asset.
TEST(HarvoPreload, LoadsTheGunTwirlAndFailsWithoutIt) {
    EXPECT_EQ(preloadEntry(10), &harvoPreloadAssets);
    const std::span<const std::int32_t> assets = preloadAssetsOf(10);
    EXPECT_EQ(std::vector<std::int32_t>(assets.begin(), assets.end()),
              std::vector<std::int32_t>{32});
    const std::string script = head(30);
    EXPECT_EQ(playHarvo(script).code, 0);

    const std::u16string& lost = characterAssetRecord(32)->animePaths[0];
    const script_run::MirroredDataRoot root({script_run::underDataRoot(lost)});
    ASSERT_TRUE(root.failure().empty()) << root.failure();
    PlayOptions options;
    options.folder = root.folder();
    const HarvoRun missing = playHarvo(script, options);
    EXPECT_EQ(missing.code, BATTLE_EXIT_FAILED);
    EXPECT_NE(missing.error.find("preload did not load (character asset 32"), std::string::npos)
        << missing.error;
}

// ---------------------------------------------------------------------------------------------
// The normals.

struct SlideCase {
    const char* name;
    std::string input;
    std::uint16_t action;
    int firstFrame, lastFrame; // the slide's frames
    float speed;
    std::uint16_t endAction; // what the normal ends in
};

// Each slides forward only on its frames, with its velocity braked to exactly 0 by the last one,
// and ends standing (the crouching 3 crouching).
TEST(HarvoNormals, TheStandingNormalsAndTheCrouchingThreeSlideAndBrakeOnTheirFrames) {
    const SlideCase cases[] = {
        {"button 2", at(40, "2"), 32, 1, 12, 0.02f, 1},
        {"button 3", at(40, "3"), 33, 1, 13, 0.03f, 1},
        {"forward + 3", during(38, 44, "R") + during(43, 44, "R 3"), 41, 13, 26, 0.14f, 1},
        {"down + 3", during(38, 44, "D") + during(43, 44, "D 3"), 46, 10, 15, 0.07f, 7},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(head(140) + c.input);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the normal never started";
        EXPECT_FALSE(facesLeftIn(run.at(start)));
        const int last = run.lastIn(c.action, start);
        for (int i = start + 1; i <= last; ++i) {
            const int frame = frameSeen(run, i);
            const float moved = run.at(i).x - run.at(i - 1).x;
            // Each sliding frame moves by the velocity before the brake; the velocity reaches 0
            // at the latest on the last one.
            if (frame < c.firstFrame || frame > c.lastFrame) {
                EXPECT_FLOAT_EQ(moved, 0.0f) << "frame " << frame;
            } else {
                EXPECT_NEAR(moved, run.at(i - 1).vx, 1e-6f) << "frame " << frame;
            }
            if (frame >= c.lastFrame) {
                EXPECT_EQ(run.at(i).vx, 0.0f) << "frame " << frame;
            }
        }
        // The first sliding frame moves by the start speed.
        const int first = stepOnFrame(run, c.action, c.firstFrame == 1 ? 2 : c.firstFrame);
        if (c.firstFrame > 1) {
            ASSERT_GT(first, 0);
            EXPECT_NEAR(run.at(first).x - run.at(first - 1).x, c.speed, 1e-6f);
        } else {
            EXPECT_NEAR(run.at(start).x - run.at(start - 1).x, c.speed, 1e-6f);
        }
        EXPECT_EQ(run.at(last + 1).actionId, c.endAction);
    }
}

// Down + 2 is the common crouching attack.
TEST(HarvoNormals, DownAndButtonTwoIsTheCommonCrouchingAttack) {
    const HarvoRun run = playTwice(head(100) + during(38, 44, "D") + during(43, 44, "D 2"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(45);
    ASSERT_GT(start, 0);
    EXPECT_EQ(run.at(start).motionId, 1120);
    EXPECT_EQ(run.firstIn(32), -1);
}

// The opponent jumps over him: while it is behind him and his stand has not turned him yet, his
// standing normal keeps his facing and slides on forward. The air normals start without turning him
// either.
TEST(HarvoNormals, NormalsKeepTheFacingTheyStartIn) {
    const std::string crossOver = "seed 31\nstage 1\nplay 3\nmain 0 10\nmain 1 1\nsteps 160\n" +
                                  during(4, 60, "R") + during(70, 72, "U L", 1);
    const HarvoRun own = playTwice(crossOver + at(104, "2"));
    ASSERT_EQ(own.code, 0) << own.error;
    const int start = own.firstIn(32);
    ASSERT_GT(start, 0);
    EXPECT_LT(own.opponentAt(start).x, own.at(start).x) << "the opponent has not crossed over";
    EXPECT_FALSE(facesLeftIn(own.at(start)));
    EXPECT_GT(own.at(start + 3).x, own.at(start).x);

    // Jumping over the opponent, buttons 2 and 3 once he is past it.
    for (const char* button : {"2", "3"}) {
        SCOPED_TRACE(button);
        const std::string jump = "seed 31\nstage 1\nplay 3\nmain 0 10\nmain 1 1\nsteps 160\n" +
                                 walkUp() + during(70, 72, "U R") + at(106, button);
        const HarvoRun air = playTwice(jump);
        ASSERT_EQ(air.code, 0) << air.error;
        const std::uint16_t action = button[0] == '2' ? 57 : 58;
        const int airStart = air.firstIn(action);
        ASSERT_GT(airStart, 0) << "the air normal never started";
        EXPECT_EQ(air.at(airStart).motionId, action == 57 ? 1220 : 1230);
        EXPECT_GT(air.at(airStart).x, air.opponentAt(airStart).x);
        EXPECT_FALSE(facesLeftIn(air.at(airStart)));
    }
}

// ---------------------------------------------------------------------------------------------
// The specials.

// Harvo on side 1 faces left from the start; side 1 is played in versus play (gauge 1 at 0).
std::string headOnRight(int steps) {
    return "seed 31\nstage 1\nplay 3\nmain 0 1\nmain 1 10\nsteps " + std::to_string(steps) + "\n";
}

struct PistolCase {
    const char* name;
    std::string script;
    int harvoSide;
    std::uint16_t action;
    std::uint8_t variant;
    int fireFrame; // 0: the plain version, which only twirls the gun
    std::uint8_t hitType;
};

// The plain pistol fires nothing and twirls the gun on frame 18; buttons 2 and EX fire on frame
// 12, button 3 on frame 21: the muzzle flash, and shot 60 at 1.7 forward with the record's attack
// and box (mirrored facing left) but the reset request's speed and range.
TEST(HarvoPistol, EachVariantFiresOnItsFrameOrOnlyTwirlsTheGun) {
    const PistolCase cases[] = {
        {"button 1", head(140) + downNeutralDown(40, "1"), 0, 70, 0, 0, 0},
        {"button 2", head(140) + downNeutralDown(40, "2"), 0, 71, 1, 12, 1},
        {"button 3", head(140) + downNeutralDown(40, "3"), 0, 72, 2, 21, 1},
        {"EX", head(140) + downNeutralDown(40, "2 3"), 0, 73, 3, 12, 3},
        {"button 2 facing left", headOnRight(140) + downNeutralDown(40, "2", 1), 1, 71, 1, 12, 1},
    };
    for (const PistolCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.harvoSide = c.harvoSide;
        const HarvoRun run = playTwice(c.script, options);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the pistol never started";
        EXPECT_EQ(run.at(start).variant, c.variant);
        const bool left = c.harvoSide == 1;
        EXPECT_EQ(facesLeftIn(run.at(start)), left);
        const float forward = left ? -1.0f : 1.0f;
        const auto shots = run.spawnsOf(SpawnCall::SHOT, 60);
        const auto twirls = run.spawnsOf(SpawnCall::EFFECT, 253);
        const auto flashes = run.spawnsOf(SpawnCall::EFFECT, 187);
        if (c.fireFrame == 0) {
            EXPECT_TRUE(shots.empty());
            EXPECT_TRUE(flashes.empty());
            ASSERT_EQ(twirls.size(), 1u);
            const int step = twirls[0].first;
            EXPECT_EQ(frameSeen(run, step), 18);
            const EffectSpawnRequest& e = twirls[0].second.effect;
            EXPECT_NEAR(e.position.x, run.at(step).x + 0.21f * forward, 1e-5f);
            EXPECT_NEAR(e.position.y, run.at(step).y + 2.02f, 1e-5f);
            EXPECT_FLOAT_EQ(e.angle, 120.0f);
            EXPECT_EQ(e.ownerHandle, run.at(step).handle);
            continue;
        }
        EXPECT_TRUE(twirls.empty());
        ASSERT_EQ(shots.size(), 1u);
        ASSERT_EQ(flashes.size(), 1u);
        const int step = shots[0].first;
        EXPECT_EQ(frameSeen(run, step), c.fireFrame);
        EXPECT_EQ(flashes[0].first, step);
        EXPECT_NEAR(flashes[0].second.effect.position.x, run.at(step).x + 0.95f * forward, 1e-5f);
        EXPECT_NEAR(flashes[0].second.effect.position.y, run.at(step).y + 0.77f, 1e-5f);
        const ShotSpawnRequest& shot = shots[0].second.shot;
        EXPECT_EQ(shot.ownerHandle, run.at(step).handle);
        EXPECT_EQ(shot.facingLeft, left ? 1 : 0);
        EXPECT_NEAR(shot.position.x, run.at(step).x + 1.7f * forward, 1e-5f);
        EXPECT_FLOAT_EQ(shot.position.y, run.at(step).y);
        EXPECT_FLOAT_EQ(shot.speed, 0.1f);
        EXPECT_FLOAT_EQ(shot.maxSpeed, 0.1f);
        EXPECT_FLOAT_EQ(shot.range, 12.0f);
        EXPECT_EQ(shot.boxCount, 1);
        EXPECT_FLOAT_EQ(shot.boxes[0].centre[0], -0.5f * forward);
        EXPECT_FLOAT_EQ(shot.boxes[0].halfExtents[0], 0.65f);
        EXPECT_EQ(shot.attack.damage, 900);
        EXPECT_EQ(shot.attack.hitType, c.hitType);
        EXPECT_EQ(shot.reflectable, 0);
        EXPECT_EQ(run.soundSteps(35), std::vector<int>{step});
        EXPECT_GT(run.firstIn(1, step), step) << "the pistol never ended standing";
    }
}

struct DiveCase {
    const char* name;
    std::string jump;
    std::string buttons;
    std::uint16_t action; // 0: none starts
};

// From a neutral or forward jump every strength dives; from a backward jump only the EX
// version. The dive hangs, falls faster up to its limit and lands with its sound, the foot dust
// and its landing motion.
TEST(HarvoDive, OutOfABackwardJumpOnlyTheExVersionDivesAndEveryDiveLandsAlike) {
    const DiveCase cases[] = {
        {"neutral jump, button 1", at(40, "U"), "1", 78},
        {"forward jump, button 3", at(40, "U R"), "3", 80},
        {"backward jump, button 3", at(40, "U L"), "3", 0},
        {"backward jump, EX", at(40, "U L"), "2 3", 81},
    };
    for (const DiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(head(200) + c.jump + quarterBack(46, c.buttons));
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_GT(run.firstIn(12), 0) << "the jump never left the ground";
        if (c.action == 0) {
            for (std::uint16_t a = 78; a <= 81; ++a)
                EXPECT_EQ(run.firstIn(a), -1) << "dive " << a;
            continue;
        }
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the dive never started";
        const bool ex = c.action == 81;
        // Hanging: no movement until the hang's motion ends.
        const int dive =
            run.firstMotion(static_cast<std::uint16_t>(2120 + run.at(start).variant), start);
        ASSERT_GT(dive, start);
        using character_tests::SnapExpect;
        const SnapExpect hang[] = {
            SnapExpect(start).action(c.action).motion(ex ? 2111 : 2110),
            SnapExpect(dive - 1).action(c.action).atY(run.at(start).y),
        };
        character_tests::expectSnapRows(
            [&](int step) -> const FighterSnap& { return run.at(step); },
            static_cast<int>(run.steps.size()), hang, "Harvo");
        // Falling faster by 0.01 a frame, never faster than 0.14.
        for (int i = dive + 1; run.at(i).actionStep == 10; ++i) {
            EXPECT_LE(run.at(i).vy, run.at(i - 1).vy);
            EXPECT_GE(run.at(i).vy, -0.14f - 1e-6f);
        }
        const auto dust = run.spawnsOf(SpawnCall::EFFECT, 23);
        const std::uint16_t landing = ex ? 2130 : 2131;
        const int landed = run.firstMotion(landing, start);
        ASSERT_GT(landed, dive) << "the dive never landed";
        EXPECT_EQ(run.at(landed).actionId, c.action);
        EXPECT_FLOAT_EQ(run.at(landed).y, 0.0f);
        ASSERT_FALSE(dust.empty());
        EXPECT_EQ(dust.back().first, landed);
        EXPECT_FLOAT_EQ(dust.back().second.effect.position.x, run.at(landed).x);
        const std::vector<int> sounds = run.soundSteps(84);
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), landed), sounds.end());
        EXPECT_GT(run.firstIn(1, landed), landed);
    }
}

struct GaugeCase {
    const char* name;
    std::string script;
    std::uint16_t action;
    std::int16_t change; // gauge 1 after the start less gauge 1 before it
};

// Buttons 2 and 3 together match the EX command and button 3's: with gauge 1 at 500 the EX
// version wins in every family and spends 500 gaining nothing; without it button 3's version
// starts with its gain. The dash gains 10.
TEST(HarvoSpecials, TheExVersionsWinWhenGaugeOnePaysAndTheOthersGainTheirShare) {
    constexpr int EX_GAUGE = 1;
    constexpr int NO_GAUGE = 0;
    const GaugeCase cases[] = {
        {"dash EX", head(120, EX_GAUGE) + quarterForward(40, "2 3"), 90, -500},
        {"dash button 3", head(120, NO_GAUGE, VERSUS_PLAY) + quarterForward(40, "2 3"), 89, 10},
        {"dash button 1", head(120, NO_GAUGE, VERSUS_PLAY) + quarterForward(40, "1"), 87, 10},
        {"pistol EX", head(120, EX_GAUGE) + downNeutralDown(40, "2 3"), 73, -500},
        {"pistol button 3", head(120, NO_GAUGE, VERSUS_PLAY) + downNeutralDown(40, "2 3"), 72, 25},
        {"dive EX", head(160, EX_GAUGE) + at(40, "U") + quarterBack(46, "2 3"), 81, -500},
        {"dive button 3", head(160, NO_GAUGE, VERSUS_PLAY) + at(40, "U") + quarterBack(46, "2 3"),
         80, 25},
    };
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(c.script);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the special never started";
        EXPECT_EQ(run.at(start).gauge1 - run.at(start - 1).gauge1, c.change);
        if (c.change < 0) {
            EXPECT_NE(run.soundSteps(119).size(), 0u);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The dash and its follow-ups.

// The dash's command from step 90, after the walk up to the placeholder.
constexpr int DASH_STEP = 90;
std::string dashNear(const std::string& buttons) {
    return walkUp() + quarterForward(DASH_STEP - 3, buttons);
}
// The first dash step, and the step of the follow-up (0 if none) after it.
struct DashCase {
    const char* name;
    std::string script;
    std::uint16_t dash;
    std::uint16_t followUp; // 1: the dash ends standing
    int followUpFrame;      // the dash frame on which the follow-up starts; 0: not checked
};

// A button chosen during the dash starts its follow-up (1 before 2 before 3 on one frame) from
// the dash's follow-up frame: 14, 16 and 20 by strength, 4 for the EX dash; without a choice the
// dash ends standing at its end.
TEST(HarvoDash, TheButtonChosenDuringTheDashStartsItsFollowUpOnItsFrame) {
    const DashCase cases[] = {
        {"buttons 1 and 2 on one frame", head(260) + dashNear("1") + at(DASH_STEP + 4, "1 2"), 87,
         95, 14},
        {"buttons 2 and 3 on one frame", head(260) + dashNear("1") + at(DASH_STEP + 4, "2 3"), 87,
         107, 14},
        {"button 3", head(260) + dashNear("1") + at(DASH_STEP + 4, "3"), 87, 101, 14},
        {"button 2's dash", head(260) + dashNear("2") + at(DASH_STEP + 4, "1"), 88, 95, 16},
        {"button 3's dash", head(260) + dashNear("3") + at(DASH_STEP + 4, "1"), 89, 95, 20},
        {"the EX dash", head(260, 1) + dashNear("2 3") + at(DASH_STEP + 2, "1"), 90, 95, 4},
        {"no choice", head(260) + dashNear("1"), 87, 1, 0},
    };
    for (const DashCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(c.script);
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.dash);
        ASSERT_GT(start, 0) << "the dash never started";
        const int last = run.lastIn(c.dash, start);
        const FighterSnap& next = run.at(last + 1);
        EXPECT_EQ(next.actionId, c.followUp);
        if (c.followUpFrame > 0) {
            EXPECT_EQ(frameSeen(run, last + 1), c.followUpFrame);
        } else {
            EXPECT_TRUE(run.firstIn(95) < 0 && run.firstIn(101) < 0 && run.firstIn(107) < 0);
        }
        // The dash turned to face the opponent and slid forward, braking.
        EXPECT_FALSE(facesLeftIn(run.at(start)));
        EXPECT_GT(run.at(last).x, run.at(start).x);
    }
}

// The steps on which the punch's routine sees each of its frames 7 to 14, from a run without
// forward held.
std::vector<int> punchWindowSteps(const HarvoRun& run) {
    std::vector<int> steps;
    const int start = run.firstIn(95);
    for (int frame = 7; frame <= 14; ++frame)
        steps.push_back(stepOnFrame(run, 95, frame, start));
    return steps;
}

// The punch chains into the second dash from frame 8 when forward is held on two frames in a
// row of its window after it connected; one frame, or frames apart, are not enough, and a punch
// that neither hit nor was guarded never chains.
TEST(HarvoDash, ThePunchChainsIntoTheSecondDashOnlyAfterItConnected) {
    const std::string punch = head(260) + dashNear("1") + at(DASH_STEP + 4, "1");
    const HarvoRun plain = playTwice(punch);
    ASSERT_EQ(plain.code, 0) << plain.error;
    ASSERT_GT(plain.firstIn(95), 0) << "the punch never started";
    EXPECT_EQ(plain.firstIn(91), -1);
    const std::vector<int> window = punchWindowSteps(plain);
    for (const int step : window)
        ASSERT_GT(step, 0) << "the punch's window was not seen";

    const HarvoRun chained = playTwice(punch + at(window[0], "R") + at(window[1], "R"));
    ASSERT_EQ(chained.code, 0) << chained.error;
    const int second = chained.firstIn(91);
    ASSERT_EQ(second, window[1]) << "the second dash did not start on the punch's frame 8";
    EXPECT_EQ(chained.at(second).motionId, 2214);
    EXPECT_GT(chained.at(second + 3).x, chained.at(second).x);

    const HarvoRun once = playTwice(punch + at(window[0], "R"));
    EXPECT_EQ(once.firstIn(91), -1);
    const HarvoRun apart =
        playTwice(punch + at(window[0], "R") + at(window[2], "R") + at(window[4], "R"));
    EXPECT_EQ(apart.firstIn(91), -1);
    // Two late frames in a row still chain (frames 13 and 14).
    const HarvoRun late = playTwice(punch + at(window[6], "R") + at(window[7], "R"));
    EXPECT_EQ(late.firstIn(91), window[7]);

    // Far from the placeholder the punch touches nothing.
    const std::string whiff =
        head(200) + quarterForward(40, "1") + at(47, "1") + during(44, 120, "R");
    const HarvoRun missed = playTwice(whiff);
    ASSERT_EQ(missed.code, 0) << missed.error;
    ASSERT_GT(missed.firstIn(95), 0);
    EXPECT_EQ(missed.firstIn(91), -1);
}

// The launcher that hit the main fighter in its stagger catches it: placed 0.8 in front and held
// in a fresh 40-frame stagger while Harvo poses for 6 frames, then he rises, shakes the camera on
// the hits of the rise, falls and lands. Against a guard nothing is hit and the uppercut ends.
TEST(HarvoLauncher, AHitOnTheStaggeredMainFighterPosesAndRises) {
    const HarvoRun run = playTwice(head(300) + dashNear("3") + at(DASH_STEP + 4, "3"));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(101);
    ASSERT_GT(start, 0) << "the launcher never started";
    int pose = -1;
    int poseSteps = 0;
    for (int i = start; run.at(i).actionId == 101; ++i)
        if (run.at(i).actionStep == 1) {
            // The step of the catch already counts; the pose holds from the next one.
            if (pose < 0) {
                pose = i;
            } else {
                EXPECT_EQ(run.at(i).animationSpeed, 0.0f);
            }
            ++poseSteps;
        }
    ASSERT_GT(pose, 0) << "the launcher never caught";
    EXPECT_EQ(poseSteps, 6);
    EXPECT_EQ(run.at(pose + 5).frame, run.at(pose + 1).frame);
    EXPECT_NEAR(run.opponentAt(pose).x - run.at(pose).x, 0.8f, 1e-5f);
    EXPECT_EQ(run.opponentAt(pose).actionId, 273);
    EXPECT_FLOAT_EQ(run.opponentAt(pose).y, 0.0f);
    const int rise = run.firstMotion(2261, start);
    ASSERT_GT(rise, pose);
    EXPECT_EQ(run.at(rise).actionStep, 10);
    const int dust = run.spawnsOf(SpawnCall::EFFECT, 28).empty()
                         ? -1
                         : run.spawnsOf(SpawnCall::EFFECT, 28).back().first;
    EXPECT_EQ(frameSeen(run, dust), 4);
    const int fall = run.firstMotion(2262, rise);
    const int landing = run.firstMotion(2263, fall);
    ASSERT_GT(fall, rise);
    ASSERT_GT(landing, fall);
    EXPECT_FLOAT_EQ(run.at(landing).y, 0.0f);
    EXPECT_GT(run.firstIn(1, landing), landing);

    // Guarded, or far from the placeholder: the uppercut ends standing at its motion's end.
    const std::string missScripts[] = {head(300) + "training dummy-guard 3\n" + dashNear("3") +
                                           at(DASH_STEP + 4, "3"),
                                       head(300) + quarterForward(40, "3") + at(47, "3")};
    for (const std::string& script : missScripts) {
        const HarvoRun missed = playTwice(script);
        const int missedStart = missed.firstIn(101);
        ASSERT_GT(missedStart, 0);
        const int after = missed.lastIn(101, missedStart) + 1;
        EXPECT_EQ(missed.at(after).actionId, 1);
        EXPECT_EQ(missed.at(after - 1).motionId, 2260);
        EXPECT_EQ(missed.firstMotion(2261), -1);
    }
}

// The catch of the launcher by what its damagedTarget names, on its frame 13, over two fixture
// fighters: only a registered main fighter in a caught reaction is posed; any other fighter
// sends it straight to the rise; a hit that names no fighter (a shot it hit) changes nothing,
// and the uppercut then ends standing with its motion. Nothing of the hit is kept between frames.
using fighter_phase_fixture::FighterPhaseTest;
using fighter_phase_fixture::holdAction;
class HarvoLauncherCatch : public FighterPhaseTest {};

struct CatchCase {
    const char* name;
    std::uint16_t targetAction;
    std::uint8_t targetFlags;
    bool shot; // the hit landed on a shot
    std::uint8_t stepAfter;
};

TEST_F(HarvoLauncherCatch, OnlyAStaggeredMainFighterIsPosedAndAShotHitEndsStanding) {
    const CatchCase cases[] = {
        {"main fighter in 273", 273, LCharacter::FIGHTER_REGISTERED_PLAYER, false, 1},
        {"main fighter in 289", 289, LCharacter::FIGHTER_REGISTERED_PLAYER, false, 1},
        {"main fighter standing", 1, LCharacter::FIGHTER_REGISTERED_PLAYER, false, 2},
        {"partner in 273", 273, LCharacter::FIGHTER_REGISTERED_PARTNER, false, 2},
        {"a shot", 1, LCharacter::FIGHTER_REGISTERED_PLAYER, true, 0},
    };
    for (const CatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawnPair();
        holdAction(*first);
        holdAction(*second);
        steps(2);
        harvoStartMove101(*first);
        second->actionId = c.targetAction;
        second->fighterFlags = static_cast<std::uint8_t>(
            (second->fighterFlags &
             ~(LCharacter::FIGHTER_REGISTERED_PLAYER | LCharacter::FIGHTER_REGISTERED_PARTNER)) |
            c.targetFlags);
        if (c.shot) {
            // Any shot: the tests' plain one, as the fixture fills no spawner.
            const TestPlainShotEntry plainShot;
            ShotSpawnRequest request;
            request.shotId = TestPlainShotEntry::SHOT_ID;
            request.position = Vec3{3.0f, 1.0f, 0.0f};
            first->damagedTarget = spawnShot(&request);
            ASSERT_NE(first->damagedTarget, 0u);
        } else {
            first->damagedTarget = second->handle;
        }
        first->frameEvents.frame = 12; // frame 13
        first->frameEvents.endPassed = 0;
        harvoMove101(*first);
        EXPECT_EQ(first->actionStep, c.stepAfter);
        if (c.stepAfter == 1) {
            EXPECT_EQ(second->actionId, 273);
            EXPECT_NEAR(second->position.x - first->position.x, 0.8f, 1e-5f);
            EXPECT_FLOAT_EQ(second->position.y, 0.0f);
        }
        if (c.shot) {
            // The shot hit waits on every frame, and the motion's end stands him up.
            harvoMove101(*first);
            EXPECT_EQ(first->actionId, 101);
            first->frameEvents.endPassed = 1;
            harvoMove101(*first);
            EXPECT_EQ(first->actionId, 1);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The grabs.

// The command grab out of the dash: a catch holds the opponent, plays its sound and runs the
// hold and its end; a miss plays its own motion.
TEST(HarvoCommandGrab, ACatchHoldsThroughTwoMotionsAndAMissPlaysItsOwn) {
    const HarvoRun caught = playTwice(head(260) + dashNear("1") + at(DASH_STEP + 4, "2"));
    ASSERT_EQ(caught.code, 0) << caught.error;
    const int start = caught.firstIn(107);
    ASSERT_GT(start, 0) << "the command grab never started";
    EXPECT_EQ(caught.at(start).motionId, 2250);
    const int hold = caught.firstMotion(2252, start);
    ASSERT_GT(hold, start) << "the command grab never caught";
    EXPECT_NE(caught.at(hold).throwTarget, 0u);
    EXPECT_EQ(caught.opponentAt(hold).actionId, 299);
    EXPECT_EQ(caught.soundSteps(142), std::vector<int>{hold});
    const int end = caught.firstMotion(2253, hold);
    ASSERT_GT(end, hold);
    for (int i = hold; i <= end; ++i)
        EXPECT_EQ(caught.opponentAt(i).actionId, 299) << "step " << i;
    EXPECT_GT(caught.firstIn(1, end), end);
    EXPECT_EQ(caught.firstMotion(2251), -1);

    const HarvoRun missed = playTwice(head(200) + quarterForward(40, "1") + at(47, "2"));
    ASSERT_EQ(missed.code, 0) << missed.error;
    const int missStart = missed.firstIn(107);
    ASSERT_GT(missStart, 0);
    const int miss = missed.firstMotion(2251, missStart);
    ASSERT_GT(miss, missStart);
    EXPECT_EQ(missed.firstMotion(2252), -1);
    EXPECT_TRUE(missed.soundSteps(142).empty());
    EXPECT_GT(missed.firstIn(1, miss), miss);
}

struct ThrowCase {
    const char* name;
    std::string input;
    bool backThrow;
};

// His common grab: the throw slides 0.1 a frame from frame 45 on and brakes to 0 (turning round
// with the opponent and sliding the other way on a back throw), then he stands.
TEST(HarvoGrab, TheThrowSlidesFromFrameFortyFiveAndBrakesToAStop) {
    const ThrowCase cases[] = {
        {"throw", at(90, "1 2"), false},
        {"back throw", during(90, 93, "L") + at(90, "1 2"), true},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(head(220) + walkUp() + c.input);
        ASSERT_EQ(run.code, 0) << run.error;
        const int grab = run.firstIn(254);
        ASSERT_GT(grab, 0) << "the grab never started";
        const int thrown = run.firstMotion(1520, grab);
        ASSERT_GT(thrown, grab) << "the grab never threw";
        EXPECT_EQ(facesLeftIn(run.at(thrown)), c.backThrow);
        if (c.backThrow) {
            EXPECT_LT(run.opponentAt(thrown).x, run.at(thrown).x);
        }
        const float away = c.backThrow ? -1.0f : 1.0f;
        const int slide = stepOnFrame(run, 254, 45, thrown);
        ASSERT_GT(slide, thrown);
        EXPECT_FLOAT_EQ(run.at(slide - 1).x, run.at(thrown).x) << "it slid before frame 45";
        EXPECT_NEAR(run.at(slide).x - run.at(slide - 1).x, 0.1f * away, 1e-5f);
        const int last = run.lastIn(254, thrown);
        EXPECT_EQ(run.at(last).vx, 0.0f);
        EXPECT_NEAR(run.at(last).x - run.at(thrown).x, 0.55f * away, 1e-4f);
        EXPECT_EQ(run.at(last + 1).actionId, 1);
    }
}

// The held opponent breaks the hold with buttons 1 and 2 before the window closes: he lets go
// and hops back.
TEST(HarvoGrab, AnEscapeReleasesAndHopsBack) {
    const HarvoRun run = playTwice("seed 31\nstage 1\nplay 3\nmain 0 10\nmain 1 1\nsteps 200\n" +
                                   walkUp() + at(90, "1 2") + at(100, "1 2", 1));
    ASSERT_EQ(run.code, 0) << run.error;
    const int grab = run.firstIn(254);
    ASSERT_GT(grab, 0);
    const int hop = run.firstIn(10, grab);
    ASSERT_GT(hop, grab) << "the escape never hopped back";
    EXPECT_EQ(run.firstMotion(1520, grab), -1);
    EXPECT_EQ(run.at(hop).throwTarget, 0u);
    EXPECT_LT(run.at(hop + 3).x, run.at(hop).x);
}

class HarvoGrabFixture : public FighterPhaseTest {};

// A grab that reaches in the air without a catch falls by his gravity, held at the terminal
// speed, and stands once it reaches the floor line.
TEST_F(HarvoGrabFixture, AGrabInTheAirFallsAndStandsOnLanding) {
    spawnPair();
    holdAction(*first);
    holdAction(*second);
    steps(2);
    first->enterGrab(false);
    first->position.y = 1.5f;
    first->velocity = Vec3{0.02f, 0.0f, 0.0f};
    clearGrounded(*first);
    float lastY = first->position.y;
    int frames = 0;
    while (first->actionId == 254 && frames < 200) {
        harvoMove254(*first);
        ++frames;
        if (first->actionId != 254)
            break;
        EXPECT_LT(first->position.y, lastY);
        EXPECT_GE(first->velocity.y, -0.5f);
        lastY = first->position.y;
    }
    EXPECT_EQ(first->actionId, 1);
    EXPECT_GT(frames, 5);
}

struct SimpleCase {
    const char* name;
    bool simple;
    std::string input;
    std::uint16_t action; // what starts; 0: none of his specials
    std::uint8_t variant;
};

// Input style 1 adds button 3 with a held direction: down → the pistol's button-3 version,
// forward → the dash's button-2 version, down in the air → the dive's button-3 version.
TEST(HarvoSpecials, InputStyleOneTakesButtonThreeWithADirection) {
    const SimpleCase cases[] = {
        {"down + 3", true, during(40, 45, "D") + during(44, 45, "D 3"), 72, 2},
        {"down + 3 without style 1", false, during(40, 45, "D") + during(44, 45, "D 3"), 0, 0},
        {"forward + 3", true, during(40, 45, "R") + during(44, 45, "R 3"), 88, 1},
        {"down + 3 in the air", true, at(40, "U") + during(52, 57, "D") + during(56, 57, "D 3"), 80,
         2},
    };
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayOptions options;
        options.simpleInputs = c.simple;
        const HarvoRun run = playTwice(head(160) + c.input, options);
        ASSERT_EQ(run.code, 0) << run.error;
        std::uint16_t started = 0;
        std::uint8_t variant = 0;
        for (int i = 0; i < static_cast<int>(run.steps.size()) && started == 0; ++i)
            if (run.at(i).actionId >= 70 && run.at(i).actionId <= 91) {
                started = run.at(i).actionId;
                variant = run.at(i).variant;
            }
        EXPECT_EQ(started, c.action);
        EXPECT_EQ(variant, c.variant);
    }
}

// ---------------------------------------------------------------------------------------------
// Determinism: Harvo against Vaskor, on either side, through the whole dash chain (punch,
// second dash, launcher, command grab) and both grabs; two plays from the same seed and inputs
// give the same hash lines (playTwice checks them).
std::string versusVaskor(int harvoSide, int steps) {
    const std::string mains = harvoSide == 0 ? "main 0 10\nmain 1 8\n" : "main 0 8\nmain 1 10\n";
    return "seed 47\nstage 1\nplay 3\n" + mains + "steps " + std::to_string(steps) + "\n";
}

// The inputs of the side, mirrored for a fighter that faces left.
std::string mirrored(const std::string& lines, int side) {
    if (side == 0)
        return lines;
    std::string out;
    std::size_t from = 0;
    while (from < lines.size()) {
        const std::size_t end = lines.find('\n', from);
        std::string line = lines.substr(from, end - from);
        const std::size_t space = line.find(' ');
        line.replace(space, 2, " 1");
        for (std::size_t i = space + 3; i < line.size(); ++i)
            if (line[i] == 'L')
                line[i] = 'R';
            else if (line[i] == 'R')
                line[i] = 'L';
        out += line + "\n";
        from = end + 1;
    }
    return out;
}

TEST(HarvoDeterminism, TheDashChainTheLauncherAndBothGrabsPlayAlikeOnEitherSide) {
    const std::string chain = during(4, 70, "R") + quarterForward(80, "1") + at(87, "1") +
                              during(95, 125, "R") + quarterForward(170, "3") + at(176, "3") +
                              quarterForward(320, "1") + at(326, "2") + during(420, 430, "R") +
                              at(432, "1 2") + during(520, 523, "L") + at(520, "1 2");
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        PlayOptions options;
        options.harvoSide = side;
        const HarvoRun run = playTwice(versusVaskor(side, 640) + mirrored(chain, side), options);
        ASSERT_EQ(run.code, 0) << run.error;
        for (const std::uint16_t action : {87, 95, 91, 89, 101, 107, 254})
            EXPECT_GT(run.firstIn(action), 0) << "action " << action;
    }
}

// ---------------------------------------------------------------------------------------------
// The second half's routines frame by frame on two fixture fighters: each frame advances the
// motion as the fighter's phase would (a new motion starts at its first frame, a held pose
// stays), with the lengths of his manifest, and then runs the routine.

class HarvoRoutineFixture : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        spawnPair();
        holdAction(*first);
        holdAction(*second);
        steps(2);
    }

    static int lengthOf(std::uint16_t motion) {
        for (const ManifestMotion& m : harvoFighterManifest().motions)
            if (m.id == motion)
                return m.frames;
        return 30;
    }

    // One frame of the routine; the motion frame it acts on is the counter plus one. The first
    // frame after an entry (fresh()) runs in the entry's step: actionFrame 0, motion frame 1.
    void fresh() { freshStart = true; }
    void frame(LCharacter& f, void (*routine)(LCharacter&)) {
        if (freshStart) {
            freshStart = false;
            clockMotion = f.motionId;
            clockFrame = 0;
            f.animationSpeed = 1.0f;
            f.frameEvents.frame = 0;
            f.frameEvents.endPassed = 0;
            routine(f);
            return;
        }
        if (f.motionId != clockMotion) {
            clockMotion = f.motionId;
            clockFrame = 0;
        } else if (f.animationSpeed != 0.0f) {
            ++clockFrame;
        }
        f.animationSpeed = 1.0f;
        f.frameEvents.frame = static_cast<std::uint16_t>(clockFrame);
        f.frameEvents.endPassed = clockFrame + 1 >= lengthOf(f.motionId) ? 1 : 0;
        ++f.actionFrame;
        routine(f);
    }
    // Frames of the routine while the fighter stays in the action, at most limit.
    int framesIn(LCharacter& f, std::uint16_t action, void (*routine)(LCharacter&), int limit) {
        int n = 0;
        while (f.actionId == action && n < limit) {
            frame(f, routine);
            ++n;
        }
        return n;
    }
    // Harvo (first) holds the opponent (second).
    void hold() {
        first->throwTarget = second->handle;
        second->actionId = 299;
        second->thrownBy = first->handle;
    }

    std::uint16_t clockMotion = 0;
    int clockFrame = 0;
    bool freshStart = false;
};

struct WindowCase {
    const char* name;
    std::uint8_t button;
    int unheldFrames; // frames without the opponent held before the catch
    int escapeAfter;  // the held fighter escapes after this many held frames (0: never)
    std::uint16_t endAction;
    std::uint16_t endMotion;
};

// The re-catch aims 0.8 short of the opponent, prompts the chosen button and gives the held
// fighter 4 held frames to press it; frames without the opponent held do not count.
TEST_F(HarvoRoutineFixture, TheReCatchWindowCountsHeldFramesAndLeadsToTheChosenFollowUp) {
    const WindowCase cases[] = {
        {"button 1: the dash throw", 1, 0, 0, 120, 2740},
        {"button 2: the throw", 2, 0, 0, 121, 2750},
        {"button 3: the launch", 3, 0, 0, 122, 2760},
        {"three frames unheld first", 2, 3, 0, 121, 2750},
        {"escape on the third held frame", 2, 0, 2, 10, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        first->position.x = -0.5f;
        second->position.x = 1.5f;
        first->enterStand();
        setUnitWordByte(*first, 4, c.button);
        harvoStartMove119(*first);
        EXPECT_EQ(first->actionId, 119);
        EXPECT_EQ(first->motionId, 2700);
        EXPECT_EQ(first->throwEscapeButton, c.button);
        EXPECT_EQ(first->holdWindow, 4);
        EXPECT_NEAR(first->velocity.x, (1.5f - 0.8f + 0.5f) / 10.0f, 1e-6f);
        for (int i = 0; i < c.unheldFrames; ++i) {
            frame(*first, &harvoMove119);
            EXPECT_EQ(first->holdWindow, 4) << "unheld frame " << i;
        }
        hold();
        int held = 0;
        while (first->actionId == 119 && held < 10) {
            if (c.escapeAfter != 0 && held == c.escapeAfter)
                LCharacter::clearEscapeWindow(*first);
            frame(*first, &harvoMove119);
            ++held;
            if (first->actionId == 119) {
                EXPECT_EQ(first->holdWindow, 4 - held);
            }
        }
        if (c.escapeAfter != 0) {
            EXPECT_EQ(held, c.escapeAfter + 1);
            EXPECT_EQ(first->actionId, c.endAction) << "he hops back";
            continue;
        }
        EXPECT_EQ(held, 4) << "the follow-up starts on the fourth held frame";
        EXPECT_EQ(first->actionId, c.endAction);
        EXPECT_EQ(first->motionId, c.endMotion);
        EXPECT_EQ(first->velocity.x, 0.0f);
    }
}

// The approach is aimed afresh every frame: the opponent moving away is followed, and without a
// live opponent the velocity is kept.
TEST_F(HarvoRoutineFixture, TheApproachReAimsEachFrameAndKeepsItsVelocityWithoutAnOpponent) {
    first->position.x = -0.5f;
    second->position.x = 1.5f;
    setUnitWordByte(*first, 4, 1);
    harvoStartMove119(*first);
    frame(*first, &harvoMove119);
    second->position.x = 2.0f;
    const float before = first->position.x;
    frame(*first, &harvoMove119);
    const float r = 10.0f - 2.0f;
    EXPECT_NEAR(first->position.x - before, (2.0f - 0.8f - before) / r, 1e-5f);
    first->opponentHandle = 0;
    const float kept = first->velocity.x;
    const float at = first->position.x;
    frame(*first, &harvoMove119);
    EXPECT_FLOAT_EQ(first->velocity.x, kept);
    EXPECT_FLOAT_EQ(first->position.x, at + kept);
}

// The dash throw: forward held on frame 20 queues the dash, which starts on frame 23; the
// launch throws the held fighter into 289 at 30 degrees toward his facing, then slides him.
TEST_F(HarvoRoutineFixture, TheDashThrowChainsOnFrameTwentyThreeAndTheLaunchThrowsUpAndForward) {
    for (const bool forwardHeld : {true, false}) {
        SCOPED_TRACE(forwardHeld ? "forward held on frame 20" : "nothing held");
        hold();
        harvoStartMove120(*first);
        EXPECT_EQ(first->actionId, 120);
        int dashFrame = 0;
        for (int n = 1; n <= 60 && first->actionId == 120; ++n) {
            if (forwardHeld && n == 20)
                first->commandInput.held = CommandInput::DIRECTION_RIGHT;
            else
                first->commandInput.held = 0;
            frame(*first, &harvoMove120);
            if (first->actionId == 87)
                dashFrame = n;
        }
        if (forwardHeld) {
            EXPECT_EQ(dashFrame, 23);
            EXPECT_EQ(first->strengthVariant, 0);
        } else {
            EXPECT_EQ(dashFrame, 0);
            EXPECT_EQ(first->actionId, 1) << "the throw ends standing";
        }
        first->commandInput.held = 0;
    }

    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        first->enterStand();
        first->setFacingAll(left);
        hold();
        harvoStartMove122(*first);
        for (int n = 1; n <= 22; ++n)
            frame(*first, &harvoMove122);
        EXPECT_EQ(second->actionId, 289);
        HitBoxRecord expected;
        initHitBoxRecord(expected);
        setAttackAngles(expected, 30, 30);
        EXPECT_NEAR(expected.groundDirection.x, 0.5f, 1e-6f);
        EXPECT_NEAR(expected.groundDirection.y, 0.8660254f, 1e-6f);
        // Thrown toward his facing at 30 degrees from straight up, at the speed factor 2.2.
        EXPECT_NEAR(second->knockDirection.x, left ? -0.5f : 0.5f, 1e-5f);
        EXPECT_NEAR(second->knockDirection.y, 0.8660254f, 1e-5f);
        EXPECT_NEAR(second->knockSpeed, second->knockScale * 2.2f, 1e-5f);
        EXPECT_EQ(second->knockFrames, 20);
        framesIn(*first, 122, &harvoMove122, 200);
        EXPECT_EQ(first->actionId, 1);
    }
}

// The grab super driven frame by frame: every punch of a flurry hits when punchHits says so, and
// the continuation command is matched on the frame enterOn names of each flurry (0: never).
struct GrabSuperCase {
    const char* name;
    std::int16_t gauge;
    bool caught;
    bool noDamage;
    int enterOn;                      // the flurry frame on which the continuation is matched
    int hitFromPunch;                 // the first punch (1, 2, ...) that hits; 0: none
    int onlyPunch;                    // when not 0, only this punch hits
    std::vector<std::uint8_t> steps;  // the steps he passes through, in order
    std::vector<std::int16_t> gauges; // gauge 1 after the reach, step 50 and step 100 start
};

class HarvoGrabSuperFixture : public HarvoRoutineFixture {
protected:
    struct Played {
        std::vector<std::uint8_t> steps;
        std::vector<std::int16_t> gaugeAtStepStart; // gauge 1 on the first frame of each step
        std::int16_t gaugeAfterReachPay = -1;
        int reachPays = 0;
        std::uint16_t lastAction = 0;
    };

    Played play(const GrabSuperCase& c) {
        Played out;
        first->gauge1 = c.gauge;
        if (c.noDamage)
            first->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
        harvoStartMove208(*first);
        fresh();
        if (c.caught)
            hold();
        std::int16_t before = first->gauge1;
        std::uint8_t previous = 0xff;
        for (int n = 0; n < 1200 && first->actionId == 208; ++n) {
            const std::uint8_t step = first->actionStep;
            if (out.steps.empty() || out.steps.back() != step)
                out.steps.push_back(step);
            if (step == 30 || step == 60) {
                const int f = first->frameEvents.frame + 2; // the frame this one acts on
                const int punch = (f - 1) / 8 + 1;
                const bool hits = c.onlyPunch != 0
                                      ? punch == c.onlyPunch
                                      : (c.hitFromPunch != 0 && punch >= c.hitFromPunch);
                if (hits && (f - 1) % 8 == 2)
                    first->damagedTarget = second->handle;
                if (f == c.enterOn)
                    first->characterMatchState(10).matched = 1;
            }
            frame(*first, &harvoMove208);
            if (step == 0 && first->gauge1 != before)
                ++out.reachPays, out.gaugeAfterReachPay = first->gauge1;
            if ((step == 50 || step == 100) && step != previous)
                out.gaugeAtStepStart.push_back(first->gauge1);
            previous = step;
            before = first->gauge1;
        }
        out.lastAction = first->actionId;
        return out;
    }
};

// The three stages and what they cost: 1000 once on frame 4 of the reach however long its pose
// holds, 1000 on entering step 50 and 1000 on entering step 100; each continuation needs 1000
// left when it is entered, and a punch that misses clears the hit confirmation.
TEST_F(HarvoGrabSuperFixture, EachStageIsPaidOnceOnItsFirstFrameAndNeedsAHitAfterTheContinuation) {
    const GrabSuperCase cases[] = {
        {"3000, the continuation in both flurries",
         3000,
         true,
         false,
         3,
         1,
         0,
         {0, 20, 30, 50, 60, 80, 100, 110, 120},
         {2000, 1000, 0}},
        {"1500: no continuation", 1500, true, false, 3, 1, 0, {0, 20, 30, 40}, {500}},
        {"a reach that catches nothing", 3000, false, false, 3, 1, 0, {0, 10}, {2000}},
        {"the continuation without a hit", 3000, true, false, 3, 0, 0, {0, 20, 30, 40}, {2000}},
        {"entered late, only an earlier punch hit",
         3000,
         true,
         false,
         12,
         0,
         1,
         {0, 20, 30, 40},
         {2000}},
        {"entered early, a later punch hits",
         3000,
         true,
         false,
         3,
         3,
         0,
         {0, 20, 30, 50, 60, 80, 100, 110, 120},
         {2000, 1000, 0}},
        {"the no-damage bit: nothing spent",
         3000,
         true,
         true,
         3,
         1,
         0,
         {0, 20, 30, 50, 60, 80, 100, 110, 120},
         {3000, 3000, 3000}},
    };
    for (const GrabSuperCase& c : cases) {
        SCOPED_TRACE(c.name);
        first->enterStand();
        first->eventFlags = 0;
        second->enterStand();
        first->throwTarget = 0;
        first->damagedTarget = 0;
        first->characterMatchState(10) = MotionMatchState{};
        const Played p = play(c);
        EXPECT_EQ(p.steps, c.steps);
        EXPECT_EQ(p.lastAction, 1) << "it ends standing";
        if (!c.noDamage) {
            EXPECT_EQ(p.reachPays, 1);
            EXPECT_EQ(p.gaugeAfterReachPay, c.gauges[0]);
        }
        std::vector<std::int16_t> later(c.gauges.begin() + 1, c.gauges.end());
        EXPECT_EQ(p.gaugeAtStepStart, later);
        if (c.noDamage) {
            EXPECT_EQ(first->gauge1, 3000);
        }
    }
}

// The reach sets moveTimer to 0 on its frame 4; the state rule holds the super state in the
// steps that always hold it, and in 10, 71, 72 and 120 only while moveTimer runs.
TEST_F(HarvoGrabSuperFixture, TheSuperStateIsHeldByStepAndByMoveTimer) {
    struct StateCase {
        std::uint8_t step;
        std::int16_t moveTimer;
        bool held;
    };
    const StateCase cases[] = {{0, 0, true},   {20, 0, true}, {30, 0, true},   {110, 0, true},
                               {10, 0, false}, {10, 5, true}, {71, 0, false},  {71, 5, true},
                               {72, 0, false}, {72, 5, true}, {120, 0, false}, {120, 5, true}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step) * 100 + c.moveTimer);
        first->gauge1 = 3000;
        harvoStartMove208(*first);
        fresh();
        first->actionStep = c.step;
        first->moveTimer = c.moveTimer;
        first->eventFlags = static_cast<std::uint8_t>((first->eventFlags & ~0x0c) | 0x0c);
        if (c.step == 110)
            first->unitScratch(0) = 70;
        frame(*first, &harvoMove208);
        EXPECT_EQ(first->eventFlags & 0x0c, c.held ? 0x08 : 0x0c);
    }
    first->gauge1 = 3000;
    harvoStartMove208(*first);
    fresh();
    first->moveTimer = 7;
    for (int n = 0; n < 4; ++n)
        frame(*first, &harvoMove208);
    EXPECT_EQ(first->moveTimer, 0) << "frame 4 of the reach";
}

// The cannon lands at the opponent's x and z, or at x 2.0 (-2.0 facing left) and z 0 without a
// live opponent fighter; both super shots keep the reset request's speeds and range.
TEST_F(HarvoGrabSuperFixture, TheCannonAimsAtTheOpponentOrAtTwoAheadOfTheCentre) {
    struct CannonCase {
        const char* name;
        bool opponent;
        bool left;
        Vec3 expected;
    };
    const CannonCase cases[] = {{"at the opponent", true, false, {1.3f, 0.0f, 0.25f}},
                                {"no opponent, facing right", false, false, {2.0f, 0.0f, 0.0f}},
                                {"no opponent, facing left", false, true, {-2.0f, 0.0f, 0.0f}}};
    for (const CannonCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnRecorder spawns;
        first->gauge1 = 3000;
        harvoStartMove208(*first);
        fresh();
        first->setFacingAll(c.left);
        first->actionStep = 100;
        first->motionId = 3150;
        first->actionFrame = 0;
        second->position = Vec3{1.3f, 0.0f, 0.25f};
        first->opponentHandle = c.opponent ? second->handle : 0;
        for (int n = 0; n < 300 && first->actionStep == 100; ++n)
            frame(*first, &harvoMove208);
        ASSERT_EQ(first->actionStep, 110);
        const RecordedSpawn* shot = nullptr;
        for (const RecordedSpawn& r : spawns.spawns())
            if (r.call == SpawnCall::SHOT && r.id == 62)
                shot = &r;
        ASSERT_NE(shot, nullptr);
        EXPECT_FLOAT_EQ(shot->shot.position.x, c.expected.x);
        EXPECT_FLOAT_EQ(shot->shot.position.y, 0.0f);
        EXPECT_FLOAT_EQ(shot->shot.position.z, c.expected.z);
        EXPECT_EQ(shot->shot.facingLeft, c.left ? 1 : 0);
        EXPECT_EQ(shot->shot.ownerHandle, first->handle);
        EXPECT_EQ(shot->shot.boxCount, 1);
        EXPECT_EQ(shot->shot.attack.damage, 2700);
        EXPECT_EQ(shot->shot.attack.hitAttribute, 1);
        EXPECT_EQ(shot->shot.reflectable, 0);
        ShotSpawnRequest reset;
        reset.reset();
        EXPECT_EQ(shot->shot.speed, reset.speed);
        EXPECT_EQ(shot->shot.maxSpeed, reset.maxSpeed);
        EXPECT_EQ(shot->shot.range, reset.range);
        // Then 70 frames of recoil before the end motion.
        int recoil = 0;
        while (first->actionStep == 110 && recoil < 100) {
            frame(*first, &harvoMove208);
            ++recoil;
        }
        EXPECT_EQ(recoil, 70);
        EXPECT_EQ(first->motionId, 3161);
        first->opponentHandle = second->handle;
        first->enterStand();
    }
}

// The pistol super: the freeze, camera and effects on its first frame, the pose from frame 13,
// the roulette shot 0.6 ahead and 1.4 up at the motion's end with moveTimer 10, the twirl on
// frame 44; the super state held only while moveTimer runs. Nothing is spent under the no-damage
// bit.
TEST_F(HarvoRoutineFixture, ThePistolSuperFiresTheRouletteShotAndSetsMoveTimerWhenItFires) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        SpawnRecorder spawns;
        first->enterStand();
        first->gauge1 = 1500;
        harvoStartMove197(*first);
        fresh();
        first->setFacingAll(left);
        EXPECT_EQ(first->gauge1, 500);
        frame(*first, &harvoMove197);
        EXPECT_NE(first->counterFlags & 0x40, 0);
        first->moveTimer = 0;
        first->eventFlags = static_cast<std::uint8_t>(first->eventFlags | 0x0c);
        frame(*first, &harvoMove197);
        EXPECT_EQ(first->eventFlags & 0x0c, 0x0c) << "moveTimer is not running";
        int fired = 0;
        for (int n = 2; n < 200 && first->actionStep == 0; ++n) {
            frame(*first, &harvoMove197);
            fired = n;
        }
        EXPECT_GE(fired, 70) << "the pose holds to actionFrame 70";
        EXPECT_EQ(first->moveTimer, 10);
        EXPECT_EQ(first->motionId, 3020);
        first->eventFlags = static_cast<std::uint8_t>(first->eventFlags | 0x0c);
        frame(*first, &harvoMove197);
        EXPECT_EQ(first->eventFlags & 0x0c, 0x08) << "held while moveTimer runs";
        const RecordedSpawn* shot = nullptr;
        for (const RecordedSpawn& r : spawns.spawns())
            if (r.call == SpawnCall::SHOT && r.id == 61)
                shot = &r;
        ASSERT_NE(shot, nullptr);
        EXPECT_NEAR(shot->shot.position.x, first->position.x + (left ? -0.6f : 0.6f), 1e-5f);
        EXPECT_NEAR(shot->shot.position.y, first->position.y + 1.4f, 1e-5f);
        EXPECT_FLOAT_EQ(shot->shot.boxes[0].centre[0], left ? -3.0f : 3.0f);
        EXPECT_EQ(shot->shot.boxCount, 1);
        EXPECT_EQ(shot->shot.attack.damage, 2600);
        EXPECT_EQ(shot->shot.reflectable, 0);
        framesIn(*first, 197, &harvoMove197, 200);
        EXPECT_EQ(first->actionId, 1);
        bool twirl = false;
        for (const RecordedSpawn& r : spawns.spawns())
            twirl = twirl || (r.call != SpawnCall::SHOT && r.id == 253);
        EXPECT_TRUE(twirl);
    }
    first->eventFlags |= LCharacter::EVENT_NO_DAMAGE;
    first->gauge1 = 1500;
    harvoStartMove197(*first);
    EXPECT_EQ(first->gauge1, 1500) << "the no-damage bit spends nothing";
}

// ---------------------------------------------------------------------------------------------
// Called in as the partner.

struct EnterCase {
    std::uint8_t mode;
    bool target;
    bool callerLeft;
    float spot; // the destination x
};

// The drop lands on the spot by arrival mode: behind the caller (mode 1), before its opponent
// (modes 2 and 3, on the caller without one), the offsets toward the caller's facing; he starts
// 3.4 behind the spot at height 2.0 and faces as the caller. Without a caller nothing moves.
TEST_F(HarvoRoutineFixture, ThePartnerDropsOntoTheSpotOfItsArrivalMode) {
    LCharacter& p = *first;  // the partner, also the target when there is one
    LCharacter& m = *second; // the caller
    const float targetX = -0.5f;
    const float callerX = 0.5f;
    const EnterCase cases[] = {
        {1, true, false, callerX - 0.2f}, {1, true, true, callerX + 0.2f},
        {2, true, false, targetX - 1.2f}, {2, true, true, targetX + 1.2f},
        {2, false, false, callerX},       {2, false, true, callerX},
        {3, true, false, targetX - 1.6f}, {3, true, true, targetX + 1.6f},
        {3, false, false, callerX},       {3, false, true, callerX},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.target ? " with a target" : " without") +
                     (c.callerLeft ? ", caller facing left" : ", caller facing right"));
        p.position = Vec3{targetX, 0.0f, 0.3f};
        m.position = Vec3{callerX, 0.0f, 0.0f};
        m.setFacingAll(c.callerLeft);
        p.setFacingAll(!c.callerLeft);
        p.mainFighter = m.handle;
        p.partnerTarget = c.target ? p.handle : 0;
        p.partnerMode = c.mode;
        harvoPartnerEnter(&p);
        EXPECT_EQ(p.motionId, 740);
        EXPECT_NEAR(p.position.x, c.spot + (c.callerLeft ? 3.4f : -3.4f), 1e-5f);
        EXPECT_FLOAT_EQ(p.position.y, 2.0f);
        EXPECT_FLOAT_EQ(p.position.z, 0.0f);
        EXPECT_NEAR(p.velocity.x, (c.callerLeft ? -3.4f : 3.4f) * 0.0625f, 1e-5f);
        EXPECT_FLOAT_EQ(p.velocity.y, -0.125f);
        EXPECT_EQ(facesLeft(p), c.callerLeft);
    }
    p.mainFighter = 0;
    p.position = Vec3{1.0f, 0.0f, 0.0f};
    p.motionId = 110;
    harvoPartnerEnter(&p);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f) << "without a caller nothing happens";
    EXPECT_EQ(p.motionId, 110);
}

struct PartnerRushCase {
    const char* name;
    std::uint16_t action;
    int hitOnFrame; // the frame of 7320 on which a hit lands (0: none)
    std::vector<std::uint16_t> motions;
    int launchFrame; // the frame of 7320 on which the launch starts (0: none)
};

// Attacks 2 and 3 share one pair: 308 leaves after 7220; 309 goes on to 7320 and launches once a
// hit has landed and 7320 has reached frame 7, else leaves at the end of 7320.
TEST_F(HarvoRoutineFixture, PartnerAttacksTwoAndThreeShareOnePairAndThreeLaunchesOnlyAfterAHit) {
    const PartnerRushCase cases[] = {
        {"attack 2", 308, 0, {7210, 7220}, 0},
        {"attack 3 without a hit", 309, 0, {7210, 7320}, 0},
        {"attack 3, a hit on frame 3", 309, 3, {7210, 7320, 7330, 7340, 7350}, 7},
        {"attack 3, a hit on frame 9", 309, 9, {7210, 7320, 7330, 7340, 7350}, 9},
    };
    for (const PartnerRushCase& c : cases) {
        SCOPED_TRACE(c.name);
        LCharacter& p = *first;
        p.enterStand();
        p.position = Vec3{-0.5f, 0.0f, 0.0f};
        p.damagedTarget = 0;
        ASSERT_TRUE(harvoPartnerAttack2Start(&p));
        p.actionId = c.action;
        fresh();
        std::vector<std::uint16_t> motions;
        int launchFrame = 0;
        int rushFrame = 0;
        bool left = false;
        for (int n = 0; n < 400 && !left; ++n) {
            if (motions.empty() || motions.back() != p.motionId)
                motions.push_back(p.motionId);
            const bool in7320 = p.motionId == 7320;
            rushFrame = in7320 ? rushFrame + 1 : 0;
            if (in7320 && c.hitOnFrame != 0 && rushFrame == c.hitOnFrame)
                p.damagedTarget = second->handle;
            left = harvoPartnerAttack2Update(&p);
            frame(p, [](LCharacter&) {});
            if (in7320 && p.motionId == 7330)
                launchFrame = rushFrame;
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(motions, c.motions);
        EXPECT_EQ(launchFrame, c.launchFrame);
        EXPECT_EQ(p.actionId, 314) << "it leaves";
    }
}

// Attack 4 is the pistol super without its price and without moveTimer: the effects on actionFrame
// 1, the roulette shot at the end of 3010, the twirl, then it leaves.
TEST_F(HarvoRoutineFixture, PartnerAttackFourFiresTheRouletteShotWithoutTouchingMoveTimer) {
    SpawnRecorder spawns;
    LCharacter& p = *first;
    p.gauge1 = 1200;
    p.moveTimer = 3;
    ASSERT_TRUE(harvoPartnerAttack4Start(&p));
    EXPECT_EQ(p.throwHoldFlags & LCharacter::MELEE_THREAT, 0);
    EXPECT_EQ(p.motionId, 3010);
    p.actionId = 311;
    p.actionFrame = 0;
    fresh();
    bool left = false;
    for (int n = 0; n < 400 && !left; ++n) {
        p.moveTimer = 3;
        frame(p, [](LCharacter&) {});
        left = harvoPartnerAttack4Update(&p);
        if (!left) {
            EXPECT_EQ(p.moveTimer, 3);
        }
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(p.gauge1, 1200);
    int shots = 0;
    bool aura = false;
    for (const RecordedSpawn& r : spawns.spawns()) {
        shots += r.call == SpawnCall::SHOT && r.id == 61 ? 1 : 0;
        aura = aura || (r.call != SpawnCall::SHOT && r.id == 47);
    }
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(aura);
}

// ---------------------------------------------------------------------------------------------
// The running grab, its follow-up choice and the supers in the whole-fighter harness.

// Forward, down, back and the buttons on the last two steps, for a fighter facing right.
std::string halfCircleBack(int t, const std::string& buttons) {
    return at(t, "R") + at(t + 1, "D") + at(t + 2, "L") + during(t + 3, t + 4, "L " + buttons);
}

struct RunCase {
    const char* name;
    std::string run; // the walk and the command
    std::uint16_t action;
    int jumpStep;   // the step the opponent jumps over him
    int frameLimit; // the run's last actionFrame
    bool stopsPast; // stops 0.1 past the opponent
};

// The button runs stop once they are 0.1 past the opponent jumping over them (before their frame
// limit).
TEST(HarvoRunningGrab, TheButtonRunsStopPastTheOpponentJumpingOverThem) {
    const RunCase cases[] = {
        {"button 2", during(4, 40, "R") + halfCircleBack(44, "2"), 114, 42, 18, true},
        {"button 3", halfCircleBack(40, "3"), 115, 38, 26, true},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(head(160, 6, VERSUS_PLAY) + c.run +
                                       during(c.jumpStep, c.jumpStep + 2, "U L", 1));
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the run never started";
        const int stop = run.firstMotion(2621, start);
        ASSERT_GT(stop, start);
        // The routine of the stop's step saw the opponent where the step before left it.
        const float past = run.at(stop - 1).x - run.opponentAt(stop - 2).x;
        if (c.stopsPast) {
            EXPECT_LT(run.at(stop - 1).actionFrame, c.frameLimit) << "stopped by the limit";
            EXPECT_GE(run.at(stop).x - run.at(stop - 1).x, 0.0f);
            const float atStop = run.at(stop).x - run.opponentAt(stop - 1).x;
            EXPECT_GE(atStop, 0.1f);
            EXPECT_LT(past, 0.1f) << "the step before had not passed it";
        } else {
            EXPECT_EQ(run.at(stop - 1).actionFrame, c.frameLimit - 1);
            EXPECT_GT(past, 0.1f) << "the EX run passed the opponent and ran on";
        }
        EXPECT_EQ(run.at(run.lastIn(c.action, start) + 1).actionId, 1) << "it ends standing";
    }
}

struct ChoiceCase {
    const char* name;
    std::string buttons;
    std::uint8_t button; // the follow-up button 119 prompts (0: no follow-up)
};

// The standing grab catches, brakes and throws from actionFrame 16; the button chosen in the
// catch or the throw (the later choice holds) starts the re-catch on frame 16 of the throw with
// that button as the escape button; a button first pressed after frame 16 starts nothing. The
// held opponent is immune to partner attacks on every frame of the hold.
TEST(HarvoRunningGrab, TheFollowUpButtonIsTheLastChosenAndStartsTheReCatchOnFrameSixteen) {
    // The reach catches on step 90; the throw's frame n is step 107 + n.
    const ChoiceCase cases[] = {
        {"button 2 on frame 10", at(117, "2"), 2},
        {"button 1 in the catch, 3 on frame 12", at(100, "1") + at(119, "3"), 3},
        {"button 2 after frame 16", at(126, "2"), 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HarvoRun run = playTwice(head(200) + walkUp() + halfCircleBack(84, "1") + c.buttons);
        ASSERT_EQ(run.code, 0) << run.error;
        const int caught = run.firstMotion(2620);
        ASSERT_GT(caught, 0) << "the grab caught nothing";
        const int thrown = run.firstMotion(2630, caught);
        ASSERT_GT(thrown, caught);
        EXPECT_EQ(run.at(thrown - 1).actionFrame, 16);
        for (int i = caught; i < thrown + 15; ++i)
            EXPECT_NE(run.opponentAt(i).counterFlags & 0x10, 0) << "step " << i;
        const int recatch = run.firstIn(119, thrown);
        if (c.button == 0) {
            EXPECT_EQ(recatch, -1);
            EXPECT_EQ(run.at(run.lastIn(113, caught) + 1).actionId, 1);
            continue;
        }
        ASSERT_GT(recatch, thrown);
        EXPECT_EQ(frameSeen(run, recatch), 16) << "the throw's frame 16";
        EXPECT_EQ(run.at(recatch).throwEscapeButton, c.button);
        EXPECT_EQ(run.at(recatch).motionId, 2700);
    }
}

// In a whole battle the standing grab's throw chains into the re-catch on frame 16 of the throw:
// the thrown opponent stays held through the change of action, 2700's reach catches it again,
// and after 4 held frames the chosen button's follow-up starts with the opponent still held.
TEST(HarvoRunningGrab, TheThrowChainsThroughTheReCatchIntoEachFollowUpInABattle) {
    struct FollowUpCase {
        const char* button;
        std::uint16_t action;
        std::uint16_t motion;
    };
    const FollowUpCase cases[] = {{"1", 120, 2740}, {"2", 121, 2750}, {"3", 122, 2760}};
    for (const FollowUpCase& c : cases) {
        SCOPED_TRACE(c.button);
        const HarvoRun run =
            playTwice(head(220) + walkUp() + halfCircleBack(84, "1") + at(117, c.button));
        ASSERT_EQ(run.code, 0) << run.error;
        const int recatch = run.firstIn(119);
        ASSERT_GT(recatch, 0) << "the throw did not chain";
        int caught = -1;
        for (int i = recatch; i < recatch + 12 && run.at(i).actionId == 119; ++i)
            if (run.at(i).throwTarget != 0) {
                caught = i;
                break;
            }
        ASSERT_GT(caught, 0) << "2700 caught nothing";
        EXPECT_EQ(run.at(caught).throwTarget, run.opponentAt(caught).handle);
        const int followUp = run.firstIn(c.action, recatch);
        EXPECT_EQ(followUp, caught + 4) << "the window counts 4 held frames";
        ASSERT_GT(followUp, 0);
        EXPECT_EQ(run.at(followUp).motionId, c.motion);
        // Held all along, and so still immune to partner attacks from the throw's protection.
        for (int i = recatch - 1; i <= followUp; ++i) {
            EXPECT_EQ(run.opponentAt(i).actionId, 299) << "let go on step " << i;
            EXPECT_NE(run.opponentAt(i).counterFlags & 0x10, 0) << "unprotected on step " << i;
        }
        for (int i = followUp; i < followUp + 20 && run.at(i).actionId == c.action &&
                               run.opponentAt(i).actionId == 299;
             ++i)
            EXPECT_NE(run.opponentAt(i).counterFlags & 0x10, 0) << "unprotected on step " << i;
    }
}

// The special hook puts the running grab in front of the dash: with both matched, the running
// grab wins; input style 1 takes back + 3 for its button-2 version.
TEST_F(HarvoRoutineFixture, TheRunningGrabWinsOverTheDashAndBackThreeIsItsSimpleInput) {
    first->enterStand();
    first->characterMatchState(65).matched = 1; // forward, down, back + 2
    first->characterMatchState(9).matched = 1;  // down, down-forward, forward + 2
    ASSERT_TRUE(harvoTrySpecial(first));
    EXPECT_EQ(first->actionId, 114);
    EXPECT_EQ(first->characterMatchState(65).matched, 0) << "its command is taken";
    EXPECT_NE(first->characterMatchState(9).matched, 0) << "the dash's is left";
}

TEST(HarvoRunningGrab, InputStyleOneTakesBackAndThreeForTheButtonTwoRun) {
    PlayOptions options;
    options.simpleInputs = true;
    const HarvoRun run =
        playTwice(head(120) + during(40, 44, "L") + during(43, 44, "L 3"), options);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_GT(run.firstIn(114), 0);
}

// The grab super with input style 1 (buttons 1 to 3 without down): a catch pays 1000 once on
// frame 4 however long the pose holds, and the held opponent is protected; a reach that catches
// nothing plays 3120 and ends standing. With down the pistol super fires its shot and sets
// moveTimer 10.
TEST(HarvoSupers, TheGrabSuperPaysOnceForItsReachAndThePistolSuperFiresWithMoveTimerTen) {
    PlayOptions options;
    options.simpleInputs = true;
    const HarvoRun caught = playTwice(head(400) + walkUp() + at(84, "1 2 3"), options);
    ASSERT_EQ(caught.code, 0) << caught.error;
    const int start = caught.firstIn(208);
    ASSERT_GT(start, 0);
    EXPECT_EQ(caught.at(start - 1).gauge1, 3000);
    const int last = caught.lastIn(208, start);
    int pays = 0;
    for (int i = start; i <= last; ++i)
        if (caught.at(i).gauge1 < caught.at(i - 1).gauge1)
            ++pays;
    EXPECT_EQ(pays, 1);
    const int posed = stepOnFrame(caught, 208, 4, start);
    ASSERT_GT(posed, 0);
    EXPECT_EQ(caught.at(posed).gauge1, 2000);
    EXPECT_EQ(caught.at(posed).moveTimer, 0);
    EXPECT_GT(caught.firstMotion(3130, start), posed + 50) << "the pose holds to actionFrame 64";
    // Held, the opponent is protected from partner attacks on every step up to the first punch;
    // a punch's hit reaction clears the mark until his next frame of the hold sets it again.
    const int firstPunch = caught.firstMotion(3131, start);
    ASSERT_GT(firstPunch, 0);
    for (int i = caught.firstMotion(3130, start); i <= firstPunch; ++i)
        EXPECT_NE(caught.opponentAt(i).counterFlags & 0x10, 0) << "step " << i;
    EXPECT_EQ(caught.at(last + 1).actionId, 1);

    const HarvoRun missed = playTwice(head(300) + at(40, "1 2 3"), options);
    ASSERT_EQ(missed.code, 0) << missed.error;
    const int miss = missed.firstMotion(3120);
    ASSERT_GT(miss, 0);
    EXPECT_EQ(missed.at(miss).actionStep, 10);
    EXPECT_EQ(missed.at(missed.lastIn(208, miss) + 1).actionId, 1);

    const HarvoRun pistol = playTwice(head(300) + during(38, 41, "D") + at(40, "D 1 2 3"), options);
    ASSERT_EQ(pistol.code, 0) << pistol.error;
    const int fired = pistol.firstMotion(3020);
    ASSERT_GT(fired, 0);
    EXPECT_EQ(pistol.at(fired).moveTimer, 9) << "10 on firing, counted down once in the step";
    const auto shots = pistol.spawnsOf(SpawnCall::SHOT, 61);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].first, fired);
    EXPECT_NEAR(shots[0].second.shot.position.x, pistol.at(fired).x + 0.6f, 1e-5f);
}

// In a whole battle the flurry's punches land on the opponent he holds, so the continuation
// entered in each flurry leads on: the second stage (3140) and the third (3143, then the cannon
// 3150 firing shot 62), each paid 1000 of gauge 1 on entering.
TEST(HarvoSupers, TheGrabSuperReachesItsSecondAndThirdStagesInABattle) {
    PlayOptions options;
    options.simpleInputs = true;
    const HarvoRun run = playTwice(
        head(420) + walkUp() + at(84, "1 2 3") + at(180, "1 2 3") + at(216, "1 2 3"), options);
    ASSERT_EQ(run.code, 0) << run.error;
    const int flurry = run.firstMotion(3131);
    ASSERT_GT(flurry, 0) << "the reach caught nothing";
    const int second = run.firstMotion(3140, flurry);
    ASSERT_GT(second, flurry) << "the first flurry never led on";
    EXPECT_EQ(run.at(second).actionStep, 50);
    const int secondFlurry = run.firstMotion(3141, second);
    const int third = run.firstMotion(3143, secondFlurry);
    ASSERT_GT(third, secondFlurry) << "the second flurry never led on";
    EXPECT_EQ(run.at(third).actionStep, 80);
    const int cannon = run.firstMotion(3150, third);
    ASSERT_GT(cannon, third);
    EXPECT_EQ(run.at(second - 1).gauge1, 2000);
    EXPECT_EQ(run.at(cannon - 1).gauge1, 1000);
    EXPECT_EQ(run.at(cannon + 1).gauge1, 0) << "paid on its first frame";
    EXPECT_LT(run.at(secondFlurry).gauge1, 2000) << "the second stage was paid";
    const auto shots = run.spawnsOf(SpawnCall::SHOT, 62);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_GT(shots[0].first, cannon);
}

// With the opponent already 0.1 behind him, the button runs stop on their first running frame;
// the EX run never stops for the opponent and runs its 36 frames; each run speeds up to 0.14.
TEST_F(HarvoRoutineFixture, OnlyTheButtonRunsStopForTheOpponentBehindThem) {
    struct Case {
        std::uint8_t variant;
        int runFrames;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 37}}) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        first->enterStand();
        first->gauge1 = 3000;
        first->position.x = -0.5f;
        second->position.x = 0.5f;
        harvoStartMove113(*first, c.variant);
        fresh();
        EXPECT_EQ(first->actionId, 113 + c.variant);
        while (first->actionStep == 10)
            frame(*first, &harvoMove113);
        second->position.x = first->position.x - 0.2f;
        int running = 0;
        float fastest = 0.0f;
        while (first->actionStep == 11 && running < 100) {
            frame(*first, &harvoMove113);
            fastest = std::max(fastest, first->velocity.x);
            ++running;
            second->position.x = first->position.x - 0.2f;
        }
        EXPECT_EQ(running, c.runFrames);
        EXPECT_EQ(first->motionId, 2621);
        if (c.variant == 3) {
            EXPECT_FLOAT_EQ(fastest, 0.14f);
        }
    }
}

// One battle against Vaskor with the running grab into its follow-up choice, the pistol super and
// the grab super (side 0 in training, where gauge 1 pays for them); the running grabs on either
// side in versus play; Harvo called in as the partner for his attacks 1 to 3. Each plays twice
// with the same hash lines.
TEST(HarvoDeterminism, TheThrowChainBothSupersAndThePartnerAttacksPlayAlike) {
    PlayOptions simple;
    simple.simpleInputs = true;
    const std::string training = "seed 47\nstage 1\nplay 4\nmain 0 10\nmain 1 8\n"
                                 "training 0 gauge1 6\nsteps 900\n";
    const HarvoRun supers =
        playTwice(training + walkUp() + halfCircleBack(84, "1") + at(117, "2") +
                      during(200, 203, "D") + at(202, "D 1 2 3") + during(330, 360, "R") +
                      at(420, "1 2 3") + at(480, "1 2 3") + at(560, "1 2 3"),
                  simple);
    ASSERT_EQ(supers.code, 0) << supers.error;
    for (const std::uint16_t action : {113, 119, 197, 208})
        EXPECT_GT(supers.firstIn(action), 0) << "action " << action;

    const std::string grabs = during(4, 40, "R") + halfCircleBack(44, "2") + during(90, 130, "R") +
                              halfCircleBack(134, "1") + at(167, "3");
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        PlayOptions options;
        options.harvoSide = side;
        const HarvoRun run = playTwice(versusVaskor(side, 400) + mirrored(grabs, side), options);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_GT(run.firstIn(114), 0);
    }

    PlayOptions partner;
    partner.harvoPartner = true;
    const std::string called = "seed 47\nstage 1\nplay 4\nmain 0 8\npartner 0 10\nmain 1 1\n"
                               "training 0 gauge1 6 gauge2 4\nsteps 300\n";
    const std::pair<std::string, std::uint16_t> calls[] = {
        {at(40, "4"), 307}, {at(40, "1") + at(45, "4"), 308}, {at(40, "3 4"), 309}};
    for (const auto& [input, action] : calls) {
        SCOPED_TRACE(action);
        const HarvoRun run = playTwice(called + input, partner);
        ASSERT_EQ(run.code, 0) << run.error;
        const int attack = run.firstIn(action);
        EXPECT_GT(attack, 0) << "the partner attack never started";
        EXPECT_GT(run.firstIn(314, attack), attack) << "it leaves";
    }
}

// The second half in versus play against Vaskor, with Harvo on either side, one battle a case:
// the throw chain through the re-catch into the dash throw and, forward held in its window, the
// dash; each super, the grab super through its second stage to the cannon; and each of his four
// partner attacks called by Vaskor, the fourth as the follow-up of Vaskor's landed rush super.
// Versus play never refills the gauges, so the side's main fighter is given them once at the
// start. Each battle plays twice with the same hash lines and reaches its actions in order.
struct Reached {
    const char* name;
    std::uint16_t action;
    int actionStep;          // -1: any
    bool straightOn = false; // the step before it is still in the previous action
};

struct SecondHalfCase {
    const char* name;
    bool harvoPartner; // Vaskor leads the side and calls Harvo in
    bool simpleInputs;
    std::string inputs; // side 0's; mirrored for side 1
    std::vector<Reached> reached;
};

std::string secondHalfHead(int side, bool harvoPartner) {
    const std::string own = std::to_string(side);
    const std::string other = std::to_string(1 - side);
    const std::string mains =
        harvoPartner ? "main " + own + " 8\npartner " + own + " 10\n" : "main " + own + " 10\n";
    return "seed 47\nstage 1\nplay 3\n" + mains + "main " + other + " 8\nsteps 420\n";
}

int firstInStep(const HarvoRun& run, const Reached& r, int start) {
    for (int i = run.firstIn(r.action, start); i >= 0; i = run.firstIn(r.action, i + 1))
        if (r.actionStep < 0 || run.at(i).actionStep == r.actionStep)
            return i;
    return -1;
}

TEST(HarvoDeterminism, TheSecondHalfPlaysAlikeWithHarvoOnEitherSide) {
    const std::string rushSuper = at(90, "D") + at(91, "D R") + at(92, "R") + at(93, "D") +
                                  at(94, "D R") + during(95, 96, "R 3");
    const SecondHalfCase cases[] = {
        {"the throw chain into the dash",
         false,
         false,
         walkUp() + halfCircleBack(84, "1") + at(117, "1") + during(135, 175, "R"),
         {{"the standing grab", 113, -1},
          {"the re-catch", 119, -1, true},
          {"the dash throw", 120, -1, true},
          {"the dash out of the dash throw", 87, -1, true}}},
        {"the pistol super",
         false,
         true,
         during(38, 41, "D") + at(40, "D 1 2 3"),
         {{"the pistol super", 197, -1}, {"its shot fired", 197, 10}}},
        {"the grab super's three stages",
         false,
         true,
         walkUp() + at(84, "1 2 3") + at(180, "1 2 3") + at(216, "1 2 3"),
         {{"the grab super", 208, -1},
          {"its catch", 208, 20},
          {"its second stage", 208, 50},
          {"its third stage", 208, 80},
          {"the cannon", 208, 100},
          {"the cannon fired", 208, 110}}},
        {"partner attack 1",
         true,
         false,
         at(40, "4"),
         {{"attack 1", 307, -1}, {"its exit", 314, -1}}},
        {"partner attack 2",
         true,
         false,
         at(40, "1") + at(45, "4"),
         {{"attack 2", 308, -1}, {"its exit", 314, -1}}},
        {"partner attack 3",
         true,
         false,
         at(40, "3 4"),
         {{"attack 3", 309, -1}, {"its exit", 314, -1}}},
        {"partner attack 4",
         true,
         false,
         walkUp() + rushSuper + at(175, "4"),
         {{"attack 4", 311, -1}, {"its exit", 314, -1}}},
    };
    for (const SecondHalfCase& c : cases)
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(std::string(c.name) + ", side " + std::to_string(side));
            PlayOptions options;
            options.harvoSide = side;
            options.harvoPartner = c.harvoPartner;
            options.simpleInputs = c.simpleInputs;
            options.gauge1AtStart = 3000;
            options.gauge2AtStart = 4000;
            const HarvoRun run =
                playTwice(secondHalfHead(side, c.harvoPartner) + mirrored(c.inputs, side), options);
            ASSERT_EQ(run.code, 0) << run.error;
            int from = 0;
            std::uint16_t previous = 0;
            for (const Reached& r : c.reached) {
                const int step = firstInStep(run, r, from);
                EXPECT_GT(step, 0) << r.name << " (" << r.action << ") never started";
                if (step <= 0)
                    break;
                if (r.straightOn) {
                    EXPECT_EQ(run.at(step - 1).actionId, previous)
                        << r.name << " did not follow straight on";
                }
                from = step;
                previous = r.action;
            }
        }
}

// The player whose phases run first changes every step (it stays while a hit-stop source is
// recorded) and is the same entry on the same step whichever side Harvo plays, so the throw
// chain's two mirrored battles are not mirror images of each other. The held opponent takes Harvo's
// hold point in its own action update, and Harvo binds a new motion's hold point in his: when he
// ran first, the opponent follows the change in the same step, otherwise one step later. That
// happens at the catch (2620 holds it 0.6 ahead), at the re-catch (2700 holds it 0.8 ahead, and the
// approach aims at where it sees the opponent, so Harvo backs off further when it saw the old
// place) and on the dash's first step, which lets go.
TEST(HarvoDeterminism, TheHeldOpponentFollowsAHoldChangeInItsStepOnlyWhenHarvoRanFirst) {
    struct SideFigures {
        int side;
        bool firstAtCatch;
        float aheadAtCatch; // the opponent ahead of Harvo on the catch's step
        bool firstAtReCatch;
        float aheadAtReCatch; // on the re-catch's first step
        float backOff;        // how far the approach has taken Harvo back after two steps
        bool firstAtDash;
        std::uint16_t opponentAtDash; // the opponent's action on the dash's first step
    };
    const SideFigures sides[] = {
        {0, false, 0.70f, true, 0.80f, 0.02f, true, 10},
        {1, true, 0.60f, false, 0.62f, 0.04f, false, 299},
    };
    const std::string inputs =
        walkUp() + halfCircleBack(84, "1") + at(117, "1") + during(135, 175, "R");
    int steps[3] = {-1, -1, -1};
    for (const SideFigures& f : sides) {
        SCOPED_TRACE("side " + std::to_string(f.side));
        PlayOptions options;
        options.harvoSide = f.side;
        const HarvoRun run =
            playTwice(secondHalfHead(f.side, false) + mirrored(inputs, f.side), options);
        ASSERT_EQ(run.code, 0) << run.error;
        const int caught = run.firstMotion(2620);
        const int reCaught = run.firstIn(119, caught);
        const int dash = run.firstIn(87, reCaught);
        ASSERT_GT(caught, 0);
        ASSERT_GT(reCaught, caught);
        ASSERT_GT(dash, reCaught);
        if (f.side == 0) {
            steps[0] = caught;
            steps[1] = reCaught;
            steps[2] = dash;
        }
        EXPECT_EQ(caught, steps[0]) << "the catch on another step";
        EXPECT_EQ(reCaught, steps[1]) << "the re-catch on another step";
        EXPECT_EQ(dash, steps[2]) << "the dash on another step";

        const auto ahead = [&](int step) {
            const float forward = facesLeftIn(run.at(step)) ? -1.0f : 1.0f;
            return (run.opponentAt(step).x - run.at(step).x) * forward;
        };
        EXPECT_EQ(run.harvoRanFirst(caught), f.firstAtCatch);
        EXPECT_NEAR(ahead(caught), f.aheadAtCatch, 1e-4f);
        EXPECT_NEAR(ahead(caught + 1), 0.60f, 1e-4f);

        EXPECT_EQ(run.harvoRanFirst(reCaught), f.firstAtReCatch);
        EXPECT_NEAR(ahead(reCaught), f.aheadAtReCatch, 1e-4f);
        EXPECT_NEAR(ahead(reCaught + 1), 0.80f, 1e-4f);
        const float forward = facesLeftIn(run.at(reCaught)) ? -1.0f : 1.0f;
        EXPECT_NEAR((run.at(reCaught - 1).x - run.at(reCaught + 1).x) * forward, f.backOff, 1e-4f);

        EXPECT_EQ(run.harvoRanFirst(dash), f.firstAtDash);
        EXPECT_EQ(run.opponentAt(dash - 1).actionId, 299);
        EXPECT_EQ(run.opponentAt(dash).actionId, f.opponentAtDash);
        EXPECT_EQ(run.opponentAt(dash + 1).actionId, 10) << "left the hold a step later";
    }
}

// Every frame of both supers and of partner attack 4 switches the first after-image trail on in
// the super colour, and none of them touches tintKind.
TEST_F(HarvoRoutineFixture, TheSupersAndPartnerAttackFourWriteTheSuperTrailEveryFrame) {
    struct TrailCase {
        const char* name;
        void (*start)(LCharacter&);
        void (*routine)(LCharacter&);
    };
    const TrailCase cases[] = {
        {"197", &harvoStartMove197, &harvoMove197},
        {"208", &harvoStartMove208, &harvoMove208},
        {"partner attack 4", [](LCharacter& f) { harvoPartnerAttack4Start(&f); },
         [](LCharacter& f) { harvoPartnerAttack4Update(&f); }},
    };
    for (const TrailCase& c : cases) {
        SCOPED_TRACE(c.name);
        first->enterStand();
        first->gauge1 = 3000;
        c.start(*first);
        fresh();
        for (int n = 0; n < 40; ++n) {
            first->trail1On = 0;
            first->tintKind = 3;
            frame(*first, c.routine);
            ASSERT_EQ(first->trail1On, 1) << "frame " << n;
            EXPECT_FLOAT_EQ(first->trail1.colour[0], 1.0f);
            EXPECT_FLOAT_EQ(first->trail1.colour[1], 0.0f);
            EXPECT_FLOAT_EQ(first->trail1.colour[2], 55.0f / 255.0f);
            EXPECT_FLOAT_EQ(first->trail1.colour[3], 1.0f);
            EXPECT_EQ(first->tintKind, 3);
        }
    }
}

} // namespace harvo_tests
