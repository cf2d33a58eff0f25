// Test helpers for box and frame data: writer-made files handed to a loader as an exact-size
// heap copy (so any read past the block is an AddressSanitizer fault), payload shorthands, and
// a frame decode that walks each track's keys from key 0.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/rbox_format.h"
#include "game/battle/rbox_loader.h"
#include "tools/writers/rbox_writer.h"

namespace rbox_test_data {

// A loader over an exact-size copy of a written block; the copy lives as long as this does.
class RboxFile {
public:
    // Writes desc and hands the bytes to a new loader; accepted() tells whether it took them.
    explicit RboxFile(const RboxDesc& desc) : loader(new VOXA_RRboxLoader) {
        const RRef<RMemBlock> written = encodeRbox(desc, &layout);
        EXPECT_TRUE(written);
        if (!written)
            return;
        size = written->size();
        bytes.reset(new std::uint8_t[size == 0 ? 1 : size]);
        std::memcpy(bytes.get(), written->data(), size);
        accepted = loader->adoptData(RMemBlock_unsafe::create(bytes.get(), size));
    }
    RboxFile(const RboxFile&) = delete;
    RboxFile& operator=(const RboxFile&) = delete;

    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
    RboxLayout layout;
    RRef<VOXA_RRboxLoader> loader;
    bool accepted = false;
};

inline RboxPayloadDesc boxKey(std::vector<std::uint16_t> boxes, std::uint16_t duration = 1) {
    RboxPayloadDesc p;
    p.duration = duration;
    p.body = RboxBody::BOX_LIST;
    p.boxes = std::move(boxes);
    return p;
}

inline RboxPayloadDesc eventKey(const RboxEventDesc& event, std::uint16_t duration = 1) {
    RboxPayloadDesc p;
    p.duration = duration;
    p.body = RboxBody::EVENT;
    p.event = event;
    return p;
}

// An attack key whose record bytes are first, first + 1, ... (newAttack byte 9 as given).
inline RboxPayloadDesc attackKey(std::uint8_t first, std::uint8_t newAttack,
                                 std::uint16_t duration = 1) {
    RboxPayloadDesc p;
    p.duration = duration;
    p.body = RboxBody::ATTACK;
    for (std::size_t i = 0; i < p.attack.size(); ++i)
        p.attack[i] = static_cast<std::uint8_t>(first + i);
    p.attack[9] = newAttack;
    return p;
}

// Box n at centre (n, 10 + n, 20 + n) with half extents (1, 2, 3).
inline std::vector<RboxBoxDesc> numberedBoxes(int count) {
    std::vector<RboxBoxDesc> boxes;
    for (int n = 0; n < count; ++n) {
        const float f = static_cast<float>(n);
        boxes.push_back(RboxBoxDesc{{f, 10 + f, 20 + f}, {1, 2, 3}});
    }
    return boxes;
}

struct DecodedFrame {
    FrameEventState state;
    AttackRecord attack;
    FrameBoxSet boxes;
    unsigned met = 0; // FrameDataPlayer::KEY_* bits of every key decoded
};

// The key of a track that covers frame f, walking from key 0 and stopping at the last key.
inline std::uint32_t keyAtFrame(const VOXA_RRboxLoader& box, const std::uint8_t* track,
                                std::uint32_t f) {
    std::uint32_t key = 0;
    std::uint32_t start = 0;
    while (key + 1 < rboxTrackKeyCount(track) && f - start >= box.keyDuration(track, key)) {
        start += box.keyDuration(track, key);
        ++key;
    }
    return key;
}

// Frame f of an anime decoded from cleared records, track slot by track slot.
inline DecodedFrame decodeFrame(const VOXA_RRboxLoader& box, std::uint16_t animeId, std::uint32_t f,
                                Vec3 scale = {1, 1, 1}, bool mirrorX = false,
                                bool mirrorY = false) {
    DecodedFrame out;
    const std::uint8_t* record = FrameDataPlayer::findAnime(&box, animeId);
    const Vec3 signedScale = FrameDataPlayer::signedScaleOf(scale, mirrorX, mirrorY);
    for (int slot = 0; slot < RBOX_MAX_ANIME_TRACKS; ++slot) {
        const std::uint8_t* track = box.animeTrack(record, slot);
        if (track)
            out.met |=
                FrameDataPlayer::decodeTrackKey(box, track, keyAtFrame(box, track, f), signedScale,
                                                scale, out.state, out.attack, out.boxes);
    }
    return out;
}

inline bool sameBytes(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

inline bool noBoxes(const FrameBoxSet& set) {
    for (const FrameBoxGroup& g : set.groups) {
        if (g.count != 0)
            return false;
    }
    return true;
}

inline bool isCleared(const AttackRecord& attack) {
    const AttackRecord cleared;
    return sameBytes(&attack, &cleared, sizeof attack);
}

inline bool isCleared(const FrameEventState& state) {
    const FrameEventState cleared;
    return sameBytes(&state, &cleared, sizeof state);
}

} // namespace rbox_test_data
