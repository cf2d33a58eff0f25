// The character asset cache over a temporary data root written by the .rani and .rbox writers and
// read through the real file thread: requests per kind, the colour rule, shared voice archives,
// failures and the batch that follows one, the slot limit, freeing and dropping, the default
// pixel scale and the shared effect set.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/render/graphics_system.h"
#include "engine/scene/camera_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/battle/sound_recorder.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace character_cache_fixtures {

// Runs the character loader on real files under a temporary root. The fixture installs hooks that
// answer from the two globals here, so a test can change the game mode or camera while a loader is
// alive. The shared loader is created and initialised at the first cache() call, and tests write
// their files before they request them. A request opens a batch, pollUntilIdle drives it to its
// end, and the slots, pixel scales and voice bytes then tell which files were bound. Teardown
// shuts the loader down and runs its queue before it releases the camera and clears the hooks.
std::int32_t cacheTestGameMode = 0;
RRef<RCameraNode> cacheTestCamera;

// The hook is installed by plain function address, so the mode has to come from a file-level
// variable and not from a capture.
std::int32_t cacheTestGameModeId() {
    return cacheTestGameMode;
}

RRef<RCameraNode> cacheTestMiddleCamera() {
    return cacheTestCamera;
}

std::size_t cacheHeapUsed(int heapId) {
    return heapTable()->slots[heapId]->getStats().usedBytes;
}

// One 4 x 4 page, one cell, one anime of two frames; the pixel scale tags which file it is.
std::string cacheRaniBytes(float tag) {
    // The tag becomes the file's pixel scale, which loadedTag reads back after the load to tell
    // which file was bound.
    RaniDesc d = singleCellRaniDesc(tag);
    d.animes = {RaniAnimeDesc{true, false, {0, 0}, {}}};
    const RRef<RMemBlock> block = encodeRani(d);
    // A failed encoding is reported here, and the empty string below then avoids reading through a
    // null block.
    EXPECT_TRUE(block);
    return block ? std::string(block->data(), block->data() + block->size()) : std::string();
}

// One box, one key and one anime; refused by validation when cut short.
std::string cacheRboxBytes(bool damaged) {
    RboxDesc d;
    RboxBoxDesc box;
    box.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
    d.boxes = {box};
    RboxPayloadDesc key;
    key.body = RboxBody::BOX_LIST;
    key.boxes = {0};
    d.payloads = {key};
    d.tracks = {RboxTrackDesc{1, {0}}};
    d.animes = {RboxAnimeDesc{0, 1, {0}}};
    // The damaged form makes the payloads the last part and cuts three bytes from it, so the file
    // exists and can be read but its content is refused.
    if (damaged) {
        d.raw.lastPart = RboxPart::PAYLOAD;
        d.raw.cutBytes = 3;
    }
    const RRef<RMemBlock> block = encodeRbox(d);
    EXPECT_TRUE(block);
    return block ? std::string(block->data(), block->data() + block->size()) : std::string();
}

// The content is plain text holding the path, so comparing the bytes of a loaded archive shows
// which file they came from.
std::string cacheVoiceBytes(const std::u16string& path) {
    return "VOICES:" + utf16ToUtf8(path);
}

// A distinct pixel-scale tag for every .rani path the tests write.
float cacheTagOf(const std::u16string& path) {
    // The map lives for the whole program, so a path keeps its tag across tests. The first path
    // gets 1, the second 2, and so on. Whole numbers survive as floats exactly, and none equals
    // the -1 that loadedTag answers for missing data.
    static std::map<std::u16string, float> tags;
    auto found = tags.find(path);
    if (found == tags.end())
        found = tags.emplace(path, 1.0f + static_cast<float>(tags.size())).first;
    return found->second;
}

class CacheLoader : public CharacterLoader {
public:
    // Marks the first count slots as taken by loads made elsewhere.
    void occupySlots(int count) {
        // Sets just the flag, from slot 0 upwards. The count must not exceed SLOT_COUNT.
        for (int i = 0; i < count; ++i)
            slotAt(i).inUse = true;
    }
};

class CharacterCache : public file_test::FileTest {
protected:
    // The hooks go in before a loader exists, because init already uses the camera. The heap
    // levels are taken here too, so that they are a baseline without any loader.
    void SetUp() override {
        FileTest::SetUp();
        cacheTestGameMode = 0;
        BattleAppAccess access;
        access.gameModeId = &cacheTestGameModeId;
        access.middleWorldCamera = &cacheTestMiddleCamera;
        setBattleAppAccess(access);
        heap1Before = cacheHeapUsed(1);
        heap5Before = cacheHeapUsed(5);
    }
    void TearDown() override {
        // A test that builds its own loaders may never call cache(), so there can be nothing to
        // shut down.
        if (loader)
            loader->shutdown();
        loader.reset();
        runOwnQueue();
        cacheTestCamera.reset();
        setBattleAppAccess(BattleAppAccess{});
        FileTest::TearDown();
    }

    // Creation waits for the first use, so a test that needs files in place at init can write them
    // first.
    CacheLoader& cache() {
        if (!loader) {
            loader = RRef<CacheLoader>(new CacheLoader);
            loader->init();
        }
        return *loader;
    }

    void putVirtual(const std::u16string& path, const std::string& bytes) {
        // The leading slash is dropped to make the path relative to the data root:
        // /spec_win/chara/garn.rani becomes spec_win/chara/garn.rani.
        putData(utf16ToUtf8(path).substr(1), bytes);
    }
    void removeVirtual(const std::u16string& path) {
        // The file need not exist: the shared effect set test removes its path before it has
        // written it.
        file_test::fs::remove(folder / "fsroot" / utf16ToUtf8(path).substr(1));
    }
    // Every file of the asset: each distinct colour file, the box data and the voices.
    void putAsset(int assetId) {
        // The id must have a row, as the pointer is dereferenced unchecked.
        const CharacterAssetRecord& record = *characterAssetRecord(assetId);
        // Colours that share a file write it more than once, which is harmless because the tag
        // depends on the path and so the bytes are the same.
        for (const std::u16string& path : record.animePaths)
            if (!path.empty())
                putVirtual(path, cacheRaniBytes(cacheTagOf(path)));
        if (!record.boxPath.empty())
            putVirtual(record.boxPath, cacheRboxBytes(false));
        if (!record.voicePath.empty())
            putVirtual(record.voicePath, cacheVoiceBytes(record.voicePath));
    }
    // Polls as the application does, once a millisecond, until the batch ends.
    void pollUntilIdle() {
        // The limit of 5000 rounds, at least five seconds of sleeping, turns a batch that never
        // ends into a failed expectation instead of a hang.
        for (int i = 0; i < 5000 && cache().busy(); ++i) {
            // The sleep gives the file thread time to finish reads before poll looks for them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cache().poll();
        }
        EXPECT_FALSE(cache().busy()) << "the batch did not end";
    }
    int slotsInUse() {
        // Counts slots taken by occupySlots as well as loaded ones.
        int count = 0;
        for (int i = 0; i < CharacterLoader::SLOT_COUNT; ++i)
            count += cache().slotInUse(i) ? 1 : 0;
        return count;
    }
    float loadedTag(int kind, int assetId) {
        const RRef<VOXA_RRaniLoader8888> anime = cache().animeDataOf(kind, assetId);
        // No entry and an entry that is not loaded both answer -1, so a comparison with a tag
        // fails cleanly in either case.
        return anime && anime->isLoaded() ? anime->pixelScale() : -1.0f;
    }
    std::string voiceOf(int slot) {
        const RRef<RMemBlock> archive = cache().slotVoiceArchive(slot);
        // A slot without an archive answers an empty string, which differs from what
        // cacheVoiceBytes gives for a path.
        return archive ? std::string(archive->data(), archive->data() + archive->size()) : "";
    }

    RRef<CacheLoader> loader;
    SavedPixelScale savedPixelScale;
    std::size_t heap1Before = 0;
    std::size_t heap5Before = 0;
};

TEST_F(CharacterCache, KindFourAskedTwiceLoadsOnceAndKeepsTheLargerLevel) {
    putAsset(5);
    ASSERT_TRUE(cache().request(4, 5, 0, 2));
    const int slot = cache().slotOfAsset(5);
    // Nothing has been polled yet, so this repeat meets a load still in its batch. It must join
    // the same slot and raise the level from 2 to 7. The third request, at 3, must not lower it
    // again.
    ASSERT_TRUE(cache().request(4, 5, 0, 7));
    ASSERT_TRUE(cache().request(4, 5, 0, 3));
    EXPECT_EQ(cache().slotOfAsset(5), slot);
    EXPECT_EQ(cache().assetLevel(5), 7);
    EXPECT_EQ(slotsInUse(), 1);
    pollUntilIdle();
    EXPECT_FALSE(cache().failed());
    EXPECT_FLOAT_EQ(loadedTag(4, 5), cacheTagOf(characterAssetRecord(5)->animePaths[0]));
    EXPECT_TRUE(cache().boxDataOf(4, 5)->hasData());
}

TEST_F(CharacterCache, AServedParticipantKindAnswersTrueWithoutLoadingTheNewAsset) {
    putAsset(5);
    putAsset(8);
    ASSERT_TRUE(cache().request(0, 5, 0, 0));
    // Participant kind 0 already holds asset 5, so this answers true but binds nothing new. To
    // change the asset, the slot has to be freed first, as the colour test does with
    // freePlayerSlot.
    ASSERT_TRUE(cache().request(0, 8, 0, 0));
    pollUntilIdle();
    EXPECT_EQ(slotsInUse(), 1);
    EXPECT_FLOAT_EQ(loadedTag(0, 999), cacheTagOf(characterAssetRecord(5)->animePaths[0]))
        << "the asset id is ignored for participant kinds";
}

TEST_F(CharacterCache, TwoParticipantsOfOneAssetUseTwoSlotsAndOneVoiceArchive) {
    putAsset(5);
    ASSERT_TRUE(cache().request(0, 5, 0, 0));
    // Both participants are requested before the first poll, so the second must find the archive
    // while its read may still be pending.
    ASSERT_TRUE(cache().request(2, 5, 1, 0));
    pollUntilIdle();
    const int first = cache().slotOfPlayer(0);
    const int second = cache().slotOfPlayer(2);
    ASSERT_NE(first, second);
    EXPECT_EQ(slotsInUse(), 2);
    ASSERT_TRUE(cache().slotVoiceArchive(first));
    EXPECT_EQ(cache().slotVoiceArchive(first).get(), cache().slotVoiceArchive(second).get())
        << "one block, so one read";
    EXPECT_EQ(voiceOf(second), cacheVoiceBytes(characterAssetRecord(5)->voicePath));
    // Despite its name, findSlotByKey answers the archive block held under the key, not a slot
    // number, so it is compared with the slot's block.
    EXPECT_EQ(cache().findSlotByKey(5).get(), cache().slotVoiceArchive(first).get());
}

TEST_F(CharacterCache, TheColourRulePicksTheColourFileOrTheColourZeroFile) {
    putAsset(3);
    putAsset(21);
    const std::u16string chara = u"/spec_win/chara/";
    // Asset 3 uses its own files for colours 1, 2, 3 and 6, and the colour 0 file for 4, 5 and 9.
    // Asset 21 gets the colour 0 file for colour 6 although its row names a 7p file there, so the
    // path in the table alone does not decide.
    struct Case {
        const char* name;
        int assetId;
        int colour;
        std::u16string expected;
    } cases[] = {
        {"asset 3 colour 0", 3, 0, chara + u"garn.rani"},
        {"asset 3 colour 1", 3, 1, chara + u"garn2p.rani"},
        {"asset 3 colour 2", 3, 2, chara + u"garn3p.rani"},
        {"asset 3 colour 3", 3, 3, chara + u"garn4p.rani"},
        {"asset 3 colour 6", 3, 6, chara + u"garn7p.rani"},
        {"asset 3 colour 4", 3, 4, chara + u"garn.rani"},
        {"asset 3 colour 5", 3, 5, chara + u"garn.rani"},
        {"asset 3 colour 9", 3, 9, chara + u"garn.rani"},
        {"asset 21 colour 6", 21, 6, chara + u"snerravel_b.rani"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(cache().request(0, c.assetId, c.colour, 0));
        pollUntilIdle();
        EXPECT_FLOAT_EQ(loadedTag(0, c.assetId), cacheTagOf(c.expected));
        // Without this the participant would count as served, and the next case would still see
        // the file of this one.
        EXPECT_TRUE(cache().freePlayerSlot(0, c.assetId));
        EXPECT_EQ(cache().slotOfPlayer(0), -1);
    }
}

TEST_F(CharacterCache, SparringAssetsLoadCharacterOnesFilesAndCharacterThreesVoices) {
    putAsset(1);
    putAsset(3);
    // Only the files of assets 1 and 3 were written, so these loads succeed just because their
    // rows point at those files.
    for (int assetId = 17; assetId <= 20; ++assetId) {
        SCOPED_TRACE(assetId);
        ASSERT_TRUE(cache().loadSync(assetId));
        EXPECT_FLOAT_EQ(loadedTag(4, assetId), cacheTagOf(characterAssetRecord(1)->animePaths[0]));
        EXPECT_TRUE(cache().boxDataOf(4, assetId)->hasData());
        EXPECT_EQ(voiceOf(cache().slotOfAsset(assetId)),
                  cacheVoiceBytes(u"/spec_win/sound/VO_GARN.rarc"));
        // The key is the sparring asset's own id, although its files belong to assets 1 and 3.
        EXPECT_EQ(cache().slotKey(cache().slotOfAsset(assetId)), assetId);
    }
}

TEST_F(CharacterCache, AMissingBoxFileOrVoiceArchiveFailsTheLoadWhileTheAnimationBinds) {
    struct Case {
        const char* name;
        int assetId;
        bool removeBox;
    } cases[] = {{"missing .rbox", 5, true}, {"missing voice archive", 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putAsset(c.assetId);
        const CharacterAssetRecord& record = *characterAssetRecord(c.assetId);
        // The asset is written whole and then one file is taken away, so the failure can come from
        // that file alone.
        removeVirtual(c.removeBox ? record.boxPath : record.voicePath);
        EXPECT_FALSE(cache().loadSync(c.assetId));
        EXPECT_TRUE(cache().failed());
        // Lets the rest of the batch finish after the failed load, so that the slot and its
        // animation can be examined.
        pollUntilIdle();
        EXPECT_TRUE(cache().failed()) << "failed stays set until the next batch";
        const int slot = cache().slotOfAsset(c.assetId);
        ASSERT_NE(slot, -1);
        // The code is 2 for a missing box file and for a missing voice archive alike.
        EXPECT_EQ(cache().slotError(slot), 2) << "the slot tells which asset failed";
        EXPECT_FLOAT_EQ(loadedTag(4, c.assetId), cacheTagOf(record.animePaths[0]));
        // The box object exists in both cases and tells by hasData whether its file was bound, so
        // it is dereferenced without a check.
        EXPECT_EQ(cache().boxDataOf(4, c.assetId)->hasData(), !c.removeBox);
    }
}

TEST_F(CharacterCache, AMissingAnimationAnswersFalseAndLeavesTheEntryEmpty) {
    putAsset(5);
    removeVirtual(characterAssetRecord(5)->animePaths[0]);
    // A missing animation is noticed in the request itself: no slot is kept and no batch is left
    // open. A missing box file or voice archive shows up later and leaves the slot in use.
    EXPECT_FALSE(cache().request(4, 5, 0, 3));
    EXPECT_EQ(cache().slotOfAsset(5), -1);
    EXPECT_FALSE(cache().animeDataOf(4, 5));
    EXPECT_EQ(slotsInUse(), 0);
    EXPECT_FALSE(cache().busy());
    EXPECT_FALSE(cache().loadSync(5));
    EXPECT_FALSE(cache().request(0, 0, 0, 0)) << "row 0 names no files";
}

TEST_F(CharacterCache, ABatchAfterAFailedOneLoads) {
    putAsset(5);
    putAsset(8);
    removeVirtual(characterAssetRecord(5)->boxPath);
    EXPECT_FALSE(cache().loadSync(5));
    // The failed batch has to end first, so that asset 8 opens a new batch, which clears the
    // failed flag.
    pollUntilIdle();
    EXPECT_TRUE(cache().loadSync(8));
    EXPECT_FALSE(cache().failed());
    EXPECT_FALSE(cache().busy());
    EXPECT_TRUE(cache().boxDataOf(4, 8)->hasData());
}

// A loaded asset asked for again after another asset's load failed starts no batch: it answers
// for itself, and an asset whose own load failed stays failed.
TEST_F(CharacterCache, AnAssetAlreadyServedAnswersForItselfAfterAnotherFailed) {
    putAsset(5);
    putAsset(8);
    ASSERT_TRUE(cache().loadSync(8));
    removeVirtual(characterAssetRecord(5)->boxPath);
    EXPECT_FALSE(cache().loadSync(5));
    pollUntilIdle();
    // The cache-wide flag is set when both assets are asked for again. Asset 8 still answers true,
    // so the answer comes from the asset's own state and not from this flag.
    ASSERT_TRUE(cache().failed());
    EXPECT_TRUE(cache().loadSync(8));
    EXPECT_FALSE(cache().loadSync(5));
}

TEST_F(CharacterCache, TheRequestAfterTheLastFreeSlotAnswersFalse) {
    putAsset(5);
    putAsset(8);
    // Leaves one slot free, the last: with 256 slots, indices 0 to 254 are taken and asset 5 must
    // get 255.
    cache().occupySlots(CharacterLoader::SLOT_COUNT - 1);
    EXPECT_TRUE(cache().request(4, 5, 0, 0)) << "the 256th slot";
    EXPECT_EQ(cache().slotOfAsset(5), CharacterLoader::SLOT_COUNT - 1);
    // The files of asset 8 exist, so the lack of a slot is the only reason for this refusal.
    EXPECT_FALSE(cache().request(4, 8, 0, 0)) << "the 257th";
    EXPECT_EQ(cache().slotOfAsset(8), -1);
    pollUntilIdle();
}

TEST_F(CharacterCache, BoxDataRefusedByValidationIsAbsentAndReported) {
    putAsset(5);
    // Must follow putAsset, which would otherwise overwrite the damaged file with a good one.
    putVirtual(characterAssetRecord(5)->boxPath, cacheRboxBytes(true));
    EXPECT_FALSE(cache().loadSync(5));
    pollUntilIdle();
    const RRef<VOXA_RRboxLoader> box = cache().boxDataOf(4, 5);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->hasData());
    EXPECT_EQ(box->errorCode(), VOXA_RRboxLoader::ERROR_BAD_DATA);
    // The slot passes on the box loader's own code, so refused data can be told from a file that
    // is missing.
    EXPECT_EQ(cache().slotError(cache().slotOfAsset(5)), VOXA_RRboxLoader::ERROR_BAD_DATA);
}

TEST_F(CharacterCache, FreeingASlotStopsItsVoices) {
    putAsset(5);
    ASSERT_TRUE(cache().loadSync(5));
    const int slot = cache().slotOfAsset(5);
    // Recording begins after the load, so the list holds just what freeing the slot causes.
    SoundRecorder sounds;
    ASSERT_TRUE(sounds.isRecording());
    cache().freeSlot(slot);
    EXPECT_EQ(sounds.texts(), std::vector<std::string>{"stopVoicesByKey(5)"});
    EXPECT_FALSE(cache().slotInUse(slot));
    EXPECT_FALSE(cache().slotVoiceArchive(slot));
    // The asset's animation object outlives the slot, so it can be dereferenced; freeing takes its
    // data, not the object.
    EXPECT_FALSE(cache().animeDataOf(4, 5)->isLoaded());
}

TEST_F(CharacterCache, DroppingRoundAssetsKeepsHighLevelsAndNothingMovesInModeTen) {
    putAsset(5);
    putAsset(8);
    putAsset(3);
    // Levels 5 and 4 lie on either side of the limit: 5 survives the drop below, 4 does not. The
    // participant's slot is dropped as well.
    ASSERT_TRUE(cache().request(4, 5, 0, 5));
    ASSERT_TRUE(cache().request(4, 8, 0, 4));
    ASSERT_TRUE(cache().request(0, 3, 0, 0));
    pollUntilIdle();
    // In this mode the drop must leave all three slots alone. The mode is read through the hook at
    // the call, so changing the global is enough.
    cacheTestGameMode = CharacterLoader::GAMEMODE_HARIAI;
    cache().dropRoundAssets();
    EXPECT_EQ(slotsInUse(), 3);
    EXPECT_NE(cache().slotOfAsset(8), -1);
    EXPECT_NE(cache().slotOfPlayer(0), -1);

    cacheTestGameMode = 0;
    cache().dropRoundAssets();
    EXPECT_EQ(slotsInUse(), 1);
    EXPECT_NE(cache().slotOfAsset(5), -1);
    EXPECT_EQ(cache().slotOfAsset(8), -1);
    EXPECT_EQ(cache().slotOfPlayer(0), -1);
    EXPECT_TRUE(cache().animeDataOf(4, 5)->isLoaded());
}

TEST_F(CharacterCache, KindsAndAssetsOutsideTheRangesAnswerFalseOrNull) {
    putAsset(5);
    // The first two cases have a valid asset with a kind out of range, the last two a valid kind
    // with an asset just past either end of the table.
    struct Case {
        int kind;
        int assetId;
    } cases[] = {{7, 5}, {-1, 5}, {4, 34}, {4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " asset " << c.assetId);
        EXPECT_FALSE(cache().request(c.kind, c.assetId, 0, 0));
        EXPECT_FALSE(cache().animeDataOf(c.kind, c.assetId));
        EXPECT_FALSE(cache().boxDataOf(c.kind, c.assetId));
        EXPECT_FALSE(cache().freePlayerSlot(c.kind, c.assetId));
    }
    // Lookups for participant kinds ignore the asset id, but a request checks it, since it needs
    // the row.
    EXPECT_FALSE(cache().request(0, 34, 0, 0));
    EXPECT_EQ(slotsInUse(), 0);
}

TEST_F(CharacterCache, ShutdownLeavesNothingAllocated) {
    putAsset(5);
    putAsset(25);
    putAsset(3);
    ASSERT_TRUE(cache().request(0, 5, 0, 0));
    ASSERT_TRUE(cache().request(2, 5, 0, 0));
    ASSERT_TRUE(cache().request(4, 3, 0, 0));
    // The requests have not been polled, so shutdown meets an open batch. This line makes sure
    // that there is something on heap 5 to give back.
    EXPECT_GT(cacheHeapUsed(5), heap5Before);
    cache().shutdown();
    // Work that shutdown leaves in the queue has to run before the heaps are measured.
    runOwnQueue();
    EXPECT_EQ(cacheHeapUsed(1), heap1Before);
    EXPECT_EQ(cacheHeapUsed(5), heap5Before);
    EXPECT_FALSE(cache().busy());
    EXPECT_FALSE(cache().sharedAnimeData());
}

TEST_F(CharacterCache, TheSharedEffectSetIsKeptOnlyWhenItLoaded) {
    const std::u16string path = characterAssetRecord(FIRST_EFFECT_ASSET)->animePaths[0];
    struct Case {
        const char* name;
        bool write;
        bool damage;
        bool kept;
    } cases[] = {{"loaded", true, false, true},
                 {"missing", false, false, false},
                 {"truncated", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file, so the missing case cannot find what the loaded case
        // wrote.
        removeVirtual(path);
        if (c.write) {
            std::string bytes = cacheRaniBytes(0.5f);
            if (c.damage)
                bytes.resize(bytes.size() / 2);
            putVirtual(path, bytes);
        }
        // The shared set is loaded by init, so each case needs a new loader, made after the file
        // has been put in place.
        RRef<CharacterLoader> fresh(new CharacterLoader);
        fresh->init();
        const RRef<VOXA_RRaniLoader8888> shared = fresh->sharedAnimeData();
        EXPECT_EQ(static_cast<bool>(shared), c.kept);
        if (shared) {
            EXPECT_TRUE(shared->isLoaded());
            EXPECT_EQ(shared->dataBlock()->heapId(), 1);
        }
        fresh->shutdown();
    }
}

TEST_F(CharacterCache, TheDefaultPixelScaleFollowsTheLayoutWidthNotTheWindow) {
    const float aspect = 1280.0f / 720.0f;
    const float distance = std::sqrt(0.25f * 0.25f + 10.49f * 10.49f);
    // The view is 16:9 and the distance about 10.493, so it is about 5.776 units wide at the
    // target. Spread over 1280 layout pixels, that gives about 0.00451 units per pixel.
    const float expected = aspect * std::tan(0.30717796f / 2.0f) * distance * 2.0f / 1280.0f;
    EXPECT_NEAR(expected, 0.00451f, 0.00001f);
    // The layout stays 1280 wide while the window changes. Dividing by the window width would give
    // about 0.0030 for 1920 and 0.0090 for 640, far outside the tolerance.
    const WindowRect windows[] = {{0, 0, 1280, 720}, {0, 0, 1920, 1080}, {10, 20, 640, 360}};
    for (const WindowRect& window : windows) {
        SCOPED_TRACE(window.width);
        RGraphicsSystem graphics;
        const LayoutRect layout{0, 0, 1280, 720};
        ASSERT_TRUE(graphics.setScreenLayout({&layout, 1}));
        graphics.setWindowRect(0, window);
        // The camera must be in place before init, which sets its field of view, position and
        // target as well as the scale.
        cacheTestCamera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        cacheTestCamera->setViewportSize(1280, 720);
        // Cleared so that the value from the round before cannot pass for a new result.
        raniDefaultPixelScale = 0.0f;
        RRef<CharacterLoader> fresh(new CharacterLoader);
        fresh->init();
        EXPECT_NEAR(raniDefaultPixelScale, expected, 1e-7f);
        EXPECT_NEAR(cacheTestCamera->fieldOfView(), 0.30717796f, 1e-7f);
        EXPECT_NEAR(cacheTestCamera->position().z, 10.49f, 1e-6f);
        EXPECT_NEAR(cacheTestCamera->targetPoint().y, 1.25f, 1e-6f);
        fresh->shutdown();
        cacheTestCamera.reset();
    }
}

} // namespace character_cache_fixtures
