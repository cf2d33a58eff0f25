// The fighter tests' application: the battle application with its real object manager, a file
// system over a temporary data root, a character asset cache reading the fixture writer's
// .rani and .rbox files through the real file thread, a scene root for the battle objects and
// a null graphics device; fighter control installed with test installer rows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/fighter_operations.h"
#include "game/fighter/character_installers.h"
#include "game/fighter/spawn_character.h"
#include "tests/core/file_test_fixture.h"
#include "tests/render/gl_recorder.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/recorded_graphics.h"
#include "tools/writers/fighter_fixture_writer.h"

namespace fighter_fixture {

inline RRef<RNode>& fixtureSceneRoot() {
    static RRef<RNode> root;
    return root;
}
inline RRef<CharacterLoader>& fixtureLoader() {
    static RRef<CharacterLoader> loader;
    return loader;
}
inline RRef<RNode> fixtureSceneRootEntry() {
    return fixtureSceneRoot();
}
inline RRef<CharacterLoader> fixtureLoaderEntry() {
    return fixtureLoader();
}

// A motion of the fighter tests: frames frames with one body-sized hurt box and, when given, a
// cancel mask over the whole motion.
inline FixtureMotion boxedMotion(std::uint16_t anime, std::uint16_t frames, bool loop,
                                 std::optional<std::uint16_t> cancelMask = std::nullopt) {
    FixtureMotion motion;
    motion.animeId = anime;
    motion.frameCount = frames;
    motion.loop = loop;
    FixtureBoxKey key;
    key.groups[1].push_back(FixtureBox{Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.4f, 1.0f, 0.4f}});
    motion.boxKeys.push_back(key);
    motion.cancelMask = cancelMask;
    return motion;
}

// The stand motions every spawned fighter begins with, one hurt box each.
inline FighterFixtureDesc standMotions() {
    FighterFixtureDesc desc;
    for (std::uint16_t anime : {std::uint16_t{110}, std::uint16_t{720}})
        desc.motions.push_back(boxedMotion(anime, 4, true, 0x0003));
    return desc;
}

class FighterTest : public ::testing::Test {
protected:
    void SetUp() override {
        battle.emplace();
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        folder = file_test::makeTemporaryFolder("fighter_test.");
        std::filesystem::create_directories(folder / "fsroot");
        mainQueue =
            std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
        fileSystem = std::make_unique<RFileSystem>();
        publishFileSystem(fileSystem.get());
        ASSERT_TRUE(fileSystem->start(utf8ToUtf16(folder.string())));
        graphics.emplace();
        savedAccess = battleAppAccess();
        BattleAppAccess access = savedAccess;
        access.battleSceneRoot = &fixtureSceneRootEntry;
        access.characterLoader = &fixtureLoaderEntry;
        setBattleAppAccess(access);
        fixtureSceneRoot() = RRef<RNode>(new RNode);
        fixtureLoader() = RRef<CharacterLoader>(new CharacterLoader);
        fixtureLoader()->init();
        installFighterControl(installers);
    }
    void TearDown() override {
        battle->objects().destroyAll();
        installFighterControl(CharacterInstallerTable{});
        installFighterOperations(FighterOperations{});
        if (fixtureLoader())
            fixtureLoader()->shutdown();
        fixtureLoader().reset();
        fixtureSceneRoot().reset();
        setBattleAppAccess(savedAccess);
        runOwnQueue();
        graphics.reset();
        fileSystem.reset();
        mainQueue.reset();
        shutdownPlatform();
        std::filesystem::remove_all(folder);
        battle.reset();
    }

    // Reinstalls fighter control with the rows of installers.
    void useInstallers(const CharacterInstallerTable& table) {
        installers = table;
        installFighterControl(installers);
    }

    void putVirtual(const std::u16string& path, const RRef<RMemBlock>& block) {
        ASSERT_TRUE(block);
        file_test::writeBytes(folder / "fsroot" / utf16ToUtf8(path).substr(1),
                              std::string(block->data(), block->data() + block->size()));
    }
    // Every colour file and the box data of the asset, written from the motions (the stand
    // motions unless a test gives its own).
    void putAsset(int assetId) { putAsset(assetId, standMotions()); }
    void putAsset(int assetId, const FighterFixtureDesc& motions) {
        const CharacterAssetRecord* record = characterAssetRecord(assetId);
        ASSERT_TRUE(record);
        const FighterFixtureFiles files = encodeFighterFixture(motions);
        for (const std::u16string& path : record->animePaths)
            if (!path.empty())
                putVirtual(path, files.rani);
        if (!record->boxPath.empty())
            putVirtual(record->boxPath, files.rbox);
        if (!record->voicePath.empty())
            file_test::writeBytes(folder / "fsroot" / utf16ToUtf8(record->voicePath).substr(1),
                                  "VOICES");
    }
    // Writes the asset's files and loads it for the cache kind (0 to 3 a fighter slot, 4 by
    // asset id).
    void load(int kind, int assetId, int colour = 0) {
        load(kind, assetId, standMotions(), colour);
    }
    void load(int kind, int assetId, const FighterFixtureDesc& motions, int colour = 0) {
        putAsset(assetId, motions);
        ASSERT_TRUE(fixtureLoader()->request(kind, assetId, colour, 0));
        for (int i = 0; i < 5000 && fixtureLoader()->busy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            fixtureLoader()->poll();
        }
        ASSERT_FALSE(fixtureLoader()->busy());
        ASSERT_FALSE(fixtureLoader()->failed());
    }

    LCharacter* spawn(std::int32_t kind, bool swapped, std::int32_t side, std::int32_t id,
                      std::uint8_t inputSlot = 4, std::int32_t colour = 0, std::int16_t team = 0) {
        return spawnCharacter(kind, swapped, side, id, colour, inputSlot, 2, nullptr, nullptr,
                              team);
    }

    ObjectManager& objects() { return battle->objects(); }
    GameStatManager& state() { return battle->state(); }
    int listed() {
        int count = 0;
        for (std::uint32_t handle : battle->objects().objectList)
            count += handle != 0 ? 1 : 0;
        return count;
    }
    int sceneChildren() const {
        int count = 0;
        for (const RNode* child = fixtureSceneRoot()->firstChildNode(); child;
             child = child->nextSiblingNode())
            ++count;
        return count;
    }

    std::optional<BattleApp> battle;
    CharacterInstallerTable installers;
    std::filesystem::path folder;
    std::unique_ptr<RTaskQueue> mainQueue;
    std::unique_ptr<RFileSystem> fileSystem;
    std::optional<RecordedGraphics> graphics;
    GlRecorder recorder;
    BattleAppAccess savedAccess;
};

} // namespace fighter_fixture
