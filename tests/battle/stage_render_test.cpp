// A generated stage scene under the back world, drawn by the world's pass while the battle
// camera follows two main fighters, read back: the stage's right edge lands where the camera's
// projection puts it, and moves the other way as the focus follows the fighters to the right.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/world_node.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/rani_loader.h"
#include "game/battle/stage_bounds.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/small_heaps.h"

namespace {

constexpr int STAGE_VIEW_WIDTH = 1280;
constexpr int STAGE_VIEW_HEIGHT = 720;
// The stage: a 4 x 2 checker quad at the origin, facing the camera.
constexpr float STAGE_QUAD_WIDTH = 4.0f;
constexpr float STAGE_QUAD_HEIGHT = 2.0f;

class StageRender : public ::testing::Test, protected OffscreenGraphics {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        ASSERT_NO_FATAL_FAILURE(start(STAGE_VIEW_WIDTH, STAGE_VIEW_HEIGHT));
        defaultNodes(*graphics);
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        clearObjectTable();
        setBattleModeLink(nullptr);
        app = std::make_unique<GameApp>(GameAppFactory::standard());
        app->createWorlds();
        app->createBattleSingletons();
        objects = app->objectManager();
        ASSERT_TRUE(objects);
        objects->resetForBattle();
        setStageBounds(1);
    }
    void TearDown() override {
        if (objects) {
            objects->destroyAll();
            objects.reset();
        }
        clearObjectTable();
        releaseNodeTree(scene);
        if (app) {
            app->releaseWorlds();
            app.reset();
        }
        stageBounds = StageBounds{};
        stageBoundsLoaded = false;
        stop();
        gl.close();
    }

    // The stage scene as the manager builds it: a scene root on draw layer 5 under the back
    // world's root.
    void buildStage() {
        RRef<RTexture> texture = createCheckerTexture(16, 8, 4, 0xFF00FF00u, 0xFFFF0000u);
        ASSERT_TRUE(texture);
        texture->setFilter(RTexture::FILTER_NEAREST);
        texture->upload();
        RRef<RMeshNode> quad(new RMeshNode);
        quad->setMesh(createQuadMesh(0, STAGE_QUAD_WIDTH, STAGE_QUAD_HEIGHT, 0.0f, 0.0f));
        quad->setTexture(texture);
        scene = RRef<RNode>(new RSceneNode);
        scene->addChild(RRef<RNode>(quad.get()));
        scene->setDrawLayerTree(BGStageManager::STAGE_DRAW_LAYER);
        app->world(FrameDrawPasses::BACK_WORLD)->addChild(scene);
    }

    LCharacter* addMain(float x) {
        const std::uint32_t handle = objects->create(OBJTYPE_CHARACTER, "f", nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr);
        LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
        EXPECT_NE(fighter, nullptr);
        if (fighter) {
            fighter->fighterKind = LCharacter::KIND_MAIN;
            fighter->position = Vec3{x, 0.0f, 0.0f};
            objects->registerPlayer(fighter);
        }
        return fighter;
    }

    // The back world drawn and read back; the rightmost lit column of the middle row.
    int drawnRightEdge() {
        const RRef<RWorldNode> back = app->world(FrameDrawPasses::BACK_WORLD);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        back->collect(1.0f / 60.0f);
        EXPECT_TRUE(back->draw());
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        std::vector<std::uint8_t> pixels(std::size_t{STAGE_VIEW_WIDTH} * STAGE_VIEW_HEIGHT * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, STAGE_VIEW_WIDTH, STAGE_VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        // The row where the quad's centre (y = 0) lands: below the middle, the target is higher.
        int right = -1;
        for (int row = 0; row < STAGE_VIEW_HEIGHT; ++row)
            for (int x = 0; x < STAGE_VIEW_WIDTH; ++x) {
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * STAGE_VIEW_WIDTH +
                                                 static_cast<std::size_t>(x)) *
                                                4];
                if ((p[0] | p[1] | p[2]) != 0 && x > right)
                    right = x;
            }
        return right;
    }

    // Where the camera's projection puts world x (at depth 0) on the screen.
    float projectedX(float worldX) const {
        const RRef<RCameraNode> camera = app->worldCamera(FrameDrawPasses::BACK_WORLD);
        const float distance = camera->position().z - camera->targetPoint().z;
        const float halfHeight = distance * std::tan(camera->fieldOfView() * camera->zoom() / 2);
        const float halfWidth = halfHeight * STAGE_VIEW_WIDTH / STAGE_VIEW_HEIGHT;
        return (1.0f + (worldX - camera->position().x) / halfWidth) * STAGE_VIEW_WIDTH / 2;
    }

    SmallHeaps heaps{48 << 20, 32 << 20};
    GlTestContext gl;
    std::unique_ptr<GameApp> app;
    RRef<ObjectManager> objects;
    RRef<RNode> scene;
    SavedPixelScale savedPixelScale;
};

TEST_F(StageRender, ThePictureShiftsAgainstTheFocus) {
    buildStage();
    LCharacter* left = addMain(-0.5f);
    LCharacter* right = addMain(0.5f);
    ASSERT_TRUE(left && right);
    const RRef<BGStageManager> stage = app->bgStageManager();
    const RRef<EventCamera> camera = app->eventCamera();
    camera->selectPreset(3);
    const auto step = [&](int count) {
        for (int i = 0; i < count; ++i) {
            stage->update();
            camera->update();
        }
    };
    step(60);
    ASSERT_NEAR(camera->focus.x, 0.0f, 1e-3f);
    const int centred = drawnRightEdge();
    EXPECT_NEAR(centred, projectedX(STAGE_QUAD_WIDTH / 2), 4.0f);

    // Both fighters run right; the focus follows a step behind.
    for (int i = 0; i < 40; ++i) {
        left->position.x += 0.05f;
        right->position.x += 0.05f;
        step(1);
    }
    step(80);
    ASSERT_NEAR(camera->focus.x, 2.0f, 1e-2f);
    const int followed = drawnRightEdge();
    EXPECT_NEAR(followed, projectedX(STAGE_QUAD_WIDTH / 2), 4.0f);
    EXPECT_LT(followed, centred - 300);
}

} // namespace
