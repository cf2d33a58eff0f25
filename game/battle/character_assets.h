// The constant per-asset table of the character asset cache: the files of every character asset
// (animation per colour, box data, voice archive) and the physical values a fighter reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// One row per asset id 0..33. Paths are virtual paths; an empty path names no file.
struct CharacterAssetRecord {
    static constexpr int COLOUR_COUNT = 16;

    std::u16string displayName;
    std::array<std::u16string, COLOUR_COUNT> animePaths; // .rani per colour 0..15
    std::u16string boxPath;                              // .rbox
    std::u16string voicePath;                            // voice archive; empty: none
    std::uint16_t hitPoints = 0;
    std::uint32_t dashKind = 0;     // forward-dash style 1..4
    std::uint32_t backDashKind = 0; // 0 airborne hop, 1 ground slide
    float width = 0.0f;             // full body width; the half-width is width / 2
    float height = 0.0f;
    float weight = 0.0f;
    float jumpSpeedY = 0.0f;
    float jumpSpeedX = 0.0f;
    float walkSpeed = 0.0f;
    float walkBackSpeed = 0.0f;
    float dashSpeed = 0.0f;
    float backDashSpeedY = 0.0f;
    float backDashSpeedX = 0.0f;

    // Half the body width: the depth of a body box that gives none, and the reach the guard
    // checks measure an attack by, so both read it alike.
    float bodyHalfWidth() const { return width / 2.0f; }
};

constexpr int CHARACTER_ASSET_COUNT = 34;
// Asset ids 1..20 take the requested colour's file; every other asset is loaded in colour 0.
constexpr int LAST_COLOURED_ASSET = 20;
constexpr int LAST_COLOURED_COLOUR = 6;
// The first super-move effect animation set; the shared effect set is its picture set.
constexpr int FIRST_EFFECT_ASSET = 25;

// The row of asset id 0..33; null outside. The rows live for the whole program.
const CharacterAssetRecord* characterAssetRecord(int assetId);
