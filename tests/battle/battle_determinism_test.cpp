// A scripted 600-step battle of the object manager (creates by type id, kills, a refused
// knock-out, hit-stop, freezes and sources, game-generator draws inside the callbacks) hashed
// after every step: two runs agree step by step, and one changed object field, player order or
// generator word changes the hash of its step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/state_hasher.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fake_battle_mode.h"
#include "tests/support/battle/seeded_generators.h"

namespace {

constexpr int DETERMINISM_STEPS = 600;
constexpr std::int32_t DETERMINISM_TYPES[] = {0, 1, 2, 3, 4, 5, 8};

// Game logic draws from the game generator only; the draws decide kills, hit-stop and states.
void determinismPhase6(LObject* self) {
    const std::uint32_t r = randomIndex(99);
    if (r < 2 && !LObject::asCharacter(self))
        killObject(self);
    else if (r < 6)
        applyHitStopToObject(self, static_cast<std::int32_t>(r),
                             1 + static_cast<std::int32_t>(r % 3));
}

void determinismPhase13(LObject* self) {
    self->lifeState = static_cast<std::uint8_t>(randomIndex(3));
    if (LMove* move = LObject::asMove(self))
        move->position.x += randomFloat() - 0.5f;
}

void determinismHit(LHit* self) {
    self->hp = static_cast<std::int16_t>(self->hp + static_cast<std::int16_t>(randomIndex(4)));
}

// What a run changes before hashing one step, to show that the hash sees it.
enum class Perturbation { NONE, OBJECT_FIELD, TOGGLE, GENERATOR_WORD };

struct DeterminismRun {
    Perturbation perturbation = Perturbation::NONE;
    int perturbedStep = -1;
};

std::uint32_t determinismCreate(ObjectManager& objects, std::int32_t type) {
    const std::uint32_t handle =
        objects.create(type, "det", nullptr, nullptr, nullptr, &determinismPhase13, nullptr,
                       &determinismPhase6, nullptr);
    if (LHit* hit = LObject::asHit(objectFromHandle(handle)))
        hit->hitCallback = &determinismHit;
    return handle;
}

std::vector<std::uint64_t> runDeterminismBattle(ObjectManager& objects, const DeterminismRun& run) {
    objects.resetForBattle();
    SeededGenerators generators({11, 22, 33, 44}, {0x1234, RANDOM_SEED_X, RANDOM_SEED_Y, 99});
    FakeBattleMode mode;
    mode.queuedKnockOutAnswers = {false};

    LCharacter* players[2] = {};
    for (LCharacter*& player : players) {
        player =
            LObject::asCharacter(objectFromHandle(determinismCreate(objects, OBJTYPE_CHARACTER)));
        player->hp = 1000;
        objects.registerPlayer(player);
    }
    std::vector<std::uint64_t> hashes;
    for (int step = 0; step < DETERMINISM_STEPS; ++step) {
        if (step % 7 == 0)
            determinismCreate(objects, DETERMINISM_TYPES[(step / 7) % 7]);
        if (step % 50 == 25)
            objects.applyHitStopToFighters(8, 1);
        if (step == 100 || step == 400)
            objects.freezeAll();
        if (step % 120 == 60) {
            // A super freeze: the fighter records itself as the source and stops the rest.
            objects.setHitStopSource(ObjectManager::PHASE_UPDATE, players[1]->handle);
            objects.applyHitStopToShots(20, 2);
            objects.applyHitStopToEffects(20, 2);
        }
        if (step == 300 || step == 301)
            killObject(players[0]); // refused once, then allowed
        objects.update();
        objects.postUpdate();

        if (step == run.perturbedStep) {
            switch (run.perturbation) {
            case Perturbation::OBJECT_FIELD:
                for (const std::uint32_t handle : objects.objectList) {
                    if (LObject* o = objectFromHandle(handle)) {
                        o->ownerHandle ^= 0x1000;
                        break;
                    }
                }
                break;
            case Perturbation::TOGGLE:
                objects.frameToggle ^= 1;
                break;
            case Perturbation::GENERATOR_WORD: {
                std::uint32_t w, x, y, z;
                secondGlobalRandom().getState(w, x, y, z);
                secondGlobalRandom().seed(w, x, y ^ 0x80, z);
                break;
            }
            case Perturbation::NONE:
                break;
            }
        }
        hashes.push_back(battleStateDigest(&objects).hash);
    }
    EXPECT_GE(mode.count("checkKnockOut"), 2);
    return hashes;
}

class BattleDeterminismTest : public BattleTest {};

TEST_F(BattleDeterminismTest, TwoRunsHashAlikeAndEveryChangeShowsInItsStep) {
    const std::vector<std::uint64_t> first = runDeterminismBattle(objects(), {});
    const std::vector<std::uint64_t> second = runDeterminismBattle(objects(), {});
    ASSERT_EQ(first.size(), static_cast<std::size_t>(DETERMINISM_STEPS));
    for (int step = 0; step < DETERMINISM_STEPS; ++step)
        ASSERT_EQ(first[step], second[step]) << "step " << step;
    // The battle is not idle: its state changes from step to step.
    int changes = 0;
    for (int step = 1; step < DETERMINISM_STEPS; ++step)
        changes += first[step] != first[step - 1];
    EXPECT_GT(changes, DETERMINISM_STEPS / 2);

    const struct {
        const char* name;
        Perturbation perturbation;
        int step;
    } cases[] = {
        {"object field", Perturbation::OBJECT_FIELD, 250},
        {"player order", Perturbation::TOGGLE, 130},
        {"game generator word", Perturbation::GENERATOR_WORD, 420},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint64_t> changed =
            runDeterminismBattle(objects(), {c.perturbation, c.step});
        for (int step = 0; step < c.step; ++step)
            ASSERT_EQ(changed[step], first[step]) << c.name << " step " << step;
        EXPECT_NE(changed[c.step], first[c.step]) << c.name;
    }
}

} // namespace
