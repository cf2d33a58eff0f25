// The fighter fixture writer: what it writes is accepted by the .rbox validation, each motion
// gets one track per used box group plus its attack and event tracks, and the keys cover the
// motion's frames with gaps filled by empty keys.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "game/battle/rbox_format.h"
#include "game/battle/rbox_loader.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/fighter_fixture_writer.h"
#include "tools/writers/rani_writer.h"

namespace fixture_writer_tests {

// The total duration of a track's keys.
std::uint32_t fixtureTrackFrames(const VOXA_RRboxLoader& loader, const std::uint8_t* track) {
    std::uint32_t frames = 0;
    for (std::uint32_t k = 0; k < rboxTrackKeyCount(track); ++k)
        frames += loader.keyDuration(track, k);
    return frames;
}

TEST(FighterFixtureWriter, MotionsBecomeValidTracksThatCoverTheirFrames) {
    SmallHeaps heaps;
    FighterFixtureDesc desc;
    FixtureMotion attack;
    attack.animeId = 200;
    attack.frameCount = 12;
    FixtureBoxKey early;
    early.startFrame = 2;
    early.groups[1].push_back(FixtureBox{});
    FixtureBoxKey late;
    late.startFrame = 6;
    late.groups[0].push_back(FixtureBox{Vec3{1.0f, 1.0f, 0.0f}, Vec3{0.3f, 0.2f, 0.5f}});
    late.groups[1].push_back(FixtureBox{});
    attack.boxKeys = {early, late};
    attack.attack = std::array<std::uint8_t, 44>{};
    (*attack.attack)[0] = 9;
    attack.cancelMask = 0x0040;
    FixtureEvent sound;
    sound.startFrame = 8; // the mask lasts until here
    sound.frames = 1;
    sound.event.kind = 2;
    sound.event.soundNumber = 33;
    attack.events = {sound};
    FixtureMotion stand;
    stand.animeId = 110;
    stand.frameCount = 3;
    desc.motions = {attack, stand};

    const FighterFixtureFiles files = encodeFighterFixture(desc);
    ASSERT_TRUE(files.rani && files.rbox);
    RRef<VOXA_RRboxLoader> loader(new VOXA_RRboxLoader);
    ASSERT_TRUE(loader->adoptData(files.rbox));
    ASSERT_EQ(loader->animeCount(), 2);
    EXPECT_EQ(loader->animeIdAt(0), 110) << "the index is sorted by id";
    EXPECT_EQ(loader->animeIdAt(1), 200);
    EXPECT_EQ(loader->boxCount(), 3);

    const std::uint8_t* record = loader->animeRecordAt(1);
    ASSERT_TRUE(record);
    // Attack boxes (kind 0), hurt boxes (kind 2), the attack record (5), the events (9).
    const std::uint8_t expectedKinds[] = {0, 2, 5, 9};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const std::uint8_t* track = loader->animeTrack(record, slot);
        ASSERT_TRUE(track);
        EXPECT_EQ(rboxTrackKind(track), expectedKinds[slot]);
        if (slot < 3) {
            EXPECT_EQ(fixtureTrackFrames(*loader, track), 12u) << "the keys cover the motion";
        }
    }
    EXPECT_FALSE(loader->animeTrack(record, 4));
    const std::uint8_t* boxes = loader->animeTrack(record, 0);
    EXPECT_EQ(rboxTrackKeyCount(boxes), 3) << "a gap key, then the two keys";
    EXPECT_EQ(loader->keyDuration(boxes, 0), 2);
    EXPECT_EQ(loader->keyDuration(boxes, 1), 4);
    EXPECT_EQ(loader->keyDuration(boxes, 2), 6);
    const std::uint8_t* events = loader->animeTrack(record, 3);
    ASSERT_EQ(rboxTrackKeyCount(events), 2);
    EXPECT_EQ(loader->keyDuration(events, 0), 8) << "the cancel mask";
    EXPECT_EQ(loader->keyDuration(events, 1), 1) << "the sound";
    EXPECT_TRUE(loader->animeTrack(loader->animeRecordAt(0), 0) == nullptr)
        << "a motion without boxes or events has no tracks";

    // The same description always gives the same bytes.
    const FighterFixtureFiles again = encodeFighterFixture(desc);
    ASSERT_TRUE(again.rbox && again.rani);
    EXPECT_EQ(std::string(files.rbox->data(), files.rbox->data() + files.rbox->size()),
              std::string(again.rbox->data(), again.rbox->data() + again.rbox->size()));
}

} // namespace fixture_writer_tests

namespace fixture_writer_tests {

// With the drawn figure every frame names a cell that shows its pose: cell n is the figure's
// cell n over part n, so no frame falls on the placeholder 4 x 4 cell or on a neighbour pose.
TEST(FighterFixtureWriter, FigureFramesShowTheirPosesCells) {
    FighterFixtureDesc desc;
    desc.figure = FixtureFigure{};
    for (const auto& [id, pose] : {std::pair{std::uint16_t{110}, FigurePose::STAND},
                                   std::pair{std::uint16_t{120}, FigurePose::WALK},
                                   std::pair{std::uint16_t{130}, FigurePose::CROUCH}}) {
        FixtureMotion motion;
        motion.animeId = id;
        motion.frameCount = 16;
        motion.pose = pose;
        desc.motions.push_back(motion);
    }
    const RaniDesc rani = fighterFixtureRaniDesc(desc);
    const std::span<const FigureCell> figure = figureCells();
    ASSERT_EQ(rani.cells.size(), figure.size());
    ASSERT_EQ(rani.parts.size(), figure.size());
    for (const FixtureMotion& motion : desc.motions) {
        const RaniAnimeDesc& anime = rani.animes.at(motion.animeId);
        ASSERT_EQ(anime.layer0.size(), 16u);
        for (std::uint16_t f = 0; f < anime.layer0.size(); ++f) {
            const std::uint16_t cell = anime.layer0[f];
            ASSERT_EQ(cell, figureCellOf(motion.pose, f, false)) << "anime " << motion.animeId;
            ASSERT_LT(cell, rani.cells.size());
            ASSERT_EQ(rani.cells[cell].parts, std::vector<std::uint16_t>{cell});
            const RaniPartDesc& part = rani.parts[cell];
            EXPECT_EQ(part.sourceX, figure[cell].x) << "anime " << motion.animeId << " frame " << f;
            EXPECT_EQ(part.sourceY, figure[cell].y);
            EXPECT_EQ(part.width, figure[cell].width);
        }
    }
}

} // namespace fixture_writer_tests
