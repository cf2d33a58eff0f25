// The box a fight takes place in, copied from the stage table when a stage is set up, and the
// reachable area the computer opponent asks for. All battle code reads the record as a plain
// global on the main thread.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

// The current stage's limits (stage units) and the area the camera focus may occupy.
struct StageBounds {
    float leftWall = 0.0f;
    float ground = 0.0f;
    float backLimit = 0.0f; // smallest z
    float rightWall = 0.0f;
    float ceiling = 0.0f;
    float frontLimit = 0.0f; // largest z
    // Smallest x, smallest y, largest x, largest y of the camera focus.
    float cameraArea[4] = {};
};

extern StageBounds stageBounds;

// Whether the current battle's stage bounds have been taken from its stage-table row. The stage
// set-up sets it; tearing a mode's scene down, the battle mode's finish and the stage preview
// clear it. The stage-map and fighter-creation commands act only while it is set.
extern bool stageBoundsLoaded;

// Clears the record and copies the limits and camera area of the stage's row; the stage tint
// becomes the row's colour bytes / 255 and the stage blend mode 4. A stage number outside
// 0..15 takes row 0, the empty default. Sets stageBoundsLoaded and answers the row's alpha byte.
std::uint8_t setStageBounds(std::int32_t stageNumber);

// An axis-aligned box; empty while a minimum exceeds its maximum.
struct StageBox {
    Vec3 minimum;
    Vec3 maximum;
};

// The area a fighter can reach, written into out and answered: for collision kind 2 the inverted
// empty box (minimum 1e37, maximum -1e37 on every axis); otherwise the box of the stage limits,
// its x narrowed to focus +- 2.45, its bottom raised to footOffset and its top lowered by
// height. A null focus pointer counts as the focus 0.
StageBox& stageBoundsBox(StageBox& out, const float* focusX, float footOffset,
                         std::uint8_t collisionKind, float height);
