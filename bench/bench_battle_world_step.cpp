// One battle logic step of the world (ObjectManager::update, BGStageManager::update,
// runCollisionPass, ObjectManager::postUpdate, EventCamera::update), each call timed on its own
// in the same run, in a headless battle of computer-driven fighters over the generated content.
//
// Worst case: characters 9 (with its follower, character 22) and 5 against 10 and 12, every
// fighter's box data rewritten so that each key of every motion holds 16 boxes in each of the
// hurt, guard, push and throw-hurt groups and, where the motion attacks, 16 attack boxes; 40
// shots of 4 boxes; about 250 effects, among them the digits of 20 four-digit damage popups (a
// 20-hit combo). The hurt registry then holds 240 of its 256 records (16 per fighter, 4 per
// shot) and the attack registry the shots' 160 and 16 more for each fighter in an attack.
// Typical: 5 and 8 against 10 and 12 with their own boxes, 5 shots, 30 effects.
// Roster: the units' own heaviest kinds at once, made by their real spawners with their own
// boxes: characters 12 and 7 against 15 and 9 (with her companion), character 12's air laser
// (shot 67, forty boxes), character 5's maelstrom (shot 26, its vortex and rain of ten arrows),
// character 15's four set shots (70, 73) and eight flying shots (72, 75), character 9's falling
// sweets (shots 51 to 56), character 7 raised to level 4 with its aura, a super freeze every
// hundred steps and the slow motion a super asks for every step.
//
// Both run with the hit-stop step battles use (counted) and with the walk it replaces.
// Between steps, outside the timing, the load is topped up (shots, popups and effects that
// ended are replaced) and every fighter's hit points are refilled so that no knock-out ends
// the fight. The time per iteration is the sum of the five calls; the counters give each call
// in microseconds, pct_of_step the share of the 16,683.33 us logic step, and the load the step
// ran with (listed objects, shots, effects, popup digits, and each registry's records as the
// collision pass found them, the attack registry's peak beside its mean), and p99_step_us the
// 99th percentile of the step. Goal: the worst case under 2 ms (12 % of the step) on one core.
// Runs from the project root after a build (bench_headless_battle.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_headless_battle.h"
#include "engine/app/app_base.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/collision_world.h"
#include "game/battle/damage_popup.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/characters/dorn/dorn.h"
#include "game/devtools/battle_runner.h"
#include "tools/content/fighter_content.h"
#include "tools/content/fighter_manifest.h"
#include "tools/writers/fighter_fixture_writer.h"
#include "tools/writers/rbox_writer.h"

namespace {

// The fighters are created in step 2; the rest of the lead-in lets them stand and face.
constexpr int WORLD_STEP_LEAD_IN = 12;
constexpr int WORLD_STEP_WORST_ITERATIONS = 3000;
constexpr int WORLD_STEP_TYPICAL_ITERATIONS = 6000;
// Box groups 0 to 4: attack, hurt, guard, push, throw-hurt.
constexpr int WORLD_STEP_COLLISION_GROUPS = 5;
// The digits of a popup of four-digit damage.
constexpr int WORLD_STEP_POPUP_DIGITS = 4;
// Stand-in shots of the characters built so far (Oswen's arrow, Harvo's pistol, Vaskor's
// roar, Tobrel's laser): plain movers that keep the request's boxes.
constexpr std::int32_t WORLD_STEP_SHOT_IDS[] = {20, 60, 65, 68};
// The lowest of the shots' five flight heights, and the contacts a shot survives.
constexpr float WORLD_STEP_SHOT_LOWEST = 2.4f;
constexpr std::int32_t WORLD_STEP_SHOT_HITS = 100;
// The hit sparks of the three strengths of each box kind.
constexpr std::int32_t WORLD_STEP_SPARK_FIRST = 1;
constexpr std::int32_t WORLD_STEP_SPARK_COUNT = 12;

// The roster case's kinds: the shot id, how many are kept in play and which side's main owns
// them.
struct WorldStepKind {
    std::int32_t shotId;
    int count;
    int ownerSide;
};
constexpr WorldStepKind ROSTER_KINDS[] = {
    {67, 1, 0}, {26, 1, 0}, {70, 2, 1}, {73, 2, 1}, {72, 4, 1}, {75, 4, 1},
    {51, 1, 1}, {52, 1, 1}, {53, 1, 1}, {54, 1, 1}, {55, 1, 1}, {56, 1, 1},
};
constexpr int ROSTER_DORN_LEVEL = 4;
// A super's freeze stops the world for its frames, so one comes every hundred steps (a step
// under it costs less than one without); the slow motion a super asks for, every step.
constexpr std::int32_t ROSTER_FREEZE_FRAMES = 2;
constexpr std::uint32_t ROSTER_FREEZE_EVERY = 100;
constexpr float ROSTER_SLOW_SCALE = 0.5f;

struct WorldStepLoad {
    std::string script;
    bool fullBoxes;      // every fighter's box groups filled to 16 boxes
    int shots;           // live shots kept in play
    int shotBoxes;       // attack and body boxes of each shot
    int effects;         // effects kept in play, popup digits included
    int popups;          // four-digit damage popups kept in play
    bool roster = false; // the roster case's own kinds, freezes and slow motion
};

std::string worldStepScript(const char* sides) {
    return std::string("seed 77\nstage 1\n") + sides + "steps " +
           std::to_string(WORLD_STEP_LEAD_IN) + "\n";
}

const WorldStepLoad WORST_LOAD = {
    worldStepScript("main 0 9\npartner 0 5 colour 1\nmain 1 10\npartner 1 12 colour 2\n"),
    true,
    40,
    4,
    250,
    20};
const WorldStepLoad ROSTER_LOAD = {
    worldStepScript("main 0 12\npartner 0 7 colour 1\nmain 1 15\npartner 1 9 colour 2\n"),
    false,
    0,
    0,
    60,
    4,
    true};
const WorldStepLoad TYPICAL_LOAD = {
    worldStepScript("main 0 5\npartner 0 8 colour 1\nmain 1 10\npartner 1 12 colour 2\n"),
    false,
    5,
    1,
    30,
    2};

// A box of the body in the asset's size, for groups a key leaves empty.
FixtureBox worldStepBodyBox(const CharacterAssetRecord& row) {
    FixtureBox box;
    box.centre = Vec3{0.0f, row.height / 2.0f, 0.0f};
    box.halfExtents = Vec3{row.width / 2.0f, row.height / 2.0f, 0.0f};
    return box;
}

// The group filled to 16 boxes from the ones it has (or the template when it has none), each
// copy shifted a little so that no two coincide.
void worldStepFillGroup(std::vector<FixtureBox>& group, const FixtureBox& fallback) {
    const std::vector<FixtureBox> own = group.empty() ? std::vector<FixtureBox>{fallback} : group;
    group.resize(FRAME_BOX_CAPACITY);
    for (std::size_t i = 0; i < group.size(); ++i) {
        group[i] = own[i % own.size()];
        group[i].centre.y += 0.02f * static_cast<float>(i / own.size());
    }
}

// The asset's generated box data with every key's collision groups at 16 boxes (the attack
// group only where the key attacks). Null, with the reason, when the generator's own box data
// for the asset is not the data the fighter plays (the content tree is stale).
RRef<RMemBlock> worldStepFullBoxData(std::int32_t assetId, const VOXA_RRboxLoader& loaded,
                                     std::string& error) {
    const CharacterAssetRecord* row = characterAssetRecord(assetId);
    if (!row) {
        error = "character asset " + std::to_string(assetId) + " has no asset record";
        return nullptr;
    }
    FighterFixtureDesc desc =
        fighterFixtureOf(fighterManifestOf(assetId), *row, fighterColours(assetId, 0));
    const RRef<RMemBlock> generated = encodeRbox(fighterFixtureRboxDesc(desc));
    if (!generated || generated->size() != loaded.dataSize() ||
        std::memcmp(generated->data(), loaded.data(), loaded.dataSize()) != 0) {
        error = "character asset " + std::to_string(assetId) +
                ": the loaded box data is not what the content generator writes; rebuild the "
                "content";
        return nullptr;
    }
    const FixtureBox body = worldStepBodyBox(*row);
    for (FixtureMotion& motion : desc.motions) {
        if (motion.boxKeys.empty())
            motion.boxKeys.push_back(FixtureBoxKey{});
        for (FixtureBoxKey& key : motion.boxKeys) {
            const std::vector<FixtureBox>& hurt = key.groups[BOX_GROUP_HURT];
            const FixtureBox fallback = hurt.empty() ? body : hurt.front();
            for (int group = 0; group < WORLD_STEP_COLLISION_GROUPS; ++group) {
                std::vector<FixtureBox>& boxes = key.groups[static_cast<std::size_t>(group)];
                if (group != BOX_GROUP_ATTACK || !boxes.empty())
                    worldStepFillGroup(boxes, fallback);
            }
        }
    }
    RRef<RMemBlock> full = encodeRbox(fighterFixtureRboxDesc(desc));
    if (!full)
        error = "the full box data of character asset " + std::to_string(assetId) +
                " cannot be encoded";
    return full;
}

// What the listed objects are at the moment.
struct WorldStepCensus {
    int listed = 0;
    int shots = 0;
    int effects = 0;
    int popupDigits = 0;
    std::vector<LCharacter*> fighters;
};

WorldStepCensus worldStepCensus(const ObjectManager& objects) {
    WorldStepCensus census;
    for (const std::uint32_t handle : objects.objectList) {
        LObject* object = objectFromHandle(handle);
        if (!object || object->isDead())
            continue;
        ++census.listed;
        if (LCharacter* fighter = LObject::asCharacter(object)) {
            census.fighters.push_back(fighter);
        } else if (LObject::asShot(object)) {
            ++census.shots;
        } else if (const LEffect* effect = LObject::asEffect(object)) {
            ++census.effects;
            if (effect->onMove == &damagePopupAnimate)
                ++census.popupDigits;
        }
    }
    return census;
}

// Sums over the measured steps: the five calls in seconds, the registries' records and the
// census; and the most attack records any step registered.
struct WorldStepTimes {
    double calls[5] = {};
    double registries[WORLD_STEP_COLLISION_GROUPS] = {};
    std::int32_t attackPeak = 0;
    double listed = 0.0, shots = 0.0, effects = 0.0, popupDigits = 0.0;
};

class WorldStepBench {
public:
    WorldStepBench(GameApp& app, const WorldStepLoad& load) : m_app(app), m_load(load) {}

    bool start(const BattleScript& script, HitStopStepping stepping, std::string& error) {
        const auto computerDriven = [](GameApp& app) {
            const RRef<GameStatManager> state = app.gameStatManager();
            for (int side = 0; side < 2; ++side)
                state->entry(side).controlKind =
                    static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER);
        };
        if (!startBenchBattle(m_app, script, m_runner, WORLD_STEP_LEAD_IN, error, computerDriven))
            return false;
        m_objects = battleObjectManager();
        m_stage = battleBgStageManager();
        m_camera = battleEventCamera();
        if (!m_objects) {
            error = "the battle has no object manager";
            return false;
        }
        m_objects->setHitStopStepping(stepping);
        const WorldStepCensus census = worldStepCensus(*m_objects);
        for (LCharacter* fighter : census.fighters) {
            if (fighter->controlMode == LCharacter::CONTROL_DEVICE) {
                error =
                    "fighter " + std::to_string(fighter->characterId()) + " is not computer-driven";
                return false;
            }
        }
        if (m_load.roster)
            for (LCharacter* fighter : census.fighters)
                if (fighter->characterId() == 7)
                    for (int level = 0; level < ROSTER_DORN_LEVEL; ++level)
                        dornRaisePowerLevel(*fighter);
        if (m_load.fullBoxes) {
            for (LCharacter* fighter : census.fighters) {
                const RRef<VOXA_RRboxLoader>& box = fighter->frameDataPlayer.boxData();
                if (!box || !box->hasData()) {
                    error =
                        "fighter " + std::to_string(fighter->characterId()) + " has no box data";
                    return false;
                }
                const RRef<RMemBlock> full =
                    worldStepFullBoxData(fighter->characterId(), *box, error);
                if (!full)
                    return false;
                if (!box->adoptData(full)) {
                    error = "fighter " + std::to_string(fighter->characterId()) +
                            " does not take the full box data";
                    return false;
                }
            }
        }
        return true;
    }

    // Outside the timing: the load back to its targets and the fighters' hit points full.
    WorldStepCensus topUp() {
        WorldStepCensus census = worldStepCensus(*m_objects);
        for (LCharacter* fighter : census.fighters)
            LCharacter::setHp(*fighter, fighter->hpMax);
        const LCharacter* mains[2] = {m_runner->fighter(0, true), m_runner->fighter(1, true)};
        for (; census.shots < m_load.shots; ++census.shots)
            spawnLoadShot(mains[m_spawned % 2]);
        if (m_load.roster)
            topUpRosterKinds(mains);
        while (census.popupDigits < m_load.popups * WORLD_STEP_POPUP_DIGITS) {
            const LCharacter* target = mains[m_spawned % 2];
            spawnDamageEffect(0, target ? target->position : Vec3{},
                              1000 + static_cast<std::int32_t>(m_spawned * 337 % 9000), 0);
            ++m_spawned;
            census.popupDigits += WORLD_STEP_POPUP_DIGITS;
            census.effects += WORLD_STEP_POPUP_DIGITS;
        }
        for (; census.effects < m_load.effects; ++census.effects) {
            const LCharacter* at = mains[m_spawned % 2];
            Vec3 position = at ? at->position : Vec3{};
            position.y += 0.1f * static_cast<float>(m_spawned % 16);
            spawnEffectAt(WORLD_STEP_SPARK_FIRST +
                              static_cast<std::int32_t>(m_spawned % WORLD_STEP_SPARK_COUNT),
                          0, 0, position, static_cast<std::uint8_t>(m_spawned % 2), 0, 0.0f);
            ++m_spawned;
        }
        census.listed = worldStepCensus(*m_objects).listed;
        return census;
    }

    // The five calls as stepBattleWorld makes them, each timed; answers the step's time.
    double step(WorldStepTimes& times) {
        using Clock = std::chrono::steady_clock;
        m_app.runCommandQueue();
        const Clock::time_point t0 = Clock::now();
        m_objects->update();
        const Clock::time_point t1 = Clock::now();
        if (m_stage)
            m_stage->update();
        const Clock::time_point t2 = Clock::now();
        const CollisionWorld& world = collisionWorld();
        const std::int32_t counts[WORLD_STEP_COLLISION_GROUPS] = {
            world.attackCounts[world.currentBuffer == 1 ? 1 : 0], world.hurtCount, world.guardCount,
            world.pushCount, world.throwHurtCount};
        const Clock::time_point t3 = Clock::now();
        runCollisionPass();
        const Clock::time_point t4 = Clock::now();
        m_objects->postUpdate();
        const Clock::time_point t5 = Clock::now();
        if (m_camera)
            m_camera->update();
        const Clock::time_point t6 = Clock::now();
        const std::chrono::duration<double> spans[5] = {t1 - t0, t2 - t1, t4 - t3, t5 - t4,
                                                        t6 - t5};
        double total = 0.0;
        for (int i = 0; i < 5; ++i) {
            times.calls[i] += spans[i].count();
            total += spans[i].count();
        }
        for (int i = 0; i < WORLD_STEP_COLLISION_GROUPS; ++i)
            times.registries[i] += counts[i];
        times.attackPeak = std::max(times.attackPeak, counts[0]);
        return total;
    }

private:
    // Each kind back to its count, spawned through its own spawner as its move spawns it (the
    // request's boxes and attack as the factory's defaults, the spawner's own on top); a super
    // freeze on a fighter in turn and the super's slow motion.
    void topUpRosterKinds(const LCharacter* const mains[2]) {
        for (const WorldStepKind& kind : ROSTER_KINDS) {
            int live = 0;
            for (const std::uint32_t handle : m_objects->objectList) {
                const LShot* shot = LObject::asShot(objectFromHandle(handle));
                live += shot && !shot->isDead() && shot->shotId == kind.shotId ? 1 : 0;
            }
            const LCharacter* owner = mains[kind.ownerSide];
            for (; live < kind.count; ++live) {
                const std::uint32_t k = m_spawned++;
                ShotSpawnRequest request;
                request.shotId = kind.shotId;
                request.ownerHandle = owner ? owner->handle : 0;
                request.facingLeft =
                    owner && (owner->facingFlags & LCharacter::FACING_LEFT) ? 1 : 0;
                request.position = Vec3{-3.0f + 0.5f * static_cast<float>(k % 12),
                                        1.0f + 0.4f * static_cast<float>(k % 6), 0.0f};
                request.speed = request.maxSpeed = 0.05f;
                spawnShot(&request);
            }
        }
        const WorldStepCensus census = worldStepCensus(*m_objects);
        if (!census.fighters.empty()) {
            LCharacter* super =
                census.fighters[m_topUps / ROSTER_FREEZE_EVERY % census.fighters.size()];
            if (m_topUps % ROSTER_FREEZE_EVERY == 0)
                super->startSuperFreeze(ROSTER_FREEZE_FRAMES);
            if (RunningBattleMode* mode = battleModeLink())
                mode->requestSlowMotion(super, ROSTER_FREEZE_FRAMES, ROSTER_SLOW_SCALE);
        }
        ++m_topUps;
    }

    void spawnLoadShot(const LCharacter* owner) {
        const std::uint32_t k = m_spawned++;
        ShotSpawnRequest request;
        request.shotId = WORLD_STEP_SHOT_IDS[k % std::size(WORLD_STEP_SHOT_IDS)];
        request.ownerHandle = owner ? owner->handle : 0;
        request.facingLeft = owner && (owner->facingFlags & LCharacter::FACING_LEFT) ? 1 : 0;
        // Above the fighters' heads, so that the fighters go on fighting each other, and
        // without the pause after a contact, so that every shot registers its boxes each step.
        request.position = Vec3{-4.0f + 0.4f * static_cast<float>(k % 20),
                                WORLD_STEP_SHOT_LOWEST + 0.3f * static_cast<float>(k % 5), 0.0f};
        request.speed = request.maxSpeed = 0.02f;
        request.hits = WORLD_STEP_SHOT_HITS;
        request.attack.hitStop = 0;
        request.boxCount = static_cast<std::uint16_t>(m_load.shotBoxes);
        for (int i = 0; i < m_load.shotBoxes; ++i) {
            FrameBox& box = request.boxes[i];
            box.centre[0] = 0.15f * static_cast<float>(i);
            box.centre[1] = 0.0f;
            box.halfExtents[0] = box.halfExtents[1] = 0.12f;
            box.halfExtents[2] = 0.0f;
        }
        spawnShot(&request);
    }

    GameApp& m_app;
    const WorldStepLoad& m_load;
    std::optional<BattleRunner> m_runner;
    RRef<ObjectManager> m_objects;
    RRef<BGStageManager> m_stage;
    RRef<EventCamera> m_camera;
    std::uint32_t m_spawned = 0;
    std::uint32_t m_topUps = 0;
};

void measureWorldSteps(benchmark::State& state, GameApp& app, const BattleScript& script,
                       const WorldStepLoad& load, HitStopStepping stepping) {
    WorldStepBench bench(app, load);
    std::string error;
    if (!bench.start(script, stepping, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    WorldStepTimes times;
    double stepShare = 0.0;
    std::vector<double> stepSeconds;
    stepSeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const WorldStepCensus census = bench.topUp();
        times.listed += census.listed;
        times.shots += census.shots;
        times.effects += census.effects;
        times.popupDigits += census.popupDigits;
        const double seconds = bench.step(times);
        stepShare += seconds * 1e6 / LOGIC_STEP_US * 100.0;
        stepSeconds.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    if (stepSeconds.empty())
        return;
    // The slow steps (a fighter's attack boxes meeting the full hurt registry) beside the mean;
    // a step the scheduler interrupted counts too, so this is an upper bound on a busy machine.
    const auto p99 =
        stepSeconds.begin() + static_cast<std::ptrdiff_t>(stepSeconds.size() * 99 / 100);
    std::nth_element(stepSeconds.begin(), p99, stepSeconds.end());
    state.counters["p99_step_us"] = *p99 * 1e6;
    const auto perStep = [](double sum) {
        return benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
    };
    static constexpr const char* CALL_NAMES[5] = {"update_us", "stage_us", "collision_us",
                                                  "post_update_us", "camera_us"};
    for (int i = 0; i < 5; ++i)
        state.counters[CALL_NAMES[i]] = perStep(times.calls[i] * 1e6);
    state.counters["pct_of_step"] = perStep(stepShare);
    static constexpr const char* REGISTRY_NAMES[WORLD_STEP_COLLISION_GROUPS] = {
        "attack_records", "hurt_records", "guard_records", "push_records", "throw_hurt_records"};
    for (int i = 0; i < WORLD_STEP_COLLISION_GROUPS; ++i)
        state.counters[REGISTRY_NAMES[i]] = perStep(times.registries[i]);
    state.counters["attack_records_peak"] = times.attackPeak;
    state.counters["listed"] = perStep(times.listed);
    state.counters["shots"] = perStep(times.shots);
    state.counters["effects"] = perStep(times.effects);
    state.counters["popup_digits"] = perStep(times.popupDigits);
}

void BM_BattleWorldStep(benchmark::State& state, const WorldStepLoad* load,
                        HitStopStepping stepping) {
    inHeadlessBattle(state, load->script,
                     [&](benchmark::State& s, GameApp& app, const BattleScript& script) {
                         measureWorldSteps(s, app, script, *load, stepping);
                     });
}

BENCHMARK_CAPTURE(BM_BattleWorldStep, worst_counted, &WORST_LOAD, HitStopStepping::COUNTED)
    ->Iterations(WORLD_STEP_WORST_ITERATIONS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattleWorldStep, worst_walking, &WORST_LOAD, HitStopStepping::WALKING)
    ->Iterations(WORLD_STEP_WORST_ITERATIONS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattleWorldStep, roster_counted, &ROSTER_LOAD, HitStopStepping::COUNTED)
    ->Iterations(WORLD_STEP_WORST_ITERATIONS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattleWorldStep, typical_counted, &TYPICAL_LOAD, HitStopStepping::COUNTED)
    ->Iterations(WORLD_STEP_TYPICAL_ITERATIONS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattleWorldStep, typical_walking, &TYPICAL_LOAD, HitStopStepping::WALKING)
    ->Iterations(WORLD_STEP_TYPICAL_ITERATIONS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
