// The shot and effect kinds of characters 15 and 13 spawned alone through the real factories on a
// stage from -10 to 10: the level shift of Mavik's flying shots, the fire shot's last hit, their
// limits, the set shots' lone body box and the computer opponent's view of them, the scattering
// shuriken's flight and its sticking variant, and the EX stop's drifting fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/shader_tables.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/model_node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_manager.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/mavik_yessa.h"
#include "tests/characters/unit_kinds_fixture.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tests/support/recorded_graphics.h"

namespace mavik_yessa_shot_tests {
namespace {

class MavikYessaShots : public UnitKindsTest {
protected:
    MavikYessaShots() : UnitKindsTest(&mavikYessaFillShotSpawners, &mavikYessaFillEffectSpawners) {}

    // A request with one box of half extents (0.2, 0.2, 0.05) at (-0.6, -0.2), as Mavik's records
    // author them.
    static ShotSpawnRequest request(std::int32_t id, Vec3 at, std::int32_t level = 0,
                                    std::int32_t slot = 0) {
        ShotSpawnRequest r;
        r.shotId = id;
        r.position = at;
        r.boxCount = 1;
        r.boxes[0] = FrameBox{{-0.6f, -0.2f, 0.0f}, {0.2f, 0.2f, 0.05f}};
        r.spawnerParam = level;
        r.spawnerParam2 = slot;
        r.speed = 0.0f;
        r.maxSpeed = 0.0f;
        return r;
    }
    LShot* spawn(const ShotSpawnRequest& r) { return shotOf(spawnShot(&r)); }
    static std::vector<HitBoxRecord> attacksOf(const LShot* shot) {
        std::vector<HitBoxRecord> out;
        std::int32_t count = 0;
        const HitBoxRecord* records = currentAttackRecords(count);
        for (std::int32_t i = 0; i < count; ++i)
            if (shot && records[i].owner == shot->handle)
                out.push_back(records[i]);
        return out;
    }
    static std::vector<BodyBoxRecord> bodiesOf(const LShot* shot) {
        std::vector<BodyBoxRecord> out;
        const CollisionWorld& world = collisionWorld();
        for (std::int32_t i = 0; i < world.hurtCount; ++i)
            if (shot && world.hurtRecords[i].owner == shot->handle)
                out.push_back(world.hurtRecords[i]);
        return out;
    }
    void updateOnce() {
        resetCollisionWorld();
        objects().update();
        objects().postUpdate();
    }
    void updateOnly() {
        resetCollisionWorld();
        objects().update();
    }
    static bool running(const LShot* shot) {
        return shot && shot->lifeState != LObject::LIFE_FINISHED &&
               shot->lifeState != LObject::LIFE_ENDING && !shot->isDead();
    }
};

// What each of the six ids of Mavik installs, and the words it keeps.
TEST_F(MavikYessaShots, EachMavikIdInstallsItsKindAndKeepsLevelAndLaunchSlot) {
    struct Row {
        std::int32_t id;
        ShotCallback move, registration, end;
        std::uint8_t cpuIgnores;
    };
    const Row rows[] = {
        {70, &mavikSetMove, &registerBodyBoxOnly, &shotEndWithEffectFlat, 0},
        {71, &mavikSetMove, &registerBodyBoxOnly, &shotEndWithEffectFlat, 0},
        {72, &mavikFireMove, nullptr, &shotEndWithEffect, 0},
        {73, &mavikSetMove, &registerBodyBoxOnly, &shotEndWithEffect, 1},
        {74, &mavikSetMove, &registerBodyBoxOnly, &shotEndWithEffect, 1},
        {75, &mavikDarkMove, nullptr, &shotEndWithEffect, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // The low 16 bits of the level and of the slot are kept.
        LShot* shot = spawn(request(row.id, Vec3{0.0f, 1.0f, 0.0f}, 0x10000 + 3, 0x20000 + 6));
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->onMove, row.move);
        EXPECT_EQ(shot->onRegisterBoxes, row.registration);
        EXPECT_EQ(shot->onContact, &hitCountDownRelay);
        EXPECT_EQ(shot->onEnd, row.end);
        EXPECT_EQ(shot->cpuIgnores, row.cpuIgnores);
        EXPECT_EQ(shot->spawnerValue16(MAVIK_SHOT_LEVEL_VALUE), 3);
        EXPECT_EQ(shot->spawnerValue16(MAVIK_SHOT_LAUNCH_SLOT_VALUE), 6);
        objects().destroyAll();
    }
}

// The flying shots register from their seventh step; a level above 9 lowers every box by 0.3, one
// below -9 raises them, -9 to 9 leave them; the fire shot's last hit carries no reactions.
TEST_F(MavikYessaShots, TheLevelShiftsTheFlyingShotsBoxesBeyondNine) {
    for (const std::int32_t id : {72, 75}) {
        for (const std::int32_t level : {-10, -9, 0, 9, 10}) {
            SCOPED_TRACE(std::to_string(id) + " level " + std::to_string(level));
            ShotSpawnRequest r = request(id, Vec3{0.0f, 2.0f, 0.0f}, level);
            r.hits = 3;
            r.attack.groundReaction = 5;
            r.attack.airReaction = 6;
            LShot* shot = spawn(r);
            ASSERT_TRUE(shot);
            int firstRegistered = -1;
            for (int step = 0; step < 9; ++step) {
                updateOnly();
                if (firstRegistered < 0 && !attacksOf(shot).empty())
                    firstRegistered = step;
                objects().postUpdate();
            }
            EXPECT_EQ(firstRegistered, 7);
            updateOnly();
            const std::vector<HitBoxRecord> attacks = attacksOf(shot);
            const std::vector<BodyBoxRecord> bodies = bodiesOf(shot);
            ASSERT_EQ(attacks.size(), 1u);
            ASSERT_EQ(bodies.size(), 1u);
            const float shift = level > 9 ? -0.3f : level < -9 ? 0.3f : 0.0f;
            EXPECT_NEAR(attacks[0].centre.y, 2.0f - 0.2f + shift, 1e-5f);
            EXPECT_NEAR(bodies[0].centre.y, 2.0f - 0.2f + shift, 1e-5f);
            EXPECT_EQ(attacks[0].groundHitKind, 5);
            objects().destroyAll();
        }
    }
    // The last hit: the fire shot's reactions go in as 0, the dark shot's stay.
    for (const std::int32_t id : {72, 75}) {
        SCOPED_TRACE(id);
        ShotSpawnRequest r = request(id, Vec3{0.0f, 2.0f, 0.0f});
        r.hits = 1;
        r.attack.groundReaction = 5;
        r.attack.airReaction = 6;
        LShot* shot = spawn(r);
        for (int step = 0; step < 9; ++step)
            updateOnce();
        updateOnly();
        const std::vector<HitBoxRecord> attacks = attacksOf(shot);
        ASSERT_EQ(attacks.size(), 1u);
        EXPECT_EQ(attacks[0].groundHitKind, id == 72 ? 0 : 5);
        EXPECT_EQ(attacks[0].airHitKind, id == 72 ? 0 : 6);
        objects().destroyAll();
    }
}

// Every Mavik kind ends once 600 steps old, and on the step it reaches the ground line.
TEST_F(MavikYessaShots, MavikKindsEndAtSixHundredStepsAndAtTheGround) {
    for (const std::int32_t id : {70, 72, 73, 75}) {
        SCOPED_TRACE(id);
        LShot* shot = spawn(request(id, Vec3{0.0f, 1.0f, 0.0f}));
        ASSERT_TRUE(shot);
        int ended = -1;
        for (int step = 0; step < 700 && ended < 0; ++step) {
            updateOnce();
            if (!running(shot))
                ended = step;
        }
        EXPECT_EQ(ended, FLIGHT_LONGEST_LIFE);
        objects().destroyAll();

        ShotSpawnRequest falling = request(id, Vec3{0.0f, 0.35f, 0.0f});
        falling.angle = -90.0f;
        falling.speed = falling.maxSpeed = 0.1f;
        LShot* low = spawn(falling);
        ASSERT_TRUE(low);
        ended = -1;
        for (int step = 0; step < 20 && ended < 0; ++step) {
            updateOnce();
            if (!running(low))
                ended = step;
        }
        // 0.35 falls to 0.25, 0.15, 0.05 and then below 0 on the fourth update.
        EXPECT_EQ(ended, 3);
        objects().destroyAll();
    }
}

// The sets register one body box at the shot (half height twice box 0's, divided by 1.5 at level
// 0), marked as a shot's body, and no attack box; a dark set is hidden from the computer
// opponent's incoming-shot test, a fire set is not.
TEST_F(MavikYessaShots, TheSetsRegisterOneBodyBoxAndOnlyTheFireSetIsSeenComing) {
    for (const std::int32_t id : {70, 71, 73, 74}) {
        for (const std::int32_t level : {0, 1}) {
            SCOPED_TRACE(std::to_string(id) + " level " + std::to_string(level));
            LCharacter* cpu = makeFighter(1, true);
            cpu->position = Vec3{1.5f, 0.0f, 0.0f};
            ShotSpawnRequest r = request(id, Vec3{0.0f, 1.0f, 0.0f}, level);
            r.hits = 0;
            LShot* shot = spawn(r);
            ASSERT_TRUE(shot);
            shot->team = 1;
            updateOnly();
            EXPECT_TRUE(attacksOf(shot).empty());
            const std::vector<BodyBoxRecord> bodies = bodiesOf(shot);
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_NEAR(bodies[0].centre.x, 0.0f, 1e-6f);
            EXPECT_NEAR(bodies[0].centre.y, 1.0f, 1e-6f);
            EXPECT_NEAR(bodies[0].halfExtents.x, 0.2f, 1e-6f);
            EXPECT_NEAR(bodies[0].halfExtents.y, level == 0 ? 0.4f / 1.5f : 0.4f, 1e-6f);
            EXPECT_NE(bodies[0].flags & BODY_BOX_SHOT, 0);
            const bool dark = id >= 73;
            EXPECT_EQ(objects().findIncomingShot(cpu, cpu->team, 10.0f, 0.0f), !dark);
            objects().destroyAll();
        }
    }
}

// Variant 0 flies to the end of its range, or beyond the stage bounds; once its hit is spent it
// flies on with no attack.
TEST_F(MavikYessaShots, TheShurikenFliesItsRangeOrToTheBoundsAndGoesHarmless) {
    SpawnRecorder spawns;
    ShotSpawnRequest r = request(64, Vec3{0.0f, 1.0f, 0.0f});
    r.speed = r.maxSpeed = 0.25f;
    r.range = 1.0f;
    LShot* shot = spawn(r);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->onMove, &happoSyurikenMove);
    EXPECT_EQ(shot->onContact, &hitCountDownKeep);
    EXPECT_EQ(shot->sceneEffectId, HAPPO_SCENE_EFFECT);
    EXPECT_EQ(shot->launchEffectId, HAPPO_LAUNCH_EFFECT);
    EXPECT_NE(shot->endEffectId, HAPPO_STUCK_END_EFFECT);
    int ended = -1;
    for (int step = 0; step < 20 && ended < 0; ++step) {
        updateOnly();
        if (running(shot)) {
            EXPECT_FALSE(bodiesOf(shot).empty());
        } else {
            ended = step;
        }
        objects().postUpdate();
    }
    EXPECT_EQ(ended, 3); // 1.0 of range at 0.25 a step
    objects().destroyAll();

    ShotSpawnRequest far = request(64, Vec3{9.0f, 1.0f, 0.0f});
    far.speed = far.maxSpeed = 0.5f;
    far.range = 100.0f;
    LShot* edge = spawn(far);
    ended = -1;
    for (int step = 0; step < 20 && ended < 0; ++step) {
        updateOnce();
        if (!running(edge))
            ended = step;
    }
    // Beyond 10 + 2.5: at 12.5 still in, at 13.0 out.
    EXPECT_EQ(ended, 7);
    objects().destroyAll();

    ShotSpawnRequest spent = request(64, Vec3{0.0f, 1.0f, 0.0f});
    spent.speed = spent.maxSpeed = 0.1f;
    LShot* harmless = spawn(spent);
    updateOnce();
    harmless->guardedTarget = harmless->handle;
    harmless->onContact(harmless);
    updateOnly();
    EXPECT_TRUE(running(harmless));
    EXPECT_TRUE(attacksOf(harmless).empty());
}

// Variant 1 sticks 0.2 above the ground: effect 197 under it fading over 60 steps, its end effect
// 195 there, and the shot ends in that step.
TEST_F(MavikYessaShots, TheStickingShurikenStopsAtPointTwoWithItsTwoEffects) {
    SpawnRecorder spawns;
    ShotSpawnRequest r = request(64, Vec3{1.0f, 0.55f, 0.0f});
    r.spawnerParam = 1;
    r.angle = -90.0f;
    r.speed = r.maxSpeed = 0.1f;
    LShot* shot = spawn(r);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->endEffectId, HAPPO_STUCK_END_EFFECT);
    int ended = -1;
    for (int step = 0; step < 20 && ended < 0; ++step) {
        spawns.clear();
        updateOnce();
        if (!running(shot))
            ended = step;
    }
    // 0.55 to 0.45, 0.35, 0.25, then 0.15: stuck on the fourth update.
    ASSERT_EQ(ended, 3);
    EXPECT_NEAR(shot->position.y, HAPPO_STICK_HEIGHT, 1e-6f);
    std::vector<std::int32_t> ids;
    for (const RecordedSpawn& s : spawns.spawns())
        if (s.call != SpawnCall::SHOT)
            ids.push_back(s.id);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], HAPPO_STUCK_GROUND_EFFECT);
    EXPECT_EQ(ids[1], HAPPO_STUCK_END_EFFECT);
    const RecordedSpawn& ground = spawns.spawns()[0];
    EXPECT_EQ(ground.effect.position.y, 0.0f);
    LEffect* mark = LObject::asEffect(objectFromHandle(ground.handle));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->endMode, LEffect::END_MODE_FADING);
    EXPECT_EQ(mark->fadeLength, HAPPO_STUCK_FADE_FRAMES);
}

// A scene with a model whose root is a mesh node of a four-vertex mesh.
struct MeshScene {
    RRef<RSceneNode> scene;
    RRef<RMesh> mesh;
};
MeshScene meshScene() {
    MeshScene made;
    made.scene = RRef<RSceneNode>(new RSceneNode);
    made.mesh = RRef<RMesh>(new RMesh(4, 6));
    made.mesh->setVertexColors(1.0f, 1.0f, 1.0f, 1.0f, 0, 0);
    RRef<RMeshNode> meshNode(new RMeshNode);
    meshNode->setMesh(made.mesh);
    RRef<RModelNode> model(new RModelNode(meshNode));
    made.scene->addChild(model);
    return made;
}
float vertexAlpha(const RMesh& mesh, std::uint32_t vertex) {
    const VertexStorage& s = mesh.vertexBuffer()->storage();
    float rgba[4] = {};
    std::memcpy(rgba, s.attribute(USAGE_COLOR) + vertex * s.stride(USAGE_COLOR), sizeof rgba);
    return rgba[3];
}

// Effect 195 spawned by a shot drifts with that shot's x and y velocity while it fades over 60
// steps, its model's vertices lowered with it, and is gone when the count is spent.
TEST_F(MavikYessaShots, TheExStopDriftsWithItsShotWhileItFades) {
    GlRecorder recorder;
    RecordedGraphics graphics(RecordedGraphics::Shaders::BUILD);
    ShotSpawnRequest r = request(64, Vec3{0.0f, 1.0f, 0.0f});
    LShot* owner = spawn(r);
    ASSERT_TRUE(owner);
    owner->velocity = Vec3{0.05f, -0.02f, 0.3f};
    EffectSpawnRequest e;
    e.effectId = 195;
    e.ownerHandle = owner->handle;
    e.position = Vec3{1.0f, 1.0f, 0.0f};
    LEffect* stop = LObject::asEffect(objectFromHandle(spawnEffect(e)));
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->onMove, &exStopBehaviour);
    EXPECT_EQ(stop->velocity.x, 0.05f);
    EXPECT_EQ(stop->velocity.y, -0.02f);
    EXPECT_EQ(stop->velocity.z, 0.0f);
    EXPECT_EQ(stop->endMode, LEffect::END_MODE_FADING);
    const MeshScene scene = meshScene();
    stop->attachedScene = scene.scene;
    stop->fadeCount = EX_STOP_FADE_FRAMES;
    stop->position = Vec3{1.0f, 1.0f, 0.0f};
    std::vector<float> alphas;
    int gone = -1;
    for (int step = 1; step <= 70 && gone < 0; ++step) {
        exStopBehaviour(stop);
        alphas.push_back(vertexAlpha(*scene.mesh, 1));
        EXPECT_NEAR(stop->position.x, 1.0f + 0.05f * static_cast<float>(step), 1e-4f);
        if (stop->lifeState == LObject::LIFE_FINISHED)
            gone = step;
    }
    EXPECT_EQ(gone, EX_STOP_FADE_FRAMES);
    ASSERT_FALSE(alphas.empty());
    EXPECT_FLOAT_EQ(alphas.front(), 1.0f);
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f / EX_STOP_FADE_FRAMES);
    // The scene's mesh goes while the recorded graphics still stand.
    objects().destroyAll();
}

} // namespace
} // namespace mavik_yessa_shot_tests
