// A fighter's .rani and .rbox pair written from a list of motions, for the fighter tests and the
// content generator: per motion its anime id, frame count, loop flag, the box set of each key,
// an attack record (or a list of them over the frames), cancel masks and the other frame events;
// the pictures either one 4 x 4 cell or the drawn figure of the generated fighters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/vec3.h"
#include "tools/writers/fighter_figure.h"
#include "tools/writers/rani_writer.h"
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

// An attack record from startFrame until the next key or the motion's end.
struct FixtureAttackKey {
    std::uint16_t startFrame = 0; // keys in rising order
    std::array<std::uint8_t, 44> record{};
};

struct FixtureMotion {
    std::uint16_t animeId = 0;
    std::uint16_t frameCount = 1; // at least 1 is written
    bool loop = false;
    std::vector<FixtureBoxKey> boxKeys;
    // The attack record of the whole motion, as its 44 bytes.
    std::optional<std::array<std::uint8_t, 44>> attack;
    // Attack records over the frames, in place of attack when not empty; frames before the first
    // key get an empty key.
    std::vector<FixtureAttackKey> attackKeys;
    // A cancel mask (an event of kind 1) from frame 0 until the first event, or over the whole
    // motion without events.
    std::optional<std::uint16_t> cancelMask;
    std::vector<FixtureEvent> events; // in rising startFrame order, not overlapping
    // The pose group the drawn figure shows (only with FighterFixtureDesc::figure).
    FigurePose pose = FigurePose::STAND;
};

// The drawn figure in place of the single cell: a 256 x 256 page of one-part cells, one per
// pose, coloured by the one palette of the layer-0 palette table, at the pixel scale that makes
// the standing figure height units tall.
struct FixtureFigure {
    float width = 0.5f;  // body width in world units
    float height = 1.0f; // body height in world units
    FigureColours colours;
};

struct FighterFixtureDesc {
    std::vector<FixtureMotion> motions;
    float pixelScale = 0.0f; // 0: the loader's default (ignored with a figure)
    // The .rani's anime table holds at least this many entries (0: up to the highest id).
    std::uint16_t animeTableCount = 0;
    // Event tracks end in an empty key that fills the motion after the last event, so that
    // every track's keys last exactly the motion's frames.
    bool eventsCoverMotion = false;
    std::optional<FixtureFigure> figure;
};

struct FighterFixtureFiles {
    RRef<RMemBlock> rani;
    RRef<RMemBlock> rbox;
};

// The .rani gives every motion an anime of frameCount frames over one 4 x 4 cell, or with a
// figure over the cells of its pose (anime ids above the largest listed and animeTableCount are
// absent, ids not listed are empty animes); the .rbox gives every motion its record with one
// track per box group that has boxes, the attack record track and the event track. The same
// description always gives the same bytes. Either block is null when it cannot be made.
FighterFixtureFiles encodeFighterFixture(const FighterFixtureDesc& desc);
// The .rbox description encodeFighterFixture writes, for fixtures that damage it further.
RboxDesc fighterFixtureRboxDesc(const FighterFixtureDesc& desc);
// The .rani description encodeFighterFixture writes, for writers that need only that file.
RaniDesc fighterFixtureRaniDesc(const FighterFixtureDesc& desc);
