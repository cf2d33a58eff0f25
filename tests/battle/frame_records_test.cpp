// The decoded frame records: their cleared forms and clearing each of them on its own.
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/frame_data_player.h"

namespace {

// Each round first fills the records with 0x5A bytes, so a field the clear skips still shows 0x5A
// or 0x5A5A.
TEST(FrameRecords, ClearFrameOutputsClearsWhatIsGiven) {
    FrameEventState state;
    AttackRecord attack;
    FrameBoxSet boxes;
    const auto dirty = [&] {
        std::memset(static_cast<void*>(&state), 0x5A, sizeof state);
        std::memset(static_cast<void*>(&attack), 0x5A, sizeof attack);
        std::memset(static_cast<void*>(&boxes), 0x5A, sizeof boxes);
    };
    const auto expectStateCleared = [&] {
        const FrameEventState cleared;
        // holdAnime is the one field that clears to a nonzero value. It is checked and then set to
        // 0, so that one memcmp against a zero block covers the rest. This changes state, so the
        // records are dirtied and cleared again before the next use.
        EXPECT_EQ(state.holdAnime, 65535);
        state.holdAnime = 0;
        unsigned char zero[sizeof(FrameEventState)] = {};
        EXPECT_EQ(std::memcmp(&state, zero, sizeof state), 0) << "all zero but holdAnime";
        EXPECT_EQ(cleared.holdAnime, 65535) << "a constructed state is cleared";
    };
    const auto expectAttackCleared = [&] {
        unsigned char bytes[sizeof(AttackRecord)];
        std::memcpy(bytes, &attack, sizeof bytes);
        // The byte at offset 7 holds 16 in the cleared form and the others hold 0.
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            EXPECT_EQ(bytes[i], i == 7 ? 16 : 0) << "attack byte " << i;
    };
    const auto expectBoxesCleared = [&] {
        for (const FrameBoxGroup& group : boxes.groups)
            EXPECT_EQ(group.count, 0);
    };

    dirty();
    FrameDataPlayer::clearFrameOutputs(&state, &attack, &boxes);
    expectStateCleared();
    expectAttackCleared();
    expectBoxesCleared();

    dirty();
    FrameDataPlayer::clearFrameOutputs(nullptr, &attack, nullptr);
    expectAttackCleared();
    EXPECT_EQ(state.frame, 0x5A5A) << "absent records are left alone";
    EXPECT_EQ(boxes.groups[3].count, 0x5A5A);

    dirty();
    FrameDataPlayer::clearFrameOutputs(&state, nullptr, &boxes);
    expectStateCleared();
    expectBoxesCleared();
    EXPECT_EQ(attack.hurtLayers, 0x5A);

    // A value-initialised record has the same bytes as a cleared one.
    attack = AttackRecord{};
    expectAttackCleared();
}

} // namespace
