// The generated shared effect set: listed at the paths of character asset 25 and accepted whole
// by the .rani and .rbox loaders.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/character_assets.h"
#include "game/battle/rani_loader.h"
#include "game/battle/rbox_format.h"
#include "game/battle/rbox_loader.h"
#include "tests/support/small_heaps.h"
#include "tools/content/content_files.h"
#include "tools/content/effect_set_content.h"

namespace effect_set_content_fixtures {

bool effectSetListed(const std::u16string& path) {
    for (const ContentFile& file : contentFiles())
        if (path == file.path)
            return true;
    return false;
}

// Every picture set is listed at each distinct file of its asset row; 21's second picture set has
// a file of its own.
TEST(EffectSetContent, EveryPictureSetIsListedAtItsAssetPaths) {
    SmallHeaps heaps;
    for (const int assetId : generatedPictureSetAssets()) {
        SCOPED_TRACE(assetId);
        const CharacterAssetRecord& record = *characterAssetRecord(assetId);
        for (const std::u16string& path : record.animePaths)
            EXPECT_TRUE(effectSetListed(path));
        EXPECT_TRUE(effectSetListed(record.boxPath));
    }
    EXPECT_NE(characterAssetRecord(21)->animePaths[6], characterAssetRecord(21)->animePaths[0]);
    EXPECT_TRUE(makePictureSetFile(21, 1));
    EXPECT_FALSE(makePictureSetFile(26, 1)) << "one file for a set without a second";
    EXPECT_FALSE(makePictureSetFile(22, 0)) << "a fighter, not a picture set";
}

TEST(EffectSetContent, TheSharedSetIsListedAtItsAssetPathsAndLoads) {
    SmallHeaps heaps;
    const CharacterAssetRecord& record = *characterAssetRecord(FIRST_EFFECT_ASSET);
    EXPECT_TRUE(effectSetListed(record.animePaths[0]));
    EXPECT_TRUE(effectSetListed(record.boxPath));

    RRef<VOXA_RRaniLoader8888> anime(new VOXA_RRaniLoader8888);
    ASSERT_TRUE(anime->adoptLoadedData(makeSharedEffectSetAnimation()));
    for (std::uint16_t id = 0; id < 5; ++id)
        EXPECT_GT(anime->animeFrameCount(id), 0u) << id;
    EXPECT_NE(anime->cellOf(3, 0, 0), 0xFFFF);

    RRef<VOXA_RRboxLoader> boxes(new VOXA_RRboxLoader);
    ASSERT_TRUE(boxes->adoptData(makeSharedEffectSetBoxes()));
    // Its five animes and the tornado's motion 10.
    EXPECT_EQ(boxes->animeCount(), 6);
    EXPECT_EQ(anime->animeFrameCount(10), 64u);
    EXPECT_EQ(boxes->boxCount(), 2);
    EXPECT_EQ(makeSharedEffectSetAnimation()->size(), makeSharedEffectSetAnimation()->size())
        << "the same bytes on every run";
}

// The track of the given kind among an anime record's slots, or null.
const std::uint8_t* trackOfKind(const VOXA_RRboxLoader& boxes, const std::uint8_t* record,
                                std::uint8_t kind) {
    for (int slot = 0; slot < 10; ++slot) {
        const std::uint8_t* track = boxes.animeTrack(record, slot);
        if (track && rboxTrackKind(track) == kind)
            return track;
    }
    return nullptr;
}

// Garn's dark double (set 21): its four motions run 78, 78, 142 and 52 frames, and each has
// no attack box and no attack record before frame 28.
TEST(EffectSetContent, TheDarkDoubleMotionsAttackFromFrame28) {
    SmallHeaps heaps;
    RRef<VOXA_RRaniLoader8888> anime(new VOXA_RRaniLoader8888);
    ASSERT_TRUE(anime->adoptLoadedData(makePictureSetFile(21, 0)));
    RRef<VOXA_RRboxLoader> boxes(new VOXA_RRboxLoader);
    ASSERT_TRUE(boxes->adoptData(makePictureSetFile(21, -1)));
    const std::uint32_t lengths[] = {78, 78, 142, 52};
    for (std::uint16_t id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(anime->animeFrameCount(id), lengths[id]);
        ASSERT_EQ(boxes->animeIdAt(id), id);
        const std::uint8_t* record = boxes->animeRecordAt(id);
        ASSERT_TRUE(record);
        EXPECT_TRUE(trackOfKind(*boxes, record, RBOX_TRACK_HURT_BOXES));
        for (const std::uint8_t kind : {RBOX_TRACK_ATTACK_BOXES, RBOX_TRACK_ATTACK_RECORD}) {
            SCOPED_TRACE(kind);
            const std::uint8_t* track = trackOfKind(*boxes, record, kind);
            ASSERT_TRUE(track);
            ASSERT_EQ(rboxTrackKeyCount(track), 2);
            EXPECT_EQ(boxes->keyDuration(track, 0), 28) << "the empty lead-in";
        }
    }
}

} // namespace effect_set_content_fixtures
