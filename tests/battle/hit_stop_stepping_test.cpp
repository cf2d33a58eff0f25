// The counted hit-stop step against the walking one: over many seeded random battles of
// creates, kills, hit-stop, requests, freezes and sources (between steps and from inside the
// phase callbacks), both leave every counter, the source and the player order alike after
// every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/battle_game_state.h"

namespace {

// The scenario's own generator (never a global one), reseeded for each run.
std::mt19937 steppingRandom;
ObjectManager* steppingManager = nullptr;
GameStatManager* steppingState = nullptr;

int steppingPick(int n) {
    return static_cast<int>(steppingRandom() % static_cast<std::uint32_t>(n));
}

// The scenarios keep well under this many objects listed, all in the list's first entries.
constexpr int STEPPING_LIST_REACH = 256;

// A live listed object from a random entry on, or null.
LObject* steppingRandomListed() {
    const int start = steppingPick(STEPPING_LIST_REACH);
    for (int i = 0; i < STEPPING_LIST_REACH; ++i) {
        const int entry = (start + i) % STEPPING_LIST_REACH;
        if (LObject* o = objectFromHandle(steppingManager->objectList[entry]))
            return o;
    }
    return nullptr;
}

// One random act on the battle: what the fighters' and shots' code does to hit-stop.
void steppingAct(LObject* self) {
    switch (steppingPick(16)) {
    case 0:
    case 1:
        applyHitStopToObject(steppingRandomListed(), steppingPick(12) - 1, 1 + steppingPick(6));
        break;
    case 2:
        // What a super freeze does: the current phase and the object itself as the source.
        if (self)
            steppingManager->setHitStopSource(steppingManager->currentPhase, self->handle);
        break;
    case 3:
        if (LObject* o = steppingRandomListed()) {
            o->hitStopRequest = static_cast<std::int16_t>(steppingPick(8) - 1);
            o->setHitStopRequestMode(static_cast<std::uint8_t>(steppingPick(4)));
        }
        break;
    case 4:
        if (LObject* o = steppingRandomListed()) {
            o->hitStopRequest2 = static_cast<std::int16_t>(steppingPick(8) - 1);
            o->hitStopRequestMode2 = static_cast<std::uint8_t>(steppingPick(4));
        }
        break;
    case 5:
        if (steppingPick(4) == 0)
            killObject(steppingRandomListed());
        break;
    case 6:
        if (LObject* o = steppingRandomListed())
            cancelHitStop(o->handle);
        break;
    case 7:
        if (steppingPick(8) == 0)
            steppingManager->applyHitStopToFighters(steppingPick(10), 1 + steppingPick(5));
        break;
    default:
        break;
    }
}

void steppingCallback(LObject* self) {
    if (steppingPick(6) == 0)
        steppingAct(self);
}

void steppingHitCallback(LHit* self) {
    steppingCallback(self);
}

struct SteppingImage {
    std::vector<std::int32_t> words;
    bool operator==(const SteppingImage&) const = default;
};

SteppingImage steppingImage(const ObjectManager& manager) {
    SteppingImage image;
    for (const std::uint32_t handle : manager.objectList) {
        const LObject* o = objectFromHandle(handle);
        if (!o)
            continue;
        image.words.insert(image.words.end(), {static_cast<std::int32_t>(handle), o->hitStopCount,
                                               o->hitStopCount2, o->freezeCount, o->objectFlags});
    }
    image.words.insert(image.words.end(), {manager.hitStopSourcePhase,
                                           static_cast<std::int32_t>(manager.hitStopSourceHandle),
                                           manager.hitStopSourceSet, manager.frameToggle});
    return image;
}

void steppingCreate(ObjectManager& manager) {
    static constexpr std::int32_t TYPES[] = {0, 1, 2, 3, 4, 5, 8};
    const std::int32_t type = TYPES[steppingPick(7)];
    const std::uint32_t handle =
        manager.create(type, "p", &steppingCallback, &steppingCallback, &steppingCallback,
                       &steppingCallback, &steppingCallback, &steppingCallback, &steppingCallback);
    LObject* o = objectFromHandle(handle);
    if (LHit* hit = LObject::asHit(o))
        hit->hitCallback = &steppingHitCallback;
    if (LCharacter* fighter = LObject::asCharacter(o)) {
        if (manager.registerPlayer(fighter) < 0)
            manager.registerPartner(fighter);
    }
}

std::vector<SteppingImage> runSteppingScenario(ObjectManager& manager, HitStopStepping stepping,
                                               std::uint32_t seed) {
    manager.resetForBattle();
    manager.setHitStopStepping(stepping);
    steppingManager = &manager;
    steppingRandom.seed(seed);
    std::vector<SteppingImage> images;
    const int steps = 40 + steppingPick(40);
    for (int step = 0; step < steps; ++step) {
        const int creates = steppingPick(step == 0 ? 12 : 3);
        for (int i = 0; i < creates; ++i)
            steppingCreate(manager);
        for (int acts = steppingPick(4); acts > 0; --acts)
            steppingAct(steppingRandomListed());
        if (steppingPick(30) == 0)
            manager.freezeAll();
        if (steppingPick(10) == 0) {
            const LObject* o = steppingRandomListed();
            manager.setHitStopSource(steppingPick(4), o ? o->handle : 0);
        }
        // Now and then a step with the phases locked, in which no object takes part.
        setBattleLockWord(*steppingState, steppingPick(25) == 0 ? BATTLE_LOCK_PHASES : 0);
        manager.update();
        manager.postUpdate();
        images.push_back(steppingImage(manager));
    }
    steppingManager = nullptr;
    setBattleLockWord(*steppingState, 0);
    return images;
}

class HitStopSteppingTest : public BattleTest {};

TEST_F(HitStopSteppingTest, TheCountedStepMatchesTheWalkingStepInEveryRandomBattle) {
    steppingState = &state();
    int scenariosWithASource = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const std::vector<SteppingImage> walking =
            runSteppingScenario(objects(), HitStopStepping::WALKING, seed);
        const std::vector<SteppingImage> counted =
            runSteppingScenario(objects(), HitStopStepping::COUNTED, seed);
        ASSERT_EQ(walking.size(), counted.size()) << "seed " << seed;
        for (std::size_t step = 0; step < walking.size(); ++step)
            ASSERT_EQ(walking[step], counted[step]) << "seed " << seed << " step " << step;
        for (const SteppingImage& image : walking) {
            // words: ..., sourcePhase, sourceHandle, sourceSet, toggle
            if (image.words[image.words.size() - 2] != 0) {
                ++scenariosWithASource;
                break;
            }
        }
    }
    // The scenarios reach the interesting state: a source that outlives its step.
    EXPECT_GT(scenariosWithASource, 100);
    objects().setHitStopStepping(HitStopStepping::COUNTED);
}

} // namespace
