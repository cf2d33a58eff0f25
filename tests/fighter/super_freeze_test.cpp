// The super moves' start: the cut-in pictures and layer each fighter loads, the visual start
// (effect, counters, background, slow motion, cut-in) and the freeze that stops every other
// fighter, shot and effect while the mover acts on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/fighter/super_freeze.h"
#include "game/ui/ss_layer.h"
#include "tests/battle/spawner_test_support.h"
#include "tests/fighter/fighter_phase_fixture.h"
#include "tests/support/battle/spawn_recorder.h"
#include "tools/writers/ss_data_writer.h"

namespace super_freeze_tests {

using fighter_phase_fixture::FighterPhaseTest;

// The paths the cut-in loader was asked for, in order, and whether it answers with pictures.
std::vector<std::u16string>& cutInPathsAsked() {
    // The loader is set as a plain function pointer, so the list it writes to is a static that the
    // tests can reach as well. SetUp empties it for each test.
    static std::vector<std::u16string> paths;
    return paths;
}
// SetUp sets this back to true, which matters because the test with missing pictures ends with it
// false.
bool& cutInPicturesExist() {
    static bool exist = true;
    return exist;
}
// The path is noted before the answer is chosen, so requests for missing pictures are counted too.
// Each success makes a new texture, which lets a test tell the two pictures of one fighter apart
// by pointer.
RRef<RTexture> recordCutInPicture(const std::u16string& path) {
    cutInPathsAsked().push_back(path);
    return cutInPicturesExist() ? RRef<RTexture>(new RTexture) : RRef<RTexture>();
}

// The length is compared first: with a tail longer than the text the unsigned subtraction would
// wrap to a huge position and compare would throw.
bool endsWith(const std::u16string& text, const char* tail) {
    const std::u16string suffix = utf8ToUtf16(tail);
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every cut-in entry (4 to 19) reads as one animation of 30 frames at 60 per second whose one
// part shows picture key 0, the cut-in picture; other entries have no data.
RRef<RMemBlock>& cutInFile() {
    static RRef<RMemBlock> file;
    return file;
}
// All sixteen entries share one block, so a test tells layers apart by their table index and not
// by their content.
RRef<RMemBlock> cutInEntry(std::int32_t tableIndex) {
    return tableIndex >= 4 && tableIndex <= 19 ? cutInFile() : nullptr;
}
// Builds the one animation behind every cut-in entry. Its frames are numbered 0 to 29, which is
// where the stop frame of 29 in the super start test comes from.
RRef<RMemBlock> writeCutInFile() {
    ss_writer::Animation animation;
    animation.parts = {{"cut_in", 0}};
    for (std::int16_t f = 0; f < 30; ++f) {
        ss_writer::DrawRecord record;
        record.cellWidth = 512;
        record.cellHeight = 256;
        // The part moves right by 20 each frame, from -600 on frame 0 to -600 + 20 * 29 = -20 on
        // the last. The arithmetic is done in int, hence the cast back to the record's 16 bits.
        record.x = static_cast<std::int16_t>(-600 + 20 * f);
        animation.frames.push_back({{record}});
    }
    return ss_writer::writeSsData(ss_writer::File{{animation}}).bytes;
}

// Replaces the picture loader and the animation data source for the length of a test, so that
// fighters build their cut-ins from the recorded paths and the file written here.
class SuperFreezeTest : public FighterPhaseTest {
protected:
    void SetUp() override {
        FighterPhaseTest::SetUp();
        cutInPathsAsked().clear();
        cutInPicturesExist() = true;
        // The loader and the data source must be in place before a test spawns fighters, because a
        // spawned main fighter loads its cut-in straight away.
        setCutInTextureLoader(&recordCutInPicture);
        cutInFile() = writeCutInFile();
        ASSERT_TRUE(cutInFile());
        // The file is written before the source is switched, since cutInEntry hands out whatever
        // cutInFile holds. The source that was set before is kept for TearDown.
        previousSource = setSsDataSource(&cutInEntry);
    }
    void TearDown() override {
        // The source is switched back before the file is released, so lookups no longer lead to
        // the emptied block. The base fixture is torn down last, after everything set on top of
        // it.
        setSsDataSource(previousSource);
        cutInFile().reset();
        setCutInTextureLoader(nullptr);
        FighterPhaseTest::TearDown();
    }

    SsDataSource previousSource = nullptr;
};

TEST_F(SuperFreezeTest, CutInLoadsTheCharactersPicturesAndBuildsItsLayer) {
    // The picture number is the colour plus one for colours 0 to 3 and 6, so colour 2 gives "03"
    // and "3p". Colours 5 and 9 give 4, the same pictures as colour 3. The number in the cut-in's
    // name and the table index are not the character's id: character 10 uses chr13 and entry 13,
    // character 1 uses chr05 and entry 4.
    const struct {
        std::int32_t character;
        std::uint8_t colour;
        const char* superPicture;
        const char* cutInPicture;
        std::int32_t partAnime;
    } cases[] = {
        {10, 2, "/LFA_harvo03.rtex", "/cut_in_chr13_3p.rtex", 13},
        {10, 6, "/LFA_harvo07.rtex", "/cut_in_chr13_7p.rtex", 13},
        {10, 5, "/LFA_harvo04.rtex", "/cut_in_chr13_4p.rtex", 13},
        {10, 9, "/LFA_harvo04.rtex", "/cut_in_chr13_4p.rtex", 13},
        {1, 0, "/LFA_tovan01.rtex", "/cut_in_chr05_1p.rtex", 4},
        {11, 3, "/LFA_elvarine04.rtex", "/cut_in_chr09_4p.rtex", 15},
        {12, 1, "/LFA_tobrel02.rtex", "/cut_in_chr10_2p.rtex", 14},
        {16, 0, "/LFA_lirae01.rtex", "/cut_in_chr16_1p.rtex", 19},
        // Ids without a cut-in of their own take the first character's.
        {0, 0, "/LFA_tovan01.rtex", "/cut_in_chr05_1p.rtex", 4},
        {17, 0, "/LFA_tovan01.rtex", "/cut_in_chr05_1p.rtex", 4},
        {20, 0, "/LFA_tovan01.rtex", "/cut_in_chr05_1p.rtex", 4},
        {21, 0, "/LFA_tovan01.rtex", "/cut_in_chr05_1p.rtex", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "character " << c.character << " colour " << int{c.colour});
        // Emptied for each row, so that the count of 2 below belongs to this fighter alone.
        cutInPathsAsked().clear();
        LCharacter fighter;
        // The id and the colour must be set before the load, because the paths and the layer's
        // entry are chosen from them.
        fighter.setCharacterId(c.character);
        fighter.colorIndex = c.colour;
        fighter.loadCutInAssets();
        // The super picture is asked for first and the cut-in picture second, and the two tails
        // below depend on that order. The assertion stops the test before a missing path is
        // indexed.
        ASSERT_EQ(cutInPathsAsked().size(), 2u);
        EXPECT_TRUE(endsWith(cutInPathsAsked()[0], c.superPicture));
        EXPECT_TRUE(endsWith(cutInPathsAsked()[1], c.cutInPicture));
        ASSERT_TRUE(fighter.cutInTexture);
        ASSERT_TRUE(fighter.cutInLayer);
        const LSsLayer& layer = *fighter.cutInLayer;
        EXPECT_EQ(layer.tableIndex(), c.partAnime);
        EXPECT_FALSE(layer.isInvalid());
        ASSERT_TRUE(layer.partImage(0));
        EXPECT_NE(layer.partImage(0).get(), fighter.cutInTexture.get())
            << "the layer shows the cut-in picture, not the super picture";
    }
    // The list still holds the paths of the last row, so the full paths are checked once here. A
    // row added at the end with another character or colour changes what these two lines see.
    EXPECT_EQ(cutInPathsAsked()[0], u"/spec_win/ssdata/link_force_attack/LFA_tovan01.rtex");
    EXPECT_EQ(cutInPathsAsked()[1], u"/spec_win/ssdata/cut_in/change/cut_in_chr05_1p.rtex");
}

TEST_F(SuperFreezeTest, CutInLayerSitsOnTheBackgroundScreenWhetherOrNotThePicturesExist) {
    // Apart from the texture and the part image, each expectation is the same in both rounds:
    // missing pictures leave a layer that is set up alike but has nothing to show.
    for (const bool exist : {true, false}) {
        SCOPED_TRACE(exist ? "pictures found" : "pictures missing");
        cutInPicturesExist() = exist;
        LCharacter fighter;
        fighter.setCharacterId(10);
        fighter.loadCutInAssets();
        EXPECT_EQ(static_cast<bool>(fighter.cutInTexture), exist);
        // The layer must exist even without pictures, since the lines below follow its pointer.
        ASSERT_TRUE(fighter.cutInLayer);
        const LSsLayer& layer = *fighter.cutInLayer;
        EXPECT_EQ(static_cast<bool>(layer.partImage(0)), exist);
        EXPECT_EQ(layer.renderGroup(), 1);
        EXPECT_EQ(layer.priority(), 180);
        EXPECT_FALSE(layer.sheet());
        EXPECT_EQ(layer.updateGroupMask(), 0x40000u) << "the battle HUD's update group";
        EXPECT_EQ(layer.x(), 640.0f);
        EXPECT_EQ(layer.y(), 360.0f);
        EXPECT_EQ(layer.playState(), LSsLayer::STATE_IDLE);
    }
}

TEST_F(SuperFreezeTest, SpawnedMainFighterLoadsItsCutIn) {
    spawnPair();
    // Two fighters ask for two pictures each, which makes four. Nothing is loaded by hand here, so
    // the requests come from the spawn itself.
    ASSERT_EQ(cutInPathsAsked().size(), 4u);
    EXPECT_TRUE(first->cutInLayer);
    EXPECT_TRUE(second->cutInLayer);
}

TEST_F(SuperFreezeTest, SuperStartWithoutABattleModeChangesNothing) {
    spawnPair();
    // The mode is dropped after the spawn, so the fighters are complete and only the super start
    // runs without one.
    mode.reset();
    SpawnRecorder spawns;
    // The hash covers the fighter's state as a whole, so a counter or flag changed by the call is
    // noticed without being listed here. The count of 90 would show the cut-in if a mode were
    // present.
    const std::uint64_t before = fighterHash(*first);
    first->startSuperMoveEffect(90);
    EXPECT_EQ(fighterHash(*first), before);
    EXPECT_TRUE(spawns.spawns().empty());
    EXPECT_EQ(first->cutInLayer->playState(), LSsLayer::STATE_IDLE);
}

TEST_F(SuperFreezeTest, SuperStartSetsItsCountersAndShowsTheCutInForACount) {
    // The pause is the smaller of the count and 60, so 90 gives 60 and 30 stays 30. Negative
    // counts pass through unchanged, -20 giving -20. The background, slow motion and cut-in appear
    // from a count of 0 upwards, which is why the rows 0 and -1 stand side by side.
    const struct {
        std::int32_t frames;
        bool facingLeft;
        std::int16_t pause;
        bool shown;
    } cases[] = {
        {90, false, 60, true}, {60, true, 60, true},   {30, false, 30, true},
        {0, true, 0, true},    {-1, false, -1, false}, {-20, true, -20, false},
    };
    spawnPair();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << (c.facingLeft ? " left" : " right"));
        // A new layer for each row starts idle, so a layer left playing by the row before cannot
        // make this one pass. The arguments repeat render group 1, priority 180, no sheet and
        // entry 13.
        first->cutInLayer = RRef<LSsLayer>(new LSsLayer(1, 180, nullptr, 13));
        first->setFacingAll(c.facingLeft);
        first->position = Vec3{-0.75f, 0.5f, 0.0f};
        // The bit is set beforehand so that its clearing can be seen.
        first->fighterFlags |= 0x80;
        // Bit 0x08 has to give way to 0x04 while 0x02 stays, so the flags go from 0x0a to 0x06.
        first->eventFlags = 0x08 | 0x02;
        mode->calls.clear();
        SpawnRecorder spawns;
        first->startSuperMoveEffect(c.frames);

        // The effect is spawned for every count, negative ones included, and its lifetime is the
        // count as passed, without the limit of 60 that the pause has.
        ASSERT_EQ(spawns.spawns().size(), 1u);
        const RecordedSpawn& effect = spawns.spawns()[0];
        EXPECT_EQ(effect.id, 50);
        EXPECT_EQ(effect.effect.lifetime, c.frames);
        EXPECT_EQ(effect.effect.position.x, -0.75f);
        EXPECT_EQ(effect.effect.position.y, 0.5f);
        EXPECT_EQ(effect.effect.facingLeft, c.facingLeft ? 1 : 0);
        EXPECT_EQ(effect.effect.scaleX, 1.0f);
        // The recorded handle leads to a live object in the table, so flags that are not part of
        // the spawn request can be checked on the effect itself.
        const LObject* made = objectFromHandle(effect.handle);
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->ignoresHitStop());

        EXPECT_EQ(first->superPauseFrames, c.pause);
        EXPECT_EQ(first->superFrames, c.frames);
        EXPECT_EQ(first->fighterFlags & 0x80, 0);
        EXPECT_EQ(first->eventFlags, 0x04 | 0x02) << "super state 1, other bits kept";

        // The mode notes each call as text with its arguments. For handle 7 and a count of 90 the
        // second call reads "requestSlowMotion(7,90,0.5)".
        const std::string handle = std::to_string(first->handle);
        const std::vector<std::string> shown = {
            "showSpecialBackground(" + handle + "," + std::to_string(c.frames) + ")",
            "requestSlowMotion(" + handle + "," + std::to_string(c.frames) + ",0.5)"};
        // Comparing whole lists also fixes the order, background before slow motion, and rules out
        // further calls on the mode.
        EXPECT_EQ(mode->calls, c.shown ? shown : std::vector<std::string>{});
        const LSsLayer& layer = *first->cutInLayer;
        EXPECT_EQ(layer.playState() == LSsLayer::STATE_PLAYING, c.shown);
        if (c.shown) {
            EXPECT_EQ(layer.currentAnimation(), 0);
            EXPECT_EQ(layer.endMode(), LSsLayer::END_HIDE);
            EXPECT_EQ(layer.currentFrame(), 0.0f);
            // The last of the 30 frames is number 29, so the animation plays to its end and is
            // then hidden by its end mode.
            EXPECT_EQ(layer.stopFrame(), 29.0f);
            EXPECT_EQ(layer.frameStep(), 2.0f);
            EXPECT_EQ(layer.flipX(), !c.facingLeft) << "mirrored for a fighter facing right";
            EXPECT_FALSE(layer.flipY());
        } else {
            // A layer that was not started keeps a frame step of 1.0, where a started one has 2.0,
            // so a negative count has left it alone.
            EXPECT_EQ(layer.frameStep(), 1.0f);
        }
    }
}

TEST_F(SuperFreezeTest, SuperStartWithoutACutInLayerStillShowsTheBackground) {
    spawnPair();
    // The layer is removed after the spawn has made one. The start must skip the cut-in and still
    // make both calls on the mode once.
    first->cutInLayer = nullptr;
    first->startSuperMoveEffect(40);
    EXPECT_EQ(mode->count("showSpecialBackground"), 1);
    EXPECT_EQ(mode->count("requestSlowMotion"), 1);
    EXPECT_EQ(first->superFrames, 40);
}

TEST_F(SuperFreezeTest, FreezeStopsEverythingButTheMoverAndTicksOnlyInItsStep) {
    // The first form replaces a running hit-stop and the second adds to it: from 3 with a freeze
    // of 20 they give 20 and 3 + 20 = 23.
    const struct {
        const char* name;
        bool adds;
        std::int16_t others; // from 3 with a freeze of 20
    } cases[] = {{"startSuperFreeze sets", false, 20}, {"startSuperFreezeAlt adds", true, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnPair();
        const std::uint32_t effect = spawnEffectAt(23, 0, 0, Vec3{0.0f, 0.0f, 0.0f}, 0, -1, 0.0f);
        const TestPlainShotEntry plainShot;
        ShotSpawnRequest request;
        request.shotId = TestPlainShotEntry::SHOT_ID;
        request.ownerHandle = second->handle;
        request.position = second->position;
        const std::uint32_t shot = spawnShot(&request);
        ASSERT_NE(effect, 0u);
        ASSERT_NE(shot, 0u);
        // One object of each kind the freeze must reach: the opposing fighter, an effect and a
        // shot.
        std::vector<LObject*> others = {second, objectFromHandle(effect), objectFromHandle(shot)};
        for (LObject* other : others) {
            ASSERT_TRUE(other);
            // The counts start at 3 because from 0 setting and adding would both give 20 and the
            // two forms could not be told apart.
            other->hitStopCount = 3;
        }
        // The mover is itself in hit-stop; its own four counters stay as they are.
        first->hitStopCount = 4;
        first->hitStopRequest = 7;
        first->hitStopCount2 = 2;
        first->hitStopRequest2 = 9;
        // No step is running here, so the phase is set by hand. The freeze records it together
        // with the mover's handle, and both must match before hit-stop is counted down.
        objects().currentPhase = ObjectManager::PHASE_UPDATE;

        if (c.adds)
            first->startSuperFreezeAlt(20);
        else
            first->startSuperFreeze(20);

        EXPECT_EQ(objects().hitStopSourceSet, 1);
        EXPECT_EQ(objects().hitStopSourcePhase, ObjectManager::PHASE_UPDATE);
        EXPECT_EQ(objects().hitStopSourceHandle, first->handle);
        EXPECT_EQ(first->hitStopCount, 4);
        EXPECT_EQ(first->hitStopRequest, 7);
        EXPECT_EQ(first->hitStopCount2, 2);
        EXPECT_EQ(first->hitStopRequest2, 9);
        for (const LObject* other : others)
            EXPECT_EQ(other->hitStopCount, c.others);

        // Another object's step or another phase leaves the freeze as it is; the mover's own
        // step in the recorded phase counts it down for everyone.
        objects().stepHitStop(ObjectManager::PHASE_UPDATE, second->handle);
        // The call above has the right phase and the wrong object, this one the right object and
        // the wrong phase. Neither may count down, or a freeze would run out several times too
        // fast within one step.
        objects().stepHitStop(ObjectManager::PHASE_REQUESTS, first->handle);
        EXPECT_EQ(second->hitStopCount, c.others);
        // With both matching, each count drops by exactly one, from 20 to 19 or from 23 to 22.
        objects().stepHitStop(ObjectManager::PHASE_UPDATE, first->handle);
        for (const LObject* other : others)
            EXPECT_EQ(other->hitStopCount, c.others - 1);
        // The objects are destroyed so that the next row's pair, effect and shot start without
        // those of this row.
        objects().destroyAll();
    }
}

// The mover's action hook starts a freeze of 10 steps on its third action update.
void startFreezeOnThirdUpdate(LCharacter* fighter) {
    // The frame is 0 in the first update, 1 in the second and 2 in the third. The mover keeps
    // acting through its own freeze, so the frame moves on and the freeze is not started again.
    if (fighter->actionFrame == 2)
        fighter->startSuperFreeze(10);
}

TEST_F(SuperFreezeTest, FrozenFighterWaitsWhileTheMoverActs) {
    spawnPair();
    fighter_phase_fixture::holdAction(*first);
    fighter_phase_fixture::holdAction(*second);
    // The first fighter alone gets the hook, so the second one has no freeze of its own and any
    // wait comes from the mover.
    first->hooks.onActionUpdate = &startFreezeOnThirdUpdate;
    steps(3);
    ASSERT_EQ(first->actionFrame, 3);
    // Whether the other fighter still updated in the freeze's step depends on the step's
    // player order; from then on it waits.
    const std::int16_t frozenAt = second->actionFrame;
    // The value is 3 if the second fighter had its update before the mover started the freeze in
    // that step, and 2 if its turn came afterwards.
    EXPECT_TRUE(frozenAt == 2 || frozenAt == 3) << frozenAt;
    ASSERT_GT(second->hitStopCount, 0);
    EXPECT_FALSE(first->isHitStopped());
    // The freeze lasts 10 steps and was started inside the third one, so the nine steps after it
    // must all leave the second fighter stopped.
    for (int i = 0; i < 9; ++i) {
        step();
        EXPECT_TRUE(second->isHitStopped()) << "step " << i;
    }
    // The mover has gone from 3 to 3 + 9 = 12 without missing an update, while the other fighter's
    // frame has not moved.
    EXPECT_EQ(first->actionFrame, 12);
    EXPECT_EQ(second->actionFrame, frozenAt);
    // Three more steps carry the battle past the end of the freeze whichever player order applied.
    // The second fighter's frame is therefore only required to have grown, while the mover's is
    // exact at 12 + 3 = 15.
    steps(3);
    EXPECT_FALSE(second->isHitStopped());
    EXPECT_GT(second->actionFrame, frozenAt);
    EXPECT_EQ(first->actionFrame, 15);
}

} // namespace super_freeze_tests
