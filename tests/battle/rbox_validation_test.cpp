// The one validation pass over box and frame data: every corruption the writer's raw overrides
// can make is refused whole with error 7 and one log line naming its table, without a read
// past the block; valid files with shared payloads and out-of-range numbers are accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/battle/rbox_test_data.h"
#include "tests/support/small_heaps.h"

namespace rbox_validation_fixtures {

using namespace rbox_test_data;

class RboxValidation : public testing::Test {
protected:
    SmallHeaps heaps;
};

// Payload numbers of the base file.
enum : std::uint16_t {
    BASE_BOXES,
    BASE_ATTACK,
    BASE_HOLD,
    BASE_CANCEL,
    BASE_SOUND,
    BASE_SHARED,
    BASE_EMPTY,
};

// Two animes (ids 10 and 20) with box, attack-record and event tracks over shared payloads.
// Payload BASE_SHARED is read both as a box list (one box, number 5) and as a cancel-mask event
// (mask 5); BASE_EMPTY is an empty key whose body is not a box list at all.
RboxDesc baseFile() {
    RboxEventDesc hold;
    hold.kind = RBOX_EVENT_HOLD_POINT;
    hold.holdAnime = 30.0f;
    RboxEventDesc cancel;
    cancel.kind = RBOX_EVENT_CANCEL_MASK;
    cancel.cancelMask = 3;
    RboxEventDesc sound;
    sound.kind = RBOX_EVENT_FRAME_SOUND;
    sound.soundNumber = 4;
    RboxPayloadDesc shared;
    shared.duration = 2;
    shared.body = RboxBody::RAW;
    shared.raw = {1, 0, 5, 0};
    RboxPayloadDesc empty;
    empty.duration = 3;
    empty.empty = true;
    RboxDesc d;
    d.boxes = numberedBoxes(6);
    d.payloads = {boxKey({0, 1}, 2),
                  attackKey(1, 1, 4),
                  eventKey(hold, 1),
                  eventKey(cancel, 1),
                  eventKey(sound, 1),
                  shared,
                  empty};
    d.tracks = {RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {BASE_BOXES, BASE_EMPTY, BASE_SHARED}},
                RboxTrackDesc{RBOX_TRACK_ATTACK_RECORD, {BASE_ATTACK}},
                RboxTrackDesc{RBOX_TRACK_FRAME_EVENT, {BASE_HOLD, BASE_CANCEL, BASE_SOUND}},
                RboxTrackDesc{RBOX_TRACK_FRAME_EVENT, {BASE_SHARED}}};
    d.animes = {RboxAnimeDesc{10, 6, {0, 1, 2}}, RboxAnimeDesc{20, 4, {0, 3}}};
    return d;
}

// The base file with one part moved to the end and cut by some bytes.
RboxDesc cutPart(RboxPart part, std::uint32_t index, std::uint32_t bytes) {
    RboxDesc d = baseFile();
    d.raw.lastPart = part;
    d.raw.partIndex = index;
    d.raw.cutBytes = bytes;
    return d;
}

TEST_F(RboxValidation, ValidFilesAreAccepted) {
    RboxDesc outOfRange = baseFile();
    outOfRange.animes[0].tracks.push_back(40);           // track number above the highest
    outOfRange.tracks[0].keys.push_back(900);            // payload number above the highest
    outOfRange.payloads[BASE_BOXES].boxes.push_back(60); // box number outside the table
    outOfRange.raw.keepAnimeOrder = true;
    // Only the 11th slot of an anime names track 4, which is never read.
    RboxDesc eleventh = cutPart(RboxPart::TRACK, 4, 1);
    eleventh.tracks.push_back(RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {BASE_BOXES}});
    eleventh.animes.push_back(RboxAnimeDesc{30, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}});
    // The body of an empty key is never read (one byte where a box list needs two).
    RboxDesc emptyCut = baseFile();
    emptyCut.payloads[BASE_EMPTY].body = RboxBody::RAW;
    emptyCut.payloads[BASE_EMPTY].raw = {0x10};
    emptyCut.raw.lastPart = RboxPart::PAYLOAD;
    emptyCut.raw.partIndex = BASE_EMPTY;
    RboxDesc noTables;
    noTables.raw.lastPart = RboxPart::BOX_TABLE;
    const struct Case {
        const char* what;
        RboxDesc desc;
    } cases[] = {
        {"the base file", baseFile()},
        {"out-of-range track, payload and box numbers", outOfRange},
        {"a cut track only an 11th slot names", eleventh},
        {"an empty key whose body is too short for a box list", emptyCut},
        {"no animes, tracks, payloads or boxes", noTables},
    };
    for (const Case& c : cases) {
        const RboxFile file(c.desc);
        EXPECT_TRUE(file.accepted) << c.what;
        EXPECT_EQ(file.loader->errorCode(), 0) << c.what;
        EXPECT_TRUE(file.loader->hasData()) << c.what;
        EXPECT_EQ(file.loader->dataSize(), file.size) << c.what;
    }
}

TEST_F(RboxValidation, ASharedPayloadIsReadByEachKindThatRefersToIt) {
    const RboxFile file(baseFile());
    ASSERT_TRUE(file.accepted);
    const DecodedFrame boxes = decodeFrame(*file.loader, 20, 5);
    ASSERT_EQ(boxes.boxes.groups[BOX_GROUP_HURT].count, 1);
    EXPECT_EQ(boxes.boxes.groups[BOX_GROUP_HURT].boxes[0].centre[0], 5.0f);
    EXPECT_EQ(boxes.state.cancelMask, 5);
    // Frames 2-4 of the box track are the empty key.
    EXPECT_EQ(decodeFrame(*file.loader, 20, 3).boxes.groups[BOX_GROUP_HURT].count, 0);
}

TEST_F(RboxValidation, CorruptionsAreRefusedWhole) {
    // The written size of the base file, for offsets that point just past its end.
    const RboxFile base(baseFile());
    ASSERT_TRUE(base.accepted);
    const std::uint32_t end = base.size;
    const auto header = [](std::function<void(RboxRawOverrides&)> set) {
        RboxDesc d = baseFile();
        set(d.raw);
        return d;
    };
    RboxDesc descending = baseFile();
    descending.raw.keepAnimeOrder = true;
    std::swap(descending.animes[0], descending.animes[1]);
    RboxDesc repeated = baseFile();
    repeated.animes[1].id = repeated.animes[0].id;
    RboxDesc shortTrackTable = cutPart(RboxPart::TRACK_TABLE, 0, 0);
    shortTrackTable.raw.highestTrack = 4; // five entries, four written at the end
    RboxDesc shortPayloadTable = cutPart(RboxPart::PAYLOAD_TABLE, 0, 0);
    shortPayloadTable.raw.highestPayload = 7;
    const struct Case {
        const char* what;
        RboxDesc desc;
        const char* table; // the start of the log line after "rbox: refused: "
    } cases[] = {
        {"no whole header", cutPart(RboxPart::NONE, 0, end - 43), "header"},
        {"anime index past the end", header([&](auto& r) { r.animeIndexOffset = end; }),
         "anime index"},
        {"anime index at the last byte", header([&](auto& r) { r.animeIndexOffset = end - 1; }),
         "anime index"},
        {"anime index at 2^32 - 2", header([](auto& r) { r.animeIndexOffset = 0xFFFFFFFE; }),
         "anime index"},
        {"record table past the end", header([&](auto& r) { r.recordTableOffset = end; }),
         "anime record offset table"},
        {"record table at 2^32 - 4", header([](auto& r) { r.recordTableOffset = 0xFFFFFFFC; }),
         "anime record offset table"},
        {"track table past the end", header([&](auto& r) { r.trackTableOffset = end; }),
         "track offset table"},
        {"payload table past the end", header([&](auto& r) { r.payloadTableOffset = end; }),
         "payload offset table"},
        {"box table past the end", header([&](auto& r) { r.boxTableOffset = end; }), "box table"},
        {"box table at 2^32 - 1", header([](auto& r) { r.boxTableOffset = 0xFFFFFFFF; }),
         "box table"},
        {"anime index one id short", cutPart(RboxPart::ANIME_INDEX, 0, 2), "anime index"},
        {"record table one offset short", cutPart(RboxPart::RECORD_TABLE, 0, 4),
         "anime record offset table"},
        {"track table one offset short", cutPart(RboxPart::TRACK_TABLE, 0, 4),
         "track offset table"},
        {"highest track beyond the table", shortTrackTable, "track offset table"},
        {"payload table one offset short", cutPart(RboxPart::PAYLOAD_TABLE, 0, 4),
         "payload offset table"},
        {"highest payload beyond the table", shortPayloadTable, "payload offset table"},
        {"box table one box short", cutPart(RboxPart::BOX_TABLE, 0, 24), "box table"},
        {"box table one byte short", cutPart(RboxPart::BOX_TABLE, 0, 1), "box table"},
        {"descending anime ids", descending, "anime index entry 1"},
        {"a repeated anime id", repeated, "anime index entry 1"},
        {"track list cut by a byte", cutPart(RboxPart::ANIME_RECORD, 1, 1), "anime record 1"},
        {"record head cut", cutPart(RboxPart::ANIME_RECORD, 1, 6), "anime record 1"},
        {"key list cut by a byte", cutPart(RboxPart::TRACK, 2, 1), "track 2"},
        {"track head cut", cutPart(RboxPart::TRACK, 3, 4), "track 3"},
        {"box list cut by a byte", cutPart(RboxPart::PAYLOAD, BASE_BOXES, 1), "payload 0"},
        {"box count cut", cutPart(RboxPart::PAYLOAD, BASE_BOXES, 5), "payload 0"},
        {"attack record cut by a byte", cutPart(RboxPart::PAYLOAD, BASE_ATTACK, 1), "payload 1"},
        {"hold event cut by a byte", cutPart(RboxPart::PAYLOAD, BASE_HOLD, 1), "payload 2"},
        {"cancel event cut by a byte", cutPart(RboxPart::PAYLOAD, BASE_CANCEL, 1), "payload 3"},
        {"sound event cut by a byte", cutPart(RboxPart::PAYLOAD, BASE_SOUND, 1), "payload 4"},
        {"shared payload cut by a byte", cutPart(RboxPart::PAYLOAD, BASE_SHARED, 1), "payload 5"},
        {"payload head cut", cutPart(RboxPart::PAYLOAD, BASE_EMPTY, 1), "payload 6"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const RboxFile file(c.desc);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(file.accepted) << c.what;
        EXPECT_EQ(file.loader->errorCode(), VOXA_RRboxLoader::ERROR_BAD_DATA) << c.what;
        EXPECT_FALSE(file.loader->hasData()) << c.what;
        EXPECT_EQ(file.loader->dataSize(), 0u) << c.what;
        EXPECT_EQ(FrameDataPlayer::findAnime(file.loader.get(), 10), nullptr) << c.what;
        EXPECT_EQ(file.loader->track(0), nullptr) << c.what;
        EXPECT_EQ(file.loader->payload(0), nullptr) << c.what;
        EXPECT_EQ(file.loader->box(0), nullptr) << c.what;
        EXPECT_EQ(log.rfind(std::string("rbox: refused: ") + c.table, 0), 0u)
            << c.what << ": " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
    }
}

TEST_F(RboxValidation, ARefusedBlockDropsTheEarlierDataAndFreeDataClearsTheError) {
    RRef<VOXA_RRboxLoader> box(new VOXA_RRboxLoader);
    const RboxFile good(baseFile());
    ASSERT_TRUE(box->adoptData(good.loader->block()));
    ASSERT_NE(FrameDataPlayer::findAnime(box.get(), 10), nullptr);
    testing::internal::CaptureStderr();
    const RboxFile bad(cutPart(RboxPart::PAYLOAD, BASE_ATTACK, 1));
    EXPECT_FALSE(box->adoptData(RMemBlock_unsafe::create(bad.bytes.get(), bad.size)));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(box->errorCode(), VOXA_RRboxLoader::ERROR_BAD_DATA);
    EXPECT_EQ(FrameDataPlayer::findAnime(box.get(), 10), nullptr);
    EXPECT_TRUE(noBoxes(decodeFrame(*box, 10, 0).boxes));
    box->freeData();
    EXPECT_EQ(box->errorCode(), 0);
    EXPECT_FALSE(box->adoptData(nullptr));
    EXPECT_EQ(box->errorCode(), 0);
}

} // namespace rbox_validation_fixtures
