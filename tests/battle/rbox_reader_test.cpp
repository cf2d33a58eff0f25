// Reading box and frame data in place: the anime look-up, the first ten tracks, box keys and
// their groups, empty keys, out-of-range payload and box numbers, mirroring and scale, the
// attack record copy and the frame events, over files made by the writer; and the fuzz seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tests/battle/rbox_test_data.h"
#include "tests/support/small_heaps.h"

namespace rbox_reader_fixtures {

using namespace rbox_test_data;

// Checks how frames are decoded from box data. Each test describes a small file, often through
// oneAnime, and RboxFile writes it and hands the bytes to a loader. decodeFrame then takes an
// anime id and a frame number and returns the box groups, the attack record, the event state and
// the flags met, which are compared with values worked out by hand. Boxes are numbered so that
// centre x equals the box number, which lets centresX show which boxes were taken and in what
// order. The last test writes seed files to disk instead.
class RboxReader : public testing::Test {
protected:
    // As a fixture member this is made before the test body runs and outlives the files and
    // loaders made there.
    SmallHeaps heaps;
};

constexpr std::uint16_t READER_ANIME = 7;

// One anime (id 7) whose track slots name tracks 0, 1, ... in order.
RboxDesc oneAnime(std::vector<RboxTrackDesc> tracks, std::vector<RboxPayloadDesc> payloads,
                  int boxes = 4, std::uint16_t frames = 10) {
    RboxDesc d;
    d.boxes = numberedBoxes(boxes);
    d.payloads = std::move(payloads);
    d.tracks = std::move(tracks);
    RboxAnimeDesc a{READER_ANIME, frames, {}};
    // Counts d.tracks because the parameter has been moved from. Three tracks give slots 0, 1, 2;
    // a test that needs a slot naming an absent track pushes it onto animes[0].tracks afterwards.
    for (std::size_t i = 0; i < d.tracks.size(); ++i)
        a.tracks.push_back(static_cast<std::uint16_t>(i));
    d.animes = {a};
    return d;
}

// The centre x of every box of a group, in order (the numbered boxes have centre x = number).
std::vector<float> centresX(const FrameBoxGroup& g) {
    std::vector<float> xs;
    // Stops at the group's count, so entries beyond it are not compared.
    for (int i = 0; i < g.count; ++i)
        xs.push_back(g.boxes[i].centre[0]);
    return xs;
}

TEST_F(RboxReader, LookUpsThatFindNothingLeaveTheRecordsCleared) {
    // Clearing the animes leaves the tracks, payloads and boxes in the file, so nothing but the
    // index is empty.
    RboxDesc emptyIndex = oneAnime({RboxTrackDesc{0, {0}}}, {boxKey({1})});
    emptyIndex.animes.clear();
    RboxDesc otherIds = oneAnime({RboxTrackDesc{0, {0}}}, {boxKey({1})});
    otherIds.animes = {RboxAnimeDesc{3, 10, {0}}, RboxAnimeDesc{9, 10, {0}}};
    const struct Case {
        const char* what;
        const RboxDesc* desc; // null: a loader that holds no data
    } cases[] = {
        {"empty anime index", &emptyIndex},
        {"ids 3 and 9 only", &otherIds},
        {"no data", nullptr},
    };
    for (const Case& c : cases) {
        // Declared outside the branch because the loader reads the file's bytes in place, and they
        // must last until the loop below has finished.
        std::unique_ptr<RboxFile> file;
        RRef<VOXA_RRboxLoader> box(new VOXA_RRboxLoader);
        if (c.desc) {
            file = std::make_unique<RboxFile>(*c.desc);
            ASSERT_TRUE(file->accepted) << c.what;
            box = file->loader;
        }
        // Against the ids 3 and 9 these lie below (0, 1), between (5, 7) and above (10, 65535), so
        // a search that settles for a neighbour would be caught.
        for (std::uint16_t id : {0, 1, 5, 7, 10, 65535}) {
            EXPECT_EQ(FrameDataPlayer::findAnime(box.get(), id), nullptr) << c.what << " " << id;
            // Decoding an id that is not there is allowed and gives cleared records, so a caller
            // need not look the anime up first.
            const DecodedFrame f = decodeFrame(*box, id, 0);
            EXPECT_TRUE(noBoxes(f.boxes)) << c.what;
            EXPECT_TRUE(isCleared(f.attack)) << c.what;
            EXPECT_TRUE(isCleared(f.state)) << c.what;
        }
    }
    EXPECT_EQ(FrameDataPlayer::findAnime(nullptr, 7), nullptr);
}

TEST_F(RboxReader, FindAnimeSearchesTheWholeIndex) {
    RboxDesc d;
    // The ids are given out of order and include both ends of the 16-bit range. The frame count id
    // / 2 + 1 stays within 16 bits: 65535 gives 32768, where id + 1 would wrap to 0.
    for (std::uint16_t id : {65535, 0, 300, 2, 41, 40})
        d.animes.push_back(RboxAnimeDesc{id, static_cast<std::uint16_t>(id / 2 + 1), {}});
    const RboxFile file(d);
    ASSERT_TRUE(file.accepted);
    for (std::uint16_t id : {0, 2, 40, 41, 300, 65535}) {
        const std::uint8_t* record = FrameDataPlayer::findAnime(file.loader.get(), id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(rboxAnimeFrameCount(record), id / 2 + 1) << id;
    }
    // Each of these is next to a stored id, where a search that is off by one entry would give a
    // false match.
    for (std::uint16_t id : {1, 3, 39, 42, 301, 65534})
        EXPECT_EQ(FrameDataPlayer::findAnime(file.loader.get(), id), nullptr) << id;
}

TEST_F(RboxReader, OnlyTheFirstTenTracksAreDecoded) {
    // With 10 tracks the attack boxes sit in slot 9, the last one read; with 11 they sit in slot
    // 10 and must have no effect.
    for (const int trackCount : {10, 11}) {
        // Ignored tracks first, then an attack-box track in the last slot.
        std::vector<RboxTrackDesc> tracks(trackCount - 1, RboxTrackDesc{RBOX_TRACK_IGNORED, {0}});
        tracks.push_back(RboxTrackDesc{RBOX_TRACK_ATTACK_BOXES, {1}});
        const RboxFile file(oneAnime(tracks, {boxKey({0}), boxKey({2})}));
        ASSERT_TRUE(file.accepted) << trackCount;
        const std::uint8_t* record = FrameDataPlayer::findAnime(file.loader.get(), READER_ANIME);
        // The limit is already kept by the loader's own track look-up, which gives null for slot
        // 10 although the file has that track.
        EXPECT_EQ(file.loader->animeTrack(record, trackCount - 1) != nullptr, trackCount <= 10);
        const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, 0);
        EXPECT_EQ(f.boxes.groups[BOX_GROUP_ATTACK].count, trackCount <= 10 ? 1 : 0) << trackCount;
    }
}

TEST_F(RboxReader, AKeyOfTwentyBoxesGivesTheFirstSixteen) {
    std::vector<std::uint16_t> twenty;
    for (std::uint16_t n = 0; n < 20; ++n)
        twenty.push_back(n);
    // The table holds 20 boxes, so all the numbers in the key are valid and the cut comes from the
    // group's capacity alone.
    const RboxFile file(
        oneAnime({RboxTrackDesc{RBOX_TRACK_PUSH_BOXES, {0}}}, {boxKey(twenty)}, 20));
    ASSERT_TRUE(file.accepted);
    const FrameBoxGroup& push =
        decodeFrame(*file.loader, READER_ANIME, 0).boxes.groups[BOX_GROUP_PUSH];
    // Stops the test on a wrong count, since the loop below reads that many boxes. Boxes 16 to 19
    // are dropped and the rest keep their order.
    ASSERT_EQ(push.count, FRAME_BOX_CAPACITY);
    for (int i = 0; i < FRAME_BOX_CAPACITY; ++i)
        EXPECT_EQ(push.boxes[i].centre[0], static_cast<float>(i));
}

TEST_F(RboxReader, EmptyKeysCountTheirDurationAndDecodeNothing) {
    // Made with a box and a duration of 3 before it is marked empty, so the key still takes up
    // three frames of its track.
    RboxPayloadDesc emptyBoxes = boxKey({2}, 3);
    emptyBoxes.empty = true;
    RboxPayloadDesc emptyAttack = attackKey(1, 1, 3);
    emptyAttack.empty = true;
    // Guard boxes: box 1 for frames 0-1, an empty key for 2-4, box 3 from 5 (the last key
    // holds). Attack record: empty for 0-2, then the record.
    const RboxFile file(
        oneAnime({RboxTrackDesc{RBOX_TRACK_GUARD_BOXES, {0, 1, 2}},
                  RboxTrackDesc{RBOX_TRACK_ATTACK_RECORD, {3, 4}}},
                 {boxKey({1}, 2), emptyBoxes, boxKey({3}, 1), emptyAttack, attackKey(50, 1, 5)}));
    ASSERT_TRUE(file.accepted);
    // The guard keys start at frames 0, 2 and 5, and the attack record at 3. In frames 2 to 4 the
    // empty key shows no box instead of holding box 1. At frame 9 both last keys have run out (5 +
    // 1 = 6 and 3 + 5 = 8) and are still held.
    const struct Case {
        std::uint32_t frame;
        std::vector<float> guard;
        bool attack;
    } cases[] = {{0, {1}, false}, {1, {1}, false}, {2, {}, false}, {3, {}, true},
                 {4, {}, true},   {5, {3}, true},  {9, {3}, true}};
    for (const Case& c : cases) {
        const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, c.frame);
        EXPECT_EQ(centresX(f.boxes.groups[BOX_GROUP_GUARD]), c.guard) << "frame " << c.frame;
        EXPECT_EQ(f.attack.hitKind, c.attack ? 50 : 0) << "frame " << c.frame;
        EXPECT_EQ(isCleared(f.attack), !c.attack) << "frame " << c.frame;
    }
}

TEST_F(RboxReader, ALaterTrackOfTheSameKindOverwritesOnlyWhenItListsABox) {
    // What matters is whether the later key lists a number, not whether the number is valid. An
    // empty list leaves box 1 of the first track in place, but {99}, with four boxes in the table,
    // replaces it with an empty group.
    const struct Case {
        const char* what;
        std::vector<std::uint16_t> later;
        std::vector<float> guard;
    } cases[] = {
        {"later key lists no box", {}, {1}},
        {"later key lists one box", {2}, {2}},
        {"later key lists only a box outside the table", {99}, {}},
    };
    for (const Case& c : cases) {
        const RboxFile file(oneAnime({RboxTrackDesc{RBOX_TRACK_GUARD_BOXES, {0}},
                                      RboxTrackDesc{RBOX_TRACK_GUARD_BOXES, {1}}},
                                     {boxKey({1}), boxKey(c.later)}));
        ASSERT_TRUE(file.accepted) << c.what;
        const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, 0);
        EXPECT_EQ(centresX(f.boxes.groups[BOX_GROUP_GUARD]), c.guard) << c.what;
    }
}

TEST_F(RboxReader, EachBoxTrackKindFillsItsGroup) {
    // The kinds are written as plain numbers, which ties the test to the values stored in files.
    // Kinds 5 and 9 are left out because they do not carry boxes: in seedCharacter below, tracks
    // of those kinds hold attack and event keys.
    const struct Case {
        std::uint8_t kind;
        int group; // -1: none
    } cases[] = {{0, BOX_GROUP_ATTACK},
                 {1, BOX_GROUP_GUARD},
                 {2, BOX_GROUP_HURT},
                 {3, BOX_GROUP_PUSH},
                 {4, BOX_GROUP_THROW_HURT},
                 {6, BOX_GROUP_LOCATOR_A},
                 {7, BOX_GROUP_LOCATOR_B},
                 {8, -1},
                 {10, -1},
                 {255, -1}};
    for (const Case& c : cases) {
        const RboxFile file(oneAnime({RboxTrackDesc{c.kind, {0}}}, {boxKey({2})}));
        ASSERT_TRUE(file.accepted) << int(c.kind);
        const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, 0);
        // Goes through all the groups, so a box that also lands in a wrong group fails the test.
        for (int g = 0; g < FRAME_BOX_GROUP_COUNT; ++g) {
            const FrameBoxGroup& group = f.boxes.groups[g];
            ASSERT_EQ(group.count, g == c.group ? 1 : 0)
                << "kind " << int(c.kind) << " group " << g;
            if (g == c.group) {
                // Box 2 has centre y 12 and z half extent 3; together with the centre x used
                // elsewhere this shows that the axes and the two vectors are not mixed up.
                EXPECT_EQ(group.boxes[0].centre[1], 12.0f);
                EXPECT_EQ(group.boxes[0].halfExtents[2], 3.0f);
            }
        }
    }
}

TEST_F(RboxReader, OutOfRangeNumbersAreAbsent) {
    // Payload 99 is above the highest (1): the key has no data and lasts 0 frames.
    RboxDesc d = oneAnime({RboxTrackDesc{RBOX_TRACK_ATTACK_BOXES, {99, 0, 1}},
                           RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {0, 99}}},
                          {boxKey({1}, 2), boxKey({2}, 1)});
    d.animes[0].tracks.push_back(50); // a track number above the highest
    const RboxFile file(d);
    ASSERT_TRUE(file.accepted);
    const VOXA_RRboxLoader& box = *file.loader;
    EXPECT_EQ(box.payload(99), nullptr);
    EXPECT_EQ(box.track(50), nullptr);
    // A key without data lasts 0 frames, so the search for a frame passes over it to the next key.
    EXPECT_EQ(box.keyDuration(box.track(0), 0), 0);
    const std::uint8_t* record = FrameDataPlayer::findAnime(&box, READER_ANIME);
    EXPECT_EQ(box.animeTrack(record, 2), nullptr);
    // On the attack track key 99 takes no time, payload 0 covers frames 0 and 1, and payload 1
    // holds from 2. On the hurt track payload 0 covers the same two frames, but the last key is
    // 99, so from frame 2 the held key has no data and the group is empty.
    const struct Case {
        std::uint32_t frame;
        std::vector<float> attack;
        std::vector<float> hurt;
    } cases[] = {{0, {1}, {1}}, {1, {1}, {1}}, {2, {2}, {}}, {7, {2}, {}}};
    for (const Case& c : cases) {
        const DecodedFrame f = decodeFrame(box, READER_ANIME, c.frame);
        EXPECT_EQ(centresX(f.boxes.groups[BOX_GROUP_ATTACK]), c.attack) << "frame " << c.frame;
        EXPECT_EQ(centresX(f.boxes.groups[BOX_GROUP_HURT]), c.hurt) << "frame " << c.frame;
    }
}

TEST_F(RboxReader, BoxNumbersOutsideTheTableAreSkipped) {
    const RboxFile file(
        oneAnime({RboxTrackDesc{RBOX_TRACK_THROW_HURT, {0}}}, {boxKey({0, 4, 1, 65535, 3})}, 4));
    ASSERT_TRUE(file.accepted);
    // Four boxes are numbered 0 to 3, so 4 is the first number outside the table.
    EXPECT_EQ(file.loader->box(4), nullptr);
    const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, 0);
    // The valid boxes close up: 0, 1 and 3 take the first three places, with no gap for 4 or
    // 65535.
    EXPECT_EQ(centresX(f.boxes.groups[BOX_GROUP_THROW_HURT]), (std::vector<float>{0, 1, 3}));
}

TEST_F(RboxReader, MirroringSignsCentresAndTheHoldOffsetNotHalfExtents) {
    RboxEventDesc hold;
    hold.kind = RBOX_EVENT_HOLD_POINT;
    hold.holdAnime = 12.0f;
    // The same numbers as the box centre below, so that one set of expected values serves for
    // both.
    hold.holdOffset = {1, 2, 3};
    hold.holdArgs = {7, 0xFFFFFFFF, 9};
    RboxDesc d = oneAnime(
        {RboxTrackDesc{RBOX_TRACK_ATTACK_BOXES, {0}}, RboxTrackDesc{RBOX_TRACK_FRAME_EVENT, {1}}},
        {boxKey({0}), eventKey(hold)});
    // Replaces the numbered boxes with one whose six values all differ, so a swapped axis or
    // vector shows.
    d.boxes = {RboxBoxDesc{{1, 2, 3}, {4, 5, 6}}};
    const RboxFile file(d);
    ASSERT_TRUE(file.accepted);
    // Each axis is scaled by its own factor: the centre (1, 2, 3) becomes (2, 6, 3) and the half
    // extents (4, 5, 6) become (8, 15, 6).
    const Vec3 scale{2, 3, 1};
    const struct Case {
        bool mirrorX;
        bool mirrorY;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // The sign goes on x and y of positions and leaves z as it is. Half extents are sizes and must
    // stay positive, or overlap tests on a mirrored box would go wrong.
    for (const Case& c : cases) {
        const float sx = c.mirrorX ? -1.0f : 1.0f;
        const float sy = c.mirrorY ? -1.0f : 1.0f;
        const DecodedFrame f =
            decodeFrame(*file.loader, READER_ANIME, 0, scale, c.mirrorX, c.mirrorY);
        ASSERT_EQ(f.boxes.groups[BOX_GROUP_ATTACK].count, 1);
        const FrameBox& b = f.boxes.groups[BOX_GROUP_ATTACK].boxes[0];
        const std::string what =
            std::string("mirror ") + (c.mirrorX ? "x" : "") + (c.mirrorY ? "y" : "");
        EXPECT_EQ(std::vector<float>(b.centre, b.centre + 3),
                  (std::vector<float>{2 * sx, 6 * sy, 3}))
            << what;
        EXPECT_EQ(std::vector<float>(b.halfExtents, b.halfExtents + 3),
                  (std::vector<float>{8, 15, 6}))
            << what;
        EXPECT_EQ(std::vector<float>(f.state.holdOffset, f.state.holdOffset + 3),
                  (std::vector<float>{2 * sx, 6 * sy, 3}))
            << what;
        EXPECT_EQ(f.state.holdAnime, 12) << what;
        // The hold arguments are neither scaled nor mirrored; 0xFFFFFFFF must come through with
        // its bits unchanged.
        EXPECT_EQ(std::vector<std::uint32_t>(f.state.holdArgs, f.state.holdArgs + 3),
                  (std::vector<std::uint32_t>{7, 0xFFFFFFFF, 9}))
            << what;
    }
}

TEST_F(RboxReader, HoldAnimeIsTruncatedToSixteenBitsOrNone) {
    const float inf = std::numeric_limits<float>::infinity();
    // A value that fits a signed 32-bit integer is cut towards zero and its low 16 bits are kept:
    // 70000 - 65536 = 4464, and -300.7 becomes -300, then 65536 - 300 = 65236. NaN, infinities and
    // values out of range give 65535. The limits are tried from both sides: 2147483520 is the
    // largest float below 2^31 and gives 0xFF80 = 65408, 2^31 itself is out of range, and -2^31
    // still fits, with low bits of 0.
    const struct Case {
        float value;
        std::uint16_t holdAnime;
    } cases[] = {
        {300.7f, 300},          {-1.0f, 65535},         {std::nanf(""), 65535}, {1e10f, 65535},
        {inf, 65535},           {-inf, 65535},          {70000.0f, 4464},       {-300.7f, 65236},
        {2147483520.0f, 65408}, {2147483648.0f, 65535}, {-2147483648.0f, 0},    {0.9f, 0},
    };
    for (const Case& c : cases) {
        RboxEventDesc hold;
        hold.kind = RBOX_EVENT_HOLD_POINT;
        hold.holdAnime = c.value;
        const RboxFile file(
            oneAnime({RboxTrackDesc{RBOX_TRACK_FRAME_EVENT, {0}}}, {eventKey(hold)}));
        ASSERT_TRUE(file.accepted);
        EXPECT_EQ(decodeFrame(*file.loader, READER_ANIME, 0).state.holdAnime, c.holdAnime)
            << c.value;
    }
}

TEST_F(RboxReader, TheAttackRecordIsCopiedByteForByte) {
    // The new-attack mark decides whether KEY_ATTACK_SEEN is reported; the record itself is copied
    // in both cases.
    for (const std::uint8_t newAttack : {1, 0}) {
        const RboxPayloadDesc key = attackKey(0x81, newAttack);
        const RboxFile file(oneAnime({RboxTrackDesc{RBOX_TRACK_ATTACK_RECORD, {0}}}, {key}));
        ASSERT_TRUE(file.accepted);
        const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, 0);
        EXPECT_TRUE(sameBytes(&f.attack, key.attack.data(), sizeof f.attack));
        EXPECT_EQ(f.met, newAttack ? FrameDataPlayer::KEY_ATTACK_SEEN : 0u);
    }
}

TEST_F(RboxReader, FrameEventsByKind) {
    // The description fills the mask and the sound fields whatever the kind is, so the expected
    // states below show which of them each kind passes on.
    const auto event = [](std::uint8_t kind) {
        RboxEventDesc e;
        e.kind = kind;
        e.cancelMask = 0x1234;
        e.soundKind = 1;
        e.soundNumber = 77;
        return e;
    };
    FrameEventState mask;
    mask.cancelMask = 0x1234;
    FrameEventState sound;
    sound.soundKind = 1;
    sound.soundNumber = 77;
    const FrameEventState nothing;
    // The raw body starts with kind 9 and goes on with 0xFF bytes, which would show in the state
    // if the body of an unknown kind were copied.
    RboxPayloadDesc unknownWithBody = eventKey(event(9));
    unknownWithBody.body = RboxBody::RAW;
    unknownWithBody.raw = {9, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // A re-arm event is reported through the met flags and leaves the state at its defaults, while
    // the mask and the sound go into the state and set no flag.
    const struct Case {
        const char* what;
        RboxPayloadDesc key;
        FrameEventState state;
        unsigned met;
    } cases[] = {
        {"cancel mask", eventKey(event(1)), mask, 0},
        {"frame sound", eventKey(event(2)), sound, 0},
        {"re-arm", eventKey(event(3)), nothing, FrameDataPlayer::KEY_REARM},
        {"kind 4", eventKey(event(4)), nothing, 0},
        {"kind 0", eventKey(event(0)), nothing, 0},
        {"kind 9 with a body", unknownWithBody, nothing, 0},
    };
    for (const Case& c : cases) {
        const RboxFile file(oneAnime({RboxTrackDesc{RBOX_TRACK_FRAME_EVENT, {0}}}, {c.key}));
        ASSERT_TRUE(file.accepted) << c.what;
        const DecodedFrame f = decodeFrame(*file.loader, READER_ANIME, 0);
        // Compares the whole state and not just the field of interest, so a kind that writes a
        // field of another kind fails.
        EXPECT_TRUE(sameBytes(&f.state, &c.state, sizeof f.state)) << c.what;
        EXPECT_EQ(f.met, c.met) << c.what;
        EXPECT_TRUE(noBoxes(f.boxes)) << c.what;
    }
}

TEST_F(RboxReader, TheWriterIsDeterministicSortsTheIndexAndSignsTheHeader) {
    RboxDesc d = oneAnime({RboxTrackDesc{RBOX_TRACK_HURT_BOXES, {0}}}, {boxKey({1})});
    // Given in falling order, so that the sorting can be seen.
    d.animes = {RboxAnimeDesc{9, 4, {0}}, RboxAnimeDesc{3, 6, {0}}};
    RboxLayout layout;
    const RRef<RMemBlock> first = encodeRbox(d, &layout);
    const RRef<RMemBlock> second = encodeRbox(d);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), second->size());
    // Two runs over one description must agree in every byte.
    EXPECT_TRUE(sameBytes(first->data(), second->data(), first->size()));
    EXPECT_EQ(layout.size, first->size());
    EXPECT_TRUE(sameBytes(first->data(), "RBOX", 4));
    EXPECT_EQ(readLe32(first->data() + 4), RBOX_WRITER_VERSION);
    // The ids stand side by side as 16-bit values, 4 bytes into the index: first 3, then 9.
    EXPECT_EQ(readLe16(first->data() + layout.animeIndex + 4), 3);
    EXPECT_EQ(readLe16(first->data() + layout.animeIndex + 6), 9);
    const RboxFile file(d);
    ASSERT_TRUE(file.accepted);
    // Sorting must move an anime's data along with its id: 3 keeps its 6 frames and 9 its 4.
    EXPECT_EQ(rboxAnimeFrameCount(FrameDataPlayer::findAnime(file.loader.get(), 3)), 6);
    EXPECT_EQ(rboxAnimeFrameCount(FrameDataPlayer::findAnime(file.loader.get(), 9)), 4);
}

// A character-like file: two animes over shared payloads, every track kind, events of every
// kind and an empty key.
RboxDesc seedCharacter() {
    RboxEventDesc hold;
    hold.kind = RBOX_EVENT_HOLD_POINT;
    hold.holdAnime = 300.0f;
    hold.holdOffset = {10, 20, 0};
    RboxEventDesc sound;
    sound.kind = RBOX_EVENT_FRAME_SOUND;
    sound.soundNumber = 12;
    RboxEventDesc cancel;
    cancel.kind = RBOX_EVENT_CANCEL_MASK;
    cancel.cancelMask = 0x00F0;
    RboxEventDesc rearm;
    rearm.kind = RBOX_EVENT_REARM;
    RboxPayloadDesc empty = boxKey({0}, 2);
    empty.empty = true;
    RboxDesc d;
    d.boxes = numberedBoxes(6);
    // Payloads 0 to 2 are box keys, the last of them empty, 3 and 4 are attack records, and 5 to 8
    // are the hold, sound, cancel and re-arm events. The tracks below refer to these positions, so
    // a new payload belongs at the end.
    d.payloads = {boxKey({0, 1}, 3),  boxKey({2}, 2),      empty,
                  attackKey(0, 1, 2), attackKey(3, 1, 3),  eventKey(hold, 4),
                  eventKey(sound, 1), eventKey(cancel, 2), eventKey(rearm, 1)};
    // Track n has kind n, so the slots 0 to 9 of anime 1 run through the kinds in order and stay
    // within the limit of ten.
    d.tracks = {RboxTrackDesc{0, {0, 1, 2}},   RboxTrackDesc{1, {1, 0}}, RboxTrackDesc{2, {0}},
                RboxTrackDesc{3, {1}},         RboxTrackDesc{4, {2, 0}}, RboxTrackDesc{5, {3, 4}},
                RboxTrackDesc{6, {1}},         RboxTrackDesc{7, {0}},    RboxTrackDesc{8, {5}},
                RboxTrackDesc{9, {6, 7, 8, 5}}};
    // Anime 40 uses tracks 9, 0 and 5 again, so two animes share the same keys.
    d.animes = {RboxAnimeDesc{1, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                RboxAnimeDesc{40, 5, {9, 0, 5}}};
    return d;
}

// With MORVANE_WRITE_FUZZ_SEEDS=<fuzz/corpus folder> this writes small files as the box data's
// fuzz seeds (fuzz/corpus/rbox/<name>); otherwise it does nothing.
TEST(RboxSeeds, WritesFuzzSeedsWhenAsked) {
    // The variable names the corpus folder. Without it the test is skipped, so a normal run writes
    // no files.
    const char* folder = std::getenv("MORVANE_WRITE_FUZZ_SEEDS");
    if (!folder)
        GTEST_SKIP() << "MORVANE_WRITE_FUZZ_SEEDS is not set";
    SmallHeaps heaps;
    const RboxDesc character = seedCharacter();
    std::vector<std::uint16_t> twenty;
    for (std::uint16_t n = 0; n < 20; ++n)
        twenty.push_back(n);
    // Goes past several limits in one file: 11 tracks where ten are read, a key with 20 boxes
    // where a group holds 16, payload number 99 with two payloads present, and box 30 in a table
    // of 20.
    RboxDesc limits = oneAnime(std::vector<RboxTrackDesc>(11, RboxTrackDesc{0, {0, 99, 1}}),
                               {boxKey(twenty), boxKey({0, 30})}, 20);
    // Track 70 does not exist, and the slot that names it is the twelfth, itself beyond the ten
    // that are read.
    limits.animes[0].tracks.push_back(70);
    RboxDesc emptyIndex = seedCharacter();
    emptyIndex.animes.clear();
    // The descriptions are held by reference, so the three above must outlive this table.
    const struct Seed {
        const char* name;
        const RboxDesc& desc;
    } seeds[] = {{"character", character}, {"limits", limits}, {"empty_index", emptyIndex}};
    namespace fs = std::filesystem;
    for (const Seed& seed : seeds) {
        const RboxFile file(seed.desc);
        // A seed must be accepted by the loader before it is written, so that fuzzing starts from
        // files that get as far as decoding.
        ASSERT_TRUE(file.accepted) << seed.name;
        const fs::path path = fs::path(folder) / "rbox" / seed.name;
        fs::create_directories(path.parent_path());
        // Writes the exact bytes the loader accepted. The stream is a temporary, so the file is
        // closed at the end of the statement.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.get()),
                   static_cast<std::streamsize>(file.size));
    }
}

} // namespace rbox_reader_fixtures
