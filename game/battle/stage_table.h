// The constant stage table: one row per stage number with the stage's names, its background
// scene and the box the fight takes place in. Read only through stageTableRow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct StageBoundsRow {
    // Texts are null-terminated; null where a row has none.
    const char16_t* displayName;
    const char16_t* idText;
    const char16_t* scenePath; // virtual path of the background scene; null for row 0
    std::uint32_t stageNumber;
    std::uint8_t tint[4]; // red, green, blue, alpha, 0 to 255
    float leftWall;       // x of the left wall
    float ground;         // y of the ground
    float backLimit;      // smallest z (away from the camera)
    float rightWall;      // x of the right wall
    float ceiling;        // y of the ceiling
    float frontLimit;     // largest z (toward the camera)
    float cameraArea[4];  // smallest x, smallest y, largest x, largest y of the camera focus
    float furtherValues[6];
};

constexpr std::int32_t STAGE_TABLE_ROW_COUNT = 16;

// The row of a stage number 0..15 (row 0 is the empty default); null for any other number, so
// a stage number taken from a save, a script or the network can never index past the table.
const StageBoundsRow* stageTableRow(std::int32_t stageNumber);

// The background scene of the first row whose key (idText) is key, as the story commands name
// stages; empty when no row has the key and for row 0's "-", which has no scene.
std::u16string stageScenePath(std::u16string_view key);
