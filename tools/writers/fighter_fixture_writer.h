// A fighter's .rani and .rbox pair written from a list of motions, for the fighter tests and the
// content generator: per motion its anime id, frame count, loop flag, the box set of each key,
// an attack record, cancel masks and the other frame events.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/vec3.h"
#include "tools/writers/rbox_writer.h"

constexpr int FIXTURE_BOX_GROUPS = 7; // 0 attack, 1 hurt, 2 guard, 3 push, 4 throw-hurt, 5 and 6

struct FixtureBox {
    Vec3 centre;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
};

// The boxes of one key, by frame-box group.
struct FixtureBoxKey {
    std::uint16_t startFrame = 0; // keys in rising order; a key lasts until the next one
    std::array<std::vector<FixtureBox>, FIXTURE_BOX_GROUPS> groups;
};

// A frame event: lasts frames frames from startFrame (0: until the next event or the end).
struct FixtureEvent {
    std::uint16_t startFrame = 0;
    std::uint16_t frames = 0;
    RboxEventDesc event;
};

struct FixtureMotion {
    std::uint16_t animeId = 0;
    std::uint16_t frameCount = 1; // at least 1 is written
    bool loop = false;
    std::vector<FixtureBoxKey> boxKeys;
    // The attack record of the whole motion, as its 44 bytes.
    std::optional<std::array<std::uint8_t, 44>> attack;
    // A cancel mask (an event of kind 1) from frame 0 until the first event, or over the whole
    // motion without events.
    std::optional<std::uint16_t> cancelMask;
    std::vector<FixtureEvent> events; // in rising startFrame order, not overlapping
};

struct FighterFixtureDesc {
    std::vector<FixtureMotion> motions;
    float pixelScale = 0.0f; // 0: the loader's default
};

struct FighterFixtureFiles {
    RRef<RMemBlock> rani;
    RRef<RMemBlock> rbox;
};

// The .rani gives every motion an anime of frameCount frames over one 4 x 4 cell (anime ids
// above the largest listed are absent, ids not listed are empty animes); the .rbox gives every
// motion its record with one track per box group that has boxes, the attack record track and the
// event track. The same description always gives the same bytes. Either block is null when it
// cannot be made.
FighterFixtureFiles encodeFighterFixture(const FighterFixtureDesc& desc);
// The .rbox description encodeFighterFixture writes, for fixtures that damage it further.
RboxDesc fighterFixtureRboxDesc(const FighterFixtureDesc& desc);
