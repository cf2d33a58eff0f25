// Mireth's move set played as whole battles over the generated content: Mireth (character 4)
// against Garn. The move-start hooks are reached from the commands a script enters with gauge 1
// and the input style set around them; the dash's slow-down from contacts the test injects
// after the real collision pass; the supers, the partner attacks and her committed battle are
// read frame by frame from per-step records (spawns, camera calls, sounds). Every motion she
// binds is checked against her manifest.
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
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/unit_fields.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/movement_support.h"
#include "tests/devtools/command_patterns.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace mireth_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;
using script_run::InjectedContact;
using script_run::InjectedContactKind;
using script_run::PatternLines;

struct StepRecord {
    FighterSnap mireth;   // side 0's main fighter
    FighterSnap partner;  // side 0's partner (Mireth too)
    FighterSnap opponent; // side 1's main fighter
    float partnerVelocityX = 0.0f;
    std::vector<std::uint8_t> matched; // the states of MATCH_WATCHED, matched or not
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
};

// The per-character states her specials and supers read.
constexpr std::uint8_t MATCH_WATCHED[] = {8,  9,  10, 11, 16, 17, 18, 19, 40,
                                          41, 42, 43, 44, 45, 46, 47, 84, 85};

struct MirethRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;

    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].mireth; }
    const StepRecord& record(int step) const { return steps[static_cast<std::size_t>(step)]; }
    int size() const { return static_cast<int>(steps.size()); }
    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < size(); ++i)
            if (at(i).exists && at(i).actionId == action &&
                (i == 0 || at(i - 1).actionId != action))
                return i;
        return -1;
    }
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (int i = 0; i < size(); ++i)
            for (const RecordedSpawn& s : record(i).spawns)
                if (s.id == id && (call == SpawnCall::SHOT) == (s.call == SpawnCall::SHOT))
                    found.emplace_back(i, s);
        return found;
    }
};

using Probe = std::function<void(const BattleRunner&, LCharacter& mireth, int step)>;

MirethRun playMireth(const std::string& text, const Probe& probe = {},
                     const std::vector<InjectedContact>& contacts = {}) {
    MirethRun run;
    SoundCallLog sounds;
    std::size_t soundsSeen = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* mireth = runner.fighter(0, true);
            const int step = run.size();
            if (mireth && probe)
                probe(runner, *mireth, step);
            StepRecord record;
            record.mireth = snapOf(mireth);
            const LCharacter* partner = runner.fighter(0, false);
            record.partner = snapOf(partner);
            record.partnerVelocityX = partner ? partner->velocity.x : 0.0f;
            record.opponent = snapOf(runner.fighter(1, true));
            if (mireth)
                for (const std::uint8_t state : MATCH_WATCHED)
                    record.matched.push_back(mireth->characterMatchState(state).matched);
            record.spawns.assign(spawns.begin(), spawns.end());
            const std::vector<SoundCall> calls = sounds.calls();
            for (std::size_t i = soundsSeen; i < calls.size(); ++i)
                record.sounds.push_back(calls[i].text());
            soundsSeen = calls.size();
            run.steps.push_back(record);
        },
        {}, contacts);
    script_run::keepPlayedOutcomeAndCameras(run, played);
    return run;
}

bool hasSound(const StepRecord& record, const std::string& text) {
    for (const std::string& s : record.sounds)
        if (s == text)
            return true;
    return false;
}

bool isMirethMove(std::uint16_t action) {
    return (action >= 70 && action <= 143) || action == 197 || action == 219;
}

// Mireth against Garn in versus play (no gauge regeneration).
std::string head(int steps, const std::string& extra = "") {
    return "seed 37\nstage 1\nplay 3\nmain 0 4\nmain 1 3\n" + extra + "steps " +
           std::to_string(steps) + "\n";
}
// The script language has no input style: the tests point her source of it at this word.
constexpr std::int32_t SIMPLE_STYLE = 1;
constexpr int COMMAND_STEP = 60;

PatternLines command(int number) {
    return script_run::commandForSide(number, COMMAND_STEP, 0);
}
PatternLines commandFacingLeft(int number) {
    return script_run::commandPattern(number, COMMAND_STEP, 0, script_run::PatternFacing::LEFT);
}
PatternLines withHeld(const std::string& direction, const std::string& buttons) {
    return script_run::heldWithButtons(COMMAND_STEP + 4, direction, buttons);
}

// ---------------------------------------------------------------------------------------------
// The move-start hooks from entered commands.

struct HookCase {
    const char* name;
    PatternLines input;
    std::int16_t gauge1;
    bool simpleStyle;
    // Expected: the action (0: none of her moves starts), its motion and strength, gauge 1's
    // change at the start.
    std::uint16_t action;
    std::uint16_t motion;
    std::uint8_t strength;
    std::int32_t gaugeChange;
    // She stands on the right, facing left (the sides swap places before the command); the
    // input is then entered for that facing.
    bool left = false;
};

struct HookResult {
    int step = -1;
    FighterSnap started;
    std::int32_t gaugeChange = 0;
    std::vector<std::uint8_t> matchedBefore;
    std::vector<std::uint8_t> matchedAfter;
};

HookResult playHook(const HookCase& c) {
    const MirethRun run = playMireth(head(c.input.complete + 40) + c.input.text,
                                     [&](const BattleRunner& runner, LCharacter& f, int step) {
                                         LCharacter* other = runner.fighter(1, true);
                                         if (c.left && step == 2 && other)
                                             std::swap(f.position.x, other->position.x);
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
        if (f.actionId != run.at(i - 1).actionId && isMirethMove(f.actionId)) {
            result.step = i;
            result.started = f;
            result.gaugeChange = f.gauge1 - run.at(i - 1).gauge1;
            result.matchedBefore = run.record(i - 1).matched;
            result.matchedAfter = run.record(i).matched;
            EXPECT_EQ(f.facesLeft(), c.left);
            break;
        }
    }
    return result;
}

TEST(MirethMoveStarts, EachCommandStartsWhatItsGaugeAndInputStyleSay) {
    // clang-format off
    const std::vector<HookCase> cases = {
        {"dash 0", command(8), 0, false, 70, 2010, 0, 35},
        {"dash 1", command(9), 0, false, 78, 2020, 1, 35},
        {"charged dash", command(10), 0, false, 87, 2030, 2, 0},
        {"EX dash", command(11), 500, false, 95, 2060, 3, -500},
        {"hop 0", command(16), 0, false, 101, 2110, 0, 45},
        {"EX hop", command(19), 500, false, 119, 2140, 3, -500},
        {"leap 2", command(42), 0, false, 137, 2230, 2, 45},
        {"EX leap", command(43), 500, false, 143, 2240, 3, -500},
        // At 499 the EX commands give the plain strength their buttons also entered.
        {"EX dash at 499", command(11), 499, false, 87, 2030, 2, 0},
        {"EX hop at 499", command(19), 499, false, 113, 2130, 2, 45},
        // The supers from their commands; at 999 nothing of theirs.
        {"rush super", command(84), 1000, false, 219, 3110, 0, -1000},
        {"blade super", command(85), 1000, false, 197, 3010, 0, -1000},
        // Input style 1: button 3 with down (down-forward too) the leap, exactly forward the
        // dash, exactly back the hop, all at strength 2 and never an EX.
        {"style 1: down-forward + 3", withHeld("D R", "3"), 0, true, 137, 2230, 2, 45},
        {"style 1: down + 3", withHeld("D", "3"), 0, true, 137, 2230, 2, 45},
        {"style 1: forward + 3", withHeld("R", "3"), 0, true, 87, 2030, 2, 0},
        {"style 1: back + 3", withHeld("L", "3"), 0, true, 113, 2130, 2, 45},
        {"style 1: forward + 2 3 at 1000", withHeld("R", "2 3"), 1000, true, 87, 2030, 2, 0},
        // Input style 1's three buttons: with down the blade super, without the rush super.
        {"style 1: 1 2 3", withHeld("R", "1 2 3"), 1000, true, 219, 3110, 0, -1000},
        {"style 1: down + 1 2 3", withHeld("D", "1 2 3"), 1000, true, 197, 3010, 0, -1000},
        {"the same without input style 1", withHeld("R", "1 2 3"), 1000, false, 0, 0, 0, 0},
        // Facing left the commands are entered mirrored; input style 1's shortcuts read forward
        // and back by her facing.
        {"dash 1 facing left", commandFacingLeft(9), 0, false, 78, 2020, 1, 35, true},
        {"EX hop facing left", commandFacingLeft(19), 500, false, 119, 2140, 3, -500, true},
        {"leap 0 facing left", commandFacingLeft(40), 0, false, 125, 2210, 0, 45, true},
        {"rush super facing left", commandFacingLeft(84), 1000, false, 219, 3110, 0, -1000, true},
        {"style 1: forward + 3 facing left", withHeld("L", "3"), 0, true, 87, 2030, 2, 0, true},
        {"style 1: back + 3 facing left", withHeld("R", "3"), 0, true, 113, 2130, 2, 45, true},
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
        EXPECT_EQ(r.gaugeChange, c.gaugeChange);
    }
}

// At 999 a super command starts no super, and the hook tries no common gauge move either (the
// special the command's end also enters may still start); the blade command entered with input
// style 1's three buttons starts the rush super.
TEST(MirethMoveStarts, TheSuperGateAndTheThreeButtonsOverTheBladeCommand) {
    for (const int number : {84, 85}) {
        SCOPED_TRACE(number);
        const HookResult r = playHook({"at 999", command(number), 999, false, 0, 0, 0, 0});
        EXPECT_NE(r.started.actionId, 197);
        EXPECT_NE(r.started.actionId, 219);
    }
    // The blade command (down, down-back, back, down, back) ends with buttons 1, 2 and 3.
    const PatternLines blade{script_run::at(60, "D") + script_run::at(61, "D L") +
                                 script_run::at(62, "L") + script_run::at(63, "D") +
                                 script_run::at(64, "L 1 2 3"),
                             65};
    const HookResult r = playHook({"blade command + 1 2 3", blade, 1000, true, 0, 0, 0, 0});
    EXPECT_EQ(r.started.actionId, 219);
}

// Forward, down, down-forward, forward with button 1 ends both the leap's command and the dash's
// in one step: the leap starts, and the dash's pair, still matched after it, was there too.
TEST(MirethMoveStarts, ALeapAndADashMatchedInOneStepStartTheLeap) {
    const PatternLines both{script_run::at(60, "R") + script_run::at(61, "D") +
                                script_run::at(62, "D R") + script_run::at(63, "R 1"),
                            64};
    const HookResult r = playHook({"leap and dash", both, 0, false, 0, 0, 0, 0});
    ASSERT_GE(r.step, 0) << "nothing started";
    EXPECT_EQ(r.started.actionId, 125);
    EXPECT_EQ(r.started.motionId, 2210);
    ASSERT_EQ(r.matchedAfter.size(), std::size(MATCH_WATCHED));
    EXPECT_EQ(r.matchedAfter[0], 1) << "the dash's command did not match";
    EXPECT_EQ(r.matchedAfter[8], 0) << "the leap's pair was not taken";
}

// Each EX start takes its own pair: its states are matched in the step before and clear in
// the start's step.
TEST(MirethMoveStarts, EachExStartClearsItsOwnPair) {
    struct ExCase {
        int command;
        std::size_t right; // the pair's states among MATCH_WATCHED
        std::size_t left;
        std::uint16_t action;
    };
    const ExCase cases[] = {{11, 3, 7, 95}, {19, 7, 3, 119}, {43, 11, 15, 143}};
    for (const ExCase& c : cases) {
        SCOPED_TRACE(c.action);
        const HookResult r = playHook({"EX", command(c.command), 500, false, c.action, 0, 3, 0});
        ASSERT_EQ(r.started.actionId, c.action);
        ASSERT_EQ(r.matchedAfter.size(), std::size(MATCH_WATCHED));
        EXPECT_EQ(r.matchedAfter[c.right], 0);
        EXPECT_EQ(r.matchedAfter[c.left], 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The dash against injected push contacts: side 1 stands far off, and the test writes the
// contact where the push-out pass writes it, with side 1 moved before or behind her.

TEST(MirethDash, AnInjectedContactInFrontSlowsOnceAndOneBehindNever) {
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind" : "in front");
        const PatternLines input = command(9);
        const int start = input.complete;
        std::vector<InjectedContact> contacts;
        for (const int k : {8, 10}) {
            InjectedContact contact;
            contact.step = start + k;
            contact.fighter = {0, true};
            contact.kind = InjectedContactKind::PUSH;
            contact.other = {1, true};
            contacts.push_back(contact);
        }
        const MirethRun run = playMireth(
            head(start + 40) + input.text,
            [&](const BattleRunner& runner, LCharacter& f, int step) {
                if (LCharacter* other = runner.fighter(1, true))
                    if (step >= start)
                        other->position.x = f.position.x + (behind ? -1.5f : 3.5f);
            },
            contacts);
        ASSERT_EQ(run.code, 0) << run.error;
        const int first = run.firstIn(78);
        ASSERT_GE(first, 0);
        // The speed falls by its change each step (to 0 at the end); the contact multiplies it by
        // 0.4 once.
        int slowed = 0;
        for (int i = first + 1; i < run.size() && run.at(i).actionId == 78; ++i) {
            const float before = std::fabs(run.at(i - 1).vx);
            const float now = std::fabs(run.at(i).vx);
            if (now > 0.0f && now < before * 0.5f)
                ++slowed;
        }
        EXPECT_EQ(slowed, behind ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The EX hop against a shot of side 1's (a link thunder at her feet) that comes on a chosen
// motion frame: before frame 18 it passes through her, from frame 18 on it hits; the same shot
// hits the plain hop at once.

struct ShotCase {
    int command;
    std::uint16_t action;
    std::uint16_t shotFrame; // the motion frame after whose step the shot comes
    bool hitsBefore18;       // she is hit while her motion frame is still below 18
    bool hits;               // she is hit at all during the hop
};

TEST(MirethHop, TheExHopLetsShotsPassUntilFrameEighteen) {
    const ShotCase cases[] = {
        {19, 119, 2, false, false},
        {19, 119, 12, false, false},
        {19, 119, 18, false, true},
        {16, 101, 2, true, true},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " shot after frame " + std::to_string(c.shotFrame));
        const PatternLines input = command(c.command);
        bool thrown = false;
        const MirethRun run = playMireth(head(input.complete + 60) + input.text,
                                         [&](const BattleRunner& runner, LCharacter& f, int step) {
                                             if (step < COMMAND_STEP)
                                                 f.gauge1 = 500;
                                             LCharacter* other = runner.fighter(1, true);
                                             if (thrown || !other || f.actionId != c.action ||
                                                 f.frameEvents.frame != c.shotFrame)
                                                 return;
                                             ShotSpawnRequest thunder;
                                             thunder.shotId = 5;
                                             thunder.ownerHandle = other->handle;
                                             thunder.position = Vec3{f.position.x, 0.0f, 0.0f};
                                             thrown = spawnShot(&thunder) != 0;
                                         });
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_TRUE(thrown);
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0);
        bool hitBefore18 = false;
        bool hit = false;
        for (int i = start; i < run.size() && i < start + 40; ++i) {
            const bool struck = run.at(i).hp < run.at(start).hp;
            hit = hit || struck;
            if (struck && run.at(i).actionId == c.action && run.at(i).frame < 18)
                hitBefore18 = true;
            // A hit that ends the hop at once shows in the step after its last hop frame.
            if (struck && run.at(i - 1).actionId == c.action && run.at(i - 1).frame < 17 &&
                run.at(i).actionId != c.action)
                hitBefore18 = true;
        }
        EXPECT_EQ(hitBefore18, c.hitsBefore18);
        EXPECT_EQ(hit, c.hits);
    }
}

// ---------------------------------------------------------------------------------------------
// The committed battle, played once for the tests that read it.

std::string committedBattle() {
    return script_run::committedScript("mireth.battle");
}

class MirethBattle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new MirethRun(playMireth(committedBattle())); }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run->code, 0) << run->error;
        ASSERT_GT(run->size(), 4000);
    }
    static inline MirethRun* run = nullptr;
};

// Every move the script plays appears, every motion she binds is listed: each special in every
// strength, the charge's five release dashes and its feint, both supers with the rush caught
// (3140) and missed (3130), and her partner's four attacks.
TEST_F(MirethBattle, TheCommittedBattlePlaysEveryMoveWithListedMotions) {
    EXPECT_TRUE(run->unlisted.empty());
    for (const std::uint16_t action :
         {70, 78, 87, 95, 101, 107, 113, 119, 125, 131, 137, 143, 197, 219})
        EXPECT_GT(run->firstIn(action), 0) << "never in action " << action;
    std::set<std::uint16_t> motions;
    std::set<std::uint16_t> partnerActions;
    for (const StepRecord& r : run->steps) {
        motions.insert(r.mireth.motionId);
        partnerActions.insert(r.partner.actionId);
    }
    for (const std::uint16_t motion : {2040, 2050, 2051, 2052, 2053, 2054, 3130, 3140})
        EXPECT_TRUE(motions.count(motion)) << "never in motion " << motion;
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_TRUE(partnerActions.count(action)) << "the partner never in action " << action;
}

// Both supers' openings: the camera event on her and effects 47 and 48 on action frame 0,
// effect 49 and 48 with sound 13 on 60, the pose held on 60 to 89, effect 107 on 130.
TEST_F(MirethBattle, TheSupersOpenOnActionFramesZeroSixtyAndOneThirty) {
    for (const std::uint16_t action : {197, 219}) {
        SCOPED_TRACE(action);
        const int start = run->firstIn(action);
        ASSERT_GT(start, 0);
        std::set<std::int32_t> effectsAt0;
        for (const RecordedSpawn& s : run->record(start).spawns)
            effectsAt0.insert(s.id);
        EXPECT_TRUE(effectsAt0.count(47) && effectsAt0.count(48));
        bool event = false;
        for (const RecordedCameraCall& call : run->record(start).camera)
            if (call.kind == RecordedCameraCall::Kind::EVENT &&
                call.object == run->at(start).handle) {
                event = true;
                EXPECT_EQ(call.frames, action == 197 ? 140 : 60);
                EXPECT_FLOAT_EQ(call.zoom, 1.2f);
                EXPECT_FLOAT_EQ(call.offset.y, -0.2f);
            }
        EXPECT_TRUE(event);
        // A record's action frame is counted after the step: the routine ran one frame before.
        for (int i = start; i < run->size() && run->at(i).actionStep == 0; ++i) {
            const std::int16_t frame = static_cast<std::int16_t>(run->at(i).actionFrame - 1);
            const StepRecord& r = run->record(i);
            bool spark = false;
            bool change = false;
            for (const RecordedSpawn& s : r.spawns) {
                spark = spark || s.id == 49;
                change = change || s.id == 107;
            }
            EXPECT_EQ(spark, frame == 60) << "action frame " << frame;
            EXPECT_EQ(hasSound(r, "playSe(13,0)"), frame == 60) << "action frame " << frame;
            EXPECT_EQ(change, frame == 130) << "action frame " << frame;
            EXPECT_EQ(run->at(i).animationSpeed == 0.0f, frame >= 60 && frame <= 89)
                << "action frame " << frame;
        }
    }
}

// The blade leaves once per super, on action frame 72 of its second stage, 1.4 before her at her
// own height; the partner's blade the same without the super's camera event, freeze or call
// window.
TEST_F(MirethBattle, TheBladeLeavesOnceOnFrameSeventyTwoOfTheSecondStage) {
    const std::vector<std::pair<int, RecordedSpawn>> blades = run->spawnsOf(SpawnCall::SHOT, 13);
    ASSERT_EQ(blades.size(), 2u);
    const auto& [step, mine] = blades[0];
    EXPECT_EQ(run->at(step).actionId, 197);
    EXPECT_EQ(run->at(step).actionStep, 10);
    // The record's action frame is counted after the step, the call window counted down once.
    EXPECT_EQ(run->at(step).actionFrame, 73);
    EXPECT_EQ(run->at(step).moveTimer, 36);
    EXPECT_NEAR(mine.shot.position.x, run->at(step).x + 1.4f, 1e-4f);
    EXPECT_NEAR(mine.shot.position.y, run->at(step).y, 1e-4f);
    const auto& [partnerStep, theirs] = blades[1];
    const FighterSnap& partner = run->record(partnerStep).partner;
    EXPECT_EQ(partner.actionId, 311);
    EXPECT_EQ(partner.actionStep, 10);
    EXPECT_EQ(partner.actionFrame, 73);
    EXPECT_NEAR(theirs.shot.position.x, partner.x + (partner.facesLeft() ? -1.4f : 1.4f), 1e-4f);
    // Her own super freezes side 1 for 172 steps; the partner's blade freezes nobody.
    const int super = run->firstIn(197);
    ASSERT_GT(super, 0);
    EXPECT_GE(run->record(super).opponent.stopCount, 160);
    for (int i = 0; i < run->size(); ++i)
        if (run->record(i).partner.actionId == 311) {
            EXPECT_LT(run->record(i).opponent.stopCount, 60) << "step " << i;
            EXPECT_LT(run->at(i).stopCount, 60) << "step " << i;
            EXPECT_LE(run->record(i).partner.moveTimer, 0) << "a call window opened";
            // No super pause of its own and no held pose.
            EXPECT_EQ(run->record(i).partner.eventFlags & UNIT_SUPER_STATE_MASK, 0);
            EXPECT_NE(run->record(i).partner.animationSpeed, 0.0f);
            for (const RecordedCameraCall& call : run->record(i).camera)
                EXPECT_FALSE(call.kind == RecordedCameraCall::Kind::EVENT &&
                             call.object == partner.handle);
        }
}

// The rush that struck side 1 goes on into its finishing attack (motion 3140 with the call
// window of 124 and the catch camera event); the one from the far wall ends in motion 3130.
TEST_F(MirethBattle, TheRushFinishesOnlyWhenItStruckAMainFighter) {
    const int caught = run->firstIn(219);
    ASSERT_GT(caught, 0);
    const int missed = run->firstIn(219, caught + 400);
    ASSERT_GT(missed, 0);
    int finish = -1;
    for (int i = caught; i < missed && finish < 0; ++i)
        if (run->at(i).motionId == 3140)
            finish = i;
    ASSERT_GT(finish, 0);
    EXPECT_EQ(run->at(finish).actionStep, 30);
    EXPECT_NE(run->at(finish - 1).grabTarget, 0u);
    bool catchEvent = false;
    for (const RecordedCameraCall& call : run->record(finish).camera)
        catchEvent =
            catchEvent || (call.kind == RecordedCameraCall::Kind::EVENT && call.frames == 64);
    EXPECT_TRUE(catchEvent);
    bool missMotion = false;
    for (int i = missed; i < run->size() && run->at(i).actionId == 219; ++i) {
        EXPECT_NE(run->at(i).motionId, 3140);
        missMotion = missMotion || run->at(i).motionId == 3130;
    }
    EXPECT_TRUE(missMotion);
}

// The rush's catch test reads grabTarget as the collision pass wrote it, here injected on the
// rush's fifth step while side 1's main fighter is kept behind her, out of the rush's reach, so
// that no real strike is recorded. Only a main fighter out of action 291 is caught (the catch
// camera event, the call window, motion 3140 on the very next step); one kept in 291 and side 1's
// partner are not, and that rush runs out into motion 3130 as a rush that struck nothing.
TEST(MirethRush, AnInjectedStrikeIsCaughtOnlyOnAMainFighterOutOfActionTwoNinetyOne) {
    enum class Struck : std::uint8_t { MAIN, MAIN_IN_291, PARTNER, NOTHING };
    struct Case {
        const char* name;
        Struck struck;
        bool caught;
    };
    const Case cases[] = {
        {"side 1's main fighter", Struck::MAIN, true},
        {"side 1's main fighter in 291", Struck::MAIN_IN_291, false},
        {"side 1's partner", Struck::PARTNER, false},
        {"nothing struck", Struck::NOTHING, false},
    };
    const PatternLines input = command(84);
    const std::string text = head(input.complete + 320, "partner 1 3\n") + input.text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int injectAt = -1; // the step whose collision pass records the strike
        std::uint32_t struckHandle = 0;
        const Probe probe = [&](const BattleRunner& runner, LCharacter& f, int step) {
            if (step < COMMAND_STEP)
                f.gauge1 = 1000;
            LCharacter* opponent = runner.fighter(1, true);
            if (const LCharacter* partner = runner.fighter(1, false))
                if (c.struck == Struck::PARTNER)
                    struckHandle = partner->handle;
            if (c.struck == Struck::MAIN || c.struck == Struck::MAIN_IN_291)
                struckHandle = opponent ? opponent->handle : 0;
            if (!opponent || f.actionId != 219)
                return;
            opponent->position.x = f.position.x + towardFacing(f, -2.5f);
            if (c.struck == Struck::MAIN_IN_291 && injectAt >= 0 && step >= injectAt - 1 &&
                f.actionStep == 10 && opponent->actionId != 291)
                opponent->enterAction291(10, 0.5f, 0.5f, 0.4f);
        };
        // The rush's first step, from a run without the strike.
        const MirethRun dry = playMireth(text, probe);
        ASSERT_EQ(dry.code, 0) << dry.error;
        int rush = -1;
        for (int i = COMMAND_STEP; i < dry.size() && rush < 0; ++i)
            if (dry.at(i).actionId == 219 && dry.at(i).actionStep == 10)
                rush = i;
        ASSERT_GT(rush, 0) << "the rush never began";
        injectAt = rush + 4;
        std::vector<InjectedContact> contacts;
        if (c.struck != Struck::NOTHING) {
            InjectedContact contact;
            contact.step = injectAt;
            contact.fighter = {0, true};
            contact.kind = InjectedContactKind::GRAB;
            contact.other = {1, c.struck != Struck::PARTNER};
            contacts.push_back(contact);
        }
        const MirethRun run = playMireth(text, probe, contacts);
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(run.unlisted.empty());
        ASSERT_GT(run.size(), injectAt + 1);
        if (c.struck != Struck::NOTHING) {
            ASSERT_NE(struckHandle, 0u);
            EXPECT_EQ(run.at(injectAt).grabTarget, struckHandle) << "the strike was not recorded";
        }
        int catchEvents = 0;
        int miss = -1;
        int finish = -1;
        for (int i = rush; i < run.size() && run.at(i).actionId == 219; ++i) {
            for (const RecordedCameraCall& call : run.record(i).camera)
                catchEvents += call.kind == RecordedCameraCall::Kind::EVENT && call.frames == 64;
            if (miss < 0 && run.at(i).motionId == 3130)
                miss = i;
            if (finish < 0 && run.at(i).motionId == 3140)
                finish = i;
            if (c.struck == Struck::MAIN_IN_291 && i >= injectAt && run.at(i).actionStep == 10) {
                EXPECT_EQ(run.record(i).opponent.actionId, 291) << "step " << i;
            }
        }
        if (c.caught) {
            EXPECT_EQ(finish, injectAt + 1);
            EXPECT_EQ(run.at(injectAt + 1).actionStep, 30);
            // The call window of 124, counted down once in the step that opened it.
            EXPECT_EQ(run.at(injectAt + 1).moveTimer, 123);
            EXPECT_EQ(catchEvents, 1);
            EXPECT_EQ(miss, -1);
            continue;
        }
        EXPECT_EQ(finish, -1) << "the rush went into its finishing attack";
        EXPECT_EQ(catchEvents, 0);
        ASSERT_GT(miss, injectAt);
        EXPECT_EQ(run.at(miss).actionStep, 20);
        // The miss ends where the rush without any strike ends it.
        int dryMiss = -1;
        for (int i = rush; i < dry.size() && dryMiss < 0; ++i)
            if (dry.at(i).motionId == 3130)
                dryMiss = i;
        EXPECT_EQ(miss, dryMiss);
    }
}

// The battle plays alike twice from the same seed and inputs.
TEST(MirethDeterminism, TheCommittedBattlePlaysAlikeTwice) {
    const std::string text = committedBattle();
    const MirethRun first = script_run::playTwiceAlike([&] { return playMireth(text); });
    EXPECT_TRUE(first.unlisted.empty());
}

} // namespace mireth_tests
