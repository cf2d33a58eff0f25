// The follower (character 22) in whole battles over the generated content: side 0's main
// fighter is character 9 (whose unit is not built, so it keeps the default hooks), whose
// follower the stage command creates. The test drives the master's action itself (the master's
// action hook is replaced by one that leaves the action as the test wrote it) and reads the
// follower's copy step, its per-action work and its follow step from per-step records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_hook_block.h"
#include "game/battle/object_table.h"
#include "game/battle/spawn_requests.h"
#include "game/characters/kalvo/kalvo.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/spawn_recorder.h"

namespace kalvo_tests {

struct Snap {
    bool exists = false;
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::uint8_t actionStep = 0;
    std::uint8_t facingFlags = 0;
    Vec3 position;
};

struct Step {
    Snap master;
    Snap follower;
    std::vector<RecordedSpawn> spawns;
};

struct KalvoRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::string> unlisted;
    std::vector<Step> steps;
    bool followerLinked = false; // the follower's owner is the master and the master's follower it
    const Snap& follower(int i) const { return steps[static_cast<std::size_t>(i)].follower; }
    const Snap& master(int i) const { return steps[static_cast<std::size_t>(i)].master; }
};

Snap snapOf(const LCharacter* f) {
    Snap s;
    if (!f)
        return s;
    s.exists = true;
    s.actionId = f->actionId;
    s.motionId = f->motionId;
    s.actionStep = f->actionStep;
    s.facingFlags = f->facingFlags;
    s.position = f->position;
    return s;
}

// The master's action hook while the test drives it: the action stays as written.
void heldByTest(LCharacter*) {}

// The master no longer moves by itself: its action hook leaves the action and its move starts
// start nothing.
void holdMaster(LCharacter& master) {
    const FighterHookBlock none;
    FighterHookBlock& hooks = master.hooks;
    hooks.onActionUpdate = &heldByTest;
    hooks.onTryMovement = none.onTryMovement;
    hooks.onTryAttack1 = none.onTryAttack1;
    hooks.onTryAttack2 = none.onTryAttack2;
    hooks.onTryAttack3 = none.onTryAttack3;
    hooks.onTryAttack4 = none.onTryAttack4;
    hooks.onTryNeutralMove = none.onTryNeutralMove;
    hooks.onTryGrab = none.onTryGrab;
    hooks.onTrySpecial = none.onTrySpecial;
    hooks.onTrySuper = none.onTrySuper;
    hooks.onTryGaugeAction = none.onTryGaugeAction;
    hooks.onTryPartnerCall = none.onTryPartnerCall;
}

struct Scene {
    LCharacter& master;
    LCharacter& follower;
    LCharacter* opponent;
};
// What the test writes after a step (the step's index, the scene).
using Drive = std::function<void(int step, Scene& scene)>;

constexpr int DRIVE_FROM = 20;

KalvoRun play(int steps, const Drive& drive) {
    KalvoRun run;
    int index = 0;
    const std::string text =
        "seed 7\nstage 1\nplay 3\nmain 0 9\nmain 1 1\nsteps " + std::to_string(steps) + "\n";
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            LCharacter* master = runner.fighter(0, true);
            LCharacter* follower =
                master ? LObject::asCharacter(objectFromHandle(master->followerHandle)) : nullptr;
            Step step;
            step.master = snapOf(master);
            step.follower = snapOf(follower);

            step.spawns.assign(spawns.begin(), spawns.end());
            run.steps.push_back(step);
            if (master && follower) {
                run.followerLinked = follower->ownerHandle == master->handle;
                if (index >= DRIVE_FROM && drive) {
                    holdMaster(*master);
                    Scene scene{*master, *follower, runner.fighter(1, true)};
                    drive(index, scene);
                }
            }
            ++index;
        });
    script_run::keepPlayedOutcome(run, played);
    return run;
}

KalvoRun playTwice(int steps, const Drive& drive) {
    return script_run::playTwiceAlike([&] { return play(steps, drive); });
}

void expectPlayed(const KalvoRun& run) {
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlisted.empty()) << run.unlisted.front();
    ASSERT_TRUE(run.followerLinked) << "the stage command made no follower for character 9";
}

TEST(KalvoFollower, TheHelpersMapTheCrouchMotionsAndGiveTheOffsets) {
    EXPECT_EQ(kalvoMapMotion(210), 110);
    EXPECT_EQ(kalvoMapMotion(220), 110);
    EXPECT_EQ(kalvoMapMotion(230), 110);
    EXPECT_EQ(kalvoMapMotion(320), 320);
    struct OffsetCase {
        std::uint16_t action;
        Vec3 offset;
    };
    const OffsetCase cases[] = {{5, {-0.5f, -0.5f, 0}},   {50, {-0.5f, -0.5f, 0}},
                                {276, {-0.5f, -0.5f, 0}}, {260, {0.2f, -0.5f, 0}},
                                {257, {0.2f, 0, 0}},      {269, {0.2f, 0, 0}},
                                {1, {-0.5f, 0, 0}},       {304, {-0.5f, 0, 0}}};
    for (const OffsetCase& c : cases) {
        const Vec3 o = kalvoFollowOffset(c.action);
        EXPECT_EQ(o.x, c.offset.x) << c.action;
        EXPECT_EQ(o.y, c.offset.y) << c.action;
        EXPECT_EQ(o.z, c.offset.z) << c.action;
    }
}

TEST(KalvoFollower, TheMasterCrouchesAndTheFollowerSettlesHalfAUnitBehindAndBelow) {
    const KalvoRun run = playTwice(400, [](int, Scene& s) { s.master.actionId = 5; });
    expectPlayed(run);
    const int last = static_cast<int>(run.steps.size()) - 1;
    for (int i = DRIVE_FROM + 1; i <= last; ++i) {
        EXPECT_EQ(run.follower(i).actionId, 6) << "step " << i;
        EXPECT_EQ(run.follower(i).motionId, 110) << "step " << i;
    }
    // The follow step closes part of the gap each call; after 380 steps it has settled behind
    // the master (the floor keeps it from going below the ground between the calls).
    const Vec3 m = run.master(last).position;
    EXPECT_NEAR(run.follower(last).position.x, m.x - 0.5f, 0.01f);
}

TEST(KalvoFollower, TheMastersThrowPullsTheFollowerOntoItUntilTheThrowEnds) {
    constexpr int CATCH = 40;
    constexpr int END = 60;
    const KalvoRun run = playTwice(100, [](int step, Scene& s) {
        s.master.actionId = step < END ? 254 : 1;
        s.master.throwTarget = step >= CATCH && step < END && s.opponent ? s.opponent->handle : 0;
        if (step == CATCH)
            s.master.facingFlags |= LCharacter::FACING_LEFT;
    });
    expectPlayed(run);
    EXPECT_EQ(run.follower(DRIVE_FROM + 2).actionId, 254);
    EXPECT_EQ(run.follower(DRIVE_FROM + 2).actionStep, 0);
    // The catch is seen in the step after the test wrote it.
    const Snap& caught = run.follower(CATCH + 1);
    EXPECT_EQ(caught.actionStep, 1);
    EXPECT_EQ(caught.motionId, 1520);
    EXPECT_EQ(caught.facingFlags & LCharacter::FACING_LEFT, LCharacter::FACING_LEFT);
    std::vector<RecordedSpawn> effects;
    for (const Step& s : run.steps)
        for (const RecordedSpawn& r : s.spawns)
            if (r.call != SpawnCall::SHOT && r.id == 156)
                effects.push_back(r);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].effect.ownerHandle, 0u);
    EXPECT_NEAR(effects[0].effect.position.x, run.master(CATCH + 1).position.x, 1e-5f);
    EXPECT_NEAR(effects[0].effect.position.y, run.master(CATCH + 1).position.y + 1.6f, 1e-5f);
    EXPECT_EQ(effects[0].effect.facingLeft, 1);
    for (int i = CATCH + 2; i <= END; ++i)
        EXPECT_EQ(run.follower(i).actionId, 254) << "step " << i;
    EXPECT_EQ(run.follower(END + 1).actionId, 1);
    EXPECT_EQ(run.follower(END + 1).motionId, 110);
}

TEST(KalvoFollower, AMasterWalkingSlowlyAwaySwitchesTheMotionButNotTheAction) {
    const KalvoRun run = playTwice(260, [](int, Scene& s) {
        s.master.actionId = 2;
        s.master.position.x += 0.02f;
    });
    expectPlayed(run);
    bool stood = false, walked = false;
    for (int i = DRIVE_FROM + 1; i < static_cast<int>(run.steps.size()); ++i) {
        const Snap& f = run.follower(i);
        EXPECT_EQ(f.actionId, 1) << "step " << i;
        const float dx = run.master(i - 1).position.x + 0.02f - run.follower(i - 1).position.x;
        if (std::fabs(dx) < 0.999f) {
            EXPECT_EQ(f.motionId, 110) << "step " << i;
            stood = true;
        } else if (std::fabs(dx) > 1.001f) {
            EXPECT_TRUE(f.motionId == 320 || f.motionId == 420) << "step " << i;
            walked = true;
        }
    }
    EXPECT_TRUE(stood);
    EXPECT_TRUE(walked);
}

struct GuardCase {
    const char* name;
    std::uint16_t masterAction;
    std::uint16_t followerAfter;
};

TEST(KalvoFollower, AGuardingFollowerLeavesItsGuardOnlyForAHitOrAThrow) {
    const GuardCase cases[] = {{"the master walks", 2, 257},
                               {"the master is hit", 273, 1},
                               {"the master throws", 254, 254}};
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KalvoRun run = playTwice(80, [&](int step, Scene& s) {
            if (step == DRIVE_FROM) {
                s.follower.actionId = 257;
                s.follower.motionId = 4020;
            }
            s.master.actionId = step < 28 ? 1 : c.masterAction;
        });
        expectPlayed(run);
        EXPECT_EQ(run.follower(28).actionId, 257) << "a standing master keeps the guard";
        EXPECT_EQ(run.follower(31).actionId, c.followerAfter);
    }
}

TEST(KalvoFollower, AMasterDownForGoodTakesTheFollowerThroughItsFourMotionsSinking) {
    const KalvoRun run = playTwice(200, [](int step, Scene& s) {
        if (step == DRIVE_FROM)
            s.follower.position.y = 2.0f;
        s.master.actionId = 304;
    });
    expectPlayed(run);
    std::vector<std::uint16_t> motions;
    for (int i = DRIVE_FROM + 1; i < static_cast<int>(run.steps.size()); ++i) {
        const Snap& f = run.follower(i);
        EXPECT_EQ(f.actionId, 304);
        if (motions.empty() || motions.back() != f.motionId)
            motions.push_back(f.motionId);
        const float sink = run.follower(i - 1).position.y - f.position.y;
        if (f.actionStep == 10 && run.follower(i - 1).actionStep == 10 && f.position.y > 0.0f) {
            EXPECT_NEAR(sink, 0.06f, 1e-5f) << "step " << i;
        }
    }
    EXPECT_EQ(motions, (std::vector<std::uint16_t>{5810, 5820, 5830, 5840}));
    EXPECT_FLOAT_EQ(run.follower(static_cast<int>(run.steps.size()) - 1).position.y, 0.0f);
}

TEST(KalvoFollower, AMasterHandleThatNoLongerResolvesLeavesTheFollowerAsItWas) {
    const KalvoRun run = playTwice(80, [](int step, Scene& s) {
        if (step == DRIVE_FROM) {
            s.follower.ownerHandle = 0;
            s.follower.position.x = -3.0f;
        }
        s.master.actionId = 5;
    });
    ASSERT_EQ(run.code, 0) << run.error;
    for (int i = DRIVE_FROM + 1; i < static_cast<int>(run.steps.size()); ++i) {
        EXPECT_EQ(run.follower(i).actionId, run.follower(DRIVE_FROM + 1).actionId);
        EXPECT_FLOAT_EQ(run.follower(i).position.x, -3.0f);
    }
    EXPECT_NE(run.follower(79).actionId, 6);
}

// One call of the hook on the live follower between two steps: the gap to the place beside the
// master closes by a sixtieth (a quarter while guarding) in x and y, and z snaps.
TEST(KalvoFollower, TheFollowStepClosesASixtiethOrAQuarterAndSnapsZ) {
    struct FollowCase {
        const char* name;
        std::uint16_t action;
        std::uint16_t motion;
        float divisor;
        Vec3 offset;
    };
    const FollowCase cases[] = {{"standing", 1, 110, 60.0f, {-0.5f, 0.0f, 0.0f}},
                                {"crouching", 6, 110, 60.0f, {-0.5f, -0.5f, 0.0f}},
                                {"guarding", 256, 4020, 4.0f, {0.2f, 0.0f, 0.0f}}};
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 before, after, master;
        std::uint16_t actionAfter = 0;
        const KalvoRun run = playTwice(30, [&](int step, Scene& s) {
            s.master.actionId = c.action == 6 ? 5 : c.action;
            if (step != DRIVE_FROM)
                return;
            s.follower.actionId = c.action;
            s.follower.motionId = c.motion;
            s.follower.position = Vec3{s.master.position.x - 3.0f, 1.0f, 0.7f};
            before = s.follower.position;
            master = s.master.position;
            kalvoActionUpdate(&s.follower);
            after = s.follower.position;
            actionAfter = s.follower.actionId;
        });
        expectPlayed(run);
        EXPECT_EQ(actionAfter, c.action);
        EXPECT_NEAR(after.x - before.x, (master.x + c.offset.x - before.x) / c.divisor, 1e-5f);
        EXPECT_NEAR(after.y - before.y, (master.y + c.offset.y - before.y) / c.divisor, 1e-5f);
        EXPECT_FLOAT_EQ(after.z, master.z);
    }
}

// The follower three units behind its place, step by step: each step's gap in x is the last
// one less a sixtieth, whether the master stands or crouches. A crouching master keeps the
// follower in action 6, which its default movement hook (no down held) stands up every step, so
// its action hook runs a second time in that step; the follower still moves only once.
TEST(KalvoFollower, TheGapToThePlaceBesideTheMasterClosesBySixtiethsStepByStep) {
    struct PaceCase {
        const char* name;
        std::uint16_t masterAction;
        std::uint16_t followerAction;
    };
    const PaceCase cases[] = {{"the master stands", 1, 1}, {"the master crouches", 5, 6}};
    constexpr int PACED_STEPS = 120;
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KalvoRun run = playTwice(DRIVE_FROM + PACED_STEPS + 1, [&](int step, Scene& s) {
            s.master.actionId = c.masterAction;
            if (step == DRIVE_FROM)
                s.follower.position.x = s.master.position.x - 3.5f;
        });
        expectPlayed(run);
        // The gap from the follower to its place: the master's x plus the offset of the
        // follower's action, turned with the master.
        const auto gap = [&](int i) {
            const Snap& m = run.master(i);
            float offset = kalvoFollowOffset(run.follower(i).actionId).x;
            if (m.facingFlags & LCharacter::FACING_LEFT)
                offset = -offset;
            return run.follower(i).position.x - (m.position.x + offset);
        };
        const int last = static_cast<int>(run.steps.size()) - 1;
        ASSERT_GT(std::fabs(gap(DRIVE_FROM + 1)), 2.9f);
        for (int i = DRIVE_FROM + 2; i <= last; ++i) {
            ASSERT_EQ(run.follower(i).actionId, c.followerAction) << "step " << i;
            ASSERT_NEAR(gap(i), gap(i - 1) * (59.0f / 60.0f), 1e-4f) << "step " << i;
        }
        // Still well short of its place after two seconds: about 0.4 units away.
        EXPECT_NEAR(std::fabs(gap(last)), 3.0f * std::pow(59.0f / 60.0f, PACED_STEPS), 0.01f);
    }
}

// Side 1's character-9 master with its follower, both walking and crouching from the script:
// two plays give the same hash lines.
TEST(KalvoDeterminism, ABattleWithAFollowerOnSideOnePlaysAlikeTwice) {
    const std::string text = "seed 11\nstage 1\nplay 3\nmain 0 1\nmain 1 9\nsteps 240\n"
                             "10-60 1 L\n70-90 1 D\n100-140 1 R\n150-170 0 R\n";
    const auto run = script_run::playTwiceAlike([&] {
        return script_run::playUnitScript(text, script_run::projectRoot(), BattleRunOptions{}, {});
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(run.unlistedMotions.empty()) << run.unlistedMotions.front();
}

} // namespace kalvo_tests
