// What the shot tests share: the application entries the shots read replaced by fakes (a scene
// root of the test's own, a fixed battle camera, the side colours), a spawner table that each
// test starts empty, fighters and shots made through the real object manager, and stepping.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/scene/camera_node.h"
#include "engine/scene/node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"
#include "tests/support/battle/battle_app_fixture.h"

// The battle camera of the shot tests: perspective, the default field of view (pi / 6), its
// eye at (0, 2, 10) looking at (0, 2, 0); on z = 0 the logical view then spans
// x = +-10 tan(pi / 12) 1280 / 720.
inline float shotTestViewHalfWidth() {
    return 10.0f * 0.26794919f * (1280.0f / 720.0f);
}

// Replaces the scene root, the middle world's camera and the side colours while it lives.
class ShotAppOverrides {
public:
    static inline RRef<RNode> sceneRoot;
    static inline RRef<RCameraNode> camera;
    static inline std::int32_t sideColours[2] = {0, 0};

    ShotAppOverrides() : m_saved(battleAppAccess()) {
        sceneRoot = RRef<RNode>(new RNode);
        camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        camera->setPosition(Vec3{0.0f, 2.0f, 10.0f});
        camera->setTargetPoint(Vec3{0.0f, 2.0f, 0.0f});
        sideColours[0] = sideColours[1] = 0;
        BattleAppAccess access = m_saved;
        access.battleSceneRoot = [] { return sceneRoot; };
        access.middleWorldCamera = [] { return camera; };
        access.sideFirstColour = [](std::int32_t side) { return sideColours[side]; };
        setBattleAppAccess(access);
    }
    ~ShotAppOverrides() {
        setBattleAppAccess(m_saved);
        sceneRoot = nullptr;
        camera = nullptr;
    }
    ShotAppOverrides(const ShotAppOverrides&) = delete;
    ShotAppOverrides& operator=(const ShotAppOverrides&) = delete;

private:
    BattleAppAccess m_saved;
};

inline LShot* shotOf(std::uint32_t handle) {
    return LObject::asShot(objectFromHandle(handle));
}

class ShotTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        m_overrides.emplace();
        m_savedSpawners = shotSpawners();
        setShotSpawners(ShotSpawnerTable{});
        resetCollisionWorld();
    }
    void TearDown() override {
        setShotSpawners(m_savedSpawners);
        resetCollisionWorld();
        m_overrides.reset();
        BattleTest::TearDown();
    }

    // A fighter of a side, facing left or right, with its team numbers set to the side.
    LCharacter* makeFighter(std::uint8_t side, bool facingLeft) {
        const std::uint32_t handle =
            objects().create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        EXPECT_NE(fighter, nullptr);
        if (fighter) {
            fighter->side = side;
            fighter->team = static_cast<std::int16_t>(side + 1);
            fighter->spawnTeam = static_cast<std::int16_t>(side + 1);
            fighter->facingFlags = facingLeft ? LCharacter::FACING_LEFT : 0;
        }
        return fighter;
    }
    // A bare shot with the update as its phase 8 callback, initialised from the request.
    LShot* makeShot(const ShotSpawnRequest& request, ShotCallback mover = nullptr) {
        const std::uint32_t handle = objects().create(OBJTYPE_SHOT, "shot", &LShot::update, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr);
        LShot* shot = shotOf(handle);
        EXPECT_NE(shot, nullptr);
        if (shot) {
            LShot::init(shot, request);
            shot->position = request.position;
            shot->onMove = mover;
        }
        return shot;
    }
    // One logic step as the battle mode runs it.
    void step() {
        objects().update();
        runCollisionPass();
        objects().postUpdate();
    }

private:
    std::optional<ShotAppOverrides> m_overrides;
    ShotSpawnerTable m_savedSpawners;
};
