// Spawning by character id over fixture files loaded through the real asset cache: which ids
// give a fighter, the names, asset slots, partner hooks and sort biases, the registration in
// the player entry and the manager's fighter slots, the order of the installer, and the failed
// spawns that must leave nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/battle/rbox_loader.h"
#include "tests/fighter/fighter_spawn_fixture.h"
#include "tests/support/battle/fake_battle_mode.h"

namespace spawn_tests {

using fighter_fixture::FighterTest;

// The file stem of the asset's colour file, as the object name carries it.
std::string spawnStemOf(int assetId, int colour = 0) {
    // The asset id must have a record, because the result is used without a check.
    std::string path = utf16ToUtf8(characterAssetRecord(assetId)->animePaths[colour]);
    // For "a/b/c.x" this leaves "c.x", and the next line "c". Without a slash, npos + 1 wraps to 0
    // and the whole path is kept.
    path = path.substr(path.find_last_of('/') + 1);
    return path.substr(0, path.find_last_of('.'));
}

// What the recording installer saw when it ran.
struct InstallerSighting {
    std::uint32_t handle = 0;
    std::int32_t characterId = 0;
    bool hadRecord = false;
};
// The recording installer is a plain function that receives only the fighter, so what it saw has
// to go into a variable outside it.
std::vector<InstallerSighting> spawnSightings;

// Copies the values instead of keeping the fighter's address, since the spawn goes on changing the
// fighter after the installer returns.
void spawnRecordingInstaller(LCharacter& fighter) {
    spawnSightings.push_back(
        {fighter.handle, fighter.characterId(), fighter.assetRecord != nullptr});
}

// Only its address matters: finding it in a hook slot proves that the marking installer's change
// is still there after the spawn.
bool spawnMarkedAttack4(LCharacter*) {
    return true;
}

void spawnMarkingInstaller(LCharacter& fighter) {
    spawnRecordingInstaller(fighter);
    fighter.hooks.onTryAttack4 = &spawnMarkedAttack4;
}

class SpawnTest : public FighterTest {
protected:
    void SetUp() override {
        FighterTest::SetUp();
        // The list outlives a single test, so sightings from an earlier one would spoil the count.
        spawnSightings.clear();
    }
};

TEST_F(SpawnTest, OnlyTheTableIdsGiveAFighter) {
    // Assets 17 to 21 and 23 exist in the asset table and are loaded: only the installer table
    // decides.
    for (int id :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
        load(CharacterLoader::KIND_BY_ASSET, id);
    for (int id : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                   13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 255}) {
        SCOPED_TRACE(id);
        // Fighters from earlier passes stay listed, so the count is taken anew for each id and
        // only the difference is checked.
        const int before = listed();
        LCharacter* fighter = spawn(LCharacter::KIND_OTHER, false, 0, id);
        const bool expected = (id >= 1 && id <= 16) || id == 22;
        ASSERT_EQ(fighter != nullptr, expected);
        EXPECT_EQ(listed(), before + (expected ? 1 : 0));
        if (!fighter)
            continue;
        EXPECT_EQ(fighter->characterId(), id);
        EXPECT_EQ(fighter->assetRecord, characterAssetRecord(id));
        // The name is cut to 15 characters. The prefix "255:" uses four, which leaves room for the
        // first 11 of the stem.
        EXPECT_EQ(std::string(fighter->name), ("255:" + spawnStemOf(id)).substr(0, 15));
        EXPECT_EQ(fighter->assetSlot, LCharacter::ASSET_SLOT_OTHER);
    }
}

TEST_F(SpawnTest, MainFightersAndPartnersGetTheirSlotsNamesHooksAndEntries) {
    // The first argument is the asset slot the spawn will look in, two for each side. Side 0 is
    // swapped, so its main fighter uses slot 1 and its partner 0; side 1 is plain, so its main
    // fighter uses 2 and its partner 3. A character loaded under another slot would not match the
    // spawns below.
    load(0, 5);
    load(1, 8);
    load(2, 10);
    load(3, 12);
    // Side 0 swapped: its main fighter takes the second slot; side 1 plain.
    LCharacter* main0 = spawn(LCharacter::KIND_MAIN, true, 0, 8, 0);
    LCharacter* partner0 = spawn(LCharacter::KIND_PARTNER, true, 0, 5, 0);
    LCharacter* main1 = spawn(LCharacter::KIND_MAIN, false, 1, 10, 1);
    LCharacter* partner1 = spawn(LCharacter::KIND_PARTNER, false, 1, 12, 1);
    // The table below keeps these pointers and the loop dereferences them, so a failed spawn has
    // to stop the test here.
    ASSERT_TRUE(main0 && partner0 && main1 && partner1);

    struct Case {
        const char* name;
        LCharacter* fighter;
        int assetSlot;
        int characterId;
        std::string objectName;
        bool partnerHooks;
    } cases[] = {
        {"side 0 main", main0, 1, 8, "0:" + spawnStemOf(8), false},
        {"side 0 partner", partner0, 0, 5, "255:" + spawnStemOf(5), true},
        {"side 1 main", main1, 2, 10, "1:" + spawnStemOf(10), false},
        {"side 1 partner", partner1, 3, 12, "255:" + spawnStemOf(12), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fighter->assetSlot, c.assetSlot);
        EXPECT_EQ(c.fighter->fighterKind,
                  c.partnerHooks ? LCharacter::KIND_PARTNER : LCharacter::KIND_MAIN);
        // A main fighter's name starts with 0 or 1, while both partners carry 255.
        EXPECT_EQ(std::string(c.fighter->name), c.objectName.substr(0, 15));
        EXPECT_EQ(c.fighter->boundAssetKind, c.assetSlot);
        ASSERT_TRUE(c.fighter->frameDataPlayer.boxData());
        EXPECT_TRUE(c.fighter->frameDataPlayer.boxData()->hasData()) << "the fixture's boxes";
        EXPECT_EQ(c.fighter->hooks.onStageCollision, c.partnerHooks
                                                         ? &LCharacter::collideWithStageAsPartner
                                                         : &LCharacter::collideWithStage);
        EXPECT_TRUE(c.fighter->fighterFlags & LCharacter::FIGHTER_SPAWNED);
        // Comparing with the whole mask requires each of its bits to be set; a plain truth test
        // would pass with just one of them.
        EXPECT_EQ(c.fighter->contactFlags & LMove::CONTACT_GROUNDED, LMove::CONTACT_GROUNDED);
        // The centre lies at half the asset's height, so a height of 1.8 would give 0.9.
        EXPECT_FLOAT_EQ(c.fighter->centreOffset.y,
                        characterAssetRecord(c.characterId)->height * 0.5f);
        ASSERT_TRUE(c.fighter->mainNode);
        EXPECT_TRUE(c.fighter->mainNode->hasFlags(RNode::FLAG_BIT7));
        EXPECT_TRUE(c.fighter->shadowNode) << "setUpMaterials ran";
        EXPECT_TRUE(c.fighter->effectLayerNode) << "setUpBladeMaterial ran";
        EXPECT_EQ(c.fighter->hp,
                  static_cast<std::int16_t>(characterAssetRecord(c.characterId)->hitPoints));
    }
    EXPECT_EQ(partner0->mainNode->sortBias(), -4);
    EXPECT_EQ(partner1->mainNode->sortBias(), -4);
    EXPECT_EQ(objects().playerEntries[0], main0->handle);
    EXPECT_EQ(objects().playerEntries[1], main1->handle);
    EXPECT_EQ(objects().partnerEntries[0], partner0->handle);
    // Input slot 0's fighters go to extra entry 1 (the later spawn wins), slot 1's to entry 2.
    EXPECT_EQ(objects().extraHandles[1], partner0->handle);
    EXPECT_EQ(objects().extraHandles[2], partner1->handle);
}

TEST_F(SpawnTest, TheHandleGoesToTheSidesPlayerEntryAtTheActiveOrTheOtherIndex) {
    load(0, 5);
    load(1, 8);
    PlayerEntry& entry = state().entry(0);
    // Set before the spawns, because they use it to choose the index: the main fighter goes to the
    // active index, 1, and the partner to the other, 0.
    entry.orderFlag = 1; // the active character is slot 1
    LCharacter* main = spawn(LCharacter::KIND_MAIN, true, 0, 8, 0);
    LCharacter* partner = spawn(LCharacter::KIND_PARTNER, true, 0, 5, 0);
    ASSERT_TRUE(main && partner);
    EXPECT_EQ(entry.fighterHandles[1], main->handle);
    EXPECT_EQ(entry.fighterHandles[0], partner->handle);
}

TEST_F(SpawnTest, AFollowerTakesAssetSlotFourSortBiasZeroAndThePartnerStageHook) {
    load(CharacterLoader::KIND_BY_ASSET, 22);
    LCharacter* follower = spawn(LCharacter::KIND_OTHER, false, 1, 22, 1);
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->assetSlot, LCharacter::ASSET_SLOT_OTHER);
    EXPECT_EQ(follower->fighterKind, LCharacter::KIND_OTHER);
    EXPECT_EQ(follower->mainNode->sortBias(), 0);
    EXPECT_EQ(follower->hooks.onStageCollision, &LCharacter::collideWithStageAsPartner);
    // Input slot 1 leads to extra entry 2, the same entry that a partner of that slot would take.
    EXPECT_EQ(objects().extraHandles[2], follower->handle);
    EXPECT_EQ(objects().playerEntries[1], 0u) << "a follower registers in no entry";
}

TEST_F(SpawnTest, TheInstallerRunsOnTheNewObjectBeforeTheAssetRecord) {
    CharacterInstallerTable table;
    // Only character 5 gets an installer. Character 8 is spawned from the same table with its row
    // left empty, as the comparison.
    table.rows[characterInstallerRow(5)] = &spawnMarkingInstaller;
    useInstallers(table);
    load(0, 5);
    load(2, 8);
    LCharacter* installed = spawn(LCharacter::KIND_MAIN, false, 0, 5, 0);
    LCharacter* plain = spawn(LCharacter::KIND_MAIN, false, 1, 8, 1);
    ASSERT_TRUE(installed && plain);
    ASSERT_EQ(spawnSightings.size(), 1u) << "only the registered row runs";
    EXPECT_EQ(spawnSightings[0].handle, installed->handle) << "the object exists";
    EXPECT_FALSE(spawnSightings[0].hadRecord) << "before applyAssetRecord";
    // The character id is still -1 when the installer runs, so an installer cannot rely on the id
    // or on the asset record.
    EXPECT_EQ(spawnSightings[0].characterId, -1);
    EXPECT_EQ(installed->hooks.onTryAttack4, &spawnMarkedAttack4);

    // A row nobody registered keeps every default slot of a fighter constructed alone.
    const std::uint32_t handle =
        objects().create(4, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const LCharacter* fresh = LObject::asCharacter(objectFromHandle(handle));
    ASSERT_TRUE(fresh);
    // A copy, so that the one slot the spawn itself sets, the stage collision hook, can be
    // adjusted before the comparison.
    FighterHookBlock expected = fresh->hooks;
    expected.onStageCollision = plain->hooks.onStageCollision;
    // Comparing the whole block covers a slot added later without a change to this test.
    EXPECT_EQ(std::memcmp(&plain->hooks, &expected, sizeof expected), 0);
}

TEST_F(SpawnTest, AFighterWithoutLoadedAnimationDataLeavesNothingBehind) {
    FakeBattleMode mode;
    const int children = sceneChildren();
    // Character 5 has a row in the installer table, so it is the missing load that makes this
    // spawn fail.
    LCharacter* fighter = spawn(LCharacter::KIND_MAIN, false, 0, 5, 0);
    EXPECT_EQ(fighter, nullptr);
    EXPECT_EQ(listed(), 0) << "no list entry";
    EXPECT_EQ(sceneChildren(), children) << "no node under the battle scene";
    EXPECT_EQ(objects().playerEntries[0], 0u);
    EXPECT_EQ(objects().extraHandles[1], 0u);
    // The manager's list would not show an object that was created but never listed, so the handle
    // table is searched slot by slot too.
    int live = 0;
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        live += objectInSlot(slot) ? 1 : 0;
    EXPECT_EQ(live, 0) << "no live handle";
    EXPECT_EQ(mode.count("checkKnockOut"), 0);
}

TEST_F(SpawnTest, AThirdMainFighterStoresNothingAndIsNeverAskedAbout) {
    FakeBattleMode mode;
    load(0, 5);
    load(2, 8);
    load(1, 10);
    LCharacter* first = spawn(LCharacter::KIND_MAIN, false, 0, 5, 0);
    LCharacter* second = spawn(LCharacter::KIND_MAIN, false, 1, 8, 1);
    ASSERT_TRUE(first && second);
    // These baselines are taken after the two good spawns, so the checks below measure only what
    // the refused one changes.
    const int before = listed();
    const int children = sceneChildren();
    const std::uint32_t entry0 = state().entry(0).fighterHandles[0];
    // Character 10 was loaded under slot 1, which a swapped main fighter of side 0 uses, so
    // missing data is not the reason for the null.
    EXPECT_EQ(spawn(LCharacter::KIND_MAIN, true, 0, 10, 0), nullptr);
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(sceneChildren(), children);
    EXPECT_EQ(objects().playerEntries[0], first->handle);
    EXPECT_EQ(objects().playerEntries[1], second->handle);
    EXPECT_EQ(objects().extraHandles[1], first->handle) << "the fighter slot keeps its fighter";
    EXPECT_EQ(state().entry(0).fighterHandles[0], entry0);
    EXPECT_EQ(mode.count("checkKnockOut"), 0);
}

TEST_F(SpawnTest, AFullObjectTableAnswersNull) {
    load(0, 5);
    std::vector<std::uint32_t> fillers;
    // Creates objects until the manager answers handle 0, which is the only way out of the loop.
    for (;;) {
        const std::uint32_t handle = objects().create(0, "filler", nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr);
        if (handle == 0)
            break;
        fillers.push_back(handle);
    }
    // Shows that the loop ended because the table filled up, and not because the first creation
    // already failed.
    ASSERT_FALSE(fillers.empty());
    // The data for character 5 is loaded, so the null comes from the full table.
    EXPECT_EQ(spawn(LCharacter::KIND_MAIN, false, 0, 5, 0), nullptr);
    EXPECT_EQ(objects().playerEntries[0], 0u);
}

} // namespace spawn_tests
