// Dorn's move set played as whole battles over the generated content: his committed battle
// against Oswen (character 5), whose recorded shots from the air give his reflects something to
// take over. Read frame by frame from per-step records (the fighters, his power level and level
// countdown, the reflect reports, spawns, sounds, camera calls and the stand-in battle mode's
// slow-motion requests): the level's rise to 4 and its decay aura by aura, the collision pass's
// countdown of 180 for his hits, his partner's and his reflects, the reflected blades, super
// 208's slow motion and sequence, the slams, the partner's fourth attack; and the battle played
// alike twice, also with a round restart in the middle. Every motion he binds is checked
// against his manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/battle/character.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/headless_battle_mode.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/fighter_snap.h"
#include "tests/support/battle/spawn_recorder.h"

namespace dorn_tests {

using character_tests::FighterSnap;
using character_tests::snapOf;

struct StepRecord {
    FighterSnap dorn;     // side 0's main fighter
    FighterSnap partner;  // side 0's partner (Dorn too)
    FighterSnap opponent; // side 1's main fighter
    std::uint8_t level = 0;
    std::uint8_t countdown = 0;
    bool reflectReported = false; // the collision pass took a shot over in this step
    Vec3 reflectPosition;
    std::vector<RecordedSpawn> spawns;
    std::vector<RecordedCameraCall> camera;
    std::vector<std::string> sounds;
};

struct DornRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<StepRecord> steps;
    std::vector<std::string> unlisted;
    std::int32_t rounds = 0;                // the stand-in mode's round number at the end
    std::set<std::int32_t> slowMotionSteps; // every step he asked for one step at half speed

    const FighterSnap& at(int step) const { return steps[static_cast<std::size_t>(step)].dorn; }
    const StepRecord& record(int step) const { return steps[static_cast<std::size_t>(step)]; }
    int size() const { return static_cast<int>(steps.size()); }
    int firstIn(std::uint16_t action, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < size(); ++i)
            if (at(i).exists && at(i).actionId == action)
                return i;
        return -1;
    }
    int lastIn(std::uint16_t action, int first) const {
        int last = first;
        while (last + 1 < size() && at(last + 1).actionId == action)
            ++last;
        return last;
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

DornRun playDorn(const std::string& text) {
    DornRun run;
    SoundCallLog sounds;
    std::size_t soundsSeen = 0;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn> spawns) {
            const LCharacter* dorn = runner.fighter(0, true);
            StepRecord record;
            record.dorn = snapOf(dorn);
            record.partner = snapOf(runner.fighter(0, false));
            record.opponent = snapOf(runner.fighter(1, true));
            if (dorn) {
                record.level = dorn->powerLevel();
                record.countdown = dorn->levelCountdown;
                record.reflectReported = (dorn->eventFlags & LCharacter::EVENT_REFLECTED_SHOT) != 0;
                record.reflectPosition = dorn->reflectPosition;
                for (const HeadlessBattleMode::Request& r : runner.mode().requests())
                    if (r.kind == HeadlessBattleMode::RequestKind::SLOW_MOTION &&
                        r.handle == dorn->handle && r.frames == 1 && r.timeScale == 0.5f)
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

std::string committedBattle() {
    return script_run::committedScript("dorn.battle");
}

// The committed battle, played once for the tests that read it.
class DornBattle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run = new DornRun(playDorn(committedBattle())); }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run->code, 0) << run->error;
        ASSERT_GT(run->size(), 5000);
    }
    static inline DornRun* run = nullptr;
};

bool hasSound(const StepRecord& record, const std::string& text) {
    for (const std::string& s : record.sounds)
        if (s == text)
            return true;
    return false;
}

// The red glow: trail 1 in (1, 0, 55/255, 1).
bool redGlow(const FighterSnap& f) {
    return f.trailOn != 0 && f.trailColour[0] == 1.0f && f.trailColour[1] == 0.0f &&
           std::fabs(f.trailColour[2] - 55.0f / 255.0f) < 1e-6f && f.trailColour[3] == 1.0f;
}

// Every move the script plays appears, every motion he binds is listed, and the reflected blade
// and the four auras are made.
TEST_F(DornBattle, TheCommittedBattlePlaysEveryMoveWithListedMotions) {
    EXPECT_TRUE(run->unlisted.empty());
    for (const std::uint16_t action :
         {31, 32, 33, 71, 72, 73, 74, 75,  76,  44,  45,  38,  41,  80,
          81, 87, 88, 90, 91, 92, 93, 197, 208, 209, 210, 211, 212, 213})
        EXPECT_GT(run->firstIn(action), 0) << "never in action " << action;
    std::set<std::uint16_t> partnerActions;
    std::set<std::uint16_t> motions;
    for (const StepRecord& r : run->steps) {
        partnerActions.insert(r.partner.actionId);
        motions.insert(r.dorn.motionId);
    }
    for (const std::uint16_t action : {307, 308, 309, 311})
        EXPECT_TRUE(partnerActions.count(action)) << "the partner never in action " << action;
    for (const std::uint16_t motion : {2310, 2320, 2240, 2070, 3180})
        EXPECT_TRUE(motions.count(motion)) << "never in motion " << motion;
    EXPECT_EQ(run->spawnsOf(SpawnCall::SHOT, 49).size(), 2u);
    for (const std::int32_t aura : {175, 176, 177, 178})
        EXPECT_FALSE(run->spawnsOf(SpawnCall::EFFECT, aura).empty()) << "aura " << aura;
}

// The third chain hits raise the level to 4, one aura each; with nothing landing it then falls
// a level every 240 steps, each drop spawning the lower level's aura (177 first) until the
// level-1 aura fades and the level is 0. The red glow shows while the level is 4.
TEST_F(DornBattle, TheLevelRisesToFourThenDecaysAuraByAura) {
    std::vector<std::pair<int, std::uint8_t>> changes;
    for (int i = 1; i < run->size(); ++i)
        if (run->record(i).level != run->record(i - 1).level)
            changes.emplace_back(i, run->record(i).level);
    ASSERT_GE(changes.size(), 8u);
    const std::uint8_t expected[] = {1, 2, 3, 4, 3, 2, 1, 0};
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(changes[k].second, expected[k]) << "change " << k;
    // Each raise spawns its level's aura with sound 89 in the same step.
    for (std::size_t k = 0; k < 4; ++k) {
        const StepRecord& r = run->record(changes[k].first);
        ASSERT_EQ(r.spawns.size(), 1u) << "raise " << k;
        EXPECT_EQ(r.spawns[0].id, 175 + static_cast<int>(k));
        EXPECT_TRUE(hasSound(r, "playSe(89,0)"));
    }
    // The drops: 240 steps apart, the lower aura each time, no sound.
    for (std::size_t k = 4; k < 7; ++k) {
        const StepRecord& r = run->record(changes[k].first);
        ASSERT_EQ(r.spawns.size(), 1u) << "drop " << k;
        EXPECT_EQ(r.spawns[0].id, 177 - static_cast<int>(k - 4));
        EXPECT_FALSE(hasSound(r, "playSe(89,0)"));
        EXPECT_EQ(r.countdown, 240);
        if (k > 4) {
            EXPECT_EQ(changes[k].first - changes[k - 1].first, 241);
        }
    }
    EXPECT_TRUE(run->record(changes[7].first).spawns.empty());
    // The glow on the steps at level 4 his action hook ran, none once at 3 in the stand.
    for (int i = changes[3].first + 1; i < changes[4].first; ++i)
        if (run->at(i).actionFrame != run->at(i - 1).actionFrame) {
            EXPECT_TRUE(redGlow(run->at(i))) << "step " << i;
        }
    for (int i = changes[4].first + 1; i < changes[5].first; ++i)
        EXPECT_FALSE(redGlow(run->at(i))) << "step " << i;
}

// The collision pass sets his countdown to 180 when his attack lands, when his called partner's
// lands and when his reflect takes a shot over.
TEST_F(DornBattle, TheCollisionPassSetsTheCountdownTo180ForHisPartnersAndHisReflects) {
    int byHim = 0;
    int byPartner = 0;
    int byReflect = 0;
    for (int i = 1; i < run->size(); ++i) {
        const StepRecord& r = run->record(i);
        const bool struck =
            r.opponent.actionId == 273 && run->record(i - 1).opponent.actionId != 273;
        if (r.reflectReported) {
            ++byReflect;
            EXPECT_EQ(r.countdown, 180) << "reflect at step " << i;
        } else if (struck && r.partner.actionId >= 307 && r.partner.actionId <= 311) {
            ++byPartner;
            EXPECT_EQ(r.countdown, 180) << "partner's hit at step " << i;
        } else if (struck && r.dorn.actionId >= 31 && r.dorn.actionId <= 76) {
            ++byHim;
            EXPECT_EQ(r.countdown, 180) << "his hit at step " << i;
        }
    }
    EXPECT_GT(byHim, 5);
    EXPECT_GT(byPartner, 0);
    EXPECT_EQ(byReflect, 2);
}

// Each reflect report sends one blade (shot 49) on the next step from the taken-over shot's
// position, at 0.2 (both speeds), with effect 59 on the ground below it and sound 96.
TEST_F(DornBattle, EachReflectReportSendsOneBladeFromTheShotsPosition) {
    const auto blades = run->spawnsOf(SpawnCall::SHOT, 49);
    int reports = 0;
    for (int i = 0; i + 1 < run->size(); ++i) {
        if (!run->record(i).reflectReported)
            continue;
        ++reports;
        const Vec3 from = run->record(i).reflectPosition;
        const StepRecord& next = run->record(i + 1);
        EXPECT_FALSE(next.reflectReported) << "the report was not cleared";
        int shots = 0;
        for (const RecordedSpawn& s : next.spawns) {
            if (s.call == SpawnCall::SHOT && s.id == 49) {
                ++shots;
                EXPECT_NEAR(s.shot.position.x, from.x, 1e-5f);
                EXPECT_NEAR(s.shot.position.y, from.y, 1e-5f);
                EXPECT_FLOAT_EQ(s.shot.speed, 0.2f);
                EXPECT_FLOAT_EQ(s.shot.maxSpeed, 0.2f);
                EXPECT_EQ(s.shot.facingLeft, next.dorn.facesLeft() ? 1 : 0);
            }
            if (s.call != SpawnCall::SHOT && s.id == 59) {
                EXPECT_NEAR(s.effect.position.x, from.x, 1e-5f);
                EXPECT_FLOAT_EQ(s.effect.position.y, -0.1f);
            }
        }
        EXPECT_EQ(shots, 1) << "step " << i + 1;
        EXPECT_TRUE(hasSound(next, "playSe(96,0)"));
    }
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(blades.size(), 2u);
}

// Super 208: slow motion on every step from its second step through the end of 212 and on no
// other; 209 touched the main fighter, so 210, 211 and the slam follow; the slam's effect sits
// 0.8 before him (he is not at a wall), owned by him and following him.
TEST_F(DornBattle, SuperTwoHundredEightSlowsTheBattleToTheSlamsEnd) {
    const int s208 = run->firstIn(208);
    ASSERT_GT(s208, 0);
    int second = -1;
    for (int i = s208; i < run->size() && run->at(i).actionId == 208; ++i)
        if (run->at(i).actionStep == 1) {
            second = i;
            break;
        }
    ASSERT_GT(second, s208);
    const int s213 = run->firstIn(213, second);
    ASSERT_GT(s213, second);
    const std::set<std::int32_t>& asked = run->slowMotionSteps;
    // The steps his routine ran (not those a hit-stop held him in).
    int heldSteps = 0;
    for (int i = s208; i <= s213; ++i) {
        const bool ran = run->at(i).actionFrame != run->at(i - 1).actionFrame ||
                         run->at(i).actionId != run->at(i - 1).actionId;
        heldSteps += ran ? 0 : 1;
        const bool running = i > second && i <= s213 && ran;
        if (ran) {
            EXPECT_EQ(asked.count(i) == 1, running)
                << "step " << i << " in " << run->at(i).actionId;
        } else {
            EXPECT_EQ(asked.count(i), 0u) << "step " << i << " held";
        }
    }
    EXPECT_GT(heldSteps, 0) << "none of the sequence's hits landed";
    EXPECT_EQ(run->at(run->firstIn(209, s208) - 1).actionId, 208);
    EXPECT_GT(run->firstIn(210, s208), 0);
    EXPECT_GT(run->firstIn(211, s208), 0);
    EXPECT_EQ(run->firstIn(214), -1);
    // Both slams of the battle (208's, which the side limit the distance to the opponent sets
    // holds, and the air super's in the open): 171 at the ground, at him or 0.8 ahead (the unit
    // test shows which is where), owned by him and following him.
    const auto slams = run->spawnsOf(SpawnCall::EFFECT_AT, 171);
    ASSERT_EQ(slams.size(), 2u);
    int ahead = 0;
    for (const auto& [step, slam] : slams) {
        const FighterSnap& f = run->at(step);
        EXPECT_EQ(f.actionId, 212);
        const float forward = slam.effect.position.x - f.x;
        EXPECT_TRUE(std::fabs(forward) < 1e-4f ||
                    std::fabs(forward - (f.facesLeft() ? -0.8f : 0.8f)) < 1e-4f)
            << "the slam's effect " << forward << " from him";
        ahead += std::fabs(forward) > 0.5f ? 1 : 0;
        EXPECT_FLOAT_EQ(slam.effect.position.y, 0.0f);
        EXPECT_EQ(slam.effect.ownerHandle, f.handle);
        EXPECT_EQ(slam.effect.attachHandle, f.handle);
        EXPECT_TRUE(hasSound(run->record(step), "playSe(194,0)"));
        EXPECT_EQ(run->at(step + 1).actionId, 213);
    }
    EXPECT_EQ(ahead, 1);
}

// The partner's fourth attack is Belric's start (motion 3010 with effects 47 and 48 at its first
// step) with Dorn's update: voice 97, the red glow, effect 172 on its frame 49, then the leave.
TEST_F(DornBattle, ThePartnersFourthAttackPlaysBelricsStartWithHisUpdate) {
    int start = -1;
    for (int i = 1; i < run->size(); ++i)
        if (run->record(i).partner.actionId == 311 && run->record(i - 1).partner.actionId != 311) {
            start = i;
            break;
        }
    ASSERT_GT(start, 0);
    const StepRecord& first = run->record(start);
    EXPECT_EQ(first.partner.motionId, 3010);
    std::vector<std::int32_t> ids;
    for (const RecordedSpawn& s : first.spawns)
        ids.push_back(s.id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 47), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 48), ids.end());
    bool voice = false;
    int endEffects = 0;
    int end = start;
    while (end + 1 < run->size() && run->record(end + 1).partner.actionId == 311)
        ++end;
    for (int i = start; i <= end + 1; ++i) {
        for (const std::string& s : run->record(i).sounds)
            voice = voice || s.rfind("playCharacterVoice(", 0) == 0;
        for (const RecordedSpawn& s : run->record(i).spawns)
            if (s.id == 172) {
                ++endEffects;
                EXPECT_EQ(run->record(i - 1).partner.actionFrame, 49);
            }
    }
    EXPECT_TRUE(voice);
    EXPECT_EQ(endEffects, 1);
    // The glow on the steps its hook ran (not while the pair cut-in holds it).
    for (int i = start + 1; i <= end; ++i)
        if (run->record(i).partner.actionFrame != run->record(i - 1).partner.actionFrame) {
            EXPECT_TRUE(redGlow(run->record(i).partner)) << "step " << i;
        }
    EXPECT_EQ(run->record(end + 1).partner.actionId, 314);
}

// Two plays give the same lines, also with a round restart in the middle (two rounds: the first
// ends by time-out a minute in): the second round's fighters start at level 0 and the script
// plays on.
TEST(DornDeterminism, TheCommittedBattlePlaysAlikeTwiceAlsoWithARoundRestart) {
    const std::string text = committedBattle();
    const DornRun plain = script_run::playTwiceAlike([&] { return playDorn(text); });
    EXPECT_FALSE(plain.lines.empty());
    const std::string restarting = text + "rounds 2\n";
    const DornRun restarted = script_run::playTwiceAlike([&] { return playDorn(restarting); });
    ASSERT_EQ(restarted.code, 0) << restarted.error;
    EXPECT_GE(restarted.rounds, 1) << "no round restart";
    EXPECT_NE(plain.lines, restarted.lines);
    // After the restart the new fighters hold no level.
    int restart = -1;
    for (int i = 1; i < restarted.size(); ++i)
        if (restarted.at(i).exists && !restarted.at(i - 1).exists) {
            restart = i;
            break;
        }
    ASSERT_GT(restart, 0);
    EXPECT_EQ(restarted.record(restart).level, 0);
    EXPECT_EQ(restarted.record(restart).countdown, 0);
}

} // namespace dorn_tests
