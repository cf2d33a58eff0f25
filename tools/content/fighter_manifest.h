// The motion manifest of a generated fighter: what its .rani and .rbox must hold, motion by motion
// (frame count, loop, pose, box templates per key, attack records and frame events), and what
// its move routines use besides (shot ids, effect ids, preloaded assets). The common manifest
// holds the motions every fighter shares; a character unit's manifest lists its own motions and
// may replace common ones. Boxes are templates measured on the asset row's width and height, so
// one manifest fits every body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/character_assets.h"
#include "game/battle/frame_records.h"
#include "tools/writers/fighter_figure.h"
#include "tools/writers/fighter_fixture_writer.h"

// A box of a key: x and halfX in body widths toward the facing, y and halfY in body heights above
// the feet. The depth half extent is MANIFEST_BOX_DEPTH_HALF units for every box, deeper than any
// body is wide, so that push-outs part fighters along x.
struct ManifestBox {
    float x = 0.0f;
    float y = 0.0f;
    float halfX = 0.0f;
    float halfY = 0.0f;
};
constexpr float MANIFEST_BOX_DEPTH_HALF = 1.0f;

// The boxes from startFrame until the next key or the motion's end. An action change moves a
// fighter by the x of a locator-B box, so a motion carries one only where its routine cancels
// that shift.
struct ManifestKey {
    std::uint16_t startFrame = 0;
    std::vector<ManifestBox> hurt;      // track kind 2, box group 1
    std::vector<ManifestBox> guard;     // track kind 1, box group 2
    std::vector<ManifestBox> push;      // track kind 3
    std::vector<ManifestBox> throwHurt; // track kind 4
    std::vector<ManifestBox> attack;    // track kind 0
    std::vector<ManifestBox> locatorA;  // track kind 6
    std::vector<ManifestBox> locatorB;  // track kind 7
};

// The attack record from startFrame until the next key or the motion's end. A motion that
// attacks nothing still carries one: the cleared record (AttackRecord{}) or, on guard boxes, one
// whose hurtLayers name the strike layers they guard.
struct ManifestAttackKey {
    std::uint16_t startFrame = 0;
    AttackRecord record;
};

enum class ManifestEventKind : std::uint8_t {
    CANCEL_MASK = 1, // cancelMask: the move-start bits of the frames
    FRAME_SOUND = 2, // soundKind, soundNumber
    REARM = 3,       // the attack counts as new again
    HOLD_POINT = 5,  // holdAnime for the held opponent at holdX, holdY from the holder
};

// A frame event from startFrame for frames frames (0: until the next event or the end).
struct ManifestEvent {
    std::uint16_t startFrame = 0;
    std::uint16_t frames = 0;
    ManifestEventKind kind = ManifestEventKind::CANCEL_MASK;
    std::uint16_t cancelMask = 0;
    std::uint16_t soundKind = 0;
    std::uint16_t soundNumber = 0;
    std::uint16_t holdAnime = 0;
    float holdX = 0.0f; // in body widths toward the facing
    float holdY = 0.0f; // in body heights
};

struct ManifestMotion {
    std::uint16_t id = 0;
    // The frame count. With atLeast it is a minimum (one more than the highest frame its handler
    // tests): a unit may replace the motion with a longer one, never a shorter one.
    std::uint16_t frames = 1;
    bool atLeast = false;
    bool loop = false;
    FigurePose pose = FigurePose::STAND;
    std::vector<ManifestKey> keys;          // rising startFrame from 0
    std::vector<ManifestAttackKey> attacks; // rising startFrame from 0
    std::vector<ManifestEvent> events;      // rising, not overlapping
};

struct FighterManifest {
    std::vector<ManifestMotion> motions; // rising id
    // What the unit's routines use, for the roster checks: empty in the common manifest.
    std::vector<std::int32_t> shotIds;
    std::vector<std::int32_t> effectIds;
    std::vector<std::int32_t> preloadAssets;
};

// Every anime table is at least this long, and longer than the highest motion id.
constexpr std::uint16_t MANIFEST_ANIME_TABLE_COUNT = 7600;

// The motions every fighter has.
const FighterManifest& commonFighterManifest();

// True when the manifest can be written as it stands: ids strictly rising and below the anime
// table's count, frames 1 to 32767, keys, attack keys and events inside the motion and in rising
// order (keys and attack keys from frame 0), events not overlapping and at most 16 boxes a group.
// (A motion has at most eight tracks: six box groups, the attack records and the events.)
// Otherwise false with one line on failure naming the motion and what broke.
bool validateFighterManifest(const FighterManifest& manifest, std::string* failure);

// The common manifest with a unit's: a unit motion of a common id takes its place (refused when
// it is shorter than a common minimum), the others join in id order; the unit's lists are kept.
// False with one line on failure when a replacement is too short.
bool mergeFighterManifest(const FighterManifest& common, const FighterManifest& unit,
                          FighterManifest& merged, std::string* failure);

// Where a boxes template lands for a body: the world-unit centre and half extents.
FixtureBox manifestBoxFor(const ManifestBox& box, const CharacterAssetRecord& row);

// The fixture writer's description of a fighter of the asset row: boxes scaled to its width and
// height, the anime table MANIFEST_ANIME_TABLE_COUNT long, event tracks covering every motion,
// and the figure of its body in the colours given.
FighterFixtureDesc fighterFixtureOf(const FighterManifest& manifest,
                                    const CharacterAssetRecord& row, const FigureColours& colours);
