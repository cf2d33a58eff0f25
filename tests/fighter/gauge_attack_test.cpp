// The common gauge attack: what it costs, the freeze and slow motion of its wind-up, the volley
// of shots with the damage of the difficulty the battle is played at and the two game-generator
// draws of every shot, and its end on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/character_assets.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_spawners.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/movement_support.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/spawn_recorder.h"

namespace gauge_attack_tests {

using fighter_phase_fixture::FighterPhaseTest;

constexpr std::int32_t VOLLEY_SHOT = 7;

class GaugeAttackTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        // The hidden shot's kind belongs to the character units; here the tests' plain shot flies
        // it so that the volley's hits land.
        m_savedSpawners = shotSpawners();
        ShotSpawnerTable table = m_savedSpawners;
        table.hidden = [](std::uint32_t* handleOut, ShotSpawnRequest& request) {
            return testNamedPlainShot(handleOut, request, "SHOTID_HIDDEN_SHOT");
        };
        setShotSpawners(table);
        ASSERT_NO_FATAL_FAILURE(spawnPair());
        LCharacter::setGauge1(*first, 2500);
    }
    void TearDown() override {
        setShotSpawners(m_savedSpawners);
        FighterPhaseTest::TearDown();
    }

    // Shots 7 the recorder saw, in order.
    static std::vector<const RecordedSpawn*> volleyShots(const SpawnRecorder& spawns) {
        std::vector<const RecordedSpawn*> shots;
        for (const RecordedSpawn& spawn : spawns.spawns())
            if (spawn.call == SpawnCall::SHOT && spawn.id == VOLLEY_SHOT)
                shots.push_back(&spawn);
        return shots;
    }

    // The volley's step at one of its frames, run as the action update runs it.
    void runVolleyFrame(std::int16_t frame) {
        first->actionId = 252;
        first->actionStep = 20;
        first->actionFrame = frame;
        LCharacter::updateCommonAction(first);
    }

private:
    ShotSpawnerTable m_savedSpawners;
};

TEST_F(GaugeAttackTest, EntryPaysUnlessTheFighterTakesNoDamage) {
    for (const bool noDamage : {false, true}) {
        SCOPED_TRACE(noDamage ? "no damage" : "paid");
        LCharacter::setGauge1(*first, 2500);
        first->refillDelay = 0;
        first->eventFlags = noDamage ? LCharacter::EVENT_NO_DAMAGE : 0;
        first->strengthVariant = 3;
        first->velocity = Vec3{0.1f, 0.2f, 0.0f};
        first->enterGaugeAttack();
        EXPECT_EQ(first->actionId, 252);
        EXPECT_EQ(first->motionId, 6410);
        EXPECT_EQ(first->gauge1, noDamage ? 2500 : 500);
        EXPECT_EQ(first->refillDelay, noDamage ? 0 : 150);
        EXPECT_EQ(first->velocity.x, 0.0f);
        EXPECT_EQ(first->velocity.y, 0.0f);
        EXPECT_TRUE(first->counterFlags & LCharacter::COUNTER_KIND_1);
        EXPECT_FALSE(first->hitStateFlags & LCharacter::HIT_STATE_HITTABLE);
        EXPECT_FALSE(first->hitStateFlags & LCharacter::HIT_STATE_THROWABLE);
        EXPECT_EQ(first->strengthVariant, 0);
        EXPECT_EQ(first->cpuState.gaugeAttackCooldown, 3000);
    }
}

// The whole attack, stepped: the wind-up freezes the other fighter for 60 steps and slows the
// battle, the release starts the super move's freeze and cut-in, eleven shots fall on the
// opponent from volley frame 16 to 96, and the fighter stands again.
TEST_F(GaugeAttackTest, RunsItsWindUpVolleyAndEnd) {
    fighter_phase_fixture::holdAction(*second);
    state().setPlayType(PLAY_TYPE_SPECIAL);
    state().match().playCpuDifficulty = 4;
    SpawnRecorder spawns;
    const std::string handle = std::to_string(first->handle);
    first->enterGaugeAttack();

    step();
    EXPECT_EQ(first->actionStep, 1);
    EXPECT_TRUE(first->counterFlags & 0x40);
    EXPECT_TRUE(second->isHitStopped());
    EXPECT_FALSE(first->isHitStopped());
    const std::vector<std::string>& calls = mode->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "requestSlowMotion(" + handle + ",60,0.5)"),
              calls.end());
    const RRef<EventCamera> camera = battleEventCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->eventObject, first->handle);
    EXPECT_EQ(camera->eventFrames, 60);
    ASSERT_FALSE(spawns.spawns().empty());
    EXPECT_EQ(spawns.spawns().front().id, 230);
    const std::uint32_t windUpEffect = first->moveEffect;
    ASSERT_NE(windUpEffect, 0u);

    // The other fighter waits out the wind-up.
    const std::int16_t frozenAt = second->actionFrame;
    steps(58);
    EXPECT_EQ(second->actionFrame, frozenAt);
    EXPECT_EQ(first->actionStep, 1);

    int releaseStep = -1;
    for (int i = 0; i < 10 && releaseStep < 0; ++i) {
        step();
        if (first->actionStep == 10)
            releaseStep = i;
    }
    ASSERT_GE(releaseStep, 0) << "the release follows the 60th wind-up frame";
    EXPECT_EQ(first->superFrames, 29) << "the release's super start, counted once since";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "showSpecialBackground(" + handle + ",30)"),
              calls.end());
    if (const LObject* effect = objectFromHandle(windUpEffect)) {
        EXPECT_NE(effect->lifeState, LObject::LIFE_RUNNING) << "the wind-up effect ends";
    }

    for (int i = 0; i < 200 && first->actionId == 252; ++i)
        step();
    EXPECT_EQ(first->actionId, 1) << "the attack ends standing";
    EXPECT_LT(second->hp, second->hpMax) << "the volley hurts the opponent";
    const std::vector<const RecordedSpawn*> shots = volleyShots(spawns);
    ASSERT_EQ(shots.size(), 11u);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const AttackRecord& attack = shots[i]->shot.attack;
        SCOPED_TRACE(testing::Message() << "shot " << i);
        EXPECT_EQ(shots[i]->shot.ownerHandle, first->handle);
        EXPECT_EQ(attack.damage, 620);
        EXPECT_EQ(attack.altDamage, 620);
        // Frames 16, 32, ... carry no attribute; 24, 40, ... attribute 3.
        EXPECT_EQ(attack.hitAttribute, i % 2 == 0 ? 0 : 3);
        EXPECT_EQ(attack.hitType, 2);
        EXPECT_EQ(attack.hitStop, 2);
        EXPECT_EQ(attack.groundStun, 8);
        EXPECT_EQ(attack.angleA, 90);
        EXPECT_EQ(attack.gaugeGain, 10);
        EXPECT_EQ(attack.comboStartScale, 20);
        ASSERT_EQ(shots[i]->shot.boxCount, 1);
        EXPECT_EQ(shots[i]->shot.boxes[0].halfExtents[0], 2.0f);
        EXPECT_EQ(shots[i]->shot.boxes[0].halfExtents[2], 0.05f);
    }
}

// The volley's damage follows the difficulty the battle is played at; a net match plays at 2 on
// both peers whatever the local setting says.
TEST_F(GaugeAttackTest, VolleyDamageFollowsTheBattleDifficulty) {
    const struct {
        const char* name;
        std::int32_t playType;
        std::int32_t difficulty; // the play's own, or in training the training value
        bool netMatch;
        std::int16_t damage;
    } cases[] = {
        {"difficulty 1", PLAY_TYPE_SPECIAL, 1, false, 310},
        {"difficulty 2", PLAY_TYPE_SPECIAL, 2, false, 372},
        {"difficulty 3", PLAY_TYPE_SPECIAL, 3, false, 496},
        {"difficulty 4", PLAY_TYPE_SPECIAL, 4, false, 620},
        {"difficulty 0", PLAY_TYPE_SPECIAL, 0, false, 248},
        {"difficulty 9", PLAY_TYPE_SPECIAL, 9, false, 248},
        {"training", PLAY_TYPE_TRAINING, 4, false, 620},
        {"attract demo", PLAY_TYPE_DEMO, 1, false, 496},
        {"net match", PLAY_TYPE_SPECIAL, 4, true, 372},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().setPlayType(c.playType);
        state().match().playCpuDifficulty = c.difficulty;
        state().training().cpuDifficulty = static_cast<std::uint8_t>(c.difficulty);
        state().match().netMatch = c.netMatch ? 1 : 0;
        SpawnRecorder spawns;
        runVolleyFrame(24);
        const std::vector<const RecordedSpawn*> shots = volleyShots(spawns);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->shot.attack.damage, c.damage);
    }
    state().match().netMatch = 0;
}

// Each shot takes exactly two game-generator values, in order, for its scatter about the
// opponent's middle; frames between shots take none.
TEST_F(GaugeAttackTest, EveryShotDrawsTwoGameValuesForItsScatter) {
    const GeneratorState seed{11, 22, 33, 44};
    SeededGenerators generators(GeneratorState{}, seed);
    const float height = movementRecord(*second).height;
    second->position = Vec3{0.7f, 0.3f, 0.0f};

    SpawnRecorder spawns;
    generators.mark();
    runVolleyFrame(16);
    EXPECT_EQ(generators.secondDrawsSinceMark(), 2);
    const std::vector<const RecordedSpawn*> shots = volleyShots(spawns);
    ASSERT_EQ(shots.size(), 1u);

    generators.set(GeneratorState{}, seed);
    const float r1 = randomFloat();
    const float r2 = randomFloat();
    const Vec3& at = shots[0]->shot.position;
    EXPECT_FLOAT_EQ(at.x, 0.7f + r1 - 0.5f);
    EXPECT_FLOAT_EQ(at.y, 0.3f + r2 - 0.5f + height * 0.5f);

    for (const std::int16_t frame : {std::int16_t{9}, std::int16_t{17}, std::int16_t{101}}) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        spawns.clear();
        generators.mark();
        runVolleyFrame(frame);
        EXPECT_EQ(generators.secondDrawsSinceMark(), 0);
        EXPECT_TRUE(volleyShots(spawns).empty());
    }
}

TEST_F(GaugeAttackTest, VolleyWithoutALiveOpponentFiresNothing) {
    first->opponentHandle = 0;
    SpawnRecorder spawns;
    runVolleyFrame(16);
    EXPECT_TRUE(volleyShots(spawns).empty());
}

} // namespace gauge_attack_tests
