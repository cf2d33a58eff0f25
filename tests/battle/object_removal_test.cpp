// The object manager's immediate removal: every entry that holds the handle is cleared, the
// nodes leave the scene, the handle is freed and the battle mode is never asked.
#include <gtest/gtest.h>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/fake_battle_mode.h"

namespace object_removal_tests {

// Held at namespace scope so the lambda installed in SetUp can return it without capturing the
// fixture.
RRef<RNode> removalSceneRoot;

class ObjectRemovalTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Copied before anything changes, so TearDown can put back the full set; only
        // battleSceneRoot is replaced for the test.
        saved = battleAppAccess();
        BattleAppAccess access = saved;
        removalSceneRoot = RRef<RNode>(new RNode);
        access.battleSceneRoot = [] { return removalSceneRoot; };
        setBattleAppAccess(access);
    }
    void TearDown() override {
        // Restoring the access first means the lambda is no longer installed when the root it
        // returns is cleared.
        setBattleAppAccess(saved);
        removalSceneRoot = nullptr;
        BattleTest::TearDown();
    }
    BattleAppAccess saved;
};

TEST_F(ObjectRemovalTest, RemovingAFighterAtOnceLeavesNoTraceAndAsksNothing) {
    FakeBattleMode mode;
    const std::uint32_t handle = objects().create(4, "fighter", nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    ASSERT_TRUE(fighter);
    ASSERT_NE(removalSceneRoot->firstChildNode(), nullptr) << "attached under the scene";
    // The returned 0 is the index used below, where playerEntries[0] must read 0 again after
    // removal.
    ASSERT_EQ(objects().registerPlayer(fighter), 0);
    // Plants the handle in further places, giving the checks after removal something to find
    // cleared.
    objects().extraHandles[1] = handle;
    objects().setHitStopSource(6, handle);

    EXPECT_TRUE(objects().removeObjectNow(fighter));
    // Looks up by handle and leaves the fighter pointer alone, since the object is expected to be
    // gone.
    EXPECT_EQ(objectFromHandle(handle), nullptr);
    for (std::uint32_t entry : objects().objectList)
        EXPECT_NE(entry, handle);
    EXPECT_EQ(objects().playerEntries[0], 0u);
    EXPECT_EQ(objects().extraHandles[1], 0u);
    EXPECT_EQ(objects().hitStopSourceSet, 0);
    EXPECT_EQ(removalSceneRoot->firstChildNode(), nullptr) << "the nodes left the scene";
    EXPECT_EQ(mode.count("checkKnockOut"), 0);

    // A null object is refused with false rather than reported as removed.
    EXPECT_FALSE(objects().removeObjectNow(nullptr));
    // A new object can take the freed slot and list entry.
    EXPECT_NE(
        objects().create(4, "next", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        0u);
}

} // namespace object_removal_tests
