// Mavik's move set played as whole battles over the generated content: Mavik (character 15)
// against Dorn. The move-start hooks are reached from the commands a script enters with gauge 1
// and the input style set around them; the set shots from the real collision pass (a strike over
// a placed set shot queues it, the next action update launches it) and from queue entries the
// test writes where a touch cannot be arranged; the committed battle read frame by frame from
// per-step records (spawns, sounds and the stand-in battle mode's slow-motion requests), and
// played alike twice, also with a round restart while set shots live. Every motion he binds is
// checked against his manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/headless_battle_mode.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace mavik_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;
using script_run::PatternLines;

struct StepRecord {
    FighterSnap mavik;    // side 0's main fighter
    FighterSnap partner;  // side 0's partner (Mavik too)
    FighterSnap opponent; // side 1's main fighter
    std::uint8_t queueReady = 0;
    std::uint8_t queuedKinds = 0;  // entries of the queue with a kind after the step
    std::uint8_t liveSetShots = 0; // live shots in owned slots 0 to 3
    std::vector<std::uint8_t> matched;
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
};

// The per-character states his specials and supers read.
constexpr std::uint8_t MATCH_WATCHED[] = {0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 84, 85};

struct MavikRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;
    std::int32_t rounds = 0;
    std::set<std::int32_t> slowMotionSteps;

    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].mavik; }
    const StepRecord& record(int step) const { return steps[static_cast<std::size_t>(step)]; }
    int size() const { return static_cast<int>(steps.size()); }
    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 1 ? 1 : start; i < size(); ++i)
            if (at(i).exists && at(i).actionId == action && at(i - 1).actionId != action)
                return i;
        return -1;
    }
    int lastIn(std::uint16_t action, int first) const {
        int last = first;
        while (last + 1 < size() && at(last + 1).actionId == action)
            ++last;
        return last;
    }
    std::vector<std::pair<int, RecordedSpawn>> shotsOf(std::int32_t id, int from = 0,
                                                       int to = 1 << 30) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (int i = from; i < size() && i <= to; ++i)
            for (const RecordedSpawn& s : record(i).spawns)
                if (s.id == id && s.call == SpawnCall::SHOT)
                    found.emplace_back(i, s);
        return found;
    }
};

using Probe = std::function<void(const BattleRunner&, LCharacter& mavik, int step)>;

MavikRun playMavik(const std::string& text, const Probe& probe = {}) {
    MavikRun run;
    SoundCallLog sounds;
    std::size_t soundsSeen = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* mavik = runner.fighter(0, true);
            const int step = run.size();
            if (mavik && probe)
                probe(runner, *mavik, step);
            StepRecord record;
            record.mavik = snapOf(mavik);
            record.partner = snapOf(runner.fighter(0, false));
            record.opponent = snapOf(runner.fighter(1, true));
            if (mavik) {
                record.queueReady = mavik->launchQueueReady;
                for (const LCharacter::CollectedShot& entry : mavik->collectedShots)
                    record.queuedKinds += entry.kind != 0 ? 1 : 0;
                for (int slot = 0; slot < 4; ++slot)
                    record.liveSetShots += mavik->ownedShot(slot) ? 1 : 0;
                for (const std::uint8_t state : MATCH_WATCHED)
                    record.matched.push_back(mavik->characterMatchState(state).matched);
                for (const HeadlessBattleMode::Request& r : runner.mode().requests())
                    if (r.kind == HeadlessBattleMode::RequestKind::SLOW_MOTION &&
                        r.handle == mavik->handle && r.frames == 1 && r.timeScale == 0.5f)
                        run.slowMotionSteps.insert(r.step);
            }
            record.spawns.assign(spawns.begin(), spawns.end());
            const std::vector<SoundCall> calls = sounds.calls();
            for (std::size_t i = soundsSeen; i < calls.size(); ++i)
                record.sounds.push_back(calls[i].text());
            soundsSeen = calls.size();
            run.rounds = runner.mode().roundNumber();
            run.steps.push_back(record);
        });
    script_run::keepPlayedOutcomeAndCameras(run, played);
    return run;
}

bool hasSound(const StepRecord& record, const std::string& text) {
    for (const std::string& s : record.sounds)
        if (s == text)
            return true;
    return false;
}

bool isMavikMove(std::uint16_t action) {
    return action == 38 || action == 41 || (action >= 70 && action <= 117) || action >= 197;
}

// Mavik against Dorn in versus play (no gauge regeneration).
std::string head(int steps, const std::string& extra = "") {
    return "seed 41\nstage 1\nplay 3\nmain 0 15\nmain 1 7\n" + extra + "steps " +
           std::to_string(steps) + "\n";
}
constexpr std::int32_t SIMPLE_STYLE = 1;
constexpr int COMMAND_STEP = 60;

PatternLines command(int number) {
    return script_run::commandForSide(number, COMMAND_STEP, 0);
}
PatternLines withHeld(const std::string& direction, const std::string& buttons) {
    return script_run::heldWithButtons(COMMAND_STEP + 4, direction, buttons);
}
// A jump first, the command in the air.
PatternLines inTheAir(int number) {
    PatternLines lines = script_run::commandForSide(number, COMMAND_STEP + 6, 0);
    lines.text = script_run::at(COMMAND_STEP, "U") + lines.text;
    return lines;
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks from entered commands.

struct HookCase {
    const char* name;
    PatternLines input;
    std::int16_t gauge1;
    bool simpleStyle;
    std::uint16_t action; // 0: none of his moves starts
    std::uint16_t motion;
    std::uint8_t strength;
    std::int32_t gaugeChange;
};

struct HookResult {
    int step = -1;
    FighterSnap started;
    std::int32_t gaugeChange = 0;
};

HookResult playHook(const HookCase& c) {
    const MavikRun run = playMavik(head(c.input.complete + 40) + c.input.text,
                                   [&](const BattleRunner&, LCharacter& f, int step) {
                                       if (step < COMMAND_STEP) {
                                           f.gauge1 = c.gauge1;
                                           if (c.simpleStyle)
                                               f.inputStyleSource = &SIMPLE_STYLE;
                                       }
                                   });
    HookResult result;
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    for (int i = COMMAND_STEP; i < run.size(); ++i) {
        const FighterSnap& f = run.at(i);
        if (f.actionId != run.at(i - 1).actionId && isMavikMove(f.actionId)) {
            result.step = i;
            result.started = f;
            result.gaugeChange = f.gauge1 - run.at(i - 1).gauge1;
            break;
        }
    }
    return result;
}

TEST(MavikMoveStarts, EachCommandStartsWhatItsGaugeAndInputStyleSay) {
    // clang-format off
    const std::vector<HookCase> cases = {
        {"placement 0", command(8), 0, false, 70, 2110, 0, 35},
        {"placement 2", command(10), 0, false, 72, 2116, 2, 35},
        {"EX placement", command(11), 500, false, 73, 2120, 3, -500},
        {"light strike", command(16), 0, false, 78, 2010, 0, 45},
        {"medium strike", command(17), 0, false, 87, 2020, 1, 45},
        {"heavy sweep", command(18), 0, false, 95, 2030, 2, 45},
        {"EX rush", command(19), 500, false, 96, 2040, 3, -500},
        {"down-down 0", command(0), 0, false, 113, 2210, 0, 10},
        {"down-down 1", command(1), 0, false, 113, 2310, 1, 25},
        {"down-down 2", command(2), 0, false, 113, 2410, 2, 25},
        {"down-down EX", command(3), 500, false, 113, 2510, 3, -500},
        // At 499 a matched EX command gives the plain strength its buttons also entered.
        {"EX placement at 499", command(11), 499, false, 72, 2116, 2, 35},
        {"EX rush at 499", command(19), 499, false, 95, 2030, 2, 45},
        {"down-down EX at 499", command(3), 499, false, 113, 2410, 2, 25},
        // The supers: S1 the hold, S2 the bomb.
        {"super 197", command(85), 1000, false, 197, 3110, 0, -1000},
        {"super 208", command(84), 1000, false, 208, 3010, 0, -1000},
        // Input style 1: button 3 with down the down-down special, with forward the placement,
        // with back the sweep, all at strength 2 and never an EX; down before back before
        // forward.
        {"style 1: down + 3", withHeld("D", "3"), 0, true, 113, 2410, 2, 25},
        {"style 1: forward + 3", withHeld("R", "3"), 0, true, 72, 2116, 2, 35},
        {"style 1: back + 3", withHeld("L", "3"), 0, true, 95, 2030, 2, 45},
        {"style 1: down-back + 3", withHeld("D L", "3"), 0, true, 113, 2410, 2, 25},
        {"style 1: down-forward + 3", withHeld("D R", "3"), 0, true, 113, 2410, 2, 25},
        // The three buttons: with down the hold super, without it the bomb super.
        {"style 1: down + 1 2 3", withHeld("D", "1 2 3"), 1000, true, 197, 3110, 0, -1000},
        {"style 1: 1 2 3", withHeld("R", "1 2 3"), 1000, true, 208, 3010, 0, -1000},
        // Without input style 1 back + 3 is the back attack (onTryAttack4's), forward + 2 the hop.
        {"back + 3", withHeld("L", "3"), 0, false, 41, 1330, 0, 0},
        {"forward + 2", withHeld("R", "2"), 0, false, 38, 1320, 0, 0},
        // In the air only the placement: the strikes' and down-down commands start nothing.
        {"air placement 1", inTheAir(9), 0, false, 102, 2133, 1, 35},
        {"air EX placement", inTheAir(11), 500, false, 104, 2140, 3, -500},
        {"air strike", inTheAir(16), 0, false, 0, 0, 0, 0},
        {"air super", inTheAir(85), 1000, false, 0, 0, 0, 0},
    };
    // clang-format on
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HookResult r = playHook(c);
        if (c.action == 0) {
            EXPECT_EQ(r.step, -1) << "action " << r.started.actionId;
            continue;
        }
        ASSERT_GE(r.step, 0) << "nothing started";
        EXPECT_EQ(r.started.actionId, c.action);
        EXPECT_EQ(r.started.motionId, c.motion);
        EXPECT_EQ(r.started.variant, c.strength);
        if (c.action != 41 && c.action != 38) {
            EXPECT_EQ(r.gaugeChange, c.gaugeChange);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The real collision pass: a button-1 normal over a set shot placed 0.6 in front queues it and
// the next action update launches it as shot 75; a set shot his super 197 touches is not queued.

TEST(MavikSetShots, TheRealPassQueuesATouchedSetShotAndTheNextUpdateLaunchesIt) {
    const PatternLines place = command(8);
    const std::string text = head(200) + place.text + script_run::at(110, "1");
    const MavikRun run = playMavik(text);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty());
    const auto placed = run.shotsOf(73);
    ASSERT_EQ(placed.size(), 1u);
    const auto launched = run.shotsOf(75);
    ASSERT_EQ(launched.size(), 1u);
    const int launchStep = launched[0].first;
    EXPECT_EQ(run.at(launchStep).actionId, 31);
    // The entry was queued by the pass of the step before and emptied by this step's update.
    EXPECT_EQ(run.record(launchStep - 1).queuedKinds, 1);
    EXPECT_EQ(run.record(launchStep).queuedKinds, 0);
    const float forward = run.at(launchStep).facesLeft() ? -0.3f : 0.3f;
    EXPECT_NEAR(launched[0].second.shot.position.x, placed[0].second.shot.position.x + forward,
                1e-4f);
    EXPECT_FLOAT_EQ(launched[0].second.shot.speed, 0.05f); // 31 is no row of the table
    EXPECT_EQ(run.at(launchStep).ownedShots[4], launched[0].second.handle);
}

TEST(MavikSetShots, ASetShotTouchedInSuper197IsNotQueued) {
    // A set shot 0.6 in front, then super 197 whose strike reaches it.
    const PatternLines place = command(8);
    const PatternLines super = script_run::commandForSide(85, 110, 0);
    const MavikRun run = playMavik(head(super.complete + 200) + place.text + super.text,
                                   [](const BattleRunner&, LCharacter& f, int step) {
                                       if (step < 100)
                                           f.gauge1 = 3000;
                                   });
    ASSERT_EQ(run.code, 0) << run.error;
    const int s197 = run.firstIn(197);
    ASSERT_GT(s197, 0);
    EXPECT_EQ(run.shotsOf(73).size(), 1u);
    EXPECT_TRUE(run.shotsOf(75).empty());
    for (int i = s197; i <= run.lastIn(197, s197); ++i)
        EXPECT_EQ(run.record(i).queuedKinds, 0) << "step " << i;
}

// The queue during the supers' openings: an entry written into it on the opening's action frame
// 10 waits until the opening is over and is launched by the first update after it; one written
// over before then is lost with its set shot (only the later one flies).
TEST(MavikSetShots, EntriesQueuedInTheSupersOpeningsWaitAndOneWrittenOverIsLost) {
    struct SuperCase {
        int command;
        std::uint16_t action;
        std::int16_t openingLast;
    };
    for (const SuperCase& c : {SuperCase{85, 197, 59}, SuperCase{84, 208, 58}}) {
        SCOPED_TRACE(c.action);
        const PatternLines super = script_run::commandForSide(c.command, COMMAND_STEP, 0);
        int injected = -1;
        const MavikRun run =
            playMavik(head(super.complete + 200) + super.text,
                      [&](const BattleRunner&, LCharacter& f, int step) {
                          if (step < COMMAND_STEP)
                              f.gauge1 = 1000;
                          if (f.actionId != c.action || f.actionStep != 0)
                              return;
                          if (f.actionFrame == 10 && injected < 0) {
                              injected = step;
                              f.collectedShots[0] = {2, 78, Vec3{f.position.x, 0.8f, 0.0f}, 1};
                          }
                          // A later pass writes entry 0 again: the first entry is gone.
                          if (f.actionFrame == 20)
                              f.collectedShots[0] = {1, 87, Vec3{f.position.x, 0.8f, 0.0f}, 2};
                      });
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_GT(injected, 0);
        EXPECT_TRUE(run.shotsOf(75).empty());
        const auto launched = run.shotsOf(72);
        ASSERT_EQ(launched.size(), 1u);
        const int step = launched[0].first;
        // Launched on the step the opening ended, not before.
        EXPECT_EQ(run.at(step).actionId, c.action);
        EXPECT_EQ(run.at(step).actionStep, 1);
        EXPECT_EQ(run.at(step - 1).actionStep, 0);
        EXPECT_GE(run.at(step - 1).actionFrame, c.openingLast);
        EXPECT_FLOAT_EQ(launched[0].second.shot.angle, 30.0f); // by 87
        EXPECT_EQ(run.at(step).ownedShots[6], launched[0].second.handle);
    }
}

// A launch on the step his motion ended stands him up: the follow-up 198 goes on into its second
// motion at its first one's end, within the same action; with an entry written on the step
// before, the launch after the routine stands him up instead, and the three set shots of the
// second motion never come. (Where a routine begins a new action at the motion's end, the new
// motion has not ended and the launch leaves him be.)
TEST(MavikSetShots, ALaunchOnTheStepHisMotionEndedLeavesHimStanding) {
    const PatternLines super = script_run::commandForSide(85, 130, 0);
    const std::string text =
        head(super.complete + 300) + script_run::hold(20, 100, "R") + super.text;
    const auto play = [&](int writeAt) {
        return playMavik(text, [&](const BattleRunner&, LCharacter& f, int step) {
            if (step < 120)
                f.gauge1 = 1000;
            if (step == writeAt)
                f.collectedShots[3] = {2, 78, f.position, 0};
        });
    };
    const MavikRun plain = play(-1);
    ASSERT_EQ(plain.code, 0) << plain.error;
    const int s198 = plain.firstIn(198);
    ASSERT_GT(s198, 0) << "no hold";
    int second = -1;
    for (int i = s198; i < plain.size() && plain.at(i).actionId == 198; ++i)
        if (plain.at(i).motionId == 2150) {
            second = i;
            break;
        }
    ASSERT_GT(second, s198);
    EXPECT_EQ(plain.shotsOf(73).size(), 3u);
    const MavikRun run = play(second - 1);
    const auto launched = run.shotsOf(75);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].first, second);
    EXPECT_EQ(run.at(second).actionId, 1);
    EXPECT_TRUE(run.shotsOf(73).empty());
}

// ---------------------------------------------------------------------------------------------
// The committed battle.

std::string committedBattle() {
    return script_run::committedScript("mavik_versus_dorn.battle");
}

class MavikBattle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new MavikRun(playMavik(committedBattle())); }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run->code, 0) << run->error;
        ASSERT_GT(run->size(), 4000);
    }
    static inline MavikRun* run = nullptr;
};

// Every move the script plays appears with listed motions; set shots are placed, launched as 72
// and 75 and blown up as 7.
TEST_F(MavikBattle, TheCommittedBattlePlaysEveryMoveWithListedMotions) {
    EXPECT_TRUE(run->unlisted.empty());
    for (const std::uint16_t action :
         {20, 31, 32,  33,  34,  38,  39,  40,  41,  56,  57,  58,  70,  73,  78,  87, 95,
          96, 97, 101, 102, 103, 104, 113, 114, 115, 116, 117, 197, 198, 199, 208, 271})
        EXPECT_GT(run->firstIn(action), 0) << "never in action " << action;
    std::set<std::uint16_t> partnerActions;
    for (const StepRecord& r : run->steps)
        partnerActions.insert(r.partner.actionId);
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_TRUE(partnerActions.count(action)) << "the partner never in action " << action;
    EXPECT_FALSE(run->shotsOf(72).empty());
    EXPECT_GE(run->shotsOf(75).size(), 10u);
    EXPECT_FALSE(run->shotsOf(70).empty());
    EXPECT_FALSE(run->shotsOf(7).empty());
}

// Each launch flies by its row: 87 and 97 up at 30 degrees, 38 to 40 and 56 and 58 down at 30,
// 33, 41, 78 and 95 straight at 0.09, 32 and 57 straight at 0.07, the charged attack 34 straight
// at 0.09 after a full charge (motion 1427) and 0.07 after a short one, others at 0.05.
TEST_F(MavikBattle, EachLaunchFliesByTheRowOfTheActionThatTouchedIt) {
    int checked = 0;
    std::set<std::uint16_t> actions;
    std::set<std::uint16_t> charges; // the motions of the charged attack's launches
    for (const std::int32_t id : {72, 75}) {
        for (const auto& [step, spawn] : run->shotsOf(id)) {
            const FighterSnap& hitter = run->at(step - 1);
            const std::uint16_t action = hitter.actionId;

            float speed = 0.05f;
            float angle = 0.0f;
            switch (action) {
            case 33:
            case 41:
            case 78:
            case 95:
            case 96:
                speed = 0.09f;
                break;
            case 32:
            case 57:
                speed = 0.07f;
                break;
            case 34:
                speed = hitter.motionId == 1427 ? 0.09f : 0.07f;
                charges.insert(hitter.motionId);
                break;
            case 38:
            case 39:
            case 40:
                speed = 0.07f;
                angle = -30.0f;
                break;
            case 56:
                angle = -30.0f;
                break;
            case 58:
                speed = 0.09f;
                angle = -30.0f;
                break;
            case 87:
            case 97:
                speed = 0.07f;
                angle = 30.0f;
                break;
            default:
                break;
            }
            SCOPED_TRACE("step " + std::to_string(step) + " action " + std::to_string(action));
            EXPECT_FLOAT_EQ(spawn.shot.speed, speed);
            EXPECT_FLOAT_EQ(spawn.shot.angle, angle);
            actions.insert(action);
            ++checked;
        }
    }
    EXPECT_GE(checked, 14);
    for (const std::uint16_t action : {31, 32, 33, 34, 38, 41, 56, 57, 58, 78, 87, 95, 97})
        EXPECT_TRUE(actions.count(action)) << "no launch by " << action;
    EXPECT_EQ(charges, (std::set<std::uint16_t>{1425, 1427}));
}

// The down-down special explodes every live set shot on its release's frame 3 with button 2, 3
// or the EX version (sound 126 when the last was the slot-3 fire set, else 125); with button 1
// nothing.
TEST_F(MavikBattle, TheDownDownSpecialExplodesEveryLiveSetShotButWithButtonOne) {
    const int s114 = run->firstIn(114);
    ASSERT_GT(s114, 0);
    EXPECT_TRUE(run->shotsOf(7, s114, run->lastIn(114, s114)).empty());
    for (const std::uint16_t action : {115, 116, 117}) {
        SCOPED_TRACE(action);
        const int first = run->firstIn(action);
        ASSERT_GT(first, 0);
        const auto explosions = run->shotsOf(7, first, run->lastIn(action, first));
        ASSERT_FALSE(explosions.empty());
        const int step = explosions[0].first;
        // The routine read frame index 2 (motion frame 3); the counter moved on after it.
        EXPECT_EQ(run->at(step).frame, 3);
        const bool lastInSlot3 = hasSound(run->record(step), "playSe(126,0)");
        EXPECT_NE(lastInSlot3, hasSound(run->record(step), "playSe(125,0)"));
    }
}

// Each connected strike goes on into the throw (action 20) with its variant: the set shot of
// its row (dark with launch slots 4 to 6 for 78, 87 and 95; fire with launch slot 7 for the rush
// 96 and its follow-up 97), kept 0.5 inside the walls (the fire ones meet the right wall here).
TEST_F(MavikBattle, EachConnectedStrikeThrowsTheSetShotOfItsRow) {
    struct ThrowRow {
        std::uint16_t strike;
        std::int32_t shot;
        std::int32_t variant;
        std::int32_t launchSlot;
    };
    const ThrowRow rows[] = {
        {78, 73, 1, 4}, {87, 73, 0, 5}, {95, 73, 1, 6}, {96, 70, 1, 7}, {97, 70, 0, 7}};
    std::set<std::uint16_t> seen;
    for (int first = run->firstIn(20); first > 0; first = run->firstIn(20, first + 1)) {
        const std::uint16_t strike = run->at(first - 1).actionId;
        const ThrowRow* row = nullptr;
        for (const ThrowRow& r : rows)
            if (r.strike == strike)
                row = &r;
        ASSERT_NE(row, nullptr) << "action 20 after " << strike;
        SCOPED_TRACE(strike);
        std::vector<RecordedSpawn> sets;
        for (const std::int32_t id : {70, 73})
            for (const auto& [step, spawn] : run->shotsOf(id, first, run->lastIn(20, first)))
                sets.push_back(spawn);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].id, row->shot);
        EXPECT_EQ(sets[0].shot.spawnerParam, row->variant);
        EXPECT_EQ(sets[0].shot.spawnerParam2, row->launchSlot);
        // Stage 1's walls stand at -6 and 6.
        EXPECT_LE(std::fabs(sets[0].shot.position.x), 5.5f + 1e-4f);
        seen.insert(strike);
    }
    EXPECT_EQ(seen.size(), std::size(rows));
}

// Super 197 asks for slow motion on every step it runs; it holds Dorn and ends in 198, whose
// second motion puts three set shots around him; from afar it ends in 199.
TEST_F(MavikBattle, TheHoldSuperSlowsEveryStepHoldsOnceAndGoesOnInto198) {
    const int s197 = run->firstIn(197);
    ASSERT_GT(s197, 0);
    const int end197 = run->lastIn(197, s197);
    for (int i = s197; i <= end197; ++i)
        EXPECT_EQ(run->slowMotionSteps.count(i), 1u) << "step " << i;
    EXPECT_EQ(run->at(end197 + 1).actionId, 198);
    const int s198 = end197 + 1;
    const auto placed = run->shotsOf(73, s198, run->lastIn(198, s198));
    ASSERT_EQ(placed.size(), 3u);
    const std::int32_t variants[3] = {1, 0, 1};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(placed[k].second.shot.spawnerParam, variants[k]);
        EXPECT_EQ(placed[k].second.shot.spawnerParam2, k);
    }
    const int miss = run->firstIn(197, s198 + 1);
    ASSERT_GT(miss, 0);
    EXPECT_EQ(run->at(run->lastIn(197, miss) + 1).actionId, 199);
}

// Super 208: nothing hits him until its opening ends and no shot until its bomb; the bomb (shot 7
// of damage 2870) lies 1.4 ahead with two or more set shots live after the opening.
TEST_F(MavikBattle, TheBombSuperBlowsUpTheSetShotsAndDropsItsBombAheadByTheirCount) {
    const int s208 = run->firstIn(208);
    ASSERT_GT(s208, 0);
    const int end208 = run->lastIn(208, s208);
    int second = -1;
    for (int i = s208; i <= end208; ++i) {
        const FighterSnap& f = run->at(i);
        if (second < 0 && f.actionStep == 1)
            second = i;
        if (second < 0) {
            EXPECT_EQ(f.hitStateFlags & 0x60, 0) << "step " << i;
        }
    }
    ASSERT_GT(second, 0);
    const auto shots = run->shotsOf(7, s208, end208);
    ASSERT_GE(shots.size(), 2u);
    const auto& bomb = shots.back();
    EXPECT_EQ(bomb.second.shot.attack.damage, 2870);
    for (int i = s208; i < bomb.first; ++i)
        EXPECT_EQ(run->at(i).hitStateFlags & 0x80, 0) << "step " << i;
    EXPECT_NE(run->at(bomb.first).hitStateFlags & 0x80, 0);
    const FighterSnap& f = run->at(bomb.first);
    // The set shots live after the opening are those its frame 25 blew up.
    const auto live = static_cast<std::int32_t>(shots.size() - 1);
    EXPECT_GE(live, 2);
    EXPECT_NEAR(std::fabs(bomb.second.shot.position.x - f.x), live >= 2 ? 1.4f : 1.2f, 1e-4f);
}

// Two plays give the same lines, also with a round restart while set shots live.
TEST(MavikDeterminism, TheCommittedBattlePlaysAlikeTwiceAlsoWithARoundRestart) {
    const std::string text = committedBattle();
    const MavikRun plain = script_run::playTwiceAlike([&] { return playMavik(text); });
    EXPECT_FALSE(plain.lines.empty());
    const std::string restarting = text + "rounds 2\n";
    const MavikRun restarted = script_run::playTwiceAlike([&] { return playMavik(restarting); });
    ASSERT_EQ(restarted.code, 0) << restarted.error;
    EXPECT_GE(restarted.rounds, 1) << "no round restart";
    EXPECT_NE(plain.lines, restarted.lines);
    // The round ends while set shots live; the new fighters start with an empty queue.
    // (The fighters first appear a few steps in; the restart is the second appearance.)
    int restart = -1;
    for (int i = 10; i < restarted.size(); ++i)
        if (restarted.at(i).exists && !restarted.at(i - 1).exists) {
            restart = i;
            break;
        }
    ASSERT_GT(restart, 10);
    int lastLive = restart - 1;
    while (lastLive > 0 && !restarted.at(lastLive).exists)
        --lastLive;
    EXPECT_GE(restarted.record(lastLive).liveSetShots, 1);
    EXPECT_EQ(restarted.record(restart).queuedKinds, 0);
    EXPECT_EQ(restarted.record(restart).liveSetShots, 0);
}

} // namespace mavik_tests
