// The generated fighters: the common manifest keeps the rules the fighter code and the collision
// pass rely on, the manifest checks refuse what cannot be written, and every generated character
// loads through the real character asset cache in every colour, with its voice archive, and
// decodes frame by frame to its manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "engine/media/sound_bank.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/rani_format.h"
#include "game/battle/rbox_format.h"
#include "tests/content/content_test_support.h"
#include "tests/support/battle/saved_pixel_scale.h"
#include "tests/support/small_heaps.h"
#include "tools/content/content_files.h"
#include "tools/content/effect_set_content.h"
#include "tools/content/fighter_content.h"
#include "tools/content/fighter_manifest.h"

namespace battle_content_tests {

using namespace content_test;

// The index of the key (box or attack) that covers a frame.
template <class Key> std::size_t keyAt(const std::vector<Key>& keys, std::uint16_t frame) {
    std::size_t index = 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k].startFrame <= frame)
            index = k;
    return index;
}

// The event of a kind that covers a frame, or null.
const ManifestEvent* eventAt(const ManifestMotion& motion, ManifestEventKind kind,
                             std::uint16_t frame) {
    for (std::size_t i = 0; i < motion.events.size(); ++i) {
        const ManifestEvent& event = motion.events[i];
        const std::uint32_t end =
            event.frames
                ? event.startFrame + event.frames
                : (i + 1 < motion.events.size() ? motion.events[i + 1].startFrame : motion.frames);
        if (event.kind == kind && frame >= event.startFrame && frame < end)
            return &event;
    }
    return nullptr;
}

const ManifestMotion* motionOf(const FighterManifest& manifest, std::uint16_t id) {
    for (const ManifestMotion& motion : manifest.motions)
        if (motion.id == id)
            return &motion;
    return nullptr;
}

// The motions the common actions enter (with the partner's stand and the throw's hold) and, for
// those whose handlers count frames, the frames they must last at least.
struct CommonMotion {
    std::uint16_t id;
    std::uint16_t atLeast; // 0: no frame tested
};
constexpr CommonMotion COMMON_MOTIONS[] = {
    {110, 0},   {210, 0},   {220, 0},   {230, 0},   {320, 0},  {420, 0},   {510, 0},  {520, 18},
    {521, 16},  {530, 0},   {540, 0},   {620, 0},   {630, 0},  {640, 0},   {710, 0},  {720, 0},
    {730, 0},   {740, 0},   {750, 0},   {960, 6},   {961, 12}, {970, 18},  {1010, 0}, {1020, 0},
    {1030, 40}, {1110, 0},  {1120, 0},  {1130, 0},  {1210, 0}, {1220, 0},  {1230, 0}, {1410, 0},
    {1420, 31}, {1425, 23}, {1427, 23}, {1510, 0},  {1520, 0}, {1530, 0},  {4010, 0}, {4020, 0},
    {4030, 0},  {4035, 0},  {4040, 0},  {4110, 0},  {4120, 0}, {4130, 0},  {4135, 0}, {4140, 0},
    {4220, 0},  {4230, 0},  {4310, 16}, {4320, 11}, {4340, 0}, {4420, 11}, {4440, 0}, {5010, 0},
    {5020, 0},  {5110, 0},  {5120, 0},  {5210, 0},  {5220, 0}, {5310, 0},  {5320, 0}, {5510, 0},
    {5610, 0},  {5650, 0},  {5710, 0},  {5720, 0},  {5810, 0}, {5820, 0},  {5830, 0}, {5840, 0},
    {5850, 0},  {5860, 0},  {5870, 0},  {5880, 0},  {5910, 0}, {6010, 0},  {6020, 0}, {6110, 0},
    {6120, 0},  {6210, 0},  {6310, 0},  {6410, 0},  {7030, 0},
};

TEST(CommonFighterManifest, HoldsEveryCommonMotionLongEnoughForItsHandler) {
    const FighterManifest& manifest = commonFighterManifest();
    std::string failure;
    EXPECT_TRUE(validateFighterManifest(manifest, &failure)) << failure;
    EXPECT_EQ(manifest.motions.size(), std::size(COMMON_MOTIONS)) << "no motion beyond the list";
    for (const CommonMotion& wanted : COMMON_MOTIONS) {
        const ManifestMotion* motion = motionOf(manifest, wanted.id);
        ASSERT_TRUE(motion) << wanted.id;
        EXPECT_GE(motion->frames, wanted.atLeast) << wanted.id;
    }
    for (const std::uint16_t looping : {110, 220, 320, 420, 740, 4020, 4120})
        EXPECT_TRUE(motionOf(manifest, looping)->loop) << looping;
    EXPECT_TRUE(manifest.shotIds.empty() && manifest.effectIds.empty() &&
                manifest.preloadAssets.empty());
}

// What every frame of every common motion must say: an attack record with newAttack 1 and a hit
// kind exactly where attack boxes are; elsewhere a record whose hurtLayers are the guarded layers
// when the frame has guard boxes and the ground throw class alone when it has none; the walks
// open every move start; the throw holds its opponent.
TEST(CommonFighterManifest, RecordsMatchTheBoxesOfTheirFrames) {
    const FighterManifest& manifest = commonFighterManifest();
    for (const ManifestMotion& motion : manifest.motions) {
        SCOPED_TRACE(motion.id);
        ASSERT_FALSE(motion.attacks.empty()) << "every motion carries an attack record";
        for (std::uint16_t f = 0; f < motion.frames; ++f) {
            const ManifestKey& key =
                motion.keys.empty() ? ManifestKey{} : motion.keys[keyAt(motion.keys, f)];
            const AttackRecord& record = motion.attacks[keyAt(motion.attacks, f)].record;
            if (!key.attack.empty()) {
                EXPECT_EQ(record.newAttack, 1) << "frame " << f;
                EXPECT_TRUE(record.hitKind == 1 || record.hitKind == 2) << "frame " << f;
                EXPECT_NE(record.hitLayers, 0) << "frame " << f;
            } else {
                EXPECT_EQ(record.newAttack, 0) << "frame " << f;
                EXPECT_EQ(record.damage, 0) << "frame " << f;
            }
            if (!key.guard.empty()) {
                EXPECT_NE(record.hurtLayers & 0x07, 0) << "frame " << f;
            } else {
                EXPECT_EQ(record.hurtLayers, AttackRecord::CLEARED_HURT_LAYERS) << "frame " << f;
            }
        }
    }
    for (const std::uint16_t walk : {320, 420}) {
        const ManifestEvent* open =
            eventAt(*motionOf(manifest, walk), ManifestEventKind::CANCEL_MASK, 0);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->cancelMask, 0x7FFF);
    }
    const ManifestMotion& throwMotion = *motionOf(manifest, 1520);
    EXPECT_TRUE(eventAt(throwMotion, ManifestEventKind::HOLD_POINT, 0));
    EXPECT_EQ(motionOf(manifest, 1510)->attacks[1].record.hitKind, 2) << "the grab is a throw";
    EXPECT_EQ(motionOf(manifest, 1510)->attacks[1].record.hitLayers, 0x10);
}

ManifestMotion oneMotion(std::uint16_t id, std::uint16_t frames) {
    ManifestMotion motion;
    motion.id = id;
    motion.frames = frames;
    motion.keys = {ManifestKey{}};
    motion.attacks = {ManifestAttackKey{}};
    return motion;
}

TEST(CommonFighterManifest, ValidationRefusesWhatCannotBeWritten) {
    struct Case {
        const char* name;
        void (*damage)(FighterManifest&);
        const char* message;
    } cases[] = {
        {"ids out of order", [](FighterManifest& m) { m.motions[1].id = 100; }, "ids do not rise"},
        {"an id beyond the anime table",
         [](FighterManifest& m) { m.motions[1].id = MANIFEST_ANIME_TABLE_COUNT; },
         "beyond the anime table"},
        {"no frames", [](FighterManifest& m) { m.motions[0].frames = 0; }, "not 1 to 32767"},
        {"a first key after frame 0",
         [](FighterManifest& m) { m.motions[0].keys[0].startFrame = 2; }, "box keys"},
        {"an attack key past the end",
         [](FighterManifest& m) {
             m.motions[0].attacks.push_back({10, AttackRecord{}});
         },
         "attack keys"},
        {"seventeen hurt boxes", [](FighterManifest& m) { m.motions[0].keys[0].hurt.resize(17); },
         "more than 16"},
        {"overlapping events",
         [](FighterManifest& m) {
             m.motions[0].events = {ManifestEvent{0, 5}, ManifestEvent{3, 1}};
         },
         "overlaps"},
        {"an event past the end",
         [](FighterManifest& m) {
             m.motions[0].events = {ManifestEvent{8, 4}};
         },
         "leaves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FighterManifest manifest;
        manifest.motions = {oneMotion(110, 10), oneMotion(220, 10)};
        std::string failure;
        ASSERT_TRUE(validateFighterManifest(manifest, &failure)) << failure;
        c.damage(manifest);
        EXPECT_FALSE(validateFighterManifest(manifest, &failure));
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
        EXPECT_EQ(failure.rfind("motion ", 0), 0u) << failure;
    }
}

// A unit's motions replace the common ones of their ids and join the others in id order; a
// replacement shorter than a common minimum is refused.
TEST(CommonFighterManifest, AUnitManifestMergesIntoTheCommonOne) {
    FighterManifest common;
    common.motions = {oneMotion(110, 32), oneMotion(1030, 40), oneMotion(5010, 20)};
    common.motions[1].atLeast = true;
    FighterManifest unit;
    unit.motions = {oneMotion(100, 8), oneMotion(1030, 44), oneMotion(2000, 30)};
    unit.shotIds = {7};
    FighterManifest merged;
    std::string failure;
    ASSERT_TRUE(mergeFighterManifest(common, unit, merged, &failure)) << failure;
    std::vector<std::uint16_t> ids;
    for (const ManifestMotion& motion : merged.motions)
        ids.push_back(motion.id);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{100, 110, 1030, 2000, 5010}));
    EXPECT_EQ(motionOf(merged, 1030)->frames, 44);
    EXPECT_EQ(merged.shotIds, std::vector<std::int32_t>{7});
    EXPECT_TRUE(validateFighterManifest(merged, &failure)) << failure;

    unit.motions[1].frames = 39;
    EXPECT_FALSE(mergeFighterManifest(common, unit, merged, &failure));
    EXPECT_NE(failure.find("motion 1030: 39 frames, below the common 40"), std::string::npos)
        << failure;
}

// The frame-data player over a loaded .rani without its cell textures: the decoding is what is
// checked here, not the pictures.
class AnimeFacts : public RaniAnimeSource {
public:
    explicit AnimeFacts(RRef<VOXA_RRaniLoader8888> loader) : m_loader(std::move(loader)) {}
    bool isLoaded() const override { return m_loader->isLoaded(); }
    std::uint16_t animeFrameCount(std::uint16_t id) const override {
        return m_loader->animeFrameCount(id);
    }
    bool animeLoops(std::uint16_t id) const override { return m_loader->animeLoops(id); }

private:
    RRef<VOXA_RRaniLoader8888> m_loader;
};

void expectGroup(const FrameBoxGroup& group, const std::vector<ManifestBox>& boxes,
                 const CharacterAssetRecord& row, const char* name) {
    ASSERT_EQ(group.count, boxes.size()) << name;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const FixtureBox want = manifestBoxFor(boxes[b], row);
        const float wanted[6] = {want.centre.x,      want.centre.y,      want.centre.z,
                                 want.halfExtents.x, want.halfExtents.y, want.halfExtents.z};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(group.boxes[b].centre[i], wanted[i]) << name << " centre " << i;
            EXPECT_FLOAT_EQ(group.boxes[b].halfExtents[i], wanted[3 + i]) << name << " half " << i;
        }
    }
}

// Plays every frame of the motion and compares the decoded boxes, attack record and events with
// the manifest.
void expectMotionDecodes(const ManifestMotion& motion, const CharacterAssetRecord& row,
                         const RRef<VOXA_RRaniLoader8888>& anime,
                         const RRef<VOXA_RRboxLoader>& boxes) {
    FrameDataPlayer player;
    player.bind(RRef<RaniAnimeSource>(new AnimeFacts(anime)), boxes, 0);
    const DisplayParams params;
    const Vec3 scale{1.0f, 1.0f, 1.0f};
    FrameEventState state;
    AttackRecord attack;
    FrameBoxSet set;
    for (std::uint16_t f = 0; f < motion.frames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        player.applyFrame(motion.id, params, scale, false, state, attack, set);
        const ManifestKey none;
        const ManifestKey& key = motion.keys.empty() ? none : motion.keys[keyAt(motion.keys, f)];
        expectGroup(set.groups[BOX_GROUP_ATTACK], key.attack, row, "attack");
        expectGroup(set.groups[BOX_GROUP_HURT], key.hurt, row, "hurt");
        expectGroup(set.groups[BOX_GROUP_GUARD], key.guard, row, "guard");
        expectGroup(set.groups[BOX_GROUP_PUSH], key.push, row, "push");
        expectGroup(set.groups[BOX_GROUP_THROW_HURT], key.throwHurt, row, "throw-hurt");
        expectGroup(set.groups[BOX_GROUP_LOCATOR_A], key.locatorA, row, "locator A");
        expectGroup(set.groups[BOX_GROUP_LOCATOR_B], key.locatorB, row, "locator B");

        // The record as written, but newAttack: 1 only on the first frame of its box key.
        AttackRecord want = motion.attacks[keyAt(motion.attacks, f)].record;
        const bool newKey =
            f == 0 || (!motion.keys.empty() && keyAt(motion.keys, f) != keyAt(motion.keys, f - 1));
        want.newAttack = want.newAttack && newKey ? 1 : 0;
        EXPECT_EQ(std::memcmp(&attack, &want, sizeof(AttackRecord)), 0);

        const ManifestEvent* cancel = eventAt(motion, ManifestEventKind::CANCEL_MASK, f);
        EXPECT_EQ(state.cancelMask, cancel ? cancel->cancelMask : 0);
        const ManifestEvent* hold = eventAt(motion, ManifestEventKind::HOLD_POINT, f);
        EXPECT_EQ(state.holdAnime, hold ? hold->holdAnime : FrameEventState::NO_HOLD_ANIME);
        if (hold) {
            EXPECT_FLOAT_EQ(state.holdOffset[0], hold->holdX * row.width);
            EXPECT_FLOAT_EQ(state.holdOffset[1], hold->holdY * row.height);
        }
        player.advance(motion.id, params, scale, 1.0f, false, false, state, attack, set);
    }
}

// The .rbox side of a motion: its record with the manifest's frame count, at most ten tracks, a
// locator-B track only where the manifest gives one, and every track's keys lasting exactly the
// motion.
void expectBoxRecord(const ManifestMotion& motion, const VOXA_RRboxLoader& boxes) {
    const std::uint8_t* record = FrameDataPlayer::findAnime(&boxes, motion.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(rboxAnimeFrameCount(record), motion.frames);
    ASSERT_LE(rboxAnimeTrackCount(record), RBOX_MAX_ANIME_TRACKS);
    for (int slot = 0; slot < rboxAnimeTrackCount(record); ++slot) {
        const std::uint8_t* track = boxes.animeTrack(record, slot);
        ASSERT_TRUE(track) << "slot " << slot;
        if (rboxTrackKind(track) == RBOX_TRACK_LOCATOR_B) {
            EXPECT_TRUE(std::any_of(motion.keys.begin(), motion.keys.end(),
                                    [](const ManifestKey& key) { return !key.locatorB.empty(); }))
                << "a locator-B track the manifest does not give";
        }
        std::uint32_t frames = 0;
        for (std::uint32_t k = 0; k < rboxTrackKeyCount(track); ++k)
            frames += boxes.keyDuration(track, k);
        EXPECT_EQ(frames, motion.frames) << "track kind " << int(rboxTrackKind(track));
    }
}

// The generated fighter files and voice banks on a data root read by the real file thread, and
// a character asset cache over them.
class GeneratedFighters : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        folder = fs::temp_directory_path() /
                 ("battle_content_test." + std::to_string(std::random_device()()));
        fs::create_directories(folder / "fsroot");
        mainQueue =
            std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
        fileSystem = std::make_unique<RFileSystem>();
        publishFileSystem(fileSystem.get());
        ASSERT_TRUE(fileSystem->start(utf8ToUtf16(folder.string())));
        setBattleAppAccess(BattleAppAccess{});
        for (const ContentFile& file : contentFiles()) {
            const std::u16string path = file.path;
            if (path.starts_with(u"/spec_win/chara/") || path.starts_with(u"/spec_win/sound/VO_") ||
                path.starts_with(u"/spec_win/effect/rani/"))
                putGenerated(path, file.make());
        }
        cache = RRef<CharacterLoader>(new CharacterLoader);
        cache->init();
    }
    void TearDown() override {
        if (cache)
            cache->shutdown();
        cache.reset();
        runOwnQueue();
        fileSystem.reset();
        mainQueue.reset();
        shutdownPlatform();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void putGenerated(const std::u16string& path, const RRef<RMemBlock>& bytes) {
        ASSERT_TRUE(bytes) << utf16ToUtf8(path);
        writeBytes(folder / "fsroot" / utf16ToUtf8(path).substr(1),
                   std::string(bytes->data(), bytes->data() + bytes->size()));
        sizes[path] = bytes->size();
    }
    // Loads the asset in the colour as side 0's main fighter; false when the batch failed.
    bool load(int assetId, int colour) {
        if (!cache->request(0, assetId, colour, 0))
            return false;
        for (int i = 0; i < 5000 && cache->busy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cache->poll();
        }
        return !cache->busy() && !cache->failed();
    }

    SmallHeaps heaps{32 << 20, 4 << 20};
    SavedPixelScale savedPixelScale;
    fs::path folder;
    std::unique_ptr<RTaskQueue> mainQueue;
    std::unique_ptr<RFileSystem> fileSystem;
    RRef<CharacterLoader> cache;
    std::map<std::u16string, std::size_t> sizes;
};

// Every asset whose files are generated: the characters, the sparring versions on character 1's
// files and the follower in both picture sets.
constexpr int LOADED_ASSETS[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24};

TEST_F(GeneratedFighters, EveryCharacterLoadsInEveryColourAndDecodesToItsManifest) {
    for (const int assetId : LOADED_ASSETS) {
        const CharacterAssetRecord& row = *characterAssetRecord(assetId);
        // The generated asset whose files these are (17 to 20 use character 1's).
        int filesOf = 0;
        for (const int generated : generatedFighterAssets())
            if (characterAssetRecord(generated)->boxPath == row.boxPath)
                filesOf = generated;
        ASSERT_NE(filesOf, 0) << assetId;
        const CharacterAssetRecord& body = *characterAssetRecord(filesOf);
        const FighterManifest& manifest = fighterManifestOf(filesOf);
        const std::uint16_t highest = manifest.motions.back().id;
        std::vector<std::u16string> seen;
        std::vector<std::array<std::uint8_t, 3>> torsoColours;
        // The cache takes the colour's file for assets 1 to 20 only; 22's second set is 24's.
        const int lastColour = assetId <= LAST_COLOURED_ASSET ? LAST_COLOURED_COLOUR : 0;
        for (int colour = 0; colour <= lastColour; ++colour) {
            const std::u16string& path = row.animePaths[colour];
            if (std::find(seen.begin(), seen.end(), path) != seen.end())
                continue;
            seen.push_back(path);
            SCOPED_TRACE(utf16ToUtf8(path));
            ASSERT_TRUE(load(assetId, colour));
            const RRef<VOXA_RRaniLoader8888> anime = cache->animeDataOf(0, assetId);
            const RRef<VOXA_RRboxLoader> boxes = cache->boxDataOf(0, assetId);
            ASSERT_TRUE(anime && anime->isLoaded());
            ASSERT_TRUE(boxes && boxes->hasData());

            // One 256 x 256 page of palette indices, read whole, at the scale of the body.
            const std::uint8_t* data = anime->data();
            EXPECT_EQ(anime->loadedSize(), sizes[path]);
            EXPECT_EQ(anime->pixelFormat(), 121u);
            EXPECT_EQ(anime->pageWidth(), 256);
            EXPECT_EQ(anime->pageHeight(), 256);
            EXPECT_FLOAT_EQ(anime->pixelScale(), body.height / 50.0f);
            const std::uint16_t animeCount =
                readLe16(data + readLe32(data + RANI_HEADER_ANIME_TABLE));
            EXPECT_GE(animeCount, MANIFEST_ANIME_TABLE_COUNT);
            EXPECT_GT(animeCount, highest);
            EXPECT_EQ(anime->animeFrameCount(100), 0) << "an id no motion uses";

            ASSERT_EQ(boxes->animeCount(), manifest.motions.size());
            for (std::uint16_t p = 0; p < boxes->animeCount(); ++p)
                EXPECT_EQ(boxes->animeIdAt(p), manifest.motions[p].id) << "ascending ids";
            for (const ManifestMotion& motion : manifest.motions) {
                SCOPED_TRACE(motion.id);
                EXPECT_EQ(anime->animeFrameCount(motion.id), motion.frames);
                EXPECT_EQ(anime->animeLoops(motion.id), motion.loop);
                for (std::uint16_t f = 0; f < motion.frames; ++f)
                    ASSERT_TRUE(anime->usableCell(anime->cellOf(motion.id, f, 0))) << f;
                expectBoxRecord(motion, *boxes);
                if (colour == 0)
                    expectMotionDecodes(motion, body, anime, boxes);
            }
            // The colour files keep the cells and change the torso's colour.
            const std::uint8_t* palette = anime->paletteOf(anime->cellOf(110, 0, 0), 0);
            const std::array<std::uint8_t, 3> torso{palette[9], palette[10], palette[11]};
            EXPECT_EQ(std::count(torsoColours.begin(), torsoColours.end(), torso), 0)
                << "the torso's colour of an earlier colour file";
            torsoColours.push_back(torso);

            // The voice archive is a sound bank; 17 to 20 speak with character 3's.
            const RRef<RMemBlock> voices = cache->slotVoiceArchive(cache->slotOfPlayer(0));
            ASSERT_TRUE(voices);
            EXPECT_EQ(voices->size(), sizes[row.voicePath]);
            EXPECT_GE(bankMemberCount(voices), 1u);
            ASSERT_TRUE(cache->freePlayerSlot(0, assetId));
        }
    }
    EXPECT_EQ(characterAssetRecord(17)->voicePath, characterAssetRecord(3)->voicePath);
}

// The animation-only assets the preload table names load by asset id as a preload loads them,
// each with its animes' frames and boxes; asset 23 is 21 with the second picture set as colour 0,
// which differs from the first in its palette only.
TEST_F(GeneratedFighters, EveryPictureSetLoadsByAssetIdIntoTheCache) {
    std::vector<int> assets(generatedPictureSetAssets().begin(), generatedPictureSetAssets().end());
    assets.push_back(23);
    for (const int assetId : assets) {
        SCOPED_TRACE(assetId);
        ASSERT_TRUE(cache->loadSync(assetId));
        const RRef<VOXA_RRaniLoader8888> anime =
            cache->animeDataOf(CharacterLoader::KIND_BY_ASSET, assetId);
        const RRef<VOXA_RRboxLoader> boxes =
            cache->boxDataOf(CharacterLoader::KIND_BY_ASSET, assetId);
        ASSERT_TRUE(anime && anime->isLoaded());
        ASSERT_TRUE(boxes && boxes->hasData());
        EXPECT_EQ(anime->loadedSize(), sizes[characterAssetRecord(assetId)->animePaths[0]]);
        ASSERT_GE(boxes->animeCount(), 4);
        // The ids rise from 0; a set may skip to a motion past its run (set 31's 10).
        for (std::uint16_t p = 0; p < boxes->animeCount(); ++p) {
            const std::uint16_t id = boxes->animeIdAt(p);
            EXPECT_TRUE(id == p || (p > 0 && id > boxes->animeIdAt(p - 1))) << id;
            EXPECT_EQ(anime->animeFrameCount(id),
                      rboxAnimeFrameCount(FrameDataPlayer::findAnime(boxes.get(), id)));
            EXPECT_TRUE(anime->usableCell(anime->cellOf(id, 0, 0))) << id;
        }
    }
    const RRef<VOXA_RRaniLoader8888> first = cache->animeDataOf(CharacterLoader::KIND_BY_ASSET, 21);
    const RRef<VOXA_RRaniLoader8888> second =
        cache->animeDataOf(CharacterLoader::KIND_BY_ASSET, 23);
    const std::uint8_t* a = first->paletteOf(first->cellOf(0, 0, 0), 0);
    const std::uint8_t* b = second->paletteOf(second->cellOf(0, 0, 0), 0);
    EXPECT_NE(std::memcmp(a + 4, b + 4, 4), 0) << "the second set's glow is its own";
}

} // namespace battle_content_tests
