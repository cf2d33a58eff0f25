// The collision pass's broad phase: every pair of boxes that overlaps is among its candidates,
// whatever the boxes (touching exactly, negative, huge, not finite); a crowded battle plays
// through the pass with it exactly as through the pass that meets every pair (the same hits,
// guards, clashes, throws and pushes, in the same order, with the same draws); and the guard
// query's threat bits are those of every attack against every one of the fighter's boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/collision_broad_phase.h"
#include "game/battle/collision_geometry.h"
#include "game/battle/collision_pass.h"
#include "game/battle/collision_queries.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/spawn_recorder.h"

namespace {

// A small generator of its own, so that both runs of a scene see the same boxes.
class SceneRandom {
public:
    // The seed fixes the whole sequence, so two generators with one seed agree for as long as they
    // are asked the same questions in the same order.
    explicit SceneRandom(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next() {
        // The product wraps modulo 2 to the 32, which is well defined for unsigned values. The
        // shift drops the low bits, which repeat with short periods in a generator of this form.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // The bound must not be 0. The result runs from 0 to n - 1.
    std::uint32_t below(std::uint32_t n) { return next() % n; }
    // A multiple of 1/16 in [low, high]: sums of such values are exact, so boxes touch exactly.
    float grid(float low, float high) {
        // For -3 to 3 this gives 96 steps, and drawing below 97 makes both ends reachable. The low
        // end should itself be a multiple of 1/16, or the results leave the grid.
        const auto steps = static_cast<std::uint32_t>((high - low) * 16.0f);
        return low + static_cast<float>(below(steps + 1)) / 16.0f;
    }

private:
    std::uint32_t m_state;
};

// The extents are halves: a box reaches from centre minus extent to centre plus extent on each
// axis.
struct Box {
    Vec3 centre;
    Vec3 halfExtents;
};

// With these flags set a fighter can be hit, thrown and hit by shots; without the hittable flag
// the guard queries answer 0 at once.
constexpr std::uint8_t CROWD_HIT_STATE =
    LCharacter::HIT_STATE_TAKES_DAMAGE | LCharacter::HIT_STATE_HITTABLE |
    LCharacter::HIT_STATE_THROWABLE | LCharacter::HIT_STATE_SHOT_HITTABLE;

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

// Boxes the broad phase must not lose: exact touches, boxes far out, too large, not finite,
// negative, empty and subnormal.
std::vector<Box> awkwardBoxes() {
    // Several far boxes touch the first one exactly at x 0.5: -40000 + 40000.5 and 16384 - 16383.5
    // both give 0.5. Rounding their range inwards would lose that contact.
    return {
        {{0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}},
        {{1.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}},    // touches the first on x
        {{0.0f, 2.25f, 0.0f}, {0.25f, 0.75f, 0.0f}}, // touches the first on y
        {{0.3f, 1.1f, 0.0f}, {0.0f, 0.0f, 0.0f}},    // a point
        {{0.2f, 1.0f, 0.0f}, {-0.1f, 0.4f, 0.0f}},   // negative on x
        {{NOT_A_NUMBER, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}},
        {{0.0f, NOT_A_NUMBER, 0.0f}, {0.5f, 0.5f, 0.5f}},
        {{0.0f, 1.0f, 0.0f}, {NOT_A_NUMBER, 0.5f, 0.5f}},
        {{INFINITE, 1.0f, 0.0f}, {1.0f, 0.5f, 0.5f}},
        {{INFINITE, 1.0f, 0.0f}, {INFINITE, 0.5f, 0.5f}},
        {{0.0f, -INFINITE, 0.0f}, {0.5f, INFINITE, 0.5f}},
        {{1.0e6f, 1.0f, 0.0f}, {1.0e6f, 0.5f, 0.5f}}, // reaches back to the others
        {{-40000.0f, 1.0f, 0.0f}, {40000.5f, 0.5f, 0.5f}},
        {{16384.0f, 1.0f, 0.0f}, {16383.5f, 0.5f, 0.5f}},
        {{1.0e-40f, 1.0f, 0.0f}, {1.0e-40f, 1.0e-40f, 0.0f}},
        {{-3.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.0f}}, // far from the rest
    };
}

// Every pair the exact test finds overlapping, by the broad phase over the given boxes.
void expectEveryOverlapFound(const std::vector<Box>& boxes, const std::string& what) {
    // The position in this list is the record's index, which the candidates answer and the found
    // flags use.
    std::vector<BodyBoxRecord> records(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        records[i].centre = boxes[i].centre;
        records[i].halfExtents = boxes[i].halfExtents;
    }
    const auto count = static_cast<std::int32_t>(records.size());
    CollisionGrid grid;
    // The order matters: the grid takes in the boxes and is fixed before the index is built on it
    // and before it is asked for slabs.
    grid.clear();
    grid.include(records.data(), count);
    grid.fix();
    CollisionRegistryIndex index;
    index.build(grid, records.data(), count);
    std::int32_t overlapping = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Candidates may include boxes that do not overlap; these cost time but no correctness.
        // Only an overlapping pair that is missing from them is an error.
        std::vector<bool> found(records.size(), false);
        index.candidates(grid.slabsOf(records[i].centre, records[i].halfExtents))
            .forEach([&](std::int32_t j) { found[static_cast<std::size_t>(j)] = true; });
        for (std::int32_t j = 0; j < count; ++j) {
            if (boxesSeparated(records[i], records[j]))
                continue;
            // A box can also count once against itself, so the total must exceed the number of
            // boxes to prove that different boxes overlap.
            ++overlapping;
            EXPECT_TRUE(found[static_cast<std::size_t>(j)])
                << what << ": boxes " << i << " and " << j << " overlap but are no candidates";
        }
    }
    EXPECT_GT(overlapping, count) << what << ": the boxes overlap each other";

    // The bounds of a few boxes rule out only boxes that overlap none of them.
    std::int32_t ruledOut = 0;
    // Takes the boxes in runs of four: 16 boxes give four groups, 216 give 54. A remainder of
    // fewer than four would be left out.
    for (std::int32_t first = 0; first + 4 <= count; first += 4) {
        CollisionBounds bounds;
        for (std::int32_t k = first; k < first + 4; ++k)
            bounds.include(records[k].centre, records[k].halfExtents);
        for (std::int32_t i = 0; i < count; ++i) {
            // The bounds enclose four boxes and the space between them, so not being apart proves
            // nothing about the single boxes and is passed over.
            if (!bounds.apart(records[i].centre, records[i].halfExtents))
                continue;
            // Counted so that bounds which rule out nothing, and thus could not be wrong, do not
            // pass.
            ++ruledOut;
            for (std::int32_t k = first; k < first + 4; ++k)
                EXPECT_TRUE(boxesSeparated(records[i], records[k]))
                    << what << ": box " << i << " is ruled out but overlaps box " << k;
        }
    }
    EXPECT_GT(ruledOut, 0) << what;
}

TEST(CollisionBroadPhase, FindsEveryOverlappingPair) {
    expectEveryOverlapFound(awkwardBoxes(), "awkward boxes");
    SceneRandom random(7);
    std::vector<Box> crowd;
    for (int i = 0; i < 256; ++i) {
        // Braced lists are evaluated from left to right, so the draws go to the coordinates in a
        // fixed order. Extents of 0 can occur and give flat boxes or points.
        crowd.push_back(
            {{random.grid(-3.0f, 3.0f), random.grid(0.0f, 3.0f), random.grid(-0.5f, 0.5f)},
             {random.grid(0.0f, 0.75f), random.grid(0.0f, 0.75f), random.grid(0.0f, 0.5f)}});
    }
    expectEveryOverlapFound(crowd, "a crowd");
    // The awkward ones among a crowd: they stretch the grid and cover whole axes.
    std::vector<Box> mixed(crowd.begin(), crowd.begin() + 200);
    for (const Box& box : awkwardBoxes())
        mixed.push_back(box);
    expectEveryOverlapFound(mixed, "awkward boxes in a crowd");
}

TEST(CollisionBroadPhase, LeavesOutBoxesFarApartAndKeepsTheOrder) {
    std::vector<BodyBoxRecord> records(64);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Centres one unit apart with half extents of 0.5 make a row in which each box ends where
        // the next begins: box 5 covers 4.5 to 5.5 on x.
        records[i].centre = Vec3{static_cast<float>(i), 1.0f, 0.0f};
        records[i].halfExtents = Vec3{0.5f, 0.5f, 0.0f}; // neighbours touch
    }
    CollisionGrid grid;
    grid.clear();
    grid.include(records.data(), 64);
    grid.fix();
    CollisionRegistryIndex index;
    index.build(grid, records.data(), 64);
    std::vector<std::int32_t> order;
    // This box covers 28 to 32 on x and so meets records 28 to 32, five in all. The limit of ten
    // below leaves room for neighbours that share a slab.
    index.candidates(grid.slabsOf(Vec3{30.0f, 1.0f, 0.0f}, Vec3{2.0f, 0.5f, 0.0f}))
        .forEach([&](std::int32_t j) { order.push_back(j); });
    ASSERT_FALSE(order.empty());
    EXPECT_LE(order.size(), 10u) << "a box meets its neighbours, not the whole row";
    // Strictly rising indices mean registry order without repeats, even for a record that lies in
    // several slabs.
    for (std::size_t k = 1; k < order.size(); ++k)
        EXPECT_LT(order[k - 1], order[k]);
    for (const std::int32_t must : {28, 29, 30, 31, 32})
        EXPECT_NE(std::find(order.begin(), order.end(), must), order.end()) << must;

    // The candidates after record 5 start at its neighbour and stay near.
    CollisionCandidates later =
        index.candidates(grid.slabsOf(records[5].centre, records[5].halfExtents));
    // Drops the candidates up to and including 5, as a walk over pairs needs when it meets each
    // pair once. Record 6, touching at 5.5, must then come first.
    later.dropThrough(5);
    std::vector<std::int32_t> after;
    later.forEach([&](std::int32_t j) { after.push_back(j); });
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), 6);
    EXPECT_LE(after.back(), 8);
}

// One step's outcome: the battle hash after the pass, the game generator's draws, and the
// fighter operations and spawns the pass made, in order.
struct CrowdStep {
    std::uint64_t hash = 0;
    // The count comes from the second generator and covers the draws made since the mark set just
    // before the pass.
    std::int64_t draws = 0;
    std::vector<std::string> operations;
    std::vector<std::string> spawns;
    bool operator==(const CrowdStep&) const = default;
};

struct CrowdRun {
    std::vector<CrowdStep> steps;
    // Counted on the receiving side over all steps: an object that was damaged in a step adds one
    // to the hits, however many attacks reached it.
    int hits = 0, guards = 0, clashes = 0, throws = 0, pushes = 0, collected = 0;
};

// Each run's own context: it is too large for the stack.
CollisionPassContext& crowdPassContext(bool everyPair) {
    // The contexts are static and keep their contents from step to step, so each pass prepares its
    // own before use. Separate ones keep the settings of one kind of run out of the other.
    static CollisionPassContext contexts[2];
    return contexts[everyPair ? 1 : 0];
}

// Both passes share these steps and their order, so the way pairs are found is the only thing that
// can make the runs differ.
void crowdRunSteps(CollisionPassContext& ctx) {
    collisionClashStep(ctx);
    collisionGuardStep(ctx);
    collisionHitStep(ctx, 0);
    collisionHitStep(ctx, 1);
    collisionThrowStep(ctx);
    collisionPushOutStep(ctx);
}

// The pass as it ran before the broad phase: every pair met.
void everyPairPass() {
    CollisionPassContext& ctx = crowdPassContext(true);
    prepareCollisionPass(ctx);
    // Set after the preparation, and it makes the steps meet each pair directly.
    ctx.testsEveryPair = true;
    crowdRunSteps(ctx);
}

// The pass with its broad phase at any load, however few the records.
void broadPhasePass() {
    CollisionPassContext& ctx = crowdPassContext(false);
    // Has to be set before the preparation, which decides by it whether the broad phase is used. A
    // minimum of 0 means that even a thin step uses it.
    ctx.broadPhaseMinPairs = 0;
    prepareCollisionPass(ctx);
    EXPECT_TRUE(ctx.usesBroadPhase);
    crowdRunSteps(ctx);
}

// Sets each bit of the hit mask. The scene does this in every fourth step, so what the pass clears
// stays cleared for the steps between.
void crowdFillMask(LHit& hit) {
    for (std::uint32_t& word : hit.hitMask.words)
        word = 0xFFFFFFFFu;
}

// Clears the results of the step before, so that the totals taken after the pass count this step's
// contacts alone. Position, hit points and mask carry over.
void crowdClearStep(LHit& hit) {
    hit.damage = hit.limitDamage = hit.throwDamage = hit.throwLimitDamage = 0;
    hit.gaugeGain = hit.damageGaugeGain = 0;
    hit.hitsThisStep = 0;
    hit.resultKind = 0;
    hit.clashPartner = hit.guardedTarget = hit.guardedBy = hit.damagedTarget = hit.damagedBy = 0;
    hit.throwTarget = hit.thrownBy = hit.pushPartner = 0;
}

HitBoxRecord crowdAttack(SceneRandom& random, const LHit& owner, const Vec3& at) {
    // Repeated entries weigh the choice: kind 0 comes up in two draws of six. Kinds 2 and 7 and
    // attribute 6 are in the lists because the guard queries have to pass over them.
    static constexpr std::uint8_t KINDS[] = {0, 0, 1, 5, 2, 7};
    static constexpr std::uint8_t ATTRIBUTES[] = {0, 0, 1, 5, 6};
    static constexpr std::uint8_t HIT_KINDS[] = {0, 1, 3, 20, 30, 33, 38, 45, 50};
    HitBoxRecord record;
    // Gives the fields that are not drawn below a defined value.
    initHitBoxRecord(record);
    record.owner = owner.handle;
    // The boxes lie at depth 0 with a half extent of 10 there, so ordinary boxes are told apart by
    // x and y alone.
    record.centre = Vec3{at.x + random.grid(-0.75f, 0.75f), at.y + random.grid(0.0f, 2.0f), 0.0f};
    record.halfExtents = Vec3{random.grid(0.0f, 0.5f), random.grid(0.0f, 0.5f), 10.0f};
    record.boxKind = KINDS[random.below(std::size(KINDS))];
    record.attribute = ATTRIBUTES[random.below(std::size(ATTRIBUTES))];
    record.strength = static_cast<std::uint8_t>(random.below(4));
    // Drawing below 256 can set any combination of the eight layer bits.
    record.layers = static_cast<std::uint8_t>(random.below(256));
    record.hitStop = static_cast<std::uint8_t>(random.below(12));
    record.groundHitKind = HIT_KINDS[random.below(std::size(HIT_KINDS))];
    record.airHitKind = HIT_KINDS[random.below(std::size(HIT_KINDS))];
    record.groundKnockSpeed = random.grid(0.0f, 1.0f);
    record.airKnockSpeed = random.grid(0.0f, 1.0f);
    record.guardPushSpeed = random.grid(0.0f, 1.0f);
    record.groundStun = static_cast<std::int16_t>(random.below(30));
    record.airStun = static_cast<std::int16_t>(random.below(30));
    record.guardStun = static_cast<std::int16_t>(random.below(20));
    record.damage = static_cast<std::int16_t>(random.below(2400));
    record.partnerDamage = static_cast<std::int16_t>(random.below(300));
    record.gaugeGain = static_cast<std::int16_t>(random.below(200));
    record.hitType = static_cast<std::uint8_t>(random.below(3));
    record.ownerActionId = static_cast<std::uint16_t>(random.below(320));
    setAttackAngles(record, static_cast<std::int16_t>(random.below(360)),
                    static_cast<std::int16_t>(random.below(360)));
    return record;
}

BodyBoxRecord crowdBody(SceneRandom& random, const LHit& owner, const Vec3& at,
                        std::uint8_t flags) {
    BodyBoxRecord record;
    record.owner = owner.handle;
    record.centre = Vec3{at.x + random.grid(-0.5f, 0.5f), at.y + random.grid(0.25f, 1.75f), 0.0f};
    // The smallest extents are 1/16 and 1/8, so a body box has an area here, while an attack may
    // shrink to a point.
    record.halfExtents = Vec3{random.grid(0.0625f, 0.5f), random.grid(0.125f, 0.75f), 0.5f};
    record.flags = flags;
    return record;
}

// One of the awkward boxes as an owner's record, now and then.
template <class Record> void crowdMakeAwkward(SceneRandom& random, Record& record) {
    // Only the centre and extents are replaced; the owner and the rest stay, so the record still
    // takes part in the pass as before.
    const std::vector<Box> awkward = awkwardBoxes();
    const Box& box = awkward[random.below(static_cast<std::uint32_t>(awkward.size()))];
    record.centre = box.centre;
    record.halfExtents = box.halfExtents;
}

// Two teams of a main fighter and a partner (characters chosen for their rules in the pass:
// 7's timer, 15 collecting set shots, 12's and 10's exceptions), a third fighter on team 1, and
// shots of both teams among them (set shots too), all registering random boxes each step in a
// crowd of a few units, so that most kinds of contact happen every step.
CrowdRun runCrowd(bool everyPair) {
    CrowdRun run;
    BattleApp battle;
    // Kept so that the hooks of the surrounding battle can be put back at the end.
    const BattleAppAccess saved = battleAppAccess();
    BattleAppAccess access = saved;
    // The hook must be callable, since the pass may ask for the effect, but the scene needs
    // nothing from it.
    access.setCaptureEffect = [](RRef<RCaptureEffectFunc>, std::int32_t, std::int32_t) {};
    setBattleAppAccess(access);
    // Both runs start the game generators from the same states, without which neither the draws
    // nor the hashes could be compared.
    SeededGenerators generators(GeneratorState{}, GeneratorState{});
    FighterOperationRecorder operations;
    SpawnRecorder spawns;
    spawns.makesNothing = true;
    resetCollisionWorld();
    // Installed after the reset, and cleared again at the end so that later tests do not run this
    // pass.
    collisionWorld().pass = everyPair ? &everyPairPass : &broadPhasePass;
    // The seed is the same for both runs, which gives them the same boxes as long as their battles
    // stay equal.
    SceneRandom random(2024);

    ObjectManager& objects = battle.objects();
    const auto fighter = [&](std::int16_t team, float x, bool partner, std::int32_t character) {
        LCharacter* f = LObject::asCharacter(
            objectFromHandle(objects.create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr)));
        f->team = f->spawnTeam = team;
        f->side = static_cast<std::uint8_t>(team);
        f->position = Vec3{x, 0.0f, 0.0f};
        f->hooks.onStageCollision = nullptr;
        f->fighterFlags = partner ? LCharacter::FIGHTER_REGISTERED_PARTNER
                                  : LCharacter::FIGHTER_REGISTERED_PLAYER;
        f->setCharacterId(character);
        f->hp = 30000;
        return f;
    };
    LCharacter* a = fighter(0, -0.5f, false, 7);
    LCharacter* pa = fighter(0, -1.0f, true, 15);
    LCharacter* b = fighter(1, 0.5f, false, 12);
    LCharacter* pb = fighter(1, 1.0f, true, 10);
    LCharacter* c = fighter(1, 0.0f, false, 8);
    // Partners refer to their main fighter by handle, so the links are made once the fighters
    // exist.
    pa->mainFighter = a->handle;
    pb->mainFighter = b->handle;
    std::vector<LCharacter*> fighters = {a, pa, b, pb, c};
    std::vector<LShot*> shots;
    static constexpr std::int32_t SHOT_KINDS[] = {5, 6, 213, 220, 9};
    for (int k = 0; k < 14; ++k) {
        LShot* s = LObject::asShot(objectFromHandle(objects.create(
            OBJTYPE_SHOT, "shot", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
        // Steps of 3 around five fighters give indices 0, 3, 1, 4, 2 and then start again, so the
        // 14 shots are spread over both teams.
        LCharacter* owner = fighters[static_cast<std::size_t>(3 * k) % fighters.size()];
        s->team = s->spawnTeam = owner->team;
        s->ownerHandle = owner->handle;
        // The kinds repeat every five shots, as the owners do, so one fighter's shots share a
        // kind: those of the first fighter have kind 5.
        s->sceneEffectId = SHOT_KINDS[k % 5];
        // The two traits fall on different shots, with some overlap: shots 0, 3, 6, 9 and 12 are
        // reflectable, shots 1, 5, 9 and 13 break on a clash.
        s->reflectable = static_cast<std::uint8_t>(k % 3 == 0);
        s->breaksOnClash = static_cast<std::uint8_t>(k % 4 == 1);
        s->lifeState = LObject::LIFE_RUNNING;
        shots.push_back(s);
    }
    // Records are registered in this order, fighters first, and it has to be the same in both runs
    // because the order of contacts depends on it.
    std::vector<LHit*> everyone(fighters.begin(), fighters.end());
    everyone.insert(everyone.end(), shots.begin(), shots.end());
    static constexpr std::uint16_t ACTIONS[] = {0, 0, 0, 34, 59, 91, 197, 265, 267, 271, 282, 311};
    static constexpr std::uint8_t PUSH_FLAGS[] = {0, 0, PUSH_SEPARATE, PUSH_FIXED, PUSH_NONE};

    for (int step = 0; step < 40; ++step) {
        for (LHit* hit : everyone) {
            crowdClearStep(*hit);
            if (step % 4 == 0)
                crowdFillMask(*hit);
        }
        for (LCharacter* f : fighters) {
            // One step in eight a fighter loses the flags that let it be hit, so the pass also
            // meets targets it must leave alone.
            f->hitStateFlags =
                static_cast<std::uint8_t>(random.below(8) == 0 ? 0 : CROWD_HIT_STATE);
            f->counterFlags = static_cast<std::uint8_t>(random.below(32));
            f->registeredActionId = ACTIONS[random.below(std::size(ACTIONS))];
            // The current and the registered action are kept equal, so that no rule sees a fighter
            // between two actions.
            f->actionId = f->registeredActionId;
            f->chargeLevel = static_cast<std::int16_t>(random.below(110));
            f->comboCounter = static_cast<std::int16_t>(random.below(3));
            f->contactFlags = random.below(3) == 0 ? 0 : LMove::CONTACT_GROUNDED;
            f->takesHitStop = static_cast<std::uint8_t>(random.below(6) != 0);
            f->throwHoldFlags = random.below(6) == 0 ? 0 : LCharacter::PUSHABLE;
            f->facingFlags = static_cast<std::uint8_t>(random.below(2));
        }
        for (LShot* s : shots) {
            // The draw happens only for a finished shot. If the runs part in one step, they take
            // different numbers from here on, so the first differing step is the one to look at.
            if (s->lifeState == LObject::LIFE_FINISHED && random.below(3) == 0)
                s->lifeState = LObject::LIFE_RUNNING;
            const LHit* owner = LObject::asHit(objectFromHandle(s->ownerHandle));
            // Shots are placed near their owner again in each step, so they do not wander out of
            // the crowd.
            s->position =
                Vec3{owner->position.x + random.grid(-1.5f, 1.5f), random.grid(0.0f, 2.0f), 0.0f};
        }

        for (LHit* hit : everyone) {
            const bool isShot = LObject::asShot(hit) != nullptr;
            // A shot gets 0 to 2 attacks, a fighter 0 to 5.
            const int attacks = static_cast<int>(random.below(isShot ? 3 : 6));
            for (int k = 0; k < attacks; ++k) {
                HitBoxRecord record = crowdAttack(random, *hit, hit->position);
                if (random.below(40) == 0)
                    crowdMakeAwkward(random, record);
                appendAttackRecord(record);
            }
            if (isShot) {
                for (int k = 0; k < 2; ++k) {
                    // The body is built half a unit lower because crowdBody raises it by 0.25 to
                    // 1.75. The shot flag is combined with three random low bits.
                    appendHurtRecord(
                        crowdBody(random, *hit, Vec3{hit->position.x, hit->position.y - 0.5f, 0.0f},
                                  static_cast<std::uint8_t>(BODY_BOX_SHOT | random.below(8))));
                }
                // Shots register no guard, throw or push boxes.
                continue;
            }
            // The bound is drawn again at each check. A first guard needs a 1 or 2, a second needs
            // a 2 next, so there are none in one case of three and two in two of nine. Moving the
            // draw out of the loop would change the whole sequence.
            for (int k = 0; k < static_cast<int>(random.below(3)); ++k) {
                HitBoxRecord guard = crowdAttack(random, *hit, hit->position);
                guard.layers = static_cast<std::uint8_t>(random.below(16));
                appendGuardRecord(guard);
            }
            // Gives at least two hurt boxes and at most five, with the bound drawn anew at each
            // check.
            for (int k = 0; k < 2 + static_cast<int>(random.below(4)); ++k) {
                BodyBoxRecord hurt = crowdBody(random, *hit, hit->position,
                                               static_cast<std::uint8_t>(random.below(8)));
                if (random.below(40) == 0)
                    crowdMakeAwkward(random, hurt);
                appendHurtRecord(hurt);
            }
            // The flag is 0x10, 0x20 or 0x40, exactly one bit for each record.
            for (int k = 0; k < static_cast<int>(random.below(3)); ++k)
                appendThrowHurtRecord(
                    crowdBody(random, *hit, hit->position,
                              static_cast<std::uint8_t>(0x10 << random.below(3))));
            // Each fighter has at least one push box, so crowded fighters keep meeting each other.
            for (int k = 0; k < 1 + static_cast<int>(random.below(3)); ++k)
                appendPushRecord(crowdBody(random, *hit, hit->position,
                                           PUSH_FLAGS[random.below(std::size(PUSH_FLAGS))]));
        }

        // The recorders and the mark are reset right before the pass, so the step's result holds
        // what the pass did and not the setup.
        operations.calls.clear();
        spawns.clear();
        generators.mark();
        runCollisionPass();
        CrowdStep result;
        // Read before the hash is taken, so the count belongs to the pass alone.
        result.draws = generators.secondDrawsSinceMark();
        StateHasher hasher;
        result.hash = hashBattleState(hasher, &objects);
        result.operations = operations.calls;
        result.spawns = spawns.texts();
        run.steps.push_back(result);
        for (const LHit* hit : everyone) {
            run.hits += hit->damagedBy != 0;
            run.guards += hit->guardedBy != 0;
            run.clashes += hit->clashPartner != 0;
            run.throws += hit->thrownBy != 0;
            run.pushes += hit->pushPartner != 0;
        }
        // Looks at the first entry of the collecting partner, then empties it so that the next
        // step counts only a new shot.
        run.collected += pa->collectedShots[0].kind != 0;
        pa->collectedShots[0].kind = 0;
        // The crowd drifts back together.
        for (LCharacter* f : fighters)
            f->position.x *= 0.9f;
    }
    resetCollisionWorld();
    setBattleAppAccess(saved);
    return run;
}

// Runs the same scene twice, one run after the other because both use the global collision world,
// and compares them step by step.
TEST(CollisionBroadPhase, ACrowdedBattleRunsAsWithEveryPairMet) {
    const CrowdRun broad = runCrowd(false);
    const CrowdRun every = runCrowd(true);
    // The loop indexes both lists with one counter, so a difference in length has to stop the test
    // here.
    ASSERT_EQ(broad.steps.size(), every.steps.size());
    for (std::size_t i = 0; i < broad.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // The texts come before the hash because they name what differed, while the hash only
        // tells that something did.
        EXPECT_EQ(broad.steps[i].operations, every.steps[i].operations);
        EXPECT_EQ(broad.steps[i].spawns, every.steps[i].spawns);
        EXPECT_EQ(broad.steps[i].draws, every.steps[i].draws);
        EXPECT_EQ(broad.steps[i].hash, every.steps[i].hash);
    }
    // Every kind of contact happens, many times over.
    EXPECT_GT(every.hits, 40);
    // These minimums keep the comparison from passing on a scene in which little happens. The run
    // that meets each pair supplies the numbers, so they do not depend on the broad phase.
    EXPECT_GT(every.guards, 10);
    EXPECT_GT(every.clashes, 10);
    EXPECT_GT(every.throws, 5);
    EXPECT_GT(every.pushes, 20);
    EXPECT_GT(every.collected, 0);
}

// The guard query against a straightforward walk of every attack and every box of the fighter.
std::uint8_t everyBoxThreatBits(const LCharacter& fighter) {
    // A fighter that cannot be hit is threatened by nothing, whatever overlaps it.
    if ((fighter.hitStateFlags & LCharacter::HIT_STATE_HITTABLE) == 0 || fighter.notHittable != 0)
        return 0;
    const CollisionWorld& world = collisionWorld();
    std::int32_t count = 0;
    const HitBoxRecord* attacks = currentAttackRecords(count);
    std::uint8_t threat = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const HitBoxRecord& attack = attacks[i];
        const LHit* owner = LObject::asHit(objectFromHandle(attack.owner));
        // The owner is tested for null first, as the handle may no longer lead to an object.
        // Attacks of dead owners, of the same team and of the excluded kinds do not threaten.
        if (!owner || owner->isDead() || owner->team == fighter.team ||
            attack.owner == fighter.handle || attack.boxKind == 2 || attack.boxKind == 7 ||
            attack.attribute == 6)
            continue;
        // The layers of overlapping attacks are joined bit by bit: layers 0x05 and 0x0A together
        // give 0x0F.
        for (std::int32_t g = 0; g < world.guardCount; ++g)
            if (world.guardRecords[g].owner == fighter.handle &&
                !boxesSeparated(attack, world.guardRecords[g]))
                threat = static_cast<std::uint8_t>(threat | attack.layers);
        // With result kind 10 only the guard boxes count, so this check has to stand between the
        // two walks.
        if (fighter.resultKind == 10)
            continue;
        for (std::int32_t h = 0; h < world.hurtCount; ++h)
            if (world.hurtRecords[h].owner == fighter.handle &&
                !boxesSeparated(attack, world.hurtRecords[h]))
                threat = static_cast<std::uint8_t>(threat | attack.layers);
    }
    return threat;
}

// The nearby-attack query as a straightforward walk, for a fighter without an asset record
// (no width or height): the first opposing attack within margin of its position.
std::uint32_t firstNearbyAttack(const LCharacter& fighter, float margin) {
    if ((fighter.hitStateFlags & LCharacter::HIT_STATE_HITTABLE) == 0 || fighter.notHittable != 0)
        return 0;
    std::int32_t count = 0;
    const HitBoxRecord* attacks = currentAttackRecords(count);
    // The first match in registration order wins, not the nearest attack, so a query that visits
    // attacks in another order would answer a different owner.
    for (std::int32_t i = 0; i < count; ++i) {
        const HitBoxRecord& attack = attacks[i];
        const LHit* owner = LObject::asHit(objectFromHandle(attack.owner));
        if (!owner || owner->isDead() || owner->team == fighter.team ||
            attack.owner == fighter.handle || attack.boxKind == 2 || attack.boxKind == 7 ||
            attack.attribute == 6)
            continue;
        // The margin widens the attack on each side, edges included: with a half extent of 0.25
        // and a margin of 0.5, a fighter 0.75 away is still near. Both axes must agree.
        if (std::fabs(attack.centre.x - fighter.position.x) <= attack.halfExtents.x + margin &&
            std::fabs(attack.centre.y - fighter.position.y) <= attack.halfExtents.y + margin)
            return attack.owner;
    }
    // Zero stands for no attack nearby.
    return 0;
}

// Checks the two queries against the plain walks above, on random boxes in 60 rounds.
TEST(CollisionBroadPhase, GuardQueriesAreAPlainWalkOfEveryAttack) {
    BattleApp battle;
    resetCollisionWorld();
    ObjectManager& objects = battle.objects();
    std::vector<LCharacter*> fighters;
    for (int k = 0; k < 4; ++k) {
        LCharacter* f = LObject::asCharacter(
            objectFromHandle(objects.create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr)));
        // The teams alternate along x, at -1, -0.5, 0 and 0.5, so each fighter stands next to an
        // opponent.
        f->team = f->spawnTeam = static_cast<std::int16_t>(k % 2);
        f->position = Vec3{static_cast<float>(k) * 0.5f - 1.0f, 0.0f, 0.0f};
        f->hitStateFlags = CROWD_HIT_STATE;
        fighters.push_back(f);
    }
    SceneRandom random(99);
    int threatened = 0;
    int near = 0;
    for (int round = 0; round < 60; ++round) {
        // Empties the records of the round before; otherwise its boxes would add to this round's
        // threats.
        resetCollisionWorld();
        for (LCharacter* f : fighters) {
            // In about one round of five the fighter has the result kind for which hurt boxes are
            // ignored, so both paths are covered.
            f->resultKind = random.below(5) == 0 ? 10 : 0;
            // Now and then one of them is dead: its attacks threaten nobody.
            if (random.below(6) == 0)
                f->objectFlags |= LObject::FLAG_DEAD;
            else
                f->objectFlags &= static_cast<std::uint8_t>(~LObject::FLAG_DEAD);
            for (int k = 0; k < static_cast<int>(random.below(8)); ++k)
                appendAttackRecord(crowdAttack(random, *f, f->position));
            // Guard boxes have the same record type as attacks, so the same generator serves for
            // them.
            for (int k = 0; k < static_cast<int>(random.below(4)); ++k)
                appendGuardRecord(crowdAttack(random, *f, f->position));
            for (int k = 0; k < static_cast<int>(random.below(6)); ++k)
                appendHurtRecord(crowdBody(random, *f, f->position, 0));
        }
        // The queries wait until all four fighters have registered, since an attack may belong to
        // a later one. Dead fighters are asked too: their attacks are ignored, their own boxes are
        // not.
        for (const LCharacter* f : fighters) {
            const std::uint8_t expected = everyBoxThreatBits(*f);
            EXPECT_EQ(queryThreatBits(*f, false), expected) << "round " << round;
            threatened += expected != 0;
            // Margins are multiples of 1/16 like the boxes, so an attack exactly at the limit
            // comes up and tests the edge.
            const float margin = random.grid(0.0f, 0.5f);
            const std::uint32_t nearby = firstNearbyAttack(*f, margin);
            EXPECT_EQ(findNearbyAttack(*f, false, margin), nearby) << "round " << round;
            near += nearby != 0;
        }
    }
    // There are 240 queries in all, and more than 30 must find something, so agreement on empty
    // answers is not enough.
    EXPECT_GT(threatened, 30);
    EXPECT_GT(near, 30);
    // The fighters may still be marked dead from the last round, so the flag is cleared before the
    // battle is torn down.
    for (LCharacter* f : fighters)
        f->objectFlags &= static_cast<std::uint8_t>(~LObject::FLAG_DEAD);
    resetCollisionWorld();
}

} // namespace
