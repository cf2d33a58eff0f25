// The character asset table: the files of every kind of row (playable, sparring, second
// versions, effect sets, row 0) and the physical values as the fighters read them.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/character_assets.h"

namespace character_asset_fixtures {

// Checks the character asset table through characterAssetRecord, which answers a pointer to a row,
// or null for an id outside the table. The first test establishes which ids have rows, and the
// later tests dereference rows without a null check on that ground. One of them compares file
// paths, another the physical values, each by walking a local array of expected cases. No file is
// opened here: the paths are compared as text.
const std::u16string CHARA = u"/spec_win/chara/";
const std::u16string EFFECT = u"/spec_win/effect/rani/";
const std::u16string SOUND = u"/spec_win/sound/";

TEST(CharacterAssets, RowsExistForIdsZeroToThirtyThreeOnly) {
    EXPECT_EQ(characterAssetRecord(-1), nullptr);
    // The count is one past the last id, so asking for it is the upper edge case, as -1 is the
    // lower.
    EXPECT_EQ(characterAssetRecord(CHARACTER_ASSET_COUNT), nullptr);
    for (int id = 0; id < CHARACTER_ASSET_COUNT; ++id)
        EXPECT_NE(characterAssetRecord(id), nullptr) << id;
}

TEST(CharacterAssets, EachRowNamesItsFiles) {
    // Colours 0, 1, 6 and 9 are sampled. In these cases colour 9 repeats colour 0's file, while
    // colour 6 can differ where colour 1 does not: id 21 has a 7p file but no 2p file.
    struct Case {
        int id;
        std::u16string colour0, colour1, colour6, colour9, box, voice;
    } cases[] = {
        {1, CHARA + u"tovan.rani", CHARA + u"tovan2p.rani", CHARA + u"tovan7p.rani",
         CHARA + u"tovan.rani", CHARA + u"tovan.rbox", SOUND + u"VO_TOVAN.rarc"},
        {14, CHARA + u"snerravel.rani", CHARA + u"snerravel2p.rani", CHARA + u"snerravel7p.rani",
         CHARA + u"snerravel.rani", CHARA + u"snerravel.rbox", SOUND + u"VO_SNERRAVEL.rarc"},
        {16, CHARA + u"lirae.rani", CHARA + u"lirae2p.rani", CHARA + u"lirae7p.rani",
         CHARA + u"lirae.rani", CHARA + u"lirae.rbox", SOUND + u"VO_LIRAE.rarc"},
        {18, CHARA + u"tovan.rani", CHARA + u"tovan2p.rani", CHARA + u"tovan7p.rani",
         CHARA + u"tovan.rani", CHARA + u"tovan.rbox", SOUND + u"VO_GARN.rarc"},
        {21, CHARA + u"snerravel_b.rani", CHARA + u"snerravel_b.rani",
         CHARA + u"snerravel_b7p.rani", CHARA + u"snerravel_b.rani", CHARA + u"snerravel_b.rbox",
         u""},
        {22, CHARA + u"kalvo.rani", CHARA + u"kalvo.rani", CHARA + u"kalvo7p.rani",
         CHARA + u"kalvo.rani", CHARA + u"kalvo.rbox", SOUND + u"VO_KALVO.rarc"},
        {23, CHARA + u"snerravel_b7p.rani", CHARA + u"snerravel_b7p.rani",
         CHARA + u"snerravel_b7p.rani", CHARA + u"snerravel_b7p.rani", CHARA + u"snerravel_b.rbox",
         u""},
        {24, CHARA + u"kalvo7p.rani", CHARA + u"kalvo7p.rani", CHARA + u"kalvo7p.rani",
         CHARA + u"kalvo7p.rani", CHARA + u"kalvo.rbox", SOUND + u"VO_KALVO.rarc"},
        {26, EFFECT + u"BladeGaither01.rani", EFFECT + u"BladeGaither01.rani",
         EFFECT + u"BladeGaither01.rani", EFFECT + u"BladeGaither01.rani",
         EFFECT + u"BladeGaither01.rbox", u""},
        {0, u"", u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A row can mix sources, so each path is checked by itself: id 18 pairs tovan's animation
        // and box files with GARN's voices.
        const CharacterAssetRecord& row = *characterAssetRecord(c.id);
        EXPECT_EQ(row.animePaths[0], c.colour0);
        EXPECT_EQ(row.animePaths[1], c.colour1);
        EXPECT_EQ(row.animePaths[6], c.colour6);
        EXPECT_EQ(row.animePaths[9], c.colour9);
        EXPECT_EQ(row.boxPath, c.box);
        EXPECT_EQ(row.voicePath, c.voice);
    }
    // Every effect set lies under the effect folder with its own stem and no voices.
    for (int id = FIRST_EFFECT_ASSET; id < CHARACTER_ASSET_COUNT; ++id) {
        const CharacterAssetRecord& row = *characterAssetRecord(id);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the path begins with the effect folder.
        EXPECT_EQ(row.animePaths[0].rfind(EFFECT, 0), 0u) << id;
        EXPECT_TRUE(row.voicePath.empty()) << id;
        // Each row is compared with the effect rows before it, which meets each pair once and no
        // row with itself.
        for (int other = FIRST_EFFECT_ASSET; other < id; ++other)
            EXPECT_NE(characterAssetRecord(other)->animePaths[0], row.animePaths[0]);
    }
}

TEST(CharacterAssets, PhysicalValuesAreThoseOfTheTable) {
    // The cases are filled by position, so a new field here needs its value at the same place in
    // each row below.
    struct Case {
        int id;
        std::uint16_t hitPoints;
        std::uint32_t backDashKind;
        float width, height, weight, jumpSpeedY, walkSpeed, walkBackSpeed, dashSpeed,
            backDashSpeedX;
    } cases[] = {
        {0, 11000, 0, 0, 0, 0, 0.1f, 0.02f, 0.02f, 0.2f, 0.1f},
        {1, 11000, 0, 0.5f, 1.32f, 60, 0.16f, 0.035f, 0.03f, 0.07f, 0.05f},
        {2, 10500, 1, 0.24f, 1.56f, 60, 0.14f, 0.035f, 0.03f, 0.09f, 0.1f},
        {6, 10500, 0, 0.4f, 1.44f, 60, 0.14f, 0.0525f, 0.04f, 0.11f, 0.06f},
        {13, 10000, 0, 0.5f, 1.32f, 60, 0.15f, 0.03f, 0.03f, 0.1f, 0.06f},
        {20, 11000, 0, 0.24f, 1.8f, 50, 0.165f, 0.03f, 0.03f, 0.11f, 0.07f},
        {21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {24, 11000, 0, 0.24f, 1, 20, 0.165f, 0.02f, 0.11f, 0.07f, 0},
        {33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CharacterAssetRecord& row = *characterAssetRecord(c.id);
        EXPECT_EQ(row.hitPoints, c.hitPoints);
        // The expected dash kind is derived, not listed: ids 21 and 33 have 0 hit points and
        // expect 0, the other cases expect 4.
        EXPECT_EQ(row.dashKind, c.hitPoints == 0 ? 0u : 4u);
        EXPECT_EQ(row.backDashKind, c.backDashKind);
        EXPECT_FLOAT_EQ(row.width, c.width);
        EXPECT_FLOAT_EQ(row.height, c.height);
        EXPECT_FLOAT_EQ(row.weight, c.weight);
        EXPECT_FLOAT_EQ(row.jumpSpeedY, c.jumpSpeedY);
        EXPECT_FLOAT_EQ(row.walkSpeed, c.walkSpeed);
        EXPECT_FLOAT_EQ(row.walkBackSpeed, c.walkBackSpeed);
        EXPECT_FLOAT_EQ(row.dashSpeed, c.dashSpeed);
        EXPECT_FLOAT_EQ(row.backDashSpeedX, c.backDashSpeedX);
    }
    EXPECT_EQ(characterAssetRecord(14)->displayName, u"Snerravel");
}

} // namespace character_asset_fixtures
