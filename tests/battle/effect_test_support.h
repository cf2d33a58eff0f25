// What the effect tests share: the application entries the factory reads replaced by fakes (a
// scene root of the test's own, a camera projection by formula, a sprite sheet of digits), an
// effect loader whose entries are built or left empty by hand, and stepping the manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_emitter_node.h"
#include "engine/scene/scene_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_loader.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/ui/anime_data.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/grid_sheet.h"

// Rows 0 to 2 of 32 x 48 cells on texture 0 (a texture without pixels): cell n of row r at
// (32 n, 48 r).
struct EffectDigitSheet {
    static constexpr std::int32_t CELL_WIDTH = 32;
    static constexpr std::int32_t CELL_HEIGHT = 48;

    static RRef<LAnimeData> make(std::int32_t cellsPerRow) {
        return makeGridSheet(3, cellsPerRow, CELL_WIDTH, CELL_HEIGHT, RRef<RTexture>(new RTexture));
    }
};

// Replaces the scene root, the projection and the UI sheets while it lives; the other entries
// stay the application's. The projection puts world (x, y, z) at layout pixel
// (640 + 100 x, 360 - 100 y) with depth 0.25.
class EffectAppOverrides {
public:
    static inline RRef<RNode> sceneRoot;
    static inline RRef<LAnimeData> digitSheet; // UI sheet 6
    static inline RRef<LAnimeData> testSheet;  // UI sheet 13; null: none

    EffectAppOverrides() : m_saved(battleAppAccess()) {
        sceneRoot = RRef<RNode>(new RNode);
        digitSheet = EffectDigitSheet::make(10);
        testSheet = nullptr;
        BattleAppAccess access = m_saved;
        access.battleSceneRoot = [] { return sceneRoot; };
        access.worldToScreen = [](const Vec3& p) {
            return Vec3{640.0f + 100.0f * p.x, 360.0f - 100.0f * p.y, 0.25f};
        };
        access.uiAnimeData = [](std::int32_t id) -> RRef<LAnimeData> {
            if (id == 6)
                return digitSheet;
            if (id == 13)
                return testSheet;
            return nullptr;
        };
        setBattleAppAccess(access);
    }
    ~EffectAppOverrides() {
        setBattleAppAccess(m_saved);
        sceneRoot = nullptr;
        digitSheet = nullptr;
        testSheet = nullptr;
        // Textures keep themselves for a deferred release: the sheets' go now, while the
        // heaps they came from still exist (the effects holding them must be gone already).
        releaseAllUnusedTextures();
    }
    EffectAppOverrides(const EffectAppOverrides&) = delete;
    EffectAppOverrides& operator=(const EffectAppOverrides&) = delete;

private:
    BattleAppAccess m_saved;
};

// A scene for the effect id's loader entry: one particle emitter, listed, so that the fade's
// colour writes can be seen on the clones.
inline void buildEffectScene(EffectLoader& loader, int effectId) {
    RRef<RSceneNode> scene(new RSceneNode);
    RRef<RParticleEmitterNode> emitter(new RParticleEmitterNode);
    ASSERT_TRUE(scene && emitter);
    scene->addChild(RRef<RNode>(emitter.get()));
    const RSceneNode::NamedNode nodes[] = {{RRef<RNode>(emitter.get()), u"spark"}};
    ASSERT_TRUE(scene->buildNodeIndex(nodes));
    loader.entry(effectId).scene = RRef<RNode>(scene.get());
}

// The first listed emitter of an effect's scene; null without one.
inline RRef<RNode> effectSceneEmitter(const LEffect& effect) {
    if (!effect.attachedScene || effect.attachedScene->nodeList().empty())
        return nullptr;
    return effect.attachedScene->nodeList()[0].lock();
}

inline LEffect* effectOf(std::uint32_t handle) {
    return LObject::asEffect(objectFromHandle(handle));
}

// Every live effect in list order.
inline std::vector<LEffect*> listedEffects(const ObjectManager& manager) {
    std::vector<LEffect*> found;
    for (const std::uint32_t handle : manager.objectList)
        if (LEffect* effect = effectOf(handle))
            found.push_back(effect);
    return found;
}

class EffectTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        m_overrides.emplace();
        m_loader = battle().app().effectLoader();
        ASSERT_TRUE(m_loader);
    }
    void TearDown() override {
        // The popups' layers hold the sheet's texture: they go first.
        objects().destroyAll();
        m_loader.reset();
        m_overrides.reset();
        BattleTest::TearDown();
    }

    EffectLoader& loader() { return *m_loader; }
    // One logic step of the manager: its phases, then the post-update (sync, removal).
    void step() {
        objects().update();
        objects().postUpdate();
    }
    // A fighter of the table, in the given action, at the position.
    LCharacter* makeFighter(std::uint16_t action, const Vec3& at) {
        const std::uint32_t handle =
            objects().create(OBJTYPE_CHARACTER, "fighter", nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        EXPECT_TRUE(fighter);
        if (fighter) {
            fighter->actionId = action;
            fighter->position = at;
        }
        return fighter;
    }

private:
    std::optional<EffectAppOverrides> m_overrides;
    RRef<EffectLoader> m_loader;
};
