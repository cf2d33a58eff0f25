// The frame-data player's timing and decoding over writer-made box data and a fake animation
// source: advances by speed, frame count, loop flag and start frame; the decode's outputs and
// newAttack; the track cursors; the hit-stop rules; the effect form; and the player's hash.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/frame_data_hash.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/state_hasher.h"
#include "tests/battle/fake_rani_source.h"
#include "tests/battle/rbox_test_data.h"
#include "tests/support/small_heaps.h"

namespace frame_player_tests {

using namespace rbox_test_data;
using fake_rani::FakeRaniSource;

constexpr std::uint16_t TIMED_ANIME = 20;        // one hurt key over the whole anime
constexpr std::uint16_t ATTACK_ANIME = 21;       // attack boxes, attack records and events
constexpr std::uint16_t LONG_ANIME = 22;         // 20 one-frame hurt keys, key k lists box k
constexpr std::uint16_t SEEK_ANIME = 23;         // uneven keys, an out-of-range payload
constexpr std::uint16_t EVENT_ANIME = 24;        // a cancel mask, then a hold point
constexpr std::uint16_t EMPTY_RECORD_ANIME = 25; // a record of 0 frames with a track
constexpr std::uint16_t UNBOXED_ANIME = 26;      // in the animation data only

// All the animes above in one file; frames is the timed anime's length.
RboxDesc playerFile(std::uint16_t frames = 10) {
    RboxDesc d;
    d.boxes = numberedBoxes(20);
    // Appends a payload and returns its index, which is how a track refers to its keys. The track
    // helper below does the same for animes, so payloads are made before the track that lists
    // them.
    auto payload = [&d](RboxPayloadDesc p) {
        d.payloads.push_back(std::move(p));
        return static_cast<std::uint16_t>(d.payloads.size() - 1);
    };
    auto track = [&d](std::uint8_t kind, std::vector<std::uint16_t> keys) {
        d.tracks.push_back(RboxTrackDesc{kind, std::move(keys)});
        return static_cast<std::uint16_t>(d.tracks.size() - 1);
    };
    RboxEventDesc none;
    none.kind = 4;
    RboxEventDesc rearm;
    rearm.kind = 3;
    RboxEventDesc cancel;
    cancel.kind = 1;
    cancel.cancelMask = 0x30;
    RboxEventDesc hold;
    hold.kind = 5;
    hold.holdAnime = 300.0f;
    hold.holdOffset = {1.0f, 2.0f, 3.0f};

    // A single key spans the whole anime, so the timing tests see movement of the frame without
    // any change of key.
    const std::uint16_t timed = track(RBOX_TRACK_HURT_BOXES, {payload(boxKey({0}, frames))});
    d.animes.push_back(RboxAnimeDesc{TIMED_ANIME, frames, {timed}});

    // Four keys of 2 frames that alternate between box 0 and box 1, so a new key starts at frames
    // 0, 2, 4 and 6. Boxes come back on purpose: a change is a change of key, not the first sight
    // of a box.
    const std::uint16_t attackBoxes =
        track(RBOX_TRACK_ATTACK_BOXES, {payload(boxKey({0}, 2)), payload(boxKey({1}, 2)),
                                        payload(boxKey({0}, 2)), payload(boxKey({1}, 2))});
    // The lengths 6 and 2 fill the 8 frames. The second argument marks the record as a new attack,
    // which holds for frames 0 to 5 and not for 6 and 7.
    const std::uint16_t attackRecords = track(
        RBOX_TRACK_ATTACK_RECORD, {payload(attackKey(10, 1, 6)), payload(attackKey(60, 0, 2))});
    // The cancel mask covers frames 0 to 2, the re-arm fires on frame 3 alone, and the empty event
    // fills frames 4 to 7.
    const std::uint16_t attackEvents =
        track(RBOX_TRACK_FRAME_EVENT, {payload(eventKey(cancel, 3)), payload(eventKey(rearm, 1)),
                                       payload(eventKey(none, 4))});
    d.animes.push_back(RboxAnimeDesc{ATTACK_ANIME, 8, {attackBoxes, attackRecords, attackEvents}});

    std::vector<std::uint16_t> longKeys;
    // Key k starts at frame k and lists box k, whose centre x is k. The decoded centre x therefore
    // tells directly which key the cursor stands on.
    for (std::uint16_t k = 0; k < 20; ++k)
        longKeys.push_back(payload(boxKey({k}, 1)));
    d.animes.push_back(
        RboxAnimeDesc{LONG_ANIME, 20, {track(RBOX_TRACK_HURT_BOXES, std::move(longKeys))}});

    // Keys of 3, 0 (payload 999 is out of range), 4 and 2 frames; a one-key push track; a
    // track number that names nothing.
    const std::uint16_t uneven =
        track(RBOX_TRACK_HURT_BOXES,
              {payload(boxKey({2}, 3)), 999, payload(boxKey({3}, 4)), payload(boxKey({4}, 2))});
    // Its only key lasts 2 frames in a 10-frame anime, so it shows that a last key stays current
    // to the end.
    const std::uint16_t single = track(RBOX_TRACK_PUSH_BOXES, {payload(boxKey({5}, 2))});
    d.animes.push_back(RboxAnimeDesc{SEEK_ANIME, 10, {uneven, single, 500}});

    // The cancel mask covers frames 0 and 1, the hold point frames 2 to 6. The attack box beside
    // it lasts all 7 frames, so a decode that reads boxes finds one on every frame.
    const std::uint16_t events =
        track(RBOX_TRACK_FRAME_EVENT, {payload(eventKey(cancel, 2)), payload(eventKey(hold, 5))});
    const std::uint16_t eventBoxes = track(RBOX_TRACK_ATTACK_BOXES, {payload(boxKey({1}, 7))});
    d.animes.push_back(RboxAnimeDesc{EVENT_ANIME, 7, {eventBoxes, events}});

    // The record claims 0 frames although its tracks have keys, while the animation source gives
    // this id 4 looping frames. The player's frame thus moves while the record offers nothing to
    // seek in.
    d.animes.push_back(RboxAnimeDesc{EMPTY_RECORD_ANIME, 0, {timed, attackEvents}});
    return d;
}

// A player bound to a writer-made file and a fake animation source, with the outputs it
// decodes into.
struct PlayerRig {
    // The source repeats the lengths of the box file, with two exceptions: the record of 0 frames
    // has 4 here, and the unboxed anime exists only here. A test that builds a file of another
    // length must call setAnime again for the timed anime.
    explicit PlayerRig(const RboxDesc& desc = playerFile()) : file(desc) {
        EXPECT_TRUE(file.accepted);
        source->setAnime(TIMED_ANIME, 10, false);
        source->setAnime(ATTACK_ANIME, 8, false);
        source->setAnime(LONG_ANIME, 20, false);
        source->setAnime(SEEK_ANIME, 10, false);
        source->setAnime(EVENT_ANIME, 7, true);
        source->setAnime(EMPTY_RECORD_ANIME, 4, true);
        source->setAnime(UNBOXED_ANIME, 5, true);
        player.bind(source, file.loader, 0);
    }

    // Decode and advance are kept apart because a battle step calls them in that order: decode
    // shows the current frame, advance then moves to the next. Both write to the same outputs of
    // the rig.
    void decode(std::uint16_t id, bool stopped = false) {
        player.applyFrame(id, params, scale, stopped, state, attack, boxes);
    }
    void advance(std::uint16_t id, float speed, bool stopped = false, bool hitStop = false) {
        player.advance(id, params, scale, speed, stopped, hitStop, state, attack, boxes);
    }
    // Selects the anime and makes start the frame the next decode shows.
    void startAt(std::uint16_t id, std::uint16_t start) {
        // The decode selects the anime and the advance at speed 0 takes up the change without
        // moving. Only then can the frame be overwritten, and it must be marked dirty or the next
        // decode would treat it as already decoded.
        decode(id);
        advance(id, 0.0f);
        player.frame = start;
        player.frameDirty = true;
    }
    // Outputs filled with values no decode writes.
    void fillOutputs() {
        // One value in each kind of output: events, attack and boxes. A later check can then tell
        // outputs that were left alone from outputs that were cleared or rewritten.
        state.cancelMask = 0x7777;
        state.soundNumber = 99;
        attack.damage = 999;
        boxes.groups[BOX_GROUP_PUSH].count = 3;
    }
    bool outputsFilled() const {
        return state.cancelMask == 0x7777 && state.soundNumber == 99 && attack.damage == 999 &&
               boxes.groups[BOX_GROUP_PUSH].count == 3;
    }

    // The file is declared before the player, so it is destroyed after it and its bytes outlive
    // the player bound to them.
    RboxFile file;
    RRef<FakeRaniSource> source{new FakeRaniSource};
    FrameDataPlayer player;
    DisplayParams params;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    FrameEventState state;
    AttackRecord attack;
    FrameBoxSet boxes;
};

class FrameDataPlayerTest : public testing::Test {
protected:
    // As a fixture member this is built before the test body and outlives the rigs that are local
    // to it.
    SmallHeaps heaps;
};

TEST_F(FrameDataPlayerTest, ConstructionAndResetGiveTheRestartState) {
    PlayerRig rig;
    FrameDataPlayer& p = rig.player;
    // The same list of checks runs for a new player and for one that was reset, so the two states
    // cannot drift apart.
    const auto expectRestart = [&p](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(p.bodyBounds[0], 0.0f);
        EXPECT_EQ(p.bodyBounds[1], 240.0f);
        EXPECT_EQ(p.bodyBounds[2], 0.0f);
        EXPECT_EQ(p.bodyBounds[3], 160.0f);
        EXPECT_EQ(p.animeId, FrameDataPlayer::NO_ANIME);
        EXPECT_EQ(p.frame, 0);
        EXPECT_EQ(p.shownFrame, 0);
        EXPECT_EQ(p.attackKey, FrameDataPlayer::NO_KEY);
        EXPECT_TRUE(p.animeChanged);
        EXPECT_TRUE(p.frameDirty);
        EXPECT_EQ(p.paletteNumber, 0);
        EXPECT_EQ(p.tintCode, 0);
        EXPECT_FALSE(p.mirrorX);
        EXPECT_FALSE(p.mirrorY);
        EXPECT_EQ(p.stepAccumulator, 0.0f);
        EXPECT_EQ(p.holdFlags, 0);
        EXPECT_FALSE(p.stoppedLastStep);
        EXPECT_EQ(p.animeRecord(), nullptr);
        EXPECT_EQ(p.trackCount(), 0);
    };
    expectRestart("constructed");

    // Moves the player's fields away from their start values first, since a reset that forgot one
    // could not be noticed otherwise. The advance at 1.5 leaves frame 1 and a fraction of 0.5 in
    // the accumulator.
    rig.params.paletteNumber = 3;
    rig.params.setTintCode(-3);
    rig.params.setMirrorX(true);
    rig.params.setMirrorY(true);
    rig.decode(TIMED_ANIME);
    rig.advance(TIMED_ANIME, 1.5f);
    p.bodyBounds[3] = 300.0f;
    p.holdFlags = 3;
    p.stoppedLastStep = true;
    EXPECT_EQ(p.paletteNumber, 3);
    EXPECT_EQ(p.tintCode, -3);
    EXPECT_TRUE(p.mirrorX);
    EXPECT_TRUE(p.mirrorY);
    // Makes sure a record was selected, so that the null expected after reset means it was
    // dropped.
    ASSERT_NE(p.animeRecord(), nullptr);
    p.reset();
    expectRestart("reset");
}

TEST_F(FrameDataPlayerTest, DisplayParamsKeepTheMirrorBitsAtByteEight) {
    DisplayParams params;
    params.setMirrorX(true);
    // Reads the raw byte because the position of the bits is part of the rule: mirror X is 0x04
    // and mirror Y is 0x08, and clearing one must not disturb the other.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&params)[8], 0x04);
    params.setMirrorY(true);
    params.setMirrorX(false);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&params)[8], 0x08);
    // -8 to 7 is the range of a signed 4-bit value. Reading each code back shows that negative
    // codes keep their sign.
    for (int code = -8; code <= 7; ++code) {
        params.setTintCode(code);
        EXPECT_EQ(params.tintCode(), code);
    }
}

// One step of a timing case: decode, then advance; what the step presented and left.
struct TimedStep {
    std::uint16_t shown;    // the output's frame after the advance
    std::uint16_t next;     // the player's frame after the advance
    float accumulator;      // stepAccumulator after the advance
    std::uint8_t endPassed; // the output's flags after the advance
    std::uint8_t endReached;
};

// Each advance adds the speed to stepAccumulator, moves by the whole part and keeps the fraction.
// At speed 1.5 over 4 looping frames: 1.5 moves 0 to 1 and keeps 0.5, then 2.0 moves 1 to 3 and
// keeps nothing, then 1.5 wraps 3 to 0. endPassed is set by the step that runs past the last
// frame; endReached can be set one step earlier, as in the second step here.
TEST_F(FrameDataPlayerTest, AdvanceBySpeedFrameCountLoopAndStartFrame) {
    // Speeds that cannot be turned into a whole number of frames, this one and the 3e9 case, must
    // move nothing and leave the accumulator at 0, or the bad value would spoil the steps that
    // follow.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        const char* name;
        float speed;
        std::uint16_t frames;
        bool loops;
        std::uint16_t start;
        std::vector<TimedStep> steps;
    } cases[] = {
        {"speed 0.5 moves every second step",
         0.5f,
         10,
         true,
         0,
         {{0, 0, 0.5f, 0, 0}, {0, 1, 0.0f, 0, 0}, {1, 1, 0.5f, 0, 0}, {1, 2, 0.0f, 0, 0}}},
        {"speed 2 in a non-looping 5-frame anime from frame 3 holds at 4",
         2.0f,
         5,
         false,
         3,
         {{3, 4, 0.0f, 1, 1}, {4, 4, 0.0f, 1, 1}, {4, 4, 0.0f, 1, 1}}},
        {"a looping 3-frame anime at speed 1 shows 0, 1, 2, 0, 1, 2",
         1.0f,
         3,
         true,
         0,
         {{0, 1, 0.0f, 0, 0},
          {1, 2, 0.0f, 0, 1},
          {2, 0, 0.0f, 1, 1},
          {0, 1, 0.0f, 0, 0},
          {1, 2, 0.0f, 0, 1},
          {2, 0, 0.0f, 1, 1}}},
        {"a non-looping 3-frame anime at speed 1 holds its last frame",
         1.0f,
         3,
         false,
         0,
         {{0, 1, 0.0f, 0, 0}, {1, 2, 0.0f, 0, 1}, {2, 2, 0.0f, 1, 1}, {2, 2, 0.0f, 1, 1}}},
        {"speed 1.5 looks one step ahead",
         1.5f,
         4,
         true,
         0,
         {{0, 1, 0.5f, 0, 0}, {1, 3, 0.0f, 0, 1}, {3, 0, 0.5f, 1, 1}}},
        {"speed 0 never moves", 0.0f, 4, false, 2, {{2, 2, 0.0f, 0, 0}, {2, 2, 0.0f, 0, 0}}},
        {"a speed that is not a number moves nothing and leaves no fraction",
         nan,
         4,
         false,
         1,
         {{1, 1, 0.0f, 0, 0}}},
        {"a speed past the 32-bit range moves nothing", 3e9f, 4, true, 1, {{1, 1, 0.0f, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file and the source get the same length, so the box record's cursors and the frame
        // limit agree in each case.
        PlayerRig rig(playerFile(c.frames));
        rig.source->setAnime(TIMED_ANIME, c.frames, c.loops);
        rig.startAt(TIMED_ANIME, c.start);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            rig.decode(TIMED_ANIME);
            rig.advance(TIMED_ANIME, c.speed);
            const TimedStep& want = c.steps[i];
            // The output still names the frame that was decoded, even though the player has
            // already moved on. That is why shown and next differ within one step.
            EXPECT_EQ(rig.state.frame, want.shown);
            EXPECT_EQ(rig.player.shownFrame, want.shown);
            EXPECT_EQ(rig.player.frame, want.next);
            EXPECT_EQ(rig.player.stepAccumulator, want.accumulator);
            EXPECT_EQ(rig.state.endPassed, want.endPassed);
            EXPECT_EQ(rig.state.endReached, want.endReached);
        }
    }
}

TEST_F(FrameDataPlayerTest, AnAnimeWithoutFramesClearsTheOutputsAndSetsBothEndFlags) {
    const struct Case {
        const char* name;
        void (*run)(PlayerRig&);
    } cases[] = {
        {"decode of anime 65535", [](PlayerRig& r) { r.decode(FrameDataPlayer::NO_ANIME); }},
        {"decode of an id the animation data does not hold", [](PlayerRig& r) { r.decode(77); }},
        {"advance to anime 65535 from a playing anime",
         [](PlayerRig& r) { r.advance(FrameDataPlayer::NO_ANIME, 1.0f); }},
        {"a second decode of anime 65535",
         [](PlayerRig& r) {
             // The second decode asks for the id the player already has. It must clear the outputs
             // again and not skip the work as if nothing had changed.
             r.decode(FrameDataPlayer::NO_ANIME);
             r.fillOutputs();
             r.decode(FrameDataPlayer::NO_ANIME);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        // A decoded attack anime and then the marker values give the case something to clear in
        // each output.
        rig.decode(ATTACK_ANIME);
        rig.advance(ATTACK_ANIME, 1.0f);
        rig.fillOutputs();
        c.run(rig);
        EXPECT_TRUE(noBoxes(rig.boxes));
        EXPECT_TRUE(isCleared(rig.attack));
        EXPECT_EQ(rig.state.cancelMask, 0);
        EXPECT_EQ(rig.state.soundNumber, 0);
        EXPECT_EQ(rig.state.holdAnime, FrameEventState::NO_HOLD_ANIME);
        EXPECT_EQ(rig.state.endPassed, 1);
        EXPECT_EQ(rig.state.endReached, 1);
    }
}

TEST_F(FrameDataPlayerTest, ASecondDecodeWithoutAnAdvanceKeepsTheOutputsAndClearsNewAttack) {
    PlayerRig rig;
    rig.decode(ATTACK_ANIME);
    ASSERT_EQ(rig.boxes.groups[BOX_GROUP_ATTACK].count, 1);
    ASSERT_EQ(rig.state.cancelMask, 0x30);
    ASSERT_EQ(rig.attack.newAttack, 1);
    // Keeps the first decode's attack so that the second can be compared with it. newAttack must
    // drop to 0 because one attack must not count as new twice; the other values describe the
    // frame and stay.
    const AttackRecord first = rig.attack;
    rig.decode(ATTACK_ANIME);
    EXPECT_EQ(rig.boxes.groups[BOX_GROUP_ATTACK].count, 1);
    EXPECT_EQ(rig.state.cancelMask, 0x30);
    EXPECT_EQ(rig.attack.newAttack, 0);
    EXPECT_EQ(rig.attack.damage, first.damage);
    EXPECT_EQ(rig.attack.hitKind, first.hitKind);
}

TEST_F(FrameDataPlayerTest, NewAttackFollowsAttackBoxKeysAndReArms) {
    // Attack-box keys change at frames 0, 2, 4 and 6; a re-arm fires at frame 3; the attack
    // record of frames 6 and 7 is not marked new.
    const struct Case {
        const char* name;
        // Stopping the re-arm frame loses its newAttack, so the fourth value turns from 1 to 0.
        // Stopping frame 2, where a key changes, alters nothing. The 0 at frame 6 comes from the
        // attack record there, although its attack-box key does change.
        int stoppedFrame; // the frame decoded as stopped; -1 none
        std::vector<int> newAttack;
    } cases[] = {
        {"moving", -1, {1, 0, 1, 1, 1, 0, 0, 0}},
        {"the re-arm frame decoded stopped", 3, {1, 0, 1, 0, 1, 0, 0, 0}},
        {"a key change decoded stopped still counts", 2, {1, 0, 1, 1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        for (int f = 0; f < 8; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            rig.decode(ATTACK_ANIME, f == c.stoppedFrame);
            EXPECT_EQ(rig.state.frame, f);
            // Checked between decode and advance, while the outputs still belong to frame f.
            EXPECT_EQ(rig.attack.newAttack, c.newAttack[static_cast<std::size_t>(f)]);
            EXPECT_EQ(rig.attack.damage != 0, true);
            rig.advance(ATTACK_ANIME, 1.0f);
        }
    }
}

TEST_F(FrameDataPlayerTest, AStoppedAdvanceTakesBackAFrameMovedSinceTheShownOne) {
    const struct Case {
        const char* name;
        bool stopped;
        std::uint16_t frame;
        std::uint16_t shown;
    } cases[] = {
        {"stopped", true, 2, 2},
        {"not stopped", false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        rig.startAt(TIMED_ANIME, 2);
        rig.decode(TIMED_ANIME);
        rig.advance(TIMED_ANIME, 1.0f);
        ASSERT_EQ(rig.player.frame, 3);
        ASSERT_EQ(rig.player.shownFrame, 2);
        // Cleared by hand so that the check below shows whether this second advance sets the flag.
        rig.player.frameDirty = false;
        // The first advance left frame 3 with 2 shown. A stop returns to 2, the frame on screen;
        // without a stop, speed 0 stays on 3 and makes it the shown frame.
        rig.advance(TIMED_ANIME, 0.0f, c.stopped);
        EXPECT_EQ(rig.player.frame, c.frame);
        EXPECT_EQ(rig.player.shownFrame, c.shown);
        EXPECT_EQ(rig.state.frame, c.shown);
        EXPECT_FALSE(rig.player.frameDirty);
    }
    // A stopped advance that moves marks the frame dirty only for a new anime.
    PlayerRig rig;
    rig.decode(TIMED_ANIME);
    rig.advance(TIMED_ANIME, 1.0f);
    rig.decode(TIMED_ANIME);
    rig.advance(TIMED_ANIME, 1.0f, true);
    EXPECT_FALSE(rig.player.frameDirty);
    rig.advance(LONG_ANIME, 1.0f, true);
    EXPECT_TRUE(rig.player.frameDirty);
}

TEST_F(FrameDataPlayerTest, AfterResetTheSameIdWalksTheCursorsFromKeyZero) {
    PlayerRig rig;
    // Sixteen steps at speed 1 bring the player to frame 16, and the decode after the loop moves
    // the cursor to key 16.
    for (int f = 0; f <= 15; ++f) {
        rig.decode(LONG_ANIME);
        rig.advance(LONG_ANIME, 1.0f);
    }
    rig.decode(LONG_ANIME);
    ASSERT_EQ(rig.boxes.groups[BOX_GROUP_HURT].count, 1);
    EXPECT_EQ(rig.boxes.groups[BOX_GROUP_HURT].boxes[0].centre[0], 16.0f);
    EXPECT_EQ(rig.player.keyIndex[0], 16);

    // Asking for the record already selected normally keeps the cursors. reset has to drop the
    // selection, so that the same id is looked up again and starts from key 0.
    rig.player.reset();
    rig.decode(LONG_ANIME);
    EXPECT_EQ(rig.state.frame, 0);
    EXPECT_EQ(rig.player.keyIndex[0], 0);
    EXPECT_EQ(rig.boxes.groups[BOX_GROUP_HURT].boxes[0].centre[0], 0.0f);
    for (int f = 1; f <= 3; ++f) {
        rig.advance(LONG_ANIME, 1.0f);
        rig.decode(LONG_ANIME);
        EXPECT_EQ(rig.boxes.groups[BOX_GROUP_HURT].boxes[0].centre[0], static_cast<float>(f));
    }
}

TEST_F(FrameDataPlayerTest, SeekTracksMovesTheCursors) {
    PlayerRig rig;
    FrameDataPlayer& p = rig.player;
    // Selecting only finds the record. The cursors hold NO_KEY and NO_FRAME until the first seek,
    // as the checks below expect.
    p.selectAnime(SEEK_ANIME);
    ASSERT_NE(p.animeRecord(), nullptr);
    // The count is that of the record, including the track number that names nothing; such a track
    // reports kind -1, as does an index past the last track.
    EXPECT_EQ(p.trackCount(), 3);
    EXPECT_EQ(p.trackKind(0), RBOX_TRACK_HURT_BOXES);
    EXPECT_EQ(p.trackKind(1), RBOX_TRACK_PUSH_BOXES);
    EXPECT_EQ(p.trackKind(2), -1) << "a track number that names nothing";
    EXPECT_EQ(p.trackKind(10), -1);
    EXPECT_EQ(p.keyIndex[0], FrameDataPlayer::NO_KEY);
    EXPECT_EQ(p.lastSoughtFrame, FrameDataPlayer::NO_FRAME);

    // Key starts of track 0: key 0 at 0, key 1 (out of range, 0 frames) and key 2 at 3, key 3
    // at 7 to the end.
    const struct Step {
        std::uint16_t target;
        std::uint16_t key0, start0, key1;
        std::uint16_t sought;
    } steps[] = {
        {0, 0, 0, 0, 0}, {2, 0, 0, 0, 2},  {3, 2, 3, 0, 3},
        {8, 3, 7, 0, 8}, {50, 3, 7, 0, 9}, // limited to the record's 10 frames
        {4, 2, 3, 0, 4},                   // back: from key 0
        {4, 2, 3, 0, 4}, {6, 2, 3, 0, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("seek " + std::to_string(s.target));
        // A seek walks forward from the current key and passes keys without frames: at target 3
        // key 0 has ended and key 1 is empty, so key 2 becomes current with start 3. Going from 9
        // back to 4 restarts at key 0 and ends on key 2 again. The one-key push track stays on key
        // 0 past its 2 frames.
        p.seekTracks(s.target);
        EXPECT_EQ(p.keyIndex[0], s.key0);
        EXPECT_EQ(p.keyStart[0], s.start0);
        EXPECT_EQ(p.keyIndex[1], s.key1);
        EXPECT_EQ(p.keyStart[1], 0);
        EXPECT_EQ(p.lastSoughtFrame, s.sought);
        EXPECT_EQ(p.keyIndexOfKind(RBOX_TRACK_HURT_BOXES), s.key0);
    }
    EXPECT_EQ(p.keyIndexOfKind(RBOX_TRACK_ATTACK_BOXES), FrameDataPlayer::NO_KEY);

    // The record already selected changes nothing; another id (or none) selects afresh.
    p.selectAnime(SEEK_ANIME);
    EXPECT_EQ(p.keyIndex[0], 2);
    EXPECT_EQ(p.lastSoughtFrame, 6);
    // An unknown id leaves no record, and a seek in that state must change nothing. Selecting the
    // first id again then begins with unset cursors and not with those of the last visit.
    p.selectAnime(999);
    EXPECT_EQ(p.animeRecord(), nullptr);
    EXPECT_EQ(p.trackCount(), 0);
    EXPECT_EQ(p.trackKind(0), -1);
    EXPECT_EQ(p.keyIndexOfKind(RBOX_TRACK_HURT_BOXES), FrameDataPlayer::NO_KEY);
    p.seekTracks(3);
    EXPECT_EQ(p.lastSoughtFrame, FrameDataPlayer::NO_FRAME);
    p.selectAnime(SEEK_ANIME);
    EXPECT_EQ(p.keyIndex[0], FrameDataPlayer::NO_KEY);
    EXPECT_EQ(p.keyStart[0], FrameDataPlayer::NO_FRAME);
    EXPECT_EQ(p.lastSoughtFrame, FrameDataPlayer::NO_FRAME);
}

TEST_F(FrameDataPlayerTest, DecodesWithoutARecordKeepTheOutputs) {
    const struct Case {
        const char* name;
        bool bindBoxData;
        std::uint16_t id;
    } cases[] = {
        {"an id the box data does not hold", true, UNBOXED_ANIME},
        {"no box data bound", false, TIMED_ANIME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        // Binding without a loader keeps the animation source, so frames can still advance while
        // there are no boxes to decode.
        if (!c.bindBoxData)
            rig.player.bind(rig.source, nullptr, 0);
        rig.fillOutputs();
        rig.decode(c.id);
        EXPECT_TRUE(rig.outputsFilled());
        EXPECT_EQ(rig.player.animeRecord(), nullptr);
        // The flag is cleared even though nothing was decoded, so the missing record is not
        // treated as work still to do.
        EXPECT_FALSE(rig.player.frameDirty);
        // The frame comes from the animation source, so it moves from 0 to 2 without a record,
        // while the attack, boxes and event values keep what they held.
        rig.advance(c.id, 2.0f);
        rig.decode(c.id);
        EXPECT_TRUE(rig.outputsFilled());
        EXPECT_EQ(rig.state.frame, 2);
    }
}

TEST_F(FrameDataPlayerTest, ARecordOfNoFramesDecodesNothing) {
    // Its cursors are never moved, so no track has a current key to read.
    PlayerRig rig;
    rig.fillOutputs();
    // Six steps go past the 4 looping frames of the source, so the wrap is covered as well. Unlike
    // a missing record, a record of 0 frames clears the outputs.
    for (int step = 0; step < 6; ++step) {
        rig.decode(EMPTY_RECORD_ANIME);
        EXPECT_NE(rig.player.animeRecord(), nullptr);
        EXPECT_TRUE(noBoxes(rig.boxes));
        EXPECT_TRUE(isCleared(rig.attack));
        EXPECT_EQ(rig.state.cancelMask, 0);
        rig.advance(EMPTY_RECORD_ANIME, 1.0f);
    }
}

TEST_F(FrameDataPlayerTest, ApplyFrameForReadsTheObjectsMotionMirrorAndScale) {
    PlayerRig rig;
    LHit object;
    object.motionId = EVENT_ANIME;
    object.scale = {2.0f, 3.0f, 1.0f};
    object.displayParams.setMirrorX(true);
    object.displayParams.setMirrorY(true);
    object.displayParams.paletteNumber = 5;
    // Takes id, mirroring, palette and scale from the object and writes the results into the
    // object's own events, attack and boxes.
    rig.player.applyFrameFor(object);
    EXPECT_EQ(rig.player.animeId, EVENT_ANIME);
    EXPECT_EQ(rig.player.paletteNumber, 5);
    const FrameBoxGroup& attack = object.frameBoxes.groups[BOX_GROUP_ATTACK];
    ASSERT_EQ(attack.count, 1);
    // Box 1: centre (1, 11, 21), half extents (1, 2, 3).
    EXPECT_EQ(attack.boxes[0].centre[0], -2.0f);
    EXPECT_EQ(attack.boxes[0].centre[1], -33.0f);
    EXPECT_EQ(attack.boxes[0].centre[2], 21.0f);
    EXPECT_EQ(attack.boxes[0].halfExtents[0], 2.0f);
    EXPECT_EQ(attack.boxes[0].halfExtents[1], 6.0f);
    EXPECT_EQ(attack.boxes[0].halfExtents[2], 3.0f);
    EXPECT_EQ(object.frameEvents.cancelMask, 0x30);
    EXPECT_EQ(object.frameEvents.frame, 0);
}

TEST_F(FrameDataPlayerTest, ApplyFrameForIsStoppedWhileAHitStopIsPending) {
    const struct Case {
        float pendingHitStop;
        int newAttackOnReArm;
    } cases[] = {{0.0f, 1}, {0.5f, 0}, {-1.0f, 1}};
    // Only a pending hit-stop above 0 counts as stopped; 0 and negative values do not. The re-arm
    // frame shows the difference, because a stopped decode there does not set newAttack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pendingHitStop);
        PlayerRig rig;
        LHit object;
        object.motionId = ATTACK_ANIME;
        // Three steps at speed 1 bring the object to frame 3, where the re-arm fires.
        for (int f = 0; f < 3; ++f) {
            rig.player.applyFrameFor(object);
            rig.player.advance(ATTACK_ANIME, {}, object.scale, 1.0f, false, false,
                               object.frameEvents, object.attack, object.frameBoxes);
        }
        object.pendingHitStop = c.pendingHitStop;
        rig.player.applyFrameFor(object);
        EXPECT_EQ(object.frameEvents.frame, 3);
        EXPECT_EQ(object.attack.newAttack, c.newAttackOnReArm);
    }
}

TEST_F(FrameDataPlayerTest, NewBoxDataIsLookedUpAgainWithoutTouchingTheOldBlock) {
    PlayerRig rig;
    rig.decode(LONG_ANIME);
    rig.advance(LONG_ANIME, 1.0f);
    ASSERT_EQ(rig.boxes.groups[BOX_GROUP_HURT].boxes[0].centre[0], 0.0f);

    // The same anime id whose key 1 lists box 7 instead.
    RboxDesc other = playerFile();
    // Finds payloads by their box list, so attack keys that list box 1 change too. That does not
    // matter here, as only the long anime is decoded.
    for (RboxPayloadDesc& payload : other.payloads) {
        if (payload.body == RboxBody::BOX_LIST && payload.boxes == std::vector<std::uint16_t>{1})
            payload.boxes = {7};
    }
    auto replacement = std::make_unique<RboxFile>(other);
    ASSERT_TRUE(replacement->accepted);
    rig.player.bind(rig.source, replacement->loader, 0);
    // The first file's bytes go away; the player must not read them again (ASan).
    rig.file.loader->freeData();
    rig.file.bytes.reset();
    rig.decode(LONG_ANIME);
    EXPECT_EQ(rig.state.frame, 1);
    ASSERT_EQ(rig.boxes.groups[BOX_GROUP_HURT].count, 1);
    EXPECT_EQ(rig.boxes.groups[BOX_GROUP_HURT].boxes[0].centre[0], 7.0f);

    // A loader that drops its data drops the selection with it.
    replacement->loader->freeData();
    replacement->bytes.reset();
    rig.advance(LONG_ANIME, 1.0f);
    rig.fillOutputs();
    rig.decode(LONG_ANIME);
    EXPECT_EQ(rig.player.animeRecord(), nullptr);
    EXPECT_TRUE(rig.outputsFilled());
    // The replacement was declared after the rig and is destroyed before it, so the player is
    // unbound while the loader still exists.
    rig.player.bind(nullptr, nullptr, 0);
}

TEST_F(FrameDataPlayerTest, DataNotYetLoadedStopsAdvanceAndClearsTheEffectState) {
    PlayerRig rig;
    rig.startAt(TIMED_ANIME, 4);
    rig.decode(TIMED_ANIME);
    rig.advance(TIMED_ANIME, 1.5f);
    rig.source->loaded = false;
    rig.fillOutputs();
    const std::uint16_t frame = rig.player.frame;
    const float accumulator = rig.player.stepAccumulator;
    // Asks for another anime, so that taking up the new id would be noticed. While the source is
    // not loaded, advance must return before it touches the id, the frame or the accumulator.
    rig.advance(LONG_ANIME, 1.0f);
    EXPECT_EQ(rig.player.animeId, TIMED_ANIME);
    EXPECT_EQ(rig.player.frame, frame);
    EXPECT_EQ(rig.player.stepAccumulator, accumulator);
    EXPECT_TRUE(rig.outputsFilled());

    rig.player.update(LONG_ANIME, rig.params, rig.scale, 1.0f, rig.state);
    // Here update differs from advance: it clears the event state it was given, yet leaves the
    // player where it was, ready to go on once the data is loaded.
    EXPECT_TRUE(isCleared(rig.state));
    EXPECT_EQ(rig.player.animeId, TIMED_ANIME);
    EXPECT_EQ(rig.player.frame, frame);
}

// What advanceWithHitStop hands on, from the object's counters and pending hit-stop.
TEST_F(FrameDataPlayerTest, AdvanceWithHitStopFollowsTheCountersAndThePendingHitStop) {
    // Counters above 0 stop the object. If the stop begins in the step the anime changed, hold
    // flag 1 is set and the speed becomes 0 until the stop ends. A pending hit-stop above 1.0 is
    // long: it cuts the speed to a quarter (0.5 to 0.125) with bit 0x01 of hitFlags and to 0
    // without it. If the anime changed in that step, hold flag 2 makes one more step stand still
    // afterwards.
    const struct Case {
        const char* name;
        bool fighter;
        // Read for fighters only. If the action ran this step, the counters hold the animation at
        // speed 0 but the advance is not marked as stopped.
        std::uint8_t actionUpdates;
        std::int16_t hitStopCount, hitStopCount2, freezeCount;
        bool ignoresHitStop;
        float pendingHitStop;
        std::uint8_t hitFlags;
        bool animeChanged; // the step decodes a new anime before the advance
        bool stoppedLastStep;
        std::uint8_t holdBefore;
        // What the step passes to advance, read back from the accumulator. The object's own speed
        // is 0.5, so 0.5 means unchanged.
        float speedHandedOn;
        bool stopped;
        std::uint8_t holdAfter;
    } cases[] = {
        {"free", false, 0, 0, -1, -1, false, 0.0f, 0, false, false, 0, 0.5f, false, 0},
        {"free clears the freeze hold", false, 0, 0, 0, 0, false, 0.0f, 0, false, false, 1, 0.5f,
         false, 0},
        {"stopped without a hold keeps its speed", false, 0, 3, 0, 0, false, 0.0f, 0, false, false,
         0, 0.5f, true, 0},
        {"stopped in the step the anime changed holds", false, 0, 3, 0, 0, false, 0.0f, 0, true,
         false, 0, 0.0f, true, 1},
        {"a change while already stopped does not hold", false, 0, 3, 0, 0, false, 0.0f, 0, true,
         true, 0, 0.5f, true, 0},
        {"a kept freeze hold stops the speed", false, 0, 0, 1, 0, false, 0.0f, 0, false, true, 1,
         0.0f, true, 1},
        {"the second counter stops", false, 0, 0, 2, 0, false, 0.0f, 0, false, false, 0, 0.5f, true,
         0},
        {"the freeze counter stops whatever ignoresHitStop says", false, 0, 0, 0, 5, true, 0.0f, 0,
         true, false, 0, 0.0f, true, 1},
        {"a fighter whose action ran holds without stopping", true, 1, 3, 0, 0, false, 0.0f, 0,
         false, false, 2, 0.0f, false, 1},
        {"a fighter whose action did not run stops", true, 0, 3, 0, 0, false, 0.0f, 0, true, false,
         0, 0.0f, true, 1},
        {"a long hit-stop with bit 0x01 slows to a quarter", false, 0, 0, 0, 0, false, 1.5f, 0x01,
         false, false, 0, 0.125f, false, 0},
        {"a long hit-stop without bit 0x01 stops the speed", false, 0, 0, 0, 0, false, 1.5f, 0x08,
         false, false, 0, 0.0f, false, 0},
        {"a long hit-stop in the step the anime changed holds after it", false, 0, 0, 0, 0, false,
         1.5f, 0x01, true, false, 0, 0.125f, false, 2},
        {"the step after a long hit-stop holds once", false, 0, 0, 0, 0, false, 0.5f, 0, false,
         false, 2, 0.0f, false, 0},
        {"a short hit-stop keeps the speed", false, 0, 0, 0, 0, false, 0.5f, 0x01, false, false, 0,
         0.5f, false, 0},
        {"a hit-stop of exactly 1.0 is not long", false, 0, 0, 0, 0, false, 1.0f, 0, true, false, 0,
         0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig;
        std::unique_ptr<LHit> object;
        // The action counter exists only on a character, so that case needs a real one; the others
        // use the base type.
        if (c.fighter) {
            auto fighter = std::make_unique<LCharacter>();
            fighter->actionUpdatesThisStep = c.actionUpdates;
            object = std::move(fighter);
        } else {
            object = std::make_unique<LHit>();
        }
        object->animationSpeed = 0.5f;
        object->motionId = TIMED_ANIME;
        FrameDataPlayer& p = rig.player;
        // A step already played, so that only the case's own decode can change the anime.
        p.applyFrameFor(*object);
        p.advanceWithHitStop(*object);
        // The step just played left 0.5 behind. Without this reset the next 0.5 would complete a
        // frame and the accumulator would no longer show the speed.
        p.stepAccumulator = 0.0f;
        if (c.animeChanged)
            object->motionId = LONG_ANIME;
        p.applyFrameFor(*object);
        // The decode decides this flag, so the assertion checks that the case was set up as its
        // row says before the advance uses it up.
        ASSERT_EQ(p.animeChanged, c.animeChanged);
        // These go in after the decode and right before the call under test, so that the earlier
        // steps cannot overwrite the row's values.
        p.stoppedLastStep = c.stoppedLastStep;
        p.holdFlags = c.holdBefore;
        object->hitStopCount = c.hitStopCount;
        object->hitStopCount2 = c.hitStopCount2;
        object->freezeCount = c.freezeCount;
        if (c.ignoresHitStop)
            object->objectFlags |= LObject::FLAG_IGNORES_HIT_STOP;
        object->pendingHitStop = c.pendingHitStop;
        object->hitFlags = c.hitFlags;
        p.advanceWithHitStop(*object);
        // Below one frame a step only collects its speed.
        EXPECT_EQ(p.stepAccumulator, c.speedHandedOn);
        EXPECT_EQ(p.stoppedLastStep, c.stopped);
        EXPECT_EQ(p.holdFlags, c.holdAfter);
        // The advance consumes the flag, so a change of anime counts in one step only.
        EXPECT_FALSE(p.animeChanged);
        EXPECT_EQ(object->frameEvents.frame, 0);
    }
}

TEST_F(FrameDataPlayerTest, UpdatePresentsTheAdvancedFrameAndReachesTheEndOnlyThere) {
    struct Step {
        std::uint16_t shown;
        std::uint8_t endPassed, endReached;
        float accumulator;
    };
    const struct Case {
        const char* name;
        float speed;
        bool loops;
        std::vector<Step> steps; // the first call takes the anime
    } cases[] = {
        {"looping 3 frames at speed 1",
         1.0f,
         true,
         {{0, 0, 0, 0.0f},
          {1, 0, 0, 0.0f},
          {2, 0, 0, 0.0f},
          {0, 1, 1, 0.0f},
          {1, 0, 0, 0.0f},
          {2, 0, 0, 0.0f}}},
        {"non-looping 3 frames at speed 1",
         1.0f,
         false,
         {{0, 0, 0, 0.0f}, {1, 0, 0, 0.0f}, {2, 0, 0, 0.0f}, {2, 1, 1, 0.0f}, {2, 1, 1, 0.0f}}},
        {"looping 3 frames at speed 0.5",
         0.5f,
         true,
         {{0, 0, 0, 0.0f}, {0, 0, 0, 0.5f}, {1, 0, 0, 0.0f}, {1, 0, 0, 0.5f}, {2, 0, 0, 0.0f}}},
        {"looping 3 frames at speed 2",
         2.0f,
         true,
         {{0, 0, 0, 0.0f}, {2, 0, 0, 0.0f}, {1, 1, 1, 0.0f}, {0, 1, 1, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig(playerFile(3));
        rig.source->setAnime(TIMED_ANIME, 3, c.loops);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            // The first call only takes up the anime and shows frame 0 without spending its speed,
            // so its accumulator is 0 even at speed 0.5.
            rig.player.update(TIMED_ANIME, rig.params, rig.scale, c.speed, rig.state);
            EXPECT_EQ(rig.player.shownFrame, c.steps[i].shown);
            EXPECT_EQ(rig.state.frame, c.steps[i].shown);
            EXPECT_EQ(rig.state.endPassed, c.steps[i].endPassed);
            EXPECT_EQ(rig.state.endReached, c.steps[i].endReached);
            EXPECT_EQ(rig.player.stepAccumulator, c.steps[i].accumulator);
        }
    }
}

TEST_F(FrameDataPlayerTest, UpdateDecodesOnlyFrameEvents) {
    PlayerRig rig;
    rig.params.setMirrorX(true);
    rig.scale = {2.0f, 3.0f, 1.0f};
    rig.player.update(EVENT_ANIME, rig.params, rig.scale, 1.0f, rig.state);
    EXPECT_EQ(rig.state.cancelMask, 0x30);
    EXPECT_EQ(rig.state.holdAnime, FrameEventState::NO_HOLD_ANIME);
    // The first call showed frame 0, so two more at speed 1 reach frame 2, where the cancel mask
    // has ended and the hold point begins.
    rig.player.update(EVENT_ANIME, rig.params, rig.scale, 1.0f, rig.state);
    rig.player.update(EVENT_ANIME, rig.params, rig.scale, 1.0f, rig.state);
    EXPECT_EQ(rig.state.frame, 2);
    EXPECT_EQ(rig.state.cancelMask, 0);
    EXPECT_EQ(rig.state.holdAnime, 300);
    // The offset (1, 2, 3) is scaled by (2, 3, 1) and mirrored in x, which gives (-2, 6, 3).
    EXPECT_EQ(rig.state.holdOffset[0], -2.0f);
    EXPECT_EQ(rig.state.holdOffset[1], 6.0f);
    EXPECT_EQ(rig.state.holdOffset[2], 3.0f);
    // The anime has an attack box on every frame, so an unset key shows that update did not read
    // that track.
    EXPECT_EQ(rig.player.attackKey, FrameDataPlayer::NO_KEY) << "no attack-box decode";

    // Anime 65535 clears the state and sets both end flags.
    rig.player.update(FrameDataPlayer::NO_ANIME, rig.params, rig.scale, 1.0f, rig.state);
    EXPECT_EQ(rig.state.holdAnime, FrameEventState::NO_HOLD_ANIME);
    EXPECT_EQ(rig.state.endPassed, 1);
    EXPECT_EQ(rig.state.endReached, 1);
}

// The per-step hash of a player and the outputs of its object.
std::uint64_t scriptedStepHash(const FrameDataPlayer& player, const LHit& object) {
    StateHasher h;
    hashFrameDataPlayer(player, h);
    h.addBytes(&object.frameEvents, sizeof object.frameEvents);
    h.addBytes(&object.attack, sizeof object.attack);
    // Hashes the boxes up to count only, so that values lying behind the used entries cannot make
    // two equal states look different.
    for (const FrameBoxGroup& g : object.frameBoxes.groups) {
        h.add(g.count);
        for (int i = 0; i < g.count; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                h.add(g.boxes[i].centre[axis]);
                h.add(g.boxes[i].halfExtents[axis]);
            }
        }
    }
    return h.value();
}

// A seeded script of anime changes, speeds, stops, hit-stop and mirroring.
std::vector<std::uint64_t> playScript(int steps) {
    PlayerRig rig;
    LHit object;
    // A fixed seed with plain remainders gives the same script on every platform: the generator's
    // sequence is set by the C++ standard, while that of the library's distributions is not.
    std::mt19937 script(1234);
    const std::uint16_t animes[] = {TIMED_ANIME, ATTACK_ANIME, LONG_ANIME, EVENT_ANIME,
                                    UNBOXED_ANIME};
    const float speeds[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
    std::vector<std::uint64_t> hashes;
    for (int step = 0; step < steps; ++step) {
        if (script() % 8 == 0)
            object.motionId = animes[script() % 5];
        if (script() % 4 == 0)
            object.animationSpeed = speeds[script() % 7];
        object.hitStopCount = static_cast<std::int16_t>(script() % 6 == 0 ? 3 : -1);
        // When a hit-stop is drawn its length is 0, 0.75, 1.5 or 2.25, so the script meets both
        // short ones and long ones above 1.0.
        object.pendingHitStop = script() % 5 == 0 ? static_cast<float>(script() % 4) * 0.75f : 0;
        object.hitFlags = static_cast<std::uint8_t>(script() % 2);
        object.displayParams.setMirrorX(script() % 3 == 0);
        if (script() % 40 == 0)
            rig.player.reset();
        // The same order as in a battle step, decode and then advance. The hash is taken after
        // both, so it covers the player and the outputs as the step leaves them.
        rig.player.applyFrameFor(object);
        rig.player.advanceWithHitStop(object);
        hashes.push_back(scriptedStepHash(rig.player, object));
    }
    return hashes;
}

TEST_F(FrameDataPlayerTest, TheSameScriptGivesTheSameHashEveryStep) {
    // Each run builds its own rig and object, so equal hashes mean that the result depends on the
    // script alone and not on anything left by an earlier run.
    const std::vector<std::uint64_t> first = playScript(300);
    const std::vector<std::uint64_t> second = playScript(300);
    ASSERT_EQ(first.size(), second.size());
    // Stops at the first step that differs, which is the useful one, since later steps would
    // probably differ as a consequence.
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "step " << i;

    // The accumulator and the cursors are part of the hash.
    PlayerRig rig;
    rig.decode(LONG_ANIME);
    rig.advance(LONG_ANIME, 1.5f);
    rig.decode(LONG_ANIME);
    const auto hashOf = [](const FrameDataPlayer& p) {
        StateHasher h;
        hashFrameDataPlayer(p, h);
        return h.value();
    };
    const std::uint64_t base = hashOf(rig.player);
    // 0.25 is exact in binary, so taking it away again restores the same bits, and the hash must
    // return to the base value.
    rig.player.stepAccumulator += 0.25f;
    EXPECT_NE(hashOf(rig.player), base);
    rig.player.stepAccumulator -= 0.25f;
    EXPECT_EQ(hashOf(rig.player), base);
    ++rig.player.keyIndex[0];
    EXPECT_NE(hashOf(rig.player), base);
    --rig.player.keyIndex[0];
    // The key index was put back first, so this difference can come from the key's start frame
    // alone.
    ++rig.player.keyStart[0];
    EXPECT_NE(hashOf(rig.player), base);
}

} // namespace frame_player_tests
