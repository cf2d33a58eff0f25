// Vaskor's move set played as whole battles over the generated content: Vaskor (character 8)
// against a fighter whose unit is not built (character 1), or called in as side 0's partner.
// Each step the test records both fighters and the spawns the step made, and reads the moves
// frame by frame from those records; every battle is played twice with the same hash lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/unit_support.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace vaskor_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;

struct StepRecord {
    FighterSnap vaskor;   // side 0's main fighter (side 0's partner when Vaskor is the partner)
    FighterSnap opponent; // side 1's main fighter
    FighterSnap caller;   // side 0's main fighter when Vaskor is the partner
    std::vector<RecordedSpawn> spawns; // what the step spawned
    bool roarFading = false;           // the effect in Vaskor's owned-effect slot 0 fades out
    // What a catching move could take hold of after the step: side 1's main fighter and its
    // partner (false for one that does not exist).
    bool opponentCatchable = false;
    bool opponentPartnerCatchable = false;
    std::uint8_t opponentFighterFlags = 0;
};

struct VaskorRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;

    // The first step from start on in which Vaskor is in the action, or -1.
    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < static_cast<int>(steps.size()); ++i)
            if (steps[static_cast<std::size_t>(i)].vaskor.exists &&
                steps[static_cast<std::size_t>(i)].vaskor.actionId == action)
                return i;
        return -1;
    }
    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].vaskor; }
    // Every spawn of the kind and id, as (step, spawn).
    std::vector<std::pair<int, RecordedSpawn>> spawnsOf(SpawnCall call, std::int32_t id) const {
        std::vector<std::pair<int, RecordedSpawn>> found;
        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const RecordedSpawn& s : steps[i].spawns)
                if (s.id == id &&
                    (s.call == call || (call != SpawnCall::SHOT && s.call != SpawnCall::SHOT)))
                    found.emplace_back(static_cast<int>(i), s);
        return found;
    }
};

// The script language has no input style: for style 1 the test points Vaskor's source of it at
// a word of its own once he exists.
constexpr std::int32_t SIMPLE_INPUT_STYLE = 1;

VaskorRun playVaskor(const std::string& text, bool simpleInputs = false, bool asPartner = false) {
    VaskorRun run;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* vaskor = runner.fighter(0, !asPartner);
            if (vaskor && simpleInputs)
                vaskor->inputStyleSource = &SIMPLE_INPUT_STYLE;
            StepRecord step;
            step.vaskor = snapOf(vaskor);
            step.opponent = snapOf(runner.fighter(1, true));
            if (asPartner)
                step.caller = snapOf(runner.fighter(0, true));
            if (vaskor)
                if (const LEffect* effect =
                        LObject::asEffect(objectFromHandle(vaskor->ownedEffectList[0])))
                    step.roarFading = effect->endMode == LEffect::END_MODE_FADING;
            if (const LCharacter* opponent = runner.fighter(1, true)) {
                step.opponentCatchable = unitCatchableFighter(opponent->handle) != nullptr;
                step.opponentFighterFlags = opponent->fighterFlags;
            }
            if (const LCharacter* partner = runner.fighter(1, false))
                step.opponentPartnerCatchable = unitCatchableFighter(partner->handle) != nullptr;
            step.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(step);
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

VaskorRun playTwice(const std::string& text, bool simpleInputs = false, bool asPartner = false) {
    return script_run::playTwiceAlike([&] { return playVaskor(text, simpleInputs, asPartner); });
}

// Training play (gauges refilled), or versus play where gauge 1 starts at 0: Vaskor on side 0,
// the placeholder on side 1.
std::string head(int steps, int gauge1Choice = 6, int playType = 4) {
    return "seed 31\nstage 1\nplay " + std::to_string(playType) +
           "\nmain 0 8\nmain 1 1\ntraining 0 gauge1 " + std::to_string(gauge1Choice) + "\nsteps " +
           std::to_string(steps) + "\n";
}
constexpr int VERSUS_PLAY = 3;

using script_run::at;
using script_run::during;

// Side 0 walks up to the placeholder first.
std::string walkUp() {
    return during(4, 80, "R");
}

// The commands, facing right, entered from step t (the button on the last two steps).
std::string downNeutralDown(int t, const std::string& buttons) {
    return at(t, "D") + during(t + 2, t + 3, "D") + during(t + 4, t + 5, "D " + buttons);
}
std::string quarterBack(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + during(t + 3, t + 4, "L " + buttons);
}
std::string quarterForward(int t, const std::string& buttons) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + during(t + 3, t + 4, "R " + buttons);
}
std::string doubleQuarterForward(int t) {
    return at(t, "D") + at(t + 1, "D R") + at(t + 2, "R") + at(t + 3, "D") + at(t + 4, "D R") +
           during(t + 5, t + 6, "R 3");
}
std::string doubleQuarterBack(int t) {
    return at(t, "D") + at(t + 1, "D L") + at(t + 2, "L") + at(t + 3, "D") + at(t + 4, "D L") +
           during(t + 5, t + 6, "L 3");
}

bool inSpecial(std::uint16_t action) {
    return action >= 70 && action <= 116;
}

int stepsWhere(const VaskorRun& run, std::uint16_t action, std::uint8_t actionStep) {
    int count = 0;
    for (const StepRecord& s : run.steps)
        count += s.vaskor.actionId == action && s.vaskor.actionStep == actionStep ? 1 : 0;
    return count;
}

TEST(VaskorMoveStarts, NoSpecialStartsInTheAirButTheRushSuperDoesWithAShorterHold) {
    // A jump, then down, neutral, down + 3, a quarter circle back + 3 and forward + 3 in the air.
    const VaskorRun air = playTwice(head(260) + at(40, "U") + downNeutralDown(44, "3") +
                                    quarterBack(52, "3") + quarterForward(58, "3"));
    ASSERT_EQ(air.code, 0) << air.error;
    ASSERT_GT(air.firstIn(12), 0) << "the jump never left the ground";
    for (const StepRecord& s : air.steps)
        EXPECT_FALSE(inSpecial(s.vaskor.actionId)) << "special " << s.vaskor.actionId;

    const VaskorRun airSuper = playTwice(head(300) + at(40, "U") + doubleQuarterForward(46));
    const VaskorRun groundSuper = playTwice(head(300) + doubleQuarterForward(46));
    const int airStart = airSuper.firstIn(208);
    const int groundStart = groundSuper.firstIn(208);
    ASSERT_GT(airStart, 0) << "the rush super never started in the air";
    ASSERT_GT(groundStart, 0) << "the rush super never started on the ground";
    EXPECT_GT(airSuper.at(airStart).y, 0.0f);
    EXPECT_FLOAT_EQ(groundSuper.at(groundStart).y, 0.0f);
    // The pose is held (animation speed 0) through the first step of the super, 12 frames less
    // from the air.
    const int groundHold = stepsWhere(groundSuper, 208, 0);
    const int airHold = stepsWhere(airSuper, 208, 0);
    EXPECT_EQ(groundHold, 60);
    EXPECT_EQ(groundHold - airHold, 12);
    EXPECT_EQ(groundSuper.at(groundStart + 10).animationSpeed, 0.0f);
    EXPECT_EQ(groundSuper.at(groundStart + 10).frame, groundSuper.at(groundStart).frame);
    // Both end in the fall.
    EXPECT_GT(groundSuper.firstIn(18, groundStart), groundStart);
    EXPECT_GT(airSuper.firstIn(18, airStart), airStart);
}

struct GaugeCase {
    const char* name;
    int gauge1Choice;
    int playType;
    std::uint16_t action;
    std::int16_t spent; // gauge 1 before the start less gauge 1 after it
};

TEST(VaskorMoveStarts, TheExVersionWinsOverButtonThreeWhenGaugeOnePaysForIt) {
    // Down, neutral, down + 2 and 3 matches the EX command and button 3's (and button 2's).
    const GaugeCase cases[] = {{"gauge 1 at 500", 1, 4, 73, 500},
                               {"gauge 1 at 0", 0, VERSUS_PLAY, 72, -45}};
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VaskorRun run =
            playTwice(head(120, c.gauge1Choice, c.playType) + downNeutralDown(40, "2 3"));
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the special never started";
        EXPECT_EQ(run.firstIn(c.action == 73 ? 72 : 73), -1);
        EXPECT_EQ(run.at(start - 1).gauge1 - run.at(start).gauge1, c.spent);
    }
}

struct RoarCase {
    const char* name;
    std::string buttons;
    std::uint16_t action;
    bool roarEffect;
    bool roarShot;
};

TEST(VaskorRoar, OnlyButtonThreeShowsTheRoarAndOnlyTheExVersionFiresTheShot) {
    const RoarCase cases[] = {{"button 1", "1", 78, false, false},
                              {"button 2", "2", 79, false, false},
                              {"button 3", "3", 80, true, false},
                              {"EX", "2 3", 81, false, true}};
    for (const RoarCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VaskorRun run = playTwice(head(140) + quarterBack(40, c.buttons));
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the roar never started";
        const auto effects = run.spawnsOf(SpawnCall::EFFECT, 163);
        const auto shots = run.spawnsOf(SpawnCall::SHOT, 65);
        ASSERT_EQ(effects.size(), c.roarEffect ? 1u : 0u);
        ASSERT_EQ(shots.size(), c.roarShot ? 1u : 0u);
        if (c.roarEffect) {
            // Motion frame 43 (the frame counter 42 while the routine runs), 0.2 forward and
            // 0.2 down, owned by and following Vaskor and ending with his action.
            const int step = effects[0].first;
            EXPECT_EQ(run.at(step).frame, 43);
            const EffectSpawnRequest& e = effects[0].second.effect;
            EXPECT_NEAR(e.position.x, run.at(step - 1).x + 0.2f, 1e-4f);
            EXPECT_NEAR(e.position.y, -0.2f, 1e-4f);
            EXPECT_EQ(e.ownerHandle, run.at(step).handle);
            EXPECT_EQ(e.attachHandle, run.at(step).handle);
            EXPECT_EQ(e.followAction, 1);
            // It fades from motion frame 50 on.
            for (int i = step; run.at(i).actionId == c.action; ++i)
                EXPECT_EQ(run.steps[static_cast<std::size_t>(i)].roarFading, run.at(i).frame >= 50)
                    << "frame " << run.at(i).frame;
        }
        if (c.roarShot) {
            const int step = shots[0].first;
            EXPECT_EQ(run.at(step).frame, 12);
            const ShotSpawnRequest& shot = shots[0].second.shot;
            EXPECT_EQ(shot.ownerHandle, run.at(step).handle);
            EXPECT_EQ(shot.facingLeft, 0);
            EXPECT_FLOAT_EQ(shot.position.x, run.at(step).x);
            // The EX roar stays where it is.
            EXPECT_FLOAT_EQ(run.at(start).x, run.at(step + 10).x);
        }
    }
}

struct RushCase {
    const char* name;
    std::string buttons;
    std::uint16_t action;
    float start;
    float fall;
};

TEST(VaskorRush, TheRushSpeedFallsFrameByFrame) {
    const RushCase cases[] = {{"button 1", "1", 95, 0.075f, 0.0018f},
                              {"button 2", "2", 96, 0.1f, 0.0025f},
                              {"button 3", "3", 97, 0.12f, 0.0025f}};
    for (const RushCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VaskorRun run = playTwice(head(140) + quarterForward(40, c.buttons));
        ASSERT_EQ(run.code, 0) << run.error;
        const int start = run.firstIn(c.action);
        ASSERT_GT(start, 0) << "the rush never started";
        EXPECT_EQ(run.spawnsOf(SpawnCall::EFFECT, 57).size(), 1u);
        // Ten frames of the run, far from the placeholder: each step moves by the speed of
        // the action frame the routine saw (one less than after the step). The first step also
        // carries the walk of the command's last direction.
        for (int i = start + 1; i < start + 11; ++i) {
            const float t = static_cast<float>(run.at(i).actionFrame - 1);
            EXPECT_NEAR(run.at(i).x - run.at(i - 1).x, c.start - c.fall * t, 1e-5f)
                << "action frame " << t;
            EXPECT_FLOAT_EQ(run.at(i).y, 0.0f);
        }
        // Without contact it recovers in 101 + variant.
        EXPECT_GT(run.firstIn(static_cast<std::uint16_t>(c.action + 6), start), start);
    }
}

TEST(VaskorRush, TheExRushRisesOnAHitAndHopsBackWhenGuarded) {
    const VaskorRun hit = playTwice(head(260) + walkUp() + quarterForward(90, "2 3"));
    const VaskorRun guarded =
        playTwice(head(260) + "training dummy-guard 3\n" + walkUp() + quarterForward(90, "2 3"));
    ASSERT_EQ(hit.code, 0) << hit.error;
    const int hitStart = hit.firstIn(98);
    ASSERT_GT(hitStart, 0) << "the EX rush never started";
    const int rise = hit.firstIn(116, hitStart);
    ASSERT_GT(rise, hitStart) << "the hit EX rush never rose";
    EXPECT_EQ(hit.firstIn(110), -1);
    EXPECT_EQ(hit.firstIn(104), -1);
    EXPECT_GE(hit.steps[static_cast<std::size_t>(rise - 1)].opponent.actionId, 273);
    // Shots pass through him from the EX rush on; the rise climbs 0.03 a frame.
    EXPECT_EQ(hit.at(hitStart).hitStateFlags & 0x80, 0);
    EXPECT_EQ(hit.at(rise).hitStateFlags & 0x80, 0);
    // (The rise's own hit stops him for a while, so the frames are found by action frame.)
    const auto riseStep = [&](int actionFrame) {
        int i = rise;
        while (hit.at(i).actionFrame != actionFrame)
            ++i;
        return hit.at(i).y - hit.at(i - 1).y;
    };
    EXPECT_NEAR(riseStep(10), 0.03f, 1e-5f);
    EXPECT_LT(riseStep(22), riseStep(21));
    EXPECT_LT(riseStep(21), 0.03f);
    EXPECT_GT(hit.firstIn(12, rise), rise);

    const int guardStart = guarded.firstIn(98);
    ASSERT_GT(guardStart, 0);
    const int hop = guarded.firstIn(110, guardStart);
    ASSERT_GT(hop, guardStart) << "the guarded EX rush never hopped back";
    EXPECT_EQ(guarded.firstIn(116), -1);
    EXPECT_LT(guarded.at(hop + 2).x, guarded.at(hop).x);
    EXPECT_GT(guarded.at(hop + 2).y, 0.0f);
    EXPECT_GT(guarded.firstIn(18, hop), hop) << "the hop never landed into the fall";
}

TEST(VaskorGrabSuper, AHitThatKnocksTheMainFighterBackTurnsIntoTheBeating) {
    const VaskorRun run = playTwice(head(400) + walkUp() + doubleQuarterBack(90));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(197);
    ASSERT_GT(start, 0) << "the grab super never started";
    EXPECT_EQ(run.at(start).hitStateFlags & 0x80, 0);
    const int beating = run.firstIn(198, start);
    ASSERT_GT(beating, start) << "the grab never held";
    const FighterSnap& opponent = run.steps[static_cast<std::size_t>(beating)].opponent;
    EXPECT_EQ(run.at(beating).grabTarget, opponent.handle);
    EXPECT_EQ(opponent.actionId, 273);
    // Held 0.25 before him, and he stepped 0.25 back.
    EXPECT_NEAR(opponent.x - run.at(beating).x, 0.5f, 0.15f);
    EXPECT_GT(run.firstIn(1, beating), beating);
}

TEST(VaskorGrabSuper, AGuardedGrabSuperRunsToItsEndWithoutTheBeating) {
    const VaskorRun run =
        playTwice(head(400) + "training dummy-guard 3\n" + walkUp() + doubleQuarterBack(90));
    ASSERT_EQ(run.code, 0) << run.error;
    const int start = run.firstIn(197);
    ASSERT_GT(start, 0);
    EXPECT_EQ(run.firstIn(198), -1);
    EXPECT_GT(run.firstIn(1, start), start);
}

// The catch takes only a registered main fighter reeling in 273, 275, 287 or 289: over a whole
// grab super and beating, side 1's main fighter is catchable exactly in those actions and its
// partner (registered as a partner) never.
TEST(VaskorGrabSuper, OnlyAMainFighterInACatchableReactionCanBeCaught) {
    const VaskorRun run = playTwice("seed 31\nstage 1\nplay 4\nmain 0 8\nmain 1 1\n"
                                    "partner 1 5\ntraining 0 gauge1 6\nsteps 400\n" +
                                    walkUp() + doubleQuarterBack(90));
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(run.firstIn(198), 0) << "the grab never held";
    int catchable = 0;
    for (const StepRecord& s : run.steps) {
        const std::uint16_t a = s.opponent.actionId;
        const bool reeling = a == 273 || a == 275 || a == 287 || a == 289;
        EXPECT_EQ(s.opponentCatchable,
                  s.opponent.exists && reeling && (s.opponentFighterFlags & 0x04) != 0)
            << "action " << a;
        EXPECT_FALSE(s.opponentPartnerCatchable);
        catchable += s.opponentCatchable ? 1 : 0;
    }
    EXPECT_GT(catchable, 0);
}

struct SimpleCase {
    const char* name;
    bool simple;
    std::string input;
    std::uint16_t action; // what starts; 0: none of his specials
};

TEST(VaskorMoveStarts, InputStyleOneTakesDownForwardAndBackWithButtonThree) {
    const SimpleCase cases[] = {
        {"down, neutral, down + 3", false, downNeutralDown(40, "3"), 72},
        {"down + 3 under style 1", true, during(40, 45, "D") + during(44, 45, "D 3"), 72},
        {"down + 3 without style 1", false, during(40, 45, "D") + during(44, 45, "D 3"), 0},
        {"forward + 3 under style 1", true, during(40, 45, "R") + during(44, 45, "R 3"), 97},
        {"back + 3 under style 1", true, during(40, 45, "L") + during(44, 45, "L 3"), 80},
        // Diagonals hold down, so both give down's move; forward and back must be exact.
        {"down-forward + 3 under style 1", true, during(40, 45, "D R") + during(44, 45, "D R 3"),
         72},
        {"up-forward + 3 under style 1", true, during(44, 45, "U R 3"), 0},
        {"down-back + 3 under style 1", true, during(40, 45, "D L") + during(44, 45, "D L 3"), 72},
    };
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VaskorRun run = playTwice(head(120) + c.input, c.simple);
        ASSERT_EQ(run.code, 0) << run.error;
        std::uint16_t started = 0;
        for (const StepRecord& s : run.steps)
            if (started == 0 && (inSpecial(s.vaskor.actionId) || s.vaskor.actionId == 42 ||
                                 s.vaskor.actionId == 41))
                started = s.vaskor.actionId;
        EXPECT_EQ(started, c.action);
    }
}

// Vaskor as side 0's partner, called by button 4 (in a normal for the drop behind the caller).
std::string partnerHead(int steps) {
    return "seed 31\nstage 1\nplay 4\nmain 0 1\npartner 0 8\nmain 1 1\n"
           "training 0 gauge1 6 gauge2 4\nsteps " +
           std::to_string(steps) + "\n";
}

constexpr std::uint16_t PARTNER_ARRIVE = 305;
constexpr std::uint16_t PARTNER_EXIT = 314;

TEST(VaskorPartner, TheSecondVariantDropsBehindTheCallerInSixteenSteps) {
    const VaskorRun run = playTwice(partnerHead(300) + at(40, "1") + at(45, "4"), false, true);
    ASSERT_EQ(run.code, 0) << run.error;
    const int arrive = run.firstIn(PARTNER_ARRIVE);
    ASSERT_GT(arrive, 0) << "the partner never came";
    const FighterSnap& caller = run.steps[static_cast<std::size_t>(arrive)].caller;
    const float target = caller.x - 0.2f; // the caller faces right
    // Placed 3.4 behind the spot and 2.0 up, then 1/16 of the way a step, landing on the spot.
    using character_tests::SnapExpect;
    const SnapExpect path[] = {
        SnapExpect(arrive).at(target - 3.4f + 3.4f / 16.0f, 2.0f - 2.0f / 16.0f),
        SnapExpect(arrive + 8).at(target - 3.4f + 9.0f * 3.4f / 16.0f, 2.0f - 18.0f / 16.0f),
        SnapExpect(arrive + 15).at(target, 0.0f),
    };
    character_tests::expectSnapRows([&](int step) -> const FighterSnap& { return run.at(step); },
                                    static_cast<int>(run.steps.size()), path, "Vaskor");
    EXPECT_EQ(run.at(arrive).facingFlags & 0x01, 0);
    for (int i = 1; i < 15; ++i)
        EXPECT_GT(run.at(arrive + i).y, 0.0f) << "step " << i;
    // Then the second partner attack, and the exit.
    const int attack = run.firstIn(308, arrive);
    ASSERT_GT(attack, arrive);
    EXPECT_EQ(run.at(attack).motionId, 7210);
    EXPECT_GT(run.firstIn(PARTNER_EXIT, attack), attack);
}

struct PartnerCase {
    const char* name;
    std::string input;
    std::uint16_t attackAction;
    std::uint16_t motion;
};

TEST(VaskorPartner, EachPartnerAttackPlaysItsMotionAndLeaves) {
    const PartnerCase cases[] = {
        {"button 4 in neutral", at(40, "4"), 307, 7110},
        {"buttons 3 and 4", at(40, "3 4"), 309, 7310},
    };
    for (const PartnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VaskorRun run = playTwice(partnerHead(300) + c.input, false, true);
        ASSERT_EQ(run.code, 0) << run.error;
        const int attack = run.firstIn(c.attackAction);
        ASSERT_GT(attack, 0) << "the partner attack never started";
        EXPECT_EQ(run.at(attack).motionId, c.motion);
        EXPECT_GT(run.firstIn(PARTNER_EXIT, attack), attack);
    }
}

// Every special, the EX rush on a hit and on a guard, both supers and the grab: two plays of
// each give the same hash lines (playTwice checks them).
TEST(VaskorDeterminism, EveryMovePlaysAlikeTwice) {
    const std::string scripts[] = {
        head(160) + walkUp() + downNeutralDown(90, "1"),
        head(160) + walkUp() + downNeutralDown(90, "2 3"),
        head(160) + walkUp() + quarterBack(90, "3"),
        head(160) + walkUp() + quarterBack(90, "2 3"),
        head(160) + walkUp() + quarterForward(90, "2"),
        head(200) + walkUp() + at(86, "R 1") + at(96, "L 3") + at(106, "D R 3"),
        head(400) + walkUp() + doubleQuarterForward(90),
        head(400) + at(40, "U") + doubleQuarterForward(46),
    };
    for (const std::string& script : scripts) {
        const VaskorRun run = playTwice(script);
        EXPECT_EQ(run.code, 0) << run.error;
    }
}
} // namespace vaskor_tests
